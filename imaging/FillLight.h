#pragma once
// Fill light: the glow of LightenGlow over the whole picture or only inside a region.
#include "AdjustParams.h"

namespace pixmora {

struct TFillLightParams {
    // Percent; at 0 the dialogs leave the picture as it is.
    static constexpr TAdjustParam kIntensity{"intensity", 0, 100, 0};
    static constexpr TAdjustParam kParams[] = {kIntensity};
};

} // namespace pixmora
