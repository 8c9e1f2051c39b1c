/*
 * Tests two separable Gaussian blurs on 32-bit bitmaps against a slow reference that works one
 * pixel and channel at a time. RefPass blurs the rows or the columns once, with mirrored edges and
 * a fixed tap order, so each result must match bit for bit at every SIMD level. RefReflect builds
 * the reference for GaussianBlurReflect, and RefFilter does the same for TgmGaussianFilter's
 * kernel and alpha setting. Further tests check kernel trimming, constructor and index errors,
 * in-place and empty input, colour bleeding from transparent pixels, constant images and thread
 * count.
 */
#include "BlurTestImages.h"
#include "GaussianBlurReflect.h"
#include "GaussianFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

// The loop repeats because one reflection can still land outside the image when a kernel is wider
// than it. For example, n = 3 and i = 5 gives −1, then 1.
int Mirror(int i, int n) {
    // Reflect until inside: −1 → 1, n → n − 2.
    if (n == 1) return 0;
    while (i < 0 || i >= n)
        i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

// One pass along rows (or columns) with taps in the given summation order.
TBitmap32 RefPass(const TBitmap32& src, bool vertical, const std::vector<int>& offsets,
                  const std::vector<float>& weights, bool opaqueAlpha) {
    TBitmap32 out(src.Width(), src.Height());
    // Taps are summed in the order the caller lists them, since float sums are only bit-exact if
    // the tested code adds them in that same order.
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            TColor32 o = 0;
            for (int ch = 0; ch < 4; ++ch) {
                float acc = 0.0f;
                for (std::size_t t = 0; t < offsets.size(); ++t) {
                    const TColor32 s = vertical ? src.Pixel(x, Mirror(y + offsets[t], src.Height()))
                                                : src.Pixel(Mirror(x + offsets[t], src.Width()), y);
                    acc += weights[t] * float(Channel(s, ch));
                }
                // nearbyint rounds under the current mode, which is round-half-to-even by default.
                // The clamp keeps the value within one byte.
                int v = std::clamp(int(std::nearbyint(acc)), 0, 255);
                if (ch == 3 && opaqueAlpha) v = 255;
                // Channel ch occupies bits 8·ch to 8·ch + 7, so ch = 3 is alpha.
                o |= TColor32(v) << (8 * ch);
            }
            out.SetPixel(x, y, o);
        }
    return out;
}

TBitmap32 RefReflect(const TBitmap32& src, double radius) {
    const std::vector<float> w = GaussianBlurReflectKernel(radius);
    const int h = int(w.size()) / 2;
    std::vector<int> off;
    // The taps run from offset +h down to −h, so the last tap added is the one furthest to the
    // left or top.
    for (int k = -h; k <= h; ++k)
        off.push_back(-k); // out[i] = Σ_k w[k]·x[i − k]
    // The horizontal pass runs first, and its output is rounded to bytes before the vertical pass
    // reads it.
    return RefPass(RefPass(src, false, off, w, false), true, off, w, false);
}

TBitmap32 RefFilter(const TBitmap32& src, const TgmGaussianFilter& f) {
    const TgmKernel& k = f.Kernel();
    const int half = k.Width() / 2;
    std::vector<int> off;
    std::vector<float> w;
    // Zero weights are dropped. Adding 0·x would not change the sum, and the tested filter may
    // skip those taps.
    for (int t = 0; t < k.Width(); ++t)
        if (k.Weight(t) != 0.0f) {
            off.push_back(t - half);
            w.push_back(k.Weight(t));
        }
    const bool opaque = !f.FilterAlpha();
    return RefPass(RefPass(src, false, off, w, opaque), true, off, w, opaque);
}

double Sum(const std::vector<float>& w) {
    double s = 0;
    for (float v : w)
        s += v;
    return s;
}

} // namespace

