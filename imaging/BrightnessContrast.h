#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "Lut.h"

namespace pixmora {

// The brightness/contrast adjustment: brightness adds to each colour channel, then
// contrast moves each level away from (or toward) the middle by 3 × contrast ·
// |127 − v| div 255. Both steps are per channel, so the pair is one lookup table.
struct TgmBrightnessContrast {
    static constexpr TAdjustParam kBrightness{"brightness", -100, 100, 0};
    static constexpr TAdjustParam kContrast{"contrast", -100, 100, 0};
    static constexpr TAdjustParam kParams[] = {kBrightness, kContrast};

    // The table of one channel for the given brightness and contrast.
    static TgmGimpLut::Table Table(int brightness, int contrast);
    // `dest` takes the source size; alpha is kept. `dest` may be `source`.
    static void Execute(const TBitmap32& source, TBitmap32& dest, int brightness, int contrast);
};

} // namespace pixmora
