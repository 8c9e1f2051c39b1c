// The table-driven saturation step of the reversal film against the integer HLS round
// trip it replaces.
#include "ColorSpace.h"
#include "PixelKernels.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixmora {
namespace {

TColor32 Reference(TColor32 c, int ds) {
    const THLSi x = ColorToHLS(c);
    return HLSToColor(AlphaComponent(c), x.h, x.l, ClampRange(x.s + ds, 1, 255));
}

// Every colour (alphas varied along the way) at each instruction set with the shift the
// film uses; other shifts on every pair of largest and smallest channel. Rows of 65539
// pixels also run each set's scalar end.
TEST(HlsSaturation, EqualsTheRoundTripForEveryColour) {
    const std::vector<std::string> sets = test::SimdLevelsToTest();
    std::vector<TColor32> row(65539), out(row.size()), want(row.size());
    for (int ds : {15, -40, 0, 255}) {
        const pixelkernels::HlsSaturationTable table(ds);
        const int step = ds == 15 ? 1 : 17;
        for (int r = 0; r < 256; r += ds == 15 ? 1 : 5) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const std::uint32_t gb = std::uint32_t(i * std::size_t(step)) & 0xFFFF;
                row[i] = Color32(r, int(gb >> 8), int(gb & 255), int(i * 7) & 255);
                want[i] = Reference(row[i], ds);
            }
            for (const std::string& set : sets) {
                simd::SetLevel(set.c_str());
                pixelkernels::SaturateHlsRow(table, row.data(), out.data(), int(row.size()));
                for (std::size_t i = 0; i < row.size(); ++i)
                    if (out[i] != want[i]) {
                        simd::SetLevel("best");
                        FAIL() << set << " ds " << ds << " colour " << std::hex << row[i]
                               << " gives " << out[i] << " not " << want[i];
                    }
            }
        }
    }
    simd::SetLevel("best");
}

} // namespace
} // namespace pixmora
