// Point operations against per-pixel references on random images with random alpha.

#include "PixelOps.h"

#include "BlendModes.h"
#include "ParallelRows.h"
#include "PixelKernels.h"
#include "SimdLevel.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

namespace pixmora {
namespace {

// Clamps to a byte; for example -45 gives 0 and 300 gives 255.
int Lim(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// nearbyint uses the current rounding mode, which by default rounds halves to even, so 2.5 gives 2
// and 3.5 gives 4.
int Rnd(double v) {
    return int(std::nearbyint(v));
}
int Ch(TColor32 c, int i) {
    // Shifts by 16, 8 or 0 and masks the low byte, so the alpha byte is never read.
    return int(c >> (16 - 8 * i)) & 0xFF;
} // 0 red, 1 green, 2 blue
TColor32 WithChannels(TColor32 alphaFrom, int r, int g, int b) {
    // Most references keep the source alpha through this helper and change only the colour.
    return Color32(r, g, b, AlphaComponent(alphaFrom));
}
// Applies fn to each selected colour channel.
TColor32 PerChannel(TColor32 c, TChannelSet channels, const std::function<int(int)>& fn) {
    int v[3];
    for (int i = 0; i < 3; ++i) {
        // Indices 0, 1 and 2 map to chRed, chGreen and chBlue, and unselected channels pass
        // through. For example, chRed | chBlue on 10, 20, 30 with 255 - v gives 245, 20, 225.
        const bool selected = Has(channels, i == 0 ? chRed : (i == 1 ? chGreen : chBlue));
        v[i] = selected ? fn(Ch(c, i)) : Ch(c, i);
    }
    return WithChannels(c, v[0], v[1], v[2]);
}

// A seeded generator gives the same image on every run. The default 53 × 41 size is odd, which
// leaves vector-kernel tails.
TBitmap32 RandomImage(std::uint32_t seed, int w = 53, int h = 41) {
    TBitmap32 img(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor32 c = rng();
            // About one pixel in eight becomes an exact gray with its random alpha kept. About one
            // in eight of the rest loses green through mask 0x00FF00FF. Both are cases that plain
            // random values seldom hit.
            if (rng() % 8 == 0) { // some grays, some pure colours
                const int v = int(rng() % 256);
                c = (c & 0xFF000000u) | Color32(v, v, v, 0);
            } else if (rng() % 8 == 0) {
                c = (c & 0xFF000000u) | (c & 0x00FF00FFu);
            }
            img.SetPixel(x, y, c);
        }
    return img;
}

// Every pixel of after must equal ref applied to the same pixel of before, exactly. The ASSERT
// only returns from this helper, so callers check HasFatalFailure.
void ExpectPerPixel(const TBitmap32& before, const TBitmap32& after,
                    const std::function<TColor32(TColor32)>& ref, const std::string& what) {
    ASSERT_EQ(after.Width(), before.Width()) << what;
    ASSERT_EQ(after.Height(), before.Height()) << what;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            const TColor32 c = before.Pixel(x, y);
            ASSERT_EQ(after.Pixel(x, y), ref(c))
                << what << " at " << x << "," << y << std::hex << " pixel " << c;
        }
}

// Values of 128 and up move up, and the rest move down, by amount * |127 - c| / 255 truncated,
// then are clamped. For amount 100: 200 + 7300 / 255 = 228, and 50 - 7700 / 255 = 20. A negative
// amount pulls values toward the middle.
int RefContrast(int c, int amount) {
    return Lim(c >= 128 ? c + amount * std::abs(127 - c) / 255
                        : c - amount * std::abs(127 - c) / 255);
}

// In-place operations, table-driven.
struct InPlaceCase {
    std::string name;
    std::function<void(TBitmap32&)> op;
    std::function<TColor32(TColor32)> ref;
};

// The table is rebuilt on every call. Each lambda captures its parameters by value, so the cases
// outlive the loops. Parameters include values that clamp (-300, 300) and neutral ones (0).
std::vector<InPlaceCase> InPlaceCases() {
    std::vector<InPlaceCase> cases;
    for (int a : {40, -300})
        cases.push_back(
            {"BrightnessShift " + std::to_string(a), [a](TBitmap32& i) { BrightnessShift(i, a); },
             [a](TColor32 c) { return PerChannel(c, chRGB, [a](int v) { return Lim(v + a); }); }});
    for (int a : {0, 100, -100, 300})
        for (TChannelSet ch : {chRGB, chRed | chBlue, chGreen, chGrey})
            cases.push_back({"Contrast " + std::to_string(a) + " ch " + std::to_string(int(ch)),
                             [a, ch](TBitmap32& i) { Contrast(i, a, ch); },
                             [a, ch](TColor32 c) {
                                 return PerChannel(c, ch, [a](int v) { return RefContrast(v, a); });
                             }});
    for (int a : {50, -50, 255})
        cases.push_back(
            {"TowardWhite " + std::to_string(a), [a](TBitmap32& i) { TowardWhite(i, a); },
             [a](TColor32 c) {
                 // Moves each channel a/255 of the way to white. For v = 100 and a = 50: 100 +
                 // 7750 / 255 = 130. a = 255 gives exactly 255, and a negative a darkens in
                 // proportion to 255 - v.
                 return PerChannel(c, chRGB, [a](int v) { return Lim(v + a * (255 - v) / 255); });
             }});
    for (TChannelSet ch : {chRed | chBlue, chRGB})
        cases.push_back(
            {"InvertChannels " + std::to_string(int(ch)),
             [ch](TBitmap32& i) { InvertChannels(i, ch); },
             [ch](TColor32 c) { return PerChannel(c, ch, [](int v) { return 255 - v; }); }});
    cases.push_back({"InvertChannels gray", [](TBitmap32& i) { InvertChannels(i, chGrey); },
                     [](TColor32 c) {
                         // With chGrey only blue is read, and 255 - blue goes to all three
                         // channels.
                         int v = 255 - Ch(c, 2);
                         return WithChannels(c, v, v, v);
                     }});
    cases.push_back(
        {"Desaturate", [](TBitmap32& i) { Desaturate(i); },
         [](TColor32 c) {
             // Fully transparent and already-gray pixels are kept. Others take the rounded
             // weighted mean; for example 200, 10, 10 gives 59.8 + 5.87 + 1.14 = 66.81, which
             // becomes 67.
             if (AlphaComponent(c) == 0 || (Ch(c, 0) == Ch(c, 1) && Ch(c, 1) == Ch(c, 2))) return c;
             const int v = Lim(Rnd(0.299 * Ch(c, 0) + 0.587 * Ch(c, 1) + 0.114 * Ch(c, 2)));
             return WithChannels(c, v, v, v);
         }});
    cases.push_back({"Grayscale", [](TBitmap32& i) { Grayscale(i); },
                     [](TColor32 c) {
                         // The weights 61 + 174 + 21 sum to 256, so the shift by 8 divides. For
                         // example 200, 10, 10 gives 14150 >> 8 = 55. Transparent pixels are not
                         // skipped here.
                         const int v = (61 * Ch(c, 0) + 174 * Ch(c, 1) + 21 * Ch(c, 2)) >> 8;
                         return WithChannels(c, v, v, v);
                     }});
    for (double g : {0.5, 1.0, 2.2})
        cases.push_back({"ApplyGamma " + std::to_string(g), [g](TBitmap32& i) { ApplyGamma(i, g); },
                         [g](TColor32 c) {
                             return PerChannel(c, chRGB, [g](int v) {
                                 // For g = 2.2 and v = 128: 255 * 0.502^2.2 ≈ 55.97, which rounds
                                 // to 56.
                                 return Lim(Rnd(255 * std::pow(v / 255.0, g)));
                             });
                         }});
    struct Scale {
        double h, s, l;
        TColorModel model;
    };
    for (Scale sc : {Scale{100, 50, 100, TColorModel::HSL}, Scale{100, 100, 100, TColorModel::HSL},
                     Scale{30, 150, 80, TColorModel::HSL}, Scale{170, 120, 110, TColorModel::HSV},
                     Scale{0, 0, 100, TColorModel::HSV}}) {
        cases.push_back(
            {"ScaleHSL " + std::to_string(sc.h) + " " + std::to_string(sc.s) + " " +
                 std::to_string(sc.l) + (sc.model == TColorModel::HSL ? " HSL" : " HSV"),
             [sc](TBitmap32& i) { ScaleHSL(i, sc.h, sc.s, sc.l, sc.model); },
             [sc](TColor32 c) {
                 // Hue is a fraction of a turn in 0..1. A scale of 100 means no turn, and each
                 // further 100 adds half a turn: 200 gives +0.5 and 30 gives -0.35. wrap brings
                 // the sum back into range once.
                 auto wrap = [](double h) { return h < 0 ? h + 1 : (h > 1 ? h - 1 : h); };
                 const double turn = (sc.h / 100 - 1) / 2;
                 if (sc.model == TColorModel::HSL) {
                     const THSLd x = RGBToHSLd(c);
                     return HSLToRGBd(wrap(x.h + turn), x.s * (sc.s / 100), x.l * (sc.l / 100),
                                      AlphaComponent(c));
                 }
                 const THSVd x = RGBToHSVd(c);
                 return HSVToRGBd(wrap(x.h + turn), x.s * (sc.s / 100), x.v * (sc.l / 100),
                                  AlphaComponent(c));
             }});
    }
    for (int dir : {1, 0})
        cases.push_back({"SigmoidContrast " + std::to_string(dir),
                         [dir](TBitmap32& i) { SigmoidContrast(i, dir); },
                         [dir](TColor32 c) {
                             // Value moves halfway toward the curve (sin(π(v - 0.5)) + 1) / 2 for
                             // dir 1, and halfway away from it for dir 0. For v = 0.25 the curve
                             // is ≈ 0.146, so dir 1 gives ≈ 0.198.
                             const THSVd x = RGBToHSVd(c);
                             const double k = dir == 1 ? 1 : -1;
                             double v =
                                 x.v + ((std::sin(std::numbers::pi * (x.v - 0.5)) + 1) / 2 - x.v) *
                                           (k / 2);
                             v = std::clamp(v, 0.0, 1.0);
                             return HSVToRGBd(x.h, x.s, v, AlphaComponent(c));
                         }});
    for (int o : {0, 90, 255})
        cases.push_back({"MixWithColor " + std::to_string(o),
                         [o](TBitmap32& i) { MixWithColor(i, 0x80C08040u, o); },
                         [o](TColor32 c) {
                             // The colour's bytes C0, 80, 40 are mixed in with weight o/255 and
                             // truncated; its alpha byte plays no part. For o = 90 and v = 0:
                             // 17280 / 255 = 67.
                             const int col[3] = {0xC0, 0x80, 0x40};
                             int v[3];
                             for (int i = 0; i < 3; ++i)
                                 v[i] = (o * col[i] + (255 - o) * Ch(c, i)) / 255;
                             return WithChannels(c, v[0], v[1], v[2]);
                         }});
    struct TwoColor {
        TColor32 color;
        int oa, op;
    };
    for (TwoColor t : {TwoColor{0xFFFF9900u, 254, 254}, TwoColor{0xFF2080C0u, 0, 128},
                       TwoColor{0xFF00FF40u, 255, 255}, TwoColor{0xFFFFFFFFu, 60, 0}})
        cases.push_back(
            {"TwoColorMultiply " + std::to_string(t.oa) + " " + std::to_string(t.op),
             [t](TBitmap32& i) { TwoColorMultiply(i, t.color, t.oa, t.op); },
             [t](TColor32 c) {
                 // l works out to 1 - oa * op / 255², so the alpha written is oa * op / 255
                 // rounded. For example, 254 and 254 give 253, 60 and 0 give 0, and 255 and 255
                 // give 255. In that last case l is 0, so m is used without dividing.
                 const double sa = 1 - t.oa / 255.0, sp = 1 - t.op / 255.0;
                 const double l = std::clamp(sa + sp - sa * sp, 0.0, 1.0);
                 int v[3];
                 for (int i = 0; i < 3; ++i) {
                     const double a = Ch(t.color, i) / 255.0, p = Ch(c, i) / 255.0;
                     const double m = sa * a * sp * p + sa * a * (1 - sp) + sp * p * (1 - sa);
                     v[i] = int(
                         std::clamp(l <= 1e-6 ? m * 255 : std::nearbyint(m * 255 / l), 0.0, 255.0));
                 }
                 const int alpha = int(std::nearbyint((1 - l) * 255));
                 return Color32(std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2]),
                                std::uint8_t(alpha));
             }});
    for (bool inv : {false, true})
        cases.push_back({std::string("TintByLuminance ") + (inv ? "inverted" : ""),
                         [inv](TBitmap32& i) { TintByLuminance(i, 0xFF2050F0u, inv); },
                         [inv](TColor32 c) {
                             const int col[3] = {0x20, 0x50, 0xF0};
                             // w is the Grayscale luminance, inverted on request. White pixels
                             // take the tint 20, 50, F0 exactly and black ones stay black;
                             // inverted, it is the other way round.
                             int w = (61 * Ch(c, 0) + 174 * Ch(c, 1) + 21 * Ch(c, 2)) >> 8;
                             if (inv) w = 255 - w;
                             int v[3];
                             for (int i = 0; i < 3; ++i)
                                 v[i] = (w * col[i] + (255 - w) * Ch(c, i)) / 255;
                             return WithChannels(c, v[0], v[1], v[2]);
                         }});
    for (int p : {0, 40, 100, 150})
        cases.push_back(
            {"LightenGlow " + std::to_string(p), [p](TBitmap32& i) { LightenGlow(i, p); },
             [p](TColor32 c) {
                 // The same chain GlowChain runs on whole images, applied to a single pixel. The
                 // Normal strength is min(p, 100) * 255 / 100, so 40 gives 102 and 150 gives 255.
                 TColor32 copy =
                     PerChannel(c, chRGB, [](int v) { return RefContrast(Lim(v + 80), 300); });
                 TColor32 r = BlendPixelAlpha(copy, c, std::min(p, 100) * 255 / 100, bmNormal);
                 return BlendPixelAlpha(0xFFFFFFFFu, r, 255, bmSoftLight);
             }});
    cases.push_back(
        {"SoftLightColor", [](TBitmap32& i) { SoftLightColor(i, 0x40806020u); },
         [](TColor32 c) { return BlendPixelOpaque(0x40806020u, c, 255, bmSoftLight); }});
    for (int a : {-300, -40, 0, 60})
        cases.push_back(
            {"AdjustSaturation " + std::to_string(a), [a](TBitmap32& i) { AdjustSaturation(i, a); },
             [a](TColor32 c) {
                 const THLSi x = ColorToHLS(c);
                 // In integer HLS, saturation plus a is clamped to 1..255, never 0, while hue and
                 // lightness stay.
                 return HLSToColor(AlphaComponent(c), x.h, x.l, std::clamp(x.s + a, 1, 255));
             }});
    struct Hls {
        int h, l, s;
    };
    for (Hls d : {Hls{-30, 15, -10}, Hls{200, -300, 0}, Hls{-400, 40, 300}})
        cases.push_back({"AdjustHLS " + std::to_string(d.h) + " " + std::to_string(d.l) + " " +
                             std::to_string(d.s),
                         [d](TBitmap32& i) { AdjustHLS(i, i, d.h, d.l, d.s); },
                         [d](TColor32 c) {
                             const THLSi x = ColorToHLS(c);
                             // Hue is clamped to 0..360 instead of wrapping, so -400 gives 0.
                             // Lightness is clamped to 0..255 and saturation to 1..255.
                             return HLSToColor(AlphaComponent(c), std::clamp(x.h + d.h, 0, 360),
                                               Lim(x.l + d.l), std::clamp(x.s + d.s, 1, 255));
                         }});
    for (Hls d : {Hls{-30, 15, -10}, Hls{400, -300, 0}, Hls{0, 0, 0}, Hls{10, 255, 40}})
        cases.push_back({"AdjustHSV " + std::to_string(d.h) + " " + std::to_string(d.l) + " " +
                             std::to_string(d.s),
                         [d](TBitmap32& i) { AdjustHSV(i, i, d.h, d.l, d.s); },
                         [d](TColor32 c) {
                             const THSVi x = ColorToHSV(c);
                             // The field named l is added to HSV saturation and s to value,
                             // following AdjustHSV's argument order. Hue clamps to 0..360 here as
                             // well.
                             return HSVToColor(std::clamp(x.h + d.h, 0, 360), Lim(x.s + d.l),
                                               Lim(x.v + d.s), AlphaComponent(c));
                         }});
    return cases;
}

