/*
 * Checks the scene bitmap: emptiness when either side is zero, an exact pixel round trip through
 * TBitmap32 that keeps colour under zero alpha, per-pixel traces of rotations and flips, solid and
 * tiled fills, and change signals. BeginUpdate and EndUpdate batch those signals, and copies do
 * not carry them.
 */
#include "SceneBitmap.h"
#include "Bitmap32.h"

#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// 3 × 2 with a distinct value (alpha included) in every pixel.
TSceneBitmap Numbered() {
    TSceneBitmap b(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixel(x, y, Color32(x * 10, y * 10, 7, 0x40 + x + 3 * y));
    return b;
}

// Reads each line through ScanLine, taking only Width pixels, so the result holds no row padding.
std::vector<TColor32> Rows(const TSceneBitmap& b) {
    std::vector<TColor32> out;
    for (int y = 0; y < b.Height(); ++y)
        out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Width());
    return out;
}

} // namespace

TEST(SceneBitmap, EmptyWhenEitherSideIsZero) {
    TSceneBitmap b(5, 0);
    EXPECT_TRUE(b.IsEmpty());
    // A zero height leaves the width as given.
    EXPECT_EQ(b.Width(), 5);
    b.SetSize(2, 3, clWhite32);
    EXPECT_FALSE(b.IsEmpty());
    EXPECT_EQ(b.Pixel(1, 2), clWhite32);
    EXPECT_EQ(b.Image().format(), QImage::Format_ARGB32);
}

TEST(SceneBitmap, CopiesToAndFromBitmap32WithoutChange) {
    TBitmap32 src(4, 3);
    for (int i = 0; i < 12; ++i)
        src.Bits()[i] = 0x01020304u * i + (i << 28); // alpha 0..0xB0
    // Colour must survive zero alpha in both directions, so the two formats are not premultiplied
    // through the transfer.
    src.SetPixel(0, 0, 0x00FF0000u);                 // transparent red must stay red
    TSceneBitmap scene;
    scene.AssignFrom(src);
    TBitmap32 back;
    scene.AssignTo(back);
    EXPECT_EQ(back, src);
}

TEST(SceneBitmap, RotateAndFlip) {
    const TSceneBitmap b = Numbered();
    // Pixel (x, y) of the source lands where each transform puts it.
    struct Case {
        const char* name;
        void (*op)(TSceneBitmap&);
        int w, h;
        int (*dx)(int x, int y), (*dy)(int x, int y);
    };
    const Case cases[] = {
        {"+90", [](TSceneBitmap& s) { s.Rotate(90); }, 2, 3, [](int, int y) { return 1 - y; },
         [](int x, int) { return x; }},
        {"-90", [](TSceneBitmap& s) { s.Rotate(-90); }, 2, 3, [](int, int y) { return y; },
         [](int x, int) { return 2 - x; }},
        {"180", [](TSceneBitmap& s) { s.Rotate(180); }, 3, 2, [](int x, int) { return 2 - x; },
         [](int, int y) { return 1 - y; }},
        {"flipH", [](TSceneBitmap& s) { s.FlipHorizontal(); }, 3, 2,
         [](int x, int) { return 2 - x; }, [](int, int y) { return y; }},
        {"flipV", [](TSceneBitmap& s) { s.FlipVertical(); }, 3, 2, [](int x, int) { return x; },
         [](int, int y) { return 1 - y; }},
    };
    for (const Case& c : cases) {
        TSceneBitmap t = b;
        c.op(t);
        ASSERT_EQ(t.Width(), c.w) << c.name;
        ASSERT_EQ(t.Height(), c.h) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(t.Pixel(c.dx(x, y), c.dy(x, y)), b.Pixel(x, y)) << c.name;
    }
    TSceneBitmap t = b;
    t.Rotate(90);
    t.Rotate(-90);
    // Rotations of +90 and −90 undo each other exactly.
    EXPECT_EQ(Rows(t), Rows(b));
}

TEST(SceneBitmap, FillsAndChangeSignals) {
    TSceneBitmap b(4, 3);
    int changes = 0;
    b.SetOnChange([&](TSceneBitmap&) { ++changes; });
    b.Fill(0x80112233u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Pixel(3, 2), 0x80112233u);

    TSceneBitmap pattern(2, 2);
    pattern.SetPixel(0, 0, 1);
    pattern.SetPixel(1, 0, 2);
    pattern.SetPixel(0, 1, 3);
    pattern.SetPixel(1, 1, 4);
    b.BeginUpdate();
    // Tiling the 2 × 2 pattern gives rows 1 2 1 2 / 3 4 3 4 / 1 2 1 2. That is symmetric, so the
    // flip leaves it unchanged.
    b.FillTiled(pattern);
    b.FlipVertical();
    // Neither the fill nor the flip signals while an update is open.
    EXPECT_EQ(changes, 1);
    b.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Rows(b), (std::vector<TColor32>{1, 2, 1, 2, 3, 4, 3, 4, 1, 2, 1, 2}));

    // A copy neither takes nor triggers the original's handler.
    TSceneBitmap copy(b);
    copy.Fill(0);
    EXPECT_EQ(changes, 2);
    b = copy;
    // Assigning into b counts as a change to b, and b keeps its own handler.
    EXPECT_EQ(changes, 3);
}
