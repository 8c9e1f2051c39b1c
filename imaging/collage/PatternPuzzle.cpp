/*
 * Models pattern shapes as outlines in design coordinates and brings them to the target size.
 * Build turns a shape's outline into bounds, a visible rectangle and an antialiased mask, and Face
 * paints the fill, the photo's region and the shadow, with the mask as alpha. Built and face state
 * go stale on their own flags and are remade lazily. TPatternPuzzle owns the shapes in drawing
 * order and lays them out to the requested size. Its Render repaints only what changed, and it
 * fills empty shapes with photos read reduced, two files at a time. Patterns are kept as
 * little-endian 32-bit fields behind a four-byte tag; they are checked before loading and written
 * through a temporary file.
 */
#include "PatternPuzzle.h"

#include "CollagePhotos.h"
#include "DebugLog.h"
#include "GradientMasks.h"
#include "Polygons.h"
#include "ReducedRead.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <thread>

namespace pixmora {

namespace {

// A photo kept for a shape that has no size yet is reduced to this longer side; it is
// read again at a higher resolution when the shape needs more.
constexpr int kUnbuiltPhotoSide = 1024;

// Inclusive extremes of a point set; callers must not use it on an empty set, which leaves min
// above max.
struct TPointBox {
    int minX, minY, maxX, maxY;
};

TPointBox BoxOf(const std::vector<TPoint>& pts) {
    TPointBox b{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const TPoint& p : pts) {
        b.minX = std::min(b.minX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxX = std::max(b.maxX, p.X);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

// Mirrors the points (and the extra ones) about the bounding box of `pts`.
void FlipPoints(std::vector<TPoint>& pts, std::initializer_list<TPoint*> extra, bool horizontal) {
    // An empty set has no box to mirror about. For a box from x = 10 to 50, x = 20 becomes 40, and
    // the extra points use that same box.
    if (pts.empty()) return;
    const TPointBox b = BoxOf(pts);
    const auto flip = [&](TPoint& p) {
        if (horizontal)
            p.X = b.minX + b.maxX - p.X;
        else
            p.Y = b.minY + b.maxY - p.Y;
    };
    for (TPoint& p : pts)
        flip(p);
    for (TPoint* p : extra)
        flip(*p);
}

// Turns the points by a quarter about the bounding box of `pts`: the box keeps its
// centre up to whole pixels, its top-left moving by ((w − h) div 2, (h − w) div 2), so
// a turn and the turn back give the points back exactly.
void TurnPoints(std::vector<TPoint>& pts, std::initializer_list<TPoint*> extra, bool clockwise) {
    // For a box (0,0)–(4,2), w = 4 and h = 2, so left = 1 and top = −1, and clockwise (0,0) goes
    // to (3,−1) and (4,2) goes to (1,3): the new box is 2 wide and 4 tall.
    if (pts.empty()) return;
    const TPointBox b = BoxOf(pts);
    const int w = b.maxX - b.minX, h = b.maxY - b.minY;
    const int left = b.minX + (w - h) / 2, top = b.minY + (h - w) / 2;
    const auto turn = [&](TPoint& p) {
        const TPoint q = p;
        if (clockwise)
            p = {left + (b.maxY - q.Y), top + (q.X - b.minX)};
        else
            p = {left + (q.Y - b.minY), top + (b.maxX - q.X)};
    };
    for (TPoint& p : pts)
        turn(p);
    for (TPoint* p : extra)
        turn(*p);
}

bool CoordinateOk(std::int64_t v, int size) {
    // The bounds are in 64 bits so that 11·size cannot overflow; a 400-pixel design accepts −4000
    // to 4400.
    return v >= -10 * std::int64_t(size) && v <= 11 * std::int64_t(size);
}

// The outer edge of a line `d` pixels wide on each side of the closed polygon: edges
// pushed outwards, convex corners rounded, concave ones mitred.
std::vector<TFloatPoint> OffsetOutline(const std::vector<TFloatPoint>& in, double d) {
    std::vector<TFloatPoint> p;
    // Repeated neighbours and copies of the first point at the end are dropped first, since a
    // zero-length edge would make its normal divide by zero.
    for (const TFloatPoint& q : in)
        if (p.empty() || q.X != p.back().X || q.Y != p.back().Y) p.push_back(q);
    while (p.size() > 1 && p.front().X == p.back().X && p.front().Y == p.back().Y)
        p.pop_back();
    const std::size_t n = p.size();
    // Fewer than three distinct points enclose nothing and are returned unchanged.
    if (n < 3) return p;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i)
        area += p[i].X * p[(i + 1) % n].Y - p[(i + 1) % n].X * p[i].Y;
    // The sign of the shoelace area fixes the winding, so normal() points away from the inside for
    // either winding.
    const double sign = area >= 0 ? 1 : -1;
    const auto normal = [&](TFloatPoint a, TFloatPoint b) {
        const double ex = b.X - a.X, ey = b.Y - a.Y, len = std::hypot(ex, ey);
        return TFloatPoint{sign * ey / len, -sign * ex / len};
    };
    std::vector<TFloatPoint> out;
    for (std::size_t i = 0; i < n; ++i) {
        const TFloatPoint prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        const TFloatPoint n1 = normal(prev, cur), n2 = normal(cur, next);
        const double cross =
            (cur.X - prev.X) * (next.Y - cur.Y) - (cur.Y - prev.Y) * (next.X - cur.X);
        const double dot = n1.X * n2.X + n1.Y * n2.Y;
        // A convex corner is rounded by an arc of radius d from one edge normal to the next, in
        // steps of at most 0.3 radians: a right angle (π/2 ≈ 1.57) takes 6 steps, giving 7 points.
        if (cross * sign > 0) {
            double a1 = std::atan2(n1.Y, n1.X), a2 = std::atan2(n2.Y, n2.X);
            double delta = a2 - a1;
            while (delta > std::numbers::pi)
                delta -= 2 * std::numbers::pi;
            while (delta < -std::numbers::pi)
                delta += 2 * std::numbers::pi;
            const int steps = std::max(1, int(std::ceil(std::abs(delta) / 0.3)));
            for (int k = 0; k <= steps; ++k) {
                const double a = a1 + delta * k / steps;
                out.push_back({cur.X + d * std::cos(a), cur.Y + d * std::sin(a)});
            }
        } else if (1 + dot > 0.1) {
            const double f = d / (1 + dot);
            out.push_back({cur.X + (n1.X + n2.X) * f, cur.Y + (n1.Y + n2.Y) * f});
        } else {
            // A concave cusp: the edge keeps the point itself rather than looping.
            out.push_back(cur);
        }
    }
    return out;
}

std::vector<TFloatPoint> ToFloat(const std::vector<TPoint>& pts) {
    std::vector<TFloatPoint> out;
    out.reserve(pts.size());
    for (const TPoint& p : pts)
        out.push_back({double(p.X), double(p.Y)});
    return out;
}

} // namespace

TPictureSize DecodedJpegSize(int width, int height, TPictureSize need) {
    // Picks the smallest of the scales 1/8 to 7/8, rounded up, whose picture covers need. A 4000 ×
    // 3000 file with need 900 × 700 fails at 1/8 (500 × 375) and returns 2/8, 1000 × 750; when
    // none fits, the full size is returned.
    const auto scaled = [](int side, int m) { return int((std::int64_t(side) * m + 7) / 8); };
    for (int m = 1; m < 8; ++m)
        if (scaled(width, m) >= need.width && scaled(height, m) >= need.height)
            return {scaled(width, m), scaled(height, m)};
    return {width, height};
}

// --- pattern file numbers ---

void TPatternWriter::I32(std::int64_t v) {
    // Written little-endian in two's complement, keeping only the low 32 bits.
    const auto u = std::uint32_t(std::int32_t(v));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(u >> (8 * i)));
}

std::int32_t TPatternReader::I32() {
    // Once a read runs short, ok stays false and every later read returns 0, so a caller can chain
    // reads and test ok once.
    if (!ok || Left() < 4) {
        ok = false;
        return 0;
    }
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(bytes[pos + std::size_t(i)]) << (8 * i);
    pos += 4;
    return std::int32_t(u);
}

// --- TPuzzleShape ---

TPuzzleShape::TPuzzleShape(int kind, int designWidth, int designHeight)
    : targetW_(std::max(1, designWidth)), targetH_(std::max(1, designHeight)), kind_(kind),
      designW_(std::max(1, designWidth)), designH_(std::max(1, designHeight)) {}

TPuzzleShape::~TPuzzleShape() = default;

// An unknown kind gives nullptr, which LoadFromBytes turns into a damaged-file error.
std::unique_ptr<TPuzzleShape> TPuzzleShape::Create(int kind, int designWidth, int designHeight) {
    switch (kind) {
    case skRectangle:
        return std::make_unique<TRectPuzzleShape>(designWidth, designHeight);
    case skPolygon:
        return std::make_unique<TPolygonPuzzleShape>(designWidth, designHeight);
    case skRegularPolygon:
        return std::make_unique<TRegularPolygonPuzzleShape>(designWidth, designHeight);
    case skClosedCurve:
        return std::make_unique<TClosedCurvePuzzleShape>(designWidth, designHeight);
    case skEllipse:
        return std::make_unique<TEllipsePuzzleShape>(designWidth, designHeight);
    default:
        return nullptr;
    }
}

void TPuzzleShape::SetFillColor(TColor32 c) {
    // The fill touches only the face, not the outline, so only the face is marked stale.
    if (c == fillColor_) return;
    fillColor_ = c;
    faceValid_ = false;
}

void TPuzzleShape::SetDesignSize(int w, int h) {
    // Non-positive or unchanged sizes are ignored. The target is worked out again from the kept
    // scale, and built_ is cleared even when the target stays the same, because the same design
    // coordinates now map elsewhere.
    if (w <= 0 || h <= 0 || (w == designW_ && h == designH_)) return;
    designW_ = w;
    designH_ = h;
    SetScale(scaleX_, scaleY_);
    built_ = false;
}

void TPuzzleShape::Assign(const TPuzzleShape& src) {
    if (&src == this) return;
    fillColor_ = src.fillColor_;
    rounded_ = src.rounded_;
    shadow_ = src.shadow_;
    // Geometry is copied only between shapes of the same kind; otherwise the shape keeps its own
    // geometry but takes the colour, flags and scale. The photo is never copied.
    if (src.kind_ == kind_) AssignGeometry(src);
    built_ = false;
    faceValid_ = false;
    SetScale(src.scaleX_, src.scaleY_);
    Build();
}

void TPuzzleShape::SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    // Absurd scales give an empty target rather than an overflow.
    const auto size = [](float s, int design) {
        // Sizes round to the nearest pixel: a scale of 0.5 on a 400 design gives 200. A value
        // outside 0–100000, or NaN, gives 0, and Build then makes the shape empty.
        const double v = double(s) * design;
        return (v >= 0 && v <= 100000) ? int(std::lround(v)) : 0;
    };
    const int w = size(sx, designW_), h = size(sy, designH_);
    if (w == targetW_ && h == targetH_) return;
    targetW_ = w;
    targetH_ = h;
    built_ = false;
}

void TPuzzleShape::SetRoundedCorner(bool b) {
    if (b == rounded_) return;
    // Rounding changes the outline, so the whole build is stale; the shadow further down changes
    // only the face.
    rounded_ = b;
    built_ = false;
}

void TPuzzleShape::SetShadow(bool b) {
    if (b == shadow_) return;
    shadow_ = b;
    faceValid_ = false;
}

void TPuzzleShape::Build() {
    if (built_) return;
    // The flag is set before the work, so a call from inside the build cannot start it again.
    built_ = true;
    faceValid_ = false;
    outline_ = (targetW_ > 0 && targetH_ > 0 && designW_ > 0 && designH_ > 0)
                   ? ComputeOutline()
                   : std::vector<TFloatPoint>{};
    // An empty outline (zero target, or too few points) clears every derived member so hit tests,
    // faces and Render all see an empty shape.
    if (outline_.empty()) {
        hitOutline_.clear();
        bounds_ = {};
        visible_ = {};
        mask_.SetSize(0, 0);
        face_.SetSize(0, 0);
        return;
    }
    double minX = outline_[0].X, minY = outline_[0].Y, maxX = minX, maxY = minY;
    for (const TFloatPoint& p : outline_) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    // The bounds are inclusive and floored; the visible rectangle adds one to the right and bottom
    // and is clipped to the target, so a shape partly off the target keeps only its on-target
    // pixels.
    bounds_ = {int(std::floor(minX)), int(std::floor(minY)), int(std::floor(maxX)),
               int(std::floor(maxY))};
    const int mw = MaskWidth(), mh = MaskHeight();
    visible_ = IntersectRect({bounds_.Left, bounds_.Top, bounds_.Right + 1, bounds_.Bottom + 1},
                             {0, 0, targetW_, targetH_});

    // The outline relative to the bounds.
    std::vector<TFloatPoint> rel;
    rel.reserve(outline_.size());
    for (const TFloatPoint& p : outline_)
        rel.push_back({p.X - bounds_.Left, p.Y - bounds_.Top});
    if (rounded_) {
        // Shrunk by 9 pixels and moved in by 4, then widened by a 4-pixel round edge:
        // the corners round off while the shape stays inside its bounds.
        const int fx = std::max(0, mw - 9), fy = std::max(0, mh - 9);
        const auto shrink = [](double v, int f, int m) {
            const double s = v * f / m;
            return (v == std::floor(v) ? std::trunc(s) : s) + 4;
        };
        for (TFloatPoint& p : rel)
            p = {shrink(p.X, fx, mw), shrink(p.Y, fy, mh)};
        rel = OffsetOutline(rel, 4.0);
    }
    // The outline used for hits, the mask and the shadow is back in target coordinates, with
    // rounding applied when it is on.
    hitOutline_.clear();
    for (const TFloatPoint& p : rel)
        hitOutline_.push_back({p.X + bounds_.Left, p.Y + bounds_.Top});

    // The mask is black with the shape filled white, in visible-rectangle coordinates; Face reads
    // its low byte as alpha.
    mask_.SetSize(visible_.Width(), visible_.Height(), clBlack32);
    if (!mask_.Empty()) {
        std::vector<TFloatPoint> pts = hitOutline_;
        for (TFloatPoint& p : pts)
            p = {p.X - visible_.Left, p.Y - visible_.Top};
        PolygonFS(mask_, pts, clWhite32, pfWinding);
    }
    // Refitting keeps a region the user chose, but any other region follows the new mask
    // proportions.
    if (photo_ && !regionByUser_) FitRegion();
}

bool TPuzzleShape::Contains(TFloatPoint p) const {
    return hitOutline_.size() >= 3 && PtInPolygon(p, hitOutline_, pfWinding);
}

const TBitmap32& TPuzzleShape::Face() {
    // Build first, so a shape whose outline changed also gets a fresh face.
    Build();
    if (faceValid_) return face_;
    faceValid_ = true;
    face_.SetSize(visible_.Width(), visible_.Height(), fillColor_);
    face_.SetDrawMode(dmOpaque);
    face_.SetCombineMode(cmBlend);
    if (face_.Empty()) return face_;
    if (photo_ && !region_.IsEmpty()) {
        EnsurePhotoResolution();
        // The region in the kept picture's pixels.
        const double kx = double(photo_->Width()) / photoW_,
                     ky = double(photo_->Height()) / photoH_;
        TRect src{int(std::floor(region_.Left * kx)), int(std::floor(region_.Top * ky)),
                  int(std::ceil(region_.Right * kx)), int(std::ceil(region_.Bottom * ky))};
        src = IntersectRect(src, photo_->BoundsRect());
        if (!src.IsEmpty()) {
            // The photo stretches over the whole unclipped bounds, placed relative to the visible
            // rectangle, so a shape cut by the target edge shows the same part of the photo as
            // when it is whole.
            const TRect dst{bounds_.Left - visible_.Left, bounds_.Top - visible_.Top,
                            bounds_.Left - visible_.Left + MaskWidth(),
                            bounds_.Top - visible_.Top + MaskHeight()};
            StretchSmooth(face_, dst, *photo_, src);
        }
    }
    if (shadow_) {
        std::vector<TFloatPoint> pts = hitOutline_;
        for (TFloatPoint& p : pts)
            p = {p.X - visible_.Left, p.Y - visible_.Top};
        // A 4-pixel closed line along the outline, drawn over the photo.
        ThickPolylineFS(face_, pts, 4, 0x3F0F0F0F, clTransparent32, true);
    }
    const std::size_t n = face_.PixelCount();
    TColor32* f = face_.Bits();
    const TColor32* m = mask_.Bits();
    // Each face pixel keeps its colour and takes the mask's value as alpha, giving 0 outside the
    // shape, 255 inside and partial values on the antialiased edge; face_ and mask_ both have the
    // visible rectangle's size.
    for (std::size_t i = 0; i < n; ++i)
        f[i] = (f[i] & 0x00FFFFFFu) | ((m[i] & 0xFFu) << 24);
    face_.SetDrawMode(dmBlend);
    // Merged into the transparent target: blending would darken the antialiased edge.
    face_.SetCombineMode(cmMerge);
    face_.Changed();
    return face_;
}

// --- photo ---

TRect TPuzzleShape::FitRegionFor(int pw, int ph, int mw, int mh) {
    // The largest centred part of the photo with the mask's proportions. A 4000 × 3000 photo in a
    // 200 × 200 mask gives r = 1 > 0.75, so width 3000 and the region {500, 0, 3500, 3000}. In a
    // 400 × 100 mask, r = 0.25, so height 1000 and the region {0, 1000, 4000, 2000}.
    if (pw <= 0 || ph <= 0) return {};
    if (mw <= 0 || mh <= 0) return {0, 0, pw, ph};
    const float r = float(mh) / float(mw);
    if (r > float(ph) / float(pw)) {
        const int w = std::clamp(int(std::nearbyint(double(ph) / double(r))), 1, pw);
        const int left = (pw - w) / 2;
        return {left, 0, left + w, ph};
    }
    const int h = std::clamp(int(std::nearbyint(double(r) * double(pw))), 1, ph);
    const int top = (ph - h) / 2;
    return {0, top, pw, top + h};
}

void TPuzzleShape::FitRegion() {
    if (!photo_) return;
    // Before a build there is no mask shape to match, so the whole photo is the region.
    region_ = Built() ? FitRegionFor(photoW_, photoH_, MaskWidth(), MaskHeight())
                      : TRect{0, 0, photoW_, photoH_};
    regionByUser_ = false;
    faceValid_ = false;
}

bool TPuzzleShape::SetRegion(const TRect& r) {
    if (!photo_) return false;
    // Clipped to the full photo. A region left empty after clipping is refused and the old region
    // stays.
    const TRect c{std::max(0, r.Left), std::max(0, r.Top), std::min(photoW_, r.Right),
                  std::min(photoH_, r.Bottom)};
    if (c.Left >= c.Right || c.Top >= c.Bottom) return false;
    // Setting the same user region again does not mark the face stale.
    if (c == region_ && regionByUser_) return true;
    region_ = c;
    regionByUser_ = true;
    faceValid_ = false;
    return true;
}

TPictureSize TPuzzleShape::NeededPhotoSize(int fullW, int fullH, const TRect& region) const {
    double factor;
    // A built shape needs its region at least at mask resolution. With the full photo 4000 × 3000,
    // region 3000 × 3000 and mask 300 × 300, the factor is 0.1, giving 400 × 300. An unbuilt shape
    // gets 1024 on its longer side, 1024 × 768 here. The factor is capped at 1, so the result
    // never exceeds the full size.
    if (Built() && !region.IsEmpty())
        factor =
            std::max(double(MaskWidth()) / region.Width(), double(MaskHeight()) / region.Height());
    else
        factor = double(kUnbuiltPhotoSide) / std::max(fullW, fullH);
    factor = std::min(1.0, factor);
    return {std::clamp(int(std::ceil(fullW * factor)), 1, fullW),
            std::clamp(int(std::ceil(fullH * factor)), 1, fullH)};
}

TPuzzleShape::TPhotoRead TPuzzleShape::ReadPhotoFile(const std::string& fileName) const {
    // Being const, this leaves the shape untouched; only TakePhoto installs the result. That is
    // why AddImageFiles can run it for different shapes side by side before placing.
    TPhotoRead read;
    std::error_code ec;
    // Files whose kind is not accepted, and paths that are not regular files, return an empty
    // read.
    if (!IsAcceptedPhotoFile(fileName) || !std::filesystem::is_regular_file(fileName, ec))
        return read;
    // A JPEG is kept at the size its decoder scales to (the smallest eighth that holds
    // what the shape needs): reducing it further here would only resample it twice, as
    // the face stretches the region to the mask anyway.
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    read.picture = LoadReducedPicture(
        fileName,
        [this, jpeg](int w, int h) {
            // LoadReducedPicture supplies the file's full size to this callback, which answers
            // with the size to keep, using the same region FitRegion would choose.
            const TRect region =
                Built() ? FitRegionFor(w, h, MaskWidth(), MaskHeight()) : TRect{0, 0, w, h};
            const TPictureSize need = NeededPhotoSize(w, h, region);
            return jpeg ? DecodedJpegSize(w, h, need) : need;
        },
        &read.full);
    // An empty picture is treated as a failed read.
    if (read.picture && read.picture->Empty()) read.picture.reset();
    if (!read.picture) DebugLog("Cannot read the photo " + fileName);
    return read;
}

bool TPuzzleShape::TakePhoto(const std::string& fileName, TPhotoRead read) {
    // A failed read returns false and leaves the current photo, name and region as they were.
    if (!read.picture) return false;
    photo_ = std::move(read.picture);
    photo_->SetResampler(rkBilinear);
    photo_->SetDrawMode(dmBlend);
    // photoW_ and photoH_ hold the full size from the read, not the kept picture's, and the region
    // is measured in them.
    photoW_ = read.full.width;
    photoH_ = read.full.height;
    photoOps_.clear();
    fileName_ = fileName;
    FitRegion();
    return true;
}

bool TPuzzleShape::SetPhotoFile(const std::string& fileName) {
    return TakePhoto(fileName, ReadPhotoFile(fileName));
}

void TPuzzleShape::SetPhoto(const TBitmap32& picture) {
    // An empty bitmap clears the photo. Without a file name, EnsurePhotoResolution will never read
    // this photo again.
    if (picture.Empty()) {
        ClearPhoto();
        return;
    }
    photo_ = std::make_unique<TBitmap32>(picture);
    photo_->SetResampler(rkBilinear);
    photo_->SetDrawMode(dmBlend);
    photo_->SetCombineMode(cmBlend);
    photoW_ = picture.Width();
    photoH_ = picture.Height();
    photoOps_.clear();
    fileName_.clear();
    FitRegion();
}

void TPuzzleShape::ClearPhoto() {
    photo_.reset();
    fileName_.clear();
    photoW_ = photoH_ = 0;
    region_ = {};
    regionByUser_ = false;
    photoOps_.clear();
    faceValid_ = false;
}

void TPuzzleShape::ReplayPhotoOps() {
    // Replays the flips and turns recorded since the photo was taken, in order, so a picture read
    // again matches what was shown. 'R' turns clockwise and 'L' the other way.
    for (char op : photoOps_) {
        if (op == 'H' || op == 'V')
            FlipImage(*photo_, op == 'H' ? fdHorizontal : fdVertical);
        else
            *photo_ = RotateQuarter(*photo_, op == 'R');
    }
}

// A photo read reduced is read again when the shape shows its region larger than the
// kept picture holds it.
void TPuzzleShape::EnsurePhotoResolution() {
    // Nothing to read again without a file, or when the kept picture already has the full width.
    if (!photo_ || fileName_.empty() || photo_->Width() >= photoW_) return;
    const TPictureSize need = NeededPhotoSize(photoW_, photoH_, region_);
    if (photo_->Width() >= need.width && photo_->Height() >= need.height) return;
    // An odd total of quarter turns means the file lies turned against what is shown, so the
    // needed size swaps: 800 × 600 after one 'R' becomes 600 × 800 in the file.
    const bool turned = std::count(photoOps_.begin(), photoOps_.end(), 'R') % 2 !=
                        std::count(photoOps_.begin(), photoOps_.end(), 'L') % 2;
    const TPictureSize fileNeed = turned ? TPictureSize{need.height, need.width} : need;
    TPictureSize full;
    auto picture = LoadReducedPicture(
        fileName_, [&](int, int) { return fileNeed; }, &full);
    if (!picture || picture->Empty()) return; // the smaller copy stays
    photo_ = std::move(picture);
    photo_->SetResampler(rkBilinear);
    photo_->SetDrawMode(dmBlend);
    ReplayPhotoOps();
}

void TPuzzleShape::FlipPhoto(bool horizontal) {
    if (!photo_) return;
    // A flip keeps the size, so the region stays, while the step is recorded for ReplayPhotoOps.
    FlipImage(*photo_, horizontal ? fdHorizontal : fdVertical);
    photoOps_ += horizontal ? 'H' : 'V';
    faceValid_ = false;
}

void TPuzzleShape::RotatePhoto(bool clockwise) {
    if (!photo_) return;
    *photo_ = RotateQuarter(*photo_, clockwise);
    // A turn swaps the full size, so the region is refitted, and a region the user chose is lost.
    std::swap(photoW_, photoH_);
    photoOps_ += clockwise ? 'R' : 'L';
    FitRegion();
}

void TPuzzleShape::SwapPhoto(TPuzzleShape& other) {
    if (&other == this) return;
    // Each shape takes the other's photo, name, size and steps. Both regions are refitted to their
    // new masks, so regions chosen by the user are lost.
    std::swap(photo_, other.photo_);
    std::swap(fileName_, other.fileName_);
    std::swap(photoW_, other.photoW_);
    std::swap(photoH_, other.photoH_);
    std::swap(photoOps_, other.photoOps_);
    FitRegion();
    other.FitRegion();
    faceValid_ = other.faceValid_ = false;
}

void TPuzzleShape::SaveToStream(std::vector<std::uint8_t>& bytes) const {
    TPatternWriter w{bytes};
    // Kind and fill colour come first, then the kind's own fields from SaveData; LoadFromBytes
    // reads them back in this order.
    w.I32(kind_);
    w.I32(std::int64_t(fillColor_));
    SaveData(w);
}

// --- rectangle and ellipse ---

void TRectPuzzleShape::SetRect(const TRect& r) {
    // Normalised so Left ≤ Right and Top ≤ Bottom, whichever way the rectangle was dragged.
    rect_ = {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
             std::max(r.Top, r.Bottom)};
    GeometryChanged();
}

std::vector<TFloatPoint> TRectPuzzleShape::ComputeOutline() const {
    const int l = Sx(rect_.Left), t = Sy(rect_.Top), r = Sx(rect_.Right), b = Sy(rect_.Bottom);
    return ToFloat({{l, t}, {r, t}, {r, b}, {l, b}});
}

std::vector<TFloatPoint> TEllipsePuzzleShape::ComputeOutline() const {
    const TRect d = Rect();
    const double l = Sx(std::min(d.Left, d.Right)), r = Sx(std::max(d.Left, d.Right));
    const double t = Sy(std::min(d.Top, d.Bottom)), b = Sy(std::max(d.Top, d.Bottom));
    // A rectangle with no width or no height gives no outline.
    if (r <= l || b <= t) return {};
    auto pts = FlattenEllipse(TFloatRect{l, t, r, b});
    if (pts.size() <= 13) pts = FlattenEllipse(TFloatRect{l, t, r, b}, 16);
    return pts;
}

std::vector<TPoint> TRectPuzzleShape::GetHandles() const {
    const int l = Sx(std::min(rect_.Left, rect_.Right)), r = Sx(std::max(rect_.Left, rect_.Right));
    const int t = Sy(std::min(rect_.Top, rect_.Bottom)), b = Sy(std::max(rect_.Top, rect_.Bottom));
    const int mx = (l + r) / 2, my = (t + b) / 2;
    // Eight handles, clockwise from the top-left corner: 0 top-left, 1 top middle, 2 top-right, 3
    // right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. MoveHandle uses
    // the same numbering.
    return {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
}

void TRectPuzzleShape::Move(int dx, int dy) {
    rect_ = {rect_.Left + dx, rect_.Top + dy, rect_.Right + dx, rect_.Bottom + dy};
    GeometryChanged();
}

int TRectPuzzleShape::MoveHandle(int index, TPoint p) {
    // An index outside 0–7 is returned unchanged and moves nothing.
    if (index < 0 || index > 7) return index;
    TRect r = rect_;
    const bool left = index == 0 || index == 6 || index == 7;
    const bool right = index >= 2 && index <= 4;
    const bool top = index <= 2;
    const bool bottom = index >= 4 && index <= 6;
    if (left) r.Left = p.X;
    if (right) r.Right = p.X;
    if (top) r.Top = p.Y;
    if (bottom) r.Bottom = p.Y;
    // Past the opposite side the dragged handle becomes its mirror, so it stays under
    // the pointer.
    if (r.Left > r.Right) {
        // Dragging handle 2 (top-right) past the left side makes it handle 0, and handle 3 becomes
        // 7. The middle handles 1 and 5 move no side along x and keep their number.
        static const int mirrorX[8] = {2, 1, 0, 7, 6, 5, 4, 3};
        index = mirrorX[index];
    }
    if (r.Top > r.Bottom) {
        static const int mirrorY[8] = {6, 5, 4, 3, 2, 1, 0, 7};
        index = mirrorY[index];
    }
    SetRect(r);
    // The possibly mirrored index is returned so the caller keeps dragging the handle under the
    // pointer.
    return index;
}

// Both directions give the same rectangle, turned about its centre as TurnPoints turns a box:
// (0,0,4,2) becomes (1,−1,3,3).
void TRectPuzzleShape::Turn(bool) {
    const TRect r = {std::min(rect_.Left, rect_.Right), std::min(rect_.Top, rect_.Bottom),
                     std::max(rect_.Left, rect_.Right), std::max(rect_.Top, rect_.Bottom)};
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const int left = r.Left + (w - h) / 2, top = r.Top + (h - w) / 2;
    rect_ = {left, top, left + h, top + w};
    GeometryChanged();
}

bool TRectPuzzleShape::LoadFromStream(TPatternReader& r) {
    const int l = r.I32(), t = r.I32(), ri = r.I32(), b = r.I32();
    if (!r.ok) return false;
    rect_ = {l, t, ri, b}; // as stored, so the file saves back unchanged
    GeometryChanged();
    return true;
}

void TRectPuzzleShape::SaveData(TPatternWriter& w) const {
    w.I32(rect_.Left);
    w.I32(rect_.Top);
    w.I32(rect_.Right);
    w.I32(rect_.Bottom);
}

void TRectPuzzleShape::AssignGeometry(const TPuzzleShape& src) {
    rect_ = static_cast<const TRectPuzzleShape&>(src).rect_;
}

// --- polygon ---

void TPolygonPuzzleShape::SetPoints(std::vector<TPoint> points) {
    // The points are in design coordinates, like all stored geometry, and GeometryChanged follows
    // every change to them.
    points_ = std::move(points);
    GeometryChanged();
}

std::vector<TFloatPoint> TPolygonPuzzleShape::ComputeOutline() const {
    // Fewer than two points give no outline.
    if (points_.size() < 2) return {};
    std::vector<TFloatPoint> out;
    out.reserve(points_.size());
    for (const TPoint& p : points_)
        out.push_back({double(Sx(p.X)), double(Sy(p.Y))});
    return out;
}

std::vector<TPoint> TPolygonPuzzleShape::GetHandles() const {
    std::vector<TPoint> out;
    for (const TPoint& p : points_)
        out.push_back({Sx(p.X), Sy(p.Y)});
    return out;
}

void TPolygonPuzzleShape::Move(int dx, int dy) {
    for (TPoint& p : points_)
        p = {p.X + dx, p.Y + dy};
    GeometryChanged();
}

void TPolygonPuzzleShape::FlipHorizontal() {
    FlipPoints(points_, {}, true);
    GeometryChanged();
}
void TPolygonPuzzleShape::FlipVertical() {
    FlipPoints(points_, {}, false);
    GeometryChanged();
}
void TPolygonPuzzleShape::RotateCW() {
    TurnPoints(points_, {}, true);
    GeometryChanged();
}
void TPolygonPuzzleShape::RotateCCW() {
    TurnPoints(points_, {}, false);
    GeometryChanged();
}

int TPolygonPuzzleShape::MoveHandle(int index, TPoint p) {
    // An index with no vertex is returned unchanged and moves nothing.
    if (index < 0 || index >= int(points_.size())) return index;
    points_[std::size_t(index)] = p;
    GeometryChanged();
    return index;
}

bool TPolygonPuzzleShape::HasArea() const {
    // The shoelace sum is in 64 bits against overflow. Collinear or repeated points sum to zero
    // and count as having no area.
    if (points_.size() < 3) return false;
    std::int64_t area = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const TPoint a = points_[i], b = points_[(i + 1) % points_.size()];
        area += std::int64_t(a.X) * b.Y - std::int64_t(b.X) * a.Y;
    }
    return area != 0;
}

bool TPolygonPuzzleShape::LoadFromStream(TPatternReader& r) {
    const int m = r.I32();
    // The count must fit the bytes left, at 8 per point, before anything is allocated, so a bad
    // count cannot demand a huge vector.
    if (!r.ok || m < 0 || std::size_t(m) > r.Left() / 8) return false;
    std::vector<TPoint> pts(static_cast<std::size_t>(m));
    for (TPoint& p : pts) {
        p.X = r.I32();
        p.Y = r.I32();
    }
    if (!r.ok) return false;
    SetPoints(std::move(pts));
    return true;
}

void TPolygonPuzzleShape::SaveData(TPatternWriter& w) const {
    w.I32(std::int64_t(points_.size()));
    for (const TPoint& p : points_) {
        w.I32(p.X);
        w.I32(p.Y);
    }
}

void TPolygonPuzzleShape::AssignGeometry(const TPuzzleShape& src) {
    points_ = static_cast<const TPolygonPuzzleShape&>(src).points_;
}

// --- regular polygon ---

void TRegularPolygonPuzzleShape::SetGeometry(TPoint centre, TPoint vertex, int sides) {
    // Only the centre, first vertex and side count are saved; the vertices are always derived from
    // them.
    centre_ = centre;
    vertex_ = vertex;
    sides_ = sides;
    // Rounded in design pixels; the closing point is not part of the outline.
    vertices_ = RegularPolygonPoints(centre, vertex, sides);
    if (!vertices_.empty()) vertices_.pop_back();
    GeometryChanged();
}

std::vector<TFloatPoint> TRegularPolygonPuzzleShape::ComputeOutline() const {
    std::vector<TFloatPoint> out;
    for (const TPoint& p : vertices_)
        out.push_back({double(Sx(p.X)), double(Sy(p.Y))});
    return out;
}

std::vector<TPoint> TRegularPolygonPuzzleShape::GetHandles() const {
    std::vector<TPoint> out;
    for (const TPoint& p : vertices_)
        out.push_back({Sx(p.X), Sy(p.Y)});
    return out;
}

void TRegularPolygonPuzzleShape::Move(int dx, int dy) {
    SetGeometry({centre_.X + dx, centre_.Y + dy}, {vertex_.X + dx, vertex_.Y + dy}, sides_);
}

// The vertices and centre are mirrored about the vertices' box, and the polygon is then rebuilt
// from the mirrored first vertex with the same number of sides.
void TRegularPolygonPuzzleShape::Flip(bool horizontal) {
    if (vertices_.empty()) return;
    std::vector<TPoint> v = vertices_;
    TPoint c = centre_;
    FlipPoints(v, {&c}, horizontal);
    SetGeometry(c, v.front(), sides_);
}

void TRegularPolygonPuzzleShape::Turn(bool clockwise) {
    if (vertices_.empty()) return;
    std::vector<TPoint> v = vertices_;
    TPoint c = centre_;
    TurnPoints(v, {&c}, clockwise);
    SetGeometry(c, v.front(), sides_);
}

int TRegularPolygonPuzzleShape::MoveHandle(int, TPoint p) {
    // Every handle drives the first vertex: the polygon turns and scales about its centre.
    SetGeometry(centre_, p, sides_);
    return 0;
}

bool TRegularPolygonPuzzleShape::LoadFromStream(TPatternReader& r) {
    // The side count is taken as stored.
    const int cx = r.I32(), cy = r.I32(), vx = r.I32(), vy = r.I32(), n = r.I32();
    if (!r.ok) return false;
    SetGeometry({cx, cy}, {vx, vy}, n);
    return true;
}

void TRegularPolygonPuzzleShape::SaveData(TPatternWriter& w) const {
    w.I32(centre_.X);
    w.I32(centre_.Y);
    w.I32(vertex_.X);
    w.I32(vertex_.Y);
    w.I32(sides_);
}

void TRegularPolygonPuzzleShape::AssignGeometry(const TPuzzleShape& src) {
    const auto& s = static_cast<const TRegularPolygonPuzzleShape&>(src);
    SetGeometry(s.centre_, s.vertex_, s.sides_);
}

// --- closed curve ---

std::vector<TPoint> TClosedCurvePuzzleShape::ControlPointsFor(TPoint centre, TPoint vertex,
                                                              int count) {
    // Two control points give an oval as two cubic segments. The box is centre ± (|dx|, |dy|); one
    // segment runs from the top middle round the left to the bottom middle, the other back round
    // the right.
    if (count == 2) {
        const int dx = std::abs(vertex.X - centre.X), dy = std::abs(vertex.Y - centre.Y);
        const int l = centre.X - dx, r = centre.X + dx, t = centre.Y - dy, b = centre.Y + dy;
        const int h = (l + r) / 2;
        return {{h, t}, {l, t}, {l, b}, {h, b}, {r, b}, {r, t}, {h, t}};
    }
    // For count 3, RegularPolygonPoints gives v0, v1, v2, v0, and the result is v0 v0 | v1 v1 v1 |
    // v2 v2 v2 | v0 v0: ten points, three segments whose controls sit on their ends. In general
    // 3·count + 1 points.
    const std::vector<TPoint> v = RegularPolygonPoints(centre, vertex, count);
    if (v.empty()) return {};
    // Every corner written three times (the ends twice) gives straight segments.
    std::vector<TPoint> out{v.front(), v.front()};
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        out.insert(out.end(), 3, v[i]);
    out.insert(out.end(), 2, v.back());
    return out;
}

void TClosedCurvePuzzleShape::SetGeometry(TPoint centre, TPoint vertex, int count) {
    centre_ = centre;
    vertex_ = vertex;
    count_ = count;
    points_ = ControlPointsFor(centre, vertex, count);
    GeometryChanged();
}

std::vector<TFloatPoint> TClosedCurvePuzzleShape::ComputeOutline() const {
    // Fewer than four control points make no segment.
    if (points_.size() < 4) return {};
    std::vector<TFloatPoint> s;
    for (const TPoint& p : points_)
        s.push_back({double(Sx(p.X)), double(Sy(p.Y))});
    std::vector<TFloatPoint> out;
    // Whole segments only: trailing control points that make no segment are ignored.
    for (std::size_t i = 0; i + 3 < s.size(); i += 3) {
        const auto seg = FlattenBezier(s[i], s[i + 1], s[i + 2], s[i + 3]);
        // Each segment after the first starts where the last one ended, so its first point is
        // skipped; the closing copy of the start is also dropped.
        for (std::size_t k = out.empty() ? 0 : 1; k < seg.size(); ++k)
            out.push_back(seg[k]);
    }
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

std::vector<TPoint> TClosedCurvePuzzleShape::GetHandles() const {
    std::vector<TPoint> out;
    for (const TPoint& p : points_)
        out.push_back({Sx(p.X), Sy(p.Y)});
    return out;
}

void TClosedCurvePuzzleShape::Move(int dx, int dy) {
    for (TPoint& p : points_)
        p = {p.X + dx, p.Y + dy};
    // Centre and vertex move too, so the fields saved with the curve stay in step with its points.
    centre_ = {centre_.X + dx, centre_.Y + dy};
    vertex_ = {vertex_.X + dx, vertex_.Y + dy};
    GeometryChanged();
}

void TClosedCurvePuzzleShape::Flip(bool horizontal) {
    FlipPoints(points_, {&centre_, &vertex_}, horizontal);
    GeometryChanged();
}

void TClosedCurvePuzzleShape::Turn(bool clockwise) {
    TurnPoints(points_, {&centre_, &vertex_}, clockwise);
    GeometryChanged();
}

int TClosedCurvePuzzleShape::MoveHandle(int index, TPoint p) {
    const int m = int(points_.size());
    // An index with no control point is returned unchanged.
    if (index < 0 || index >= m) return index;
    // The curve is closed: its first and last control points move together.
    if (index == 0 || index == m - 1) {
        points_.front() = p;
        points_.back() = p;
    } else {
        points_[std::size_t(index)] = p;
    }
    GeometryChanged();
    return index;
}

bool TClosedCurvePuzzleShape::HasArea() const {
    // The box of the control points, not of the flattened curve, must have both width and height.
    if (points_.size() < 4) return false;
    const TPointBox b = BoxOf(points_);
    return b.maxX > b.minX && b.maxY > b.minY;
}

bool TClosedCurvePuzzleShape::LoadFromStream(TPatternReader& r) {
    const int cx = r.I32(), cy = r.I32(), vx = r.I32(), vy = r.I32(), n = r.I32(), m = r.I32();
    // The point count must fit the bytes left, at 8 per point, before anything is allocated.
    if (!r.ok || m < 0 || std::size_t(m) > r.Left() / 8) return false;
    std::vector<TPoint> pts(static_cast<std::size_t>(m));
    for (TPoint& p : pts) {
        p.X = r.I32();
        p.Y = r.I32();
    }
    if (!r.ok) return false;
    centre_ = {cx, cy};
    vertex_ = {vx, vy};
    count_ = n;
    // The shape count is kept without rebuilding the control points, so edited curves load as
    // edited.
    points_ = std::move(pts); // as stored
    GeometryChanged();
    return true;
}

void TClosedCurvePuzzleShape::SaveData(TPatternWriter& w) const {
    w.I32(centre_.X);
    w.I32(centre_.Y);
    w.I32(vertex_.X);
    w.I32(vertex_.Y);
    w.I32(count_);
    w.I32(std::int64_t(points_.size()));
    for (const TPoint& p : points_) {
        w.I32(p.X);
        w.I32(p.Y);
    }
}

void TClosedCurvePuzzleShape::AssignGeometry(const TPuzzleShape& src) {
    const auto& s = static_cast<const TClosedCurvePuzzleShape&>(src);
    centre_ = s.centre_;
    vertex_ = s.vertex_;
    count_ = s.count_;
    points_ = s.points_;
    GeometryChanged();
}

// --- TPatternPuzzle ---

TPatternPuzzle::TPatternPuzzle() {
    target_.SetDrawMode(dmBlend);
}

std::unique_ptr<TPatternPuzzle> TPatternPuzzle::BuiltIn() {
    auto p = std::make_unique<TPatternPuzzle>();
    // A 400 × 400 design of three rectangles: two stacked on the left and one full-height on the
    // right, with 3 to 6 pixel gaps.
    const struct {
        TRect r;
        TColor32 c;
    } cells[] = {{{3, 3, 197, 197}, 0xFFFF99C2},
                 {{3, 202, 197, 396}, 0xFFB6D172},
                 {{203, 3, 396, 396}, 0xFFFFDB72}};
    for (const auto& cell : cells) {
        auto s = std::make_unique<TRectPuzzleShape>(400, 400);
        s->SetRect(cell.r);
        s->SetFillColor(cell.c);
        p->Add(std::move(s));
    }
    return p;
}

void TPatternPuzzle::SetDesignSize(int w, int h) {
    // Non-positive sizes are ignored; each existing shape is given the new size.
    if (w <= 0 || h <= 0) return;
    designW_ = w;
    designH_ = h;
    for (auto& s : shapes_)
        s->SetDesignSize(w, h);
}

TPuzzleShape* TPatternPuzzle::Add(std::unique_ptr<TPuzzleShape> shape) {
    // The new shape takes the pattern's design size and flags and is built at scale 1; the pattern
    // owns it, and the returned pointer is for the caller's use.
    shape->SetDesignSize(designW_, designH_);
    shape->SetScale(1, 1);
    shape->SetRoundedCorner(rounded_);
    shape->SetShadow(shadow_);
    shape->Build();
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
}

void TPatternPuzzle::Layout(int w, int h) {
    if (w < 1 || h < 1) return;
    for (auto& s : shapes_) {
        // The scale is per axis: a 400 × 400 design laid out at 800 × 600 gets 2 and 1.5.
        s->SetScale(float(w) / float(designW_), float(h) / float(designH_));
        s->Build();
    }
}

TRect TPatternPuzzle::Render(int w, int h) {
    // Sizes below 1 or over the picture limit draw nothing and return an empty rectangle.
    if (w < 1 || h < 1 || !ImageSizeAllowed(std::uint64_t(w), std::uint64_t(h))) return {};
    // What was drawn last time, to redraw only the shapes that changed: a face still
    // valid at the same place needs nothing, and every pixel of the target depends
    // only on the faces over it, in order.
    std::vector<bool> clean;
    // Taken before Layout, because Layout rebuilds resized shapes and that marks their faces
    // stale.
    for (const auto& s : shapes_)
        clean.push_back(s->FaceValid());
    Layout(w, h);
    std::vector<const TPuzzleShape*> order;
    std::vector<TRect> rects;
    for (const auto& s : shapes_) {
        order.push_back(s.get());
        rects.push_back(s->VisibleRect());
    }
    TRect dirty{0, 0, w, h};
    // Drawing is partial only when the size is the same and the same shapes lie in the same order.
    // A shape moved from (10,10,50,50) to (30,10,70,50) makes the dirty area (10,10,70,50), and
    // every shape over that area is drawn again in order.
    if (target_.Width() == w && target_.Height() == h && order == drawn_) {
        dirty = {};
        const auto add = [&dirty](const TRect& r) {
            if (r.IsEmpty()) return;
            dirty = dirty.IsEmpty()
                        ? r
                        : TRect{std::min(dirty.Left, r.Left), std::min(dirty.Top, r.Top),
                                std::max(dirty.Right, r.Right), std::max(dirty.Bottom, r.Bottom)};
        };
        for (std::size_t i = 0; i < shapes_.size(); ++i)
            if (!clean[i] || !shapes_[i]->FaceValid() || rects[i] != drawnRects_[i]) {
                add(drawnRects_[i]);
                add(rects[i]);
            }
        // Nothing changed: the target stays as it is and the empty rectangle tells the caller
        // nothing needs repainting.
        if (dirty.IsEmpty()) return {};
        target_.FillRectS(dirty, clTransparent32);
    } else {
        target_.SetSize(w, h, clTransparent32);
        drawn_ = std::move(order);
    }
    drawnRects_ = std::move(rects);
    // Drawn elsewhere, the target composes its alpha with what lies below.
    target_.SetDrawMode(dmBlend);
    target_.SetCombineMode(cmMerge);
    for (auto& s : shapes_) {
        // Each shape draws only the part of its visible rectangle inside the dirty area, taken
        // from the matching part of its face.
        const TRect part = IntersectRect(s->VisibleRect(), dirty);
        if (part.IsEmpty()) continue;
        const TBitmap32& face = s->Face();
        if (face.Empty()) continue;
        const TRect v = s->VisibleRect();
        face.DrawTo(
            target_, part.Left, part.Top,
            {part.Left - v.Left, part.Top - v.Top, part.Right - v.Left, part.Bottom - v.Top});
    }
    target_.Changed();
    // The caller repaints just this rectangle, which is the whole target after a resize or
    // reorder.
    return dirty;
}

void TPatternPuzzle::DrawFlat(TBitmap32& bitmap) const {
    // Fills the current outlines in their colours, without photos, shadow or rounding, and skips
    // shapes with fewer than three points.
    for (const auto& s : shapes_)
        if (s->Outline().size() >= 3) PolygonFS(bitmap, s->Outline(), s->FillColor(), pfWinding);
}

void TPatternPuzzle::BuildAtDesignSize() {
    for (auto& s : shapes_) {
        s->SetScale(1, 1);
        s->Build();
    }
}

int TPatternPuzzle::HitTest(TPoint p) const {
    // Searches from the last shape, drawn on top, down to the first, testing the pixel's centre;
    // −1 when no shape holds it.
    for (int i = Count() - 1; i >= 0; --i)
        if (Shape(i)->Contains({p.X + 0.5, p.Y + 0.5})) return i;
    return -1;
}

void TPatternPuzzle::Select(int i) {
    // Everything is deselected first, so an index out of range leaves nothing selected.
    DeselectAll();
    if (i < 0 || i >= Count()) return;
    selected_ = i;
    Shape(i)->SetSelected(true);
}

void TPatternPuzzle::DeselectAll() {
    for (auto& s : shapes_)
        s->SetSelected(false);
    selected_ = -1;
}

int TPatternPuzzle::SelectedCount() const {
    return int(
        std::count_if(shapes_.begin(), shapes_.end(), [](const auto& s) { return s->Selected(); }));
}

int TPatternPuzzle::EmptyCount() const {
    return int(std::count_if(shapes_.begin(), shapes_.end(),
                             [](const auto& s) { return !s->HasPhoto(); }));
}

void TPatternPuzzle::MoveSelected(int dx, int dy) {
    for (auto& s : shapes_)
        if (s->Selected()) s->Move(dx, dy);
}

void TPatternPuzzle::SetSelectedFill(TColor32 c) {
    for (auto& s : shapes_)
        if (s->Selected()) s->SetFillColor(c);
}

void TPatternPuzzle::DeleteSelected() {
    // Removes every selected shape, not only the one in selected_.
    std::erase_if(shapes_, [](const auto& s) { return s->Selected(); });
    selected_ = -1;
}

void TPatternPuzzle::Clear() {
    shapes_.clear();
    selected_ = -1;
}

void TPatternPuzzle::DuplicateSelected() {
    const TPuzzleShape* src = SelectedShape();
    if (!src) return;
    // The copy takes the geometry, colour, flags and scale but no photo. It goes on top and
    // becomes the only selection.
    auto copy = TPuzzleShape::Create(src->Kind(), src->DesignWidth(), src->DesignHeight());
    copy->Assign(*src);
    shapes_.push_back(std::move(copy));
    Select(Count() - 1);
}

bool TPatternPuzzle::SetPhotoFile(int i, const std::string& fileName) {
    if (i < 0 || i >= Count()) return false;
    return Shape(i)->SetPhotoFile(fileName);
}

int TPatternPuzzle::AddImageFiles(const std::vector<std::string>& files) {
    std::vector<TPuzzleShape*> empty;
    for (auto& s : shapes_)
        if (!s->HasPhoto()) empty.push_back(s.get());
    // The files are read two at a time, each at the size of the shape it would fill;
    // when one cannot be read, the next takes its shape (and is read again there
    // should it be too small).
    const std::size_t n = std::min(empty.size(), files.size());
    // Odd indexes are read on the helper thread and even ones here; each read is sized for the
    // shape at the same index and goes into its own slot.
    std::vector<TPuzzleShape::TPhotoRead> reads(n);
    {
        std::thread helper([&] {
            for (std::size_t k = 1; k < n; k += 2)
                reads[k] = empty[k]->ReadPhotoFile(files[k]);
        });
        for (std::size_t k = 0; k < n; k += 2)
            reads[k] = empty[k]->ReadPhotoFile(files[k]);
        helper.join();
    }
    std::size_t next = 0;
    int placed = 0;
    // Placing goes in file order. With three empty shapes and files a, b, c, d where b cannot be
    // read: a fills shape 0, c fills shape 1 although it was read for shape 2, and d is read
    // straight into shape 2. Returns how many were placed.
    for (std::size_t k = 0; k < files.size() && next < empty.size(); ++k) {
        const bool ok = k < n ? empty[next]->TakePhoto(files[k], std::move(reads[k]))
                              : empty[next]->SetPhotoFile(files[k]);
        if (ok) {
            ++placed;
            ++next;
        }
    }
    return placed;
}

void TPatternPuzzle::ReplaceImageFile(const std::string& oldName, const std::string& newName) {
    for (auto& s : shapes_)
        if (s->HasPhoto() && s->FileName() == oldName) s->SetPhotoFile(newName);
}

void TPatternPuzzle::RemoveImageFile(const std::string& fileName) {
    for (auto& s : shapes_)
        if (s->HasPhoto() && s->FileName() == fileName) s->ClearPhoto();
}

void TPatternPuzzle::ClearPhotos() {
    for (auto& s : shapes_)
        s->ClearPhoto();
}

void TPatternPuzzle::SetRoundedCorner(bool b) {
    rounded_ = b;
    for (auto& s : shapes_)
        s->SetRoundedCorner(b);
}

void TPatternPuzzle::SetShadow(bool b) {
    shadow_ = b;
    for (auto& s : shapes_)
        s->SetShadow(b);
}

std::vector<std::uint8_t> TPatternPuzzle::SaveToBytes() const {
    std::vector<std::uint8_t> bytes;
    // An empty pattern gives no bytes. Otherwise the tag, version 1, shape count and design size
    // come first, 20 bytes, then each shape.
    if (shapes_.empty()) return bytes;
    bytes = {'F', 'D', 'P', 'P'};
    TPatternWriter w{bytes};
    w.I32(1);
    w.I32(Count());
    w.I32(designW_);
    w.I32(designH_);
    for (const auto& s : shapes_)
        s->SaveToStream(bytes);
    return bytes;
}

TPatternLoadResult TPatternPuzzle::Check(std::span<const std::uint8_t> bytes, int perKind[6]) {
    const auto fail = [](std::string why) { return TPatternLoadResult{false, std::move(why)}; };
    // Walks the whole file without building shapes, so a bad file is refused before the pattern is
    // touched. The limits are tested in order: file size, tag, version, count, design size, and
    // then each shape's length and coordinates.
    if (std::int64_t(bytes.size()) > kMaxFileSize) return fail("the file is larger than 16 MB");
    if (bytes.size() < 21) return fail("the file is too short for a pattern");
    if (bytes[0] != 'F' || bytes[1] != 'D' || bytes[2] != 'P' || bytes[3] != 'P')
        return fail("the file is not a pattern file");
    TPatternReader r{bytes, 4};
    const int version = r.I32(), count = r.I32(), w = r.I32(), h = r.I32();
    if (version != 1)
        return fail("pattern file version " + std::to_string(version) + " is not supported");
    if (count <= 0) return fail("the pattern holds no shapes");
    if (w < 1 || w > kMaxDesignSize || h < 1 || h > kMaxDesignSize)
        return fail("the design size " + std::to_string(w) + " x " + std::to_string(h) +
                    " is out of range");
    // Each shape takes at least 8 bytes (kind and colour), so a count beyond what the rest can
    // hold is refused at once.
    if (std::size_t(count) > r.Left() / 8) return fail("the shape count is beyond the file");
    int kinds[6] = {};
    for (int i = 0; i < count; ++i) {
        const std::string shape = "shape " + std::to_string(i + 1);
        if (r.Left() < 8) return fail(shape + " is cut short");
        const int kind = r.I32();
        r.I32(); // colour
        if (kind < 1 || kind > 5)
            return fail(shape + " has the unknown kind " + std::to_string(kind));
        const auto point = [&] {
            const std::int64_t x = r.I32(), y = r.I32();
            return CoordinateOk(x, w) && CoordinateOk(y, h);
        };
        const auto points = [&](std::size_t before) -> std::string {
            // `before` is the size of the fixed fields ahead of the point count: each 8 bytes are
            // a point to check and a leftover 4 is a plain number. For a closed curve, 20 means
            // centre, vertex and count.
            if (r.Left() < before + 4) return " is cut short";
            bool ok = true;
            for (std::size_t k = 0; k < before / 8; ++k)
                ok = point() && ok;
            for (std::size_t k = 0; k < before % 8 / 4; ++k)
                r.I32();
            const int m = r.I32();
            if (m < 0 || std::size_t(m) > r.Left() / 8) return " has a point count beyond the file";
            for (int k = 0; k < m; ++k)
                ok = point() && ok;
            return ok ? "" : " lies too far outside the design";
        };
        std::string error;
        switch (kind) {
        case skRectangle:
        case skEllipse:
            if (r.Left() < 16)
                error = " is cut short";
            else if (!(point() & point()))
                error = " lies too far outside the design";
            break;
        case skPolygon:
            error = points(0);
            break;
        case skRegularPolygon:
            if (r.Left() < 20) {
                error = " is cut short";
            } else {
                const bool ok = point() & point();
                r.I32();
                if (!ok) error = " lies too far outside the design";
            }
            break;
        case skClosedCurve:
            error = points(20);
            break;
        }
        if (!error.empty()) return fail(shape + error);
        // Shapes are counted per kind at indexes 1 to 5; index 0 stays unused. perKind may be
        // null.
        ++kinds[kind];
    }
    if (perKind) std::copy(std::begin(kinds), std::end(kinds), perKind);
    return {true, {}};
}

TPatternLoadResult TPatternPuzzle::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    TPatternLoadResult check = Check(bytes);
    if (!check.ok) return check;
    // Position 8 skips the tag and the version, which Check has already accepted.
    TPatternReader r{bytes, 8};
    const int count = r.I32(), w = r.I32(), h = r.I32();
    std::vector<std::unique_ptr<TPuzzleShape>> shapes;
    shapes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int kind = r.I32();
        const auto color = TColor32(std::uint32_t(r.I32()));
        auto s = TPuzzleShape::Create(kind, w, h);
        // Shapes are built aside, and the pattern is replaced only after all of them loaded, so a
        // failure leaves the current pattern untouched.
        if (!s || !s->LoadFromStream(r)) return {false, "the pattern file is damaged"};
        // The colour is read before the shape's own fields but set after them, once the shape
        // exists.
        s->SetFillColor(color);
        shapes.push_back(std::move(s));
    }
    DeselectAll();
    designW_ = w;
    designH_ = h;
    shapes_.clear();
    // Add gives each loaded shape the pattern's design size, scale 1, rounding and shadow.
    for (auto& s : shapes)
        Add(std::move(s));
    return {true, {}};
}

TPatternLoadResult TPatternPuzzle::LoadFromFile(const std::string& fileName) {
    std::error_code ec;
    // The size is checked before the buffer is allocated, so a huge file is refused without
    // reading it.
    const auto size = std::filesystem::file_size(fileName, ec);
    TPatternLoadResult result;
    if (ec) {
        result.error = "the file cannot be read";
    } else if (size > std::uintmax_t(kMaxFileSize)) {
        result.error = "the file is larger than 16 MB";
    } else {
        std::ifstream in(fileName, std::ios::binary);
        std::vector<std::uint8_t> bytes(size);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
            result.error = "the file cannot be read";
        else
            result = LoadFromBytes(bytes);
    }
    if (!result.ok) DebugLog("Pattern " + fileName + " not loaded: " + result.error);
    return result;
}

bool TPatternPuzzle::SaveToFile(const std::string& fileName) const {
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    // A new file renamed over the old one: a failed write never loses the old pattern.
    const std::string temp = fileName + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, fileName, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace pixmora
