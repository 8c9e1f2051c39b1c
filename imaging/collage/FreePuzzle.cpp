/*
 * Lays out photos freely on a collage canvas. Each TPuzzleImage keeps its source and four corners
 * that stay a rectangle turned about its centre. It also keeps a framed picture, built lazily at a
 * power-of-two fraction of full size, and a cached projective rendering onto the corners with a
 * coverage mask. Its shadow is kept as per-pixel weights of four edge lines. TFreeCanvas owns the
 * photos in stacking order and handles selection. Its Redraw renders stale photos in parallel,
 * then redraws only the area of photos whose look changed, over a saved composite of the unchanged
 * photos below them.
 */
#include "FreePuzzle.h"

#include "CollagePhotos.h"
#include "GradientMasks.h"
#include "ParallelRows.h"
#include "Polygons.h"
#include "Transforms.h"

#include "Blend32.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <numbers>

namespace pixmora {

namespace {

constexpr double kPi = std::numbers::pi;

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2 and 3.5 gives 4.
int RoundEven(double v) {
    return int(std::nearbyint(v));
}

// Pixel centres of corners as polygon points (pixel (x, y) covers [x, x + 1)).
std::array<TFloatPoint, 4> CentrePolygon(const std::array<TPoint, 4>& c, double dx = 0,
                                         double dy = 0) {
    std::array<TFloatPoint, 4> p;
    for (int i = 0; i < 4; ++i)
        p[std::size_t(i)] = {c[std::size_t(i)].X + 0.5 + dx, c[std::size_t(i)].Y + 0.5 + dy};
    return p;
}

// Tells every rendering of every photo apart (photos render in parallel).
std::atomic<std::uint64_t> renderings{0};

// The shadow lines along the four edges: widths and colours of fill and edge.
constexpr double kShadowWidths[4] = {2, 10, 9, 2};
// Only the top byte enters the dot weights in UpdateShadow; the whole colour is then blended with
// that weight.
constexpr TColor32 kShadowLight = 0x1F0F0F0Fu, kShadowDark = 0x2F000000u,
                   kShadowDarkEdge = 0x0F0F0F0Fu;

// The smallest rectangle holding both (neither empty).
TRect UnionRect(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Far-away pointer positions are limited so no arithmetic overflows.
TPoint ClampPoint(TPoint p) {
    // Keeps positions built from the pointer within int range in the corner arithmetic.
    constexpr int kFar = 1 << 20;
    return {std::clamp(p.X, -kFar, kFar), std::clamp(p.Y, -kFar, kFar)};
}

} // namespace

// --- TPuzzleImage ---

TPuzzleImage::TPuzzleImage(TFreeCanvas* owner, bool shadowEnabled, bool borderEnabled,
                           int borderWidth, TColor32 borderColor, const std::string& fileName)
    : owner_(owner), fileName_(fileName), borderColor_(borderColor), borderEnabled_(borderEnabled),
      shadowEnabled_(shadowEnabled) {
    // Order matters: the border width feeds BuildFramed, the source sets aspect_, and
    // ResetGeometry needs framedW_ and framedH_.
    SetupBorder(borderWidth);
    TakeSource(TPhotoSource::FromFile(fileName, "TPuzzleImage"));
    BuildFramed();
    ResetGeometry();
}

TPuzzleImage::TPuzzleImage(TFreeCanvas* owner, bool shadowEnabled, bool borderEnabled,
                           int borderWidth, TColor32 borderColor, const TBitmap32& image)
    : owner_(owner), borderColor_(borderColor), borderEnabled_(borderEnabled),
      shadowEnabled_(shadowEnabled) {
    SetupBorder(borderWidth);
    TakeSource(TPhotoSource(std::make_shared<TBitmap32>(image)));
    BuildFramed();
    ResetGeometry();
}

void TPuzzleImage::SetupBorder(int borderWidth) {
    // The frame width is held to 2..100; the fixed-ratio frame is 25 borders wide, so 8 gives 200.
    borderWidth_ = std::clamp(borderWidth, 2, 100);
    fixedFrameWidth_ = borderWidth_ * 25;
    borderStyle_ = bsStandard;
}

void TPuzzleImage::TakeSource(TPhotoSource source) {
    source_ = std::move(source);
    // aspect_ is height over width; max(1, …) avoids dividing by zero for an empty source.
    aspect_ = float(double(source_.Height()) / double(std::max(1, source_.Width())));
}

double TPuzzleImage::DisplayScale() const {
    // The ratio of the corner radius to half the framed diagonal: 1 at full size, 0.5 at half
    // size.
    const double full = std::hypot(framedW_ / 2.0, framedH_ / 2.0);
    return full > 0 ? double(radius_) / full : 1.0;
}

// The framed picture's full-resolution size from the style; its pixels are drawn when
// first needed, at the resolution the photo is shown at.
void TPuzzleImage::BuildFramed() {
    const int sw = source_.Width(), sh = source_.Height(), b = borderWidth_;
    framedStyle_ = borderEnabled_ ? borderStyle_ : bsNone;
    int w = sw, h = sh;
    if (framedStyle_ == bsStandard) {
        int innerW = 0, innerH = 0;
        // The shorter side keeps its length with the border inside it, and the longer one follows
        // the aspect: 400×300 with b = 10 gives inner 373×280 and a framed 393×300.
        if (aspect_ > 1) {
            innerW = sw - 2 * b;
            innerH = RoundEven(double(aspect_) * innerW);
        } else {
            innerH = sh - 2 * b;
            innerW = RoundEven(innerH / double(aspect_));
        }
        if (innerW < 1 || innerH < 1) {
            framedStyle_ = bsNone; // too small for a frame: the plain source
        } else {
            w = innerW + 2 * b;
            h = innerH + 2 * b;
        }
    } else if (framedStyle_ == bsFixedRatio) {
        // The fixed-ratio style ignores the source's size: b = 4 gives 108 wide and 144 tall.
        w = fixedFrameWidth_ + 2 * b;
        h = w * 4 / 3;
    }
    framedW_ = w;
    framedH_ = h;
    // The pixels are rebuilt by EnsureFramed at the next render, at the level the photo is then
    // shown at.
    framed_.reset();
    renderValid_ = false;
}

void TPuzzleImage::EnsureFramed() const {
    if (framed_) return;
    const int sw = source_.Width(), sh = source_.Height(), b = borderWidth_;
    const int w = framedW_, h = framedH_;
    // The smallest power-of-two fraction not below the display scale.
    double level = 1;
    const double shown = DisplayScale();
    // Shown 0.3 stops at 0.5, since 0.25 would be below it; shown 0.001 stops at the 1/256 floor.
    while (level / 2 >= shown && level > 1.0 / 256)
        level /= 2;
    framedScale_ = level;
    // Sizes at the level, never below one pixel.
    const auto at = [&](int v) { return std::max(1, RoundEven(v * level)); };

    // The source decoded at no less than `scale` of its size.
    const auto sourceAt = [&](double scale) {
        // The region code below scales by the size actually returned, not the one asked for.
        return source_.Picture(int(std::ceil(sw * scale)), int(std::ceil(sh * scale)));
    };
    if (framedStyle_ == bsNone) {
        if (level == 1) {
            // At full size with no frame, the source's picture is used as it is.
            framed_ = source_.Picture();
        } else {
            auto f = std::make_shared<TBitmap32>(at(sw), at(sh));
            StretchSmooth(*f, f->BoundsRect(), *sourceAt(level));
            f->SetResampler(rkLinear);
            framed_ = std::move(f);
        }
        return;
    }
    auto f = std::make_shared<TBitmap32>(at(w), at(h), borderColor_);
    f->SetResampler(rkLinear);
    // The border in rendered pixels, at least one so the frame never vanishes at small levels.
    const int bs = std::max(1, RoundEven(b * level));
    if (framedStyle_ == bsStandard) {
        const TRect inner{bs, bs, f->Width() - bs, f->Height() - bs};
        f->FillRectS(inner, clTransparent32);
        StretchSmooth(*f, inner, *sourceAt(level));
    } else {
        // The bottom margin is four borders wide.
        const TRect inner{bs, bs, f->Width() - bs, f->Height() - 4 * bs};
        f->FillRectS(inner, clTransparent32);
        // The centred part of the source with the inner rectangle's proportions.
        const int fullInnerW = w - 2 * b, fullInnerH = h - 5 * b;
        const int regionH = std::min(sw, sh);
        // A 600×400 source with a 300×375 inner box takes a region 400 tall and 300·400/375 = 320
        // wide, from x = 140, y = 0.
        const int regionW = int(std::int64_t(fullInnerW) * regionH / std::max(1, fullInnerH));
        const int left = (sw - regionW) / 2, top = (sh - regionH) / 2;
        if (!inner.IsEmpty() && regionW > 0 && regionH > 0) {
            // Drawn into its own bitmap first, then onto the frame at the inner corner.
            TBitmap32 work(inner.Width(), inner.Height());
            work.SetDrawMode(dmBlend);
            work.SetCombineMode(cmMerge);
            // Decoded at the scale that lets the region fill the inner box in both directions.
            const auto src = sourceAt(
                std::max(double(inner.Width()) / regionW, double(inner.Height()) / regionH));
            // The region in the decoded picture's pixels.
            const double kx = double(src->Width()) / sw, ky = double(src->Height()) / sh;
            // The region is rounded to decoded pixels and is at least one pixel wide and tall.
            const TRect region{int(left * kx), int(top * ky),
                               std::max(int(left * kx) + 1, int((left + regionW) * kx)),
                               std::max(int(top * ky) + 1, int((top + regionH) * ky))};
            StretchSmooth(work, work.BoundsRect(), *src, region);
            work.DrawTo(*f, inner.Left, inner.Top);
        }
    }
    framed_ = std::move(f);
}

void TPuzzleImage::ResetGeometry() {
    const int w = framedW_, h = framedH_;
    // Corners are pixel positions, so the far ones are w − 1 and h − 1; the order is top-left,
    // top-right, bottom-right, bottom-left.
    corners_ = {TPoint{0, 0}, TPoint{w - 1, 0}, TPoint{w - 1, h - 1}, TPoint{0, h - 1}};
    origin_ = {0, 0};
    centreX_ = float(w / 2.0);
    centreY_ = float(h / 2.0);
    const auto dir = [&](TPoint p) {
        return std::atan2(p.Y - double(centreY_), p.X - double(centreX_));
    };
    radius_ = float(std::hypot(corners_[0].X - double(centreX_), corners_[0].Y - double(centreY_)));
    // The angles between neighbouring corners as seen from the centre; DragCorner uses them to
    // place the other corners around a dragged one.
    offset1_ = float(dir(corners_[0]) - dir(corners_[1]));
    offset2_ = float(dir(corners_[1]) - dir(corners_[2]));
    // PlaceForAngle subtracts this to find corner 0's direction for a wanted angle.
    restAngle_ = float(dir(corners_[3]));
    UpdateSegments();
    renderValid_ = false;
}

TRect TPuzzleImage::CornerBounds() const {
    // Right and Bottom end one past the largest corner, so the box includes the corner pixels.
    TRect r{corners_[0].X, corners_[0].Y, corners_[0].X, corners_[0].Y};
    for (const TPoint& c : corners_) {
        r.Left = std::min(r.Left, c.X);
        r.Top = std::min(r.Top, c.Y);
        r.Right = std::max(r.Right, c.X);
        r.Bottom = std::max(r.Bottom, c.Y);
    }
    ++r.Right;
    ++r.Bottom;
    return r;
}

void TPuzzleImage::DragCorner(int k, TPoint p, bool fireRotate) {
    // Indices outside 0..3 are ignored.
    if (k < 0 || k > 3) return;
    p = ClampPoint(p);
    const double cx = centreX_, cy = centreY_;
    // The dragged corner sets both the new radius and the turn, so one drag scales and rotates
    // about the fixed centre.
    radius_ = float(std::hypot(p.X - cx, p.Y - cy));
    const double t = std::atan2(p.Y - cy, p.X - cx);
    const double r = radius_;
    const auto q = [&](double phi) {
        return TPoint{RoundEven(cx + r * std::cos(phi)), RoundEven(cy + r * std::sin(phi))};
    };
    const double o1 = offset1_, o2 = offset2_;
    corners_[std::size_t(k)] = p;
    // Each case puts the opposite corner half a turn from the dragged one and the two neighbours
    // at the stored corner-to-corner angles, so the rectangle keeps its proportions.
    switch (k) {
    case 0:
        corners_[3] = q(t + o2);
        corners_[2] = q(t + kPi);
        corners_[1] = q(t + kPi + o2);
        break;
    case 1:
        corners_[0] = q(t + o1);
        corners_[3] = q(t + kPi);
        corners_[2] = q(t + kPi + o1);
        break;
    case 2:
        corners_[1] = q(t + o2);
        corners_[0] = q(t + kPi);
        corners_[3] = q(t + kPi + o2);
        break;
    default:
        corners_[2] = q(t + o1);
        corners_[1] = q(t + kPi);
        corners_[0] = q(t + kPi + o1);
        break;
    }
    // The rounded direction of the top edge in degrees, so an unturned photo reads 0.
    angle_ = RoundEven(
        std::atan2(double(corners_[1].Y - corners_[0].Y), double(corners_[1].X - corners_[0].X)) *
        180 / kPi);
    const TRect box = CornerBounds();
    // origin_ follows the top-left of the corner bounds.
    origin_ = {box.Left, box.Top};
    UpdateSegments();
    renderValid_ = false;
    if (fireRotate && onRotate) onRotate(*this, angle_);
}

void TPuzzleImage::PlaceForAngle(int degrees, bool fireRotate) {
    // Turns corner 0 by the wanted angle from its rest direction and lets DragCorner rebuild the
    // rest at the same radius.
    const double phi = degrees * kPi / 180 - double(restAngle_);
    const double r = radius_;
    DragCorner(0,
               {RoundEven(centreX_ + r * std::cos(phi)), RoundEven(centreY_ + r * std::sin(phi))},
               fireRotate);
}

void TPuzzleImage::UpdateSegments() {
    // (a, b, c) per edge: shortened by b at the start and a at the end, c outwards.
    static constexpr int kParams[4][3] = {{2, 8, 1}, {4, 8, 1}, {6, 3, 1}, {8, 2, 1}};
    for (int e = 0; e < 4; ++e) {
        const TPoint p = corners_[std::size_t(e)], q = corners_[std::size_t((e + 1) % 4)];
        const double t = std::atan2(double(q.Y - p.Y), double(q.X - p.X));
        // The segment runs from b pixels after p to a pixels before q, along the rounded edge
        // length.
        const int len = RoundEven(std::hypot(double(q.X - p.X), double(q.Y - p.Y)));
        const int a = kParams[e][0], b = kParams[e][1], c = kParams[e][2];
        // A quarter turn back from the edge direction points outwards for this corner order on a
        // y-down screen: the top edge (t = 0) moves up.
        const int px = RoundEven(c * std::cos(t - kPi / 2)),
                  py = RoundEven(c * std::sin(t - kPi / 2));
        segments_[std::size_t(e)][0] = {p.X + RoundEven(b * std::cos(t)) + px,
                                        p.Y + RoundEven(b * std::sin(t)) + py};
        segments_[std::size_t(e)][1] = {p.X + RoundEven((len - a) * std::cos(t)) + px,
                                        p.Y + RoundEven((len - a) * std::sin(t)) + py};
    }
}

void TPuzzleImage::Move(int dx, int dy) {
    // A zero move returns early; a move needs no re-render because the cached pixels move with the
    // photo.
    if (dx == 0 && dy == 0) return;
    for (TPoint& c : corners_) {
        c.X += dx;
        c.Y += dy;
    }
    for (auto& s : segments_)
        for (TPoint& p : s) {
            p.X += dx;
            p.Y += dy;
        }
    centreX_ += float(dx);
    centreY_ += float(dy);
    origin_.X += dx;
    origin_.Y += dy;
    // The rendered pixels move along; a move that exposes more re-renders.
    renderRect_.Left += dx;
    renderRect_.Right += dx;
    renderRect_.Top += dy;
    renderRect_.Bottom += dy;
}

void TPuzzleImage::MoveCentreTo(float x, float y) {
    // Rounds the centre offset to whole pixels, so the centre can end up to half a pixel off the
    // target.
    Move(RoundEven(double(x) - centreX_), RoundEven(double(y) - centreY_));
}

void TPuzzleImage::ScaleToLongerSide(int side) {
    const int longer = std::max(framedW_, framedH_);
    const double shown = DisplayScale();
    // Does nothing for a side below one pixel, a frame shorter than two pixels or a zero display
    // scale.
    if (side < 1 || longer < 2 || shown <= 0) return;
    // Target over current display size gives the factor: longer side 1000 shown at 0.5 and side
    // 250 give 250 / 1000 / 0.5 = 0.5.
    ScaleBy(double(side) / longer / shown);
}

// Scales about the centre through the top-left corner, the corner the radius is
// measured to (the others lie half a pixel closer: the centre is w ÷ 2, the corners 0
// and w − 1).
void TPuzzleImage::ScaleBy(double s) {
    // Moving corner 0 to s times its distance from the centre keeps the angle and scales the
    // radius by s.
    const TPoint tl = corners_[0];
    DragCorner(0,
               {RoundEven(centreX_ + (tl.X - double(centreX_)) * s),
                RoundEven(centreY_ + (tl.Y - double(centreY_)) * s)},
               false);
}

// Rebuilds the frame and puts the photo back at its centre, size and angle.
void TPuzzleImage::KeepPlacement(const std::function<void()>& rebuild) {
    // Centre, radius and angle are saved first because BuildFramed and ResetGeometry put the photo
    // back at rest.
    const float cx = centreX_, cy = centreY_, radius = radius_;
    const int angle = angle_;
    rebuild();
    BuildFramed();
    ResetGeometry();
    // Only a change of more than half a pixel rescales, so rounding does not drift the size over
    // repeated rebuilds.
    if (radius > 0 && radius_ > 0 && std::abs(radius - radius_) > 0.5f)
        ScaleBy(double(radius) / radius_);
    MoveCentreTo(cx, cy);
    // With fireRotate false, callers that need the event fire it themselves.
    PlaceForAngle(angle, false);
    // The angle asked for replaces the one DragCorner derived from the rounded corners.
    angle_ = angle;
}

void TPuzzleImage::Redraw() {
    if (owner_) owner_->RequestRedraw();
}

void TPuzzleImage::SetOpacity(std::uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    Redraw();
}

void TPuzzleImage::SetAngle(int degrees) {
    degrees = std::clamp(degrees, -180, 180);
    angle_ = degrees;
    PlaceForAngle(degrees, false);
    angle_ = degrees; // the value asked for, not the rounded edge direction
    Redraw();
    if (onRotate) onRotate(*this, angle_);
}

void TPuzzleImage::SetBorderStyle(int style) {
    style = std::clamp(style, 0, 2);
    if (style == borderStyle_) return;
    KeepPlacement([&] { borderStyle_ = style; });
    // SetAngle after the rebuild fires onRotate and requests a redraw, which KeepPlacement does
    // not.
    SetAngle(angle_);
}

void TPuzzleImage::SetBorderWidth(int width) {
    width = std::clamp(width, 2, 100);
    if (width == borderWidth_) return;
    borderWidth_ = width;
    fixedFrameWidth_ = width * 25;
    // Only the frame is rebuilt; the corners stay, so DisplayScale moves with the new framed size
    // and NeedsRender picks a matching level.
    if (borderStyle_ != bsNone && borderEnabled_) BuildFramed(); // onto the same corners
}

void TPuzzleImage::SetBorderEnabled(bool enabled) {
    if (enabled == borderEnabled_) return;
    KeepPlacement([&] {
        borderEnabled_ = enabled;
        // Turning the border on always starts with the standard style.
        borderStyle_ = bsStandard;
    });
}

void TPuzzleImage::SetBorderColor(TColor32 color) {
    if (color == borderColor_) return;
    borderColor_ = color;
    // The corners stay; the new colour shows once the frame is rebuilt at the next render.
    BuildFramed();
}

void TPuzzleImage::FlipHorizontal() {
    source_.Mirror(fdHorizontal);
    BuildFramed();
    Redraw();
}

void TPuzzleImage::FlipVertical() {
    source_.Mirror(fdVertical);
    BuildFramed();
    Redraw();
}

void TPuzzleImage::ReplaceFile(const std::string& fileName, bool redraw) {
    if (fileName == fileName_) return;
    // The file is read before anything changes, so an error from FromFile leaves the photo as it
    // was.
    TPhotoSource source = TPhotoSource::FromFile(fileName, "TPuzzleImage");
    KeepPlacement([&] {
        TakeSource(std::move(source));
        fileName_ = fileName;
    });
    if (onRotate) onRotate(*this, angle_);
    if (redraw) Redraw();
}

bool TPuzzleImage::NeedsRender(const TRect& clip) const {
    // More resolution when the photo grew past its level, less when it shrank far.
    const double shown = DisplayScale();
    // Re-renders when the level is too coarse for the shown size (unless already full size) or
    // more than four times too fine: at level 0.5, shown 0.51 or 0.12 both trigger.
    if (!framed_ || (shown > framedScale_ * 1.0001 && framedScale_ < 1) || shown < framedScale_ / 4)
        return true;
    const TRect need = IntersectRect(CornerBounds(), clip);
    if (!renderValid_) return true;
    // A photo wholly outside the clip needs a render only to empty pixels it still holds.
    if (need.IsEmpty()) return !rendered_.Empty();
    // Otherwise only a needed area beyond the cached one triggers a render, so a move within the
    // old area reuses it.
    return need.Left < renderRect_.Left || need.Top < renderRect_.Top ||
           need.Right > renderRect_.Right || need.Bottom > renderRect_.Bottom;
}

void TPuzzleImage::RenderFor(const TRect& clip) {
    if (!NeedsRender(clip)) return;
    const double shown = DisplayScale();
    // Drops the framed picture on the same test, so EnsureFramed rebuilds it at the new level.
    if (framed_ &&
        ((shown > framedScale_ * 1.0001 && framedScale_ < 1) || shown < framedScale_ / 4)) {
        framed_.reset();
        renderValid_ = false;
    }
    EnsureFramed();
    const TRect need = IntersectRect(CornerBounds(), clip);
    renderRect_ = need;
    renderValid_ = true;
    // A fresh number for each rendering lets Look tell new pixels from unchanged ones.
    rendering_ = ++renderings;
    rendered_.SetSize(need.Width(), need.Height());
    rendered_.SetDrawMode(dmBlend);
    rendered_.SetCombineMode(cmMerge);
    // The mask starts black; the polygon below paints the photo's area white, which DrawOn tests
    // to keep shadow from under the photo.
    mask_.SetSize(need.Width(), need.Height(), clBlack32);
    if (need.IsEmpty()) return;
    const TBitmap32& framed = *framed_;
    TProjectiveTransformation t;
    // The source rectangle runs between the framed picture's pixel centres, matching corners given
    // as pixel positions.
    t.SetSourceRect({0, 0, double(framed.Width() - 1), double(framed.Height() - 1)});
    std::array<TFloatPoint, 4> q;
    for (int i = 0; i < 4; ++i)
        q[std::size_t(i)] = {double(corners_[std::size_t(i)].X - need.Left),
                             double(corners_[std::size_t(i)].Y - need.Top)};
    t.SetCorners(q);
    // A projective map needs at least two pixels each way and a valid quadrilateral.
    if (framed.Width() > 1 && framed.Height() > 1 && t.Valid()) {
        Transform(rendered_, framed, t, rendered_.BoundsRect());
    } else {
        // A photo of one pixel, or corners on one line: no quadrilateral to map onto.
        const TRect box = CornerBounds();
        StretchSmooth(rendered_,
                      {box.Left - need.Left, box.Top - need.Top, box.Right - need.Left,
                       box.Bottom - need.Top},
                      framed);
    }
    // The outer polygon reaches the corner pixels' outer edges, so the mask covers whole corner
    // pixels.
    PolygonFS(mask_, OuterPolygon(-need.Left, -need.Top), clWhite32, pfAlternate, false);
}

// The lines are drawn as their weights over the part of the canvas they can reach
// (white over black gives each pixel's coverage), once for each place of the lines
// in that part; drawing them on the canvas is then the same blend per pixel, in the
// same order, as drawing the lines there.
void TPuzzleImage::UpdateShadow(const TRect& reach) {
    // Segments relative to the reach form the cache key, so a pure move with an unchanged reach
    // size reuses the passes.
    std::array<std::array<TPoint, 2>, 4> key;
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 2; ++k) {
            const TPoint p = segments_[std::size_t(e)][std::size_t(k)];
            key[std::size_t(e)][std::size_t(k)] = {p.X - reach.Left, p.Y - reach.Top};
        }
    if (key == shadowKey_ && reach.Width() == shadowReach_.Width() &&
        reach.Height() == shadowReach_.Height())
        return;
    shadowKey_ = key;
    shadowReach_ = reach;
    shadowPasses_.clear();
    TBitmap32 layer(reach.Width(), reach.Height());
    layer.SetCombineMode(cmBlend);
    const auto pass = [&](int e, TColor32 color, bool edge) {
        const auto& s = key[std::size_t(e)];
        const TFloatPoint line[2] = {{s[0].X + 0.5, s[0].Y + 0.5}, {s[1].X + 0.5, s[1].Y + 0.5}};
        // Only the line's surroundings are cleared and read: the line, its caps and
        // its one-pixel edge stay well inside.
        const int grow = int(kShadowWidths[e]) + 4;
        const TRect box = IntersectRect(
            {std::min(s[0].X, s[1].X) - grow, std::min(s[0].Y, s[1].Y) - grow,
             std::max(s[0].X, s[1].X) + grow + 1, std::max(s[0].Y, s[1].Y) + grow + 1},
            layer.BoundsRect());
        if (box.IsEmpty()) return;
        // Only this box is cleared and then read, so pixels left by earlier passes elsewhere in
        // the layer are never counted.
        for (int y = box.Top; y < box.Bottom; ++y)
            std::fill_n(layer.ScanLine(y) + box.Left, box.Width(), clBlack32);
        // The fill pass draws the line white with no edge; the edge pass draws only a white
        // outline; each gives its own coverage.
        ThickPolylineFS(layer, line, kShadowWidths[e], edge ? clTransparent32 : clWhite32,
                        edge ? clWhite32 : clTransparent32, false, jsRound, esRound);
        TShadowPass out{color, {}};
        for (int y = box.Top; y < box.Bottom; ++y) {
            const TColor32* row = layer.ScanLine(y);
            for (int x = box.Left; x < box.Right; ++x)
                if (const std::uint32_t coverage = row[x] & 0xFF)
                    out.dots.push_back({x, y, std::uint8_t(Div255((color >> 24) * coverage))});
        }
        shadowPasses_.push_back(std::move(out));
    };
    for (int e = 0; e < 4; ++e) {
        // Edges 0 and 3 (top and left) get only the light colour; edges 1 and 2 get the dark fill
        // plus an edge pass.
        const bool light = e == 0 || e == 3;
        pass(e, light ? kShadowLight : kShadowDark, false);
        if (!light) pass(e, kShadowDarkEdge, true);
    }
}

// Shadow lines around the photo (none under it), then the photo at its opacity.
void TPuzzleImage::DrawOn(TBitmap32& canvas, const TRect* clip) {
    // Nothing shows until RenderFor has produced pixels.
    if (rendered_.Empty()) return;
    const TRect area = clip ? IntersectRect(*clip, canvas.BoundsRect()) : canvas.BoundsRect();
    if (shadowEnabled_) {
        TRect reach = CornerBounds();
        // The corner box grown by eight pixels, the same area Redraw marks dirty for a shadowed
        // photo.
        reach = IntersectRect({reach.Left - 8, reach.Top - 8, reach.Right + 8, reach.Bottom + 8},
                              canvas.BoundsRect());
        if (!reach.IsEmpty()) {
            UpdateShadow(reach);
            const bool merge = canvas.CombineMode() == cmMerge;
            for (const TShadowPass& pass : shadowPasses_)
                for (const TShadowDot& d : pass.dots) {
                    const int x = reach.Left + d.x, y = reach.Top + d.y;
                    if (x < area.Left || x >= area.Right || y < area.Top || y >= area.Bottom)
                        continue;
                    // Dots inside the photo's mask are skipped, so a translucent photo shows no
                    // shadow through it.
                    if (y >= renderRect_.Top && y < renderRect_.Bottom && x >= renderRect_.Left &&
                        x < renderRect_.Right &&
                        mask_.ScanLine(y - renderRect_.Top)[x - renderRect_.Left] == clWhite32)
                        continue; // under the photo
                    TColor32& p = canvas.ScanLine(y)[x];
                    p = merge ? MergeWeighted(pass.color, p, d.weight)
                              : BlendWeighted(pass.color, p, d.weight);
                }
        }
    }
    // Opacity is applied as master alpha when drawing, so changing it needs no re-render.
    rendered_.SetMasterAlpha(opacity_);
    const TRect shown = IntersectRect(renderRect_, area);
    // A fully visible render draws whole; otherwise only its part inside the area, read from the
    // render at the matching offset.
    if (shown == renderRect_) {
        rendered_.DrawTo(canvas, renderRect_.Left, renderRect_.Top);
    } else if (!shown.IsEmpty()) {
        rendered_.DrawTo(canvas, shown.Left, shown.Top,
                         {shown.Left - renderRect_.Left, shown.Top - renderRect_.Top,
                          shown.Right - renderRect_.Left, shown.Bottom - renderRect_.Top});
    }
}

TPuzzleImage::TLook TPuzzleImage::Look() const {
    // Holds everything that changes what DrawOn puts on the canvas; Redraw compares these to find
    // changed photos.
    return {this, rendering_, renderRect_, corners_, segments_, opacity_, shadowEnabled_};
}

// The corner pixels' outer edges: the corners moved half a pixel outwards along the
// photo's own edges, in pixel-edge coordinates.
std::array<TFloatPoint, 4> TPuzzleImage::OuterPolygon(double dx, double dy) const {
    auto poly = CentrePolygon(corners_, dx, dy);
    const auto unit = [](TPoint a, TPoint b) {
        const double x = b.X - a.X, y = b.Y - a.Y, len = std::hypot(x, y);
        return len > 0 ? TFloatPoint{x / len / 2, y / len / 2} : TFloatPoint{0.5, 0};
    };
    // Half-pixel steps along the top and left edges; per-corner signs push each corner outwards,
    // so corner 0 moves back along both. A zero-length edge falls back to a step along x.
    const TFloatPoint u = unit(corners_[0], corners_[1]), v = unit(corners_[0], corners_[3]);
    const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        poly[std::size_t(i)].X += su[i] * u.X + sv[i] * v.X;
        poly[std::size_t(i)].Y += su[i] * u.Y + sv[i] * v.Y;
    }
    return poly;
}

