#pragma once
// Motion blur: every pixel averaged with 2·radius samples along a line through it, at an
// angle of −90…90 degrees (0 horizontal, ±90 vertical, positive angles rising to the
// right).
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <vector>

namespace pixmora {

struct TMotionBlurParams {
    static constexpr TAdjustParam kRadius{"radius", 0, 1000, 10};
    static constexpr TAdjustParam kAngle{"angle", -90, 90, 0};
    static constexpr TAdjustParam kParams[] = {kRadius, kAngle};
};

// The sample offset of step m = 1…radius: the first sample of the pair lies at
// (x + dx, y + dy), the second at (x − dx, y − dy).
struct TMotionOffset {
    int dx;
    int dy;
};

// The offsets of one call, computed in double: at 30° and 60° m·sin θ lands a hair off
// .5, so the fast path and every reference must take them from here. Empty for radius 0
// or an angle outside −90…90.
std::vector<TMotionOffset> MotionBlurOffsets(int radius, int angle);

// Largest radius accepted: far beyond any picture, it keeps the offset table and the
// 32-bit channel sums bounded.
constexpr int kMaxMotionBlurRadius = 1 << 22;

// dest = source blurred: per channel, alpha included, (source pixel + the 2·radius
// samples) div (2·radius + 1), with sample coordinates limited to the image. Radius 0
// copies. Nothing happens for images of different sizes, empty images, angles outside
// −90…90 or radii outside 0…kMaxMotionBlurRadius. Source and dest may be one image.
void MotionBlur(const TBitmap32& source, TBitmap32& dest, int radius, int angle);

} // namespace pixmora
