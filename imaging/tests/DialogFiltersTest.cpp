// Pencil sketch, emboss, noise, antialias and split blur against their plain loops.
#include "Emboss.h"
#include "NeighbourBlurs.h"
#include "Noise.h"
#include "PencilSketch.h"

#include "BlendModes.h"
#include "BlurTestImages.h"
#include "ColorSpace.h"
#include "GaussianBlur.h"
#include "Levels.h"
#include "ParallelRows.h"
#include "PixelOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pixmora {
namespace {

using testimg::RandomImage;
using testimg::WithThreads;

// Runs f with the threaded paths on for small images, on one and on two threads, and
// expects both results to equal `expected`.
template <class F> void ExpectOnOneAndTwoThreads(const TBitmap32& expected, F f, const char* what) {
    const int saved = MinParallelPixels();
    MinParallelPixels() = 1;
    // Both thread counts are compared with the same expected image, so the result must not depend
    // on how the rows are split.
    for (int threads : {1, 2}) {
        TBitmap32 out;
        WithThreads(threads, [&] { out = f(); });
        EXPECT_TRUE(out == expected) << what << " on " << threads << " threads";
    }
    MinParallelPixels() = saved;
}

// ---------------------------------------------------------------------------------------
// Pencil sketch: the steps as the routines they are named after, the levels tool run on
// its own copy.
TBitmap32 RefPencil(const TBitmap32& src, int radius) {
    // Radius 0 behaves as 1 and 25 as 20, which the test below relies on.
    const int r = std::clamp(radius, 1, 20);
    TBitmap32 a = src;
    // `a` becomes the grey picture and `b` keeps a copy of it; only `a` is then inverted and
    // blurred with radius 3.2·r, for example 22.4 at r = 7.
    Desaturate(a);
    TBitmap32 b = a;
    InvertChannels(a, chRGB);
    TgmGimpGaussianBlur blur;
    blur.SetRadius(3.2 * r);
    blur.Apply(a);
    // The blurred inverse is the foreground of blend mode 7 at full opacity over the grey copy,
    // and the result goes back into `b`.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, BlendPixelOpaque(a.Pixel(x, y), b.Pixel(x, y), 255, 7));
    TBitmap32 dest;
    // The levels tool reads `b` and writes a separate `dest`, with channel 0 and output high 245,
    // applied to the three colour channels.
    TgmLevelsTool levels(b);
    levels.SetChannel(0);
    levels.SetHighOutput(245);
    levels.Execute(dest, chRGB);
    return dest;
}

TEST(PencilSketch, MatchesTheStepsAndClampsTheRadius) {
    const TBitmap32 src = RandomImage(64, 64, 21u);
    for (int radius : {1, 2, 7, 0, 25}) {
        TBitmap32 out;
        PencilSketch(src, out, radius);
        EXPECT_TRUE(out == RefPencil(src, radius)) << radius;
    }
    // Source and destination are the same object, and the result must still match the two-image
    // run.
    TBitmap32 same = src; // source and destination one image
    PencilSketch(same, same, 3);
    EXPECT_TRUE(same == RefPencil(src, 3));
}

// Every pixel dodges to 255, then takes the levels output for 255 at high output 245:
// the table entry is 245 + 0.5 rounded to even, 246.
TEST(PencilSketch, FlatPictureTurnsTheLevelsWhite) {
    TBitmap32 flat(20, 15, Color32(40, 120, 200));
    TBitmap32 out;
    PencilSketch(flat, out, 4);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(out.Pixel(x, y), Color32(246, 246, 246));
    // An empty source leaves the destination as it was.
    TBitmap32 empty, untouched(3, 3, clWhite32);
    PencilSketch(empty, untouched, 4);
    EXPECT_EQ(untouched.Pixel(1, 1), clWhite32);
}

// ---------------------------------------------------------------------------------------
// Emboss as written: the copy's edge rows replaced, three copy rows per image row.
TBitmap32 RefEmboss(const TBitmap32& src, const TgmEmbossFilter& f) {
    const int w = src.Width(), h = src.Height();
    TBitmap32 img = src;
    // Pictures with fewer than three rows come back unchanged; the 9×2 case in the next test
    // depends on this.
    if (h < 3) return img;
    TBitmap32 copy = src;
    // The copy's top row takes row 1 and its bottom row takes row h−2, so the window for the first
    // or last image row reads duplicated data.
    for (int x = 0; x < w; ++x) {
        copy.SetPixel(x, 0, copy.Pixel(x, 1));
        copy.SetPixel(x, h - 1, copy.Pixel(x, h - 2));
    }
    // Light direction from azimuth and elevation in degrees, scaled by 255.9; elevation 45 gives
    // lz = sin 45°·255.9 ≈ 180.95.
    const double k = std::numbers::pi / 180;
    const double lx = std::cos(f.Azimuth * k) * std::cos(f.Elevation * k) * 255.9;
    const double ly = std::sin(f.Azimuth * k) * std::cos(f.Elevation * k) * 255.9;
    const double lz = std::sin(f.Elevation * k) * 255.9;
    // Depth 0 or −5 is raised to 1, giving nz = 1530; depth 20 gives 76.5.
    const double nz = 1530.0 / std::max<int>(f.Depth, 1);
    // Channel 3, or any value past 2, takes the weighted grey; the weights 61 + 174 + 21 add to
    // 256, so >> 8 keeps the result in 0..255.
    auto v = [&](int x, int y) {
        const TColor32 c = copy.Pixel(x, y);
        switch (f.Channel) {
        case 0:
            return int(RedComponent(c));
        case 1:
            return int(GreenComponent(c));
        case 2:
            return int(BlueComponent(c));
        default:
            return (61 * RedComponent(c) + 174 * GreenComponent(c) + 21 * BlueComponent(c)) >> 8;
        }
    };
    for (int y = 0; y < h; ++y) {
        // The three window rows: row 0 uses rows 0–2, row h−1 uses h−3..h−1, and every other row
        // uses y−1..y+1; with h = 3 every row uses 0–2.
        const int up = y == 0 ? 0 : (y == h - 1 ? h - 3 : y - 1);
        const int md = up + 1, dn = up + 2;
        // Columns 0 and w−1 are not shaded here; widths 1 and 2 have no inner column at all.
        for (int x = 1; x < w - 1; ++x) {
            // nx is the left column sum minus the right column sum, and ny is the bottom row sum
            // minus the top row sum.
            const int nx = v(x - 1, up) + v(x - 1, md) + v(x - 1, dn) - v(x + 1, up) -
                           v(x + 1, md) - v(x + 1, dn);
            const int ny =
                v(x - 1, dn) + v(x, dn) + v(x + 1, dn) - v(x - 1, up) - v(x, up) - v(x + 1, up);
            const double ndotl = std::nearbyint(nx * lx + ny * ly + nz * lz);
            int shade;
            // A flat neighbourhood takes nearbyint(lz) directly, which is the 181 expected in the
            // flat test; a negative dot product gives 0; anything else is the normalised dot
            // product.
            if (nx == 0 && ny == 0)
                shade = int(std::nearbyint(lz));
            else if (ndotl < 0)
                shade = 0;
            else
                shade = int(std::nearbyint(ndotl / std::sqrt(nx * nx + ny * ny + nz * nz)));
            shade = std::clamp(shade, 0, 255);
            const TColor32 p = img.Pixel(x, y);
            // Function 1 writes a grey shade. Any other value scales the copy's pixel at (x, up)
            // by shade/256 with truncation. Alpha always comes from the image.
            if (f.EmbossFunction == 1) {
                img.SetPixel(x, y, Color32(shade, shade, shade, AlphaComponent(p)));
            } else {
                const TColor32 t = copy.Pixel(x, up);
                img.SetPixel(x, y,
                             Color32(RedComponent(t) * shade / 256, GreenComponent(t) * shade / 256,
                                     BlueComponent(t) * shade / 256, AlphaComponent(p)));
            }
        }
        // With function 1 the two edge columns become their own intensity; the flat test expects
        // 44 at column 0. Other functions leave them as they were.
        if (f.EmbossFunction == 1)
            for (int x : {0, w - 1}) {
                const TColor32 p = img.Pixel(x, y);
                const int i = Intensity(p);
                img.SetPixel(x, y, Color32(i, i, i, AlphaComponent(p)));
            }
    }
    return img;
}

TEST(Emboss, MatchesThePlainLoop) {
    // The cases include depth 0 and −5, elevation 180, azimuth 359 and channel 3.
    struct {
        double azimuth, elevation;
        int depth, function, channel;
    } cases[] = {{30, 45, 20, 1, 0}, {30, 45, 20, 0, 0},   {200, 10, 3, 1, 3}, {90, 80, 100, 0, 3},
                 {0, 0, 1, 1, 1},    {359, 180, 50, 0, 2}, {45, 30, 0, 1, 2},  {10, 60, -5, 0, 1}};
    for (const auto& c : cases) {
        TgmEmbossFilter f;
        f.Azimuth = c.azimuth;
        f.Elevation = c.elevation;
        f.Depth = std::int16_t(c.depth);
        f.EmbossFunction = c.function;
        f.Channel = c.channel;
        // 1×9 has no inner column, 2×3 none either, and 7×3 has exactly three rows.
        for (auto [w, h] : {std::pair{64, 64}, {1, 9}, {2, 3}, {7, 3}}) {
            const TBitmap32 src = RandomImage(w, h, unsigned(w * 7 + h + c.depth));
            const TBitmap32 ref = RefEmboss(src, f);
            ExpectOnOneAndTwoThreads(
                ref,
                [&] {
                    TBitmap32 img = src;
                    f.Execute(img);
                    return img;
                },
                "emboss");
        }
    }
}

TEST(Emboss, FlatPictureIsTheBackgroundShadeAndTinyPicturesStay) {
    TBitmap32 flat(10, 8, Color32(90, 10, 200, 77));
    TgmEmbossFilter().Execute(flat);
    // The top row is flat too, because its window is rows 0–2 of a flat copy.
    EXPECT_EQ(flat.Pixel(4, 4), Color32(181, 181, 181, 77));
    EXPECT_EQ(flat.Pixel(4, 0), Color32(181, 181, 181, 77));
    EXPECT_EQ(flat.Pixel(0, 4), Color32(44, 44, 44, 77)); // its own intensity
    const TBitmap32 two = RandomImage(9, 2, 5u);
    TBitmap32 img = two;
    TgmEmbossFilter().Execute(img);
    EXPECT_TRUE(img == two);
}

// ---------------------------------------------------------------------------------------
TBitmap32 RefNoise(const TBitmap32& src, int amount, bool mono, const TRandomSource& rnd) {
    TBitmap32 out = src;
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const TColor32 c = src.Pixel(x, y);
            // Pixels with alpha 0 are skipped, so the transparent picture in the later test keeps
            // its value.
            if (AlphaComponent(c) == 0) continue;
            int ch[3] = {RedComponent(c), GreenComponent(c), BlueComponent(c)};
            // Each draw is keyed by row and index. Mono uses index x for one value shared by the
            // three channels. Colour uses 3x + i per channel, so n0 is used only in mono mode.
            const int n0 = int(rnd.Below(std::uint32_t(amount), y, mono ? x : 3 * x));
            for (int i = 0; i < 3; ++i) {
                const int n = mono ? n0 : int(rnd.Below(std::uint32_t(amount), y, 3 * x + i));
                // The draw is centred by subtracting amount/2 and clamped to 0..255; amount 400
                // drives the clamp at both ends.
                ch[i] = std::clamp(ch[i] + n - amount / 2, 0, 255);
            }
            out.SetPixel(x, y, Color32(ch[0], ch[1], ch[2], AlphaComponent(c)));
        }
    return out;
}

