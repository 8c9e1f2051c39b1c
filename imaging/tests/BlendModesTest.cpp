// The blend modes against a plain reference written from the formulas: exhaustively over
// every (F, B) channel pair for the integer modes, on varied colour pairs for the HSL
// modes, and for the whole-image forms (vector and scalar paths) against the per-pixel
// functions.

#include "BlendModes.h"

#include "ParallelRows.h"
#include "SimdLevel.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace pixmora {
namespace {

// ---------------------------------------------------------------------------------------
// Reference.

int RefSqrt(int i) {
    // Rounded square root, capped at 255 for the top of the table. Example: 65281 gives sqrt ≈
    // 255.502, which rounds to 256 and is capped to 255.
    const double v = std::nearbyint(std::sqrt(double(i)));
    return v > 255 ? 255 : int(v);
}
// Cosine curve from 0 to 128: 0 gives 0, 128 gives 64, and 255 gives 128, as
// TablesMatchTheirDefinition checks.
int RefInterp(int i) {
    return int(std::nearbyint(64.0 - 64.0 * std::cos(std::numbers::pi * i / 255.0)));
}
int Lim(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Per-channel result X for the integer modes, with F the source channel and B the destination.
// Modes 14–17 and 34 and up are handled in RefX. Any other missing mode fails the test and returns
// 0.
int RefChannel(int mode, int F, int B) {
    switch (mode) {
    case 0:
        return F;
    case 1:
        return F * B / 255;
    case 2:
        return 255 - (255 - F) * (255 - B) / 255;
    case 3:
        // Splits at B = 128. Example: F = 200, B = 127 gives 25400 >> 7 = 198. B = 128 gives 255 -
        // 127*55/128 = 201.
        return B < 128 ? (F * B) >> 7 : 255 - (255 - B) * (255 - F) / 128;
    case 4:
        return RefSqrt(F * B);
    case 5: {
        const int M = F * B / 255;
        const int S = 255 - (255 - F) * (255 - B) / 255;
        // Mixes the product result M and the screen result S, weighted by B.
        return M + B * (S - M) / 255;
    }
    case 6:
        // The same formula as mode 3 with the split on F instead of B.
        return F < 128 ? (F * B) >> 7 : 255 - (255 - B) * (255 - F) / 128;
    case 7:
        // F = 255 would divide by zero, so it gives 255 directly. The later divisions are guarded
        // the same way.
        return F == 255 ? 255 : std::min(255, B * 255 / (255 - F));
    case 8:
        return F == 0 ? 0 : std::max(0, 255 - 255 * (255 - B) / F);
    case 9:
        return std::min(F, B);
    case 10:
        return std::max(F, B);
    case 11:
        return std::abs(B - F);
    case 12:
        return 255 - std::abs(255 - F - B);
    case 13:
        // Example: F = B = 255 gives 510 - 65025/128 = 510 - 508 = 2.
        return F + B - F * B / 128;
    case 18:
        return (F + B) / 2;
    case 19:
        return B == 255 ? 255 : std::min(255, F * 255 / (255 - B));
    case 20:
        return B == 0 ? 0 : std::max(0, 255 - 255 * (255 - F) / B);
    case 21:
        // Picks a dodge-like or burn-like half depending on whether F + B is below 256.
        if (F + B < 256) return F == 255 ? 255 : std::min(255, 128 * B / (255 - F));
        return std::max(0, 255 - 128 * (255 - F) / B);
    case 22:
        if (F + B < 256) return B == 255 ? 255 : std::min(255, 128 * F / (255 - B));
        return std::max(0, 255 - 128 * (255 - B) / F);
    case 23:
        return F == 255 ? 255 : std::min(255, B * B / (255 - F));
    case 24:
        return B == 255 ? 255 : std::min(255, F * F / (255 - B));
    case 25:
        return F == 0 ? 0 : std::max(0, 255 - (255 - B) * (255 - B) / F);
    case 26:
        return B == 0 ? 0 : std::max(0, 255 - (255 - F) * (255 - F) / B);
    case 27:
        return std::min(255, F + B);
    case 28:
        // Example: F = B = 150 gives 44. F = 100, B = 155 sums to 255, which is below 256, so it
        // gives 0.
        return F + B >= 256 ? F + B - 256 : 0;
    case 29:
        // Each table value is at most 128, so the sum is capped at 255.
        return std::min(255, RefInterp(F) + RefInterp(B));
    case 30:
        return Lim(B + 2 * F - 255);
    case 31:
        return F ^ B;
    case 32:
        return F & B;
    case 33:
        return F | B;
    }
    ADD_FAILURE() << "no channel formula for mode " << mode;
    return 0;
}

struct Hsl {
    float h, s, l;
};
// Float RGB to HSL with h, s and l in [0, 1]. A gray returns h = s = 0.
Hsl RefToHsl(int R, int G, int Bl) {
    float r = R / 255.0f, g = G / 255.0f, b = Bl / 255.0f;
    float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    Hsl o{0, 0, (mx + mn) / 2.0f};
    if (mx == mn) return o;
    float d = mx - mn;
    o.s = o.l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    // The hue sector follows whichever channel is the maximum. A negative hue is wrapped up by one
    // turn below.
    float H = mx == r ? (g - b) / d : (mx == g ? (b - r) / d + 2.0f : (r - g) / d + 4.0f);
    H = H / 6.0f;
    if (H < 0) H = H + 1.0f;
    o.h = H;
    return o;
}
// Hue-to-component helper. It first wraps h into [0, 1), so h ± 1/3 can go outside that range.
float RefV(float m1, float m2, float h) {
    h = h - std::floor(h);
    if (6.0f * h < 1.0f) return m1 + (m2 - m1) * 6.0f * h;
    if (2.0f * h < 1.0f) return m2;
    if (3.0f * h < 2.0f) return m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6.0f;
    return m1;
}
// Scales a 0..1 component to 0..255 with rounding and clamping.
int RefRound255(float v) {
    return Lim(int(std::nearbyint(255.0f * v)));
}
// Zero saturation gives a gray of the lightness. Otherwise the three components come from hues a
// third of a turn apart.
void RefFromHsl(float h, float s, float l, int out[3]) {
    if (s == 0) {
        out[0] = out[1] = out[2] = RefRound255(l);
        return;
    }
    float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    float m1 = 2.0f * l - m2;
    out[0] = RefRound255(RefV(m1, m2, h + 1.0f / 3.0f));
    out[1] = RefRound255(RefV(m1, m2, h));
    out[2] = RefRound255(RefV(m1, m2, h - 1.0f / 3.0f));
}

// Index 0 reads bits 16–23, 1 reads bits 8–15, and 2 reads bits 0–7.
int Ch(TColor32 c, int i) {
    return int(c >> (16 - 8 * i)) & 0xFF;
} // 0 red, 1 green, 2 blue

// X per colour channel (red, green, blue) for a pixel pair.
void RefX(int mode, TColor32 f, TColor32 b, int x[3]) {
    // Modes 14–17 mix HSL parts: 14 takes hue from f, 15 saturation, 16 hue and saturation, and 17
    // lightness. The rest comes from b.
    if (mode >= 14 && mode <= 17) {
        Hsl hf = RefToHsl(Ch(f, 0), Ch(f, 1), Ch(f, 2));
        Hsl hb = RefToHsl(Ch(b, 0), Ch(b, 1), Ch(b, 2));
        if (mode == 14) RefFromHsl(hf.h, hb.s, hb.l, x);
        if (mode == 15) RefFromHsl(hb.h, hf.s, hb.l, x);
        if (mode == 16) RefFromHsl(hf.h, hf.s, hb.l, x);
        if (mode == 17) RefFromHsl(hb.h, hb.s, hf.l, x);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // Modes 34, 35 and 36 copy red, green or blue from f and keep the other two from b.
        if (mode >= 34)
            x[i] = (i == mode - 34) ? Ch(f, i) : Ch(b, i);
        else
            x[i] = RefChannel(mode, Ch(f, i), Ch(b, i));
    }
}

// Alpha-aware reference. a is the source alpha scaled by M, and zero returns b untouched. Ra is
// the combined alpha. Y moves F toward X by the destination alpha, and R moves B toward Y by a/Ra.
// Example: Ba = 0 and a = 255 give Y = F and R = F, so the source colour shows.
TColor32 RefAlpha(int mode, TColor32 f, TColor32 b, int M) {
    int Fa = int(f >> 24), Ba = int(b >> 24);
    int a = M * Fa / 255;
    if (a == 0) return b;
    int Ra = Ba + a - a * Ba / 255;
    int x[3];
    RefX(mode, f, b, x);
    TColor32 out = TColor32(Ra) << 24;
    for (int i = 0; i < 3; ++i) {
        int F = Ch(f, i), B = Ch(b, i);
        int Y = F - Ba * (F - x[i]) / 255;
        int R = B - a * B / Ra + a * Y / Ra;
        out |= TColor32(Lim(R)) << (16 - 8 * i);
    }
    return out;
}

// Opaque reference. Modes outside 0..36 leave X at 0, so the result fades toward black by o. The
// destination alpha is kept, and source alpha plays no part.
TColor32 RefOpaque(int mode, TColor32 f, TColor32 b, int o) {
    int x[3] = {0, 0, 0};
    if (mode >= 0 && mode <= 36) RefX(mode, f, b, x);
    TColor32 out = b & 0xFF000000u;
    for (int i = 0; i < 3; ++i)
        out |= TColor32((Ch(b, i) * (255 - o) + o * x[i]) / 255) << (16 - 8 * i);
    return out;
}

// ---------------------------------------------------------------------------------------
// Inputs: pixel pair k (0..65535) gives every channel every (F, B) pair once: red (F, B),
// green (B, F), blue a scrambled pair.
TColor32 PairSource(int k, int alpha) {
    // Pair k = F*256 + B. Source red is F and green is B, while the destination swaps them, so red
    // sees (F, B) and green (B, F). Example: k = 0x1234 gives F = 0x12, B = 0x34.
    int F = k >> 8, B = k & 255;
    return Color32(F, B, F ^ 0xA5, alpha);
}
TColor32 PairDest(int k, int alpha) {
    int F = k >> 8, B = k & 255;
    return Color32(B, F, B ^ 0x3C, alpha);
}

std::string ModeLabel(int mode) {
    return std::to_string(mode) + " " + BlendModeName(mode);
}

bool IsIntegerMode(int mode) {
    return !IsHslBlendMode(mode);
}

// ---------------------------------------------------------------------------------------

TEST(BlendModes, TablesMatchTheirDefinition) {
    const std::uint8_t* sq = BlendSqrtTable();
    // Every entry of the 65536-entry square-root table is checked.
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(sq[i], RefSqrt(i)) << i;
    const int* it = BlendInterpolationTable();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(it[i], RefInterp(i)) << i;
    EXPECT_EQ(it[0], 0);
    EXPECT_EQ(it[128], 64);
    EXPECT_EQ(it[255], 128);
}

// Values stated for particular modes, through the opaque family (opaque pixels, so X
// appears unchanged).
TEST(BlendModes, StatedValues) {
    struct Case {
        int mode, F, B, X;
    } cases[] = {
        {bmColorDodge, 255, 10, 255},
        {bmColorBurn, 0, 200, 0},
        {bmInverseColorDodge, 10, 255, 255},
        {bmInverseColorBurn, 200, 0, 0},
        {bmHeat, 200, 0, 0},
        {bmFreeze, 0, 200, 0},
        {bmReflect, 254, 200, 255},
        {bmReflect, 0, 0, 0},
        {bmOverlay, 200, 127, 198},
        {bmOverlay, 200, 128, 201},
        {bmHardLight, 127, 200, 198},
        {bmHardLight, 128, 200, 201},
        {bmSubtractive, 100, 155, 0},
        {bmSubtractive, 150, 150, 44},
        {bmExclusion, 255, 255, 2},
    };
    for (const Case& c : cases) {
        // Gray pixels, so the red channel alone shows X. The reference formula is checked against
        // the same stated value.
        const TColor32 x = BlendOpaqueFor(c.mode)(Color32(c.F, c.F, c.F), Color32(c.B, c.B, c.B));
        EXPECT_EQ(RedComponent(x), c.X) << ModeLabel(c.mode) << " F=" << c.F << " B=" << c.B;
        EXPECT_EQ(RefChannel(c.mode, c.F, c.B), c.X) << ModeLabel(c.mode);
    }
    // The red-channel mode at full master takes red from f and green and blue from b.
    EXPECT_EQ(BlendPixelAlpha(Color32(10, 20, 30), Color32(40, 50, 60), 255, bmRedChannel),
              Color32(10, 50, 60));
}

TEST(BlendModes, CallbacksAndNames) {
    // No callback for bmNone or for 37.
    EXPECT_EQ(CombineCallbackFor(bmNone), nullptr);
    EXPECT_EQ(CombineCallbackFor(37), nullptr);
    EXPECT_EQ(CombineCallbackFor(bmMultiply), &BlendCombineMultiply);
    EXPECT_EQ(BlendOpaqueFor(bmScreen), &BlendOpaqueScreen);
    EXPECT_STREQ(BlendModeName(bmInverseColorDodge), "Inverse Color Dodge");
    EXPECT_STREQ(BlendModeName(bmXor), "XOR");
    // A negative mode has an empty name.
    EXPECT_STREQ(BlendModeName(-1), "");
}

// The stated consequences of the alpha-aware composition, for every mode.
TEST(BlendModes, AlphaConsequences) {
    std::mt19937 rng(7);
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        for (int i = 0; i < 200; ++i) {
            // Random 32-bit values, so both alphas vary too.
            const TColor32 f = rng(), b = rng();
            // Master alpha 0 or a transparent source: untouched, alpha included.
            EXPECT_EQ(BlendPixelAlpha(f, b, 0, mode), b);
            EXPECT_EQ(BlendPixelAlpha(f & 0x00FFFFFFu, b, 255, mode), b);
            // Transparent destination: the source colour with alpha a.
            EXPECT_EQ(BlendPixelAlpha(f | 0xFF000000u, b & 0x00FFFFFFu, 255, mode), f | 0xFF000000u)
                << ModeLabel(mode);
            // Opaque pair at 128: alpha stays 255 and every channel lies between B and X.
            const TColor32 fo = f | 0xFF000000u, bo = b | 0xFF000000u;
            // Opacity 128 on an opaque pair must land every channel between B and X.
            const TColor32 r = BlendPixelAlpha(fo, bo, 128, mode);
            const TColor32 x = BlendOpaqueFor(mode)(fo, bo);
            EXPECT_EQ(AlphaComponent(r), 255);
            for (int c = 0; c < 3; ++c) {
                EXPECT_LE(std::min(Ch(bo, c), Ch(x, c)), Ch(r, c)) << ModeLabel(mode);
                EXPECT_GE(std::max(Ch(bo, c), Ch(x, c)), Ch(r, c)) << ModeLabel(mode);
            }
        }
    }
}

TEST(BlendModes, OpacityEnds) {
    std::mt19937 rng(3);
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        for (int i = 0; i < 100; ++i) {
            const TColor32 f = rng(), b = rng();
            // Opacity 0 returns b. Opacity 255 equals the mode's opaque function, which always
            // keeps b's alpha.
            EXPECT_EQ(BlendPixelOpaque(f, b, 0, mode), b);
            EXPECT_EQ(BlendPixelOpaque(f, b, 255, mode), BlendOpaqueFor(mode)(f, b));
            EXPECT_EQ(AlphaComponent(BlendOpaqueFor(mode)(f, b)), AlphaComponent(b));
        }
    }
    // Full opacity in normal mode takes f's colour but keeps b's alpha 0x80.
    EXPECT_EQ(BlendPixelOpaque(0xFF102030u, 0x80405060u, 255, bmNormal), 0x80102030u);
    // Mode 99 has no formula, so the colour becomes 0 and b's alpha stays.
    EXPECT_EQ(BlendPixelOpaque(0xFF102030u, 0x80405060u, 255, 99), 0x80000000u);
}

