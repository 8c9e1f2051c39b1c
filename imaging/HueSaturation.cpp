#include "HueSaturation.h"

#include "ColorSpace.h"
#include "ParallelRows.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define PIXMORA_HLS_AVX512 1
// GCC 12's AVX-512 conversion intrinsics start from an "undefined" register and warn
// about it wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace pixmora {

namespace hlsdetail {

bool simdAllowed = true;

namespace {

// The plain forms: the colour models' own conversions, pixel by pixel.
void HlsRowPlain(const TColor32* colours, const TColor32* lightSource, const TColor32* alphaSource,
                 TColor32* out, std::size_t n, int dh, int dl, int ds) {
    for (std::size_t i = 0; i < n; ++i) {
        THLSi hls = ColorToHLS(colours[i]);
        if (lightSource) {
            const TColor32 c = lightSource[i];
            const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
            hls.l = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
        }
        out[i] = HLSToColor(AlphaComponent(alphaSource[i]), ClampRange(hls.h + dh, 0, 360),
                            ClampRange(hls.l + dl, 0, 255), ClampRange(hls.s + ds, 1, 255));
    }
}

void HsvRowPlain(const TColor32* source, TColor32* out, std::size_t n, int dh, int ds, int dv) {
    for (std::size_t i = 0; i < n; ++i) {
        const TColor32 c = source[i];
        const THSVi hsv = ColorToHSV(c);
        out[i] = HSVToColor(ClampRange(hsv.h + dh, 0, 360), Clamp255(hsv.s + ds),
                            Clamp255(hsv.v + dv), AlphaComponent(c));
    }
}

#ifdef PIXMORA_HLS_AVX512
// Eight pixels per step in double lanes. Every floating-point operation is the one the
// scalar conversions perform, in the same order and precision, so results are bit for
// bit the same; fp-contract is off so no multiply-add gets fused.
#define PIXMORA_AVX512                                                                             \
    __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"), optimize("fp-contract=off")))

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

PIXMORA_AVX512 void HlsRowAvx512(const TColor32* colours, const TColor32* lightSource,
                                 const TColor32* alphaSource, TColor32* out, std::size_t n, int dh,
                                 int dl, int ds) {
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

// Integer quotient of non-negative or negative ints through doubles: exact for the small
// operands here (a truncated correctly-rounded quotient of ints below 2^31 is the true one).
PIXMORA_AVX512 inline __m256i Div(__m256i a, __m256i b) {
    return ToInt(_mm512_div_pd(ToDouble(a), ToDouble(b)));
}

// MulDiv(a, k, c) for c > 0: a·k / c rounded half away from zero.
PIXMORA_AVX512 inline __m256i MulDivPositive(__m256i a, int k, __m256i c) {
    const __m256i p = _mm256_mullo_epi32(a, _mm256_set1_epi32(k));
    __m256i q = Div(p, c);
    const __m256i rem = _mm256_sub_epi32(p, _mm256_mullo_epi32(q, c));
    const __mmask8 up = _mm256_cmpge_epi32_mask(_mm256_slli_epi32(_mm256_abs_epi32(rem), 1), c);
    const __mmask8 negative = _mm256_cmplt_epi32_mask(p, _mm256_setzero_si256());
    q = _mm256_mask_add_epi32(q, up & ~negative, q, _mm256_set1_epi32(1));
    return _mm256_mask_sub_epi32(q, up & negative, q, _mm256_set1_epi32(1));
}

PIXMORA_AVX512 void HsvRowAvx512(const TColor32* source, TColor32* out, std::size_t n, int dh,
                                 int ds, int dv) {
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t i = 0; i < n; i += 8) {
        const std::size_t left = n - i;
        const __mmask8 m = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
        const __m256i px = _mm256_maskz_loadu_epi32(m, source + i);
        const Lanes c = Split(px);
        const __m256i v = _mm256_max_epi32(_mm256_max_epi32(c.r, c.g), c.b);
        const __m256i mn = _mm256_min_epi32(_mm256_min_epi32(c.r, c.g), c.b);
        const __m256i d = _mm256_sub_epi32(v, mn);

        // ColorToHSV. Lanes that divide by zero are masked out afterwards.
        const __mmask8 black = _mm256_cmpeq_epi32_mask(v, zero);
        const __m256i safeV = _mm256_mask_mov_epi32(v, black, _mm256_set1_epi32(1));
        __m256i s = _mm256_maskz_mov_epi32(__mmask8(~black), MulDivPositive(d, 255, safeV));
        const __mmask8 noHue = _mm256_cmpeq_epi32_mask(s, zero);
        const __m256i safeD = _mm256_mask_mov_epi32(d, noHue, _mm256_set1_epi32(1));
        const __mmask8 redMax = _mm256_cmpeq_epi32_mask(c.r, v);
        const __mmask8 greenMax = _mm256_cmpeq_epi32_mask(c.g, v) & ~redMax;
        __m256i num = _mm256_sub_epi32(c.r, c.g);
        num = _mm256_mask_sub_epi32(num, greenMax, c.b, c.r);
        num = _mm256_mask_sub_epi32(num, redMax, c.g, c.b);
        __m256i off = _mm256_set1_epi32(240);
        off = _mm256_mask_mov_epi32(off, greenMax, _mm256_set1_epi32(120));
        off = _mm256_mask_mov_epi32(off, redMax, zero);
        __m256i h = _mm256_add_epi32(MulDivPositive(num, 60, safeD), off);
        h = _mm256_mask_add_epi32(h, _mm256_cmplt_epi32_mask(h, zero), h, _mm256_set1_epi32(360));
        h = _mm256_maskz_mov_epi32(__mmask8(~noHue), h);

        h = Clamp(_mm256_add_epi32(h, _mm256_set1_epi32(dh)), 0, 360);
        s = Clamp(_mm256_add_epi32(s, _mm256_set1_epi32(ds)), 0, 255);
        const __m256i val = Clamp(_mm256_add_epi32(v, _mm256_set1_epi32(dv)), 0, 255);

        // HSVToColor.
        h = _mm256_mask_mov_epi32(h, _mm256_cmpeq_epi32_mask(h, _mm256_set1_epi32(360)), zero);
        const __m256i sector = Div(h, _mm256_set1_epi32(60));
        const __m256i f = _mm256_sub_epi32(h, _mm256_mullo_epi32(sector, _mm256_set1_epi32(60)));
        const __m256i sv = _mm256_mullo_epi32(s, val);
        const __m256i p = _mm256_sub_epi32(val, Div(sv, _mm256_set1_epi32(255)));
        const __m256i q =
            _mm256_sub_epi32(val, Div(_mm256_mullo_epi32(sv, f), _mm256_set1_epi32(15300)));
        const __m256i t = _mm256_sub_epi32(
            val, Div(_mm256_mullo_epi32(sv, _mm256_sub_epi32(_mm256_set1_epi32(60), f)),
                     _mm256_set1_epi32(15300)));
        const __mmask8 s0 = _mm256_cmpeq_epi32_mask(sector, zero),
                       s1 = _mm256_cmpeq_epi32_mask(sector, _mm256_set1_epi32(1)),
                       s2 = _mm256_cmpeq_epi32_mask(sector, _mm256_set1_epi32(2)),
                       s3 = _mm256_cmpeq_epi32_mask(sector, _mm256_set1_epi32(3)),
                       s4 = _mm256_cmpeq_epi32_mask(sector, _mm256_set1_epi32(4)),
                       s5 = _mm256_cmpeq_epi32_mask(sector, _mm256_set1_epi32(5));
        __m256i red = t; // sector 4
        red = _mm256_mask_mov_epi32(red, s0 | s5, val);
        red = _mm256_mask_mov_epi32(red, s1, q);
        red = _mm256_mask_mov_epi32(red, s2 | s3, p);
        __m256i green = p; // sectors 4 and 5
        green = _mm256_mask_mov_epi32(green, s0, t);
        green = _mm256_mask_mov_epi32(green, s1 | s2, val);
        green = _mm256_mask_mov_epi32(green, s3, q);
        __m256i blue = q; // sector 5
        blue = _mm256_mask_mov_epi32(blue, s0 | s1, p);
        blue = _mm256_mask_mov_epi32(blue, s2, t);
        blue = _mm256_mask_mov_epi32(blue, s3 | s4, val);
        const __mmask8 grey = _mm256_cmpeq_epi32_mask(s, zero);
        red = Clamp(_mm256_mask_mov_epi32(red, grey, val), 0, 255);
        green = Clamp(_mm256_mask_mov_epi32(green, grey, val), 0, 255);
        blue = Clamp(_mm256_mask_mov_epi32(blue, grey, val), 0, 255);

        const __m256i alpha = _mm256_and_si256(px, _mm256_set1_epi32(int(0xFF000000u)));
        const __m256i pixel = _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(red, 16)),
                                              _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
        _mm256_mask_storeu_epi32(out + i, m, pixel);
    }
}

bool HasAvx512() {
    static const bool has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    return has;
}
#endif

} // namespace

