// Row kernels of the whole-image blends for one vector width. No include guard on
// purpose: BlendKernels.cpp includes this file once per instruction set, inside a
// namespace that defines kVectorBytes and under the matching target pragma, so the
// same source becomes SSE2, AVX2 and AVX-512 code.
//
// Opaque pixel pairs go through GCC vector types; everything else goes through the
// scalar formulas of BlendFormulas.h. Each vector formula is the integer formula
// itself, lane by lane:
//  * most modes work on 16-bit lanes, one lane per channel byte; x/255 for
//    0 <= x <= 65025 is (x + 1 + (x >> 8)) >> 8 exactly;
//  * modes that divide by a channel use 32-bit lanes and float division: for
//    0 <= n < 2^24 and 1 <= d the float quotient truncates to exactly n div d, since
//    its rounding error (below n/d·2^-24) is smaller than the distance 1/d from n/d to
//    the next integer;
//  * the HSL modes work on 32-bit lanes, one pixel per lane, repeating the float
//    operations of RGBToHSL32/HSLToRGB32 in the same order.

typedef std::uint8_t VB __attribute__((vector_size(kVectorBytes / 2))); // feeds VW
typedef std::uint16_t VW __attribute__((vector_size(kVectorBytes)));
typedef std::uint8_t VQ __attribute__((vector_size(kVectorBytes / 4))); // feeds VI
typedef std::int32_t VI __attribute__((vector_size(kVectorBytes)));
typedef std::uint32_t VU __attribute__((vector_size(kVectorBytes)));
typedef float VF __attribute__((vector_size(kVectorBytes)));

constexpr int kWordStep = kVectorBytes / 2; // channel bytes per 16-bit step
constexpr int kIntStep = kVectorBytes / 4;  // channel bytes (or pixels) per 32-bit step

template <class V> inline V Load(const void* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
template <class V> inline void Store(void* p, V v) {
    __builtin_memcpy(p, &v, sizeof v);
}
template <class V, class T> inline V Splat(T x) {
    V v;
    for (unsigned i = 0; i < sizeof(V) / sizeof(v[0]); ++i)
        v[i] = x;
    return v;
}

// Byte-lane masks over whole pixels: 0xFF on the alpha byte, and on the byte of one colour
// channel (0 blue, 1 green, 2 red in memory order).
inline VB AlphaByteMask() {
    VB m{};
    for (int i = 3; i < kWordStep; i += 4)
        m[i] = 0xFF;
    return m;
}
inline VQ AlphaByteMaskQ() {
    VQ m{};
    for (int i = 3; i < kIntStep; i += 4)
        m[i] = 0xFF;
    return m;
}
inline VW ChannelLaneMask(int byteInPixel) {
    VW m{};
    for (int i = byteInPixel; i < kWordStep; i += 4)
        m[i] = 0xFFFF;
    return m;
}

inline VW Div255(VW x) {
    return (x + 1 + (x >> 8)) >> 8;
}
// In 32-bit lanes one multiply does it: x/255 = (x·32897) >> 23 for 0 <= x <= 65535.
inline VI Div255(VI x) {
    return (VI)(((VU)x * 32897u) >> 23);
}
inline VW Min(VW a, VW b) {
    return a < b ? a : b;
}
inline VW Max(VW a, VW b) {
    return a > b ? a : b;
}
inline VI Min(VI a, VI b) {
    return a < b ? a : b;
}
inline VI Max(VI a, VI b) {
    return a > b ? a : b;
}
// n div d for 0 <= n < 2^24, d >= 1.
inline VI DivTrunc(VI n, VI d) {
    return __builtin_convertvector(__builtin_convertvector(n, VF) / __builtin_convertvector(d, VF),
                                   VI);
}
inline VI NonZero(VI d) {
    return d == 0 ? Splat<VI>(1) : d;
}

// Channel bytes widened to 32-bit lanes (GCC 12 lowers this conversion lane by lane).
// The masked AVX-512 forms here and below: the plain ones start from an undefined
// register that GCC 12 warns about.
template <int Bytes> inline VI WidenBytes(const std::uint8_t* p) {
    if constexpr (Bytes == 64) {
        return (VI)_mm512_maskz_cvtepu8_epi32(0xFFFF,
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    } else if constexpr (Bytes == 32) {
        return (VI)_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    } else {
        int word;
        __builtin_memcpy(&word, p, 4);
        const __m128i zero = _mm_setzero_si128();
        return (VI)_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    }
}

template <int Bytes> inline VI GatherInts(const int* table, VI index) {
    if constexpr (Bytes == 64) {
        return (VI)_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, (__m512i)index,
                                               table, 4);
    } else if constexpr (Bytes == 32) {
        return (VI)_mm256_i32gather_epi32(table, (__m256i)index, 4);
    } else {
        VI r;
        for (int i = 0; i < kIntStep; ++i)
            r[i] = table[index[i]];
        return r;
    }
}
// table[index] for a 256-entry table and indexes 0..255. AVX-512: four two-register
// permutes cover 64 entries each, bits 6 and 7 of the index pick among them.
template <int Bytes> inline VW LookupWords(const std::uint16_t* table, VW index) {
    if constexpr (Bytes == 64) {
        __m512i part[8];
        for (int k = 0; k < 8; ++k)
            part[k] = _mm512_loadu_si512(table + 32 * k);
        const __m512i idx = (__m512i)index;
        const __m512i q0 = _mm512_permutex2var_epi16(part[0], idx, part[1]);
        const __m512i q1 = _mm512_permutex2var_epi16(part[2], idx, part[3]);
        const __m512i q2 = _mm512_permutex2var_epi16(part[4], idx, part[5]);
        const __m512i q3 = _mm512_permutex2var_epi16(part[6], idx, part[7]);
        const __mmask32 bit6 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(64));
        const __mmask32 bit7 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(128));
        return (VW)_mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, q0, q1),
                                           _mm512_mask_blend_epi16(bit6, q2, q3));
    } else {
        VW r;
        for (int i = 0; i < kWordStep; ++i)
            r[i] = table[index[i]];
        return r;
    }
}