// Every (F, B) channel pair of every integer mode, per pixel, both families.
TEST(BlendModes, PerPixelExhaustive) {
    struct Alphas {
        // The rows cover full alphas, low master, a faint source, a transparent destination and
        // mixed partial alphas.
        int fa, ba, m;
    } const alphas[] = {{255, 255, 255}, {255, 255, 128}, {255, 255, 1}, {128, 255, 255},
                        {255, 0, 200},   {200, 100, 77},  {1, 254, 255}, {255, 128, 255}};
    const int opacities[] = {1, 128, 254};
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        if (!IsIntegerMode(mode)) continue;
        int failures = 0;
        for (const Alphas& a : alphas) {
            // At most five failures are reported per mode. After that the remaining loops stop.
            for (int k = 0; k < 65536 && failures < 5; ++k) {
                const TColor32 f = PairSource(k, a.fa), b = PairDest(k, a.ba);
                const TColor32 want = RefAlpha(mode, f, b, a.m);
                const TColor32 got = BlendPixelAlpha(f, b, a.m, mode);
                if (got != want) {
                    ++failures;
                    ADD_FAILURE() << ModeLabel(mode) << std::hex << " f=" << f << " b=" << b
                                  << " m=" << std::dec << a.m << " got " << std::hex << got
                                  << " want " << want;
                }
            }
        }
        for (int o : opacities) {
            for (int k = 0; k < 65536 && failures < 5; ++k) {
                // The opaque family uses source alpha 77, which it must ignore, and destination
                // alpha 200, which it must keep.
                const TColor32 f = PairSource(k, 77), b = PairDest(k, 200);
                const TColor32 want = RefOpaque(mode, f, b, o);
                const TColor32 got = BlendPixelOpaque(f, b, o, mode);
                if (got != want) {
                    ++failures;
                    ADD_FAILURE() << ModeLabel(mode) << std::hex << " f=" << f << " b=" << b
                                  << " o=" << std::dec << o << " got " << std::hex << got
                                  << " want " << want;
                }
            }
        }
    }
}

