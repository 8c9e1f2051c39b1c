/*
 * Checks the linear and radial gradient drawing against reference drawings built here from the
 * same colour table. RainbowStops makes every table entry different, so an index that is off by
 * one changes the bitmap. RefLine, RefLinear and RefRadial redraw each gradient line by line or
 * circle by circle, and the tests require the fast calls to match them bitmap for bitmap. Further
 * tests pin the table length chosen from the two points, the inputs that leave a bitmap untouched,
 * and equal output with one or two threads.
 */
#include "Blend32.h"
#include "BlurTestImages.h"
#include "Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

// A gradient whose table entries are all different: red counts up, blue down.
void RainbowStops(TgmGradientItem& g) {
    // Clearing first keeps the item's default stops out of the table.
    g.ClearStops();
    g.RGBGradient().AddStop(0xFF0000FFu, 0.0);
    g.RGBGradient().AddStop(0xFFFF00FFu, 0.5);
    g.RGBGradient().AddStop(0xFFFFFF00u, 1.0);
    // The two opacity stops are equal, so the alpha is the same in every entry.
    g.AlphaGradient().AddStop(0xFFFF0000u, 0.0);
    g.AlphaGradient().AddStop(0xFFFF0000u, 1.0);
}

// llround sends halves away from zero whatever the rounding mode, so 2.5 gives 3 and -2.5 gives
// -3, unlike llrint and nearbyint used elsewhere.
long long RoundAway(double v) {
    return std::llround(v);
}

// A one-pixel line from (x0, 0) to (x1, h), end excluded, drawn pixel by pixel.
void RefLine(TBitmap32& b, long long x0, long long x1, long long h, TColor32 c) {
    // The longer of the horizontal extent d and the height h picks the axis stepped one pixel at a
    // time, so the line has no gaps.
    const long long dx = x1 - x0, d = std::llabs(dx);
    auto set = [&](long long x, long long y) {
        // Lines shifted past the image edges arrive here, so coordinates outside the bitmap are
        // dropped instead of written.
        if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height()) b.SetPixel(int(x), int(y), c);
    };
    // One pixel per row; for x0 = 2, x1 = 5 and h = 6, row 3 gets x = 2 + round(1.5) = 4.
    if (d <= h) {
        for (long long y = 0; y < h; ++y)
            set(x0 + RoundAway(double(dx) * y / h), y);
    } else {
        // One pixel per column, stepping toward x1; t stops before d, so the end point is left
        // out.
        for (long long t = 0; t < d; ++t)
            set(x0 + (dx > 0 ? t : -t), RoundAway(double(t) * h / d));
    }
}

// The linear gradient drawn as written: fills for rows and columns, and the three
// groups of lines for a diagonal.
TBitmap32 RefLinear(TBitmap32 b, TPoint p1, TPoint p2, bool reversed, TgmGradientItem& g) {
    const int w = b.Width(), h = b.Height();
    // Sets the length, refreshes and copies the table; reversing the copy is the only effect of
    // reversed.
    auto table = [&](int n) {
        g.SetGradientLength(n);
        g.RefreshColorTable();
        std::vector<TColor32> t = g.ColorTable();
        if (reversed) std::reverse(t.begin(), t.end());
        return t;
    };
    if (p1.Y == p2.Y || p1.X == p2.X) {
        // Equal X means the points differ only in Y, so the ramp runs down the rows and each line
        // is a full row; otherwise each line is a column.
        const bool rows = p1.X == p2.X;
        const int a = rows ? p1.Y : p1.X, c = rows ? p2.Y : p2.X;
        const int lo = std::min(a, c), hi = std::max(a, c), span = hi - lo;
        // The table covers both points inclusively: points at 10 and 20 give a span of 10 and 11
        // entries.
        const std::vector<TColor32> t = table(span + 1);
        // i can fall outside the image when a point lies off it, and such lines are skipped whole.
        auto line = [&](int i, TColor32 col) {
            for (int j = 0; j < (rows ? w : h); ++j)
                if (i >= 0 && i < (rows ? h : w))
                    rows ? b.SetPixel(j, i, col) : b.SetPixel(i, j, col);
        };
        // Lines before the lower point take the colour of whichever point sits there: t[0] when a
        // < c, t[span] otherwise. The next loop does the same beyond hi.
        for (int i = 0; i < lo; ++i)
            line(i, a < c ? t[0] : t[span]);
        for (int i = hi; i < (rows ? h : w); ++i)
            line(i, a < c ? t[span] : t[0]);
        for (int d = 0; d <= span; ++d)
            line(lo + d, a < c ? t[d] : t[span - d]);
        return b;
    }
    const bool p1Left = p1.X < p2.X;
    const TPoint l = p1Left ? p1 : p2, r = p1Left ? p2 : p1;
    // k is the x-per-y slope of lines perpendicular to p1→p2, each drawn from its x at y = 0 (top)
    // to its x at y = h (bot). For (4, 3)→(20, 12): k = 0.5625, topL = 4 + rint(1.6875) = 6 and
    // topR = 20 + rint(6.75) = 27, so span = 21 and the table has 22 entries.
    const double k = std::abs(double(p2.Y - p1.Y)) / std::abs(double(p2.X - p1.X));
    const int sgn = l.Y < r.Y ? 1 : -1;
    const long long topL = l.X + sgn * std::llrint(k * l.Y),
                    botL = l.X - sgn * std::llrint(k * (h - l.Y));
    const long long topR = r.X + sgn * std::llrint(k * r.Y),
                    botR = r.X - sgn * std::llrint(k * (h - r.Y));
    const long long span = topR - topL;
    const std::vector<TColor32> t = table(int(span + 1));
    // p1 always gets t[0], so cs and ce swap with the order of the points.
    const TColor32 cs = p1Left ? t[0] : t[span], ce = p1Left ? t[span] : t[0];
    // This is the number of unit shifts until the line lies wholly past the left edge (its larger
    // end reaches x = 0) or past the right edge (its smaller end reaches w). Which end is larger
    // depends on the lean given by sgn.
    const long long leftN = l.Y < r.Y ? topL : botL, rightN = l.Y < r.Y ? w - botR : w - topR;
    // Side fills go first and the ramp last, so where rounded lines share a pixel the ramp colour
    // stays.
    for (long long c = 0; c <= leftN; ++c)
        RefLine(b, topL - c, botL - c, h, cs);
    for (long long c = 0; c <= rightN; ++c)
        RefLine(b, topR + c, botR + c, h, ce);
    // Line i is the left line moved i columns; when p1 is the right point the index runs backward
    // so that p1 keeps t[0].
    for (long long i = 0; i <= span; ++i)
        RefLine(b, topL + i, botL + i, h, t[p1Left ? i : span - i]);
    return b;
}

