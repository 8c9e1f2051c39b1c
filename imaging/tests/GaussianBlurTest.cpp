/*
 * Checks the blur filter against a plain double-precision reference that premultiplies, filters
 * each line per channel with either the recursive (IIR) filter or the integer kernel (RLE), then
 * divides back, running the vertical pass before the horizontal one. The real filter must match
 * that reference bit for bit at every SIMD level, with and without alpha, and with one or two
 * threads. Further tests check the coefficients and kernel against their formulas, the
 * premultiplying load and dividing store for every channel/alpha pair, the fallback from IIR to
 * RLE, and that constant images, transparent regions and empty images behave.
 */
#include "GaussianBlur.h"

#include "BlurSimd.h"
#include "BlurTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

// ---- Plain reference: premultiply, filter each line per channel, divide back. ----

int RoundHalfEven(double v) {
    // std::nearbyint uses the current rounding mode, by default round-half-to-even, so 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// Alpha is kept and each colour channel becomes round(c·a/255); for example 200 at alpha 128 gives
// 100.39, so 100.
void RefPremultiply(TBitmap32& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 c = b.Pixel(x, y);
            const int a = Channel(c, 3);
            TColor32 o = TColor32(a) << 24;
            for (int ch = 0; ch < 3; ++ch)
                o |= TColor32(RoundHalfEven(Channel(c, ch) * a / 255.0)) << (8 * ch);
            b.SetPixel(x, y, o);
        }
}

void RefUnpremultiply(TBitmap32& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 c = b.Pixel(x, y);
            const int a = Channel(c, 3);
            // Alpha 0 would divide by zero and alpha 255 divides by one, so both are left as they
            // are.
            if (a == 0 || a == 255) continue;
            TColor32 o = TColor32(a) << 24;
            for (int ch = 0; ch < 3; ++ch)
                o |= TColor32(std::min(255, RoundHalfEven(Channel(c, ch) * 255.0 / a))) << (8 * ch);
            b.SetPixel(x, y, o);
        }
}

// The causal pass vp runs left to right and the anticausal pass vm runs right to left, and the
// output is their sum, rounded and limited to 0..255. Taps before the start of the line use x[0]
// with weight np[j]−bdp[j], taps past the end use x[n−1] with nm[j]−bdm[j], and feedback terms
// outside the line are dropped.
std::vector<int> RefIirLine(const std::vector<int>& xi, const TgmIirCoefficients& c) {
    const int n = int(xi.size());
    std::vector<double> x(xi.begin(), xi.end()), vp(n), vm(n);
    for (int i = 0; i < n; ++i) {
        double acc = c.np[0] * x[i];
        for (int j = 1; j <= 4; ++j)
            acc += j <= i ? c.np[j] * x[i - j] : (c.np[j] - c.bdp[j]) * x[0];
        for (int j = 4; j >= 1; --j)
            if (j <= i) acc -= c.dp[j] * vp[i - j];
        vp[i] = acc;
    }
    for (int i = n - 1; i >= 0; --i) {
        // m counts the samples to the right of i, playing the part that i plays in the forward
        // pass.
        const int m = n - 1 - i;
        double acc = c.nm[0] * x[i];
        for (int j = 1; j <= 4; ++j)
            acc += j <= m ? c.nm[j] * x[i + j] : (c.nm[j] - c.bdm[j]) * x[n - 1];
        for (int j = 4; j >= 1; --j)
            if (j <= m) acc -= c.dp[j] * vm[i + j];
        vm[i] = acc;
    }
    std::vector<int> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = std::clamp(RoundHalfEven(vp[i] + vm[i]), 0, 255);
    return out;
}

// Direct convolution in which indices are clamped, so edge pixels repeat. Adding total/2 before
// the integer division rounds to nearest, and the result is capped at 255.
std::vector<int> RefRleLine(const std::vector<int>& x, const TgmRleCurve& k) {
    const int n = int(x.size());
    std::vector<int> out(n);
    for (int i = 0; i < n; ++i) {
        long long sum = k.total / 2;
        for (int t = -k.length; t <= k.length; ++t)
            sum += (long long)k.weights[t + k.length] * x[std::clamp(i + t, 0, n - 1)];
        out[i] = int(std::min<long long>(255, sum / k.total));
    }
    return out;
}

