/*
 * Applies per-channel 256-entry byte tables to 32-bit pixels. ApplyLut builds a Plan of three
 * table pointers, putting a shared identity table in place of any channel that is unselected or
 * missing from the lut. It then runs one row routine per scan line through ParallelRows.
 * ApplyLutRow runs the same routine on a single row, taking alpha from a separate pointer. The row
 * routine is the scalar loop, or the AVX-512 VBMI loop when simd::Current reports that level; both
 * copy alpha from the alpha pointer and write only the n pixels given.
 */
#include "Lut.h"
#include "ParallelRows.h"
#include "SimdLevel.h"

#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Marks that the VBMI row routine is compiled in; it still runs only when simd::Current reports
// Avx512Vbmi at run time.
#define PIXMORA_LUT_VBMI 1
#endif

namespace pixmora {

void TgmGimpLut::Resize(int nChannels) {
    // A zero or negative count leaves no tables, so Empty() becomes true.
    NChannels = nChannels > 0 ? nChannels : 0;
    Luts.assign(std::size_t(NChannels), Table{});
    // iota writes 0..255 into the 256 bytes, so every new table maps each level to itself.
    for (Table& t : Luts)
        std::iota(t.begin(), t.end(), 0);
}

namespace {

using Table = TgmGimpLut::Table;

// The tables one pass needs: per channel byte (blue, green, red in memory order) and
// whether the result is grey from blue.
struct Plan {
    // Every plan sets all three pointers, so the loops never test for null.
    const Table* blue;
    const Table* green;
    const Table* red;
    // When set, only *blue is read, and its result fills all three colour bytes.
    bool grey;
};

// `a` gives the alpha of each result pixel; it is `s` except where a caller keeps the
// destination's own alpha.
void RowsScalar(const Plan& p, const TColor32* s, const TColor32* a, TColor32* d, std::size_t n) {
    if (p.grey) {
        const Table& t = *p.blue;
        for (std::size_t i = 0; i < n; ++i) {
            const TColor32 c = s[i];
            // Multiplying by 0x010101 copies the looked-up byte into blue, green and red; table
            // value 0x40 gives 0x404040. The top byte comes from a.
            d[i] = (a[i] & 0xFF000000u) | TColor32(t[c & 0xFF]) * 0x010101u;
        }
        return;
    }
    const Table &tr = *p.red, &tg = *p.green, &tb = *p.blue;
    for (std::size_t i = 0; i < n; ++i) {
        const TColor32 c = s[i];
        d[i] = (a[i] & 0xFF000000u) | TColor32(tr[(c >> 16) & 0xFF]) << 16 |
               TColor32(tg[(c >> 8) & 0xFF]) << 8 | TColor32(tb[c & 0xFF]);
    }
}

#ifdef PIXMORA_LUT_VBMI
// 64 bytes per step: each table is four registers, and a byte lookup is two
// two-register permutes chosen by the index's top bit.
#define PIXMORA_VBMI_EARLY __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// The 256 table bytes as four 64-byte registers: q0 and q1 hold entries 0–127, q2 and q3 hold
// entries 128–255.
struct VbmiTable {
    __m512i q0, q1, q2, q3;
};

PIXMORA_VBMI_EARLY inline VbmiTable LoadTable(const Table& t) {
    return {_mm512_loadu_si512(t.data()), _mm512_loadu_si512(t.data() + 64),
            _mm512_loadu_si512(t.data() + 128), _mm512_loadu_si512(t.data() + 192)};
}

PIXMORA_VBMI_EARLY inline __m512i Lookup(const VbmiTable& t, __m512i v) {
    // The permute uses only the low seven bits of each index byte to pick from the 128 bytes of a
    // register pair, so both halves are looked up for every byte.
    const __m512i low = _mm512_permutex2var_epi8(t.q0, v, t.q1);
    const __m512i high = _mm512_permutex2var_epi8(t.q2, v, t.q3);
    // The top bit of each index byte, gathered as a mask, selects the upper-half result for values
    // 128–255.
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

#define PIXMORA_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// One mask bit per byte of a 64-byte register. Every fourth bit marks byte 0 of a pixel, which is
// blue in memory order; shifting the mask by 1, 2 and 3 selects green, red and alpha.
constexpr __mmask64 kBlueBytes = 0x1111111111111111ull;
constexpr __mmask64 kGreenBytes = kBlueBytes << 1;
constexpr __mmask64 kRedBytes = kBlueBytes << 2;

PIXMORA_VBMI inline __m512i StepColour(__m512i v, const VbmiTable& tb, const VbmiTable& tg,
                                       const VbmiTable& tr) {
    // Every byte is looked up in all three tables, and each mask keeps a table's result only in
    // its own channel byte; the alpha byte stays from v.
    __m512i out = _mm512_mask_blend_epi8(kBlueBytes, v, Lookup(tb, v));
    out = _mm512_mask_blend_epi8(kGreenBytes, out, Lookup(tg, v));
    return _mm512_mask_blend_epi8(kRedBytes, out, Lookup(tr, v));
}

// Looked-up blue copied into green and red; alpha from the source.
PIXMORA_VBMI inline __m512i StepGrey(__m512i v, const VbmiTable& tb, __m512i spread) {
    // The shuffle repeats each pixel's looked-up blue within its 16-byte lane; the byte it puts in
    // the alpha slot is dropped by the blend below, which keeps v's alpha.
    const __m512i grey = _mm512_shuffle_epi8(Lookup(tb, v), spread);
    return _mm512_mask_blend_epi8(kBlueBytes | kGreenBytes | kRedBytes, v, grey);
}

// The alpha bytes of `a` over `v` when the alpha comes from elsewhere.
PIXMORA_VBMI inline __m512i WithAlpha(__m512i v, const TColor32* a, const TColor32* s,
                                      std::size_t i, __mmask16 m, bool full) {
    // When alpha comes from the source itself, v already carries it.
    if (a == s) return v;
    // The tail uses a masked load so nothing past the row's n pixels is read.
    const __m512i alpha = full ? _mm512_loadu_si512(a + i) : _mm512_maskz_loadu_epi32(m, a + i);
    return _mm512_mask_blend_epi8(kBlueBytes << 3, v, alpha);
}

PIXMORA_VBMI void RowsVbmi(const Plan& p, const TColor32* s, const TColor32* a, TColor32* d,
                           std::size_t n) {
    const VbmiTable tb = LoadTable(*p.blue);
    std::size_t i = 0;
    // Pixels left after the 16-pixel blocks, with one mask bit each; n = 21 gives tail 5 and m =
    // 0x1F.
    const std::size_t tail = n % 16;
    const __mmask16 m = __mmask16((1u << tail) - 1);
    if (p.grey) {
        // Byte shuffle within each 16-byte lane: blue of each pixel into its three colours.
        const __m512i spread = _mm512_set4_epi32(0x0F0C0C0C, 0x0B080808, 0x07040404, 0x03000000);
        for (; i + 16 <= n; i += 16)
            _mm512_storeu_si512(d + i, WithAlpha(StepGrey(_mm512_loadu_si512(s + i), tb, spread), a,
                                                 s, i, m, true));
        // The masked load zeroes the missing pixels and the masked store writes only the tail, so
        // memory past n is neither read nor written.
        if (tail)
            _mm512_mask_storeu_epi32(
                d + i, m,
                WithAlpha(StepGrey(_mm512_maskz_loadu_epi32(m, s + i), tb, spread), a, s, i, m,
                          false));
        return;
    }
    // The green and red tables are needed only off the grey path.
    const VbmiTable tg = LoadTable(*p.green), tr = LoadTable(*p.red);
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_si512(
            d + i, WithAlpha(StepColour(_mm512_loadu_si512(s + i), tb, tg, tr), a, s, i, m, true));
    if (tail)
        _mm512_mask_storeu_epi32(
            d + i, m,
            WithAlpha(StepColour(_mm512_maskz_loadu_epi32(m, s + i), tb, tg, tr), a, s, i, m,
                      false));
}

#endif

} // namespace

void ApplyLut(const TgmGimpLut& lut, const TBitmap32& source, TBitmap32& dest,
              TChannelSet channels) {
    // dest takes the source size before any pixel is written; when dest is source the sizes
    // already match, so SetSize is not called.
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
        dest.SetSize(source.Width(), source.Height());
    // An empty source returns after the resize without calling dest.Changed().
    if (source.Empty()) return;

    // Missing or unselected tables become identity so the pixel loop has no branches.
    static const Table kIdentity = [] {
        Table t;
        std::iota(t.begin(), t.end(), 0);
        return t;
    }();
    auto table = [&](int c, TChannelSet flag) -> const Table* {
        // A table is used only when its flag is set and its index is below NChannels; otherwise
        // identity leaves that byte unchanged.
        return Has(channels, flag) && c < lut.NChannels ? &lut.Luts[std::size_t(c)] : &kIdentity;
    };
    Plan plan;
    plan.grey = Has(channels, chGrey);
    plan.red = table(0, chRed);
    plan.green = table(1, chGreen);
    // In grey mode the blue table is Luts[2] whenever it exists, whatever the chBlue flag; red and
    // green are set but never read.
    plan.blue = plan.grey ? (lut.NChannels > 2 ? &lut.Luts[2] : &kIdentity) : table(2, chBlue);

    auto rows = RowsScalar;
#ifdef PIXMORA_LUT_VBMI
    if (simd::Current() == simd::Level::Avx512Vbmi) rows = RowsVbmi;
#endif
    const int height = source.Height();
    const std::size_t width = std::size_t(source.Width());
    ParallelRows(height, int(width), [&](int y) {
        const TColor32* s = source.ScanLine(y);
        // Source is passed as both pixel and alpha source, so alpha is kept. Each pixel is read
        // before its own slot is written, which lets dest be source.
        rows(plan, s, s, dest.ScanLine(y), width);
    });
    dest.Changed();
}

void ApplyLutRow(const TgmGimpLut::Table& red, const TgmGimpLut::Table& green,
                 const TgmGimpLut::Table& blue, const TColor32* source, const TColor32* alphaSource,
                 TColor32* dest, std::size_t n) {
    // The fields are in Plan order (blue, green, red), and grey is always off here.
    const Plan plan{&blue, &green, &red, false};
#ifdef PIXMORA_LUT_VBMI
    if (simd::Current() == simd::Level::Avx512Vbmi) {
        RowsVbmi(plan, source, alphaSource, dest, n);
        return;
    }
#endif
    RowsScalar(plan, source, alphaSource, dest, n);
}

} // namespace pixmora
