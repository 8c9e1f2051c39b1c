#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <cstddef>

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

namespace hlsdetail {

// One row of the integer HLS round trip (ColorToHLS, shift, HLSToColor) that the
// hue/saturation and colour balance adjustments share:
//   H, L, S of colours[i]; when lightSource is given, L = (max + min) div 2 of
//   lightSource[i] instead; H' = clamp(H + dh, 0, 360), L' = clamp(L + dl, 0, 255),
//   S' = clamp(S + ds, 1, 255); out[i] = HLSToColor(alpha of alphaSource[i], H', L', S').
// `out` may be any of the inputs.
void HlsRow(const TColor32* colours, const TColor32* lightSource, const TColor32* alphaSource,
            TColor32* out, std::size_t n, int dh, int dl, int ds);

// One row of the integer HSV round trip of AdjustHSV.
void HsvRow(const TColor32* source, TColor32* out, std::size_t n, int dh, int ds, int dv);

// Tests turn the vector paths off to check the plain ones on machines that have both.
extern bool simdAllowed;

} // namespace hlsdetail

} // namespace pixmora
