#pragma once
// Internal helpers shared by the blur routines: small vector types, the premultiply
// tables and exact rounding. Not part of the public imaging API.
#include "Color32.h"

#include <cstdint>

#include <immintrin.h>

// The 32-byte vectors pass only between functions that are inlined into one another
// (the helpers below are always inlined, so plain and AVX2 callers never call across).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace pixmora::blurdetail {

// Four lanes, one per channel of a pixel in memory order (blue, green, red, alpha).
// Each lane does exactly the arithmetic the scalar formula does, so vector code and
// the plain form give the same bits.
typedef double V4d __attribute__((vector_size(32)));
typedef std::int32_t V4i __attribute__((vector_size(16)));

// round(c·a/255) for a = index >> 8, c = index & 255.
const std::uint8_t* PremultiplyTable();
// min(255, rnd(c·255/a)) for 0 < a < 255 (a = index >> 8); identity for a = 0 and 255.
const std::uint8_t* UnpremultiplyTable();

inline TColor32 Premultiply(const std::uint8_t* table, TColor32 c) {
    const unsigned a = c >> 24;
    if (a == 255) return c;
    const std::uint8_t* row = table + a * 256;
    return (TColor32(a) << 24) | (TColor32(row[(c >> 16) & 255]) << 16) |
           (TColor32(row[(c >> 8) & 255]) << 8) | row[c & 255];
}

inline TColor32 Unpremultiply(const std::uint8_t* table, TColor32 c) {
    const unsigned a = c >> 24;
    if (a == 0 || a == 255) return c;
    const std::uint8_t* row = table + a * 256;
    return (TColor32(a) << 24) | (TColor32(row[(c >> 16) & 255]) << 16) |
           (TColor32(row[(c >> 8) & 255]) << 8) | row[c & 255];
}

typedef std::uint8_t V4b __attribute__((vector_size(4)));

[[gnu::always_inline]] inline V4d Splat(double v) {
    return V4d{v, v, v, v};
}

[[gnu::always_inline]] inline V4d ToV4d(TColor32 c) {
    V4b b;
    __builtin_memcpy(&b, &c, 4);
    return __builtin_convertvector(b, V4d);
}

// Rounds integral-range values half to even (the default rounding mode): adding and
// removing 1.5·2^52 leaves the nearest integer.
[[gnu::always_inline]] inline V4d RoundHalfEven(V4d v) {
    const V4d magic = Splat(6755399441055744.0);
    return (v + magic) - magic;
}

[[gnu::always_inline]] inline V4d Clamp255(V4d v) {
    const V4d zero = Splat(0.0);
    const V4d top = Splat(255.0);
    v = v < zero ? zero : v;
    return v > top ? top : v;
}

[[gnu::always_inline]] inline TColor32 Pack(V4d integral) {
    const V4b b = __builtin_convertvector(__builtin_convertvector(integral, V4i), V4b);
    TColor32 c;
    __builtin_memcpy(&c, &b, 4);
    return c;
}

// A pixel premultiplied as doubles: colour lanes round(c·a/255), alpha lane a. The
// product with the rounded 1/255 is within 2^−44 of c·a/255, whose distance to a
// half-integer is at least 1/510, so the rounding is that of the exact quotient.
[[gnu::always_inline]] inline V4d LoadPremultiplied(TColor32 c) {
    const V4d x = ToV4d(c);
    const double a = x[3];
    const V4d m = {a, a, a, 255.0};
    return RoundHalfEven((x * m) * Splat(1.0 / 255.0));
}

// Rounds (halves to even) and limits a premultiplied sum to 0..255, then divides the
// colour back by alpha when 0 < alpha < 255: min(255, rnd(c·255/a)). Quotients of
// small integers are exact at halves and far from them otherwise, so the double
// division rounds like the exact one.
[[gnu::always_inline]] inline TColor32 StoreUnpremultiplied(V4d v) {
    V4d r = RoundHalfEven(Clamp255(v));
    const double a = r[3];
    if (a > 0.0 && a < 255.0) {
        const V4d num = r * V4d{255.0, 255.0, 255.0, 1.0};
        const V4d q = num / V4d{a, a, a, 1.0};
        r = RoundHalfEven(q > Splat(255.0) ? Splat(255.0) : q);
    }
    return Pack(r);
}

// The premultiplying load and the dividing store as above, in the plain vector form
// and with AVX2 instructions; both give the same bits.
struct GenericPixelOps {
    [[gnu::always_inline]] static V4d Load(TColor32 c) { return LoadPremultiplied(c); }
    [[gnu::always_inline]] static TColor32 Store(V4d v) { return StoreUnpremultiplied(v); }
};

struct Avx2PixelOps {
    __attribute__((target("avx2"))) static V4d Load(TColor32 c) {
        const __m256d x = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(c))));
        const __m256d m =
            _mm256_blend_pd(_mm256_permute4x64_pd(x, 0xFF), _mm256_set1_pd(255.0), 0x8);
        const __m256d p = _mm256_mul_pd(_mm256_mul_pd(x, m), _mm256_set1_pd(1.0 / 255.0));
        return V4d(_mm256_round_pd(p, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
    __attribute__((target("avx2"))) static TColor32 Store(V4d v) {
        const __m256d top = _mm256_set1_pd(255.0);
        __m256d r = _mm256_min_pd(_mm256_max_pd(__m256d(v), _mm256_setzero_pd()), top);
        r = _mm256_round_pd(r, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const int partial = _mm256_movemask_pd(_mm256_and_pd(
            _mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_GT_OQ), _mm256_cmp_pd(r, top, _CMP_LT_OQ)));
        if (partial & 8) {
            const __m256d a = _mm256_permute4x64_pd(r, 0xFF);
            const __m256d one = _mm256_set1_pd(1.0);
            const __m256d num = _mm256_mul_pd(r, _mm256_blend_pd(top, one, 0x8));
            const __m256d q = _mm256_div_pd(num, _mm256_blend_pd(a, one, 0x8));
            r = _mm256_round_pd(_mm256_min_pd(q, top),
                                _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        }
        const __m128i i = _mm256_cvtpd_epi32(r);
        return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(i, i), i)));
    }
};

// Whether the blur kernels run their AVX2 forms: at the project's instruction-set level
// AVX2 or above (simd::SetLevel switches them along with every other kernel).
bool UseAvx2();

// Defines name##Plain and name##Avx2 (void functions) around the always-inlined body
// name##Body, so one source gives both forms with lane-for-lane the same arithmetic.
#define PIXMORA_BLUR_KERNEL(name, params, args)                                                    \
    void name##Plain params {                                                                      \
        name##Body args;                                                                           \
    }                                                                                              \
    __attribute__((target("avx2"))) void name##Avx2 params {                                       \
        name##Body args;                                                                           \
    }
#define PIXMORA_BLUR_PICK(name) (::pixmora::blurdetail::UseAvx2() ? name##Avx2 : name##Plain)

} // namespace pixmora::blurdetail
