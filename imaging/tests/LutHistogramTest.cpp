/*
 * Tests ApplyLut against a per-pixel rule for each SIMD level, several table counts and channel
 * flag sets. It also checks that in-place, multi-threaded application gives the single-threaded
 * result, and covers TgmGimpHistogram counts, queries and view drawing and TgmGimpColorBar ramps.
 * The threaded tests lower MinParallelPixels to 0 and set the OpenMP thread count, then restore
 * both, because both are global settings that later tests also see.
 */
#include "AdjustTestUtil.h"
#include "Histogram.h"
#include "Lut.h"
#include "ParallelRows.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>
#include <omp.h>

using namespace pixmora;
using pixmora::test::RandomImage;

namespace {

// Every table gets bytes from a generator with a fixed seed, so each run sees the same tables;
// each value keeps only the low byte of the generator output.
TgmGimpLut RandomLut(int n, unsigned seed) {
    TgmGimpLut lut;
    lut.Resize(n);
    std::mt19937 rng(seed);
    for (auto& t : lut.Luts)
        for (auto& v : t)
            v = std::uint8_t(rng());
    return lut;
}

// The plain per-pixel rule on the flag bits: 1 red, 2 green, 4 blue, 8 grey.
TColor32 LutReference(const TgmGimpLut& lut, TColor32 c, int channels) {
    // Channels beyond NChannels pass through unchanged, so a table set with no channels leaves
    // selected channels as they are.
    auto table = [&](int i, int v) { return i < lut.NChannels ? lut.Luts[i][v] : v; };
    const int a = AlphaComponent(c), r = RedComponent(c), g = GreenComponent(c),
              b = BlueComponent(c);
    // The grey flag overrides the colour bits: all three colours take the third table applied to
    // blue, and alpha is kept.
    if (channels & 8) {
        const auto v = std::uint8_t(table(2, b));
        return Color32(v, v, v, std::uint8_t(a));
    }
    return Color32(std::uint8_t(channels & 1 ? table(0, r) : r),
                   std::uint8_t(channels & 2 ? table(1, g) : g),
                   std::uint8_t(channels & 4 ? table(2, b) : b), std::uint8_t(a));
}

} // namespace

// Table counts 3, 1 and 0 cover full, partial and empty table sets. The flags include no channels
// (0) and grey mixed with colour bits (9, 15).
TEST(ApplyLut, MatchesPlainRuleForEveryFlagSet) {
    // 37 columns: vector steps of 16 pixels and a tail.
    const TBitmap32 src = RandomImage(37, 23, 5);
    for (const std::string& level : test::SimdLevelsToTest())
        for (int n : {3, 1, 0}) {
            simd::SetLevel(level.c_str());
            const TgmGimpLut lut = RandomLut(n, 9);
            for (int flags : {0, 1, 2, 4, 5, 7, 8, 9, 15}) {
                // dst starts as a 3 × 3 white image, so the size checks show that ApplyLut resizes
                // it to the source.
                TBitmap32 dst(3, 3, clWhite32);
                ApplyLut(lut, src, dst, TChannelSet(flags));
                ASSERT_EQ(dst.Width(), src.Width());
                ASSERT_EQ(dst.Height(), src.Height());
                for (int y = 0; y < src.Height(); ++y)
                    for (int x = 0; x < src.Width(); ++x)
                        ASSERT_EQ(dst.Pixel(x, y), LutReference(lut, src.Pixel(x, y), flags))
                            << level << " n " << n << " flags " << flags << " at " << x << "," << y;
            }
        }
    // Puts the SIMD level back to the default so later tests do not run on the level forced last.
    simd::SetLevel("best");
}

TEST(ApplyLut, InPlaceAndThreadCountGiveTheSameResult) {
    const TBitmap32 src = RandomImage(64, 64, 3);
    const TgmGimpLut lut = RandomLut(3, 4);
    TBitmap32 expected;
    const int threads = omp_get_max_threads();
    const int savedMin = MinParallelPixels();
    MinParallelPixels() = 0; // thread even this small image
    omp_set_num_threads(1);
    ApplyLut(lut, src, expected, chRGB);
    // At least three threads, so the 64 rows are split, and the in-place run reads and writes the
    // same rows.
    omp_set_num_threads(std::max(threads, 3));
    TBitmap32 inPlace = src;
    ApplyLut(lut, inPlace, inPlace, chRGB);
    omp_set_num_threads(threads);
    MinParallelPixels() = savedMin;
    EXPECT_EQ(inPlace, expected);
}

