// Row kernels of the point operations for one vector width. No include guard on purpose:
// PixelKernels.cpp includes this file once per instruction set, inside a namespace that
// defines kVectorBytes and under the matching target pragma.
//
// One pixel per lane. The colour models run in double lanes and repeat the operations of
// the scalar functions in ColorSpace.cpp in the same order, branches becoming selects;
// the remaining pixels of a row take the scalar functions themselves.

constexpr int kLanes = kVectorBytes / 8;

typedef double VD __attribute__((vector_size(kVectorBytes)));
typedef std::int64_t VL __attribute__((vector_size(kVectorBytes))); // masks of VD compares
typedef std::int32_t VI __attribute__((vector_size(kVectorBytes / 2)));
typedef std::uint32_t VU __attribute__((vector_size(kVectorBytes / 2)));
typedef float VF __attribute__((vector_size(kVectorBytes / 2)));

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

inline VD ToDouble(VI x) {
    return __builtin_convertvector(x, VD);
}
// Lane masks between the widths of double and 32-bit lanes.
inline VI Narrow(VL mask) {
    return __builtin_convertvector(mask, VI);
}
inline VL Wide(VI mask) {
    return __builtin_convertvector(mask, VL);
}
inline VI Channel(VU pixels, int shift) {
    return (VI)((pixels >> shift) & 0xFF);
}
inline VI Min(VI a, VI b) {
    return a < b ? a : b;
}
inline VI Max(VI a, VI b) {
    return a > b ? a : b;
}
inline VD Max(VD a, VD b, VD c) {
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}
inline VD Min(VD a, VD b, VD c) {
    return a < b ? (a < c ? a : c) : (b < c ? b : c);
}
inline VD Floor(VD x) {
    const VD t = ToDouble(__builtin_convertvector(x, VI));
    return t > x ? t - 1.0 : t;
}
// Clamp255(int(RoundEven(v))) for |v| < 2^31.
inline VI RoundClamp(VD v) {
    const VI c = __builtin_convertvector((v + 6755399441055744.0) - 6755399441055744.0, VI);
    return Min(Max(c, VI{}), Splat<VI>(255));
}
inline VI Channel255(VD v) {
    return RoundClamp(255.0 * v);
}
inline VU Pack(VU alpha, VI r, VI g, VI b) {
    return (alpha & 0xFF000000u) | ((VU)r << 16) | ((VU)g << 8) | (VU)b;
}

template <int Bytes> inline VD GatherDoubles(const double* table, VI index) {
    if constexpr (Bytes == 64) {
        return (VD)_mm512_mask_i32gather_pd(_mm512_setzero_pd(), 0xFF, (__m256i)index, table, 8);
    } else if constexpr (Bytes == 32) {
        return (VD)_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, (__m128i)index,
                                            _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
    } else {
        VD r;
        for (int i = 0; i < kLanes; ++i)
            r[i] = table[index[i]];
        return r;
    }
}

// ---------------------------------------------------------------------------------------
// HSL (model 2).

struct VHsl {
    VD h, s, l;
};

inline VHsl ToHsl(VU pixels) {
    const VD r = ToDouble(Channel(pixels, 16)) / 255.0;
    const VD g = ToDouble(Channel(pixels, 8)) / 255.0;
    const VD b = ToDouble(Channel(pixels, 0)) / 255.0;
    const VD mx = Max(r, g, b), mn = Min(r, g, b);
    const VD d = mx - mn;
    VHsl o;
    o.l = (mx + mn) / 2.0;
    const VL gray = d == 0.0;
    const VD dd = gray ? Splat<VD>(1.0) : d;
    const VD s = d / (o.l < 0.5 ? mx + mn : 2.0 - mx - mn);
    const VD dr = ((mx - r) / 6.0 + d / 2.0) / dd;
    const VD dg = ((mx - g) / 6.0 + d / 2.0) / dd;
    const VD db = ((mx - b) / 6.0 + d / 2.0) / dd;
    VD h = r == mx ? db - dg : (g == mx ? 1.0 / 3.0 + dr - db : 2.0 / 3.0 + dg - dr);
    h = h < 0.0 ? h + 1.0 : h;
    h = h > 1.0 ? h - 1.0 : h;
    o.h = gray ? VD{} : h;
    o.s = gray ? VD{} : s;
    return o;
}

inline VD HslValue(VD m1, VD m2, VD h) {
    h = h < 0.0 ? h + 1.0 : h;
    h = h > 1.0 ? h - 1.0 : h;
    const VD rising = m1 + (m2 - m1) * 6.0 * h;
    const VD falling = m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
    return 6.0 * h < 1.0 ? rising : (2.0 * h < 1.0 ? m2 : (3.0 * h < 2.0 ? falling : m1));
}

inline VU FromHsl(VD h, VD s, VD l, VU alpha) {
    const VD m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const VD m1 = 2.0 * l - m2;
    const VI gray = Narrow(s == 0.0);
    const VI grayValue = Channel255(l);
    const VI r = gray ? grayValue : Channel255(HslValue(m1, m2, h + 1.0 / 3.0));
    const VI g = gray ? grayValue : Channel255(HslValue(m1, m2, h));
    const VI b = gray ? grayValue : Channel255(HslValue(m1, m2, h - 1.0 / 3.0));
    return Pack(alpha, r, g, b);
}

