#include "GradientMasks.h"
#include "BlurTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

TColor32 RefRampEntry(TColor32 c0, TColor32 c1, int k, int n) {
    TColor32 c = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const double v = Channel(c0, ch) + (Channel(c1, ch) - Channel(c0, ch)) * double(k) / n;
        c |= TColor32(std::clamp(int(std::nearbyint(v)), 0, 255)) << (8 * ch);
    }
    return c;
}

// The filled circle of radius r around (cx, cy): pixels closer than r + ½.
bool InCircle(int x, int y, int cx, int cy, int r) {
    const double d = std::hypot(x - cx, y - cy);
    return d < r + 0.5;
}

// The vignette drawn as written: two images of nested circles, largest first, then
// every pixel blended with the mode's alpha-aware function.
TBitmap32 RefRadialBlend(TBitmap32 image, TColor32 centre, TColor32 edge, BlendMode mode,
                         double k) {
    const int w = image.Width(), h = image.Height();
    const int mx = w / 2, my = h / 2;
    const int rx = int(std::nearbyint(k * w)), ry = int(std::nearbyint(k * h));
    int f = -1;
    if (ry == my && rx != mx) f = std::abs(mx - rx) + 1;
    if (rx == mx && ry != my) f = std::abs(my - ry) + 1;
    if (rx != mx && ry != my)
        f = int(std::nearbyint(
            std::sqrt(double(mx - rx + 1) * (mx - rx + 1) + double(my - ry + 1) * (my - ry + 1))));
    TBitmap32 colour(w, h, SetAlpha(edge, 255));
    TBitmap32 alpha(w, h,
                    Color32(AlphaComponent(edge), AlphaComponent(edge), AlphaComponent(edge)));
    if (f >= 0) {
        const std::vector<TColor32> ramp =
            ColorRamp({SetAlpha(centre, 255), SetAlpha(edge, 255)}, f + 1);
        const std::uint8_t ac = AlphaComponent(centre), ae = AlphaComponent(edge);
        const std::vector<TColor32> grey =
            ColorRamp({Color32(ac, ac, ac), Color32(ae, ae, ae)}, f + 1);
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
    for (const Case& c : {Case{40, 30, 0xFFFFFFFFu, 0xFF000000u, bmMultiply, 1.0},
                          Case{33, 41, 0x80FF2000u, 0xFF0020FFu, bmNormal, 0.7},
                          Case{20, 20, 0x00FFFFFFu, 0xC0000000u, bmScreen, 0.3},
                          Case{21, 9, 0xFF808080u, 0x40102030u, bmOverlay, 0.5}, // M = R in x
                          Case{10, 10, 0xFFFF0000u, 0xFF0000FFu, bmNormal, 0.5}, // M = R: no rings
                          Case{12, 7, 0xFF00FF00u, 0xFF000000u, bmNormal, 3.0}}) {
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
    EXPECT_EQ(b.Pixel(20, 15), src.Pixel(20, 15));
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}})
        EXPECT_LE(RedComponent(b.Pixel(x, y)), 8) << x << "," << y;
    // A transparent centre colour leaves the centre untouched.
    TBitmap32 t = src;
    RadialBlend(t, 0x00FFFFFFu, 0xFF000000u, bmNormal, 1.0);
    EXPECT_EQ(t.Pixel(20, 15), src.Pixel(20, 15));
    // No mode: nothing happens.
    TBitmap32 n = src;
    RadialBlend(n, 0xFF000000u, 0xFF000000u, bmNone, 1.0);
    EXPECT_TRUE(n == src);
}

TEST(Convolve3x3, FollowsTheFormula) {
    const TBitmap32 src = RandomImage(13, 9, 3u);
    TBitmap32 id = src;
    Convolve3x3(id, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool border = x == 0 || y == 0 || x == 12 || y == 8;
            EXPECT_EQ(id.Pixel(x, y), border ? src.Pixel(x, y) : (src.Pixel(x, y) | 0xFF000000u));
        }

    const std::array<int, 9> wts = {-1, 2, 0, 3, -4, 5, 1, -2, 7};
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
                    want |= TColor32(std::clamp(sum / divisor, 0, 255)) << (8 * ch);
                }
                EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y << " / " << divisor;
            }
    }
    TBitmap32 z = src;
    Convolve3x3(z, wts, 0);
    EXPECT_TRUE(z == src);
}

TEST(Pixelate, CellsTakeTheirTopLeftPixel) {
    const TBitmap32 src = RandomImage(11, 8, 5u);
    TBitmap32 one = src;
    Pixelate(one, 1);
    EXPECT_TRUE(one == src);
    for (int block : {3, 4, 20}) {
        TBitmap32 b = src;
        Pixelate(b, block);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(b.Pixel(x, y), src.Pixel(x / block * block, y / block * block));
    }
    TBitmap32 none = src;
    Pixelate(none, 0);
    EXPECT_TRUE(none == src);
}

TEST(FlipImage, MirrorsRowsOrReversesThem) {
    const TBitmap32 src = RandomImage(5, 3, 8u);
    TBitmap32 hz = src, vt = src, other = src;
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
