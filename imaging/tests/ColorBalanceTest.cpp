/*
 * Checks the colour balance tool against formulas spelled out here. Each colour's table comes from
 * passing a level through the shadow, midtone and highlight shifts in turn. Each pixel is then
 * mapped through the three tables, and with preservation on, the source's lightness is put back.
 * The parameterised cases run every listed SIMD level with and without luminosity preservation,
 * while the plain tests cover the defaults and per-range storage.
 */
#include "ColorBalance.h"
#include "AdjustTestUtil.h"
#include "ColorSpace.h"
#include "HueSaturation.h"
#include "Lut.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace pixmora;
using pixmora::test::RandomImage;
using pixmora::test::Rnd;

namespace {

struct Shifts {
    // The first index is the colour pair in MakeTool's order (cyan-red, magenta-green,
    // yellow-blue); the second is the range 0..2.
    int v[3][3]; // [colour][range]
};

// The level table of one colour, straight from the transfer curves.
int BalancedLevel(const int shift[3], int level) {
    // low rises from 0.075 at 0 to about 1.016 at 255; mid peaks at 0.667 for 127 and is 0 at 0
    // and 254.
    auto low = [](int i) { return 1.075 - 1 / (i / 16.0 + 1); };
    auto mid = [](int i) { return 0.667 * (1 - std::pow((i - 127) / 127.0, 2)); };
    // Each range starts from the level left by the previous one, so the order shadows, midtones,
    // highlights affects the result.
    int n = level;
    for (int range = 0; range < 3; ++range) {
        const int v = shift[range];
        double t;
        if (range == 0)
            t = v >= 1 ? mid(n) : low(255 - n);
        else if (range == 1)
            t = mid(n);
        else
            t = v >= 1 ? low(n) : mid(n);
        // Example: a shift of 40 in midtones at level 127 has t = 0.667, so Rnd(26.68) is added
        // before the clamp to 0..255.
        n = std::clamp(n + Rnd(v * t), 0, 255);
    }
    return n;
}

TgmColorBalance MakeTool(const TBitmap32& src, const Shifts& s, bool preserve) {
    TgmColorBalance tool(src);
    for (int range = 0; range < 3; ++range) {
        // The selected range decides which range the next three setters write, so it has to be set
        // first.
        tool.SetTransferRange(range);
        tool.SetCyanRed(s.v[0][range]);
        tool.SetMagentaGreen(s.v[1][range]);
        tool.SetYellowBlue(s.v[2][range]);
    }
    tool.SetPreserveLuminosity(preserve);
    return tool;
}

struct BalanceCase {
    std::string name;
    Shifts shifts;
};

class ColorBalanceCases : public testing::TestWithParam<BalanceCase> {};

TEST_P(ColorBalanceCases, TablesAndPixelsFollowTheFormula) {
    const Shifts& s = GetParam().shifts;
    const TBitmap32 src = RandomImage(48, 40, 13);
    for (const std::string& level : test::SimdLevelsToTest())
        for (bool preserve : {false, true}) {
            simd::SetLevel(level.c_str());
            TgmColorBalance tool = MakeTool(src, s, preserve);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ(tool.Table(c)[i], BalancedLevel(s.v[c], i))
                        << "colour " << c << " level " << i;
            // Alpha 0x5A in the destination lets the expected pixels check that Execute replaces
            // only the colours.
            TBitmap32 dst(src.Width(), src.Height(), 0x5A000000u);
            tool.Execute(dst);
            for (int y = 0; y < src.Height(); ++y)
                for (int x = 0; x < src.Width(); ++x) {
                    const TColor32 c = src.Pixel(x, y);
                    const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
                    TColor32 expected = Color32(std::uint8_t(BalancedLevel(s.v[0], r)),
                                                std::uint8_t(BalancedLevel(s.v[1], g)),
                                                std::uint8_t(BalancedLevel(s.v[2], b)), 0x5A);
                    if (preserve) {
                        const THLSi hls = ColorToHLS(expected);
                        // With preserve on, the balanced pixel keeps its hue and saturation but
                        // takes the source pixel's integer lightness.
                        const int l = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
                        // Saturation is held at 1 or more; HLSToColor throws EColorError for zero
                        // saturation with hue 120, as the colour-space tests show.
                        expected = HLSToColor(0x5A, hls.h, l, std::clamp(hls.s, 1, 255));
                    }
                    ASSERT_EQ(dst.Pixel(x, y), expected)
                        << level << " preserve " << preserve << " at " << x << "," << y;
                }
        }
    simd::SetLevel("best");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorBalanceCases,
    testing::Values(BalanceCase{"Neutral", {}},
                    BalanceCase{"MidtonesOnly", {{{0, 40, 0}, {0, -25, 0}, {0, 100, 0}}}},
                    BalanceCase{"EveryRange", {{{30, -60, 100}, {-100, 5, -1}, {1, 77, -45}}}},
                    BalanceCase{"Extremes",
                                {{{100, 100, 100}, {-100, -100, -100}, {100, -100, 100}}}}),
    [](const testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

} // namespace

TEST(ColorBalance, NeutralKeepsColoursAndWritesTheDestinationAlpha) {
    const TBitmap32 src = RandomImage(16, 16, 4);
    TgmColorBalance tool(src);
    // Preserve is on by default, so it is turned off here for the neutral tool to give the source
    // colours exactly.
    EXPECT_TRUE(tool.PreserveLuminosity());
    EXPECT_EQ(tool.GetTransferRange(), TgmColorBalance::trMidtones);
    tool.SetPreserveLuminosity(false);
    TBitmap32 dst(16, 16, 0xC0000000u);
    tool.Execute(dst);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(dst.Pixel(x, y), (src.Pixel(x, y) & 0x00FFFFFFu) | 0xC0000000u);
}

TEST(ColorBalance, RangesKeepTheirOwnShifts) {
    TgmColorBalance tool(TBitmap32(1, 1));
    tool.SetTransferRange(TgmColorBalance::trShadows);
    tool.SetCyanRed(-30);
    tool.SetTransferRange(TgmColorBalance::trHighlights);
    tool.SetYellowBlue(12);
    tool.SetTransferRange(7); // ignored
    EXPECT_EQ(tool.GetTransferRange(), TgmColorBalance::trHighlights);
    EXPECT_EQ(tool.CyanRed(TgmColorBalance::trShadows), -30);
    EXPECT_EQ(tool.CyanRed(TgmColorBalance::trMidtones), 0);
    EXPECT_EQ(tool.YellowBlue(TgmColorBalance::trHighlights), 12);
}
