#include "BackgroundBlur.h"

#include "BoxBlur.h"
#include "GaussianBlurReflect.h"
#include "MotionBlur.h"
#include "ParallelRows.h"
#include "PixelKernels.h"
#include "Selection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pixmora {

namespace {

constexpr int kBoxIterations = 3;

int RoundedRadius(double r) {
    return int(RoundTiesEven(r));
}

TShapeKind ShapeKind(int focusShape) {
    switch (focusShape) {
    case fsRectangle:
        return TShapeKind::Rectangle;
    case fsRoundRect:
        return TShapeKind::RoundRect;
    default:
        return TShapeKind::Ellipse;
    }
}

// Where the mask is 0: the blurred colour under the source alpha.
void BlurredRow(const TColor32* s, const TColor32* b, TColor32* d, int n) {
    for (int i = 0; i < n; ++i)
        d[i] = (b[i] & 0x00FFFFFFu) | (s[i] & 0xFF000000u);
}

} // namespace

void TBackgroundBlur::SetSource(const TBitmap32& image) {
    source_.SetSize(image.Width(), image.Height());
    if (!image.Empty())
        std::memcpy(source_.Bits(), image.Bits(), image.PixelCount() * sizeof(TColor32));
    ComputeBlurred();
}

void TBackgroundBlur::SetBlurType(int type) {
    if (type == blurType_ || !TBackgroundBlurParams::kBlurType.Contains(type)) return;
    blurType_ = type;
    ComputeBlurred();
}

void TBackgroundBlur::SetBlurRadius(double radius) {
    if (!(radius >= 1.0) || radius == blurRadius_) return;
    blurRadius_ = radius;
    ComputeBlurred();
}

void TBackgroundBlur::SetFeatherRadius(double radius) {
    if (!(radius >= 1.0)) return;
    featherRadius_ = radius;
}

void TBackgroundBlur::SetFocusShape(int shape) {
    if (TBackgroundBlurParams::kFocusShape.Contains(shape)) focusShape_ = shape;
}

void TBackgroundBlur::ComputeBlurred() {
    const int k = RoundedRadius(blurRadius_);
    blurred_ = source_;
    if (source_.Empty()) return;
    switch (blurType_) {
    case btFast:
        BoxBlur(blurred_, k, kBoxIterations);
        break;
    case btGaussian:
        GaussianBlurReflect(blurred_, k);
        break;
    case btMotion:
        MotionBlur(source_, blurred_, std::min(k, kMaxMotionBlurRadius), 0);
        break;
    }
}

int TBackgroundBlur::FeatherReach() const {
    switch (blurType_) {
    case btFast:
        // Three passes of 2r + 1 samples spread the mask 3r pixels; the edge sample a
        // cut-out repeats is still 0 whenever a pass reads it, as the zeros beyond are.
        return kBoxIterations * RoundedRadius(featherRadius_);
    case btGaussian:
        // One pass each way spreads h pixels; the mirrored samples of a cut-out then
        // read zeros, as the zeros beyond it do.
        return int(GaussianBlurReflectKernel(featherRadius_).size() / 2) + 1;
    default:
        return 0;
    }
}

void TBackgroundBlur::Render(TBitmap32& dest, int left, int top, int right, int bottom) const {
    const int w = source_.Width(), h = source_.Height();
    if (dest.Width() != w || dest.Height() != h) dest.SetSize(w, h);
    if (source_.Empty()) {
        dest.Changed();
        return;
    }
    const TRect shape{std::min(left, right), std::min(top, bottom), std::max(left, right),
                      std::max(top, bottom)};
    // The mask is 0 beyond the shape's box plus the feather's reach, so only that part
    // is drawn and feathered; its cut-out gives the same values as a whole-image mask.
    const int reach = FeatherReach();
    TRect box = IntersectRect(
        {shape.Left - reach, shape.Top - reach, shape.Right + reach, shape.Bottom + reach},
        source_.BoundsRect());
    TBitmap32 mask;
    if (!box.IsEmpty()) {
        // Opaque black rather than transparent: only the colour channels are used, and
        // the box blur makes every alpha 255 anyway.
        mask.SetSize(box.Width(), box.Height());
        DrawShapeMask(mask, ShapeKind(focusShape_),
                      {shape.Left - box.Left, shape.Top - box.Top, shape.Right - box.Left,
                       shape.Bottom - box.Top});
        switch (blurType_) {
        case btFast:
            // The box blur weighs colours by alpha: make every sample count.
            for (std::size_t i = 0; i < mask.PixelCount(); ++i)
                mask.Bits()[i] |= 0xFF000000u;
            BoxBlur(mask, RoundedRadius(featherRadius_), kBoxIterations);
            break;
        case btGaussian:
            GaussianBlurReflect(mask, featherRadius_);
            break;
        default:
            break; // the motion blur keeps a hard edge
        }
    }
    // The mask is grey (white drawn on black, every channel blurred alike), so one byte
    // a pixel weighs the source against the blurred copy.
    std::vector<std::uint8_t> weight(mask.PixelCount());
    for (std::size_t i = 0; i < weight.size(); ++i)
        weight[i] = std::uint8_t(mask.Bits()[i]);
    ParallelRows(h, w, [&](int y) {
        const TColor32* s = source_.ScanLine(y);
        const TColor32* b = blurred_.ScanLine(y);
        TColor32* d = dest.ScanLine(y);
        if (y < box.Top || y >= box.Bottom) {
            BlurredRow(s, b, d, w);
            return;
        }
        BlurredRow(s, b, d, box.Left);
        pixelkernels::MaskMixRow(s + box.Left, b + box.Left,
                                 weight.data() + std::size_t(y - box.Top) * box.Width(),
                                 d + box.Left, box.Width());
        BlurredRow(s + box.Right, b + box.Right, d + box.Right, w - box.Right);
    });
    dest.Changed();
}

} // namespace pixmora