inline VD WrapTurn(VD h) {
    h = h < 0.0 ? h + 1.0 : h;
    return h > 1.0 ? h - 1.0 : h;
}

// ---------------------------------------------------------------------------------------
// HSV (model 2).

struct VHsv {
    VD h, s, v;
    VI mx;
};

inline VHsv ToHsv(VU pixels) {
    const VI r = Channel(pixels, 16), g = Channel(pixels, 8), b = Channel(pixels, 0);
    const VI mx = Max(Max(r, g), b), mn = Min(Min(r, g), b);
    const VI black = mx == 0, gray = mx == mn;
    const VI one = Splat<VI>(1);
    VHsv o;
    o.mx = mx;
    o.v = ToDouble(mx) / 255.0;
    o.s = ToDouble(mx - mn) / ToDouble(black ? one : mx);
    o.s = Wide(black) ? VD{} : o.s;
    const VI isR = r == mx, isG = g == mx;
    const VD q = ToDouble(isR ? g - b : (isG ? b - r : r - g)) / ToDouble(gray ? one : mx - mn);
    VD h = Wide(isR) ? q : (Wide(isG) ? q + 2.0 : q + 4.0);
    h = h / 6.0;
    h = h < 0.0 ? h + 1.0 : h;
    o.h = Wide(black | gray) ? VD{} : h;
    return o;
}

inline VU FromHsv(VD h, VD s, VD v, VU alpha) {
    const VD h6 = (h - Floor(h)) * 6.0;
    const VD fi = Floor(h6);
    const VD f = h6 - fi;
    const VI V = Channel255(v);
    const VI p = Channel255(v * (1.0 - s));
    const VI q = Channel255(v * (1.0 - s * f));
    const VI t = Channel255(v * (1.0 - s * (1.0 - f)));
    VI sector = __builtin_convertvector(fi, VI);
    sector = sector == 6 ? VI{} : sector;
    const VI s0 = sector == 0, s1 = sector == 1, s2 = sector == 2, s3 = sector == 3,
             s4 = sector == 4;
    const VI r = s0 ? V : s1 ? q : s2 ? p : s3 ? p : s4 ? t : V;
    const VI g = s0 ? t : s1 ? V : s2 ? V : s3 ? q : s4 ? p : p;
    const VI b = s0 ? p : s1 ? p : s2 ? t : s3 ? V : s4 ? V : q;
    const VI gray = Narrow(s == 0.0);
    return Pack(alpha, gray ? V : r, gray ? V : g, gray ? V : b);
}

// ---------------------------------------------------------------------------------------
// Integer HLS (models 3 and 4).

struct VHlsInt {
    VI h, l, s;
};

inline VHlsInt ToHlsInt(VU pixels) {
    const VD r = ToDouble(Channel(pixels, 16)) / 255.0;
    const VD g = ToDouble(Channel(pixels, 8)) / 255.0;
    const VD b = ToDouble(Channel(pixels, 0)) / 255.0;
    const VD mx = Max(r, g, b), mn = Min(r, g, b);
    const VD l = (mx + mn) / 2.0;
    const VL gray = mx == mn;
    const VD d = gray ? Splat<VD>(1.0) : mx - mn;
    const VD s = d / (l <= 0.5 ? mx + mn : 2.0 - mx - mn);
    VD h = r == mx ? 60.0 * (g - b) / d
                   : (g == mx ? 60.0 * (b - r) / d + 120.0 : 60.0 * (r - g) / d + 240.0);
    h = h < 0.0 ? h + 360.0 : h;
    const VD round = Splat<VD>(6755399441055744.0);
    VHlsInt o;
    o.h = Narrow(gray) ? VI{} : __builtin_convertvector((h + round) - round, VI);
    o.l = __builtin_convertvector((255.0 * l + round) - round, VI);
    o.s = Narrow(gray) ? VI{} : __builtin_convertvector((255.0 * s + round) - round, VI);
    return o;
}

inline VD HlsValue(VD m1, VD m2, VD h) {
    h = h >= 360.0 ? h - 360.0 : (h < 0.0 ? h + 360.0 : h);
    const VD rising = m1 + (m2 - m1) * h / 60.0;
    const VD falling = m1 + (m2 - m1) * (240.0 - h) / 60.0;
    return h < 60.0 ? rising : (h < 180.0 ? m2 : (h < 240.0 ? falling : m1));
}

// HLSToColor for s >= 1.
inline VU FromHlsInt(VI hi, VI li, VI si, VU alpha) {
    const VD h = ToDouble(hi), l = ToDouble(li) / 255.0, s = ToDouble(si) / 255.0;
    const VD m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const VD m1 = 2.0 * l - m2;
    return Pack(alpha, Channel255(HlsValue(m1, m2, h + 120.0)), Channel255(HlsValue(m1, m2, h)),
                Channel255(HlsValue(m1, m2, h - 120.0)));
}

// ---------------------------------------------------------------------------------------
// Integer HSV (model 5).

// n div d for 0 <= n < 2^24 and d >= 1: the float quotient truncates to it exactly.
inline VI DivSmall(VI n, VI d) {
    return __builtin_convertvector(__builtin_convertvector(n, VF) / __builtin_convertvector(d, VF),
                                   VI);
}
// MulDiv(a, b, c) for c > 0 and |a·b| < 2^22: rounded half away from zero.
inline VI MulDivSmall(VI a, int b, VI c) {
    const VI n = a * b;
    const VI magnitude = DivSmall(2 * (n < 0 ? -n : n) + c, 2 * c);
    return n < 0 ? -magnitude : magnitude;
}

