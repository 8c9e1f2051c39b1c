// The integer HLS row kernel for AVX-512, written with intrinsics: it beats the generic
// vector kernel of PixelKernelsImpl.h at that level, so the dispatch in PixelKernels.cpp
// picks it there.
#include "ColorSpace.h"

#include <cstddef>
#include <immintrin.h>

// GCC 12's AVX-512 conversion intrinsics start from an "undefined" register and warn
// about it wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace pixmora::pixelkernels {

// Eight pixels per step in double lanes. Every floating-point operation is the one the
// scalar conversions perform, in the same order and precision, so results are bit for
// bit the same; fp-contract is off so no multiply-add gets fused.
#define PIXMORA_AVX512                                                                             \
    __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"), optimize("fp-contract=off")))

namespace {

struct Lanes {
    __m256i r, g, b;
};

PIXMORA_AVX512 inline Lanes Split(__m256i c) {
    const __m256i ff = _mm256_set1_epi32(0xFF);
    return {_mm256_and_si256(_mm256_srli_epi32(c, 16), ff),
            _mm256_and_si256(_mm256_srli_epi32(c, 8), ff), _mm256_and_si256(c, ff)};
}

// Round to nearest with ties to even, as the colour models do (valid far beyond 255).
PIXMORA_AVX512 inline __m512d Round(__m512d x) {
    const __m512d magic = _mm512_set1_pd(6755399441055744.0);
    return _mm512_sub_pd(_mm512_add_pd(x, magic), magic);
}

PIXMORA_AVX512 inline __m256i ToInt(__m512d x) {
    return _mm512_cvttpd_epi32(x);
}
PIXMORA_AVX512 inline __m512d ToDouble(__m256i x) {
    return _mm512_cvtepi32_pd(x);
}

PIXMORA_AVX512 inline __m256i Clamp(__m256i v, int lo, int hi) {
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(lo)), _mm256_set1_epi32(hi));
}

// One channel of HLSToRGB at hue hh (already an integer in degrees), rounded to 0..255.
PIXMORA_AVX512 inline __m256i HlsChannel(__m512d hh, __m512d m1, __m512d m2, __m512d dm) {
    const __m512d c360 = _mm512_set1_pd(360.0), c60 = _mm512_set1_pd(60.0);
    // One step into [0, 360).
    hh = _mm512_mask_sub_pd(hh, _mm512_cmp_pd_mask(hh, c360, _CMP_GE_OQ), hh, c360);
    hh = _mm512_mask_add_pd(hh, _mm512_cmp_pd_mask(hh, _mm512_setzero_pd(), _CMP_LT_OQ), hh, c360);
    const __mmask8 below60 = _mm512_cmp_pd_mask(hh, c60, _CMP_LT_OQ);
    const __mmask8 below180 = _mm512_cmp_pd_mask(hh, _mm512_set1_pd(180.0), _CMP_LT_OQ);
    const __mmask8 below240 = _mm512_cmp_pd_mask(hh, _mm512_set1_pd(240.0), _CMP_LT_OQ);
    const __m512d t = _mm512_mask_blend_pd(below60, _mm512_sub_pd(_mm512_set1_pd(240.0), hh), hh);
    const __m512d ramp = _mm512_add_pd(m1, _mm512_div_pd(_mm512_mul_pd(dm, t), c60));
    __m512d v = _mm512_mask_blend_pd(below240, m1, ramp);
    v = _mm512_mask_blend_pd(below180 & ~below60, v, m2);
    const __m256i c = ToInt(Round(_mm512_mul_pd(_mm512_set1_pd(255.0), v)));
    return Clamp(c, 0, 255);
}

} // namespace

