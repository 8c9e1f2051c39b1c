/*
 * Tests the levels adjustment. TgmLevelsTool::Execute is checked pixel by pixel against a direct
 * formula in which each colour channel's own levels run first and the value channel's levels
 * (channel 0) run after them. Other tests cover the lookup tables BuildLut fills, setters that
 * write only to the channel chosen by SetChannel, the display transfer tables of TgmLevels,
 * Stretch driven by a TgmGimpHistogram, and the arrow geometry, dragging and drawing of
 * TgmLevelsBars. The tool's setters act on whichever channel was selected last, so every case
 * selects its channel before setting its six values.
 */
#include "Levels.h"
#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

using namespace pixmora;
using pixmora::test::LevelsImage;
using pixmora::test::Rnd;

namespace {

struct ChannelLevels {
    int channel;
    int lowIn, highIn;
    double gamma;
    int lowOut, highOut;
};

// One channel's levels written straight from their definition, v in 0..1.
double Level(const ChannelLevels& l, double v) {
    // Input ends in 0..255 units. For example, lowIn 30, highIn 220 and v 0.5 give (127.5 − 30) /
    // 190 = 0.513. With equal ends the division is skipped, so v stays a shift in level units:
    // lowIn 100 turns level 150 into 50, far above 1.
    v = 255 * v - l.lowIn;
    if (l.highIn != l.lowIn) v /= (l.highIn - l.lowIn);
    // The gamma acts on the magnitude and keeps the sign. This way values below lowIn stay
    // negative instead of making pow fail on a negative base.
    if (v > 0) v = std::pow(v, 1 / l.gamma);
    if (v < 0) v = -std::pow(-v, 1 / l.gamma);
    // Both output orders map 0 to lowOut and 1 to highOut, so highOut below lowOut gives a falling
    // ramp.
    if (l.highOut >= l.lowOut)
        v = v * (l.highOut - l.lowOut) + l.lowOut;
    else
        v = l.lowOut - v * (l.lowOut - l.highOut);
    // The result is not clamped here. Values outside 0..1 reach the value channel's levels as they
    // are, and only the map lambda clamps, once, at the end.
    return v / 255;
}

// Entries apply in order; a later entry for the same channel replaces the earlier one in the
// expected table.
struct LevelsCase {
    std::string name;
    std::vector<ChannelLevels> levels;
};

class LevelsExecute : public testing::TestWithParam<LevelsCase> {};

TEST_P(LevelsExecute, MatchesPerPixelFormula) {
    const TBitmap32 src = LevelsImage();
    TgmLevelsTool tool(src);
    // Every channel starts at the identity settings, so a channel that a case leaves alone adds
    // nothing to the expected result.
    std::vector<ChannelLevels> all(5);
    for (int ch = 0; ch < 5; ++ch)
        all[ch] = {ch, 0, 255, 1.0, 0, 255};
    for (const ChannelLevels& l : GetParam().levels) {
        tool.SetChannel(l.channel);
        tool.SetLowInput(l.lowIn);
        tool.SetHighInput(l.highIn);
        tool.SetGamma(l.gamma);
        tool.SetLowOutput(l.lowOut);
        tool.SetHighOutput(l.highOut);
        all[l.channel] = l;
    }
    TBitmap32 dst;
    // Only red, green and blue are adjusted, so the expected colour keeps the source alpha.
    tool.Execute(dst, chRGB);
    auto map = [&](int ch, int level) {
        // The colour channel's own levels, then the value channel's.
        const double v = Level(all[0], Level(all[ch], level / 255.0));
        // The two passes are composed in double and rounded once, by adding a half and applying
        // Rnd, after clamping to 0..255.
        return Rnd(std::clamp(v * 255 + 0.5, 0.0, 255.0));
    };
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const TColor32 s = src.Pixel(x, y);
            const TColor32 expected = Color32(
                std::uint8_t(map(1, RedComponent(s))), std::uint8_t(map(2, GreenComponent(s))),
                std::uint8_t(map(3, BlueComponent(s))), AlphaComponent(s));
            ASSERT_EQ(dst.Pixel(x, y), expected) << GetParam().name << " at " << x << "," << y;
        }
}

