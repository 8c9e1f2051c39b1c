/*
 * Checks the combined adjustments against the separate whole-image operations they must equal.
 * Hue/saturation is compared in both colour models at every SIMD level the helper lists, and
 * brightness/contrast is compared with its two passes. Results must also match with one and three
 * threads. StructuredImage supplies colours at the conversions' branch points, alongside two
 * random images.
 */
#include "HueSaturation.h"
#include "AdjustTestUtil.h"
#include "BrightnessContrast.h"
#include "ColorBalance.h"
#include "ColorSpace.h"
#include "ParallelRows.h"
#include "PixelOps.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

using namespace pixmora;
using pixmora::test::RandomImage;

namespace {

// Greys, pure hues, every maximum with small and large spreads, and near-equal pairs:
// the places where the conversions branch.
TBitmap32 StructuredImage() {
    // The loops make 8·9·6·6 = 2592 pixels, fewer than the 4096 slots, so the remaining pixels
    // stay as the constructor left them.
    TBitmap32 b(64, 64);
    int i = 0;
    for (int hi : {0, 1, 2, 127, 128, 200, 254, 255})
        for (int lo : {0, 1, 2, 64, 127, 128, 253, 254, 255})
            for (int mid : {0, 1, 50, 128, 254, 255})
                for (int order = 0; order < 6 && i < 64 * 64; ++order) {
                    const int mx = std::max(hi, lo), mn = std::min(hi, lo);
                    // Clamping mid between min and max keeps each triple ordered, and the six
                    // orders put the maximum in every channel.
                    const int md = std::clamp(mid, mn, mx);
                    const int v[6][3] = {{mx, md, mn}, {mx, mn, md}, {md, mx, mn},
                                         {mn, mx, md}, {md, mn, mx}, {mn, md, mx}};
                    // i·11 wraps when narrowed to a byte, so the alpha varies; i = 24 gives 264,
                    // which becomes 8.
                    b.Bits()[i] = Color32(std::uint8_t(v[order][0]), std::uint8_t(v[order][1]),
                                          std::uint8_t(v[order][2]), std::uint8_t(i * 11));
                    ++i;
                }
    return b;
}

} // namespace

// The row kernels (vector where the processor has them, and the plain ones) against the
// colour models' own whole-image operations.
TEST(HueSaturation, EqualsTheColourModelsOperations) {
    const TBitmap32 images[] = {RandomImage(64, 64, 8), RandomImage(61, 7, 9), StructuredImage()};
    struct Case {
        TgmHueSaturation::Model model;
        int hue, saturation, third;
    } cases[] = {{TgmHueSaturation::HLS, 25, -40, 60},     {TgmHueSaturation::HSV, -70, 90, -20},
                 {TgmHueSaturation::HLS, 0, 0, 0},         {TgmHueSaturation::HSV, 0, 0, 0},
                 {TgmHueSaturation::HLS, -180, 128, -128}, {TgmHueSaturation::HSV, 180, -128, 128}};
    for (const std::string& level : test::SimdLevelsToTest())
        for (const TBitmap32& src : images)
            for (const Case& c : cases) {
                // The level is set before each run, and "best" is restored after the loops so
                // later tests see the default.
                simd::SetLevel(level.c_str());
                TBitmap32 dst;
                TgmHueSaturation::Execute(src, dst, c.model, c.hue, c.saturation, c.third);
                TBitmap32 expected(src.Width(), src.Height());
                if (c.model == TgmHueSaturation::HLS)
                    AdjustHLS(src, expected, c.hue, c.third, c.saturation);
                else
                    AdjustHSV(src, expected, c.hue, c.saturation, c.third);
                EXPECT_EQ(dst, expected) << level << " model " << c.model << " hue " << c.hue;
            }
    simd::SetLevel("best");
}

TEST(HueSaturation, HueIsLimitedNotWrapped) {
    // Hue 350 + 30 stops at 360 (red) instead of turning to 20 (orange).
    const TBitmap32 src(1, 1, Color32(255, 0, 43));
    ASSERT_EQ(ColorToHLS(src.Pixel(0, 0)).h, 350);
    TBitmap32 dst;
    TgmHueSaturation::Execute(src, dst, TgmHueSaturation::HLS, 30, 0, 0);
    EXPECT_EQ(RedComponent(dst.Pixel(0, 0)), 255);
    EXPECT_LE(GreenComponent(dst.Pixel(0, 0)), 1);
}

// The brightness/contrast table is the dialog's two passes in one.
TEST(BrightnessContrast, EqualsBrightnessThenContrastPasses) {
    const TBitmap32 src = RandomImage(40, 30, 12);
    for (auto [b, k] : {std::pair{0, 0}, {35, 0}, {0, -60}, {-100, 100}, {100, -100}, {17, 43}}) {
        TBitmap32 expected(src.Width(), src.Height());
        BrightnessChannels(src, expected, b, chRGB);
        const TBitmap32 copy = expected;
        // The combined call's contrast k matches a separate pass with 3·k.
        ContrastCopy(copy, expected, 3 * k, chRGB);
        TBitmap32 dst;
        TgmBrightnessContrast::Execute(src, dst, b, k);
        EXPECT_EQ(dst, expected) << b << " " << k;
    }
}

TEST(HueSaturation, ThreadCountDoesNotChangeResults) {
    const TBitmap32 src = RandomImage(64, 64, 30);
    auto run = [&](int threads) {
        // The thread count and the parallel threshold are saved and put back so later tests keep
        // their settings.
        const int old = omp_get_max_threads(), oldMin = MinParallelPixels();
        omp_set_num_threads(threads);
        MinParallelPixels() = 0; // thread even this small image
        std::vector<TBitmap32> out(3);
        TgmHueSaturation::Execute(src, out[0], TgmHueSaturation::HLS, 12, 34, -5);
        TgmHueSaturation::Execute(src, out[1], TgmHueSaturation::HSV, -12, 34, 5);
        TgmColorBalance balance(src);
        balance.SetCyanRed(40);
        out[2] = src;
        balance.Execute(out[2]);
        omp_set_num_threads(old);
        MinParallelPixels() = oldMin;
        return out;
    };
    // The three outputs must be the same with one and three threads.
    EXPECT_EQ(run(1), run(3));
}