struct VHsvInt {
    VI h, s, v;
};

inline VHsvInt ToHsvInt(VU pixels) {
    const VI r = Channel(pixels, 16), g = Channel(pixels, 8), b = Channel(pixels, 0);
    const VI mx = Max(Max(r, g), b), mn = Min(Min(r, g), b);
    const VI one = Splat<VI>(1);
    VHsvInt o;
    o.v = mx;
    o.s = mx == 0 ? VI{} : MulDivSmall(mx - mn, 255, mx == 0 ? one : mx);
    const VI d = mx == mn ? one : mx - mn;
    const VI isR = r == mx, isG = g == mx;
    VI h = isR ? MulDivSmall(g - b, 60, d)
               : (isG ? MulDivSmall(b - r, 60, d) + 120 : MulDivSmall(r - g, 60, d) + 240);
    h = h < 0 ? h + 360 : h;
    o.h = o.s == 0 ? VI{} : h;
    return o;
}

// HSVToColor for 0 <= h <= 360 and s, v in 0..255.
inline VU FromHsvInt(VI h, VI s, VI v, VU alpha) {
    h = h == 360 ? VI{} : h;
    const VI sector = DivSmall(h, Splat<VI>(60));
    const VI f = h - sector * 60;
    const VI sv = s * v;
    const VI p = v - ((sv + 1 + (sv >> 8)) >> 8);
    const VI k15300 = Splat<VI>(15300);
    const VI q = v - DivSmall(sv * f, k15300);
    const VI t = v - DivSmall(sv * (60 - f), k15300);
    const VI s0 = sector == 0, s1 = sector == 1, s2 = sector == 2, s3 = sector == 3,
             s4 = sector == 4;
    const VI r = s0 ? v : s1 ? q : s2 ? p : s3 ? p : s4 ? t : v;
    const VI g = s0 ? t : s1 ? v : s2 ? v : s3 ? q : s4 ? p : p;
    const VI b = s0 ? p : s1 ? p : s2 ? t : s3 ? v : s4 ? v : q;
    const VI gray = s == 0;
    return Pack(alpha, gray ? v : r, gray ? v : g, gray ? v : b);
}

// ---------------------------------------------------------------------------------------
// Rows.

void ScaleHslRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double lScale) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(src + i);
        const VHsl x = ToHsl(p);
        Store(dst + i, FromHsl(WrapTurn(x.h + turn), x.s * sScale, x.l * lScale, p));
    }
    for (; i < n; ++i) {
        const THSLd x = RGBToHSLd(src[i]);
        double h = x.h + turn;
        h = h < 0.0 ? h + 1.0 : (h > 1.0 ? h - 1.0 : h);
        dst[i] = HSLToRGBd(h, x.s * sScale, x.l * lScale, AlphaComponent(src[i]));
    }
}

void ScaleHsvRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double vScale) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(src + i);
        const VHsv x = ToHsv(p);
        Store(dst + i, FromHsv(WrapTurn(x.h + turn), x.s * sScale, x.v * vScale, p));
    }
    for (; i < n; ++i) {
        const THSVd x = RGBToHSVd(src[i]);
        double h = x.h + turn;
        h = h < 0.0 ? h + 1.0 : (h > 1.0 ? h - 1.0 : h);
        dst[i] = HSVToRGBd(h, x.s * sScale, x.v * vScale, AlphaComponent(src[i]));
    }
}

void ReplaceHsvValueRow(const TColor32* src, TColor32* dst, int n, const double* valueOfMax) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(src + i);
        const VHsv x = ToHsv(p);
        Store(dst + i, FromHsv(x.h, x.s, GatherDoubles<kVectorBytes>(valueOfMax, x.mx), p));
    }
    for (; i < n; ++i) {
        const TColor32 c = src[i];
        const THSVd x = RGBToHSVd(c);
        const int mx = std::max({RedComponent(c), GreenComponent(c), BlueComponent(c)});
        dst[i] = HSVToRGBd(x.h, x.s, valueOfMax[mx], AlphaComponent(c));
    }
}

// Unused at the AVX-512 levels, where the intrinsics kernel of HlsKernelAvx512.cpp is faster.
[[maybe_unused]] void HlsRow(const TColor32* colours, const TColor32* lightSource,
                             const TColor32* alphaSource, TColor32* out, int n, int dh, int dl,
                             int ds) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(colours + i);
        VHlsInt x = ToHlsInt(p);
        if (lightSource) {
            const VU q = Load<VU>(lightSource + i);
            const VI r = Channel(q, 16), g = Channel(q, 8), b = Channel(q, 0);
            x.l = (Max(Max(r, g), b) + Min(Min(r, g), b)) >> 1;
        }
        const VI h = Min(Max(x.h + dh, VI{}), Splat<VI>(360));
        const VI l = Min(Max(x.l + dl, VI{}), Splat<VI>(255));
        const VI s = Min(Max(x.s + ds, Splat<VI>(1)), Splat<VI>(255));
        Store(out + i, FromHlsInt(h, l, s, Load<VU>(alphaSource + i)));
    }
    for (; i < n; ++i) {
        THLSi x = ColorToHLS(colours[i]);
        if (lightSource) {
            const TColor32 c = lightSource[i];
            const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
            x.l = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
        }
        out[i] = HLSToColor(AlphaComponent(alphaSource[i]), ClampRange(x.h + dh, 0, 360),
                            ClampRange(x.l + dl, 0, 255), ClampRange(x.s + ds, 1, 255));
    }
}