// "Reset" still moves every odd level up by one because of the added half (see the reset table
// test). "InputBeyondRange" has lowIn above highIn, so the ramp runs backwards and leaves 0..1 at
// both ends: level 0 gives 1.33 and level 255 gives −0.37.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelsExecute,
    testing::Values(
        LevelsCase{"Reset", {}}, LevelsCase{"ValueRangeAndGamma", {{0, 30, 220, 1.6, 0, 255}}},
        LevelsCase{"ColourThenValue", {{1, 0, 200, 0.7, 20, 240}, {0, 10, 255, 1.3, 0, 230}}},
        LevelsCase{"EqualInputsShiftOnly", {{2, 100, 100, 1.0, 0, 255}}},
        LevelsCase{"InvertedOutput", {{3, 0, 255, 1.0, 255, 0}, {0, 0, 255, 2.5, 40, 10}}},
        LevelsCase{"InputBeyondRange", {{1, 200, 50, 0.4, 0, 255}}}),
    [](const testing::TestParamInfo<LevelsCase>& info) { return info.param.name; });

} // namespace

// The channel set is a type of its own: a bare number (3 once meant red and green where
// all three were intended) does not compile.
static_assert(!std::is_convertible_v<int, TChannelSet>);
// Execute cannot be called with a plain int as its channel argument.
static_assert(
    !std::is_invocable_v<decltype(&TgmLevelsTool::Execute), TgmLevelsTool&, TBitmap32&, int>);
// An empty set is never reported as contained, even in chRGB.
static_assert(Has(chRGB, chBlue) && !Has(chRed | chGreen, chBlue) &&
              !Has(chRGB, TChannelSet::None));

// At reset, entry j is Rnd(j + 0.5): 1.5 → 2, 2.5 → 2 and 3.5 → 4. Odd entries therefore rise by
// one while even entries stay, and 255 stays 255.
TEST(Levels, ResetTableAddsHalfBeforeRoundingToEven) {
    TgmLevelsTool tool(TBitmap32(1, 1));
    // The argument is the number of tables to build.
    tool.BuildLut(3);
    ASSERT_EQ(tool.Lut().NChannels, 3);
    const std::uint8_t head[] = {0, 2, 2, 4, 4, 6};
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(tool.Lut().Luts[c][j], head[j]);
        EXPECT_EQ(tool.Lut().Luts[c][254], 254);
        EXPECT_EQ(tool.Lut().Luts[c][255], 255);
    }
}

// In a four-table build the first three tables include the value channel's levels (255 → 100),
// while the fourth, alpha, is built without them.
TEST(Levels, AlphaTableOfFourChannelsSkipsValue) {
    TgmLevelsTool tool(TBitmap32(1, 1));
    tool.SetChannel(hcValue);
    tool.SetHighOutput(100);
    tool.BuildLut(4);
    EXPECT_EQ(tool.Lut().Luts[0][255], 100); // red goes through value
    EXPECT_EQ(tool.Lut().Luts[3][255], 255); // alpha does not
}

TEST(Levels, SettersFollowTheActiveChannelAndResets) {
    TgmLevelsTool tool(TBitmap32(1, 1));
    tool.SetChannel(hcGreen);
    // Out-of-range inputs are kept unclamped in the levels.
    tool.SetLowInput(300); // stored as given
    tool.SetGamma(2);
    EXPECT_EQ(tool.Levels().LowInput[hcGreen], 300);
    EXPECT_EQ(tool.Levels().LowInput[hcValue], 0);
    // With a channel outside 0..4 selected, setters change no channel; the loop below checks that
    // all five HighOutput entries still hold 255.
    tool.SetChannel(7); // addresses nothing
    tool.SetHighOutput(3);
    for (int ch = 0; ch < 5; ++ch)
        EXPECT_EQ(tool.Levels().HighOutput[ch], 255);
    tool.SetChannel(hcGreen);
    // ResetChannel restores the defaults of the selected channel only.
    tool.ResetChannel();
    EXPECT_EQ(tool.Levels().LowInput[hcGreen], 0);
    EXPECT_EQ(tool.Levels().Gamma[hcGreen], 1.0);
}