// Every operation with each instruction set of the vector kernels, on an odd-sized image
// (vector tails) and on full 64x64 images of other colours.
TEST(PixelOps, InPlaceOperationsMatchReference) {
    // The chosen level outlives this test, so every exit path resets it to "best".
    const std::vector<std::string> sets = test::SimdLevelsToTest();
    const TBitmap32 images[] = {RandomImage(42), RandomImage(43, 64, 64), RandomImage(44, 64, 64)};
    for (const std::string& set : sets) {
        simd::SetLevel(set.c_str());
        for (const TBitmap32& orig : images)
            for (const InPlaceCase& c : InPlaceCases()) {
                TBitmap32 img = orig;
                c.op(img);
                ExpectPerPixel(orig, img, c.ref, c.name + " " + set);
                // HasFatalFailure stops all loops at the first mismatching case instead of
                // flooding the output.
                if (HasFatalFailure()) {
                    simd::SetLevel("best");
                    return;
                }
            }
    }
    simd::SetLevel("best");
}

// The glow as its steps read, on whole images: the brightened, high-contrast copy laid
// over in Normal at the percent's strength, then white in Soft Light.
TBitmap32 GlowChain(const TBitmap32& image, int percent) {
    TBitmap32 copy = image, out = image;
    BrightnessChannels(copy, copy, 80, chRGB);
    ContrastCopy(copy, copy, 300, chRGB);
    // Percent is clamped to 0..100 before scaling to 0..255, so -5 acts as 0 and 105 as 100. For
    // example 37 gives 9435 / 100 = 94.
    BlendImage(out, copy, bmNormal, std::clamp(percent, 0, 100) * 255 / 100);
    BlendColor(out, clWhite32, bmSoftLight, 255);
    return out;
}

