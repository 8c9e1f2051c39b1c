/*
 * Checks the mask, filter and shape helpers against reference code written here, or against
 * formulas spelled out in the test loops. RefRampEntry restates the colour ramp, and InCircle with
 * RefRadialBlend redraws the vignette as nested circles composited in the blend mode. InEllipse
 * with RefEllipseGradient redraws the ellipse rings followed by a 3×3 box blur, and the fast calls
 * must equal these bitmap for bitmap. The remaining tests spell out convolution, pixelation,
 * flipping, tiling, checker fill and regular-polygon corners directly. Most tests start from a
 * copy of a seeded random image, so any stray write breaks an equality.
 */
#include "GradientMasks.h"
#include "BlurTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

// Channel ch moves from c0 toward c1 by k/n, is rounded with nearbyint (halves to even in the
// default mode) and is clamped. Since k never reaches n, the last entry stops short of c1. For 0 →
// 255 with n = 2, entry 1 is 127.5, which becomes 128.
TColor32 RefRampEntry(TColor32 c0, TColor32 c1, int k, int n) {
    TColor32 c = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const double v = Channel(c0, ch) + (Channel(c1, ch) - Channel(c0, ch)) * double(k) / n;
        // Byte ch is placed at bit 8·ch, so ch = 0 is the lowest byte.
        c |= TColor32(std::clamp(int(std::nearbyint(v)), 0, 255)) << (8 * ch);
    }
    return c;
}

// The filled circle of radius r around (cx, cy): pixels closer than r + ½.
bool InCircle(int x, int y, int cx, int cy, int r) {
    // Radius 0 holds only the centre (distance 0 < 0.5). Radius 1 holds the whole 3×3 block, since
    // the diagonal 1.414 < 1.5.
    const double d = std::hypot(x - cx, y - cy);
    return d < r + 0.5;
}

// The vignette drawn as written: two images of nested circles, largest first, then
// every pixel blended with the mode's alpha-aware function.
TBitmap32 RefRadialBlend(TBitmap32 image, TColor32 centre, TColor32 edge, BlendMode mode,
                         double k) {
    const int w = image.Width(), h = image.Height();
    // The circles centre on the integer middle; rx and ry are k times the width and height,
    // rounded.
    const int mx = w / 2, my = h / 2;
    const int rx = int(std::nearbyint(k * w)), ry = int(std::nearbyint(k * h));
    // f stays -1 when both rounded radii equal the middle, and then no circle is drawn. A 10×10
    // image with k = 0.5 gives rx = ry = 5 = mx = my.
    int f = -1;
    if (ry == my && rx != mx) f = std::abs(mx - rx) + 1;
    if (rx == mx && ry != my) f = std::abs(my - ry) + 1;
    // For 40×30 and k = 1: mx = 20, my = 15, rx = 40 and ry = 30, so f = round(sqrt(19² + 14²)) =
    // round(23.6) = 24.
    if (rx != mx && ry != my)
        f = int(std::nearbyint(
            std::sqrt(double(mx - rx + 1) * (mx - rx + 1) + double(my - ry + 1) * (my - ry + 1))));
    // Both images start from the edge: its colour made opaque and a grey holding its alpha. Pixels
    // outside every circle therefore composite with the edge colour and alpha.
    TBitmap32 colour(w, h, SetAlpha(edge, 255));
    TBitmap32 alpha(w, h,
                    Color32(AlphaComponent(edge), AlphaComponent(edge), AlphaComponent(edge)));
    if (f >= 0) {
        // f + 1 entries let the radii 0 to f index the ramps directly; radius 0 takes ramp[0], the
        // centre colour.
        const std::vector<TColor32> ramp =
            ColorRamp({SetAlpha(centre, 255), SetAlpha(edge, 255)}, f + 1);
        const std::uint8_t ac = AlphaComponent(centre), ae = AlphaComponent(edge);
        const std::vector<TColor32> grey =
            ColorRamp({Color32(ac, ac, ac), Color32(ae, ae, ae)}, f + 1);
        // The largest circle goes first, so each pixel ends with the entries of the smallest
        // circle covering it, which is what RingIndex is checked to return.
        for (int i = 0; i <= f; ++i) {
            const int r = f - i;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (InCircle(x, y, mx, my, r)) {
                        colour.SetPixel(x, y, ramp[r]);
                        alpha.SetPixel(x, y, grey[r]);
                    }
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The grey's blue byte becomes the alpha of the colour pixel before the mode's blend
            // at full master opacity.
            const TColor32 src = SetAlpha(colour.Pixel(x, y), BlueComponent(alpha.Pixel(x, y)));
            image.SetPixel(x, y, BlendPixelAlpha(src, image.Pixel(x, y), 255, mode));
        }
    return image;
}

} // namespace

