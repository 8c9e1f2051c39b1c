/*
 * Point operations over a TBitmap32, built on two row-parallel helpers that skip an empty source
 * or a size mismatch and call Changed on the destination only after every row is written. Most
 * operations precompute one 256-entry table per colour channel and push each pixel through
 * ChannelLuts::Apply, which carries the alpha byte over unchanged. The rest hand whole rows to
 * pixelkernels functions. Where a function checks for chGrey, that set goes to GrayFromBlue before
 * any per-channel table is built. LightenGlow instead builds one table per alpha value on first
 * use, shared by all row threads.
 */
#include "PixelOps.h"

#include "BlendModes.h"
#include "Lut.h"
#include "ParallelRows.h"
#include "PixelKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

namespace pixmora {

namespace {

bool SameSize(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// dst[i] = fn(src[i]) over every pixel, rows in parallel; src may be dst. Both loops
// signal the change of dst.
template <class Fn> void MapPixels(const TBitmap32& src, TBitmap32& dst, Fn fn) {
    // An empty source or a size mismatch returns before any write, so dst is neither changed nor
    // signalled.
    if (src.Empty() || !SameSize(src, dst)) return;
    const int height = src.Height();
    const int width = src.Width();
    // Each task reads and writes only row y, and each pixel is read before it is written at the
    // same index, so in-place use needs no copy.
    ParallelRows(height, width, [&](int y) {
        const TColor32* s = src.ScanLine(y);
        TColor32* d = dst.ScanLine(y);
        for (int x = 0; x < width; ++x)
            d[x] = fn(s[x]);
    });
    dst.Changed();
}

template <class Fn> void MapPixels(TBitmap32& image, Fn fn) {
    MapPixels(image, image, fn);
}

// row(srcRow, dstRow, width) over every row, rows in parallel; src may be dst.
template <class RowFn> void MapRows(const TBitmap32& src, TBitmap32& dst, RowFn row) {
    if (src.Empty() || !SameSize(src, dst)) return;
    const int width = src.Width();
    ParallelRows(src.Height(), width, [&](int y) { row(src.ScanLine(y), dst.ScanLine(y), width); });
    dst.Changed();
}

// One lookup table per colour channel; alpha passes through.
struct ChannelLuts {
    std::array<std::uint8_t, 256> r, g, b;

    // fn's result is narrowed to uint8_t without clamping, so every caller clamps it to 0..255
    // first.
    template <class Fn> static ChannelLuts Same(Fn fn) {
        ChannelLuts luts;
        for (int i = 0; i < 256; ++i)
            luts.r[i] = luts.g[i] = luts.b[i] = std::uint8_t(fn(i));
        return luts;
    }
    TColor32 Apply(TColor32 c) const {
        // The mask keeps the alpha byte. Red is looked up from and written to bits 16..23, green
        // 8..15 and blue 0..7.
        return (c & 0xFF000000u) | (TColor32(r[RedComponent(c)]) << 16) |
               (TColor32(g[GreenComponent(c)]) << 8) | TColor32(b[BlueComponent(c)]);
    }
};

void ApplyLuts(const TBitmap32& src, TBitmap32& dst, const ChannelLuts& luts) {
    MapPixels(src, dst, [&](TColor32 c) { return luts.Apply(c); });
}

// Identity for the channels outside `channels`, fn for the others.
template <class Fn> ChannelLuts SelectedLuts(TChannelSet channels, Fn fn) {
    ChannelLuts luts;
    for (int i = 0; i < 256; ++i) {
        const auto v = std::uint8_t(fn(i));
        luts.r[i] = Has(channels, chRed) ? v : std::uint8_t(i);
        luts.g[i] = Has(channels, chGreen) ? v : std::uint8_t(i);
        luts.b[i] = Has(channels, chBlue) ? v : std::uint8_t(i);
    }
    return luts;
}

// All three channels from the blue channel through a table.
void GrayFromBlue(const TBitmap32& src, TBitmap32& dst, const std::array<std::uint8_t, 256>& lut) {
    MapPixels(src, dst, [&](TColor32 c) {
        // Red and green are ignored; the alpha byte is kept.
        const TColor32 v = lut[BlueComponent(c)];
        return (c & 0xFF000000u) | (v << 16) | (v << 8) | v;
    });
}

// d is amount times the distance from 127, over 255, truncated. Example with amount 100: c = 200
// gives d = 7300/255 = 28 and 228; c = 50 gives d = 30 and 20; c = 127 stays. A negative amount
// makes d negative and pulls values toward the middle.
int ContrastValue(int c, int amount) {
    const int d = amount * (c > 127 ? c - 127 : 127 - c) / 255;
    return Clamp255(c >= 128 ? c + d : c - d);
}

// The same values as ContrastValue, as a single table for the grey path.
std::array<std::uint8_t, 256> ContrastTable(int amount) {
    std::array<std::uint8_t, 256> t;
    for (int i = 0; i < 256; ++i)
        t[i] = std::uint8_t(ContrastValue(i, amount));
    return t;
}

} // namespace

void BrightnessShift(TBitmap32& image, int amount) {
    ApplyLuts(image, image, ChannelLuts::Same([&](int c) { return Clamp255(c + amount); }));
}

void BrightnessChannels(const TBitmap32& src, TBitmap32& dst, int amount, TChannelSet channels) {
    // chGrey is checked first and returns, so any other flags in the set are ignored then.
    if (Has(channels, chGrey)) {
        std::array<std::uint8_t, 256> t;
        for (int i = 0; i < 256; ++i)
            t[i] = std::uint8_t(Clamp255(i + amount));
        GrayFromBlue(src, dst, t);
        return;
    }
    ApplyLuts(src, dst, SelectedLuts(channels, [&](int c) { return Clamp255(c + amount); }));
}

// Unlike ContrastCopy there is no chGrey branch; the set goes straight to SelectedLuts.
void Contrast(TBitmap32& image, int amount, TChannelSet channels) {
    ApplyLuts(image, image,
              SelectedLuts(channels, [&](int c) { return ContrastValue(c, amount); }));
}

void ContrastCopy(const TBitmap32& src, TBitmap32& dst, int amount, TChannelSet channels) {
    if (Has(channels, chGrey)) {
        GrayFromBlue(src, dst, ContrastTable(amount));
        return;
    }
    ApplyLuts(src, dst, SelectedLuts(channels, [&](int c) { return ContrastValue(c, amount); }));
}

// Example with amount 128: c = 0 becomes 128, and c = 200 becomes 200 + 7040/255 = 227. Amount
// -128 takes 200 to 173, as integer division truncates toward zero.
void TowardWhite(TBitmap32& image, int amount) {
    ApplyLuts(image, image,
              ChannelLuts::Same([&](int c) { return Clamp255(c + amount * (255 - c) / 255); }));
}

void InvertChannels(TBitmap32& image, TChannelSet channels) {
    if (Has(channels, chGrey)) {
        std::array<std::uint8_t, 256> t;
        for (int i = 0; i < 256; ++i)
            t[i] = std::uint8_t(255 - i);
        GrayFromBlue(image, image, t);
        return;
    }
    ApplyLuts(image, image, SelectedLuts(channels, [](int c) { return 255 - c; }));
}

void Desaturate(TBitmap32& image) {
    // The source pointer is unused: the kernel rewrites d, which in place still holds the original
    // pixels.
    MapRows(image, image,
            [](const TColor32*, TColor32* d, int n) { pixelkernels::DesaturateRow(d, n); });
}

void Grayscale(TBitmap32& image) {
    MapPixels(image, [](TColor32 c) {
        const TColor32 v = TColor32(Intensity(c));
        return (c & 0xFF000000u) | (v << 16) | (v << 8) | v;
    });
}

void ApplyGamma(TBitmap32& image, double gamma) {
    ApplyGamma(image, gamma, chRGB);
}

void ApplyGamma(TBitmap32& image, double gamma, TChannelSet channels) {
    // A NaN gamma returns before the table is built, so the image is not signalled as changed.
    if (std::isnan(gamma)) return;
    ApplyLuts(image, image, SelectedLuts(channels, [&](int c) {
                  const double v = RoundEven(255.0 * std::pow(c / 255.0, gamma));
                  // The 255 test comes before the int conversion. A value at or above 255,
                  // including the infinity pow gives for c = 0 with a negative gamma, becomes 255
                  // without being converted. Example with gamma 2 and c = 128: 255·0.50196² ≈
                  // 64.25, then rounded.
                  return v >= 255.0 ? 255 : Clamp255(int(v));
              }));
}

void ScaleHSL(TBitmap32& image, double hue, double saturation, double lightness,
              TColorModel model) {
    // Hue 100 gives 0, hue 0 gives -0.5 and hue 200 gives 0.5. Saturation and lightness become
    // plain factors, with 100 meaning 1.
    const double turn = (hue / 100.0 - 1.0) / 2.0;
    const double sScale = saturation / 100.0;
    const double lScale = lightness / 100.0;
    MapRows(image, image, [&](const TColor32* s, TColor32* d, int n) {
        if (model == TColorModel::HSL)
            pixelkernels::ScaleHslRow(s, d, n, turn, sScale, lScale);
        else
            pixelkernels::ScaleHsvRow(s, d, n, turn, sScale, lScale);
    });
}

void SigmoidContrast(TBitmap32& image, int direction) {
    // S(v) = (sin(π(v - 0.5)) + 1)/2 meets v at 0, 0.5 and 1. halfK +0.5 moves each value half way
    // toward S, and -0.5 half way away from it. Example v = 0.25: S ≈ 0.146, so nv ≈ 0.198 with
    // direction 1 and ≈ 0.302 with 0.
    const double halfK = direction != 0 ? 0.5 : -0.5;
    // The new value depends on the old one alone, and the old one is max/255.
    std::array<double, 256> curve;
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        const double nv = v + ((std::sin(std::numbers::pi * (v - 0.5)) + 1.0) / 2.0 - v) * halfK;
        curve[i] = nv < 0.0 ? 0.0 : (nv > 1.0 ? 1.0 : nv);
    }
    MapRows(image, image, [&](const TColor32* s, TColor32* d, int n) {
        // The kernel receives the 256-entry curve through its data pointer.
        pixelkernels::ReplaceHsvValueRow(s, d, n, curve.data());
    });
}

void AutoGamma(TBitmap32& image) {
    if (image.Empty()) return;
    const int height = image.Height();
    const int width = image.Width();
    // The sums are 64-bit. Alpha is not read, so transparent pixels count like opaque ones.
    std::uint64_t sumR = 0, sumG = 0, sumB = 0;
    const bool parallel = WorthThreads(height, width);
#pragma omp parallel for schedule(static) reduction(+ : sumR, sumG, sumB) if (parallel)
    for (int y = 0; y < height; ++y) {
        const TColor32* row = image.ScanLine(y);
        std::uint64_t r = 0, g = 0, b = 0;
        for (int x = 0; x < width; ++x) {
            r += RedComponent(row[x]);
            g += GreenComponent(row[x]);
            b += BlueComponent(row[x]);
        }
        sumR += r;
        sumG += g;
        sumB += b;
    }
    const double count = double(image.PixelCount());
    // Each channel sum is divided separately before the three means are averaged.
    const double mean = (sumR / count + sumG / count + sumB / count) / 3.0;
    // A mean of 0 makes the logarithm infinite, and a mean of 255 makes gamma 0 and 1/gamma
    // infinite. The negated test also rejects NaN.
    if (!(mean > 0.0 && mean < 255.0)) return;
    // The gamma maps the mean to the middle. For mean 64, gamma = ln(0.251)/ln(0.5) ≈ 1.99, and
    // 255·(64/255)^(1/gamma) = 255·0.5 = 127.5 before rounding.
    const double gamma = std::log(mean / 255.0) / std::log(0.5);
    ApplyLuts(image, image, ChannelLuts::Same([&](int c) {
                  return Clamp255(int(RoundEven(255.0 * std::pow(c / 255.0, 1.0 / gamma))));
              }));
}

void MixWithColor(TBitmap32& image, TColor32 color, int opacity) {
    // o = 255 fills with the colour and o = 0 keeps the pixel. Example with o = 128, colour red
    // 255 and pixel red 0: 128·255/255 = 128.
    const int o = Clamp255(opacity);
    ChannelLuts luts;
    for (int i = 0; i < 256; ++i) {
        luts.r[i] = std::uint8_t((o * RedComponent(color) + (255 - o) * i) / 255);
        luts.g[i] = std::uint8_t((o * GreenComponent(color) + (255 - o) * i) / 255);
        luts.b[i] = std::uint8_t((o * BlueComponent(color) + (255 - o) * i) / 255);
    }
    ApplyLuts(image, image, luts);
}

void TwoColorMultiply(TBitmap32& image, TColor32 color, int colorOpacity, int pixelOpacity) {
    // l = sa + sp - sa·sp is the combined coverage of the colour and the pixel weights.
    const double sa = 1.0 - colorOpacity / 255.0, sp = 1.0 - pixelOpacity / 255.0;
    const double l = std::clamp(sa + sp - sa * sp, 0.0, 1.0);
    // The alpha comes from the two parameters alone, so every pixel gets the same value and its
    // own alpha is discarded at the end.
    const TColor32 alpha = TColor32(std::clamp(RoundEven((1.0 - l) * 255.0), 0.0, 255.0)) << 24;
    const auto channel = [&](int a8, int p8) {
        const double a = a8 / 255.0, p = p8 / 255.0;
        // Example with colorOpacity = pixelOpacity = 0: sa = sp = 1 and l = 1, so v = a·p, a plain
        // multiply. Colour red 255 over pixel red 128 gives 128.
        const double v = sa * a * sp * p + sa * a * (1 - sp) + sp * p * (1 - sa);
        // l is clamped to 0..1, so this test catches an l of zero or nearly zero, where the output
        // is v·255 without the division.
        const double out = std::abs(l) <= 0.000001 ? v * 255.0 : RoundEven(v * 255.0 / l);
        return std::uint8_t(std::clamp(out, 0.0, 255.0));
    };
    // Each output channel depends on one input channel only: three 256-entry tables.
    ChannelLuts luts;
    for (int i = 0; i < 256; ++i) {
        luts.r[i] = channel(RedComponent(color), i);
        luts.g[i] = channel(GreenComponent(color), i);
        luts.b[i] = channel(BlueComponent(color), i);
    }
    // The alpha from Apply is masked away and replaced by the shared alpha.
    MapPixels(image, [&](TColor32 c) { return (luts.Apply(c) & 0x00FFFFFFu) | alpha; });
}

void TintByLuminance(TBitmap32& image, TColor32 color, bool invert) {
    const int cr = RedComponent(color), cg = GreenComponent(color), cb = BlueComponent(color);
    MapPixels(image, [&](TColor32 c) {
        // w = 255 gives the colour and w = 0 keeps the pixel; with invert, dark pixels take the
        // most colour. Example with w = 128, colour red 255 and pixel red 0: 128.
        const int w = invert ? 255 - Intensity(c) : Intensity(c);
        const int r = (w * cr + (255 - w) * RedComponent(c)) / 255;
        const int g = (w * cg + (255 - w) * GreenComponent(c)) / 255;
        const int b = (w * cb + (255 - w) * BlueComponent(c)) / 255;
        return (c & 0xFF000000u) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
    });
}

namespace {

// Pixels with alpha 255, counted from the start of a row: whole blocks of 16 first.
int OpaqueRun(const TColor32* p, int n) {
    int i = 0;
    // The AND of 16 pixels has an alpha byte of 0xFF only if every one of them has, so one
    // comparison tests a whole block. After a failing block, the single-pixel loop resumes at that
    // block's start, so the count stops exactly at the first non-opaque pixel, in 0..n.
    for (; i + 16 <= n; i += 16) {
        TColor32 all = 0xFFFFFFFFu;
        for (int k = 0; k < 16; ++k)
            all &= p[i + k];
        if (all < 0xFF000000u) break;
    }
    while (i < n && p[i] >= 0xFF000000u)
        ++i;
    return i;
}

} // namespace

void LightenGlow(TBitmap32& image, int percent) {
    if (image.Empty()) return;
    // Clamping first keeps master in 0..255; for example, percent 50 gives master 127.
    percent = ClampRange(percent, 0, 100);
    std::array<std::uint8_t, 256> glow;
    // glow is the brightened copy: 80 is added, then contrast 300 is applied. Example: i = 0
    // becomes 80, d = 14100/255 = 55, giving 25; i = 100 becomes 180 and then 242.
    for (int i = 0; i < 256; ++i)
        glow[i] = std::uint8_t(ContrastValue(Clamp255(i + 80), 300));
    const int master = percent * 255 / 100;
    // The brightened, high-contrast copy laid over in Normal, then white in Soft Light:
    // both blends work on each colour channel alone, weighed by the two alphas, so a
    // result channel depends only on that channel and the pixel's alpha. One table per
    // alpha, made from the blends themselves when a pixel first needs it.
    struct AlphaTable {
        TgmGimpLut::Table channel;
        TColor32 alpha;
    };
    // The 256 tables are indexed by alpha. call_once lets exactly one row thread build a table
    // while the others needing it wait.
    std::vector<AlphaTable> tables(256);
    std::array<std::once_flag, 256> made;
    const auto table = [&](TColor32 alpha) -> const AlphaTable& {
        AlphaTable& t = tables[alpha];
        std::call_once(made[alpha], [&] {
            for (int c = 0; c < 256; ++c) {
                // A grey input c·0x010101 gives the result for value c in every channel at once.
                // The table keeps the low byte of the blend, which is the blue channel, together
                // with the blended alpha.
                const TColor32 pixel = (alpha << 24) | TColor32(c) * 0x010101u;
                const TColor32 copy = (alpha << 24) | TColor32(glow[std::size_t(c)]) * 0x010101u;
                const TColor32 lit = BlendPixelAlpha(
                    clWhite32, BlendPixelAlpha(copy, pixel, master, bmNormal), 255, bmSoftLight);
                t.channel[std::size_t(c)] = std::uint8_t(lit);
                t.alpha = lit & 0xFF000000u;
            }
        });
        return t;
    };
    // This table is built before the rows; its alpha decides whether the run shortcut is used.
    const AlphaTable& opaque = table(255);
    // Opaque pixels stay opaque, so their runs go through the table kernel.
    const bool opaqueRuns = opaque.alpha == 0xFF000000u;
    const int width = image.Width();
    ParallelRows(image.Height(), width, [&](int y) {
        TColor32* row = image.ScanLine(y);
        for (int x = 0; x < width;) {
            // With opaqueRuns false, run is 0 and the inner loop below takes the rest of the row.
            // With it true, an opaque pixel at x always yields a run of at least 1, so x always
            // advances.
            const int run = opaqueRuns ? OpaqueRun(row + x, width - x) : 0;
            if (run > 0) {
                ApplyLutRow(opaque.channel, opaque.channel, opaque.channel, row + x, row + x,
                            row + x, std::size_t(run));
                x += run;
            }
            // The loop stops at the next opaque pixel so that the outer loop can start a new
            // table-kernel run.
            for (; x < width && !(opaqueRuns && row[x] >= 0xFF000000u); ++x) {
                const TColor32 c = row[x];
                // The alpha byte c >> 24 is 0..255 and selects the table.
                const AlphaTable& t = table(c >> 24);
                row[x] = t.alpha | TColor32(t.channel[RedComponent(c)]) << 16 |
                         TColor32(t.channel[GreenComponent(c)]) << 8 |
                         TColor32(t.channel[BlueComponent(c)]);
            }
        }
    });
    image.Changed();
}

void SoftLightColor(TBitmap32& image, TColor32 color) {
    BlendColorOpaque(image, color, bmSoftLight, 255);
}

void AdjustHLS(const TBitmap32& src, TBitmap32& dst, int hue, int lightness, int saturation) {
    MapRows(src, dst, [&](const TColor32* s, TColor32* d, int n) {
        pixelkernels::HlsRow(s, nullptr, s, d, n, hue, lightness, saturation);
    });
}

void AdjustHSV(const TBitmap32& src, TBitmap32& dst, int hue, int saturation, int value) {
    MapRows(src, dst, [&](const TColor32* s, TColor32* d, int n) {
        pixelkernels::AdjustHsvRow(s, d, n, hue, saturation, value);
    });
}

void AdjustSaturation(TBitmap32& image, int amount) {
    // Hue and lightness offsets are zero, so only saturation moves.
    AdjustHLS(image, image, 0, 0, amount);
}

} // namespace pixmora