// Every channel value under every alpha (one alpha a row), and opaque rows with
// translucent pixels and runs of every length between them, 259 wide for the tails.
TEST(PixelOps, LightenGlowEqualsTheBlendChainForEveryValueAndAlpha) {
    // every sets alpha from the row. some uses only boundary alphas. holes is opaque except at
    // scattered pixels and a run of y pixels starting at x = 100 + y in row y, so runs of 0 to 39
    // appear.
    TBitmap32 every(256, 256), some(256, 6), holes(259, 40);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            every.SetPixel(x, y, Color32(x, 255 - x, x ^ 0x5A, y));
    const int someAlphas[] = {0, 1, 127, 128, 254, 255};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 256; ++x)
            some.SetPixel(x, y, Color32(x, 255 - x, x ^ 0x5A, someAlphas[y]));
    std::mt19937 rng(5);
    for (int y = 0; y < holes.Height(); ++y)
        for (int x = 0; x < holes.Width(); ++x) {
            const bool hole = (x * 13 + y * 7) % 29 == 0 || (x >= 100 + y && x < 100 + 2 * y);
            // A hole's alpha is rng() % 255, which is 0..254, so a hole is never opaque.
            holes.SetPixel(x, y,
                           (rng() & 0x00FFFFFFu) | (hole ? (rng() % 255) << 24 : 0xFF000000u));
        }
    const auto check = [](const TBitmap32& image, int percent, const std::string& what) {
        TBitmap32 got = image;
        LightenGlow(got, percent);
        const TBitmap32 want = GlowChain(image, percent);
        // The whole images are compared first; the pixel loop runs only to report where they
        // differ.
        if (got == want) return;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y))
                    << what << " percent " << percent << " at " << x << "," << y << std::hex
                    << " pixel " << image.Pixel(x, y);
    };
    // Percents from -5 to 105 cover clamping at both ends, at whatever level is current. The four
    // percents below then run under each instruction set.
    for (int percent = -5; percent <= 105; ++percent) {
        check(some, percent, "some alphas");
        if (HasFatalFailure()) return;
    }
    for (const std::string& set : test::SimdLevelsToTest()) {
        simd::SetLevel(set.c_str());
        for (int percent : {0, 37, 60, 100}) {
            check(every, percent, "every " + set);
            check(holes, percent, "holes " + set);
            if (HasFatalFailure()) break;
        }
    }
    simd::SetLevel("best");
}