void DesaturateRow(TColor32* row, int n) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(row + i);
        const VI r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
        const VI keep = ((VI)(p >> 24) == 0) | ((r == g) & (g == b));
        const VI s = 299 * r + 587 * g + 114 * b;
        // (s + 500) div 1000, exact in float below 2^24.
        const VI q = __builtin_convertvector(__builtin_convertvector(s + 500, VF) / 1000.0f, VI);
        const VI tie = (s + 500 - q * 1000) == 0;
        Store(row + i, keep ? p : Pack(p, q, q, q));
        const VI fix = tie & ~keep;
        int any = 0;
        for (int k = 0; k < kLanes; ++k)
            any |= fix[k];
        if (any)
            for (int k = 0; k < kLanes; ++k)
                if (fix[k]) {
                    const TColor32 c = p[k];
                    const TColor32 v =
                        TColor32(Luma(RedComponent(c), GreenComponent(c), BlueComponent(c)));
                    row[i + k] = (c & 0xFF000000u) | (v << 16) | (v << 8) | v;
                }
    }
    for (; i < n; ++i) {
        const TColor32 c = row[i];
        const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
        if (AlphaComponent(c) == 0 || (r == g && g == b)) continue;
        const TColor32 v = TColor32(Luma(r, g, b));
        row[i] = (c & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
}

void AdjustHsvRow(const TColor32* src, TColor32* dst, int n, int dh, int ds, int dv) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(src + i);
        const VHsvInt x = ToHsvInt(p);
        const VI h = Min(Max(x.h + dh, VI{}), Splat<VI>(360));
        const VI s = Min(Max(x.s + ds, VI{}), Splat<VI>(255));
        const VI v = Min(Max(x.v + dv, VI{}), Splat<VI>(255));
        Store(dst + i, FromHsvInt(h, s, v, p));
    }
    for (; i < n; ++i) {
        const THSVi x = ColorToHSV(src[i]);
        dst[i] = HSVToColor(ClampRange(x.h + dh, 0, 360), Clamp255(x.s + ds), Clamp255(x.v + dv),
                            AlphaComponent(src[i]));
    }
}

// 16-bit lanes, one per channel byte: t = c × factor + 128 and t + (t >> 8) stay below
// 2^16, and (t + (t >> 8)) >> 8 is round(c × factor / 255).
inline void OverBlackRow(const TColor32* src, TColor32* dst, int n, unsigned factor) {
    typedef std::uint8_t VB __attribute__((vector_size(kVectorBytes / 2)));
    typedef std::uint16_t VW __attribute__((vector_size(kVectorBytes)));
    typedef std::uint32_t VP __attribute__((vector_size(kVectorBytes / 2)));
    constexpr int kPixels = kVectorBytes / 8;
    const VW f = Splat<VW>(std::uint16_t(factor)), half = Splat<VW>(std::uint16_t(128));
    const VP opaque = Splat<VP>(0xFF000000u);
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) {
        const VW t = __builtin_convertvector(Load<VB>(src + i), VW) * f + half;
        const VW q = (t + (t >> 8)) >> 8;
        Store(dst + i, (VP) __builtin_convertvector(q, VB) | opaque);
    }
    for (; i < n; ++i) {
        const TColor32 c = src[i];
        TColor32 out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const unsigned t = ((c >> shift) & 0xFFu) * factor + 128;
            out |= ((t + (t >> 8)) >> 8) << shift;
        }
        dst[i] = out;
    }
}

// kVectorBytes / 4 mask bytes zero-extended to 32-bit lanes. GCC widens a narrow byte
// vector one byte at a time through general registers, so the instruction is named;
// the masked AVX-512 form avoids GCC 12's false "uninitialized" warning at -O3.
template <int Bytes> inline auto WidenMaskBytes(const std::uint8_t* mask) {
    if constexpr (Bytes == 64) {
        return _mm512_maskz_cvtepu8_epi32(__mmask16(0xFFFF), _mm_loadu_si128((const __m128i*)mask));
    } else if constexpr (Bytes == 32) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)mask));
    } else {
        int four;
        __builtin_memcpy(&four, mask, 4);
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
    }
}

// out = (m·fg + (255 − m)·bg) div 255 per colour channel, alpha from fg, for
// kVectorBytes / 4 pixels. The even and the odd bytes of each pixel are mixed in separate
// 16-bit lanes, so nothing is widened or packed (the sum stays below 2^16);
// x div 255 = (x + 1 + (x >> 8)) >> 8.
inline void MaskMixBlock(const TColor32* fg, const TColor32* bg, const std::uint8_t* mask,
                         TColor32* out) {
    typedef std::uint16_t VW __attribute__((vector_size(kVectorBytes)));
    typedef std::uint32_t VP __attribute__((vector_size(kVectorBytes)));
    VP spread = (VP)WidenMaskBytes<kVectorBytes>(mask);
    spread |= spread << 16;
    const VW m = (VW)spread, im = 255 - m;
    const VP f = Load<VP>(fg), b = Load<VP>(bg);
    const VW even = m * ((VW)f & 0xFF) + im * ((VW)b & 0xFF);
    const VW odd = m * ((VW)f >> 8) + im * ((VW)b >> 8);
    const VW mixed = ((even + 1 + (even >> 8)) >> 8) | ((odd + 1 + (odd >> 8)) & 0xFF00);
    Store(out, ((VP)mixed & 0x00FFFFFFu) | (f & 0xFF000000u));
}

