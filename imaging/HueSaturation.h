#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"

namespace pixmora {

// Hue, saturation and lightness (HLS model) or value (HSV model) shifts, as the
// hue/saturation dialog applies them: always from the untouched source.
struct TgmHueSaturation {
    enum Model { HLS = 0, HSV = 1 };

    static constexpr TAdjustParam kHue{"hue", -180, 180, 0};
    static constexpr TAdjustParam kSaturation{"saturation", -128, 128, 0};
    static constexpr TAdjustParam kLightness{"lightness", -128, 128, 0}; // value in HSV
    static constexpr TAdjustParam kModel{"model", 0, 1, 0};
    static constexpr TAdjustParam kParams[] = {kModel, kHue, kSaturation, kLightness};

    // `dest` takes the source size. The integer colour models of AdjustHLS and AdjustHSV,
    // bit for bit: HLS clamps hue to 0..360, lightness to 0..255 and saturation to
    // 1..255; HSV clamps hue to 0..360, saturation and value to 0..255. Alpha is kept.
    // `dest` may be `source`.
    static void Execute(const TBitmap32& source, TBitmap32& dest, Model model, int hue,
                        int saturation, int lightnessOrValue);
};

} // namespace pixmora