TEST(ColorRamp, FollowsTheFormula) {
    for (auto [c0, c1] : {std::pair{0xFF000000u, 0xFFFFFFFFu}, std::pair{0x10FF8001u, 0xF0017FFEu}})
        for (int n : {2, 3, 7, 256}) {
            const std::vector<TColor32> r = ColorRamp({c0, c1}, n);
            ASSERT_EQ(int(r.size()), n);
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(r[k], RefRampEntry(c0, c1, k, n)) << n << " " << k;
            EXPECT_EQ(r[0], c0);
            EXPECT_NE(r[n - 1], c1); // the last entry stops one step short
        }
    // Halves round to even: 0 → 1 in two steps gives 0 at k = 1 (0.5).
    EXPECT_EQ(ColorRamp({0u, 1u}, 2)[1], 0u);
    // Fewer than two colours or entries: copies.
    EXPECT_EQ(ColorRamp({0xFF123456u}, 3), (std::vector<TColor32>(3, 0xFF123456u)));
    EXPECT_EQ(ColorRamp({1u, 2u, 3u}, 1), std::vector<TColor32>{1u});
    EXPECT_TRUE(ColorRamp({1u, 2u}, 0).empty());
}

// RingIndex must equal the smallest radius whose circle holds the offset, over a 61×61 block of
// offsets.
TEST(RadialBlend, RingIndexIsTheSmallestCoveringCircle) {
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            int r = 0;
            while (!InCircle(dx, dy, 0, 0, r))
                ++r;
            ASSERT_EQ(RingIndex(dx, dy), r) << dx << "," << dy;
        }
    EXPECT_EQ(RingIndex(0, 0), 0);
}

TEST(RadialBlend, MatchesNestedCircles) {
    struct Case {
        int w, h;
        TColor32 centre, edge;
        BlendMode mode;
        double k;
    };
    // The last case gives radii of three times the image size, far past the corners.
    for (const Case& c : {Case{40, 30, 0xFFFFFFFFu, 0xFF000000u, bmMultiply, 1.0},
                          Case{33, 41, 0x80FF2000u, 0xFF0020FFu, bmNormal, 0.7},
                          Case{20, 20, 0x00FFFFFFu, 0xC0000000u, bmScreen, 0.3},
                          Case{21, 9, 0xFF808080u, 0x40102030u, bmOverlay, 0.5}, // M = R in x
                          Case{10, 10, 0xFFFF0000u, 0xFF0000FFu, bmNormal, 0.5}, // M = R: no rings
                          Case{12, 7, 0xFF00FF00u, 0xFF000000u, bmNormal, 3.0}}) {
        // Seeding from the size gives each case a different image.
        const TBitmap32 src = RandomImage(c.w, c.h, unsigned(c.w * 7 + c.h));
        TBitmap32 b = src;
        RadialBlend(b, c.centre, c.edge, c.mode, c.k);
        EXPECT_TRUE(b == RefRadialBlend(src, c.centre, c.edge, c.mode, c.k))
            << c.w << "x" << c.h << " k " << c.k;
    }
}

TEST(RadialBlend, WhiteCentreMultiplyDarkensOnlyTowardTheCorners) {
    const TBitmap32 src(40, 30, 0xFFC08040u);
    TBitmap32 b = src;
    RadialBlend(b, 0xFFFFFFFFu, 0xFF000000u, bmMultiply, 1.0);
    // The middle pixel lies in ring 0, which holds the white centre entry, and multiply must leave
    // it unchanged.
    EXPECT_EQ(b.Pixel(20, 15), src.Pixel(20, 15));
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}})
        EXPECT_LE(RedComponent(b.Pixel(x, y)), 8) << x << "," << y;
    // A transparent centre colour leaves the centre untouched.
    TBitmap32 t = src;
    RadialBlend(t, 0x00FFFFFFu, 0xFF000000u, bmNormal, 1.0);
    EXPECT_EQ(t.Pixel(20, 15), src.Pixel(20, 15));
    // No mode: nothing happens.
    TBitmap32 n = src;
    // bmNone with any colours must change nothing.
    RadialBlend(n, 0xFF000000u, 0xFF000000u, bmNone, 1.0);
    EXPECT_TRUE(n == src);
}