PIXMORA_AVX512 void HlsRowAvx512(const TColor32* colours, const TColor32* lightSource,
                                 const TColor32* alphaSource, TColor32* out, int count, int dh,
                                 int dl, int ds) {
    const std::size_t n = std::size_t(count);
    const __m512d c255 = _mm512_set1_pd(255.0), half = _mm512_set1_pd(0.5),
                  one = _mm512_set1_pd(1.0), two = _mm512_set1_pd(2.0);
    for (std::size_t i = 0; i < n; i += 8) {
        const std::size_t left = n - i;
        const __mmask8 m = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
        const Lanes c = Split(_mm256_maskz_loadu_epi32(m, colours + i));
        const __m256i maxI = _mm256_max_epi32(_mm256_max_epi32(c.r, c.g), c.b);
        const __m256i minI = _mm256_min_epi32(_mm256_min_epi32(c.r, c.g), c.b);

        // RGBToHLS on channel / 255.
        const __m512d r = _mm512_div_pd(ToDouble(c.r), c255);
        const __m512d g = _mm512_div_pd(ToDouble(c.g), c255);
        const __m512d b = _mm512_div_pd(ToDouble(c.b), c255);
        const __m512d mx = _mm512_max_pd(_mm512_max_pd(r, g), b);
        const __m512d mn = _mm512_min_pd(_mm512_min_pd(r, g), b);
        const __m512d sum = _mm512_add_pd(mx, mn);
        const __m512d l = _mm512_div_pd(sum, two);
        const __m512d d = _mm512_sub_pd(mx, mn);
        const __mmask8 dark = _mm512_cmp_pd_mask(l, half, _CMP_LE_OQ);
        const __m512d den =
            _mm512_mask_blend_pd(dark, _mm512_sub_pd(_mm512_sub_pd(two, mx), mn), sum);
        const __m512d s = _mm512_div_pd(d, den);
        const __mmask8 redMax = _mm256_cmpeq_epi32_mask(c.r, maxI);
        const __mmask8 greenMax = _mm256_cmpeq_epi32_mask(c.g, maxI) & ~redMax;
        __m512d num = _mm512_sub_pd(r, g);
        num = _mm512_mask_blend_pd(greenMax, num, _mm512_sub_pd(b, r));
        num = _mm512_mask_blend_pd(redMax, num, _mm512_sub_pd(g, b));
        __m512d h = _mm512_div_pd(_mm512_mul_pd(_mm512_set1_pd(60.0), num), d);
        // Red as the largest adds nothing (an added zero would only turn -0 into +0).
        h = _mm512_mask_add_pd(
            h, __mmask8(~redMax), h,
            _mm512_mask_blend_pd(greenMax, _mm512_set1_pd(240.0), _mm512_set1_pd(120.0)));
        h = _mm512_mask_add_pd(h, _mm512_cmp_pd_mask(h, _mm512_setzero_pd(), _CMP_LT_OQ), h,
                               _mm512_set1_pd(360.0));
        const __mmask8 grey = _mm256_cmpeq_epi32_mask(maxI, minI);
        __m256i hi = _mm256_maskz_mov_epi32(__mmask8(~grey), ToInt(Round(h)));
        __m256i li = ToInt(Round(_mm512_mul_pd(c255, l)));
        __m256i si = _mm256_maskz_mov_epi32(__mmask8(~grey), ToInt(Round(_mm512_mul_pd(c255, s))));
        if (lightSource) {
            const Lanes ls = Split(_mm256_maskz_loadu_epi32(m, lightSource + i));
            const __m256i lmax = _mm256_max_epi32(_mm256_max_epi32(ls.r, ls.g), ls.b);
            const __m256i lmin = _mm256_min_epi32(_mm256_min_epi32(ls.r, ls.g), ls.b);
            li = _mm256_srli_epi32(_mm256_add_epi32(lmax, lmin), 1);
        }
        hi = Clamp(_mm256_add_epi32(hi, _mm256_set1_epi32(dh)), 0, 360);
        li = Clamp(_mm256_add_epi32(li, _mm256_set1_epi32(dl)), 0, 255);
        si = Clamp(_mm256_add_epi32(si, _mm256_set1_epi32(ds)), 1, 255);

        // HLSToColor.
        const __m512d hd = ToDouble(hi);
        const __m512d ld = _mm512_div_pd(ToDouble(li), c255);
        const __m512d sd = _mm512_div_pd(ToDouble(si), c255);
        const __mmask8 darkOut = _mm512_cmp_pd_mask(ld, half, _CMP_LE_OQ);
        const __m512d m2 = _mm512_mask_blend_pd(
            darkOut, _mm512_sub_pd(_mm512_add_pd(ld, sd), _mm512_mul_pd(ld, sd)),
            _mm512_mul_pd(ld, _mm512_add_pd(one, sd)));
        const __m512d m1 = _mm512_sub_pd(_mm512_mul_pd(two, ld), m2);
        const __m512d dm = _mm512_sub_pd(m2, m1);
        const __m256i ro = HlsChannel(_mm512_add_pd(hd, _mm512_set1_pd(120.0)), m1, m2, dm);
        const __m256i go = HlsChannel(hd, m1, m2, dm);
        const __m256i bo = HlsChannel(_mm512_sub_pd(hd, _mm512_set1_pd(120.0)), m1, m2, dm);

        const __m256i alpha = _mm256_and_si256(_mm256_maskz_loadu_epi32(m, alphaSource + i),
                                               _mm256_set1_epi32(int(0xFF000000u)));
        const __m256i pixel = _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(ro, 16)),
                                              _mm256_or_si256(_mm256_slli_epi32(go, 8), bo));
        _mm256_mask_storeu_epi32(out + i, m, pixel);
    }
}

} // namespace pixmora::pixelkernels
