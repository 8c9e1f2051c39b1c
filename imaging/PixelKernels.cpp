// The kernels must repeat the scalar double operations exactly: never fuse a multiply and
// an add, which the AVX-512 target would otherwise allow.
#pragma GCC optimize("fp-contract=off")

#include "PixelKernels.h"

#include "ColorSpace.h"
#include "SimdLevel.h"

#include <algorithm>
#include <cstdint>
#include <immintrin.h>

namespace pixmora::pixelkernels {

namespace {

namespace sse2 {
constexpr int kVectorBytes = 16;
#include "PixelKernelsImpl.h"
} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr int kVectorBytes = 32;
#include "PixelKernelsImpl.h"
} // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq")
namespace avx512 {
constexpr int kVectorBytes = 64;
#include "PixelKernelsImpl.h"
} // namespace avx512
#pragma GCC pop_options

} // namespace

#define PIXMORA_DISPATCH(call)                                                                     \
    switch (simd::Current()) {                                                                     \
    case simd::Level::Avx512:                                                                      \
        return avx512::call;                                                                       \
    case simd::Level::Avx2:                                                                        \
        return avx2::call;                                                                         \
    case simd::Level::Sse2:                                                                        \
        break;                                                                                     \
    }                                                                                              \
    return sse2::call

void ScaleHslRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double lScale) {
    PIXMORA_DISPATCH(ScaleHslRow(src, dst, n, turn, sScale, lScale));
}
void ScaleHsvRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double vScale) {
    PIXMORA_DISPATCH(ScaleHsvRow(src, dst, n, turn, sScale, vScale));
}
void ReplaceHsvValueRow(const TColor32* src, TColor32* dst, int n, const double* valueOfMax) {
    PIXMORA_DISPATCH(ReplaceHsvValueRow(src, dst, n, valueOfMax));
}
void AdjustHlsRow(const TColor32* src, TColor32* dst, int n, int dh, int dl, int ds) {
    PIXMORA_DISPATCH(AdjustHlsRow(src, dst, n, dh, dl, ds));
}
void AdjustHsvRow(const TColor32* src, TColor32* dst, int n, int dh, int ds, int dv) {
    PIXMORA_DISPATCH(AdjustHsvRow(src, dst, n, dh, ds, dv));
}
void DesaturateRow(TColor32* row, int n) {
    PIXMORA_DISPATCH(DesaturateRow(row, n));
}

#undef PIXMORA_DISPATCH

} // namespace pixmora::pixelkernels
