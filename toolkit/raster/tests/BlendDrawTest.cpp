/*
 * Checks the blend and merge arithmetic against plain reference formulas, then draws bitmaps onto
 * one another to cover clipping, draw and combine modes, master alpha, a custom pixel callback,
 * resized draws with each resampler, clipped fills and batched change signals. The helpers in the
 * unnamed namespace compute every channel with exact rounded division, so library results must
 * match them bit for bit.
 */
#include "Bitmap32.h"
#include "Blend32.h"

#include <gtest/gtest.h>

#include <random>

using namespace pixmora;

namespace {

// The arithmetic written plainly, as documented in Blend32.h.
std::uint32_t RoundDiv(std::uint64_t num, std::uint64_t den) {
    // Rounds num / den to the nearest integer. For example, 382 / 255 ≈ 1.498 gives 1019 / 510 =
    // 1, and 383 / 255 gives 1021 / 510 = 2.
    return std::uint32_t((2 * num + den) / (2 * den));
}

// Shift 24 selects the alpha byte and shifts 16, 8 and 0 the three colour bytes, as RefBlend and
// RefMerge use them.
std::uint32_t Ch(TColor32 c, int shift) {
    return (c >> shift) & 0xFF;
}

// Here w is the source alpha scaled by the master alpha. Every channel, alpha included, mixes
// source and destination by w. For a source alpha of 128 at master 255 over an opaque pixel, w =
// 128 and the output alpha is (255·128 + 255·127) / 255 = 255.
TColor32 RefBlend(TColor32 f, TColor32 b, std::uint32_t m) {
    const std::uint32_t w = RoundDiv(Ch(f, 24) * m, 255);
    TColor32 out = RoundDiv(255 * w + Ch(b, 24) * (255 - w), 255) << 24;
    for (int s = 0; s < 24; s += 8)
        out |= RoundDiv(Ch(f, s) * w + Ch(b, s) * (255 - w), 255) << s;
    return out;
}

// The destination counts by its own alpha (bw), and total is 255 times the output alpha. For
// 0x80FF0000 over 0, w = 128, bw = 0 and total = 32640, giving alpha 128 and red 255. An opaque
// destination makes total 255·255, which reduces to RefBlend.
TColor32 RefMerge(TColor32 f, TColor32 b, std::uint32_t m) {
    const std::uint32_t w = RoundDiv(Ch(f, 24) * m, 255);
    const std::uint64_t bw = Ch(b, 24) * (255 - w), total = 255 * w + bw;
    if (total == 0) return b; // nothing on either side: the destination stays
    TColor32 out = RoundDiv(total, 255) << 24;
    for (int s = 0; s < 24; s += 8)
        out |= RoundDiv(Ch(f, s) * w * 255 + Ch(b, s) * bw, total) << s;
    return out;
}

} // namespace

// Every value up to 65535 covers every product of two bytes. (x + 127) / 255 is round-to-nearest,
// because a remainder of 128/255 or more rounds up.
TEST(Blend32, Div255IsRoundedDivisionOverItsRange) {
    for (std::uint32_t x = 0; x <= 65535; ++x)
        ASSERT_EQ(Div255(x), (x + 127) / 255) << x;
}

// The fixed seed makes a failure repeat with the same pixels. Master alphas at both ends and the
// middle meet every source alpha and every third destination alpha.
TEST(Blend32, BlendAndMergeMatchTheirFormulas) {
    std::mt19937 rng(7);
    // Every pair of alphas at a few master alphas, with random colours, plus random pixels.
    for (std::uint32_t m : {0u, 1u, 128u, 254u, 255u})
        for (std::uint32_t fa = 0; fa < 256; ++fa)
            for (std::uint32_t ba = 0; ba < 256; ba += 3) {
                const TColor32 f = (fa << 24) | (rng() & 0xFFFFFF),
                               b = (ba << 24) | (rng() & 0xFFFFFF);
                ASSERT_EQ(BlendRegEx(f, b, m), RefBlend(f, b, m));
                ASSERT_EQ(MergeRegEx(f, b, m), RefMerge(f, b, m));
            }
    for (int i = 0; i < 200000; ++i) {
        const TColor32 f = rng(), b = rng();
        // The plain Reg forms must equal the Ex forms at master alpha 255.
        ASSERT_EQ(BlendReg(f, b), RefBlend(f, b, 255));
        ASSERT_EQ(MergeReg(f, b), RefMerge(f, b, 255));
    }
}

// At alpha 0, w = 0, so blend returns the destination's own channels. Merge does too, because
// total = bw is nonzero for the 0xC0 destination.
TEST(Blend32, EdgeCases) {
    const TColor32 dst = 0xC0336699u;
    // Alpha 0 leaves the destination; alpha 255 at master 255 replaces it.
    EXPECT_EQ(BlendReg(0x00FF0000u, dst), dst);
    EXPECT_EQ(MergeReg(0x00FF0000u, dst), dst);
    EXPECT_EQ(BlendReg(0xFF00FF00u, dst), 0xFF00FF00u);
    EXPECT_EQ(MergeReg(0xFF00FF00u, dst), 0xFF00FF00u);
    // Half-transparent onto transparent gives half-transparent, colour of the source.
    EXPECT_EQ(MergeReg(0x80FF0000u, 0x00000000u), 0x80FF0000u);
    // Merge onto an opaque destination is the same as blend.
    EXPECT_EQ(MergeRegEx(0x80FF0000u, 0xFF0000FFu, 200), BlendRegEx(0x80FF0000u, 0xFF0000FFu, 200));
}

