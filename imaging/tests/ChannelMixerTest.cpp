/*
 * Checks TgmChannelMixer: its defaults pass a colour through unchanged, and each output row is a
 * single-precision weighted sum of red, green and blue plus a constant times 255. In monochrome
 * mode the addressed row's result fills all three channels. The bitmap path and the single-colour
 * path are checked against the same reference.
 */
#include "ChannelMixer.h"
#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pixmora;
using pixmora::test::RandomImage;

namespace {

std::uint8_t MixReference(float r, float g, float b, float gr, float gg, float gb, float k) {
    // The grouping is fixed so that float rounding is reproduced exactly. A constant of 0.1 adds
    // 25.5 before rounding to nearest.
    const float sum = ((r * gr + g * gg) + b * gb) + k * 255.0f;
    return std::uint8_t(std::clamp(std::nearbyint(sum), 0.0f, 255.0f));
}

} // namespace

TEST(ChannelMixer, DefaultsKeepTheColour) {
    TgmChannelMixer mixer;
    EXPECT_EQ(mixer.InputColor(), 0xFF000000u);
    mixer.SetInputColor(0x80123456u);
    EXPECT_EQ(mixer.MixedColor(), 0x80123456u);
}

TEST(ChannelMixer, RowsFollowTheFormulaInSinglePrecision) {
    TgmChannelMixer mixer;
    mixer.SetOutputChannel(0);
    mixer.SetRedGain(0.4f);
    mixer.SetGreenGain(0.7f);
    mixer.SetBlueGain(-0.35f);
    mixer.SetConstant(0.1f);
    mixer.SetOutputChannel(2);
    mixer.SetRedGain(1.3f);
    mixer.SetBlueGain(0.5f);
    mixer.SetConstant(-0.25f);
    mixer.SetOutputChannel(3); // ignored: the blue row is still addressed
    mixer.SetGreenGain(0.2f);
    EXPECT_EQ(mixer.OutputChannel(), 2);

    const TBitmap32 src = RandomImage(32, 32, 21);
    TBitmap32 img = src;
    mixer.Execute(img);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const TColor32 c = src.Pixel(x, y);
            const float r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
            // Red uses the first row set above. Blue uses the second, plus the green gain 0.2 set
            // after the ignored switch to channel 3. Green and alpha pass through untouched.
            const TColor32 expected =
                Color32(MixReference(r, g, b, 0.4f, 0.7f, -0.35f, 0.1f), GreenComponent(c),
                        MixReference(r, g, b, 1.3f, 0.2f, 0.5f, -0.25f), AlphaComponent(c));
            ASSERT_EQ(img.Pixel(x, y), expected) << x << "," << y;
            mixer.SetInputColor(c);
            ASSERT_EQ(mixer.MixedColor(), expected);
        }
}

TEST(ChannelMixer, MonochromeCopiesTheOutputRowToAllRows) {
    TgmChannelMixer mixer;
    mixer.SetMonochrome(true);
    mixer.SetInputColor(0x7F102030u);
    EXPECT_EQ(mixer.MixedColor(), 0x7F101010u); // (r, r, r) with the defaults

    mixer.SetGreenGain(0.5f); // a column of every row, and of the monochrome row
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(mixer.RowOf(c).red, 1.0f);
        EXPECT_EQ(mixer.RowOf(c).green, 0.5f);
    }
    EXPECT_EQ(mixer.MonochromeRow().green, 0.5f);
    EXPECT_EQ(mixer.MonochromeRow().red, 1.0f);

    TgmChannelMixer blue;
    blue.SetOutputChannel(2);
    blue.SetMonochrome(true);
    blue.SetInputColor(0xFF102030u);
    // With the blue row addressed, blue 0x30 fills all three channels and alpha stays 0xFF.
    EXPECT_EQ(blue.MixedColor(), 0xFF303030u);
}