TEST(Convolve3x3, FollowsTheFormula) {
    const TBitmap32 src = RandomImage(13, 9, 3u);
    TBitmap32 id = src;
    // With the identity kernel and divisor 1, interior pixels keep their colour with alpha set to
    // 255, and the one-pixel border is not touched.
    Convolve3x3(id, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool border = x == 0 || y == 0 || x == 12 || y == 8;
            EXPECT_EQ(id.Pixel(x, y), border ? src.Pixel(x, y) : (src.Pixel(x, y) | 0xFF000000u));
        }

    const std::array<int, 9> wts = {-1, 2, 0, 3, -4, 5, 1, -2, 7};
    // A negative divisor flips the sign before the clamp.
    for (int divisor : {1, 3, -2}) {
        TBitmap32 b = src;
        Convolve3x3(b, wts, divisor);
        for (int y = 1; y < 8; ++y)
            for (int x = 1; x < 12; ++x) {
                TColor32 want = 0xFF000000u;
                for (int ch = 0; ch < 3; ++ch) {
                    int sum = 0;
                    for (int j = 0; j < 9; ++j)
                        sum += wts[j] * Channel(src.Pixel(x - 1 + j % 3, y - 1 + j / 3), ch);
                    // C++ integer division truncates toward zero before the clamp: a sum of 7 with
                    // divisor -2 gives -3, which clamps to 0.
                    want |= TColor32(std::clamp(sum / divisor, 0, 255)) << (8 * ch);
                }
                EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y << " / " << divisor;
            }
    }
    TBitmap32 z = src;
    // A zero divisor leaves the image unchanged.
    Convolve3x3(z, wts, 0);
    EXPECT_TRUE(z == src);
}

TEST(Pixelate, CellsTakeTheirTopLeftPixel) {
    const TBitmap32 src = RandomImage(11, 8, 5u);
    TBitmap32 one = src;
    // A block of 1 changes nothing.
    Pixelate(one, 1);
    EXPECT_TRUE(one == src);
    // A block of 20 is larger than the image, so every pixel takes pixel (0, 0).
    for (int block : {3, 4, 20}) {
        TBitmap32 b = src;
        Pixelate(b, block);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(b.Pixel(x, y), src.Pixel(x / block * block, y / block * block));
    }
    TBitmap32 none = src;
    // A block of 0 changes nothing either.
    Pixelate(none, 0);
    EXPECT_TRUE(none == src);
}

TEST(FlipImage, MirrorsRowsOrReversesThem) {
    const TBitmap32 src = RandomImage(5, 3, 8u);
    TBitmap32 hz = src, vt = src, other = src;
    // Mode 1 mirrors each row and mode 2 reverses the row order; mode 3 must leave the image
    // alone.
    FlipImage(hz, 1);
    FlipImage(vt, 2);
    FlipImage(other, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(hz.Pixel(x, y), src.Pixel(4 - x, y));
            EXPECT_EQ(vt.Pixel(x, y), src.Pixel(x, 2 - y));
        }
    EXPECT_TRUE(other == src);
}

