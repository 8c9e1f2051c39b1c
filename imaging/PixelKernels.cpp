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

void SaturateHlsRow(const HlsSaturationTable& table, const TColor32* src, TColor32* dst, int n) {
    PIXMORA_DISPATCH(SaturateHlsRow, table, src, dst, n);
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

} // namespace pixmora::pixelkernels