// CalculateTransfers fills Input[channel][level] with display values in 0..255. Level 75 lies
// halfway between 50 and 100, hence 0.5.
TEST(Levels, DisplayTransfer) {
    TgmLevels levels;
    levels.LowInput[1] = 50;
    levels.HighInput[1] = 100;
    levels.LowInput[2] = 80;
    levels.HighInput[2] = 80;
    levels.Gamma[3] = 2;
    levels.CalculateTransfers();
    EXPECT_EQ(levels.Input[1][40], 0);
    EXPECT_EQ(levels.Input[1][75], 128); // 0.5 × 255 + 0.5 = 128
    EXPECT_EQ(levels.Input[1][120], 255);
    EXPECT_EQ(levels.Input[2][80], 0); // equal ends: a plain shift, limited to 0..1
    EXPECT_EQ(levels.Input[2][81], 255);
    // Gamma 2 uses the exponent 1/2, so the expected value is a square root.
    EXPECT_EQ(levels.Input[3][64], Rnd(std::sqrt(64 / 255.0) * 255 + 0.5));
    EXPECT_EQ(levels.Input[0][7], 8); // 7.5 rounds to even
}

namespace {

// bins lists (red level, pixel count) pairs. previousLow is the red low input before Stretch, and
// low and high are the expected results.
struct StretchCase {
    std::string name;
    std::vector<std::pair<int, int>> bins; // level, pixels
    int previousLow;
    int low, high;
};

class AutoLevels : public testing::TestWithParam<StretchCase> {};

TEST_P(AutoLevels, InputRangeOfTheRedChannel) {
    const StretchCase& c = GetParam();
    int total = 0;
    for (auto [level, n] : c.bins)
        total += n;
    // The image is one row holding every pixel. The empty case gives a 1 × 0 image, so no pixel is
    // set. Green and blue are fixed at 9.
    TBitmap32 img(std::max(total, 1), total ? 1 : 0);
    int x = 0;
    for (auto [level, n] : c.bins)
        for (int i = 0; i < n; ++i)
            img.SetPixel(x++, 0, Color32(std::uint8_t(level), 9, 9));
    TgmGimpHistogram h;
    h.Compute(img);
    TgmLevels levels;
    // Settings away from the defaults, so the test can show that Stretch resets gamma, the output
    // ends and the value channel.
    levels.LowInput[1] = c.previousLow;
    levels.Gamma[1] = 3;
    levels.HighOutput[1] = 7;
    levels.LowInput[0] = 44;
    // The second argument selects colour mode, in which the red, green and blue channels are
    // stretched and the value channel reset.
    levels.Stretch(h, true);
    EXPECT_EQ(levels.LowInput[1], c.low);
    EXPECT_EQ(levels.HighInput[1], c.high);
    EXPECT_EQ(levels.Gamma[1], 1.0);
    EXPECT_EQ(levels.HighOutput[1], 255);
    EXPECT_EQ(levels.LowInput[0], 0); // the value channel is reset in colour mode
}

// Each tail is 13 or 6 of 1000 pixels. "AllBlackKeepsLow" leaves the low input at its earlier 33
// and sets high to 0, while "Empty" sets both to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoLevels,
    testing::Values(
        // Tails of 1.3 % each are cut at the tail levels...
        StretchCase{"WideTails", {{5, 13}, {100, 974}, {250, 13}}, 0, 5, 250},
        // ...tails of 0.6 % or less are cut away entirely.
        StretchCase{"NarrowTails", {{5, 6}, {100, 988}, {250, 6}}, 0, 100, 100},
        StretchCase{"OneLevel", {{77, 10}}, 0, 77, 77},
        StretchCase{"AllBlackKeepsLow", {{0, 10}}, 33, 33, 0}, StretchCase{"Empty", {}, 33, 0, 0}),
    [](const testing::TestParamInfo<StretchCase>& info) { return info.param.name; });

} // namespace

