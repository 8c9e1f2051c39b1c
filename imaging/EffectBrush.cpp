/*
 * Implements the retouch brushes. The constructor copies the caller's picture into a source image
 * and an effect image and starts a zero mask. Each subclass then alters the effect image or picks
 * which image shows where the mask is black. A stamp blends the stamp's alpha plane into the
 * one-byte mask, then recomputes the target pixels of the clipped square from a foreground and a
 * background by that mask. Strokes begin with MouseDown, which sets the drawing flag MouseMove
 * needs. DrawLine spaces stamps along each segment and carries the distance walked since the last
 * stamp from one segment to the next.
 */
#include "EffectBrush.h"

#include "Blend32.h"
#include "BoxBlur.h"
#include "GradientMasks.h"
#include "PixelKernels.h"
#include "PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace pixmora {

namespace {

// Sixteen bytes and their sixteen 16-bit widenings, so one vector pass blends 16 mask pixels.
typedef std::uint8_t V16b __attribute__((vector_size(16)));
typedef std::uint16_t V16w __attribute__((vector_size(32)));

// Loads and stores go through memcpy because mask and alpha rows start at any byte offset.
template <class V> inline V Load(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V> inline void Store(void* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// One brush stamp onto the mask, as the toolkit's blend of an opaque grey with weight
// `alpha` gives it: m = round((s·a + m·(255 − a)) / 255).
void StampMaskRow(std::uint8_t* mask, const std::uint8_t* alpha, std::uint8_t shade, int n) {
    int i = 0;
    const V16w s = V16w{} + shade;
    for (; i + 16 <= n; i += 16) {
        const V16w a = __builtin_convertvector(Load<V16b>(alpha + i), V16w);
        const V16w m = __builtin_convertvector(Load<V16b>(mask + i), V16w);
        // This is a rounded division by 255: add 128, then (x + x >> 8) >> 8. The blend sum is at
        // most 255·255 = 65025, so the lanes never pass 65535. Example: shade 255, a 128, m 0
        // gives 32640 + 128 = 32768, then (32768 + 128) >> 8 = 128, which is round(32640 / 255).
        V16w x = s * a + m * (255 - a) + 128;
        x = (x + (x >> 8)) >> 8;
        Store(mask + i, __builtin_convertvector(x, V16b));
    }
    // The last fewer than 16 pixels take the scalar form of the same blend.
    for (; i < n; ++i)
        mask[i] =
            std::uint8_t(Div255(std::uint32_t(shade) * alpha[i] + mask[i] * (255u - alpha[i])));
}

// The colour (with the stamp's alpha) blended onto an opaque-background row.
void BlendAlphaRow(const TColor32* color, bool sameColor, const std::uint8_t* alpha, TColor32* dst,
                   int n) {
    for (int i = 0; i < n; ++i) {
        // With sameColor every pixel takes color[0], so one colour can be passed by address
        // instead of a full row.
        const TColor32 c = sameColor ? color[0] : color[i];
        dst[i] = BlendWeighted(c, dst[i], alpha[i]);
    }
}

std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return std::min(std::max(v, lo), hi);
}

} // namespace

std::uint64_t& MaxBrushPixels() {
    // One mutable limit of 100 million pixels, returned by reference so it can be changed at run
    // time.
    static std::uint64_t limit = std::uint64_t(100) * 1000 * 1000;
    return limit;
}

void SoftDisc(TBitmap32& bitmap, float feather, float radius, float cy, float cx) {
    // The edge band runs from radius − feather/2 to radius + feather/2, and the squared bounds let
    // most pixels skip the square root. Example: radius 25, feather 10 gives inner 400 and outer
    // 900.
    const float e = feather / 2.0f;
    const float inner = (radius - e) * (radius - e);
    const float outer = (radius + e) * (radius + e);
    for (int y = 0; y < bitmap.Height(); ++y) {
        TColor32* row = bitmap.ScanLine(y);
        const float dy = float(y) - cy;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const float dx = float(x) - cx;
            const float v = dx * dx + dy * dy;
            std::uint32_t a;
            // With feather 0, inner equals outer, so every pixel takes one of the first two
            // branches and the division by feather is never reached.
            if (v < inner)
                a = 255;
            else if (v >= outer)
                a = 0;
            else {
                // Linear in distance: 255 at the inner bound, 0 at the outer, and 127.5 at the
                // radius itself, which nearbyint rounds to 128 under the default half-to-even
                // mode.
                const float t = (radius - std::sqrt(v)) * 2.0f / feather * 127.5f + 127.5f;
                a = std::uint32_t(std::clamp(std::nearbyint(t), 0.0f, 255.0f));
            }
            row[x] = SetAlpha(row[x], std::uint8_t(a));
        }
    }
    bitmap.Changed();
}