bool TPuzzleImage::Contains(TFloatPoint p) const {
    const auto poly = CentrePolygon(corners_);
    // Hit test against the polygon through the corner pixels' centres.
    return PtInPolygon(p, poly);
}

// --- TFreeCanvas ---

TFreeCanvas::TFreeCanvas() {
    RebuildBackground();
}

void TFreeCanvas::RequestRedraw() {
    Fire(onRedraw);
}

void TFreeCanvas::Append(std::unique_ptr<TPuzzleImage> photo) {
    // New photos arrive fitted: at most half the canvas's shorter side.
    const int limit = std::min(canvasWidth_, canvasHeight_) / 2;
    if (std::max(photo->FramedWidth(), photo->FramedHeight()) > limit) {
        photo->ScaleToLongerSide(limit);
        photo->Move(-photo->Origin().X, -photo->Origin().Y);
        // The rescale's rounding can tilt the measured top edge; the photo is counted as unturned.
        photo->angle_ = 0;
    }
    // The canvas's handler is assigned to the photo when it is appended.
    photo->onRotate = onRotate;
    for (auto& p : photos_)
        p->SetSelected(false);
    photo->SetSelected(true);
    photos_.push_back(std::move(photo));
    // The new photo is on top and current.
    current_ = ImageCount() - 1;
}