// Every channel value with every factor, at each instruction set, against the rounded
// quotient; 259 pixels a row so each set also runs its scalar tail.
TEST(PixelOps, OverBlackRowIsTheRoundedProductForEveryValueAndFactor) {
    std::vector<TColor32> row, out(259);
    for (int v = 0; v < 259; ++v)
        row.push_back(Color32(v % 256, 255 - v % 256, (v * 7) % 256, v % 256));
    for (const std::string& set : test::SimdLevelsToTest()) {
        simd::SetLevel(set.c_str());
        for (unsigned factor = 0; factor < 256; ++factor) {
            pixelkernels::OverBlackRow(row.data(), out.data(), int(row.size()), factor);
            // Expected channels are c * factor / 255 rounded by lround, with alpha 255 and the
            // source alpha ignored. For example 128 * 100 / 255 = 50.2 gives 50. Exact halves
            // never arise, because 2 * c * factor is even while 255 times an odd number is odd.
            auto scaled = [&](int c) { return int(std::lround(c * double(factor) / 255.0)); };
            for (std::size_t i = 0; i < row.size(); ++i) {
                const TColor32 c = row[i];
                ASSERT_EQ(out[i], Color32(scaled(RedComponent(c)), scaled(GreenComponent(c)),
                                          scaled(BlueComponent(c)), 255))
                    << set << " factor " << factor << " pixel " << i;
            }
        }
    }
    simd::SetLevel("best");
}