TEST(Draw, ModesAndClipping) {
    TBitmap32 dst(4, 4, 0xFF000000u);
    TBitmap32 src(2, 2, 0x80FFFFFFu);
    src.SetPixel(1, 1, 0x00FFFFFFu);

    src.DrawTo(dst, 3, -1); // only src (0, 1) lands, on dst (3, 0)
    // The default draw mode copies the source pixel as it is, alpha included, instead of blending
    // it over the opaque black.
    EXPECT_EQ(dst.Pixel(3, 0), 0x80FFFFFFu);
    EXPECT_EQ(dst.Pixel(2, 0), 0xFF000000u);
    EXPECT_EQ(dst.Pixel(3, 1), 0xFF000000u);

    dst.Clear(0xFF000000u);
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(128);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), BlendRegEx(0x80FFFFFFu, 0xFF000000u, 128));
    // Source (1, 1) has alpha 0, so w = 0 and the destination stays.
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF000000u);

    TBitmap32 clear(2, 2, 0);
    src.SetCombineMode(cmMerge);
    src.SetMasterAlpha(255);
    src.DrawTo(clear, 0, 0);
    EXPECT_EQ(clear.Pixel(0, 0), 0x80FFFFFFu);
    // The alpha-0 source pixel over alpha 0 takes RefMerge's total == 0 case, and the zero pixel
    // stays.
    EXPECT_EQ(clear.Pixel(1, 1), 0u);

    src.SetDrawMode(dmCustom);
    src.SetMasterAlpha(77);
    src.SetOnPixelCombine([](TColor32 f, TColor32& b, std::uint8_t m) { b = (f ^ b) + m; });
    TBitmap32 custom(2, 2, 1);
    src.DrawTo(custom, 0, 0);
    // The callback receives the source pixel, a reference to the destination pixel and the master
    // alpha.
    EXPECT_EQ(custom.Pixel(0, 0), (0x80FFFFFFu ^ 1u) + 77);
}

TEST(Draw, ResizedDraws) {
    TBitmap32 src(4, 2);
    for (int x = 0; x < 4; ++x) {
        src.SetPixel(x, 0, Color32(x * 40, 0, 0));
        src.SetPixel(x, 1, Color32(x * 40 + 20, 0, 0));
    }
    // Nearest doubling repeats every pixel twice in both directions.
    TBitmap32 big(8, 4);
    // With no resampler set, a draw into a larger rectangle repeats each source pixel.
    src.DrawTo(big, big.BoundsRect());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(big.Pixel(x, y), src.Pixel(x / 2, y / 2));

    // Bilinear halving averages each 2 × 2 block.
    src.SetResampler(rkBilinear);
    TBitmap32 half(2, 1);
    src.DrawTo(half, half.BoundsRect());
    // Rows hold red 0, 40, 80, 120 over 20, 60, 100, 140. The left 2 × 2 block averages (0 + 40 +
    // 20 + 60) / 4 = 30, and the right block averages 110.
    EXPECT_EQ(half.Pixel(0, 0), Color32(30, 0, 0));
    EXPECT_EQ(half.Pixel(1, 0), Color32(110, 0, 0));

    // Linear reads outside as transparent: enlarged edges fade, the middle stays opaque.
    TBitmap32 solid(2, 2, 0xFF204060u);
    solid.SetResampler(rkLinear);
    TBitmap32 out(8, 8);
    solid.DrawTo(out, out.BoundsRect());
    EXPECT_LT(AlphaComponent(out.Pixel(0, 0)), 255);
    EXPECT_GT(AlphaComponent(out.Pixel(0, 0)), 0);
    EXPECT_EQ(out.Pixel(0, 0) & 0xFFFFFF, 0x204060u); // transparent pixels lend no colour
    EXPECT_EQ(out.Pixel(4, 4), 0xFF204060u);
    solid.SetResampler(rkBilinear);
    solid.DrawTo(out, out.BoundsRect());
    // Bilinear leaves the enlarged corner fully opaque, so it does not fade edges the way linear
    // does.
    EXPECT_EQ(out.Pixel(0, 0), 0xFF204060u);
}

TEST(Bitmap32, FillClearAndChangeSignals) {
    TBitmap32 b(4, 3);
    int changes = 0;
    b.SetOnChange([&](TBitmap32&) { ++changes; });
    // The rectangle is clipped to columns 0..1 and rows 1..2. Right and bottom are exclusive, so
    // column 2 and row 0 stay 0.
    b.FillRectS(-2, 1, 2, 9, 0xFF112233u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Pixel(0, 1), 0xFF112233u);
    EXPECT_EQ(b.Pixel(1, 2), 0xFF112233u);
    EXPECT_EQ(b.Pixel(2, 1), 0u);
    EXPECT_EQ(b.Pixel(0, 0), 0u);

    b.BeginUpdate();
    b.Clear(1);
    // Drawing onto b counts as a change to b.
    TBitmap32(1, 1, 5).DrawTo(b, 0, 0);
    b.BeginUpdate();
    b.EndUpdate();
    // Update calls nest: only the outermost EndUpdate signals, and it signals once for all the
    // changes made meanwhile.
    EXPECT_EQ(changes, 1);
    b.EndUpdate();
    EXPECT_EQ(changes, 2);

    TBitmap32 copy = b; // a copy has no handler
    copy.Clear(0);
    EXPECT_EQ(changes, 2);
}