TEST(Noise, MatchesThePlainLoopOnAnyThreadCount) {
    const TBitmap32 src = RandomImage(64, 64, 31u);
    const TRandomSource rnd(1234);
    for (int amount : {2, 3, 50, 400})
        for (bool mono : {false, true})
            ExpectOnOneAndTwoThreads(
                RefNoise(src, amount, mono, rnd),
                [&] {
                    TBitmap32 img = src;
                    mono ? AddMonoNoise(img, amount, rnd) : AddNoise(img, amount, rnd);
                    return img;
                },
                mono ? "mono" : "colour");
}

TEST(Noise, AmountOneNegativeAndTransparentPixelsChangeNothing) {
    const TBitmap32 src = RandomImage(40, 30, 32u);
    // Amounts 0, 1 and −5 are all expected to leave the picture exactly as it was.
    for (int amount : {0, 1, -5}) {
        TBitmap32 img = src;
        AddNoise(img, amount);
        AddMonoNoise(img, amount);
        EXPECT_TRUE(img == src) << amount;
    }
    TBitmap32 clear(20, 20, 0x00808080u);
    AddNoise(clear, 300);
    EXPECT_EQ(clear.Pixel(3, 3), 0x00808080u);
    // Monochrome noise moves the three channels together; colour noise does not.
    TBitmap32 grey(50, 50, Color32(128, 128, 128)), colour = grey;
    AddMonoNoise(grey, 60, TRandomSource(5));
    AddNoise(colour, 60, TRandomSource(5));
    // Counts the pixels of row 7 whose red differs from green; colour noise must give more than 30
    // of the 50.
    int coloured = 0;
    for (int x = 0; x < 50; ++x) {
        const TColor32 g = grey.Pixel(x, 7), c = colour.Pixel(x, 7);
        EXPECT_TRUE(RedComponent(g) == GreenComponent(g) && GreenComponent(g) == BlueComponent(g));
        EXPECT_GE(RedComponent(c), 128 - 30);
        EXPECT_LT(RedComponent(c), 128 + 30);
        coloured += RedComponent(c) != GreenComponent(c);
    }
    EXPECT_GT(coloured, 30);
}

