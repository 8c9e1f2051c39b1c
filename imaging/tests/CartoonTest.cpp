/*
 * Checks TCartoonFilter against RefCartoon, a plain-loop model of the filter, and tests its
 * helpers one by one. The model blurs each colour channel down the columns with recursive
 * Gaussians of radius 1 and MaskRadius, and turns each blurred pixel into lightness (max + min)/2.
 * It then blurs both lightness maps along the rows and derives a multiplier from the ratio of
 * narrow to wide lightness. Finally it relights each pixel through byte HSL.
 */
#include "Cartoon.h"

#include "BlurTestImages.h"
#include "GaussianBlur.h"
#include "ParallelRows.h"
#include "PixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pixmora {
namespace {

using testimg::RandomImage;

// nearbyint follows the current rounding mode, which by default rounds to nearest with ties to
// even, so 2.5 gives 2.
int Rnd(double v) {
    return int(std::nearbyint(v));
}

struct Coeffs {
    double np[5], nm[5], dp[5], dm[5], bdp[5], bdm[5];
};

Coeffs ForRadius(double r) {
    const double rr = std::abs(r) + 1;
    // Sigma is chosen so that exp(−d²/2σ²) falls to 1/255 at distance rr. log(1/255) is negative,
    // so the root is real; radius 1 gives rr = 2.
    const double sigma = std::sqrt(-(rr * rr) / (2 * std::log(1.0 / 255.0)));
    Coeffs k;
    FindConstants(k.np, k.nm, k.dp, k.dm, k.bdp, k.bdm, sigma);
    return k;
}

// One line through the recursion exactly as written: per sample vp += n·x − d·vp for
// j = 0…t, then the edge terms; vm from the other end.
std::vector<int> RefLine(const std::vector<double>& x, const Coeffs& k) {
    const int n = int(x.size());
    std::vector<double> vp(n, 0.0), vm(n, 0.0);
    for (int i = 0; i < n; ++i) {
        // Both directions run in one loop: vp walks forward from 0 and vm backward from n − 1,
        // each using up to four earlier outputs.
        const int t = std::min(i, 4), kk = n - 1 - i;
        for (int j = 0; j <= t; ++j) {
            vp[i] += k.np[j] * x[i - j] - k.dp[j] * vp[i - j];
            vm[kk] += k.nm[j] * x[kk + j] - k.dm[j] * vm[kk + j];
        }
        // History that does not exist yet is taken as the end sample, x[0] going forward and x[n −
        // 1] going backward, weighted by n − bd.
        for (int j = t + 1; j <= 4; ++j) {
            vp[i] += (k.np[j] - k.bdp[j]) * x[0];
            vm[kk] += (k.nm[j] - k.bdm[j]) * x[n - 1];
        }
    }
    std::vector<int> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = std::clamp(Rnd(vp[i] + vm[i]), 0, 255);
    return out;
}

TBitmap32 RefCartoon(const TBitmap32& src, const TCartoonFilter& f) {
    const int w = src.Width(), h = src.Height();
    const Coeffs k[2] = {ForRadius(1.0), ForRadius(f.MaskRadius)};
    std::vector<int> map[2] = {std::vector<int>(w * h), std::vector<int>(w * h)};
    for (int x = 0; x < w; ++x)
        for (int b = 0; b < 2; ++b) {
            std::vector<int> ch[3];
            for (int c = 0; c < 3; ++c) {
                std::vector<double> line(h);
                for (int y = 0; y < h; ++y)
                    line[y] = (src.Pixel(x, y) >> (16 - 8 * c)) & 255;
                ch[c] = RefLine(line, k[b]);
            }
            for (int y = 0; y < h; ++y) {
                const int mx = std::max({ch[0][y], ch[1][y], ch[2][y]});
                const int mn = std::min({ch[0][y], ch[1][y], ch[2][y]});
                map[b][y * w + x] = Rnd((mx + mn) / 2.0);
            }
        }
    for (int y = 0; y < h; ++y)
        for (int b = 0; b < 2; ++b) {
            std::vector<double> line(w);
            for (int x = 0; x < w; ++x)
                line[x] = map[b][y * w + x];
            const std::vector<int> out = RefLine(line, k[b]);
            for (int x = 0; x < w; ++x)
                map[b][y * w + x] = out[x];
        }
    // Histogram of ratios below 1 in 100 bins by int(100·q). Pixels whose wide lightness is 0, or
    // whose ratio is at least 1, are left out of count.
    int bins[100] = {}, count = 0;
    for (int i = 0; i < w * h; ++i)
        if (map[1][i] != 0) {
            const double q = double(map[0][i]) / map[1][i];
            if (q < 1) {
                ++bins[int(100 * q)];
                ++count;
            }
        }
    double ramp = 1.0;
    // The ramp comes from the first bin i whose running share exceeds BlackFraction, as 1 − i/100.
    // If no bin does, it stays 0; with BlackFraction 0 or nothing darkened it is 1.
    if (f.BlackFraction != 0 && count != 0) {
        ramp = 0;
        int sum = 0;
        for (int i = 0; i < 100; ++i) {
            sum += bins[i];
            if (f.BlackFraction < double(sum) / count) {
                ramp = 1 - i / 100.0;
                break;
            }
        }
    }
    TBitmap32 out = src;
    // m lives outside the loop, so a pixel whose wide lightness is 0 reuses the previous pixel's
    // multiplier in row order, or 0 if none came before.
    double m = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int l1 = map[0][y * w + x], l2 = map[1][y * w + x];
            if (l2 != 0) {
                const double q = double(l1) / l2;
                // At or above Threshold the lightness is kept. Below it, m falls linearly to 0
                // once q is a full ramp below: with Threshold 1 and ramp 0.5, q 0.75 gives (0.5 −
                // 0.25)/0.5 = 0.5.
                if (q >= f.Threshold)
                    m = 1.0;
                else if (ramp != 0)
                    m = (ramp - std::min(f.Threshold - q, ramp)) / ramp;
                else
                    m = 0;
            }
            // Only lightness changes: hue and saturation come from the source pixel through byte
            // HSL, and alpha is copied.
            const double nl = std::clamp(l1 * m, 0.0, 255.0);
            const TColor32 c = src.Pixel(x, y);
            const THslInt hsl = RgbToHslInt(RedComponent(c), GreenComponent(c), BlueComponent(c));
            int r, g, b;
            HslToRgbInt(hsl.h, hsl.s, Rnd(nl), r, g, b);
            out.SetPixel(x, y,
                         Color32(std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                                 std::clamp(b, 0, 255), AlphaComponent(c)));
        }
    return out;
}

