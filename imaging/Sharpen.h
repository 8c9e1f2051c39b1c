#pragma once
// Sharpening: two fixed 3 × 3 kernels, an unsharp mask with a threshold, and a high-pass
// filter that leaves a mid-grey relief of the picture's fine detail.
#include "AdjustParams.h"
#include "Bitmap32.h"

namespace pixmora {

struct TSharpenParams {
    // 0: (−2 −1 −2 / −1 28 −1 / −2 −1 −2) / 16; 1: (0 −1 0 / −1 6 −1 / 0 −1 0) / 2.
    static constexpr TAdjustParam kKind{"kind", 0, 1, 0};
    static constexpr TAdjustParam kParams[] = {kKind};
};

// In place, all four channels: the kernel over the original pixels, a sample outside the
// picture replaced by the centre pixel, the sum divided by the divisor (truncated toward
// zero) and clamped. Other kinds leave the image as it is.
void Sharpen(TBitmap32& image, int kind);

struct TUnsharpMaskParams {
    static constexpr TAdjustParam kThreshold{"threshold", 0, 255, 0};
    static constexpr TAdjustParam kRadius{"radius", 0.1, 250, 5};
    static constexpr TAdjustParam kAmount{"amount", 0.01, 5, 1};
    static constexpr TAdjustParam kParams[] = {kThreshold, kRadius, kAmount};
};

// In place. d = rnd(amount·(c − blurred c)) per colour channel; where the mean |d|
// reaches the threshold every d moves toward zero by the threshold and is added.
// Alpha is kept. Radius and amount are limited to their ranges.
void UnsharpMask(TBitmap32& image, int threshold, double radius, double amount);

class TgmHighPass {
public:
    static constexpr TAdjustParam kRadius{"radius", 0.1, 250, 10};
    static constexpr TAdjustParam kParams[] = {kRadius};

    float Radius() const { return radius_; }
    // Values outside 0.1…250 are limited to that range.
    void SetRadius(double r);
    // In place; a null image raises std::invalid_argument with the message
    // "Error: TgmHighPass.Execute()-- The parameter is nil.".
    void Execute(TBitmap32* image);

private:
    float radius_ = float(kRadius.defaultValue);
    TBitmap32 scratch_;
};

} // namespace pixmora
