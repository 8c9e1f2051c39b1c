#include "PixelRect.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>

using namespace pixmora;

namespace {

TSceneBitmap Numbered(int w, int h) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 9, y * 13, 7, 0x20 + x + 5 * y));
    return b;
}

} // namespace

// Every rectangle against the plain rule: inside the picture its pixel, outside clear.
TEST(CutRect, InsideCopiedOutsideTransparent) {
    const TSceneBitmap pic = Numbered(9, 7);
    const TRect rects[] = {
        {2, 1, 6, 5},     // inside
        {0, 0, 9, 7},     // the whole picture
        {-3, -2, 4, 3},   // over the top-left corner
        {5, 4, 12, 10},   // over the bottom-right corner
        {-2, 3, 11, 5},   // wider than the picture
        {20, 20, 23, 22}, // wholly outside
        {-4, -4, -1, 2},  // wholly outside to the left
    };
    for (const TRect& r : rects) {
        const TSceneBitmap cut = CutRect(pic, r);
        ASSERT_EQ(cut.Width(), r.Width());
        ASSERT_EQ(cut.Height(), r.Height());
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) {
                const int sx = x + r.Left, sy = y + r.Top;
                const bool inside = sx >= 0 && sy >= 0 && sx < pic.Width() && sy < pic.Height();
                ASSERT_EQ(cut.Pixel(x, y), inside ? pic.Pixel(sx, sy) : 0u)
                    << r.Left << "," << r.Top << " at " << x << "," << y;
            }
    }
    EXPECT_TRUE(CutRect(pic, {3, 3, 3, 5}).IsEmpty());
    EXPECT_TRUE(CutRect(pic, {4, 4, 2, 6}).IsEmpty());
    EXPECT_EQ(CutRect(TSceneBitmap(), {0, 0, 2, 2}).Pixel(1, 1), 0u);
}

TEST(MakeOpaque, SetsAlphaKeepsColour) {
    std::mt19937 rng(5);
    TBitmap32 b(37, 3); // an odd count, so the vector loop's tail runs too
    for (std::size_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = rng();
    const TBitmap32 before = b;
    int changes = 0;
    b.SetOnChange([&](TBitmap32&) { ++changes; });
    MakeOpaque(b);
    for (std::size_t i = 0; i < b.PixelCount(); ++i)
        ASSERT_EQ(b.Bits()[i], before.Bits()[i] | 0xFF000000u) << i;
    EXPECT_EQ(changes, 1);
}

// A shared bitmap is shown without a copy and never written: a change through the
// scene bitmap copies first, and the pixels outlive the caller's reference.
TEST(SharePixels, ReadOnlyAndKeepsThePixelsAlive) {
    auto pixels = std::make_shared<TBitmap32>(3, 2, 0x80112233u);
    TSceneBitmap b;
    SharePixels(b, pixels);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(static_cast<const void*>(std::as_const(b).ScanLine(1)),
              static_cast<const void*>(pixels->ScanLine(1)));
    b.SetPixel(1, 1, 0xFF00FF00u);
    EXPECT_EQ(pixels->Pixel(1, 1), 0x80112233u);
    EXPECT_EQ(b.Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(0, 0), 0x80112233u);

    TSceneBitmap c;
    SharePixels(c, std::make_shared<TBitmap32>(2, 2, 0x01020304u)); // the only owner is c
    const TSceneBitmap copy = c;
    c.SetSize(1, 1);
    EXPECT_EQ(copy.Pixel(1, 1), 0x01020304u);
}

// Assigning a same-size bitmap writes over the buffer only when nobody else sees it.
TEST(SceneBitmapAssignFrom, NeverWritesIntoAnImageHeldElsewhere) {
    TSceneBitmap b(3, 2, 0xFF000000u);
    const QImage held = b.Image();
    b.AssignFrom(TBitmap32(3, 2, 0xFFFFFFFFu));
    EXPECT_EQ(reinterpret_cast<const TColor32*>(held.constScanLine(0))[0], 0xFF000000u);
    const void* own = std::as_const(b).ScanLine(0);
    b.AssignFrom(TBitmap32(3, 2, 0x12345678u)); // now its own: written in place
    EXPECT_EQ(static_cast<const void*>(std::as_const(b).ScanLine(0)), own);
    EXPECT_EQ(b.Pixel(2, 1), 0x12345678u);

    auto shared = std::make_shared<TBitmap32>(3, 2, 0xFF0000FFu);
    SharePixels(b, shared);
    b.AssignFrom(TBitmap32(3, 2, 0xFF00FF00u));
    EXPECT_EQ(shared->Pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(2, 1), 0xFF00FF00u);
}
