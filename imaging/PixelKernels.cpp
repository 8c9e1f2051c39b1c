// The kernels must repeat the scalar double operations exactly: never fuse a multiply and
// an add, which the AVX-512 target would otherwise allow.
#pragma GCC optimize("fp-contract=off")

#include "PixelKernels.h"

#include "ColorSpace.h"
#include "SimdLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

namespace pixmora::pixelkernels {

namespace {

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

#undef PIXMORA_DISPATCH

} // namespace pixmora::pixelkernels