template <int Bytes> inline VF Sqrt(VF x) {
    if constexpr (Bytes == 64)
        return (VF)_mm512_maskz_sqrt_ps(0xFFFF, (__m512)x);
    else if constexpr (Bytes == 32)
        return (VF)_mm256_sqrt_ps((__m256)x);
    else
        return (VF)_mm_sqrt_ps((__m128)x);
}

// Which lane layout a mode uses.
enum class Kind { Word, Int, Hsl };
constexpr Kind KindOf(BlendMode mode) {
    switch (mode) {
    case bmBrightLight:
    case bmColorDodge:
    case bmColorBurn:
    case bmInverseColorDodge:
    case bmInverseColorBurn:
    case bmSoftColorDodge:
    case bmSoftColorBurn:
    case bmReflect:
    case bmGlow:
    case bmFreeze:
    case bmHeat:
        return Kind::Int;
    case bmInterpolation:
        // AVX-512 looks the table up in registers; narrower sets gather from memory.
        return kVectorBytes == 64 ? Kind::Word : Kind::Int;
    case bmHue:
    case bmSaturation:
    case bmColor:
    case bmLuminosity:
        return Kind::Hsl;
    default:
        return Kind::Word;
    }
}

// X on 16-bit lanes. `channel` selects the lanes of the channel modes.
template <BlendMode Mode> inline VW WordX(VW f, VW b, VW channel, const Tables& t) {
    const VW k255 = Splat<VW>(std::uint16_t(255));
    if constexpr (Mode == bmNormal) {
        return f;
    } else if constexpr (Mode == bmMultiply) {
        return Div255(f * b);
    } else if constexpr (Mode == bmScreen) {
        return k255 - Div255((k255 - f) * (k255 - b));
    } else if constexpr (Mode == bmOverlay) {
        return b < 128 ? (f * b) >> 7 : k255 - (((k255 - b) * (k255 - f)) >> 7);
    } else if constexpr (Mode == bmSoftLight) {
        const VW m = Div255(f * b);
        const VW s = k255 - Div255((k255 - f) * (k255 - b));
        return m + Div255(b * (s - m));
    } else if constexpr (Mode == bmHardLight) {
        return f < 128 ? (f * b) >> 7 : k255 - (((k255 - b) * (k255 - f)) >> 7);
    } else if constexpr (Mode == bmDarken) {
        return Min(f, b);
    } else if constexpr (Mode == bmLighten) {
        return Max(f, b);
    } else if constexpr (Mode == bmDifference) {
        return f > b ? f - b : b - f;
    } else if constexpr (Mode == bmNegation) {
        const VW t = f + b;
        return k255 - (t > 255 ? t - 255 : k255 - t);
    } else if constexpr (Mode == bmExclusion) {
        return f + b - ((f * b) >> 7);
    } else if constexpr (Mode == bmAverage) {
        return (f + b) >> 1;
    } else if constexpr (Mode == bmAdditive) {
        return Min(f + b, k255);
    } else if constexpr (Mode == bmSubtractive) {
        const VW t = f + b;
        return t > 255 ? t - 256 : VW{};
    } else if constexpr (Mode == bmStamp) {
        const VW t = b + f + f;
        return t > 255 ? Min(t - 255, k255) : VW{};
    } else if constexpr (Mode == bmXor) {
        return f ^ b;
    } else if constexpr (Mode == bmAnd) {
        return f & b;
    } else if constexpr (Mode == bmOr) {
        return f | b;
    } else if constexpr (Mode == bmInterpolation) {
        return Min(LookupWords<kVectorBytes>(t.interpolation16, f) +
                       LookupWords<kVectorBytes>(t.interpolation16, b),
                   k255);
    } else {
        static_assert(Mode >= bmRedChannel && Mode <= bmBlueChannel);
        return (f & channel) | (b & ~channel);
    }
}