TEST(GaussianBlurReflect, KernelIsTrimmedWhereTheTailsFallBelowHalfALevel) {
    for (double rho : {0.6, 1.0, 2.5, 5.0, 20.0, 40.0}) {
        const std::vector<float> w = GaussianBlurReflectKernel(rho);
        ASSERT_EQ(w.size() % 2, 1u);
        const int h = int(w.size()) / 2;
        EXPECT_NEAR(Sum(w), 1.0, 1e-5) << rho;
        for (int k = 0; k <= h; ++k)
            EXPECT_EQ(w[h + k], w[h - k]);
        // The first normalisation, for the tail shares.
        std::vector<double> full(201);
        double total = 0;
        for (int k = -100; k <= 100; ++k)
            total += full[k + 100] = std::exp(-(k / rho) * (k / rho) / 2);
        auto tailBeyond = [&](int m) { // both tails of |k| > m
            double t = 0;
            for (int k = m + 1; k <= 100; ++k)
                t += 2 * full[k + 100] / total;
            return t;
        };
        // Kernels of size 3 or less are kept for small radii whatever their tails, so the trimming
        // check only applies above h = 1.
        if (h > 1) {
            // Everything beyond h + 1 stays under the threshold; the pair at h + 1 that
            // crossed it was dropped as well.
            EXPECT_LT(tailBeyond(h + 1), 1.0 / 510 + 1e-7) << rho;
            EXPECT_GE(tailBeyond(h), 1.0 / 510 - 1e-7) << rho;
        }
    }
    // For ρ = 1, the mass beyond |k| = 2 is about 2·e^−4.5 / 2.507 ≈ 0.0089, which is above 1/510
    // ≈ 0.00196. The mass beyond |k| = 3 is only about 0.00027.
    EXPECT_EQ(GaussianBlurReflectKernel(1.0).size(), 5u); // |k| = 3 carries 0.9 % of the weight
    EXPECT_TRUE(GaussianBlurReflectKernel(0.0).empty());
    // Tiny radii keep at least the three middle weights.
    EXPECT_EQ(GaussianBlurReflectKernel(0.1).size(), 3u);
}

TEST(GaussianBlurReflect, MatchesReference) {
    struct Case {
        int w, h;
        double radius;
    };
    for (const Case& c :
         {Case{33, 21, 1.0}, Case{40, 37, 5.0}, Case{12, 9, 20.0}, Case{1, 7, 3.0}}) {
        // The seed comes from the size, so each case gets a different image that can be
        // reproduced.
        const TBitmap32 src = RandomImage(c.w, c.h, unsigned(c.w + c.h));
        const TBitmap32 ref = RefReflect(src, c.radius);
        ForEachSimdLevel([&](const char* level) {
            TBitmap32 b = src;
            GaussianBlurReflect(b, c.radius);
            EXPECT_TRUE(b == ref) << c.w << "x" << c.h << " r " << c.radius << " " << level;
        });
    }
}

TEST(GaussianBlurReflect, RadiusNotAboveZeroDoesNothing) {
    const TBitmap32 src = RandomImage(8, 8, 1u);
    TBitmap32 b = src;
    GaussianBlurReflect(b, 0.0);
    GaussianBlurReflect(b, -3.0);
    EXPECT_TRUE(b == src);
}