TEST(Histogram, CountsAndQueries) {
    TgmGimpHistogram h;
    // An empty histogram reports zero for both queries.
    EXPECT_EQ(h.GetMaximum(hcRed), 0);
    EXPECT_EQ(h.GetCount(hcRed, 0, 255), 0);

    // A fully transparent pixel is still counted once in each colour channel and in value.
    h.Compute(TBitmap32(1, 1, Color32(10, 20, 30, 0)));
    for (int ch : {hcValue, hcRed, hcGreen, hcBlue})
        EXPECT_EQ(h.GetCount(ch, 0, 255), 1);
    EXPECT_EQ(h.GetValue(hcValue, 30), 1); // value is the largest channel
    EXPECT_EQ(h.GetValue(hcRed, 10), 1);

    TBitmap32 img(4, 1);
    img.SetPixel(0, 0, Color32(0, 0, 255));
    img.SetPixel(1, 0, Color32(0, 0, 255));
    img.SetPixel(2, 0, Color32(200, 100, 50));
    img.SetPixel(3, 0, Color32(200, 100, 50));
    h.Compute(img); // replaces the previous counts
    EXPECT_EQ(h.GetMaximum(hcRed), 2);
    // Value is 255 for the blue pixels and 200 for the others, so all four fall in 200..255.
    EXPECT_EQ(h.GetCount(hcValue, 200, 255), 4);
    // hcRGB adds the three colour channels: 4 pixels × 3.
    EXPECT_EQ(h.GetCount(hcRGB, 0, 255), 12);
    EXPECT_EQ(h.GetCount(hcRed, -50, 500), 4); // ends clamped
    EXPECT_EQ(h.GetCount(hcRed, 100, 99), 0);  // end before start
    EXPECT_EQ(h.GetCount(hcAlpha, 0, 255), 0); // not counted
    EXPECT_EQ(h.GetMaximum(hcAlpha), 0);
}

// Every bin of channels 0..3 must match between the one-thread and many-thread runs.
TEST(Histogram, ThreadCountDoesNotChangeCounts) {
    const TBitmap32 img = RandomImage(64, 64, 11);
    const int threads = omp_get_max_threads();
    const int savedMin = MinParallelPixels();
    MinParallelPixels() = 0; // thread even this small image
    omp_set_num_threads(1);
    TgmGimpHistogram a;
    a.Compute(img);
    omp_set_num_threads(std::max(threads, 3));
    TgmGimpHistogram b;
    b.Compute(img);
    omp_set_num_threads(threads);
    MinParallelPixels() = savedMin;
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(a.GetValue(ch, i), b.GetValue(ch, i));
}

// Two pixels at red 10 and one at red 200: linear columns of 255 and rnd(127.5) = 128
// rows; logarithmic ln 2 scaled by rnd(ln 2) = 1 gives rnd(176.75) = 177 rows and the
// single pixel's column is empty (ln 1 = 0).
TEST(Histogram, DrawViewColumnHeights) {
    TBitmap32 img(3, 1);
    img.SetPixel(0, 0, Color32(10, 0, 0));
    img.SetPixel(1, 0, Color32(10, 0, 0));
    img.SetPixel(2, 0, Color32(200, 0, 0));
    TgmGimpHistogram h;
    h.Compute(img);
    h.SetBarColor(0xFF000000u);
    // Counts the rows of column x that are in the bar colour.
    auto columnHeight = [&](int x) {
        int rows = 0;
        for (int y = 0; y < 256; ++y)
            rows += h.View().Pixel(x, y) == 0xFF000000u;
        // The column is one solid run that ends at the bottom row.
        if (rows) {
            EXPECT_EQ(h.View().Pixel(x, 255), 0xFF000000u);
        }
        return rows;
    };
    struct Case {
        int scale, col10, col200;
    } cases[] = {{0, 255, 128}, {1, 177, 0}};
    for (const Case& c : cases) {
        h.SetHistogramScale(c.scale);
        h.DrawView(hcRed);
        EXPECT_EQ(columnHeight(10), c.col10) << "scale " << c.scale;
        EXPECT_EQ(columnHeight(200), c.col200) << "scale " << c.scale;
        EXPECT_EQ(columnHeight(11), 0);
        // The tallest column covers 255 of the 256 rows, so the top row keeps the white
        // background.
        EXPECT_EQ(h.View().Pixel(10, 0), 0xFFFFFFFFu);
    }
    // Largest bin of one pixel: rnd(ln 1) = 0 leaves nothing to scale to.
    h.Compute(TBitmap32(1, 1, Color32(7, 7, 7)));
    h.DrawView(hcRed);
    EXPECT_EQ(columnHeight(7), 0);
}

// A 512-pixel strip shows the 256 ramp entries two pixels each, so pixel 3 shows entry 1.
TEST(ColorBar, RampsAndOrientation) {
    TgmGimpColorBar bar;
    bar.SetChannel(hcGreen);
    TBitmap32 strip(512, 2);
    bar.Draw(strip);
    EXPECT_EQ(strip.Pixel(0, 0), Color32(0, 0, 0));
    EXPECT_EQ(strip.Pixel(3, 1), Color32(0, 1, 0)); // two pixels per entry
    EXPECT_EQ(strip.Pixel(511, 0), Color32(0, 255, 0));

    std::uint8_t r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i)
        r[i] = std::uint8_t(i), g[i] = 5, b[i] = std::uint8_t(255 - i);
    // Buffers give each channel its own ramp, in place of the single-channel ramp.
    bar.SetBuffers(r, g, b);
    // Vertically, entry 255 is drawn in the top row.
    bar.SetOrientation(TgmGimpColorBar::Vertical);
    TBitmap32 column(1, 256);
    bar.Draw(column);
    EXPECT_EQ(column.Pixel(0, 0), Color32(255, 5, 0)); // 255 at the top
    EXPECT_EQ(column.Pixel(0, 255), Color32(0, 5, 255));
}
