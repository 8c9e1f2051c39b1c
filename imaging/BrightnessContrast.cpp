/*
 * Turns brightness and contrast into one 256-level table and applies that same table to red, green
 * and blue through ApplyLut.
 */
#include "BrightnessContrast.h"

#include <algorithm>
#include <cstdlib>

namespace pixmora {

TgmGimpLut::Table TgmBrightnessContrast::Table(int brightness, int contrast) {
    const int amount = 3 * contrast;
    TgmGimpLut::Table t;
    for (int c = 0; c < 256; ++c) {
        const int b = std::clamp(c + brightness, 0, 255);
        // Integer division truncates toward zero, as the contrast rule asks.
        const int move = amount * std::abs(127 - b) / 255;
        t[c] = std::uint8_t(std::clamp(b >= 128 ? b + move : b - move, 0, 255));
    }
    return t;
}

void TgmBrightnessContrast::Execute(const TBitmap32& source, TBitmap32& dest, int brightness,
                                    int contrast) {
    TgmGimpLut lut;
    lut.Resize(3);
    lut.Luts[0] = lut.Luts[1] = lut.Luts[2] = Table(brightness, contrast);
    ApplyLut(lut, source, dest, chRGB);
}

} // namespace pixmora