void BrushMixRow(const TColor32* fg, const TColor32* bg, const std::uint8_t* mask, TColor32* out,
                 int n) {
    pixelkernels::MaskMixRow(fg, bg, mask, out, n);
}

// --- TEffectBrush ----------------------------------------------------------------------

TEffectBrush::TEffectBrush(TBitmap32* target) : target_(target) {
    if (!target || target->Empty())
        throw std::invalid_argument(
            "[Error] TEffectBrush.Create() -- Parameter ASourceBmp is nil.");
    if (target->PixelCount() > MaxBrushPixels())
        throw TBrushTooLarge("The picture (" + std::to_string(target->Width()) + " x " +
                             std::to_string(target->Height()) +
                             " pixels) is too large for the brush.");
    // The all-zero mask makes every mix show the background image until a stamp raises it.
    source_.SetSize(target->Width(), target->Height());
    std::memcpy(source_.Bits(), target->Bits(), target->PixelCount() * sizeof(TColor32));
    effect_ = source_;
    mask_.assign(source_.PixelCount(), 0);
    // Called from the constructor, this runs the base BuildStamp even for subclasses that override
    // it, as virtual calls during construction do. The default paint mode gives a white stamp.
    BuildStamp();
}

TEffectBrush::~TEffectBrush() = default;

void TEffectBrush::SetBrushSize(int n) {
    n = std::clamp(n, int(brushparams::kBrushSize.minimum), int(brushparams::kBrushSize.maximum));
    // Equal values return early, so setting the same size again does not rebuild the stamp.
    if (n == brushSize_) return;
    brushSize_ = n;
    BuildStamp();
}

void TEffectBrush::SetFeather(int n) {
    n = std::clamp(n, int(brushparams::kFeather.minimum), int(brushparams::kFeather.maximum));
    if (n == feather_) return;
    feather_ = n;
    BuildStamp();
}

void TEffectBrush::SetBrushMode(int m) {
    if (m != kBrushPaint && m != kBrushErase) m = kBrushNone;
    if (m == brushMode_) return;
    brushMode_ = m;
    BuildStamp();
}

void TEffectBrush::BuildStampWith(TColor32 color) {
    // The disc's diameter is the brush size, centred in a square twice as wide: size 50 gives a
    // 100 × 100 stamp with a radius-25 disc at (50, 50). Capping the feather at the size keeps
    // radius + feather/2 within side/2.
    const int side = 2 * brushSize_;
    // The stamp colour is white or black, so its red component is the grey shade the mask blend
    // uses.
    stampShade_ = RedComponent(color);
    stamp_.SetSize(side, side, color);
    stamp_.SetDrawMode(dmBlend);
    SoftDisc(stamp_, float(std::min(feather_, brushSize_)), float(brushSize_) / 2.0f,
             float(side / 2), float(side / 2));
    stampAlpha_.resize(stamp_.PixelCount());
    for (std::size_t i = 0; i < stampAlpha_.size(); ++i)
        stampAlpha_[i] = AlphaComponent(stamp_.Bits()[i]);
}

void TEffectBrush::BuildStamp() {
    if (brushMode_ == kBrushNone) {
        stamp_.SetSize(0, 0);
        stampAlpha_.clear();
        return;
    }
    BuildStampWith(brushMode_ == kBrushPaint ? clWhite32 : clBlack32);
}

