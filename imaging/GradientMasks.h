#pragma once
// Soft concentric masks for the effect recipes (colour ramp, radial vignette, elliptic
// gradient) and small whole-image helpers (3 × 3 convolution, pixelation, tiling,
// checkerboard, flips, regular polygon).
#include "Bitmap32.h"
#include "BlendModes.h"

#include <array>
#include <vector>

namespace pixmora {

// N colours from colours[0] to colours[1]: entry k = c0 + (c1 − c0)·k/N per channel,
// rounded (halves to even); the last entry is not quite c1. With fewer than two
// colours or N < 2 the input colours are copied (the last one repeated up to N).
std::vector<TColor32> ColorRamp(const std::vector<TColor32>& colours, int count);

// Index of the smallest filled circle around a pixel that covers a pixel dx, dy away:
// a circle of radius ρ covers the pixels closer than ρ + ½ to its centre pixel, so
// ρ = 0 is the centre pixel alone.
int RingIndex(long long dx, long long dy);

// Vignette: concentric circles around the image centre, from the centre colour out to
// the edge colour at radius ≈ scale × half the diagonal, blended onto the image in
// `mode` (alpha-aware family) at master alpha 255. The circles' alpha runs from the
// centre colour's alpha to the edge colour's.
void RadialBlend(TBitmap32& image, TColor32 centre, TColor32 edge, BlendMode mode, double scale);

// From a copy, every interior pixel becomes per colour channel the weighted sum of its
// 3 × 3 neighbourhood (weights row by row from the upper left) divided by `divisor`
// (truncated), limited to 0..255, with alpha 255. Border pixels keep their values. A
// zero divisor does nothing.
void Convolve3x3(TBitmap32& image, const std::array<int, 9>& weights, int divisor);

// Every pixel of each block × block cell (from the top left; the last cells may be
// smaller) takes the colour of the cell's top-left pixel. Blocks below 1 do nothing.
void Pixelate(TBitmap32& image, int block);

enum TFlipDirection { fdHorizontal = 1, fdVertical = 2 };
// 1 mirrors every row, 2 reverses the order of the rows; other values do nothing.
void FlipImage(TBitmap32& image, int direction);

} // namespace pixmora