inline void MaskMixRow(const TColor32* fg, const TColor32* bg, const std::uint8_t* mask,
                       TColor32* out, int n) {
    constexpr int kPixels = kVectorBytes / 4;
    int i = 0;
    for (; i + kPixels <= n; i += kPixels)
        MaskMixBlock(fg + i, bg + i, mask + i, out + i);
    if (i == n) return;
    // The last few pixels go through one block on the stack: a scalar loop over them
    // costs a third of a 200-pixel row at the widest level.
    const std::size_t rest = std::size_t(n - i);
    TColor32 f[kPixels] = {}, b[kPixels] = {}, o[kPixels];
    std::uint8_t m[kPixels] = {};
    __builtin_memcpy(f, fg + i, rest * 4);
    __builtin_memcpy(b, bg + i, rest * 4);
    __builtin_memcpy(m, mask + i, rest);
    MaskMixBlock(f, b, m, o);
    __builtin_memcpy(out + i, o, rest * 4);
}

// ---------------------------------------------------------------------------------------
// Recursive Gaussian over interleaved lines: one lane per line, the terms of each sample
// added in the scalar order.

inline void IirLines(const double* k, const double* x, double* out, int n, int lanes) {
    const double *np = k, *nm = k + 5, *dp = k + 10, *dm = k + 15, *bdp = k + 20, *bdm = k + 25;
    double ep[5], em[5];
    for (int j = 0; j < 5; ++j) {
        ep[j] = np[j] - bdp[j];
        em[j] = nm[j] - bdm[j];
    }
    const std::size_t stride = std::size_t(lanes);
    const double* first = x;
    const double* last = x + std::size_t(n - 1) * stride;
    // Forward: out[i] = vp[i]. The first four samples take edge terms.
    for (int i = 0; i < n; ++i) {
        const double* xi = x + std::size_t(i) * stride;
        double* oi = out + std::size_t(i) * stride;
        for (int at = 0; at < lanes; at += kLanes) {
            VD p = {};
            p += np[0] * Load<VD>(xi + at) - dp[0] * p;
            if (i >= 4) {
                for (int j = 1; j <= 4; ++j)
                    p += np[j] * Load<VD>(xi - j * lanes + at) -
                         dp[j] * Load<VD>(oi - j * lanes + at);
            } else {
                for (int j = 1; j <= i; ++j)
                    p += np[j] * Load<VD>(xi - j * lanes + at) -
                         dp[j] * Load<VD>(oi - j * lanes + at);
                for (int j = i + 1; j <= 4; ++j)
                    p += ep[j] * Load<VD>(first + at);
            }
            Store(oi + at, p);
        }
    }
    // Backward: vm of the last five samples in a ring, out[i] = vp[i] + vm[i].
    alignas(64) double ring[8 * 64];
    for (int i = 0; i < n; ++i) {
        const int back = n - 1 - i;
        const double* xb = x + std::size_t(back) * stride;
        double* ob = out + std::size_t(back) * stride;
        for (int at = 0; at < lanes; at += kLanes) {
            VD m = {};
            m += nm[0] * Load<VD>(xb + at) - dm[0] * m;
            if (i >= 4) {
                for (int j = 1; j <= 4; ++j)
                    m += nm[j] * Load<VD>(xb + j * lanes + at) -
                         dm[j] * Load<VD>(ring + ((back + j) & 7) * 64 + at);
            } else {
                for (int j = 1; j <= i; ++j)
                    m += nm[j] * Load<VD>(xb + j * lanes + at) -
                         dm[j] * Load<VD>(ring + ((back + j) & 7) * 64 + at);
                for (int j = i + 1; j <= 4; ++j)
                    m += em[j] * Load<VD>(last + at);
            }
            Store(ring + (back & 7) * 64 + at, m);
            Store(ob + at, Load<VD>(ob + at) + m);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Byte-scale HSL (the cartoon filter's own model), the scalar operations lane by lane.

inline VU HslIntRelight(VU p, VI light) {
    const VI r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    const VI mx = Max(Max(r, g), b), mn = Min(Min(r, g), b);
    const VI sum = mx + mn;
    const VI grey = mx == mn;
    const VI one = Splat<VI>(1);
    const VD d = ToDouble(grey ? one : mx - mn);
    // l = sum / 2 below 128 exactly when sum is below 256.
    const VD s = 255.0 * d / ToDouble(grey ? one : (sum < 256 ? sum : 511 - sum));
    const VI isR = r == mx, isG = g == mx;
    const VD q = ToDouble(isR ? g - b : (isG ? b - r : r - g)) / d;
    VD h = Wide(isR) ? 42.5 * q : (Wide(isG) ? 42.5 * (2.0 + q) : 42.5 * (4.0 + q));
    h = h < 0.0 ? h + 255.0 : (h > 255.0 ? h - 255.0 : h);
    const VI hi = grey ? VI{} : RoundClamp(h);
    const VI si = grey ? VI{} : RoundClamp(s);

    const VD ld = ToDouble(light);
    const VD m2 = Wide(light >= 128) ? (ToDouble(light + si) - ToDouble(light * si) / 255.0) / 255.0
                                     : ToDouble(light * (si + 255)) / 65025.0;
    const VD m1 = ld / 127.5 - m2;
    auto value = [&](VI hue) {
        VD x = ToDouble(hue);
        x = x > 255.0 ? x - 255.0 : (x < 0.0 ? x + 255.0 : x);
        const VD v = x < 42.5    ? m1 + (m2 - m1) * x / 42.5
                     : x < 127.5 ? m2
                     : x < 170.0 ? m1 + (m2 - m1) * (170.0 - x) / 42.5
                                 : m1;
        return RoundClamp(255.0 * v);
    };
    const VI flat = si == 0;
    return Pack(p, flat ? light : value(hi + 85), flat ? light : value(hi),
                flat ? light : value(hi - 85));
}

inline void HslIntRelightRow(const TColor32* src, const std::uint8_t* light, TColor32* dst, int n) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        VI l;
        for (int k = 0; k < kLanes; ++k)
            l[k] = light[i + k];
        Store(dst + i, HslIntRelight(Load<VU>(src + i), l));
    }
    if (i < n) {
        // The last pixels padded to a full vector.
        TColor32 tail[kLanes] = {};
        VI l = {};
        for (int k = 0; k < n - i; ++k) {
            tail[k] = src[i + k];
            l[k] = light[i + k];
        }
        const VU out = HslIntRelight(Load<VU>(tail), l);
        for (int k = 0; k < n - i; ++k)
            dst[i + k] = out[k];
    }
}

// ---------------------------------------------------------------------------------------
// Nearest remap through a 16.16 displacement field.

// base[index] in the lanes of `inside` (all bits set), 0 elsewhere.
template <int Bytes> inline VU GatherPixels(const TColor32* base, VI index, VI inside) {
    const int* table = reinterpret_cast<const int*>(base);
    if constexpr (Bytes == 64) {
        return (VU)_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), table, (__m256i)index,
                                               (__m256i)inside, 4);
    } else if constexpr (Bytes == 32) {
        return (VU)_mm_mask_i32gather_epi32(_mm_setzero_si128(), table, (__m128i)index,
                                            (__m128i)inside, 4);
    } else {
        VU r;
        for (int i = 0; i < kLanes; ++i)
            r[i] = inside[i] ? base[index[i]] : 0;
        return r;
    }
}