TRect TEffectBrush::StampRect(int x, int y) const {
    // Far-off positions are pulled in so the arithmetic stays in range; they still
    // lie outside the image.
    const int limit = 1 << 29;
    x = int(Clamp64(x, -limit, limit));
    y = int(Clamp64(y, -limit, limit));
    // In mode 0 the stamp is 0 × 0, so the rectangle is empty.
    const int left = x - stamp_.Width() / 2, top = y - stamp_.Height() / 2;
    return {left, top, left + stamp_.Width(), top + stamp_.Height()};
}

TRect TEffectBrush::StampMask(int x, int y) {
    if (stamp_.Empty()) return {};
    const TRect s = StampRect(x, y);
    const TRect r = IntersectRect(s, source_.BoundsRect());
    if (r.IsEmpty()) return {};
    // Each alpha row starts at stamp row row − s.Top and column r.Left − s.Left, so a stamp
    // clipped at the image edge reads only its visible part.
    for (int row = r.Top; row < r.Bottom; ++row)
        StampMaskRow(MaskRow(row) + r.Left,
                     stampAlpha_.data() + std::size_t(row - s.Top) * stamp_.Width() +
                         (r.Left - s.Left),
                     stampShade_, r.Width());
    return r;
}

void TEffectBrush::MixRect(const TRect& r, const TBitmap32& fg, const TBitmap32& bg) {
    // Only r's target pixels are written and Changed is not called; the caller repaints the
    // returned rectangle.
    for (int row = r.Top; row < r.Bottom; ++row)
        BrushMixRow(fg.ScanLine(row) + r.Left, bg.ScanLine(row) + r.Left, MaskRow(row) + r.Left,
                    target_->ScanLine(row) + r.Left, r.Width());
}

void TEffectBrush::ClearMask() {
    std::fill(mask_.begin(), mask_.end(), std::uint8_t(0));
}

void TEffectBrush::ShowEffect() {
    std::memcpy(target_->Bits(), effect_.Bits(), effect_.PixelCount() * sizeof(TColor32));
    target_->Changed();
}

TRect TEffectBrush::Stamp(int x, int y) {
    const TRect r = StampMask(x, y);
    if (r.IsEmpty()) return r;
    // Unswapped, the effect is the foreground, so raising the mask reveals it. Swapped brushes
    // start by showing the effect, and raising the mask brings the source back.
    if (swapLayers_)
        MixRect(r, source_, effect_);
    else
        MixRect(r, effect_, source_);
    return r;
}

TRect TEffectBrush::MouseDown(int x, int y) {
    const TRect r = Stamp(x, y);
    // The stroke's first stamp lands here, and distance 0 makes the next walk count spacing from
    // this point.
    lastPoint_ = lastStampPoint_ = {x, y};
    distance_ = 0;
    drawing_ = true;
    return r;
}

TRect TEffectBrush::MouseMove(int x, int y) {
    if (!drawing_) return {};
    // Each segment starts where the last ended, so distance_ carries over between moves. A move
    // without a preceding MouseDown does nothing.
    const TRect r = DrawLine(lastPoint_.X, lastPoint_.Y, 2, x, y);
    lastPoint_ = {x, y};
    return r;
}

void TEffectBrush::MouseUp() {
    drawing_ = false;
}

