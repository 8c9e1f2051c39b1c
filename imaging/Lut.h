#pragma once
#include "Bitmap32.h"
#include "ColorSpace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixmora {

// Channel numbering shared by the histogram, levels and curves. Histogram counts also
// accept hcRGB, the sum of red, green and blue.
enum HistogramChannel : int {
    hcValue = 0,
    hcRed = 1,
    hcGreen = 2,
    hcBlue = 3,
    hcAlpha = 4,
    hcRGB = 5,
};

// Per-channel 256-entry lookup tables; table c maps the levels of channel c
// (0 red, 1 green, 2 blue when NChannels is 3).
struct TgmGimpLut {
    using Table = std::array<std::uint8_t, 256>;

    int NChannels = 0;
    std::vector<Table> Luts;

    // Discards the old tables and makes n identity tables.
    void Resize(int nChannels);
    bool Empty() const { return NChannels <= 0; }
};

// Maps every pixel of `source` through `lut` into `dest`, which takes the source size.
// Flags: chGrey writes Luts[2][B] into all three colour channels; otherwise chRed,
// chGreen, chBlue pick the channels that go through their table. Alpha is kept. A
// table the lut does not have counts as identity. `dest` may be `source`.
void ApplyLut(const TgmGimpLut& lut, const TBitmap32& source, TBitmap32& dest,
              TChannelSet channels);

// One row of pixels through three tables, with the alpha of `alphaSource` (which may
// be `source`, or `dest` to keep the destination's own alpha).
void ApplyLutRow(const TgmGimpLut::Table& red, const TgmGimpLut::Table& green,
                 const TgmGimpLut::Table& blue, const TColor32* source, const TColor32* alphaSource,
                 TColor32* dest, std::size_t n);

} // namespace pixmora