namespace {

// Pixel centre inside the ellipse inscribed in the box (right and bottom exclusive).
bool InEllipse(long long x, long long y, long long x1, long long y1, long long x2, long long y2) {
    // Corners may come in any order, and a box of zero width or height holds no pixel.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return false;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0, rx = (x2 - x1) / 2.0,
                 ry = (y2 - y1) / 2.0;
    // Pixel centres sit at x + 0.5; for the box (0, 0)-(10, 6) the centre is (5, 3) and the radii
    // are 5 and 3. The small tolerance keeps centres that land exactly on the edge inside despite
    // floating-point error.
    const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0 + 1e-12;
}

TBitmap32 RefEllipseGradient(TBitmap32 b, TPoint p1, TPoint p2, int n, TColor32 inner,
                             TColor32 outer) {
    const int w = b.Width(), h = b.Height();
    // Coincident points skip the rings, but the blur below still runs.
    if (!(p1 == p2)) {
        b.Clear(outer);
        const int minX = std::min(p1.X, p2.X), maxX = std::max(p1.X, p2.X);
        const int minY = std::min(p1.Y, p2.Y), maxY = std::max(p1.Y, p2.Y);
        // These are half the box size, with the midpoint rounded toward zero. For (-4, -3)-(43,
        // 32): hx = 39 / 2 + 4 = 23 and hy = 29 / 2 + 3 = 17.
        const int hx = (minX + maxX) / 2 - minX, hy = (minY + maxY) / 2 - minY;
        const double l = std::sqrt(double(hx * hx + hy * hy));
        // (sx, sy) is the unit step along the half diagonal; ring i moves both box corners i such
        // steps inward, rounded to whole pixels.
        const double sx = l > 0 ? hx / l : 0, sy = l > 0 ? hy / l : 0;
        // Ring i takes entry i of a ramp running from the outer toward the inner colour; pixels
        // outside every ring keep the cleared colour.
        const std::vector<TColor32> ramp = ColorRamp({outer, inner}, n);
        for (int i = 0; i < n; ++i) {
            const long long x1 = std::llrint(minX + i * sx), y1 = std::llrint(minY + i * sy);
            const long long x2 = std::llrint(maxX - i * sx), y2 = std::llrint(maxY - i * sy);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (InEllipse(x, y, x1, y1, x2, y2))
                        b.SetPixel(x, y, (b.Pixel(x, y) & 0xFF000000u) | (ramp[i] & 0xFFFFFFu));
        }
    }
    // The box blur reads pixels it has already written, so the left and upper neighbours hold
    // blurred values; this is the running blur the test names. Border pixels stay unblurred, and
    // every blurred pixel gets alpha 255.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            TColor32 c = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        sum += Channel(b.Pixel(x + i, y + j), ch);
                // Integer division truncates the mean of the nine values.
                c |= TColor32(sum / 9) << (8 * ch);
            }
            b.SetPixel(x, y, c);
        }
    return b;
}

} // namespace

TEST(EllipseGradient, RowSpansAreThePixelCentresInside) {
    struct Box {
        long long x1, y1, x2, y2;
    };
    // The boxes include reversed corners, zero width, a single pixel and a box reaching past the
    // grid.
    for (const Box& b : {Box{0, 0, 10, 6}, Box{-3, 2, 4, 3}, Box{5, 9, -2, -1}, Box{1, 1, 2, 2},
                         Box{0, 0, 1, 17}, Box{3, 3, 3, 9}}) {
        for (long long y = -12; y < 20; ++y) {
            long long l = 0, r = -1;
            // l and r are the inclusive span on row y; when the call returns false, no pixel of
            // the row is inside.
            const bool any = EllipseRowSpan(b.x1, b.y1, b.x2, b.y2, y, l, r);
            for (long long x = -12; x < 20; ++x)
                EXPECT_EQ(any && x >= l && x <= r, InEllipse(x, y, b.x1, b.y1, b.x2, b.y2))
                    << x << "," << y << " box " << b.x1 << "," << b.y1 << "-" << b.x2 << ","
                    << b.y2;
        }
    }
}

TEST(EllipseGradient, MatchesRingsDrawnInOrderAndTheRunningBlur) {
    struct Case {
        int w, h;
        TPoint p1, p2;
        int n;
    };
    // The recipes' geometry (a box larger than the image), a box inside it, a box given
    // from its other corner, rings that outnumber the box's half size, and one point.
    for (const Case& c : {Case{40, 30, {-4, -3}, {43, 32}, 12}, Case{33, 25, {5, 4}, {27, 20}, 6},
                          Case{20, 20, {18, 2}, {1, 17}, 2}, Case{24, 16, {2, 3}, {12, 9}, 14},
                          Case{12, 10, {5, 5}, {5, 5}, 4}}) {
        const TBitmap32 src = RandomImage(c.w, c.h, unsigned(c.n + c.w));
        TBitmap32 b = src;
        EllipseGradient(b, c.p1, c.p2, c.n, 0xFFFFFFFFu, 0x806F6F6Fu);
        EXPECT_TRUE(b == RefEllipseGradient(src, c.p1, c.p2, c.n, 0xFFFFFFFFu, 0x806F6F6Fu))
            << c.w << "x" << c.h << " n " << c.n;
    }
    TBitmap32 one = RandomImage(8, 8, 1u);
    const TBitmap32 before = one;
    // A single ring is expected to leave the image unchanged, blur included.
    EllipseGradient(one, {0, 0}, {7, 7}, 1, 0xFFFFFFFFu, 0xFF000000u);
    EXPECT_TRUE(one == before);
}