// All four channels, alpha included, go through the same line filter. Because every pass
// premultiplies and divides back, the two-pass result is rounded to 8-bit straight colour between
// passes, and the real filter has to do the same to match exactly.
template <class LineFn> void RefPass(TBitmap32& b, bool vertical, LineFn line) {
    RefPremultiply(b);
    const int lines = vertical ? b.Width() : b.Height();
    const int n = vertical ? b.Height() : b.Width();
    for (int l = 0; l < lines; ++l) {
        std::vector<TColor32> px(n);
        for (int i = 0; i < n; ++i)
            px[i] = vertical ? b.Pixel(l, i) : b.Pixel(i, l);
        std::vector<TColor32> out(n, 0);
        for (int ch = 0; ch < 4; ++ch) {
            std::vector<int> x(n);
            for (int i = 0; i < n; ++i)
                x[i] = Channel(px[i], ch);
            const std::vector<int> y = line(x);
            for (int i = 0; i < n; ++i)
                out[i] |= TColor32(y[i]) << (8 * ch);
        }
        for (int i = 0; i < n; ++i)
            vertical ? b.SetPixel(l, i, out[i]) : b.SetPixel(i, l, out[i]);
    }
    RefUnpremultiply(b);
}

TBitmap32 RefGimpBlur(TBitmap32 b, double rh, double rv, TgmBlurMethod method) {
    // IIR is used only when both radii are above 1; otherwise both passes use RLE. The negated
    // test also sends NaN to RLE.
    if (!(rh > 1.0 && rv > 1.0)) method = TgmBlurMethod::RLE;
    auto pass = [&](double r, bool vertical) {
        // A radius of zero, a negative radius or NaN skips that direction, as in the VerticalOnly
        // and HorizontalOnlyRle cases.
        if (!(r > 0.0)) return;
        const double sigma = GimpGaussianStdDev(r);
        if (method == TgmBlurMethod::IIR) {
            const TgmIirCoefficients c = GimpIirCoefficients(sigma);
            RefPass(b, vertical, [&](const std::vector<int>& x) { return RefIirLine(x, c); });
        } else {
            const TgmRleCurve k = GimpRleCurve(sigma);
            RefPass(b, vertical, [&](const std::vector<int>& x) { return RefRleLine(x, k); });
        }
    };
    // The vertical pass runs first, and because of the rounding between passes, swapping the order
    // could change the result.
    pass(rv, true);
    pass(rh, false);
    return b;
}

// b is taken by value, so the caller's source stays untouched for the next comparison.
TBitmap32 Blurred(TBitmap32 b, double rh, double rv, TgmBlurMethod method) {
    TgmGimpGaussianBlur blur;
    blur.SetHorizontalRadius(rh);
    blur.SetVerticalRadius(rv);
    blur.SetMethod(method);
    blur.Apply(b);
    return b;
}

} // namespace

TEST(GimpGaussianBlur, StdDevAndRleCurveFollowTheRadius) {
    // r' = 6 + 1: σ = 7 / sqrt(2·ln 255).
    EXPECT_NEAR(GimpGaussianStdDev(6.0), 7.0 / std::sqrt(2.0 * std::log(255.0)), 1e-12);
    // Only the size of the radius counts, not its sign.
    EXPECT_EQ(GimpGaussianStdDev(-6.0), GimpGaussianStdDev(6.0));

    const double sigma = 2.0;
    const TgmRleCurve k = GimpRleCurve(sigma);
    EXPECT_EQ(k.length, int(std::ceil(std::sqrt(2.0 * sigma * sigma * std::log(255.0)))));
    ASSERT_EQ(int(k.weights.size()), 2 * k.length + 1);
    // The centre weight is 255·exp(0) with the fraction cut off, so exactly 255.
    EXPECT_EQ(k.weights[k.length], 255);
    int total = 0;
    for (int t = -k.length; t <= k.length; ++t) {
        EXPECT_EQ(k.weights[t + k.length], int(255.0 * std::exp(-t * t / (2.0 * sigma * sigma))));
        // The sum stops one short, leaving out the weight at t = length.
        if (t < k.length) total += k.weights[t + k.length];
    }
    EXPECT_EQ(k.total, total); // the last weight is left out
}