TEST(PixelOps, SourceToDestinationOperations) {
    const TBitmap32 src = RandomImage(7);
    for (TChannelSet ch : {chRGB, chGreen, chGrey}) {
        TBitmap32 dst(src.Width(), src.Height());
        BrightnessChannels(src, dst, 70, ch);
        ExpectPerPixel(
            src, dst,
            [ch](TColor32 c) {
                // In the copy form chGrey takes precedence: brightness adds 70 to blue and writes
                // it to all three channels.
                if (Has(ch, chGrey)) {
                    int v = Lim(Ch(c, 2) + 70);
                    return WithChannels(c, v, v, v);
                }
                return PerChannel(c, ch, [](int v) { return Lim(v + 70); });
            },
            "BrightnessChannels");
        // dst now holds brightened data, but every pixel is overwritten, so the expected values
        // come only from src.
        ContrastCopy(src, dst, -120, ch);
        ExpectPerPixel(
            src, dst,
            [ch](TColor32 c) {
                if (Has(ch, chGrey)) {
                    int v = RefContrast(Ch(c, 2), -120);
                    return WithChannels(c, v, v, v);
                }
                return PerChannel(c, ch, [](int v) { return RefContrast(v, -120); });
            },
            "ContrastCopy");
    }
    TBitmap32 dst(src.Width(), src.Height());
    // Hue +400 clamps to 360, as in the in-place reference.
    AdjustHLS(src, dst, 400, -20, 30);
    ExpectPerPixel(
        src, dst,
        [](TColor32 c) {
            const THLSi x = ColorToHLS(c);
            return HLSToColor(AlphaComponent(c), std::clamp(x.h + 400, 0, 360), Lim(x.l - 20),
                              std::clamp(x.s + 30, 1, 255));
        },
        "AdjustHLS");
    AdjustHSV(src, dst, -30, 40, -60);
    ExpectPerPixel(
        src, dst,
        [](TColor32 c) {
            const THSVi x = ColorToHSV(c);
            return HSVToColor(std::clamp(x.h - 30, 0, 360), Lim(x.s + 40), Lim(x.v - 60),
                              AlphaComponent(c));
        },
        "AdjustHSV");

    // Different sizes: the destination stays as it was.
    TBitmap32 other(src.Width() + 1, src.Height(), 0x12345678u);
    const TBitmap32 otherBefore = other;
    BrightnessChannels(src, other, 10, chRGB);
    ContrastCopy(src, other, 10, chRGB);
    AdjustHLS(src, other, 10, 10, 10);
    AdjustHSV(src, other, 10, 10, 10);
    // Comparing with a saved copy catches a partial write as well as a resize.
    EXPECT_EQ(other, otherBefore);
}

