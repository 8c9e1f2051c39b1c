// The fuzz build reads text and never draws: the blur is replaced by a no-op so the
// target links without the vectorised imaging code (which needs gcc's flags).
#include "GaussianBlur.h"

namespace pixmora {
void TgmGimpGaussianBlur::Apply(TBitmap32&) const {}
} // namespace pixmora
