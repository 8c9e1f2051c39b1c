#include "PencilSketch.h"

#include "BlendModes.h"
#include "GaussianBlur.h"
#include "Levels.h"
#include "PixelOps.h"

#include <algorithm>

namespace pixmora {

void PencilSketch(const TBitmap32& source, TBitmap32& dest, int radius) {
    if (source.Empty()) return;
    const int r = std::clamp(radius, 1, 20);
    TBitmap32 inverted = source;
    Desaturate(inverted);
    TBitmap32 grey = inverted;
    InvertChannels(inverted, chRGB);
    TgmGimpGaussianBlur blur;
    blur.SetRadius(3.2 * r);
    blur.Apply(inverted);
    BlendImageOpaque(grey, inverted, 7 /* Color Dodge */, 255);

    // The levels tool would copy its source; only its tables are needed here.
    TgmLevelsTool levels{TBitmap32()};
    levels.SetChannel(hcValue);
    levels.SetHighOutput(245);
    levels.BuildLut(3);
    ApplyLut(levels.Lut(), grey, dest, chRGB);
}

} // namespace pixmora