TEST(GimpGaussianBlur, RecursiveFilterApproximatesTheGaussian) {
    // The impulse response of the recursion must be the normalised Gaussian of σ; this
    // catches a wrong sign or constant in any coefficient.
    for (double sigma : {2.0, 5.0, 12.0}) {
        const TgmIirCoefficients c = GimpIirCoefficients(sigma);
        // 150 samples on each side of the impulse is 12.5σ even for σ = 12, so the zero starting
        // state stands in for the edges and no boundary terms are needed.
        const int n = 301, mid = 150;
        std::vector<double> vp(n), vm(n);
        auto x = [&](int i) { return i == mid ? 1.0 : 0.0; };
        for (int i = 0; i < n; ++i) {
            double acc = 0;
            for (int j = 0; j <= 4 && j <= i; ++j)
                acc += c.np[j] * x(i - j);
            for (int j = 1; j <= 4 && j <= i; ++j)
                acc -= c.dp[j] * vp[i - j];
            vp[i] = acc;
        }
        for (int i = n - 1; i >= 0; --i) {
            double acc = 0;
            for (int j = 1; j <= 4 && i + j < n; ++j)
                acc += c.nm[j] * x(i + j) - c.dp[j] * vm[i + j];
            vm[i] = acc;
        }
        double sum = 0, maxErr = 0;
        for (int i = 0; i < n; ++i) {
            const double g = std::exp(-(i - mid) * (i - mid) / (2 * sigma * sigma)) /
                             (std::sqrt(2 * std::numbers::pi) * sigma);
            maxErr = std::max(maxErr, std::abs(vp[i] + vm[i] - g));
            sum += vp[i] + vm[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-3) << sigma;
        // The tolerance shrinks with σ because the Gaussian's peak is 1/(√(2π)·σ); for σ = 2 the
        // peak is about 0.2 and the tolerance is 0.005.
        EXPECT_LT(maxErr, 0.01 / sigma) << sigma;
    }
}

struct GimpCase {
    const char* name;
    int w, h;
    double rh, rv;
    TgmBlurMethod method;
};

class GimpBlurMatchesReference : public ::testing::TestWithParam<GimpCase> {};

TEST_P(GimpBlurMatchesReference, OnRandomImagesWithAlpha) {
    const GimpCase& p = GetParam();
    for (int alphaMix : {0, 1}) {
        // The seed depends on the size, so each case gets its own image, and alphaMix switches
        // between the two kinds of RandomImage output.
        const TBitmap32 src = RandomImage(p.w, p.h, 7u + unsigned(p.w * 31 + p.h), alphaMix);
        const TBitmap32 ref = RefGimpBlur(src, p.rh, p.rv, p.method);
        ForEachSimdLevel([&](const char* level) {
            EXPECT_TRUE(Blurred(src, p.rh, p.rv, p.method) == ref)
                << "alphaMix " << alphaMix << " " << level;
        });
    }
}

// The cases named Rle with method IIR check the fallback: a radius of 1 or less in either
// direction forces RLE, so the reference and the real filter must both switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, GimpBlurMatchesReference,
    ::testing::Values(GimpCase{"IirSmall", 37, 23, 2.0, 2.0, TgmBlurMethod::IIR},
                      GimpCase{"IirSeparateRadii", 40, 33, 6.0, 1.5, TgmBlurMethod::IIR},
                      GimpCase{"IirRadiusBeyondImage", 19, 45, 28.0, 100.0, TgmBlurMethod::IIR},
                      GimpCase{"IirShortLines", 3, 2, 5.0, 5.0, TgmBlurMethod::IIR},
                      GimpCase{"IirOnePixelWide", 1, 17, 4.0, 4.0, TgmBlurMethod::IIR},
                      GimpCase{"RleChosen", 30, 21, 6.0, 6.0, TgmBlurMethod::RLE},
                      GimpCase{"RleForSmallRadius", 25, 26, 0.5, 1.0, TgmBlurMethod::IIR},
                      GimpCase{"RleOneRadiusSmall", 24, 20, 28.0, 1.0, TgmBlurMethod::IIR},
                      GimpCase{"VerticalOnly", 20, 20, 0.0, 3.0, TgmBlurMethod::IIR},
                      GimpCase{"HorizontalOnlyRle", 20, 20, 3.0, -1.0, TgmBlurMethod::RLE}),
    [](const auto& info) { return std::string(info.param.name); });

