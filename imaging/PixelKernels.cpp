// The kernels must repeat the scalar double operations exactly: never fuse a multiply and
// an add, which the AVX-512 target would otherwise allow.
#pragma GCC optimize("fp-contract=off")

#include "PixelKernels.h"

#include "ColorSpace.h"
#include "SimdLevel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <immintrin.h>
#include <utility>

namespace pixmora::pixelkernels {

namespace {

// The scale of the warp's remap as m·2^-f (f >= 1) with the bounds under which the
// position x + s·d/65536 is exact in 64-bit integers of 2^-(16 + f) px. The double form
// rounds twice, by at most k of those units in all: a lane that far from a step between
// pixels takes the double form. `ok` is false where the integers could overflow.
struct WarpFixedScale {
    bool ok = false;
    std::int32_t m = 0;
    int shift = 17; // 16 + f
    std::int64_t k = 0;
};

WarpFixedScale WarpFixedScaleOf(double s, int w, int h) {
    WarpFixedScale r;
    if (!std::isfinite(s) || !(std::abs(s) < 16384)) return r;
    std::int64_t m = 0;
    int f = 1;
    if (s != 0) {
        int e;
        m = std::int64_t(std::ldexp(std::frexp(s, &e), 53)); // s = m·2^(e − 53), exactly
        f = 53 - e;
        const int zeros = std::min(std::countr_zero(std::uint64_t(m)), f - 1);
        m /= std::int64_t(1) << zeros; // exact: m has those zeros
        f -= zeros;
    }
    // 1e7 px and more sample nothing in the double form: such lanes must be outside here.
    const std::uint64_t extent = std::uint64_t(std::max({w, h, 1}));
    const int shift = 16 + f;
    if (std::abs(m) >= (std::int64_t(1) << 29) || extent > (1u << 23) ||
        std::bit_width(extent) + shift > 59)
        return r;
    // |m·d| < 2^60 and extent·2^shift < 2^59 keep every sum below 2^62. The two roundings
    // move the position by at most 2^-53·(|m|·2^32 + extent·2^shift) units.
    r.ok = true;
    r.m = std::int32_t(m);
    r.shift = shift;
    r.k = std::int64_t(((std::uint64_t(std::abs(m)) << 32) + (extent << shift)) >> 53) + 1;
    return r;
}

#define PIXMORA_KERNELS "PixelKernelsImpl.h"
#include "SimdInstances.h"

} // namespace

// HlsKernelAvx512.cpp: the faster HLS kernel at the AVX-512 levels.
void HlsRowAvx512(const TColor32* colours, const TColor32* lightSource, const TColor32* alphaSource,
                  TColor32* out, int n, int dh, int dl, int ds);

#define PIXMORA_DISPATCH(fn, ...) return simd::Pick(&sse2::fn, &avx2::fn, &avx512::fn)(__VA_ARGS__)

void ScaleHslRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double lScale) {
    PIXMORA_DISPATCH(ScaleHslRow, src, dst, n, turn, sScale, lScale);
}
void ScaleHsvRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double vScale) {
    PIXMORA_DISPATCH(ScaleHsvRow, src, dst, n, turn, sScale, vScale);
}
void ReplaceHsvValueRow(const TColor32* src, TColor32* dst, int n, const double* valueOfMax) {
    PIXMORA_DISPATCH(ReplaceHsvValueRow, src, dst, n, valueOfMax);
}
void HlsRow(const TColor32* colours, const TColor32* lightSource, const TColor32* alphaSource,
            TColor32* out, int n, int dh, int dl, int ds) {
    return simd::Pick(&sse2::HlsRow, &avx2::HlsRow, &HlsRowAvx512)(colours, lightSource,
                                                                   alphaSource, out, n, dh, dl, ds);
}
void AdjustHsvRow(const TColor32* src, TColor32* dst, int n, int dh, int ds, int dv) {
    PIXMORA_DISPATCH(AdjustHsvRow, src, dst, n, dh, ds, dv);
}
void DesaturateRow(TColor32* row, int n) {
    PIXMORA_DISPATCH(DesaturateRow, row, n);
}

void OverBlackRow(const TColor32* src, TColor32* dst, int n, unsigned factor) {
    PIXMORA_DISPATCH(OverBlackRow, src, dst, n, factor);
}

void MaskMixRow(const TColor32* fg, const TColor32* bg, const std::uint8_t* mask, TColor32* out,
                int n) {
    PIXMORA_DISPATCH(MaskMixRow, fg, bg, mask, out, n);
}

void IirLines(const double* k, const double* x, double* out, int n, int lanes) {
    PIXMORA_DISPATCH(IirLines, k, x, out, n, lanes);
}

void HslIntRelightRow(const TColor32* src, const std::uint8_t* light, TColor32* dst, int n) {
    PIXMORA_DISPATCH(HslIntRelightRow, src, light, dst, n);
}

void WarpNearestRow(const TColor32* src, int w, int h, const std::int32_t* field, int x0, int y,
                    int n, double s, TColor32* out) {
    PIXMORA_DISPATCH(WarpNearestRow, src, w, h, field, x0, y, n, s, out);
}

void SaturateHlsTwiceRow(const HlsSaturationTwiceTable& table, const TColor32* src, TColor32* dst,
                         int n) {
    PIXMORA_DISPATCH(SaturateHlsTwiceRow, table, src, dst, n);
}

#undef PIXMORA_DISPATCH

