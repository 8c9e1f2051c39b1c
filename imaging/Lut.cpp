#include "Lut.h"

#include <numeric>

namespace pixmora {

void TgmGimpLut::Resize(int nChannels) {
    NChannels = nChannels > 0 ? nChannels : 0;
    Luts.assign(std::size_t(NChannels), Table{});
    for (Table& t : Luts)
        std::iota(t.begin(), t.end(), 0);
}

void ApplyLut(const TgmGimpLut& lut, const TBitmap32& source, TBitmap32& dest, int channels) {
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
        dest.SetSize(source.Width(), source.Height());
    if (source.Empty()) return;

    // Missing or unselected tables become identity so the pixel loop has no branches.
    static const TgmGimpLut::Table kIdentity = [] {
        TgmGimpLut::Table t;
        std::iota(t.begin(), t.end(), 0);
        return t;
    }();
    auto table = [&](int c) -> const TgmGimpLut::Table& {
        return c < lut.NChannels ? lut.Luts[std::size_t(c)] : kIdentity;
    };
    const int height = source.Height();
    const int width = source.Width();

    if (channels & chGrey) {
        const TgmGimpLut::Table& t = table(2);
        // Grey from blue: one table of whole grey pixels (without alpha).
        std::array<TColor32, 256> grey;
        for (int i = 0; i < 256; ++i)
            grey[i] = TColor32(t[i]) * 0x010101u;
#pragma omp parallel for schedule(static)
        for (int y = 0; y < height; ++y) {
            const TColor32* s = source.ScanLine(y);
            TColor32* d = dest.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                const TColor32 c = s[x];
                d[x] = (c & 0xFF000000u) | grey[c & 0xFF];
            }
        }
        dest.Changed();
        return;
    }

    // Tables pre-shifted into their channel position: a pixel is three lookups OR-ed
    // with its alpha.
    std::array<TColor32, 256> red, green, blue;
    const TgmGimpLut::Table& tr = (channels & chRed) ? table(0) : kIdentity;
    const TgmGimpLut::Table& tg = (channels & chGreen) ? table(1) : kIdentity;
    const TgmGimpLut::Table& tb = (channels & chBlue) ? table(2) : kIdentity;
    for (int i = 0; i < 256; ++i) {
        red[i] = TColor32(tr[i]) << 16;
        green[i] = TColor32(tg[i]) << 8;
        blue[i] = TColor32(tb[i]);
    }
#pragma omp parallel for schedule(static)
    for (int y = 0; y < height; ++y) {
        const TColor32* s = source.ScanLine(y);
        TColor32* d = dest.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const TColor32 c = s[x];
            d[x] =
                (c & 0xFF000000u) | red[(c >> 16) & 0xFF] | green[(c >> 8) & 0xFF] | blue[c & 0xFF];
        }
    }
    dest.Changed();
}

} // namespace pixmora