// AVX2 functions exchange 32-byte vectors in registers, so plain code calls them
// through memory.
__attribute__((target("avx2"))) void Avx2Load(TColor32 px, double* out) {
    const blurdetail::V4d v = blurdetail::Avx2PixelOps::Load(px);
    __builtin_memcpy(out, &v, sizeof v);
}
__attribute__((target("avx2"))) TColor32 Avx2Store(const double* in) {
    blurdetail::V4d v;
    __builtin_memcpy(&v, in, sizeof v);
    return blurdetail::Avx2PixelOps::Store(v);
}

// The premultiplying load and dividing store against the plain formulas, for every
// channel/alpha pair (and out-of-range sums for the store), in both code paths.
TEST(GimpGaussianBlur, PixelConversionsMatchTheFormulas) {
    using namespace blurdetail;
    // The AVX2 comparisons run only on CPUs that report AVX2; the generic path is always checked.
    const bool avx2 = __builtin_cpu_supports("avx2");
    const std::uint8_t* pre = PremultiplyTable();
    const std::uint8_t* unpre = UnpremultiplyTable();
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const TColor32 px = Color32(std::uint8_t(c), std::uint8_t(255 - c), std::uint8_t(c / 2),
                                        std::uint8_t(a));
            TColor32 want = TColor32(a) << 24;
            for (int ch = 0; ch < 3; ++ch)
                want |= TColor32(RoundHalfEven(Channel(px, ch) * a / 255.0)) << (8 * ch);
            ASSERT_EQ(Premultiply(pre, px), want) << a << " " << c;
            const V4d g = GenericPixelOps::Load(px);
            for (int ch = 0; ch < 4; ++ch) {
                // The generic load gives the premultiplied channels as whole numbers in doubles,
                // with alpha in lane 3.
                ASSERT_EQ(g[ch], Channel(want, ch)) << a << " " << c;
            }
            if (avx2) {
                double v[4];
                Avx2Load(px, v);
                for (int ch = 0; ch < 4; ++ch) {
                    ASSERT_EQ(v[ch], g[ch]);
                }
            }

            // Here px itself is treated as premultiplied and divided back, using the same rule as
            // RefUnpremultiply.
            TColor32 back = TColor32(a) << 24;
            for (int ch = 0; ch < 3; ++ch) {
                const int v = Channel(px, ch);
                back |=
                    TColor32(a == 0 || a == 255 ? v : std::min(255, RoundHalfEven(v * 255.0 / a)))
                    << (8 * ch);
            }
            ASSERT_EQ(Unpremultiply(unpre, px), back) << a << " " << c;
            // Sums off the grid: rounded and limited first, then divided.
            for (double d : {0.0, 0.5, -0.49, 0.51}) {
                const V4d sum = {Channel(px, 0) + d, Channel(px, 1) - d, Channel(px, 2) + 3 * d,
                                 a + d};
                TColor32 rounded = 0;
                for (int ch = 0; ch < 4; ++ch)
                    rounded |= TColor32(std::clamp(RoundHalfEven(sum[ch]), 0, 255)) << (8 * ch);
                const TColor32 expect = Unpremultiply(unpre, rounded);
                ASSERT_EQ(GenericPixelOps::Store(sum), expect) << a << " " << c << " " << d;
                if (avx2) {
                    const double in[4] = {sum[0], sum[1], sum[2], sum[3]};
                    ASSERT_EQ(Avx2Store(in), expect);
                }
            }
        }
    // −7 becomes 0 and 300 becomes 255, 255.4 rounds to 255, and 255.6 rounds to 256 and is then
    // limited to 255. Alpha 255 needs no division, so the result has 0 in the low byte and 255 in
    // the others.
    EXPECT_EQ(GenericPixelOps::Store(V4d{-7.0, 300.0, 255.4, 255.6}), 0xFFFFFF00u);
}

