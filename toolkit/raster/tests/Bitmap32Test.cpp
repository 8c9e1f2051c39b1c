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

// Large pictures live in huge-page buffers, small ones on the heap: growing, shrinking,
// copying and moving across that line must keep every pixel and free the right way
// (the sanitizers check the second).
TEST(Bitmap32, StorageAcrossTheLargeBufferLine) {
    TBitmap32 big(1200, 900, 0xFF102030u); // over the 1 MB line
    big.SetPixel(1199, 899, 0xFF405060u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.Bits()) % 64, 0u);
    TBitmap32 copy = big;
    EXPECT_EQ(copy, big);
    TBitmap32 moved = std::move(copy);
    EXPECT_EQ(moved.Pixel(1199, 899), 0xFF405060u);
    moved.SetSize(10, 10, clWhite32); // back under the line
    EXPECT_EQ(moved.Pixel(9, 9), clWhite32);
    moved.SetSize(2000, 1000, clBlack32); // and over it again
    EXPECT_EQ(moved.Pixel(1999, 999), clBlack32);
    big = moved;
    EXPECT_EQ(big.Width(), 2000);
    EXPECT_EQ(big.Pixel(0, 0), clBlack32);
}