// X on 32-bit lanes.
template <BlendMode Mode> inline VI IntX(VI f, VI b, const Tables& t) {
    const VI k0 = VI{}, k255 = Splat<VI>(255);
    if constexpr (Mode == bmBrightLight) {
        // round(sqrt(n)) for integer n is never a tie, and the float root of n < 2^16 is
        // far closer than the distance to a half, so rounding it gives the table entry.
        const VF r = Sqrt<kVectorBytes>(__builtin_convertvector(f * b, VF));
        return __builtin_convertvector((r + 12582912.0f) - 12582912.0f, VI);
    } else if constexpr (Mode == bmColorDodge) {
        const VI q = Min(DivTrunc(b * 255, NonZero(k255 - f)), k255);
        return f == 255 ? k255 : q;
    } else if constexpr (Mode == bmColorBurn) {
        const VI q = Max(k255 - DivTrunc(255 * (k255 - b), NonZero(f)), k0);
        return f == 0 ? k0 : q;
    } else if constexpr (Mode == bmInverseColorDodge) {
        const VI q = Min(DivTrunc(f * 255, NonZero(k255 - b)), k255);
        return b == 255 ? k255 : q;
    } else if constexpr (Mode == bmInverseColorBurn) {
        const VI q = Max(k255 - DivTrunc(255 * (k255 - f), NonZero(b)), k0);
        return b == 0 ? k0 : q;
    } else if constexpr (Mode == bmSoftColorDodge) {
        const VI low = f + b < 256;
        const VI q = DivTrunc(128 * (low ? b : k255 - f), NonZero(low ? k255 - f : b));
        return low ? (f == 255 ? k255 : Min(q, k255)) : Max(k255 - q, k0);
    } else if constexpr (Mode == bmSoftColorBurn) {
        const VI low = f + b < 256;
        const VI q = DivTrunc(128 * (low ? f : k255 - b), NonZero(low ? k255 - b : f));
        return low ? (b == 255 ? k255 : Min(q, k255)) : Max(k255 - q, k0);
    } else if constexpr (Mode == bmReflect) {
        const VI q = Min(DivTrunc(b * b, NonZero(k255 - f)), k255);
        return f == 255 ? k255 : q;
    } else if constexpr (Mode == bmGlow) {
        const VI q = Min(DivTrunc(f * f, NonZero(k255 - b)), k255);
        return b == 255 ? k255 : q;
    } else if constexpr (Mode == bmFreeze) {
        const VI q = Max(k255 - DivTrunc((k255 - b) * (k255 - b), NonZero(f)), k0);
        return f == 0 ? k0 : q;
    } else if constexpr (Mode == bmHeat) {
        const VI q = Max(k255 - DivTrunc((k255 - f) * (k255 - f), NonZero(b)), k0);
        return b == 0 ? k0 : q;
    } else {
        static_assert(Mode == bmInterpolation);
        return Min(GatherInts<kVectorBytes>(t.interpolation, f) +
                       GatherInts<kVectorBytes>(t.interpolation, b),
                   k255);
    }
}

// ---------------------------------------------------------------------------------------
// Single-precision HSL, one pixel per lane.

struct VHsl {
    VF h, s, l;
};