// ---------------------------------------------------------------------------------------
TBitmap32 RefAntialias(const TBitmap32& src, int passes) {
    TBitmap32 img = src;
    // The image is updated in place, so each pixel reads the left and upper neighbours already
    // changed in this pass. The border rows and columns are never written.
    for (int p = 0; p < passes; ++p)
        for (int y = 1; y < img.Height() - 1; ++y)
            for (int x = 1; x < img.Width() - 1; ++x) {
                TColor32 out = 0;
                for (int ch = 0; ch < 4; ++ch) {
                    // Each of the four bytes, alpha included, becomes the truncated mean of its
                    // four neighbours; the centre pixel itself does not count.
                    auto c = [&](int xx, int yy) { return (img.Pixel(xx, yy) >> (8 * ch)) & 255; };
                    out |= ((c(x, y - 1) + c(x, y + 1) + c(x - 1, y) + c(x + 1, y)) >> 2)
                           << (8 * ch);
                }
                img.SetPixel(x, y, out);
            }
    return img;
}

TEST(Antialias, MatchesThePlainLoopAcrossPassGroupsAndThreads) {
    // The 3×3 case changes only its centre pixel, and 0 passes must return the source.
    for (auto [w, h, passes] : {std::tuple{64, 64, 1},
                                {64, 64, 17},
                                {37, 41, 50},
                                {3, 3, 5},
                                {5, 40, 33},
                                {40, 4, 20},
                                {64, 64, 0}}) {
        const TBitmap32 src = RandomImage(w, h, unsigned(w + h + passes));
        ExpectOnOneAndTwoThreads(
            RefAntialias(src, passes),
            [&] {
                TBitmap32 img = src;
                Antialias(img, passes);
                return img;
            },
            "antialias");
    }
}