namespace {

TRect UnionRect(const TRect& a, const TRect& b) {
    // Empty rectangles are skipped, so an empty starting result adds none of its coordinates to
    // the union.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// The first i in [0, n] with pred(i) true, for a predicate false then true; n + 1 when
// it never holds.
template <class Pred> std::int64_t FirstTrue(std::int64_t n, Pred pred) {
    // hi starts at n + 1 so that "never true" is a possible answer. Each step halves [lo, hi),
    // keeping pred false below lo and true at hi.
    std::int64_t lo = 0, hi = n + 1;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

TRect TEffectBrush::DrawLine(int x0, int y0, int spacing, int x1, int y1) {
    // Far-off ends are pulled in so the products below stay in range.
    const int limit = 1 << 29;
    x0 = int(Clamp64(x0, -limit, limit));
    y0 = int(Clamp64(y0, -limit, limit));
    x1 = int(Clamp64(x1, -limit, limit));
    y1 = int(Clamp64(y1, -limit, limit));
    // Bresenham's line: the major axis steps every position, the minor one rounds.
    const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t n = std::max(adx, ady);
    const auto minorStep = [n](std::int64_t i, std::int64_t d) {
        // Rounds i·d/n to nearest, halves up. Example from (0, 0) to (5, 2): n is 5, and y = (4i +
        // 5) div 10 gives 0, 0, 1, 1, 2, 2 for i = 0..5.
        return n == 0 ? 0 : (2 * i * d + n) / (2 * n);
    };
    const auto at = [&](std::int64_t i) {
        const std::int64_t mx = adx >= ady ? i : minorStep(i, adx);
        const std::int64_t my = adx >= ady ? minorStep(i, ady) : i;
        return TPoint{int(x0 + (dx < 0 ? -mx : mx)), int(y0 + (dy < 0 ? -my : my))};
    };
    const auto dist = [](TPoint a, TPoint b) {
        return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
    };

    // Positions whose stamp square can touch the image lie strictly between these.
    const std::int64_t half = stamp_.Width() / 2;
    const std::int64_t xlo = -half, xhi = std::int64_t(source_.Width()) + half;
    const std::int64_t ylo = -half, yhi = std::int64_t(source_.Height()) + half;
    std::int64_t first = 0, last = -1;
    if (!stamp_.Empty()) {
        // Both coordinates move one way along the line, so the positions in reach form
        // one run; find its ends by bisection instead of walking up to them.
        const auto beyondLow = [&](std::int64_t i) {
            const TPoint p = at(i);
            // True once both coordinates have passed their entry side: the low bound for a rising
            // coordinate, the high bound for a falling one.
            return (dx >= 0 ? p.X > xlo : p.X < xhi) && (dy >= 0 ? p.Y > ylo : p.Y < yhi);
        };
        first = FirstTrue(n, beyondLow);
        const auto beyondHigh = [&](std::int64_t i) {
            const TPoint p = at(i);
            // True once either coordinate has passed its exit side; the run ends one position
            // before that.
            return (dx >= 0 ? p.X >= xhi : p.X <= xlo) || (dy >= 0 ? p.Y >= yhi : p.Y <= ylo);
        };
        last = FirstTrue(n, beyondHigh) - 1;
        if (first <= last) {
            // The first position must also lie inside on both axes; otherwise the run is made
            // empty.
            const TPoint p = at(first);
            if (!(p.X > xlo && p.X < xhi && p.Y > ylo && p.Y < yhi)) last = first - 1;
        }
    }

    TRect changed;
    if (first <= last) {
        if (first > 0) {
            // Coming from out of reach: continue as if the last stamp fell just outside.
            lastStampPoint_ = at(first - 1);
            distance_ = dist(at(first), lastStampPoint_);
        }
        for (std::int64_t i = first; i <= last; ++i) {
            const TPoint p = at(i);
            // At i = 0 the carried distance is kept, since the walk starts where the previous one
            // ended.
            if (i > 0) distance_ = dist(p, lastStampPoint_);
            // Example with spacing 2 from (0, 0) to (5, 0) right after MouseDown: stamps land at
            // (2, 0) and (4, 0), and a distance of 1 is carried on.
            if (distance_ >= spacing) {
                changed = UnionRect(changed, Stamp(p.X, p.Y));
                lastStampPoint_ = p;
                distance_ = 0;
            }
        }
    }
    // What stays is the distance of the walk's last position, so the next walk goes on
    // spacing from there.
    distance_ = dist(at(n), lastStampPoint_);
    return changed;
}

// --- descendants -----------------------------------------------------------------------

TBlurEffectBrush::TBlurEffectBrush(TBitmap32* target) : TEffectBrush(target) {
    // The picture starts blurred: the effect is shown and serves as background, so the mask
    // reveals the sharp source.
    BoxBlur(effect_, kBlurRadius, kBlurIterations);
    swapLayers_ = true;
    ShowEffect();
}

TDesaturationEffectBrush::TDesaturationEffectBrush(TBitmap32* target) : TEffectBrush(target) {
    Desaturate(effect_);
    swapLayers_ = true;
    ShowEffect();
}

TMosaicEffectBrush::TMosaicEffectBrush(TBitmap32* target) : TEffectBrush(target) {
    // Neither swapped nor shown: the picture stays as it was, and painting reveals the mosaic
    // cells.
    Pixelate(effect_, kCellSize);
}

// The effect stays a copy of the source until stamps paint into it.
TScrawlEffectBrush::TScrawlEffectBrush(TBitmap32* target) : TEffectBrush(target) {}

void TScrawlEffectBrush::SetColor(TColor32 c) {
    color_ = c;
}

TRect TScrawlEffectBrush::Stamp(int x, int y) {
    if (stamp_.Empty()) return {};
    const TRect s = StampRect(x, y);
    const TRect r = IntersectRect(s, source_.BoundsRect());
    if (r.IsEmpty()) return {};
    // Paint lays the colour into the effect image, erase lays the photo back; both with
    // the stamp's disc. Then the mask decides what shows.
    for (int row = r.Top; row < r.Bottom; ++row) {
        const std::uint8_t* alpha =
            stampAlpha_.data() + std::size_t(row - s.Top) * stamp_.Width() + (r.Left - s.Left);
        TColor32* dst = effect_.ScanLine(row) + r.Left;
        // Repeated stamps compound, since each blends into the effect's current pixels. Erasing
        // also lowers the mask through the black stamp, so both routes lead back to the photo.
        if (brushMode_ == kBrushPaint)
            BlendAlphaRow(&color_, true, alpha, dst, r.Width());
        else
            BlendAlphaRow(source_.ScanLine(row) + r.Left, false, alpha, dst, r.Width());
    }
    // The base stamp then raises or lowers the mask and mixes effect over source in the same
    // rectangle.
    return TEffectBrush::Stamp(x, y);
}

void TSkinEffectBrush::SetBrushMode(int m) {
    if (m != kBrushPaint && m != kBrushErase) m = kBrushNone;
    if (m == brushMode_) return;
    brushMode_ = m;
    // Clearing the mask starts a fresh accumulation, because the mask alone decides how far the
    // next stamps pull the picture.
    ClearMask();
    BuildStamp();
}

void TSkinEffectBrush::BuildStamp() {
    if (brushMode_ == kBrushNone) {
        TEffectBrush::BuildStamp();
        return;
    }
    // The stamp is white in both modes; the mode only chooses the foreground in Stamp.
    BuildStampWith(clWhite32);
}

TRect TSkinEffectBrush::Stamp(int x, int y) {
    const TRect r = StampMask(x, y);
    if (r.IsEmpty()) return r;
    // The background is the target itself, so each stamp moves the visible pixels further toward
    // the foreground, and repeated stamps at one spot converge on it as the mask rises.
    MixRect(r, brushMode_ == kBrushErase ? source_ : effect_, *target_);
    return r;
}

TSkinPolishEffectBrush::TSkinPolishEffectBrush(TBitmap32* target, int pressure)
    : TSkinEffectBrush(target), pressure_(int(brushparams::kPressure.Clamp(pressure))),
      filter_(float(pressure_)) {
    filter_.Apply(source_, effect_);
}

void TSkinPolishEffectBrush::SetPressure(int n) {
    n = int(brushparams::kPressure.Clamp(n));
    if (n == pressure_) return;
    pressure_ = n;
    filter_ = TgmGaussianFilter(float(n));
    // This blurs the target, which already holds earlier strokes, rather than the source.
    filter_.Apply(*target_, effect_);
    ClearMask();
}

TSkinWhiteningEffectBrush::TSkinWhiteningEffectBrush(TBitmap32* target, TColor32 color)
    : TSkinEffectBrush(target), color_(color) {
    SoftLightColor(effect_, color_);
}

void TSkinWhiteningEffectBrush::SetWhitenColor(TColor32 c) {
    if (c == color_) return;
    color_ = c;
    // The effect restarts from the current picture before tinting, so earlier strokes are tinted
    // too.
    std::memcpy(effect_.Bits(), target_->Bits(), effect_.PixelCount() * sizeof(TColor32));
    SoftLightColor(effect_, color_);
}

} // namespace pixmora