TEST(GaussianFilter, KernelErrors) {
    struct Case {
        int w, h;
        std::size_t data;
        const char* message;
    };
    for (const Case& c :
         {Case{0, 1, 1, "Kenel width is less than or equal to zero."},
          Case{-2, 0, 0, "Kenel width is less than or equal to zero."},
          Case{3, 0, 3, "Kernel height is less than or equal to zero."},
          Case{3, 2, 5, "The length of the data array is less than the kernel size."}}) {
        // The messages are compared word for word with what the constructor throws.
        try {
            TgmKernel k(c.w, c.h, std::vector<float>(c.data, 1.0f));
            ADD_FAILURE() << "no error for " << c.w << "x" << c.h;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // There are four data values, but Count is 3, so index 3 must be rejected even though the
    // vector holds it.
    TgmKernel k(3, 1, {1, 2, 3, 4});
    EXPECT_EQ(k.Count(), 3);
    EXPECT_EQ(k.Weight(2), 3.0f);
    for (int bad : {-1, 3}) {
        try {
            (void)k.Weight(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "The index is out of the range");
        }
    }
}

TEST(GaussianFilter, KernelIsBoundedByTheRadius) {
    {
        // Offsets ±3 lie beyond the radius of 2.5, so their slots are kept but hold zero.
        const TgmGaussianFilter f(2.5f); // 7 taps; |h| = 3 lies beyond the radius
        const TgmKernel& k = f.Kernel();
        ASSERT_EQ(k.Width(), 7);
        ASSERT_EQ(k.Height(), 1);
        EXPECT_EQ(k.Weight(0), 0.0f);
        EXPECT_EQ(k.Weight(6), 0.0f);
        EXPECT_NEAR(Sum(k.Weights()), 1.0, 1e-6);
        // σ = r/3: the weight ratio between offsets 0 and 2 is exp(−4/(2σ²)).
        const double sigma = 2.5 / 3;
        // Index 3 is offset 0 and index 5 is offset 2.
        EXPECT_NEAR(k.Weight(5) / k.Weight(3), std::exp(-4 / (2 * sigma * sigma)), 1e-5);
    }
    {
        const TgmGaussianFilter f(3.0f); // the outermost taps sit exactly on the radius
        EXPECT_EQ(f.Kernel().Width(), 7);
        EXPECT_GT(f.Kernel().Weight(0), 0.0f);
    }
    // A zero radius gives a kernel with one weight of 1.0, the identity.
    EXPECT_EQ(TgmGaussianFilter(0.0f).Kernel().Weights(), std::vector<float>{1.0f});
}

TEST(GaussianFilter, MatchesReferenceWithAndWithoutAlpha) {
    const TBitmap32 src = RandomImage(29, 35, 5u);
    for (float r : {0.7f, 2.5f, 6.0f}) {
        TgmGaussianFilter f(r);
        for (bool alpha : {true, false}) {
            f.SetFilterAlpha(alpha);
            const TBitmap32 ref = RefFilter(src, f);
            ForEachSimdLevel([&](const char* level) {
                // The 3×3 white target checks that Apply resizes and overwrites dst.
                TBitmap32 dst(3, 3, clWhite32);
                ASSERT_TRUE(f.Apply(src, dst));
                EXPECT_TRUE(dst == ref) << r << " " << alpha << " " << level;
            });
        }
    }
    // In place.
    TgmGaussianFilter f(2.0f);
    TBitmap32 b = src;
    ASSERT_TRUE(f.Apply(b, b));
    EXPECT_TRUE(b == RefFilter(src, f));
    TBitmap32 empty, dst(2, 2);
    // An empty source makes Apply fail and leaves dst at its old size.
    EXPECT_FALSE(f.Apply(empty, dst));
    EXPECT_EQ(dst.Width(), 2);
}

TEST(KernelBlurs, TransparentPixelsLendTheirColour) {
    // Without premultiplication, the red of transparent pixels bleeds into opaque blue.
    TBitmap32 src(20, 20, 0xFF0000FFu);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            src.SetPixel(x, y, 0x00FF0000u);
    TBitmap32 a = src;
    GaussianBlurReflect(a, 3.0);
    EXPECT_GT(RedComponent(a.Pixel(9, 10)), 50);
    TBitmap32 b;
    TgmGaussianFilter(3.0f).Apply(src, b);
    EXPECT_GT(RedComponent(b.Pixel(9, 10)), 50);
}

TEST(KernelBlurs, ConstantImageStaysConstantAndThreadsDoNotMatter) {
    // The second colour has alpha 0x80. Weights summing to 1 must give back every channel exactly,
    // alpha included.
    for (TColor32 c : {0xFF3A7FC2u, 0x80FF0040u}) {
        const TBitmap32 flat(23, 17, c);
        TBitmap32 a = flat;
        GaussianBlurReflect(a, 4.0);
        EXPECT_TRUE(a == flat);
        TBitmap32 b;
        TgmGaussianFilter(4.0f).Apply(flat, b);
        EXPECT_TRUE(b == flat);
    }
    const TBitmap32 src = RandomImage(64, 50, 9u);
    TBitmap32 one = src, two = src, oneF, twoF;
    // Each blur must give the same result whether it runs on one thread or two.
    WithThreads(1, [&] {
        GaussianBlurReflect(one, 6.0);
        TgmGaussianFilter(5.0f).Apply(src, oneF);
    });
    WithThreads(2, [&] {
        GaussianBlurReflect(two, 6.0);
        TgmGaussianFilter(5.0f).Apply(src, twoF);
    });
    EXPECT_TRUE(one == two);
    EXPECT_TRUE(oneF == twoF);
}
