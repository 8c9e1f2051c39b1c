#include "Bitmap32.h"

#include <gtest/gtest.h>

using namespace pixmora;

TEST(Bitmap32, SizeFillAndClippedRead) {
    TBitmap32 b(3, 2, clWhite32);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(2, 1), clWhite32);
    b.SetOuterColor(0x12345678u);
    EXPECT_EQ(b.PixelS(-1, 0), 0x12345678u);
    EXPECT_EQ(b.PixelS(3, 0), 0x12345678u);
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 0);
}
