#pragma once
// A separable Gaussian with mirrored edges and a kernel trimmed where its two tails
// fall below half a level; the background blur and soft focus use it. Channels are
// filtered straight (no premultiplication), so transparent pixels lend their colour.
#include "Bitmap32.h"

#include <vector>

namespace pixmora {

// The trimmed, normalised kernel for radius ρ: 2h + 1 weights for offsets −h … h.
// Empty when ρ is not above 0.
std::vector<float> GaussianBlurReflectKernel(double radius);

// Blurs every row, then every column, in place. A radius not above 0 does nothing.
void GaussianBlurReflect(TBitmap32& image, double radius);

} // namespace pixmora