TEST(PixelOps, AutoGamma) {
    TBitmap32 img = RandomImage(9, 20, 10);
    // Darken it so the gamma is well away from 1.
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            img.SetPixel(x, y, img.Pixel(x, y) & 0xFF7F7F7Fu);
    double sums[3] = {0, 0, 0};
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            for (int i = 0; i < 3; ++i)
                sums[i] += Ch(img.Pixel(x, y), i);
    const double n = double(img.PixelCount());
    const double mean = (sums[0] / n + sums[1] / n + sums[2] / n) / 3;
    // This gamma sends the mean channel value, over all pixels and the three colour channels with
    // alpha ignored, to 255 * 0.5. For example a mean of 64 gives gamma ≈ 1.99, applied as
    // exponent ≈ 0.5.
    const double gamma = std::log(mean / 255) / std::log(0.5);
    const TBitmap32 before = img;
    AutoGamma(img);
    ExpectPerPixel(
        before, img,
        [gamma](TColor32 c) {
            return PerChannel(c, chRGB, [gamma](int v) {
                return Lim(Rnd(255 * std::pow(v / 255.0, 1 / gamma)));
            });
        },
        "AutoGamma");

    // All black or all white: unchanged.
    for (TColor32 fill : {0xFF000000u, 0x80FFFFFFu}) {
        TBitmap32 flat(8, 8, fill);
        AutoGamma(flat);
        EXPECT_EQ(flat, TBitmap32(8, 8, fill));
    }
}