TEST(TileImage, CoversTheImageFromTheTopLeft) {
    TBitmap32 tile(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tile.SetPixel(x, y, 0xFF000000u | TColor32(y * 3 + x));
    TBitmap32 b(8, 5, clWhite32);
    // Tiles start at (0, 0), so pixel (x, y) takes tile pixel (x % 3, y % 2).
    TileImage(b, tile);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(b.Pixel(x, y), tile.Pixel(x % 3, y % 2));

    // A blending tile with a transparent hole lets the image show through.
    TBitmap32 dot(2, 2, 0xFF000000u);
    dot.SetPixel(1, 1, 0x00000000u);
    // With the blend draw mode, the tile's transparent pixel lets the image show through.
    dot.SetDrawMode(dmBlend);
    TBitmap32 c(4, 4, 0xFF336699u);
    TileImage(c, dot);
    EXPECT_EQ(c.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(c.Pixel(3, 3), 0xFF336699u);
}

TEST(CheckerFill, SquaresAnchoredAtTheRectangle) {
    for (bool small : {true, false}) {
        const int s = small ? 4 : 8;
        TBitmap32 b(30, 20, 0x12345678u);
        // Squares are counted from the rectangle's corner (-3, 2); pixels at x ≥ 25 or y < 2 keep
        // the old colour, and the bottom edge lies below the image. At (0, 2), 3/4 + 0/4 is even,
        // so that pixel takes the even-square colour.
        CheckerFill(b, TRect{-3, 2, 25, 40}, small);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                TColor32 want = 0x12345678u;
                if (x < 25 && y >= 2)
                    want = (((x + 3) / s + (y - 2) / s) % 2) ? 0xFFB0B0B0u : 0xFFFFFFFFu;
                EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(RegularPolygon, CornersAroundTheCentre) {
    // Two corners and 101 corners both give no points.
    EXPECT_TRUE(RegularPolygonPoints({0, 0}, {5, 0}, 2).empty());
    EXPECT_TRUE(RegularPolygonPoints({0, 0}, {5, 0}, 101).empty());
    // n corners come back as n + 1 points, the last repeating the first; the radius and start
    // angle come from the vector from the centre to the second point.
    const std::vector<TPoint> sq = RegularPolygonPoints({10, 10}, {15, 10}, 4);
    ASSERT_EQ(sq.size(), 5u);
    EXPECT_EQ(sq[0], (TPoint{15, 10}));
    EXPECT_EQ(sq[1], (TPoint{10, 15})); // y grows downward: +90° is below
    EXPECT_EQ(sq[2], (TPoint{5, 10}));
    EXPECT_EQ(sq[3], (TPoint{10, 5}));
    EXPECT_EQ(sq[4], sq[0]);
    // The radius is 5, and corner j sits at the start angle plus j thirds of a turn, rounded with
    // nearbyint.
    const std::vector<TPoint> tri = RegularPolygonPoints({0, 0}, {3, 4}, 3); // r = 5
    for (std::size_t j = 0; j < 3; ++j) {
        const double a = std::atan2(4.0, 3.0) + 2 * std::numbers::pi * double(j) / 3;
        EXPECT_EQ(tri[j], (TPoint{int(std::nearbyint(5 * std::cos(a))),
                                  int(std::nearbyint(5 * std::sin(a)))}));
    }

    // Two corners draw nothing; the pen mode comes back.
    TBitmap32 b(20, 20, clWhite32);
    TCanvas32 canvas(b);
    canvas.Pen.Mode = pmCopy;
    // Two corners draw nothing, and the pen mode set beforehand comes back afterwards.
    RegularPolygon(canvas, {10, 10}, {15, 10}, true, pmNotXor, 2);
    EXPECT_TRUE(b == TBitmap32(20, 20, clWhite32));
    canvas.Pen.Color = clBlack32;
    canvas.Brush.Color = 0xFFFF0000u;
    RegularPolygon(canvas, {10, 10}, {16, 10}, true, pmNotXor, 6);
    EXPECT_EQ(canvas.Pen.Mode, pmCopy);
    EXPECT_EQ(b.Pixel(10, 10) & 0xFFFFFF, 0xFF0000u); // filled with the brush
    TBitmap32 line(20, 20, clWhite32);
    TCanvas32 lc(line);
    lc.Pen.Color = clBlack32;
    RegularPolygon(lc, {10, 10}, {16, 10}, false, pmCopy, 6);
    EXPECT_EQ(line.Pixel(10, 10), clWhite32); // a polyline leaves the inside alone
    EXPECT_EQ(line.Pixel(16, 10) & 0xFFFFFF, 0u);
}