// The HSL modes on many colour pairs (grays, pure hues, random colours).
TEST(BlendModes, PerPixelHslModes) {
    std::mt19937 rng(11);
    std::vector<TColor32> colors;
    // Grays in steps of 15 (0 to 255), then primaries and secondaries, then random opaque colours
    // up to 300.
    for (int i = 0; i < 256; i += 15)
        colors.push_back(Color32(i, i, i));
    for (TColor32 c : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, 0xFF00FFu, 0x808000u})
        colors.push_back(c | 0xFF000000u);
    while (colors.size() < 300)
        colors.push_back(rng() | 0xFF000000u);
    for (int mode = bmHue; mode <= bmLuminosity; ++mode) {
        int failures = 0;
        for (TColor32 f : colors) {
            for (TColor32 b : colors) {
                for (int m : {255, 100}) {
                    // At master 100 the source alpha is also set to 0xC0.
                    const TColor32 fa = m == 255 ? f : (f & 0x00FFFFFFu) | 0xC0000000u;
                    const TColor32 got = BlendPixelAlpha(fa, b, m, mode);
                    const TColor32 want = RefAlpha(mode, fa, b, m);
                    // ++failures < 5 counts every failure but reports only the first four.
                    if (got != want && ++failures < 5)
                        ADD_FAILURE() << ModeLabel(mode) << std::hex << " f=" << fa << " b=" << b
                                      << " got " << got << " want " << want;
                }
                if (BlendPixelOpaque(f, b, 200, mode) != RefOpaque(mode, f, b, 200) &&
                    ++failures < 5)
                    ADD_FAILURE() << ModeLabel(mode) << " opaque" << std::hex << " f=" << f
                                  << " b=" << b;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Whole-image forms.

TBitmap32 MakeImage(int w, int h, std::uint32_t seed, bool opaque) {
    // About three quarters of the pixels are opaque. Of the rest, about a third are fully
    // transparent, and the others keep their random alpha.
    TBitmap32 img(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor32 c = rng();
            // Runs of opaque pixels with some translucent ones, so both the vector
            // path and the per-pixel path of a row are used.
            if (opaque || (rng() % 4) != 0)
                c |= 0xFF000000u;
            else if (rng() % 3 == 0)
                c &= 0x00FFFFFFu;
            img.SetPixel(x, y, c);
        }
    return img;
}

// Pair tiles: 16 tiles of 64x64 pixels hold the 65,536 pairs.
void PairTile(int tile, int fa, int ba, TBitmap32& src, TBitmap32& dst) {
    // Tile t holds pairs t*4096 to t*4096 + 4095, so tiles 0..15 cover all 65536.
    src.SetSize(64, 64);
    dst.SetSize(64, 64);
    for (int i = 0; i < 4096; ++i) {
        const int k = tile * 4096 + i;
        src.SetPixel(i % 64, i / 64, PairSource(k, fa));
        dst.SetPixel(i % 64, i / 64, PairDest(k, ba));
    }
}

// The instruction sets of the row kernels this processor can run; each test that uses
// them leaves the best one selected.
std::vector<std::string> InstructionSets() {
    return test::SimdLevelsToTest();
}

// Every pair through BlendImage and BlendImageOpaque on opaque images (the vector paths),
// with each instruction set.
TEST(BlendImages, OpaqueImagesExhaustive) {
    const std::vector<std::string> sets = InstructionSets();
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        int failures = 0;
        for (int tile = 0; tile < 16 && failures < 3; ++tile) {
            TBitmap32 src, dst;
            PairTile(tile, 255, 255, src, dst);
            for (int m : {1, 128, 255}) {
                TBitmap32 wantAlpha = dst, wantOpaque = dst;
                // The per-pixel expectations are computed once for each master value, then
                // compared at every instruction set.
                for (int i = 0; i < 4096; ++i) {
                    const int x = i % 64, y = i / 64;
                    const TColor32 f = src.Pixel(x, y), b = dst.Pixel(x, y);
                    wantAlpha.SetPixel(x, y, BlendPixelAlpha(f, b, m, mode));
                    wantOpaque.SetPixel(x, y, BlendPixelOpaque(f, b, m, mode));
                }
                for (const std::string& set : sets) {
                    simd::SetLevel(set.c_str());
                    TBitmap32 a = dst, o = dst;
                    BlendImage(a, src, mode, m);
                    BlendImageOpaque(o, src, mode, m);
                    for (int i = 0; i < 4096 && failures < 3; ++i) {
                        const int x = i % 64, y = i / 64;
                        const TColor32 f = src.Pixel(x, y), b = dst.Pixel(x, y);
                        // Once incremented, failures is at least 1, so the condition reports each
                        // mismatch. The loop stops after three.
                        if (a.Pixel(x, y) != wantAlpha.Pixel(x, y) && ++failures)
                            ADD_FAILURE() << ModeLabel(mode) << " " << set << " alpha m=" << m
                                          << std::hex << " f=" << f << " b=" << b << " got "
                                          << a.Pixel(x, y) << " want " << wantAlpha.Pixel(x, y);
                        if (o.Pixel(x, y) != wantOpaque.Pixel(x, y) && ++failures)
                            ADD_FAILURE() << ModeLabel(mode) << " " << set << " opaque o=" << m
                                          << std::hex << " f=" << f << " b=" << b << " got "
                                          << o.Pixel(x, y) << " want " << wantOpaque.Pixel(x, y);
                    }
                }
            }
        }
    }
    simd::SetLevel("best");
}

// Mixed alpha, odd widths (vector tails) and offsets, with each instruction set.
TEST(BlendImages, TranslucentImagesAndOffsets) {
    for (const std::string& set : InstructionSets()) {
        simd::SetLevel(set.c_str());
        // -1 and BlendModeCount add modes out of range at both ends.
        for (int mode = -1; mode <= BlendModeCount; ++mode) {
            const TBitmap32 src = MakeImage(37, 29, 100 + mode, false);
            const TBitmap32 dst = MakeImage(45, 23, 200 + mode, false);
            for (int m : {0, 77, 255}) {
                // The source's top-left sits at (ox, oy) in the destination. Pixel (x, y) reads
                // source (x-ox, y-oy), and pixels with no source pixel must stay as they were.
                for (auto [ox, oy] : {std::pair{0, 0}, std::pair{-5, 3}, std::pair{20, -7}}) {
                    TBitmap32 a = dst, o = dst;
                    BlendImage(a, src, mode, m, ox, oy);
                    BlendImageOpaque(o, src, mode, m, ox, oy);
                    for (int y = 0; y < dst.Height(); ++y)
                        for (int x = 0; x < dst.Width(); ++x) {
                            const int sx = x - ox, sy = y - oy;
                            const bool inside =
                                sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height();
                            const TColor32 b = dst.Pixel(x, y);
                            const TColor32 f = inside ? src.Pixel(sx, sy) : 0;
                            ASSERT_EQ(a.Pixel(x, y), inside ? BlendPixelAlpha(f, b, m, mode) : b)
                                << ModeLabel(mode) << " " << set << " m=" << m << " at " << x << ","
                                << y;
                            ASSERT_EQ(o.Pixel(x, y), inside ? BlendPixelOpaque(f, b, m, mode) : b)
                                << ModeLabel(mode) << " " << set << " o=" << m << " at " << x << ","
                                << y;
                        }
                }
            }
        }
    }
    simd::SetLevel("best");
}

// A colour over every destination value of a channel, for a sweep of colours.
TEST(BlendImages, ColorOverImage) {
    TBitmap32 base(16, 17);
    // The first 16 rows hold 256 pixels with every red value 0..255 once. The extra row adds
    // translucent pixels.
    for (int i = 0; i < 16 * 16; ++i)
        base.SetPixel(i % 16, i / 16, Color32(i, i ^ 0x77, 255 - i));
    for (int x = 0; x < 16; ++x)
        base.SetPixel(x, 16, Color32(x * 16, 3, 250, x * 17)); // translucent row
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        int failures = 0;
        // HSL modes sample every fifth colour value, the rest every third.
        for (int v = 0; v < 256 && failures < 3; v += (IsHslBlendMode(mode) ? 5 : 3)) {
            for (int fa : {255, 100}) {
                const TColor32 color = Color32(v, 255 - v, v ^ 0x5A, fa);
                for (int m : {128, 255}) {
                    TBitmap32 a = base, o = base;
                    BlendColor(a, color, mode, m);
                    BlendColorOpaque(o, color, mode, m);
                    for (int i = 0; i < 16 * 17; ++i) {
                        const TColor32 b = base.Pixel(i % 16, i / 16);
                        if (a.Pixel(i % 16, i / 16) != BlendPixelAlpha(color, b, m, mode) &&
                            ++failures < 3)
                            ADD_FAILURE()
                                << ModeLabel(mode) << std::hex << " color " << color << " b=" << b;
                        if (o.Pixel(i % 16, i / 16) != BlendPixelOpaque(color, b, m, mode) &&
                            ++failures < 3)
                            ADD_FAILURE() << ModeLabel(mode) << std::hex << " opaque color "
                                          << color << " b=" << b;
                    }
                }
            }
        }
    }
}

// A chain of blends per pixel done as one row call per step.
TEST(BlendImages, RowForms) {
    const TBitmap32 src = MakeImage(61, 1, 8, false);
    const TBitmap32 dst = MakeImage(61, 1, 9, false);
    // A constant translucent colour (alpha 0xC0) used as a whole source row.
    const std::vector<TColor32> colour(61, 0xC0406080u);
    TBitmap32 rows = dst;
    TColor32* row = rows.ScanLine(0);
    BlendRow(src.ScanLine(0), row, 61, bmOverlay, 200);
    BlendRow(colour.data(), row, 61, bmColorBurn, 90);
    BlendRowOpaque(src.ScanLine(0), row, 61, bmHue, 150);
    BlendRowOpaque(src.ScanLine(0), row, 61, bmNone, 40);
    // This step is not in the per-pixel chain below, so bmNone at 255 through BlendRow must leave
    // the row unchanged.
    BlendRow(src.ScanLine(0), row, 61, bmNone, 255);
    for (int x = 0; x < 61; ++x) {
        TColor32 p = dst.Pixel(x, 0);
        p = BlendPixelAlpha(src.Pixel(x, 0), p, 200, bmOverlay);
        p = BlendPixelAlpha(0xC0406080u, p, 90, bmColorBurn);
        p = BlendPixelOpaque(src.Pixel(x, 0), p, 150, bmHue);
        p = BlendPixelOpaque(src.Pixel(x, 0), p, 40, bmNone);
        EXPECT_EQ(row[x], p) << x;
    }
}

// Views showing an image repaint on its change signal.
TEST(BlendImages, SignalTheChange) {
    TBitmap32 img = MakeImage(8, 8, 1, true);
    const TBitmap32 src = MakeImage(8, 8, 2, true);
    int changes = 0;
    // Counts change signals, one per call that changes the picture.
    img.SetOnChange([&](TBitmap32&) { ++changes; });
    BlendImage(img, src, bmScreen, 100);
    BlendColor(img, clWhite32, bmMultiply, 100);
    BlendImageOpaque(img, src, bmScreen, 100);
    BlendColorOpaque(img, clWhite32, bmNone, 100);
    EXPECT_EQ(changes, 4);
    // Master 0 and a transparent colour change nothing, so no signal is sent.
    BlendImage(img, src, bmScreen, 0);
    BlendColor(img, clTransparent32, bmScreen, 255);
    EXPECT_EQ(changes, 4);
}

TEST(BlendImages, SelfBlendAndEmptyImages) {
    const TBitmap32 orig = MakeImage(40, 30, 5, false);
    for (int mode : {bmSoftLight, bmMultiply, bmHue}) {
        TBitmap32 self = orig;
        // Blending an image onto itself must match blending from an unchanged copy.
        BlendImage(self, self, mode, 200);
        TBitmap32 other = orig;
        BlendImage(other, orig, mode, 200);
        EXPECT_EQ(self, other) << ModeLabel(mode);
        // At an offset the source is read as it was before the call.
        TBitmap32 shifted = orig;
        BlendImage(shifted, shifted, mode, 200, 3, 2);
        TBitmap32 expect = orig;
        BlendImage(expect, orig, mode, 200, 3, 2);
        EXPECT_EQ(shifted, expect) << ModeLabel(mode);
    }
    TBitmap32 empty;
    // An empty destination stays empty.
    BlendImage(empty, orig, bmNormal, 255);
    BlendColor(empty, clWhite32, bmNormal, 255);
    EXPECT_TRUE(empty.Empty());
    TBitmap32 img = orig;
    // An empty source, an offset equal to the source width, and a bmNone colour at 255 must each
    // leave the image as it was.
    BlendImage(img, empty, bmNormal, 255);
    BlendImage(img, orig, bmNormal, 255, 40, 0);
    BlendColor(img, clBlack32, bmNone, 255);
    EXPECT_EQ(img, orig);
}

TEST(BlendImages, SameResultWithOneOrTwoThreads) {
    const TBitmap32 src = MakeImage(64, 64, 1, false);
    const TBitmap32 dst = MakeImage(64, 64, 2, false);
    // Thread count and the parallel threshold are saved here and restored at the end, so later
    // tests run as before.
    const int saved = omp_get_max_threads();
    const int savedMin = MinParallelPixels();
    MinParallelPixels() = 0; // thread even these small images
    for (int mode : {bmNormal, bmOverlay, bmColorDodge, bmLuminosity, bmInterpolation}) {
        TBitmap32 results[2];
        for (int t = 0; t < 2; ++t) {
            // Run 0 uses one thread and run 1 uses two. Both must give identical images.
            omp_set_num_threads(t + 1);
            results[t] = dst;
            BlendImage(results[t], src, mode, 160);
            BlendColorOpaque(results[t], 0xFF336699u, mode, 90);
        }
        EXPECT_EQ(results[0], results[1]) << ModeLabel(mode);
    }
    omp_set_num_threads(saved);
    MinParallelPixels() = savedMin;
}

} // namespace
} // namespace pixmora