// The radial gradient as written: clear, then each circle filled and outlined.
TBitmap32 RefRadial(TBitmap32 b, TPoint c, TPoint p, bool reversed, TgmGradientItem& g) {
    // e is both the table length and the number of circles. Along a row or column it is the
    // distance plus one; otherwise it is the rounded hypot of the offsets, each plus one. For
    // example, (3, 4) and (14, 9) give hypot(-10, -4) ≈ 10.77, which rounds to 11.
    int e;
    if (c.Y == p.Y)
        e = std::abs(p.X - c.X) + 1;
    else if (c.X == p.X)
        e = std::abs(p.Y - c.Y) + 1;
    else
        e = int(std::nearbyint(std::hypot(c.X - p.X + 1, c.Y - p.Y + 1)));
    g.SetGradientLength(e);
    g.RefreshColorTable();
    std::vector<TColor32> t = g.ColorTable();
    if (reversed) std::reverse(t.begin(), t.end());
    // Pixels outside every circle keep the last entry.
    b.Clear(t[e - 1]);
    // Circles go largest first and each one blends over what is already there. A pixel is
    // therefore blended once for every circle that holds it, and once more in the ring band of the
    // smallest such circle.
    for (int r = e; r >= 1; --r)
        for (int pass = 0; pass < 2; ++pass) // fill, then the outline ring
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x) {
                    const long long d2 =
                        (long long)(x - c.X) * (x - c.X) + (long long)(y - c.Y) * (y - c.Y);
                    // Comparing squared integer distances avoids rounding; r = 1 covers only the
                    // centre, since only d2 = 0 is below 1.
                    const bool inside = d2 < (long long)r * r;
                    const bool ring = inside && d2 >= (long long)(r - 1) * (r - 1);
                    if (pass == 0 ? inside : ring)
                        b.SetPixel(x, y, BlendReg(t[r - 1], b.Pixel(x, y)));
                }
    return b;
}

} // namespace

TEST(DrawLinearGradient, SameRowSpansTheTableBetweenThePoints) {
    TgmGradientItem g;
    RainbowStops(g);
    TBitmap32 a(30, 10), b(30, 10), c(30, 10);
    DrawLinearGradient(&a, {10, 5}, {20, 5}, false, &g);
    // Points 10 apart on a row give 10 + 1 entries.
    ASSERT_EQ(g.GradientLength(), 11);
    const std::vector<TColor32> t = g.ColorTable();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            // Columns left of 10 keep t[0] and columns right of 20 take t[10]; between them the
            // table advances one entry per column.
            const TColor32 want = x < 10 ? t[0] : x > 20 ? t[10] : t[x - 10];
            EXPECT_EQ(a.Pixel(x, y), want) << x << "," << y;
        }
    DrawLinearGradient(&b, {20, 5}, {10, 5}, false, &g);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(b.Pixel(x, 3), x < 10 ? t[10] : x > 20 ? t[0] : t[10 - (x - 10)]);
    DrawLinearGradient(&c, {10, 5}, {20, 5}, true, &g);
    EXPECT_TRUE(c == b); // reversed equals the points exchanged
}