TEST(Cartoon, MatchesThePlainLoopsOnOneAndTwoThreads) {
    struct {
        int w, h;
        double radius, threshold, black;
        bool blackBand;
    } cases[] = {{64, 64, 7, 1, 0.2, false}, {37, 50, 3, 0.9, 0.5, false},
                 {20, 9, 20, 1, 0, false},   {1, 12, 7, 1, 0.2, false},
                 {13, 1, 7, 1, 0.99, false}, {40, 60, 2, 1, 0.2, true}};
    const int saved = MinParallelPixels();
    // With MinParallelPixels at 1 even the 13×1 case can be split. WithThreads also sets it to 0
    // during each run, and the saved value is restored after all cases.
    MinParallelPixels() = 1;
    for (const auto& c : cases) {
        TCartoonFilter f;
        f.MaskRadius = c.radius;
        f.Threshold = c.threshold;
        f.BlackFraction = c.black;
        TBitmap32 src = RandomImage(c.w, c.h, unsigned(c.w * 11 + c.h));
        // Whole rows whose wide lightness is 0: the multiplier carries across them.
        if (c.blackBand)
            for (int y = 15; y < 45; ++y)
                for (int x = 0; x < c.w; ++x)
                    src.SetPixel(x, y, src.Pixel(x, y) & 0xFF000000u);
        const TBitmap32 ref = RefCartoon(src, f);
        testimg::ForEachSimdLevel([&](const char* level) {
            for (int threads : {1, 2}) {
                TBitmap32 img = src;
                testimg::WithThreads(threads, [&] { f.Execute(&img); });
                EXPECT_TRUE(img == ref) << c.w << "x" << c.h << " on " << threads << " " << level;
            }
        });
    }
    MinParallelPixels() = saved;
}

TEST(Cartoon, BlackStaysBlackAndUniformGreysStay) {
    TBitmap32 black(30, 20, 0x80000000u);
    TCartoonFilter().Execute(&black);
    // Black keeps its alpha 0x80. Below, each uniform grey is expected back unchanged both at the
    // centre and at the corner (0, 24), where the edge terms act.
    EXPECT_EQ(black.Pixel(7, 7), 0x80000000u);
    for (int v : {1, 77, 128, 254}) {
        TBitmap32 grey(25, 25, Color32(v, v, v, 200));
        TCartoonFilter().Execute(&grey);
        EXPECT_EQ(grey.Pixel(12, 12), Color32(v, v, v, 200)) << v;
        EXPECT_EQ(grey.Pixel(0, 24), Color32(v, v, v, 200)) << v;
    }
    // A null bitmap must return without throwing.
    TCartoonFilter().Execute(nullptr);
}