// Both pixels have a largest channel of 40, so the value histogram holds one level. Grey mode
// stretches only channel 0 and leaves red's high input at 255.
TEST(Levels, GreyStretchUsesTheValueChannelOnly) {
    TBitmap32 img(2, 1);
    img.SetPixel(0, 0, Color32(40, 10, 10));
    img.SetPixel(1, 0, Color32(10, 10, 40));
    TgmGimpHistogram h;
    h.Compute(img);
    TgmLevelsTool tool(img);
    tool.SetIsColor(false);
    tool.AutoAdjust(h);
    EXPECT_EQ(tool.Levels().LowInput[0], 40);
    EXPECT_EQ(tool.Levels().HighInput[0], 40);
    EXPECT_EQ(tool.Levels().HighInput[1], 255);
}

// On a 320-pixel bar, level l sits at 3 + rnd(314 · l / 256). At gamma 1 the gamma arrow lies
// midway, (28 + 248) / 2 = 138. Gamma 10 moves it onto the low arrow, while 0.1 and 0 move it onto
// the high arrow.
TEST(LevelsBars, ArrowPositions) {
    TgmLevels levels;
    levels.LowInput[0] = 20;
    levels.HighInput[0] = 200; // on a 320 bar: 3 + rnd(314·20/256) = 28, 3 + rnd(245.3) = 248
    struct Case {
        double gamma;
        int position;
    } cases[] = {{1.0, 138}, {10.0, 28}, {0.1, 248}, {0.0, 248}};
    for (const Case& c : cases) {
        levels.Gamma[0] = c.gamma;
        const auto a = TgmLevelsBars::InputArrowsOf(levels, 0, 320);
        EXPECT_EQ(a.low, 28);
        EXPECT_EQ(a.high, 248);
        EXPECT_EQ(a.gamma, c.position) << c.gamma;
    }
    levels.LowOutput[2] = 255;
    levels.HighOutput[2] = 0;
    // Output arrows come back as {low, high}: 255 is at 3 + rnd(312.8) = 316 and 0 is at 3.
    EXPECT_EQ(TgmLevelsBars::OutputArrowsOf(levels, 2, 320), (std::array<int, 2>{316, 3}));
}

TEST(LevelsBars, DraggingArrows) {
    TgmLevels levels;
    TgmLevelsBars bars;
    levels.HighInput[1] = 128; // arrows at 3, 82 (gamma), 160 on a 320 bar
    // A press selects the nearest arrow, here the high one at 160 (index 2), and moves that arrow
    // to the press point at once.
    bars.InputPress(levels, 1, 150, 320);
    EXPECT_EQ(bars.ActiveArrow(), 2);
    EXPECT_EQ(levels.HighInput[1], 119); // rnd(147 / 314 × 255)
    // The high input cannot go below the low input (0) and the low input cannot go above the high
    // input.
    bars.InputMove(levels, 1, -40, 320);
    EXPECT_EQ(levels.HighInput[1], 0); // not below the low input
    levels.HighInput[1] = 255;

    // Arrows at 3, 160 (gamma: rnd(159.5) is even) and 316; delta 156.5.
    bars.InputPress(levels, 1, 100, 320);
    // The gamma arrow is nearest. The delta of 156.5 is half the distance between the low and high
    // arrows, (316 − 3) / 2.
    EXPECT_EQ(bars.ActiveArrow(), 1);
    EXPECT_EQ(levels.Gamma[1], 2.4); // 1 / 10^((100 − 159.5) / 156.5) = 2.39989 to two decimals
    // A move is limited to the low and high arrows, so 316 gives an exponent of 1 and gamma 0.1,
    // and 3 gives −1 and gamma 10.
    bars.InputMove(levels, 1, 400, 320); // limited to the high arrow
    EXPECT_EQ(levels.Gamma[1], 0.1);
    bars.InputMove(levels, 1, 0, 320);
    EXPECT_EQ(levels.Gamma[1], 10.0);

    bars.InputPress(levels, 1, 4, 320);
    EXPECT_EQ(bars.ActiveArrow(), 0);
    // The active arrow stays low while the high input changes under it; the move is then limited
    // to the new high input.
    levels.HighInput[1] = 50;
    bars.InputMove(levels, 1, 300, 320);
    EXPECT_EQ(levels.LowInput[1], 50); // not above the high input

    // A press near 316 picks the high output arrow. Dragging it to 3 sets high output 0 while low
    // output stays 0.
    bars.OutputPress(levels, 1, 310, 320);
    bars.OutputMove(levels, 1, 3, 320);
    EXPECT_EQ(levels.HighOutput[1], 0); // output ends are not ordered
    EXPECT_EQ(levels.LowOutput[1], 0);

    // Coinciding low and high arrows leave no room for the gamma: it stays.
    levels.LowInput[2] = levels.HighInput[2] = 90;
    levels.Gamma[2] = 1.5;
    TgmLevelsBars gammaBars;
    // The press is on channel 0, whose default arrows put the gamma at 160. The active arrow is
    // kept in the bars object and applies to whichever channel a later move names.
    gammaBars.InputPress(levels, 0, 160, 320);
    ASSERT_EQ(gammaBars.ActiveArrow(), 1);
    gammaBars.InputMove(levels, 2, 200, 320);
    EXPECT_EQ(levels.Gamma[2], 1.5);
    // Level 90 sits at 3 + rnd(110.4) = 113.
    gammaBars.InputPress(levels, 2, 113, 320); // all three at 113: low wins the tie
    EXPECT_EQ(gammaBars.ActiveArrow(), 0);
}

