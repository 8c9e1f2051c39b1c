#pragma once
// A repeated box blur weighted by alpha: transparent pixels lend no colour, and a
// window with no alpha at all gives transparent black.
#include "Bitmap32.h"

namespace pixmora {

// Blurs every row `iterations` times, then every column `iterations` times, with a
// window of 2·radius + 1 samples (edge samples repeated). Radius ≤ 0 does nothing.
void BoxBlur(TBitmap32& image, int radius, int iterations);

} // namespace pixmora
