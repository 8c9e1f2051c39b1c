/*
 * Keeps a copy of the source, a 3 × 3 grid of shifts (colour by tone range) and one 256-level
 * table per channel. Each changed shift rebuilds only its channel's table. Execute maps the source
 * through the tables into dest and can put back each source pixel's lightness through HlsRow.
 */
#include "ColorBalance.h"

#include "Lut.h"
#include "ParallelRows.h"
#include "PixelKernels.h"

#include <algorithm>

namespace pixmora {

namespace {

// The six transfer curves: how strongly a shift acts at each level, per tone range and
// direction. Built once per process.
struct TransferTables {
    std::array<double, 256> shadowsAdd, shadowsSub, midtonesAdd, midtonesSub, highlightsAdd,
        highlightsSub;

    TransferTables() {
        for (int i = 0; i < 256; ++i) {
            // low rises from 0.075 at level 0 to about 1.016 at 255. highlightsAdd uses it
            // directly and shadowsSub mirrored; mid is a parabola peaking at 0.667 at level 127.
            const double low = 1.075 - 1 / (i / 16.0 + 1);
            const double mid = 0.667 * (1 - ((i - 127) / 127.0) * ((i - 127) / 127.0));
            highlightsAdd[i] = low;
            shadowsSub[255 - i] = low;
            midtonesAdd[i] = midtonesSub[i] = shadowsAdd[i] = highlightsSub[i] = mid;
        }
    }
};

const TransferTables& Transfers() {
    static const TransferTables tables;
    return tables;
}

} // namespace

TgmColorBalance::TgmColorBalance(const TBitmap32& source) : source_(source) {
    for (int c = 0; c < 3; ++c)
        BuildTable(c);
}

void TgmColorBalance::SetCyanRed(int v) {
    Set(0, v);
}
void TgmColorBalance::SetMagentaGreen(int v) {
    Set(1, v);
}
void TgmColorBalance::SetYellowBlue(int v) {
    Set(2, v);
}

void TgmColorBalance::Set(int colour, int v) {
    // An unchanged value skips the rebuild.
    if (shifts_[colour][range_] == v) return;
    shifts_[colour][range_] = v;
    BuildTable(colour);
}

void TgmColorBalance::BuildTable(int colour) {
    const TransferTables& t = Transfers();
    const std::array<double, 256>* add[3] = {&t.shadowsAdd, &t.midtonesAdd, &t.highlightsAdd};
    const std::array<double, 256>* sub[3] = {&t.shadowsSub, &t.midtonesSub, &t.highlightsSub};
    for (int i = 0; i < 256; ++i) {
        int n = i;
        for (int range = 0; range < 3; ++range) {
            const int v = shifts_[colour][range];
            // Shifts of 1 or more use the add curve, the rest the sub curve. The ranges apply in
            // order shadows, midtones, highlights, each reading its curve at the level the
            // previous one produced. Example: midtone shift 30 at level 127 adds 30 · 0.667 ≈ 20,
            // giving 147.
            const std::array<double, 256>& table = v >= 1 ? *add[range] : *sub[range];
            n = std::clamp(n + int(RoundTiesEven(v * table[n])), 0, 255);
        }
        tables_[colour][i] = std::uint8_t(n);
    }
}

void TgmColorBalance::Execute(TBitmap32& dest) const {
    // Resizes only on a size mismatch.
    if (dest.Width() != source_.Width() || dest.Height() != source_.Height())
        dest.SetSize(source_.Width(), source_.Height());
    const int height = source_.Height();
    const std::size_t width = std::size_t(source_.Width());
    const bool preserve = preserveLuminosity_;
    ParallelRows(height, int(width), [&](int y) {
        const TColor32* s = source_.ScanLine(y);
        TColor32* d = dest.ScanLine(y);
        // Balanced colours with the destination's alpha; then, to keep the lightness,
        // their hue and saturation with the source pixel's lightness.
        ApplyLutRow(tables_[0], tables_[1], tables_[2], s, d, d, width);
        if (preserve) pixelkernels::HlsRow(d, s, d, d, int(width), 0, 0, 0);
    });
    dest.Changed();
}

} // namespace pixmora