// Whether every lane is zero.
template <int Bytes> inline bool AllZero(VL v) {
    if constexpr (Bytes == 64) {
        return _mm512_test_epi64_mask((__m512i)v, (__m512i)v) == 0;
    } else if constexpr (Bytes == 32) {
        return _mm256_testz_si256((__m256i)v, (__m256i)v);
    } else {
        return (v[0] | v[1]) == 0;
    }
}

// The pixel whose centre is nearest to f (|f| < 1e7): f to 16.16 rounded half away from
// zero, then floor((t + 32768) / 65536). Every step is exact in double.
inline VI NearestPixel(VD f) {
    const VD t = f * 65536.0;
    const VD magic = Splat<VD>(6755399441055744.0);
    const VD even = (t + magic) - magic; // ties to even, exact below 2^51
    const VD rest = t - even;
    const VL tie = (rest == 0.5) | (rest == -0.5);
    const VD away = tie ? t + (t > 0.0 ? Splat<VD>(0.5) : Splat<VD>(-0.5)) : even;
    return __builtin_convertvector(Floor((away + 32768.0) * (1.0 / 65536.0)), VI);
}

// The scalar form of one pixel, for the ends of rows.
inline TColor32 WarpNearestPixel(const TColor32* src, int w, int h, std::int32_t dx,
                                 std::int32_t dy, int x, int y, double s) {
    std::int64_t sx, sy;
    if (s == 1.0) {
        sx = x + ((std::int64_t(dx) + 32768) >> 16);
        sy = y + ((std::int64_t(dy) + 32768) >> 16);
    } else {
        const double fx = x + s * (dx / 65536.0);
        const double fy = y + s * (dy / 65536.0);
        if (!(std::abs(fx) < 1e7) || !(std::abs(fy) < 1e7)) return 0;
        sx = (std::llround(fx * 65536) + 32768) >> 16;
        sy = (std::llround(fy * 65536) + 32768) >> 16;
    }
    return sx >= 0 && sy >= 0 && sx < w && sy < h ? src[sy * w + sx] : 0;
}

// The render reads ahead kWarpPrefetchRows rows down, at every kWarpPrefetchStep-th pixel.
constexpr int kWarpPrefetchRows = 4;
constexpr int kWarpPrefetchStep = kLanes < 4 ? kLanes : 4;

// The low 32 bits of each 64-bit lane of a, signed, times those of m: full 64-bit products.
template <int Bytes> inline VL MulLow32(VL a, VL m) {
    if constexpr (Bytes == 64) {
        // The zero-masked form: GCC 12 warns about the plain one's undefined pass-through.
        return (VL)_mm512_maskz_mul_epi32(0xFF, (__m512i)a, (__m512i)m);
    } else if constexpr (Bytes == 32) {
        return (VL)_mm256_mul_epi32((__m256i)a, (__m256i)m);
    } else {
        VL r;
        for (int i = 0; i < kLanes; ++i)
            r[i] = std::int64_t(std::int32_t(a[i])) * std::int32_t(m[i]);
        return r;
    }
}