inline VHsl ToHsl(VU pixels) {
    const VF r = __builtin_convertvector((VI)((pixels >> 16) & 0xFF), VF) / 255.0f;
    const VF g = __builtin_convertvector((VI)((pixels >> 8) & 0xFF), VF) / 255.0f;
    const VF b = __builtin_convertvector((VI)(pixels & 0xFF), VF) / 255.0f;
    const VF mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const VF mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const VF zero = VF{}, one = Splat<VF>(1.0f);
    VHsl o;
    o.l = (mx + mn) / 2.0f;
    const VI gray = mx == mn;
    const VF d = gray ? one : mx - mn; // gray lanes are replaced below
    const VF s = d / (o.l < 0.5f ? mx + mn : 2.0f - mx - mn);
    const VI isR = mx == r, isG = mx == g;
    const VF q = (isR ? g - b : (isG ? b - r : r - g)) / d;
    VF h = isR ? q : (isG ? q + 2.0f : q + 4.0f);
    h = h / 6.0f;
    h = h < 0.0f ? h + 1.0f : h;
    o.h = gray ? zero : h;
    o.s = gray ? zero : s;
    return o;
}

inline VF Floor(VF x) {
    const VF t = __builtin_convertvector(__builtin_convertvector(x, VI), VF);
    return t > x ? t - 1.0f : t;
}
inline VF HslValue(VF m1, VF m2, VF h) {
    h = h - Floor(h);
    const VF rising = m1 + (m2 - m1) * 6.0f * h;
    const VF falling = m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6.0f;
    return 6.0f * h < 1.0f ? rising : (2.0f * h < 1.0f ? m2 : (3.0f * h < 2.0f ? falling : m1));
}
inline VI HslChannel(VF v) {
    const VF x = 255.0f * v;
    const VI c = __builtin_convertvector((x + 12582912.0f) - 12582912.0f, VI);
    return Min(Max(c, VI{}), Splat<VI>(255));
}
inline void FromHsl(VF h, VF s, VF l, VI& r, VI& g, VI& b) {
    const VF m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const VF m1 = 2.0f * l - m2;
    const VI gray = s == 0.0f;
    const VI grayValue = HslChannel(l);
    r = gray ? grayValue : HslChannel(HslValue(m1, m2, h + 1.0f / 3.0f));
    g = gray ? grayValue : HslChannel(HslValue(m1, m2, h));
    b = gray ? grayValue : HslChannel(HslValue(m1, m2, h - 1.0f / 3.0f));
}

template <BlendMode Mode> inline void HslX(VU f, VU b, VI& xr, VI& xg, VI& xb) {
    const VHsl hf = ToHsl(f);
    const VHsl hb = ToHsl(b);
    if constexpr (Mode == bmHue)
        FromHsl(hf.h, hb.s, hb.l, xr, xg, xb);
    else if constexpr (Mode == bmSaturation)
        FromHsl(hb.h, hf.s, hb.l, xr, xg, xb);
    else if constexpr (Mode == bmColor)
        FromHsl(hf.h, hf.s, hb.l, xr, xg, xb);
    else
        FromHsl(hb.h, hb.s, hf.l, xr, xg, xb);
}

// ---------------------------------------------------------------------------------------
// Spans. `Mix` is the step after X: the alpha-aware step for an opaque pair at master
// alpha m (B - m·B/255 + m·X/255, alpha 255; X itself at m = 255), or the opacity mix of
// the opaque family ((B·(255 - o) + o·X)/255, alpha of B; X itself at o = 255).
enum class Mix { AlphaFull, Alpha, OpacityFull, Opacity };

template <Mix M, class V> inline V MixChannel(V x, V b, V w) {
    if constexpr (M == Mix::AlphaFull || M == Mix::OpacityFull)
        return x;
    else if constexpr (M == Mix::Alpha)
        return b - Div255(w * b) + Div255(w * x);
    else
        return Div255(b * (Splat<V>(255) - w) + w * x);
}

constexpr bool IsAlphaMix(Mix m) {
    return m == Mix::AlphaFull || m == Mix::Alpha;
}