void TFreeCanvas::AddImageFile(const std::string& fileName) {
    auto photo = std::make_unique<TPuzzleImage>(this, shadowEnabled_, borderEnabled_, borderWidth_,
                                                borderColor_, fileName);
    DeselectAll();
    Append(std::move(photo));
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::AddImage(const TBitmap32& image) {
    auto photo = std::make_unique<TPuzzleImage>(this, shadowEnabled_, borderEnabled_, borderWidth_,
                                                borderColor_, image);
    DeselectAll();
    Append(std::move(photo));
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::AddImageFiles(const std::vector<std::string>& fileNames) {
    if (fileNames.empty()) return;
    const int before = ImageCount();
    // The first failing file ends the loop; its exception is rethrown after the photos already
    // read are announced.
    std::exception_ptr failure;
    for (const std::string& name : fileNames) {
        try {
            Append(std::make_unique<TPuzzleImage>(this, shadowEnabled_, borderEnabled_,
                                                  borderWidth_, borderColor_, name));
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    // Photos read before a failing file stay and are shown like a full list.
    if (ImageCount() > before) {
        RequestRedraw();
        Fire(onChange);
    }
    if (failure) std::rethrow_exception(failure);
}

void TFreeCanvas::ReplaceImageFile(const std::string& oldName, const std::string& newName) {
    if (photos_.empty() || oldName == newName) return;
    std::exception_ptr failure;
    // Every photo with the old name is replaced; a failure stops at that photo and leaves earlier
    // ones replaced.
    for (auto& p : photos_)
        if (p->FileName() == oldName) {
            try {
                p->ReplaceFile(newName, false);
            } catch (...) {
                failure = std::current_exception();
                break;
            }
        }
    // The redraw request runs even after a failure, so any replaced photos appear.
    RequestRedraw();
    if (failure) std::rethrow_exception(failure);
}

void TFreeCanvas::RemoveImageFile(const std::string& fileName) {
    if (photos_.empty()) return;
    DeselectAll();
    std::erase_if(photos_, [&](const auto& p) { return p->FileName() == fileName; });
    // Removal shifts indices, so no photo stays current.
    current_ = -1;
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::ClearImages() {
    if (photos_.empty()) return;
    photos_.clear();
    current_ = -1;
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::SelectAll() {
    for (auto& p : photos_)
        p->SetSelected(true);
    RequestRedraw();
    UpdateCurrent();
    Fire(onChange);
}

void TFreeCanvas::DeleteSelected() {
    std::erase_if(photos_, [](const auto& p) { return p->Selected(); });
    current_ = -1;
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::BringForward() {
    // Only a current photo below the top moves up; it stays current at its new index.
    if (current_ < 0 || current_ >= ImageCount() - 1) return;
    std::swap(photos_[std::size_t(current_)], photos_[std::size_t(current_ + 1)]);
    ++current_;
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::SendBackward() {
    if (current_ <= 0) return;
    std::swap(photos_[std::size_t(current_)], photos_[std::size_t(current_ - 1)]);
    --current_;
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::DuplicateCurrent() {
    TPuzzleImage* current = CurrentImage();
    if (!current) return;
    // The copy goes on top and becomes the only selected photo.
    auto copy = std::make_unique<TPuzzleImage>(*current);
    DeselectAll();
    copy->SetSelected(true);
    photos_.push_back(std::move(copy));
    current_ = ImageCount() - 1;
    RequestRedraw();
    Fire(onChange);
}

void TFreeCanvas::RandomLayout(TRandomStream& random) {
    // One redraw at the end instead of one per photo.
    auto redraw = std::move(onRedraw);
    onRedraw = nullptr;
    for (auto& p : photos_) {
        // The top-left corner lands within the first three quarters of each canvas side.
        const int x = int(random.Below(std::uint32_t(canvasWidth_ * 3 / 4)));
        const int y = int(random.Below(std::uint32_t(canvasHeight_ * 3 / 4)));
        p->Move(x - p->Origin().X, y - p->Origin().Y);
        const int magnitude = int(random.Below(180));
        const bool negative = random.Below(2) == 1;
        p->SetAngle(negative ? -magnitude : magnitude);
    }
    onRedraw = std::move(redraw);
    RequestRedraw();
}

void TFreeCanvas::RebuildBackground() {
    // The version change tells Redraw that the kept composites are stale.
    ++backgroundVersion_;
    background_.SetSize(canvasWidth_, canvasHeight_);
    // Mode 0, or mode 1 without a picture, fills with the colour.
    if (backgroundMode_ == 0 || backgroundPicture_.Empty()) {
        background_.Clear(backgroundColor_);
        return;
    }
    TBitmap32& pic = backgroundPicture_;
    // Opaque drawing makes the picture replace the background pixels instead of blending with
    // them.
    pic.SetDrawMode(dmOpaque);
    const int pw = pic.Width(), ph = pic.Height(), cw = canvasWidth_, ch = canvasHeight_;
    if (pw == cw && ph == ch) {
        pic.DrawTo(background_, 0, 0);
        return;
    }
    // Cover the canvas keeping the proportions, then take the middle.
    const float rw = float(double(pw) / cw), rh = float(double(ph) / ch);
    int sw = cw, sh = ch;
    // The relatively shorter side fits exactly and the other overflows: a 2000×1000 picture on
    // 800×800 gives rw 2.5 ≥ rh 1.25, so sw = 2000·800/1000 = 1600 and ox = 400 crops the middle.
    if (rw >= rh)
        sw = RoundEven(double(pw) * ch / ph);
    else
        sh = RoundEven(double(ph) * cw / pw);
    const int ox = (sw - cw) / 2, oy = (sh - ch) / 2;
    StretchSmooth(background_, {-ox, -oy, sw - ox, sh - oy}, pic);
}

void TFreeCanvas::SetBackgroundColor(TColor32 color) {
    backgroundMode_ = 0;
    backgroundColor_ = color;
    RebuildBackground();
    RequestRedraw();
}

void TFreeCanvas::SetBackgroundImage(const TBitmap32& picture) {
    if (picture.Empty()) return;
    backgroundPicture_ = picture;
    backgroundMode_ = 1;
    RebuildBackground();
    RequestRedraw();
}

void TFreeCanvas::SetCanvasSize(int width, int height) {
    canvasWidth_ = std::clamp(width, kMinCanvasSide, kMaxCanvasSide);
    canvasHeight_ = std::clamp(height, kMinCanvasSide, kMaxCanvasSide);
    RebuildBackground();
    RequestRedraw();
}

void TFreeCanvas::SetBorderColor(TColor32 color) {
    if (color == borderColor_) return;
    borderColor_ = color;
    for (auto& p : photos_)
        p->SetBorderColor(color);
    RequestRedraw();
}

void TFreeCanvas::SetBorderEnabled(bool enabled) {
    if (enabled == borderEnabled_) return;
    borderEnabled_ = enabled;
    for (auto& p : photos_)
        p->SetBorderEnabled(enabled);
    RequestRedraw();
}

void TFreeCanvas::SetBorderWidth(int width) {
    width = std::clamp(width, 2, 100);
    if (width == borderWidth_) return;
    borderWidth_ = width;
    // With borders off only the canvas's value changes.
    if (!borderEnabled_) return;
    for (auto& p : photos_)
        p->SetBorderWidth(width);
    RequestRedraw();
}

void TFreeCanvas::SetShadowEnabled(bool enabled) {
    if (enabled == shadowEnabled_) return;
    shadowEnabled_ = enabled;
    for (auto& p : photos_)
        p->SetShadowEnabled(enabled);
    RequestRedraw();
}

int TFreeCanvas::SelectedCount() const {
    return int(
        std::count_if(photos_.begin(), photos_.end(), [](const auto& p) { return p->Selected(); }));
}

int TFreeCanvas::ImageAt(TFloatPoint p) const {
    // Searches from the top of the stack, so the visible photo wins.
    for (int i = ImageCount() - 1; i >= 0; --i)
        if (photos_[std::size_t(i)]->Contains(p)) return i;
    return -1;
}

int TFreeCanvas::HandleAt(TFloatPoint p, double tolerance) const {
    // Handles exist only with exactly one photo selected; tolerance applies per axis around each
    // corner pixel's centre.
    if (SelectedCount() != 1) return -1;
    for (const auto& photo : photos_) {
        if (!photo->Selected()) continue;
        for (int k = 0; k < 4; ++k) {
            const TPoint c = photo->Corners()[std::size_t(k)];
            if (std::abs(p.X - (c.X + 0.5)) <= tolerance &&
                std::abs(p.Y - (c.Y + 0.5)) <= tolerance)
                return k;
        }
    }
    return -1;
}

void TFreeCanvas::DeselectAll() {
    for (auto& p : photos_)
        p->SetSelected(false);
}

void TFreeCanvas::SelectOnly(int index) {
    DeselectAll();
    if (index >= 0 && index < ImageCount()) photos_[std::size_t(index)]->SetSelected(true);
}

void TFreeCanvas::ToggleSelected(int index) {
    if (index < 0 || index >= ImageCount()) return;
    TPuzzleImage& p = *photos_[std::size_t(index)];
    p.SetSelected(!p.Selected());
}

void TFreeCanvas::UpdateCurrent() {
    current_ = -1;
    if (SelectedCount() != 1) return;
    // Runs only with exactly one photo selected, so the single match is that photo.
    for (int i = 0; i < ImageCount(); ++i)
        if (photos_[std::size_t(i)]->Selected()) current_ = i;
}

void TFreeCanvas::SelectBand(TRect band) {
    if (band.Left > band.Right) std::swap(band.Left, band.Right);
    if (band.Top > band.Bottom) std::swap(band.Top, band.Bottom);
    DeselectAll();
    // A band of zero width or height selects nothing.
    if (band.Right == band.Left || band.Bottom == band.Top) {
        UpdateCurrent();
        return;
    }
    const TFloatPoint bandCorners[4] = {{double(band.Left), double(band.Top)},
                                        {double(band.Right), double(band.Top)},
                                        {double(band.Right), double(band.Bottom)},
                                        {double(band.Left), double(band.Bottom)}};
    for (auto& p : photos_) {
        bool hit = false;
        // A photo is selected when a band corner lies inside it or one of its corners lies in the
        // band; a thin band across a photo's middle, with no corners either way, selects nothing.
        for (const TFloatPoint& c : bandCorners)
            hit = hit || p->Contains(c);
        for (const TPoint& c : p->Corners())
            hit = hit ||
                  (c.X >= band.Left && c.X <= band.Right && c.Y >= band.Top && c.Y <= band.Bottom);
        p->SetSelected(hit);
    }
    UpdateCurrent();
}

void TFreeCanvas::MoveSelected(int dx, int dy) {
    for (auto& p : photos_)
        if (p->Selected()) p->Move(dx, dy);
}

void TFreeCanvas::Redraw(TBitmap32& out) {
    const TRect clip{0, 0, canvasWidth_, canvasHeight_};
    // Each photo renders into its own pixels, so they render side by side; drawing
    // keeps the stacking order.
    std::vector<TPuzzleImage*> stale;
    for (auto& p : photos_)
        if (p->NeedsRender(clip)) stale.push_back(p.get());
    if (stale.size() > 1)
        ParallelRows(int(stale.size()), int(std::int64_t(canvasWidth_) * canvasHeight_ / 2),
                     [&](int i) { stale[std::size_t(i)]->RenderFor(clip); });
    else if (!stale.empty())
        stale.front()->RenderFor(clip);

    // The photos that look as at the last redraw, from the lowest up.
    std::vector<TPuzzleImage::TLook> looks;
    looks.reserve(photos_.size());
    for (auto& p : photos_)
        looks.push_back(p->Look());
    // The kept composite counts only when the background was neither rebuilt nor resized since it
    // was drawn.
    const bool sameBackground = drawnBackground_ == backgroundVersion_ &&
                                composed_.Width() == canvasWidth_ &&
                                composed_.Height() == canvasHeight_;
    std::size_t same = 0;
    // `same` counts the photos from the bottom whose look matches the last redraw.
    if (sameBackground)
        while (same < looks.size() && same < drawn_.size() && looks[same] == drawn_[same])
            ++same;
    // Every pixel is the blend of what the photos put on it in order: where no photo
    // that changed lies, before or now, the last collage stands.
    TRect dirty{0, 0, 0, 0};
    const auto add = [&](const TPuzzleImage::TLook& look) {
        if (look.renderRect.IsEmpty()) return; // nothing drawn, no shadow either
        TRect r = look.renderRect;
        // A shadowed photo also dirties its shadow reach, eight pixels around its corners, as in
        // DrawOn.
        if (look.shadow) {
            TRect c{look.corners[0].X, look.corners[0].Y, look.corners[0].X, look.corners[0].Y};
            for (const TPoint& p : look.corners) {
                c.Left = std::min(c.Left, p.X);
                c.Top = std::min(c.Top, p.Y);
                c.Right = std::max(c.Right, p.X + 1);
                c.Bottom = std::max(c.Bottom, p.Y + 1);
            }
            r = UnionRect(r, {c.Left - 8, c.Top - 8, c.Right + 8, c.Bottom + 8});
        }
        r = IntersectRect(r, clip);
        if (!r.IsEmpty()) dirty = dirty.IsEmpty() ? r : UnionRect(dirty, r);
    };
    // A changed photo dirties both its new and its old look, so its old spot is redrawn too; added
    // or removed photos count as changed.
    for (std::size_t i = same; i < std::max(looks.size(), drawn_.size()); ++i) {
        if (i < looks.size() && i < drawn_.size() && looks[i] == drawn_[i]) continue;
        if (i < looks.size()) add(looks[i]);
        if (i < drawn_.size()) add(drawn_[i]);
    }
    // A change above the photos kept below starts a new keeping; else only the changed
    // part is drawn, from the photos below the changes.
    const bool partial =
        sameBackground && belowCount_ <= same && (same == belowCount_ || dirty.IsEmpty());
    if (partial) {
        if (!dirty.IsEmpty()) {
            // Dirty pixels restart from the kept composite, or from the background when nothing is
            // kept; every photo above the kept ones then draws clipped to them.
            const TBitmap32& base = belowCount_ > 0 ? below_ : background_;
            for (int y = dirty.Top; y < dirty.Bottom; ++y)
                std::copy_n(base.ScanLine(y) + dirty.Left, dirty.Width(),
                            composed_.ScanLine(y) + dirty.Left);
            for (std::size_t i = belowCount_; i < photos_.size(); ++i)
                photos_[i]->DrawOn(composed_, &dirty);
        }
    } else {
        composed_.Assign(background_);
        composed_.SetDrawMode(dmOpaque);
        composed_.SetCombineMode(cmBlend);
        belowCount_ = 0;
        for (std::size_t i = 0; i < photos_.size(); ++i) {
            // A redraw with a change above these photos keeps them: the next ones (the
            // steps of a drag) start here.
            if (i == same && i > 0) {
                below_.Assign(composed_);
                belowCount_ = i;
            }
            photos_[i]->DrawOn(composed_);
        }
    }
    // out receives a copy, so composed_ stays for the next partial redraw.
    out.Assign(composed_);
    out.SetDrawMode(dmOpaque);
    out.SetCombineMode(cmBlend);
    // These looks and this background version are what the next call compares against.
    drawn_ = std::move(looks);
    drawnBackground_ = backgroundVersion_;
}

} // namespace pixmora