void WarpNearestRow(const TColor32* src, int w, int h, const std::int32_t* field, int x0, int y,
                    int n, double s, TColor32* out) {
    typedef std::uint64_t VUL __attribute__((vector_size(kVectorBytes)));
    VI lane;
    VL lane64;
    for (int k = 0; k < kLanes; ++k)
        lane[k] = k, lane64[k] = k;
    const VU width = Splat<VU>(std::uint32_t(w)), height = Splat<VU>(std::uint32_t(h));
    const VI right = Splat<VI>(w - 1), bottom = Splat<VI>(h - 1), row = Splat<VI>(y);
    const VD rowAt = ToDouble(row);
    const TColor32* straight = src + std::size_t(y) * w + x0;
    const WarpFixedScale fixed = s == 1.0 ? WarpFixedScale{} : WarpFixedScaleOf(s, w, h);
    const int shift = fixed.shift;
    const VL scaleM = Splat<VL>(std::int64_t(fixed.m));
    const VL cellMask = Splat<VL>((std::int64_t(1) << shift) - 1);
    const VL nearStep = Splat<VL>(2 * fixed.k);
    // Per axis: coordinate·2^shift + 32768.5·2^f + k + 2^62, so that the sum stays positive.
    const std::int64_t offset =
        (std::int64_t(65537) << (shift - 17)) + fixed.k + (std::int64_t(1) << 62);
    const VL rowBase = Splat<VL>((std::int64_t(y) << shift) + offset);
    const VL laneBase = (lane64 << shift) + offset;
    const VI bias = Splat<VI>(std::int32_t(std::uint32_t(std::uint64_t(1) << (62 - shift))));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VL d = Load<VL>(field + 2 * i);
        // Nothing moved: the source's own pixels, without a gather.
        if (AllZero<kVectorBytes>(d)) {
            Store(out + i, Load<VU>(straight + i));
            continue;
        }
        const VI x = lane + (x0 + i);
        VI sx, sy, inside;
        bool done = false;
        if (s == 1.0) {
            const VI dx = __builtin_convertvector(d, VI);
            const VI dy = __builtin_convertvector((VL)((VUL)d >> 32), VI);
            // (d + 32768) >> 16 without the sum, which could leave 32 bits.
            sx = x + (dx >> 16) + ((dx >> 15) & 1);
            sy = row + (dy >> 16) + ((dy >> 15) & 1);
            inside = Splat<VI>(-1);
            done = true;
        } else if (fixed.ok) {
            // The exact position in units of 2^-(16 + f) px, offset so that the pixel is
            // its bits above `shift`; a lane within k units of a step between pixels goes
            // the double way below, whose roundings could cross it.
            const VL ax =
                MulLow32<kVectorBytes>(d, scaleM) + laneBase + (std::int64_t(x0 + i) << shift);
            const VL ay = MulLow32<kVectorBytes>((VL)((VUL)d >> 32), scaleM) + rowBase;
            const VL near = ((ax & cellMask) <= nearStep) | ((ay & cellMask) <= nearStep);
            if (AllZero<kVectorBytes>(near)) {
                sx = __builtin_convertvector((VL)((VUL)ax >> shift), VI) - bias;
                sy = __builtin_convertvector((VL)((VUL)ay >> shift), VI) - bias;
                inside = Splat<VI>(-1);
                done = true;
            }
        }
        if (!done) {
            const VI dx = __builtin_convertvector(d, VI);
            const VI dy = __builtin_convertvector((VL)((VUL)d >> 32), VI);
            VD fx = ToDouble(x) + s * (ToDouble(dx) / 65536.0);
            VD fy = rowAt + s * (ToDouble(dy) / 65536.0);
            const VL near = (fx < 1e7) & (fx > -1e7) & (fy < 1e7) & (fy > -1e7);
            fx = near ? fx : VD{};
            fy = near ? fy : VD{};
            sx = NearestPixel(fx);
            sy = NearestPixel(fy);
            inside = Narrow(near);
        }
        inside &= ((VU)sx < width) & ((VU)sy < height);
        // Clamped, so that the index of a lane outside cannot overflow either.
        sx = Min(Max(sx, VI{}), right);
        sy = Min(Max(sy, VI{}), bottom);
        const VI index = sy * w + sx;
        // Brushes leave smooth fields: the row kWarpPrefetchRows below reads about as many
        // source rows below these. Fetching that ahead hides the misses where the reads
        // enter new source rows, which no hardware prefetcher foresees.
        std::uint32_t ahead[kLanes];
        Store(ahead, (VU)index + std::uint32_t(kWarpPrefetchRows) * std::uint32_t(w));
        for (int k = 0; k < kLanes; k += kWarpPrefetchStep)
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(src) +
                                                             std::uintptr_t(ahead[k]) * 4));
        Store(out + i, GatherPixels<kVectorBytes>(src, index, inside));
    }
    for (; i < n; ++i)
        out[i] = WarpNearestPixel(src, w, h, field[2 * i], field[2 * i + 1], x0 + i, y, s);
}