// Positions are gamma times ten. GammaText shows up to two decimals and drops trailing zeros.
TEST(LevelsBars, GammaControl) {
    EXPECT_EQ(TgmLevelsBars::GammaPosition(1.0), 10);
    EXPECT_EQ(TgmLevelsBars::GammaPosition(0.1), 1);
    EXPECT_EQ(TgmLevelsBars::GammaPosition(10.9), 109);
    EXPECT_EQ(TgmLevelsBars::GammaOfPosition(100), 10.0);
    EXPECT_EQ(TgmLevelsBars::GammaText(1.0), "1");
    EXPECT_EQ(TgmLevelsBars::GammaText(TgmLevelsBars::GammaOfPosition(9)), "0.9");
    EXPECT_EQ(TgmLevelsBars::GammaText(1.25), "1.25");
}

// The strip draws the input transfer in the upper rows and the arrows draw below it. x = 0 lies in
// the three-pixel margin and keeps the face colour.
TEST(LevelsBars, StripsAndArrowsDraw) {
    TgmLevels levels;
    levels.LowInput[0] = 128;
    levels.CalculateTransfers();
    TBitmap32 bar(320, 20);
    const TColor32 face = 0xFFF0F0F0u;
    TgmLevelsBars::DrawInputStrip(bar, levels, 0, face);
    TgmLevelsBars::DrawInputArrows(bar, levels, 0, face);
    EXPECT_EQ(bar.Pixel(0, 5), face);
    EXPECT_EQ(bar.Pixel(3, 5), 0xFF000000u);   // below the low input: black
    EXPECT_EQ(bar.Pixel(316, 5), 0xFFFFFFFFu); // white at the right end
    EXPECT_EQ(bar.Pixel(3, 12), face);
    EXPECT_EQ(bar.Pixel(160, 12), 0xFF000000u); // tip of the low arrow at 3 + rnd(314 · 128 / 256)
    EXPECT_EQ(bar.Pixel(316, 15), 0xFFFFFFFFu); // white high arrow, outlined in black
    EXPECT_EQ(bar.Pixel(315, 15), 0xFF000000u);
    // The gamma arrow sits midway between the low arrow (160) and the high arrow (316), at 238.
    EXPECT_EQ(bar.Pixel(238, 18), 0xFF808080u); // grey gamma arrow midway
    EXPECT_EQ(bar.Pixel(235, 19), 0xFF000000u);
}