TEST(PixelOps, StatedEdgeCases) {
    TBitmap32 img(2, 1);
    img.SetPixel(0, 0, Color32(127, 128, 10, 200));
    img.SetPixel(1, 0, Color32(200, 0, 0));
    // 127 and 128 move by at most amount/255.
    TBitmap32 c = img;
    // Red 127 has |127 - 127| = 0 and stays. Green 128 moves by 255 * 1 / 255 = 1, and alpha 200
    // is untouched.
    Contrast(c, 255, chRGB);
    EXPECT_EQ(RedComponent(c.Pixel(0, 0)), 127);
    EXPECT_EQ(GreenComponent(c.Pixel(0, 0)), 129);
    EXPECT_EQ(AlphaComponent(c.Pixel(0, 0)), 200);
    // Gamma 2 maps 128 to 64.
    TBitmap32 g = img;
    ApplyGamma(g, 2.0);
    // (128 / 255)² * 255 = 64.25, which rounds to 64.
    EXPECT_EQ(GreenComponent(g.Pixel(0, 0)), 64);
    // Saturation 0 gives gray; hue 200 turns red to cyan.
    TBitmap32 s = img;
    // Hue and lightness at 100 keep their values, so only saturation 0 acts on pixel (1, 0), which
    // is 200, 0, 0.
    ScaleHSL(s, 100, 0, 100);
    EXPECT_EQ(RedComponent(s.Pixel(1, 0)), GreenComponent(s.Pixel(1, 0)));
    EXPECT_EQ(BlueComponent(s.Pixel(1, 0)), GreenComponent(s.Pixel(1, 0)));
    TBitmap32 red(1, 1, Color32(255, 0, 0));
    // Hue 200 is a half-turn, and pure red must land exactly on 0, 255, 255.
    ScaleHSL(red, 200, 100, 100);
    EXPECT_EQ(red.Pixel(0, 0), Color32(0, 255, 255));
    // Desaturate leaves a transparent coloured pixel alone.
    TBitmap32 clear(1, 1, Color32(200, 10, 10, 0));
    Desaturate(clear);
    EXPECT_EQ(clear.Pixel(0, 0), Color32(200, 10, 10, 0));
    // Gray inversion works from blue.
    TBitmap32 inv(1, 1, Color32(10, 20, 30));
    // Red is not inverted on its own: blue 30 gives 225 in all three channels, where a separately
    // inverted red would read 245.
    InvertChannels(inv, chGrey | chRed);
    EXPECT_EQ(inv.Pixel(0, 0), Color32(225, 225, 225));
    // The three colour bytes flip and alpha 0x80 stays: 10 becomes EF, 20 becomes DF and 30
    // becomes CF.
    EXPECT_EQ(InvertColor(0x80102030u), 0x80EFDFCFu);
    // Neutral parameters give an exact copy.
    const TBitmap32 orig = RandomImage(3);
    // Each neutral parameter must be an exact identity, including the round trip through HSL.
    for (auto op : std::initializer_list<std::function<void(TBitmap32&)>>{
             [](TBitmap32& i) { Contrast(i, 0); }, [](TBitmap32& i) { ApplyGamma(i, 1.0); },
             [](TBitmap32& i) { ScaleHSL(i, 100, 100, 100); },
             [](TBitmap32& i) { BrightnessShift(i, 0); },
             [](TBitmap32& i) { MixWithColor(i, clWhite32, 0); }}) {
        TBitmap32 copy = orig;
        op(copy);
        EXPECT_EQ(copy, orig);
    }
}