TEST(Antialias, BordersStayAndTinyPicturesAreLeftAlone) {
    const TBitmap32 src = RandomImage(20, 15, 9u);
    TBitmap32 img = src;
    Antialias(img, 40);
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(img.Pixel(x, 0), src.Pixel(x, 0));
        EXPECT_EQ(img.Pixel(x, 14), src.Pixel(x, 14));
    }
    for (int y = 0; y < 15; ++y) {
        EXPECT_EQ(img.Pixel(0, y), src.Pixel(0, y));
        EXPECT_EQ(img.Pixel(19, y), src.Pixel(19, y));
    }
    const TBitmap32 thin = RandomImage(2, 10, 3u);
    img = thin;
    Antialias(img, 3);
    EXPECT_TRUE(img == thin);
}

// ---------------------------------------------------------------------------------------
TBitmap32 RefSplitBlur(const TBitmap32& src, int a) {
    TBitmap32 img = src;
    // A non-positive offset returns the picture unchanged.
    if (a <= 0) return img;
    const int w = img.Width(), h = img.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each axis falls back to the pixel's own coordinate when the offset leaves the
            // picture. For example h = 30, a = 20, y = 15 gives y1 = y2 = 15.
            const int y1 = y - a < 0 ? y : y - a, y2 = y + a >= h ? y : y + a;
            const int x1 = x - a < 0 ? x : x - a, x2 = x + a >= w ? x : x + a;
            TColor32 out = 0;
            for (int ch = 0; ch < 4; ++ch) {
                auto c = [&](int xx, int yy) { return (img.Pixel(xx, yy) >> (8 * ch)) & 255; };
                out |= ((c(x1, y1) + c(x1, y2) + c(x2, y1) + c(x2, y2)) >> 2) << (8 * ch);
            }
            // Written in place, so later pixels sample values already blurred in this pass.
            img.SetPixel(x, y, out);
        }
    return img;
}

TEST(SplitBlur, MatchesThePlainLoop) {
    for (auto [w, h, a] : {std::tuple{64, 64, 1},
                           {64, 64, 2},
                           {64, 64, 5},
                           {64, 64, 31},
                           {30, 50, 70},
                           {50, 30, 20},
                           {1, 1, 3},
                           {64, 64, 0}}) {
        const TBitmap32 src = RandomImage(w, h, unsigned(w * 3 + h + a));
        ExpectOnOneAndTwoThreads(
            RefSplitBlur(src, a),
            [&] {
                TBitmap32 img = src;
                SplitBlur(img, a);
                return img;
            },
            "split blur");
    }
}

} // namespace
} // namespace pixmora