// Processes the first pixels of src/dst by vectors; returns how many it did.
template <BlendMode Mode, Mix M>
inline int VectorSpan(const TColor32* src, TColor32* dst, int n, int w, const Tables& t) {
    const auto* fp = reinterpret_cast<const std::uint8_t*>(src);
    auto* bp = reinterpret_cast<std::uint8_t*>(dst);
    const int bytes = n * 4;
    int i = 0;
    if constexpr (KindOf(Mode) == Kind::Word) {
        const VW weight = Splat<VW>(std::uint16_t(w));
        const VB alpha = AlphaByteMask();
        const VW channel = Mode == bmRedChannel     ? ChannelLaneMask(2)
                           : Mode == bmGreenChannel ? ChannelLaneMask(1)
                                                    : ChannelLaneMask(0);
        for (; i + kWordStep <= bytes; i += kWordStep) {
            const VB fb = Load<VB>(fp + i), bb = Load<VB>(bp + i);
            const VW f = __builtin_convertvector(fb, VW), b = __builtin_convertvector(bb, VW);
            const VB r = __builtin_convertvector(
                MixChannel<M>(WordX<Mode>(f, b, channel, t), b, weight), VB);
            Store(bp + i, IsAlphaMix(M) ? (r | alpha) : ((r & ~alpha) | (bb & alpha)));
        }
    } else if constexpr (KindOf(Mode) == Kind::Int) {
        // One pixel per lane: the three colour channels, not the alpha byte, pay for the
        // division.
        const VI weight = Splat<VI>(w);
        for (; i + kIntStep * 4 <= bytes; i += kIntStep * 4) {
            const VU f = Load<VU>(fp + i), b = Load<VU>(bp + i);
            VU out = IsAlphaMix(M) ? Splat<VU>(0xFF000000u) : (b & 0xFF000000u);
            for (int shift = 0; shift <= 16; shift += 8) {
                const VI fc = (VI)((f >> shift) & 0xFF), bc = (VI)((b >> shift) & 0xFF);
                out |= (VU)MixChannel<M>(IntX<Mode>(fc, bc, t), bc, weight) << shift;
            }
            Store(bp + i, out);
        }
    } else {
        const VI weight = Splat<VI>(w);
        for (; i + kIntStep * 4 <= bytes; i += kIntStep * 4) {
            const VU f = Load<VU>(fp + i), b = Load<VU>(bp + i);
            VI xr, xg, xb;
            HslX<Mode>(f, b, xr, xg, xb);
            const VI br = (VI)((b >> 16) & 0xFF), bg = (VI)((b >> 8) & 0xFF), bb = (VI)(b & 0xFF);
            const VU r = (VU)MixChannel<M>(xr, br, weight);
            const VU g = (VU)MixChannel<M>(xg, bg, weight);
            const VU bl = (VU)MixChannel<M>(xb, bb, weight);
            const VU a = IsAlphaMix(M) ? Splat<VU>(0xFF000000u) : (b & 0xFF000000u);
            Store(bp + i, a | (r << 16) | (g << 8) | bl);
        }
    }
    return i / 4;
}

// Alpha-aware row: runs of opaque pairs go by vectors, other pixels one by one.
template <BlendMode Mode> void RowAlpha(const TColor32* src, TColor32* dst, int n, int m) {
    const Tables& t = GetTables();
    constexpr int kRun = 64;
    for (int start = 0; start < n; start += kRun) {
        const int len = n - start < kRun ? n - start : kRun;
        const TColor32* s = src + start;
        TColor32* d = dst + start;
        TColor32 all = 0xFFFFFFFFu;
        for (int i = 0; i < len; ++i)
            all &= s[i] & d[i];
        int done = 0;
        if ((all >> 24) == 0xFF)
            done = m == 255 ? VectorSpan<Mode, Mix::AlphaFull>(s, d, len, m, t)
                            : VectorSpan<Mode, Mix::Alpha>(s, d, len, m, t);
        for (int i = done; i < len; ++i)
            Combine<Mode>(s[i], d[i], TColor32(m), t);
    }
}

// Opaque-family row: alpha plays no part, every pixel goes by vectors.
template <BlendMode Mode> void RowOpaque(const TColor32* src, TColor32* dst, int n, int o) {
    const Tables& t = GetTables();
    const int done = o == 255 ? VectorSpan<Mode, Mix::OpacityFull>(src, dst, n, o, t)
                              : VectorSpan<Mode, Mix::Opacity>(src, dst, n, o, t);
    for (int i = done; i < n; ++i)
        dst[i] = OpacityMix(PixelX<Mode>(src[i], dst[i], t), dst[i], o);
}

template <std::size_t... I>
constexpr std::array<RowAlphaFn, sizeof...(I)> AlphaKernels(std::index_sequence<I...>) {
    return {&RowAlpha<BlendMode(I)>...};
}
template <std::size_t... I>
constexpr std::array<RowOpaqueFn, sizeof...(I)> OpaqueKernels(std::index_sequence<I...>) {
    return {&RowOpaque<BlendMode(I)>...};
}