TEST(PixelOps, EmptyImagesAndThreadCount) {
    TBitmap32 empty;
    int changes = 0;
    empty.SetOnChange([&](TBitmap32&) { ++changes; });
    // Every case run on an empty image must fire no change callback at all.
    for (const InPlaceCase& c : InPlaceCases())
        c.op(empty);
    EXPECT_EQ(changes, 0);
    // Every operation on a real image signals its change.
    TBitmap32 small = RandomImage(1, 4, 3);
    small.SetOnChange([&](TBitmap32&) { ++changes; });
    // The same 4 × 3 image is reused, so each case runs on the previous case's output. Only the
    // callback count is checked here.
    for (const InPlaceCase& c : InPlaceCases()) {
        const int before = changes;
        c.op(small);
        EXPECT_GT(changes, before) << c.name;
    }
    AutoGamma(empty);
    EXPECT_TRUE(empty.Empty());

    const TBitmap32 orig = RandomImage(11, 64, 64);
    // The thread count and MinParallelPixels are global, so both are saved here and restored after
    // the loop.
    const int saved = omp_get_max_threads();
    const int savedMin = MinParallelPixels();
    MinParallelPixels() = 0; // thread even this small image
    TBitmap32 results[2];
    // One thread and then two run the same chain of four operations, with AdjustHLS using the same
    // bitmap as source and destination. The results must match bit for bit, so splitting rows
    // among threads must not change any pixel.
    for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(t + 1);
        results[t] = orig;
        ScaleHSL(results[t], 80, 50, 110);
        Desaturate(results[t]);
        AutoGamma(results[t]);
        AdjustHLS(results[t], results[t], 10, 5, 20);
    }
    omp_set_num_threads(saved);
    MinParallelPixels() = savedMin;
    EXPECT_EQ(results[0], results[1]);
}

} // namespace
} // namespace pixmora
