#pragma once
// Emboss and bump map: a light from (azimuth, elevation) shades the relief of one
// channel; emboss paints the shade in grey, bump map darkens the picture's colours by it.
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <cstdint>

namespace pixmora {

class TgmEmbossFilter {
public:
    static constexpr TAdjustParam kAzimuth{"azimuth", 0, 360, 30};
    static constexpr TAdjustParam kElevation{"elevation", 0, 180, 45};
    static constexpr TAdjustParam kDepth{"depth", 1, 100, 20};
    // 0 bump map, 1 emboss.
    static constexpr TAdjustParam kFunction{"function", 0, 1, 1};
    // 0 red, 1 green, 2 blue, 3 grey intensity.
    static constexpr TAdjustParam kChannel{"channel", 0, 3, 0};
    static constexpr TAdjustParam kParams[] = {kChannel, kFunction, kAzimuth, kElevation, kDepth};

    double Azimuth = kAzimuth.defaultValue;
    double Elevation = kElevation.defaultValue;
    std::int16_t Depth = std::int16_t(kDepth.defaultValue);
    int EmbossFunction = int(kFunction.defaultValue);
    int Channel = int(kChannel.defaultValue);

    // Filters the image in place. A depth below 1 counts as 1; pictures with fewer than
    // three rows stay as they are.
    void Execute(TBitmap32& image) const;
};

} // namespace pixmora