// ---------------------------------------------------------------------------------------
// Integer HLS saturation by tables.

// x / 255 for whole x in 0…255, bit for bit, without a division.
inline VD Div255(VD x) {
    const VD q = x * (1.0 / 255.0);
    return q + (x - q * 255.0) * (1.0 / 255.0);
}

// The hue as ColorToHLS has it, on channel / 255 (mx and mn: the largest and smallest).
inline VI HlsHue(VI ri, VI gi, VI bi, VI mx, VI mn) {
    const VD r = Div255(ToDouble(ri)), g = Div255(ToDouble(gi)), b = Div255(ToDouble(bi));
    const VI redMax = ri == mx, greenMax = (gi == mx) & ~redMax, grey = mx == mn;
    const VL redW = Wide(redMax), greenW = Wide(greenMax);
    const VD num = redW ? g - b : (greenW ? b - r : r - g);
    const VD d = Wide(grey) ? Splat<VD>(1.0) : Max(r, g, b) - Min(r, g, b);
    VD h = 60.0 * num / d;
    h = redW ? h : h + (greenW ? Splat<VD>(120.0) : Splat<VD>(240.0));
    h = h < 0.0 ? h + 360.0 : h;
    const VI hue = __builtin_convertvector((h + 6755399441055744.0) - 6755399441055744.0, VI);
    return grey ? VI{} : hue;
}

// Words of a table by separate loads: here a gather instruction costs more than its
// loads do.
inline VU LoadWords(const std::uint32_t* table, VI index) {
    VU r;
    for (int i = 0; i < kLanes; ++i)
        r[i] = table[index[i]];
    return r;
}

// HlsHue in whole numbers: 60·|n|/d rounded is (120·|n| + d) div 2d, exact in float, and
// the double steps round the same way wherever the quotient is not a tie (k − ½). Ties
// are rare but not negligible: a vector with one takes the double steps.
inline VI HlsHueByIntegers(VI ri, VI gi, VI bi, VI mx, VI mn) {
    const VI redMax = ri == mx, greenMax = (gi == mx) & ~redMax, grey = mx == mn;
    const VI n = redMax ? gi - bi : (greenMax ? bi - ri : ri - gi);
    const VI d = grey ? Splat<VI>(1) : mx - mn;
    const VI top = 120 * (n < 0 ? -n : n) + d;
    const VI k = DivSmall(top, 2 * d);
    const VI tie = (k * 2 * d == top) & ~grey;
    bool anyTie = false;
    for (int i = 0; i < kLanes; ++i)
        anyTie |= tie[i] != 0;
    if (anyTie) return HlsHue(ri, gi, bi, mx, mn);
    // Red largest: a negative hue wraps before it is rounded.
    const VI signedK = n < 0 ? -k : k;
    const VI hue = redMax ? (n < 0 ? 360 - k : k) : signedK + (greenMax ? 120 : 240);
    return grey ? VI{} : hue;
}

void SaturateHlsTwiceRow(const HlsSaturationTwiceTable& table, const TColor32* src, TColor32* dst,
                         int n) {
    const std::uint32_t* entries = table.Entries();
    // Channel (blue 0, green 1, red 2) by sector 0…5.
    const VU kM2 = Splat<VU>(2u | 1u << 2 | 1u << 4 | 0u << 6 | 0u << 8 | 2u << 10);
    const VU kM1 = Splat<VU>(0u | 0u << 2 | 2u << 4 | 2u << 6 | 1u << 8 | 1u << 10);
    const VU kRamp = Splat<VU>(1u | 2u << 2 | 0u << 4 | 1u << 6 | 2u << 8 | 0u << 10);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const VU p = Load<VU>(src + i);
        const VI ri = Channel(p, 16), gi = Channel(p, 8), bi = Channel(p, 0);
        const VI mx = Max(Max(ri, gi), bi), mn = Min(Min(ri, gi), bi);
        const VI hue = HlsHueByIntegers(ri, gi, bi, mx, mn);
        // The sector of the hue (hue div 60; 360 is hue 0) says which channel gets m2, m1
        // and the ramp, two bits each per sector in kM2, kM1 and kRamp; the ramp position
        // climbs in even sectors and falls in odd ones.
        VI sector = (hue * 1093) >> 16;
        const VI within = hue - sector * 60;
        sector = sector == 6 ? VI{} : sector;
        const VI t = (sector & 1) != 0 ? 60 - within : within;
        const VU twice = (VU)(sector * 2);
        const VU m2At = ((kM2 >> twice) & 3) << 3, m1At = ((kM1 >> twice) & 3) << 3,
                 rampAt = ((kRamp >> twice) & 3) << 3;
        const VI row = ((mx * (mx + 1)) >> 1) + mn;
        const VU e = LoadWords(entries, row * HlsSaturationTwiceTable::kRowEntries + t);
        const VI delta = (VI)((e >> 11) & 31) - 16;
        const VI ramp = (VI)(e & 0xFF) + (sector >= (VI)((e >> 8) & 7) ? delta : VI{});
        Store(dst + i, (p & 0xFF000000u) | (((e >> 16) & 0xFF) << m2At) | ((e >> 24) << m1At) |
                           ((VU)ramp << rampAt));
    }
    for (; i < n; ++i)
        dst[i] = table.Apply(src[i]);
}