HlsSaturationTable::HlsSaturationTable(int ds)
    : ds_(ds), pairs_(std::size_t(256 * 257 / 2) * kPairBytes + 4) {
    // The steps of HLSToColor for hue, lightness and saturation, as ColorSpace.cpp has them.
    const auto channel = [](double v) { return std::uint8_t(Clamp255(int(RoundEven(255.0 * v)))); };
    std::uint8_t* entry = pairs_.data();
    for (int mx = 0; mx < 256; ++mx)
        for (int mn = 0; mn <= mx; ++mn, entry += kPairBytes) {
            const THLSi x = ColorToHLS(Color32(mx, mn, mn));
            const double l = ClampRange(x.l, 0, 255) / 255.0;
            const double s = ClampRange(x.s + ds, 1, 255) / 255.0;
            const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
            const double m1 = 2.0 * l - m2;
            entry[0] = channel(m2);
            entry[1] = channel(m1);
            for (int t = 0; t <= 60; ++t)
                entry[2 + t] = channel(m1 + (m2 - m1) * double(t) / 60.0);
        }
    // Red, green and blue sit at hue + 120, hue and hue − 120 (shifts 16, 8, 0).
    for (int h = 0; h <= 360; ++h) {
        std::uint32_t code = 0;
        for (const auto& [offset, shift] : {std::pair{120, 16u}, {0, 8u}, {-120, 0u}}) {
            int at = h + offset;
            at = at >= 360 ? at - 360 : (at < 0 ? at + 360 : at);
            if (at < 60)
                code |= std::uint32_t(at) | shift << 24;
            else if (at < 180)
                code |= shift << 8;
            else if (at < 240)
                code |= std::uint32_t(240 - at) | shift << 24;
            else
                code |= shift << 16;
        }
        hues_[std::size_t(h)] = code;
    }
}

HlsSaturationTwiceTable::HlsSaturationTwiceTable(int ds)
    : ds_(ds), entries_(std::size_t(256 * 257 / 2) * kRowEntries) {
    // Each pair's first-step colours at every hue come from the one-step tables; the
    // vector round trip gives their second step.
    const HlsSaturationTable once(ds);
    std::copy_n(once.Hues(), hues_.size(), hues_.begin());
    std::array<TColor32, 360> first, second;
    const std::uint8_t* pair = once.Pairs();
    std::uint32_t* row = entries_.data();
    for (int k = 0; k < 256 * 257 / 2;
         ++k, pair += HlsSaturationTable::kPairBytes, row += kRowEntries) {
        for (int h = 0; h < 360; ++h) {
            const std::uint32_t code = hues_[std::size_t(h)];
            first[std::size_t(h)] = 0xFF000000u | std::uint32_t(pair[0]) << ((code >> 8) & 0xFF) |
                                    std::uint32_t(pair[1]) << ((code >> 16) & 0xFF) |
                                    std::uint32_t(pair[2 + (code & 0xFF)]) << (code >> 24);
        }
        HlsRow(first.data(), nullptr, first.data(), second.data(), 360, 0, 0, ds);
        // By ramp position and sector: the ramp byte (-1 where no hue has them).
        int ramp[61][6];
        std::fill(&ramp[0][0], &ramp[0][0] + 61 * 6, -1);
        int m2 = -1, m1 = -1;
        for (int h = 0; h < 360; ++h) {
            const std::uint32_t code = hues_[std::size_t(h)], c = second[std::size_t(h)];
            const int a = int(c >> ((code >> 8) & 0xFF)) & 0xFF;
            const int b = int(c >> ((code >> 16) & 0xFF)) & 0xFF;
            if (m2 < 0) m2 = a, m1 = b;
            exact_ = exact_ && a == m2 && b == m1;
            ramp[code & 0xFF][h / 60] = int(c >> (code >> 24)) & 0xFF;
        }
        for (int t = 0; t <= 60; ++t) {
            int* f = ramp[t];
            for (int s = 1; s < 6; ++s)
                if (f[s] < 0) f[s] = f[s - 1];
            if (f[0] < 0) f[0] = f[1];
            int from = 7;
            for (int s = 1; s < 6 && from == 7; ++s)
                if (f[s] != f[0]) from = s;
            const int delta = from < 7 ? f[from] - f[0] : 0;
            for (int s = from; s < 6; ++s)
                exact_ = exact_ && f[s] == f[from];
            exact_ = exact_ && delta >= -16 && delta < 16;
            row[t] = std::uint32_t(f[0]) | std::uint32_t(from | (delta + 16) << 3) << 8 |
                     std::uint32_t(m2) << 16 | std::uint32_t(m1) << 24;
        }
    }
}

TColor32 HlsSaturationTwiceTable::Apply(TColor32 c) const {
    const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int h = ColorToHLS(c).h;
    const std::uint32_t code = hues_[std::size_t(h)];
    const std::uint32_t e =
        entries_[std::size_t(mx * (mx + 1) / 2 + mn) * kRowEntries + (code & 0xFF)];
    const int sector = h == 360 ? 0 : h / 60;
    const int ramp = int(e & 0xFF) + (sector >= int((e >> 8) & 7) ? int((e >> 11) & 31) - 16 : 0);
    return (c & 0xFF000000u) | ((e >> 16) & 0xFF) << ((code >> 8) & 0xFF) |
           (e >> 24) << ((code >> 16) & 0xFF) | std::uint32_t(ramp) << (code >> 24);
}

} // namespace pixmora::pixelkernels
