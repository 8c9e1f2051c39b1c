// The pattern reader's fuzz build needs the flips and polygons of the small image
// helpers, never their blend-mode drawing: that is replaced by no-ops so the target
// links without the vectorised imaging code (which needs gcc's flags).
#include "BlendModes.h"

namespace pixmora {
TPixelCombine CombineCallbackFor(BlendMode) {
    return nullptr;
}
void BlendImage(TBitmap32&, const TBitmap32&, BlendMode, int, int, int) {}
} // namespace pixmora