// The cases cover vertical pairs, shallow and steep diagonals, the same points swapped, points
// outside the image, and two adjacent points.
TEST(DrawLinearGradient, MatchesTheLinesDrawnOneByOne) {
    struct Case {
        int w, h;
        TPoint p1, p2;
        bool reversed;
    };
    for (const Case& c :
         {Case{30, 10, {3, 4}, {3, 8}, false}, Case{12, 20, {5, 15}, {5, 2}, true},
          Case{25, 18, {4, 3}, {20, 12}, false}, Case{25, 18, {20, 12}, {4, 3}, false},
          Case{25, 18, {4, 14}, {19, 2}, true}, Case{20, 16, {2, 2}, {4, 14}, false},
          Case{20, 16, {3, 1}, {18, 3}, false}, Case{17, 13, {-5, -4}, {30, 20}, false},
          Case{17, 13, {30, -2}, {-3, 25}, false}, Case{16, 12, {7, 5}, {8, 6}, true}}) {
        TgmGradientItem g;
        RainbowStops(g);
        const TBitmap32 src = RandomImage(c.w, c.h, 3u);
        TBitmap32 fast = src;
        DrawLinearGradient(&fast, c.p1, c.p2, c.reversed, &g);
        // A second item with the same stops keeps the reference from depending on what the draw
        // left in g.
        TgmGradientItem g2;
        RainbowStops(g2);
        EXPECT_TRUE(fast == RefLinear(src, c.p1, c.p2, c.reversed, g2))
            << c.p1.X << "," << c.p1.Y << " → " << c.p2.X << "," << c.p2.Y;
    }
}

// Coincident points, a null gradient and a null bitmap must each leave b as it was.
TEST(DrawLinearGradient, NothingForMissingInputsOrOnePoint) {
    TgmGradientItem g;
    const TBitmap32 src = RandomImage(8, 8, 1u);
    TBitmap32 b = src;
    DrawLinearGradient(&b, {3, 3}, {3, 3}, false, &g);
    DrawLinearGradient(&b, {0, 0}, {5, 5}, false, nullptr);
    DrawLinearGradient(nullptr, {0, 0}, {5, 5}, false, &g);
    EXPECT_TRUE(b == src);
}

TEST(DrawRadialGradient, MatchesTheCirclesDrawnOneByOne) {
    struct Case {
        int w, h;
        TPoint c, p;
        bool reversed;
        bool translucent;
    };
    for (const Case& k :
         {Case{21, 17, {10, 8}, {10, 18}, false, false}, Case{21, 17, {3, 4}, {14, 9}, true, false},
          Case{15, 15, {7, 7}, {2, 7}, false, true}, Case{19, 11, {-4, 20}, {5, 3}, false, true}}) {
        TgmGradientItem g;
        RainbowStops(g);
        // Two different opacity stops make the circles translucent, so the repeated blending of
        // nested circles is compared too.
        if (k.translucent) {
            g.AlphaGradient().Clear();
            g.AlphaGradient().AddStop(0xFFC00000u, 0.0);
            g.AlphaGradient().AddStop(0xFF100000u, 1.0);
        }
        const TBitmap32 src = RandomImage(k.w, k.h, 4u);
        TBitmap32 fast = src;
        DrawRadialGradient(&fast, k.c, k.p, k.reversed, &g);
        EXPECT_TRUE(fast == RefRadial(src, k.c, k.p, k.reversed, g)) << k.c.X << "," << k.c.Y;
    }
}

TEST(DrawRadialGradient, RadiusFromThePoints) {
    TgmGradientItem g;
    RainbowStops(g);
    TBitmap32 b(30, 30);
    DrawRadialGradient(&b, {15, 10}, {15, 20}, false, &g); // directly below, 10 away
    EXPECT_EQ(g.GradientLength(), 11);
    const std::vector<TColor32> t = g.ColorTable();
    EXPECT_EQ(b.Pixel(15, 10), t[0]);
    EXPECT_EQ(b.Pixel(15, 20), t[10]);
    // The corner lies outside every circle and so keeps the cleared last entry.
    EXPECT_EQ(b.Pixel(0, 0), t[10]);

    const TBitmap32 before = RandomImage(30, 30, 2u);
    TBitmap32 none = before;
    DrawRadialGradient(&none, {15, 10}, {16, 11}, false, &g); // e = 0
    // A point equal to the centre also leaves the image as it was.
    DrawRadialGradient(&none, {15, 10}, {15, 10}, false, &g);
    EXPECT_TRUE(none == before);
}

TEST(GradientDraws, SameResultWithOneOrTwoThreads) {
    TgmGradientItem g;
    RainbowStops(g);
    TBitmap32 a1(64, 48), a2(64, 48), b1(64, 48), b2(64, 48);
    // Both runs use the same item and the same inputs; only the thread count differs.
    WithThreads(1, [&] {
        DrawLinearGradient(&a1, {5, 40}, {60, 3}, false, &g);
        DrawRadialGradient(&b1, {30, 20}, {50, 45}, false, &g);
    });
    WithThreads(2, [&] {
        DrawLinearGradient(&a2, {5, 40}, {60, 3}, false, &g);
        DrawRadialGradient(&b2, {30, 20}, {50, 45}, false, &g);
    });
    EXPECT_TRUE(a1 == a2);
    EXPECT_TRUE(b1 == b2);
}