void HlsRow(const TColor32* colours, const TColor32* lightSource, const TColor32* alphaSource,
            TColor32* out, std::size_t n, int dh, int dl, int ds) {
#ifdef PIXMORA_HLS_AVX512
    if (simdAllowed && HasAvx512()) {
        HlsRowAvx512(colours, lightSource, alphaSource, out, n, dh, dl, ds);
        return;
    }
#endif
    HlsRowPlain(colours, lightSource, alphaSource, out, n, dh, dl, ds);
}

void HsvRow(const TColor32* source, TColor32* out, std::size_t n, int dh, int ds, int dv) {
#ifdef PIXMORA_HLS_AVX512
    if (simdAllowed && HasAvx512()) {
        HsvRowAvx512(source, out, n, dh, ds, dv);
        return;
    }
#endif
    HsvRowPlain(source, out, n, dh, ds, dv);
}

} // namespace hlsdetail

void TgmHueSaturation::Execute(const TBitmap32& source, TBitmap32& dest, Model model, int hue,
                               int saturation, int lightnessOrValue) {
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
        dest.SetSize(source.Width(), source.Height());
    const int height = source.Height();
    const std::size_t width = std::size_t(source.Width());
    ParallelRows(height, int(width), [&](int y) {
        const TColor32* s = source.ScanLine(y);
        TColor32* d = dest.ScanLine(y);
        if (model == HSV)
            hlsdetail::HsvRow(s, d, width, hue, saturation, lightnessOrValue);
        else
            hlsdetail::HlsRow(s, nullptr, s, d, width, hue, lightnessOrValue, saturation);
    });
    dest.Changed();
}

} // namespace pixmora
