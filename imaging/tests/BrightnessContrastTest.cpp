/*
 * Checks the TgmBrightnessContrast lookup table against a brightness shift followed by contrast at
 * three times the amount. It also checks that Execute copies the image at neutral settings and
 * keeps alpha at other settings.
 */
#include "BrightnessContrast.h"
#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pixmora;
using pixmora::test::RandomImage;

namespace {

int Brightness(int c, int amount) {
    return std::clamp(c + amount, 0, 255);
}
int Contrast(int c, int amount) {
    // Moves each value away from the middle by amount·|127 − c|/255, truncated. For c = 100 and
    // amount 300 that is 8100/255 = 31, giving 69.
    const int move = amount * std::abs(127 - c) / 255;
    return std::clamp(c >= 128 ? c + move : c - move, 0, 255);
}

} // namespace

TEST(BrightnessContrast, TableIsBrightnessThenTripledContrast) {
    for (int b = -100; b <= 100; b += 5)
        for (int k = -100; k <= 100; ++k) {
            const TgmGimpLut::Table t = TgmBrightnessContrast::Table(b, k);
            for (int c = 0; c < 256; ++c)
                ASSERT_EQ(t[c], Contrast(Brightness(c, b), 3 * k)) << b << " " << k << " " << c;
        }
    // Contrast 300 pushes the ends out: 0 − 149 and 255 + 150 are limited.
    const TgmGimpLut::Table t = TgmBrightnessContrast::Table(0, 100);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    EXPECT_EQ(t[100], 100 - 300 * 27 / 255);
    EXPECT_EQ(TgmBrightnessContrast::Table(0, -100)[0], 149); // truncated toward zero
}

TEST(BrightnessContrast, NeutralCopiesAndAlphaIsKept) {
    const TBitmap32 src = RandomImage(20, 9, 2);
    TBitmap32 dst;
    TgmBrightnessContrast::Execute(src, dst, 0, 0);
    EXPECT_EQ(dst, src);
    TgmBrightnessContrast::Execute(src, dst, 40, -20);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(AlphaComponent(dst.Pixel(x, y)), AlphaComponent(src.Pixel(x, y)));
}