TEST(GimpGaussianBlur, MethodSelection) {
    TgmGimpGaussianBlur blur;
    // The defaults are a radius of 5 in each direction and IIR.
    EXPECT_EQ(blur.HorizontalRadius(), 5.0);
    EXPECT_EQ(blur.VerticalRadius(), 5.0);
    EXPECT_EQ(blur.Method(), TgmBlurMethod::IIR);
    EXPECT_EQ(blur.EffectiveMethod(), TgmBlurMethod::IIR);
    blur.SetHorizontalRadius(1.0);
    blur.SetVerticalRadius(28.0);
    EXPECT_EQ(blur.EffectiveMethod(), TgmBlurMethod::RLE); // one radius is not above 1
    // ...and Apply really runs RLE.
    const TBitmap32 src = RandomImage(30, 30, 3u, 0);
    // Equal output proves that Apply itself follows EffectiveMethod and not only the getter.
    EXPECT_TRUE(Blurred(src, 1.0, 28.0, TgmBlurMethod::IIR) ==
                Blurred(src, 1.0, 28.0, TgmBlurMethod::RLE));
}

// A normalised filter on a constant line must reproduce it, so the premultiply and divide-back
// round trip has to hold exactly for opaque, half-transparent and fully transparent colours.
TEST(GimpGaussianBlur, ConstantImageStaysConstant) {
    for (TgmBlurMethod m : {TgmBlurMethod::IIR, TgmBlurMethod::RLE})
        for (double r : {0.5, 2.0, 6.0, 28.0, 100.0})
            for (TColor32 c : {0xFF3A7FC2u, 0x80FF0040u, 0x00000000u}) {
                const TBitmap32 src(41, 29, c);
                EXPECT_TRUE(Blurred(src, r, r, m) == src) << r << " " << std::hex << c;
            }
}

TEST(GimpGaussianBlur, TransparentPixelsLendNoColour) {
    // Opaque blue with a block of fully transparent red: no red may appear anywhere.
    for (TgmBlurMethod m : {TgmBlurMethod::IIR, TgmBlurMethod::RLE}) {
        TBitmap32 b(32, 32, 0xFF0000FFu);
        for (int y = 10; y < 20; ++y)
            for (int x = 8; x < 24; ++x)
                b.SetPixel(x, y, 0x00FF0000u);
        b = Blurred(b, 6.0, 6.0, m);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const TColor32 c = b.Pixel(x, y);
                // Pixels that stay fully transparent may carry any colour, so only visible pixels
                // are checked.
                if (AlphaComponent(c) > 0) {
                    EXPECT_EQ(RedComponent(c), 0) << x << "," << y;
                }
            }
        // Inside the hole near its edge the colour is the neighbours' blue, not black.
        EXPECT_GT(BlueComponent(b.Pixel(8, 10)), 250);
    }
}

// Splitting the lines across threads must not change a single bit.
TEST(GimpGaussianBlur, SameResultWithOneOrTwoThreads) {
    const TBitmap32 src = RandomImage(64, 61, 11u);
    for (TgmBlurMethod m : {TgmBlurMethod::IIR, TgmBlurMethod::RLE}) {
        TBitmap32 one, two;
        WithThreads(1, [&] { one = Blurred(src, 6.0, 9.0, m); });
        WithThreads(2, [&] { two = Blurred(src, 6.0, 9.0, m); });
        EXPECT_TRUE(one == two);
    }
}

TEST(GimpGaussianBlur, EmptyImageIsLeftAlone) {
    TBitmap32 b;
    // An empty bitmap must come through Apply without work and stay empty.
    TgmGimpGaussianBlur().Apply(b);
    EXPECT_TRUE(b.Empty());
}