TEST(Cartoon, RampAndMultiplier) {
    const std::vector<std::uint8_t> l1 = {50, 100, 0, 200}, l2 = {100, 100, 0, 100};
    // With BlackFraction 0 the ramp is 1, whatever the maps hold.
    EXPECT_EQ(TCartoonFilter::Ramp(l1, l2, 0.0), 1.0);
    // One darkened pixel (q 0.5, bin 50): it is the whole count.
    EXPECT_DOUBLE_EQ(TCartoonFilter::Ramp(l1, l2, 0.2), 0.5);
    TCartoonFilter f;
    EXPECT_EQ(f.Multiplier(0.5, 1.0), 0.5);
    EXPECT_EQ(f.Multiplier(1.0, 1.0), 1.0);
    EXPECT_EQ(f.Multiplier(0.3, 0.0), 0.0);
}

// Colours survive the byte-HSL round trip within a few levels.
TEST(Cartoon, ByteHslRoundTripStaysClose) {
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) {
                const THslInt hsl = RgbToHslInt(r, g, b);
                int r2, g2, b2;
                HslToRgbInt(hsl.h, hsl.s, hsl.l, r2, g2, b2);
                ASSERT_LE(std::abs(r2 - r), 4) << r << " " << g << " " << b;
                ASSERT_LE(std::abs(g2 - g), 4) << r << " " << g << " " << b;
                ASSERT_LE(std::abs(b2 - b), 4) << r << " " << g << " " << b;
            }
    EXPECT_EQ(LightnessInt(10, 20, 31), 20); // 20.5 to even
    EXPECT_EQ(LightnessInt(10, 20, 33), 22); // 21.5 to even
}

// The vector relighting against the scalar byte-HSL pair: every red and green level, blue
// in steps, each colour with another lightness.
TEST(Cartoon, RelightKernelMatchesTheScalarModel) {
    std::vector<TColor32> src;
    std::vector<std::uint8_t> light;
    std::vector<TColor32> expected;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; b += 9) {
                // The target lightness mixes the channels so that most colours are given a
                // lightness other than their own. The alpha (r + b) & 255 checks that alpha passes
                // through.
                const int l = (r + 3 * g + 7 * b) & 255;
                src.push_back(Color32(r, g, b, (r + b) & 255));
                light.push_back(std::uint8_t(l));
                const THslInt hsl = RgbToHslInt(r, g, b);
                int r2, g2, b2;
                HslToRgbInt(hsl.h, hsl.s, l, r2, g2, b2);
                expected.push_back(Color32(std::clamp(r2, 0, 255), std::clamp(g2, 0, 255),
                                           std::clamp(b2, 0, 255), (r + b) & 255));
            }
    testimg::ForEachSimdLevel([&](const char* level) {
        // An odd count leaves a tail for the padded last vector.
        const int n = int(src.size()) - 3;
        std::vector<TColor32> out(src.size(), 0u);
        pixelkernels::HslIntRelightRow(src.data(), light.data(), out.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(out[std::size_t(i)], expected[std::size_t(i)]) << level << " at " << i;
        EXPECT_EQ(out[std::size_t(n)], 0u);
    });
}

TEST(Cartoon, FindConstantsChecksEveryArray) {
    double ok[5][5] = {}, shortArr[4] = {};
    const char* names[] = {"n_p", "n_m", "d_p", "d_m", "bd_p", "bd_m"};
    for (int bad = 0; bad < 6; ++bad) {
        std::span<double> a[6];
        // Each of the six arrays in turn becomes a four-element span, while the other five use
        // distinct rows of ok. The error must name exactly that array.
        for (int i = 0, o = 0; i < 6; ++i)
            a[i] = i == bad ? std::span<double>(shortArr) : std::span<double>(ok[o++ % 5]);
        try {
            FindConstants(a[0], a[1], a[2], a[3], a[4], a[5], 2.0);
            FAIL() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Error -- FindConstants(), length of array ") + names[bad] +
                          " is less than 5.");
        }
    }
    double a[6][5];
    FindConstants(a[0], a[1], a[2], a[3], a[4], a[5], 2.0);
    // With full arrays the results equal GimpIirCoefficients(2.0) exactly. The first, fourth and
    // sixth arguments line up with np, dp and bdm.
    const TgmIirCoefficients c = GimpIirCoefficients(2.0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[0][i], c.np[i]);
        EXPECT_EQ(a[3][i], c.dp[i]);
        EXPECT_EQ(a[5][i], c.bdm[i]);
    }
}

} // namespace
} // namespace pixmora
