#pragma once
// Uniform noise: every visible pixel gets n − amount div 2 added, 0 ≤ n < amount, drawn
// per colour channel (colour noise) or once per pixel for all three (monochrome noise).
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "RandomSource.h"

namespace pixmora {

struct TNoiseParams {
    static constexpr TAdjustParam kAmount{"amount", 0, 400, 0};
    static constexpr TAdjustParam kParams[] = {kAmount};
};

// In place; alpha and fully transparent pixels are left alone, results are clamped.
// Draws come from `random` with row y as the stream, so a seed gives the same pixels on
// any number of threads. Without a source the clock seeds one. A negative amount does
// nothing.
void AddNoise(TBitmap32& image, int amount, const TRandomSource& random);
void AddNoise(TBitmap32& image, int amount);
void AddMonoNoise(TBitmap32& image, int amount, const TRandomSource& random);
void AddMonoNoise(TBitmap32& image, int amount);

} // namespace pixmora
