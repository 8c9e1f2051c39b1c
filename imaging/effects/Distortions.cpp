/*
 * Implements the distortion mappings and pixel loops declared beside it. The three transformation
 * types only answer where each destination pixel reads from. Resample feeds one of them to
 * Transform over a copy of the picture, so every read comes from the unchanged original. Melt and
 * EraseEveryOther draw their random values from a stream over the given source and write pixels
 * directly.
 */
#include "Distortions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pixmora::recipe {

TFishEyeTransformation::TFishEyeTransformation(int width, int height)
    : rx_(float(width) / 2), ry_(float(height) / 2) {
    r_ = std::min(rx_, ry_);
    sx_ = rx_ > ry_ ? ry_ / rx_ : 1.0f;
    sy_ = rx_ > ry_ ? 1.0f : rx_ / ry_;
    // At d = R, f = asin(1)·a_/R = 1, so the edge of the ellipse maps onto itself and the lens
    // meets the untouched outside without a seam.
    a_ = r_ / std::asin(1.0f);
}

TFloatPoint TFishEyeTransformation::ReverseTransform(TFloatPoint p) const {
    const float x = (float(p.X) - rx_) * sx_, y = (float(p.Y) - ry_) * sy_;
    const float d = std::sqrt(x * x + y * y);
    // The negated test also returns the exact centre unchanged (d = 0, where f would divide by
    // zero), as well as a NaN distance.
    if (!(d > 0 && d < r_)) return p;
    const float f = std::asin(d / r_) * a_ / d;
    return {double(x * f / sx_ + rx_), double(y * f / sy_ + ry_)};
}

TBloatTransformation::TBloatTransformation(int width, int height, double strength)
    : width_(width), height_(height), b_(strength * std::max(width, height)) {}

TFloatPoint TBloatTransformation::ReverseTransform(TFloatPoint p) const {
    const double ax = std::numbers::pi * p.X / width_, ay = std::numbers::pi * p.Y / height_;
    // On every border one of the sines is 0, so t = 0 and the border stays in place. At the centre
    // both cosines are 0, so the middle stays too.
    const double t = b_ * std::sin(ay) * std::sin(ax);
    return {p.X + t * std::cos(ax), p.Y + t * std::cos(ay)};
}

TFloatPoint TDisturbanceTransformation::ReverseTransform(TFloatPoint p) const {
    // Rounding keys the draws on whole pixel coordinates, so sub-pixel positions within one pixel
    // get the same offset.
    const auto row = std::uint64_t(std::llround(p.Y)), column = std::uint64_t(std::llround(p.X));
    const double r1 = random_.Unit(row, 2 * column), r2 = random_.Unit(row, 2 * column + 1);
    return {p.X + (r1 - 0.5) * amount_, p.Y + (r2 - 0.5) * amount_};
}

void Resample(TBitmap32& w, const TTransformation& mapping, bool bilinear) {
    if (w.Empty()) return;
    TBitmap32 c = w;
    c.SetResampler(bilinear ? rkLinear : rkNearest);
    c.SetDrawMode(dmOpaque); // a sample from outside replaces W's pixel too
    // Reading from the copy c means no pixel samples one that this pass has already moved.
    Transform(w, c, mapping, w.BoundsRect());
}

void Melt(TBitmap32& w, const TRandomSource& random) {
    const int width = w.Width(), height = w.Height();
    if (height < 2) return; // no rows to draw from
    TRandomStream draw(random);
    for (int x = 0; x + 1 < width; x += 2) {
        TColor32 p = w.Pixel(x, 0);
        // For height 3, n is drawn from 0…1, and 0 becomes 2, so each run covers rows 1…1 or rows
        // 1…2.
        int n = int(draw.Below(std::uint32_t(height - 1)));
        if (n == 0) n = height - 1;
        for (int y = 1; y <= n; ++y) {
            const TColor32 c = w.Pixel(x, y);
            auto mix = [&](int shift) {
                // The weights sum to 255, so mixing equal values keeps the value: 100 gives
                // (100·192 + 100·63)/255 = 100.
                return (int((p >> shift) & 0xFF) * 192 + int((c >> shift) & 0xFF) * 63) / 255;
            };
            p = Color32(mix(16), mix(8), mix(0), AlphaComponent(c));
            w.SetPixel(x, y, p);
            w.SetPixel(x + 1, y, p);
        }
    }
}

void EraseEveryOther(TBitmap32& w, bool columns, const TRandomSource& random) {
    TRandomStream draw(random);
    const int red = int(draw.Below(255)), green = int(draw.Below(255)), blue = int(draw.Below(255));
    const TColor32 colour = Color32(red, green, blue);
    for (int y = 0; y < w.Height(); ++y)
        for (int x = 0; x < w.Width(); ++x)
            if ((columns ? x : y) % 2 == 0) w.SetPixel(x, y, colour);
}

} // namespace pixmora::recipe
