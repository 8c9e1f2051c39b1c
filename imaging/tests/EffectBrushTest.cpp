/*
 * Checks the effect brushes against reference versions written out formula by formula: the soft
 * disc alpha, the stamp bitmap, setter clamping, the row mixing kernel at each SIMD level, stroke
 * spacing, the line walk, clipping, the image each brush starts from, and the paint, erase and
 * skin behaviour. Recording wraps any brush so that each Stamp call appends its centre to the
 * global gStamps before running. The parameterised test plays random strokes on a recording brush
 * and then replays exactly those centres on RefBrush. After each stroke it compares the picture
 * and the mask. gStamps is shared, so each test clears it before the stroke it counts.
 */
#include "EffectBrush.h"

#include "Blend32.h"
#include "BlurTestImages.h"
#include "BoxBlur.h"
#include "GaussianFilter.h"
#include "GradientMasks.h"
#include "PixelOps.h"
#include "SimdLevel.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

// --- plain reference forms --------------------------------------------------------------

// Alpha of the soft disc at (x, y), written out as the formula reads, in single precision.
int RefDiscAlpha(int f, float r, float cy, float cx, int x, int y) {
    // e is half the feather. For r = 6, f = 5: inner = 12.25 and outer = 72.25 in squared
    // distance. With f = 0 the two bounds meet, so the ramp below is never reached and nothing
    // divides by zero.
    const float e = float(f) / 2.0f;
    const float inner = (r - e) * (r - e), outer = (r + e) * (r + e);
    const float v = (float(x) - cx) * (float(x) - cx) + (float(y) - cy) * (float(y) - cy);
    if (v < inner) return 255;
    if (v >= outer) return 0;
    // Alpha falls linearly with distance, from 255 at r − e to 0 at r + e. At distance 5 with r =
    // 6, f = 5 it gives 178.5, which nearbyint rounds to 178 under round-to-even.
    const float t = (r - std::sqrt(v)) * 2.0f / float(f) * 127.5f + 127.5f;
    return int(std::clamp(std::nearbyint(t), 0.0f, 255.0f));
}

// The stamp of a brush: 2·size square, the disc with feather min(feather, size).
TBitmap32 RefStamp(int size, int feather, TColor32 color) {
    // A square of side 2·size holds a disc of radius size/2 centred at (size, size); for example
    // size 12 gives 24×24 with radius 6. The feather is capped at size.
    TBitmap32 s(2 * size, 2 * size, color);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y,
                       SetAlpha(color, std::uint8_t(RefDiscAlpha(std::min(feather, size),
                                                                 float(size) / 2.0f, float(size),
                                                                 float(size), x, y))));
    return s;
}

TColor32 RefMix(TColor32 fg, TColor32 bg, int m) {
    // Keeps the foreground alpha and truncates each colour channel; fg 255, bg 0, m 128 gives
    // 32640/255 = 128.
    TColor32 out = fg & 0xFF000000u;
    for (int ch = 0; ch < 3; ++ch) {
        const int v = (m * Channel(fg, ch) + (255 - m) * Channel(bg, ch)) / 255;
        out |= TColor32(v) << (8 * ch);
    }
    return out;
}

// The brushes as the rules read: a full-colour mask drawn on with the toolkit's blend,
// every stamp pixel inside the image recomputed from the mask.
struct RefBrush {
    TBitmap32 source, effect, mask, target;
    bool swap = false;
    bool skin = false;   // mixes into the target incrementally
    bool scrawl = false; // paints the colour (erase: the source) into the effect first
    TColor32 color = clBlack32;
    int size = 50, feather = 10, mode = 1;

    void Stamp(int x, int y) {
        if (mode == 0) return;
        // Skin brushes always stamp white, in erase too. The others stamp white to paint and black
        // to erase.
        const TColor32 shade = (skin || mode == 1) ? clWhite32 : clBlack32;
        const TBitmap32 st = RefStamp(size, feather, shade);
        // The stamp is centred on (x, y), and pixels falling outside the source are skipped.
        const int px = x - st.Width() / 2, py = y - st.Height() / 2;
        for (int j = 0; j < st.Height(); ++j)
            for (int i = 0; i < st.Width(); ++i) {
                const int ix = px + i, iy = py + j;
                if (ix < 0 || iy < 0 || ix >= source.Width() || iy >= source.Height()) continue;
                const int a = AlphaComponent(st.Pixel(i, j));
                // Scrawl first blends the colour into the effect with the stamp's alpha; when
                // erasing it blends the source back in.
                if (scrawl) {
                    const TColor32 paint = mode == 1 ? color : source.Pixel(ix, iy);
                    effect.SetPixel(
                        ix, iy, BlendReg(SetAlpha(paint, std::uint8_t(a)), effect.Pixel(ix, iy)));
                }
                // The mask is a colour image. Blending the white or black stamp over it raises or
                // lowers its red byte, and that red byte is the mask value.
                mask.SetPixel(ix, iy, BlendReg(st.Pixel(i, j), mask.Pixel(ix, iy)));
                const int m = RedComponent(mask.Pixel(ix, iy));
                // Skin brushes mix from the current target toward the effect when painting or the
                // source when erasing, so repeated clicks converge step by step. Other brushes
                // recompute each pixel from the two layers, with swap choosing which is the
                // foreground.
                if (skin) {
                    const TColor32 p = mode == 1 ? effect.Pixel(ix, iy) : source.Pixel(ix, iy);
                    target.SetPixel(ix, iy, RefMix(p, target.Pixel(ix, iy), m));
                } else {
                    const TColor32 fg = swap ? source.Pixel(ix, iy) : effect.Pixel(ix, iy);
                    const TColor32 bg = swap ? effect.Pixel(ix, iy) : source.Pixel(ix, iy);
                    target.SetPixel(ix, iy, RefMix(fg, bg, m));
                }
            }
    }
};

// Where the brushes of a test stamped, in order.
std::vector<TPoint> gStamps;

// Works only if the stroke routines reach Stamp through this override, which appends to gStamps
// before stamping.
template <class Base> class Recording : public Base {
public:
    using Base::Base;
    TRect Stamp(int x, int y) override {
        gStamps.push_back({x, y});
        return Base::Stamp(x, y);
    }
};

TBitmap32 Opaque(int w, int h, unsigned seed) {
    return RandomImage(w, h, seed, 0);
}

// A smooth opaque picture (blurs and tints show on it clearly).
TBitmap32 Gradient(int w, int h) {
    // Red ramps across, green ramps down, and blue repeats with period 256; max(1, …) keeps width
    // or height 1 from dividing by zero.
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 255 / std::max(1, w - 1)),
                               std::uint8_t(y * 255 / std::max(1, h - 1)),
                               std::uint8_t((x * 7 + y * 13) % 256)));
    return b;
}

// --- soft disc and stamps ---------------------------------------------------------------

TEST(SoftDisc, MatchesTheFormulaAndKeepsColour) {
    struct Case {
        int side, feather;
        float radius;
    };
    for (const Case c : {Case{24, 5, 6.0f}, Case{10, 0, 2.5f}, Case{10, 3, 2.5f},
                         Case{64, 17, 16.0f}, Case{2, 1, 0.5f}, Case{31, 9, 7.5f}}) {
        TBitmap32 b = RandomImage(c.side, c.side, 7, 1);
        const TBitmap32 before = b;
        // Integer halving: side 31 puts the centre at 15.
        const float centre = float(c.side / 2);
        SoftDisc(b, float(c.feather), c.radius, centre, centre);
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                ASSERT_EQ(AlphaComponent(b.Pixel(x, y)),
                          RefDiscAlpha(c.feather, c.radius, centre, centre, x, y))
                    << c.side << "/" << c.feather << " at " << x << "," << y;
                // Only alpha may change; the colour bytes stay as they were.
                ASSERT_EQ(b.Pixel(x, y) & 0xFFFFFFu, before.Pixel(x, y) & 0xFFFFFFu);
            }
    }
}

TEST(SoftDisc, TiesRoundToEvenAndHardEdgeWithoutFeather) {
    // Size 12, feather 5, distance 5: (6 − 5)·2/5·127.5 + 127.5 = 178.5 → 178.
    TBitmap32 b(24, 24, 0xFF123456u);
    SoftDisc(b, 5, 6.0f, 12, 12);
    EXPECT_EQ(AlphaComponent(b.Pixel(17, 12)), 178);
    EXPECT_EQ(b.Pixel(17, 12) & 0xFFFFFFu, 0x123456u);
    // Feather 0: a hard disc of the brush's diameter, no division by zero.
    TBitmap32 hard(10, 10, clWhite32);
    SoftDisc(hard, 0, 2.5f, 5, 5);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int v = (x - 5) * (x - 5) + (y - 5) * (y - 5);
            EXPECT_EQ(AlphaComponent(hard.Pixel(x, y)), v < 6.25 ? 255 : 0) << x << "," << y;
        }
}

TEST(EffectBrush, StampOfEachModeAndFeatherBeyondTheBrush) {
    TBitmap32 pic = Opaque(8, 8, 1);
    TEffectBrush brush(&pic);
    EXPECT_EQ(brush.BrushSize(), 50);
    EXPECT_EQ(brush.Feather(), 10);
    EXPECT_EQ(brush.BrushMode(), 1);
    brush.SetBrushSize(12);
    brush.SetFeather(5);
    EXPECT_EQ(brush.StampBitmap(), RefStamp(12, 5, clWhite32));
    brush.SetBrushMode(2);
    EXPECT_EQ(brush.StampBitmap(), RefStamp(12, 5, clBlack32));
    brush.SetBrushMode(0);
    EXPECT_TRUE(brush.StampBitmap().Empty());
    // A feather wider than the brush falls off within the stamp square: the corners
    // stay clear, the centre keeps some paint.
    brush.SetBrushMode(1);
    brush.SetBrushSize(10);
    brush.SetFeather(100);
    // A feather of 100 is capped at 10 in the stamp, so inner = 0 and outer = 100 in squared
    // distance. The corner has v = 200, giving alpha 0. The centre has v = 0, reaches the ramp and
    // gets 255.
    const TBitmap32& s = brush.StampBitmap();
    EXPECT_EQ(s, RefStamp(10, 10, clWhite32));
    EXPECT_EQ(AlphaComponent(s.Pixel(0, 0)), 0);
    EXPECT_GT(AlphaComponent(s.Pixel(10, 10)), 127);
}

TEST(EffectBrush, SettersClampAndBadSourcesThrow) {
    TBitmap32 pic = Opaque(4, 4, 2);
    TEffectBrush brush(&pic);
    // Size is clamped to 1..100, feather to 0..100 and pressure to 1..100; an unknown mode becomes
    // 0.
    brush.SetBrushSize(0);
    EXPECT_EQ(brush.BrushSize(), 1);
    brush.SetBrushSize(1000);
    EXPECT_EQ(brush.BrushSize(), 100);
    brush.SetFeather(-4);
    EXPECT_EQ(brush.Feather(), 0);
    brush.SetFeather(101);
    EXPECT_EQ(brush.Feather(), 100);
    brush.SetBrushMode(7);
    EXPECT_EQ(brush.BrushMode(), 0);
    TSkinPolishEffectBrush polish(&pic, 0);
    EXPECT_EQ(polish.Pressure(), 1);
    polish.SetPressure(500);
    EXPECT_EQ(polish.Pressure(), 100);

    TBitmap32 empty;
    // A null pointer and an empty picture must both raise invalid_argument with that message.
    for (TBitmap32* p : {static_cast<TBitmap32*>(nullptr), &empty}) {
        try {
            TBlurEffectBrush b(p);
            FAIL() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("Parameter ASourceBmp is nil"), std::string::npos);
        }
    }
    // A 4×4 picture has 16 pixels, which is over the lowered limit of 15; construction must throw
    // before touching the picture, and the limit is restored afterwards.
    const std::uint64_t limit = MaxBrushPixels();
    MaxBrushPixels() = 15;
    const TBitmap32 before = pic;
    EXPECT_THROW(TMosaicEffectBrush b(&pic), TBrushTooLarge);
    EXPECT_EQ(pic, before);
    MaxBrushPixels() = limit;
}

// --- mixing ------------------------------------------------------------------------------

void ExpectMixMatchesFormula() {
    std::mt19937 rng(5);
    for (int n : {1, 3, 4, 5, 17, 256}) {
        std::vector<TColor32> fg(n), bg(n), out(n);
        std::vector<std::uint8_t> mask(n);
        for (int round = 0; round < 256; ++round) {
            for (int i = 0; i < n; ++i) {
                fg[i] = rng();
                bg[i] = rng();
                // The mask steps by 1 each round, so over 256 rounds every index meets every mask
                // value.
                mask[i] = std::uint8_t((round + i * 37) & 255);
            }
            BrushMixRow(fg.data(), bg.data(), mask.data(), out.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[i], RefMix(fg[i], bg[i], mask[i])) << n << " " << i;
        }
    }
    // Extremes of every channel with every mask value (truncation, not rounding).
    std::vector<TColor32> fg(256), bg(256), out(256);
    std::vector<std::uint8_t> mask(256);
    for (int f : {0, 1, 128, 254, 255})
        for (int b : {0, 1, 127, 255}) {
            for (int m = 0; m < 256; ++m) {
                // The foreground alpha varies with m while the background alpha is 0x55, so the
                // output must carry the foreground alpha.
                fg[m] = Color32(std::uint8_t(f), std::uint8_t(f), std::uint8_t(f), std::uint8_t(m));
                bg[m] = Color32(std::uint8_t(b), std::uint8_t(b), std::uint8_t(b), 0x55);
                mask[m] = std::uint8_t(m);
            }
            BrushMixRow(fg.data(), bg.data(), mask.data(), out.data(), 256);
            for (int m = 0; m < 256; ++m)
                ASSERT_EQ(out[m], RefMix(fg[m], bg[m], m));
        }
}

// Each instruction set of the mix kernel.
TEST(BrushMix, MatchesThePlainFormulaForEveryMaskAndRowLength) {
    // The level is a global setting; it is reset to best even after a break on a fatal failure.
    for (const std::string& level : test::SimdLevelsToTest()) {
        simd::SetLevel(level.c_str());
        SCOPED_TRACE(level);
        ExpectMixMatchesFormula();
        if (HasFatalFailure()) break;
    }
    simd::SetLevel("best");
}

// A paint run of random strokes, played on the brush and on the reference at the
// positions the brush stamped.
struct BrushRun {
    const char* name;
    std::function<std::unique_ptr<TEffectBrush>(TBitmap32*)> make;
    bool swap, skin, scrawl;
};

template <class B> std::unique_ptr<TEffectBrush> MakeRec(TBitmap32* t) {
    return std::make_unique<Recording<B>>(t);
}

class BrushAgainstReference : public ::testing::TestWithParam<BrushRun> {};

TEST_P(BrushAgainstReference, StrokesGiveTheReferencePixels) {
    const BrushRun& run = GetParam();
    TBitmap32 pic = Opaque(40, 33, 11);
    auto brush = run.make(&pic);
    RefBrush ref;
    // The reference starts from the brush's own layers, a black mask and the picture as
    // construction left it.
    ref.source = brush->Source();
    ref.effect = brush->EffectImage();
    ref.mask = TBitmap32(40, 33, clBlack32);
    ref.target = pic;
    ref.swap = run.swap;
    ref.skin = run.skin;
    ref.scrawl = run.scrawl;
    EXPECT_EQ(brush->SwapLayers(), run.swap);
    if (run.scrawl) {
        static_cast<TScrawlEffectBrush*>(brush.get())->SetColor(0xFF20A0E0u);
        ref.color = 0xFF20A0E0u;
    }
    std::mt19937 rng(3);
    int size = 12, feather = 5;
    for (int stroke = 0; stroke < 12; ++stroke) {
        // Every fourth stroke erases.
        const int mode = stroke % 4 == 3 ? 2 : 1;
        brush->SetBrushMode(mode);
        brush->SetBrushSize(size);
        brush->SetFeather(feather);
        ref.mode = mode;
        ref.size = size;
        ref.feather = feather;
        gStamps.clear();
        // Coordinates span −10..49 by −8..41, so strokes cross the edges of the 40×33 picture.
        brush->MouseDown(int(rng() % 60) - 10, int(rng() % 50) - 8);
        for (int k = 0; k < 4; ++k)
            brush->MouseMove(int(rng() % 60) - 10, int(rng() % 50) - 8);
        brush->MouseUp();
        for (const TPoint& p : gStamps)
            ref.Stamp(p.X, p.Y);
        ASSERT_EQ(pic, ref.target) << run.name << " stroke " << stroke;
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(brush->MaskValue(x, y), RedComponent(ref.mask.Pixel(x, y)));
        // The next stroke gets a size of 3..22 and a feather of 0..29.
        size = 3 + int(rng() % 20);
        feather = int(rng() % 30);
        // Skin brushes start a new mask when the mode changes: stroke 3 switches to erase and the
        // stroke after it back to paint.
        if (run.skin && stroke % 4 == 2) ref.mask.Clear(clBlack32); // brush → eraser
        if (run.skin && stroke % 4 == 3) ref.mask.Clear(clBlack32); // eraser → brush
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BrushAgainstReference,
    ::testing::Values(BrushRun{"focus", MakeRec<TBlurEffectBrush>, true, false, false},
                      BrushRun{"colour", MakeRec<TDesaturationEffectBrush>, true, false, false},
                      BrushRun{"mosaic", MakeRec<TMosaicEffectBrush>, false, false, false},
                      BrushRun{"scrawl", MakeRec<TScrawlEffectBrush>, false, false, true},
                      BrushRun{"base", MakeRec<TEffectBrush>, false, false, false},
                      BrushRun{"polish",
                               [](TBitmap32* t) -> std::unique_ptr<TEffectBrush> {
                                   return std::make_unique<Recording<TSkinPolishEffectBrush>>(t, 4);
                               },
                               false, true, false},
                      BrushRun{"whitening",
                               [](TBitmap32* t) -> std::unique_ptr<TEffectBrush> {
                                   return std::make_unique<Recording<TSkinWhiteningEffectBrush>>(
                                       t, 0xFFB5A9B7u);
                               },
                               false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- strokes -----------------------------------------------------------------------------

TEST(EffectBrush, StampsFallEveryTwoPixels) {
    TBitmap32 pic = Opaque(64, 64, 4);
    Recording<TMosaicEffectBrush> brush(&pic);
    brush.SetBrushSize(4);
    const auto count = [&](std::function<void()> stroke) {
        gStamps.clear();
        stroke();
        return gStamps.size();
    };
    // Pressing stamps once where the button went down.
    EXPECT_EQ(count([&] { brush.MouseDown(20, 20); }), 1u);
    brush.MouseUp();
    EXPECT_EQ(count([&] { brush.MouseMove(40, 40); }), 0u) << "no stamps after release";
    brush.MouseDown(10, 10);
    // Ten pixels along an axis or diagonally give five stamps, one per two steps along the major
    // axis, the last on the end point.
    EXPECT_EQ(count([&] { brush.MouseMove(20, 10); }), 5u) << "10 px along an axis";
    EXPECT_EQ(gStamps.back(), (TPoint{20, 10}));
    brush.MouseDown(10, 10);
    EXPECT_EQ(count([&] { brush.MouseMove(20, 20); }), 5u) << "10 px diagonally";
    brush.MouseDown(10, 30);
    EXPECT_EQ(count([&] {
                  for (int x = 11; x <= 20; ++x)
                      brush.MouseMove(x, 30);
              }),
              5u)
        << "ten 1-px moves";
    // The distance carries across ten 1-px moves, so stamps still fall at every second pixel.
    EXPECT_EQ(gStamps, (std::vector<TPoint>{{12, 30}, {14, 30}, {16, 30}, {18, 30}, {20, 30}}));
}

TEST(EffectBrush, WalkVisitsAnEightConnectedLineFromStartToEnd) {
    TBitmap32 pic = Opaque(64, 64, 4);
    Recording<TEffectBrush> brush(&pic);
    brush.SetBrushSize(2);
    std::mt19937 rng(9);
    for (int k = 0; k < 200; ++k) {
        const int x0 = int(rng() % 64), y0 = int(rng() % 64), x1 = int(rng() % 64),
                  y1 = int(rng() % 64);
        gStamps.clear();
        // With spacing 0 the walk stamps each of its n + 1 positions, where n is the larger of
        // |dx| and |dy|.
        brush.DrawLine(x0, y0, 0, x1, y1); // spacing 0: every position stamps
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        ASSERT_EQ(int(gStamps.size()), n + 1);
        EXPECT_EQ(gStamps.front(), (TPoint{x0, y0}));
        EXPECT_EQ(gStamps.back(), (TPoint{x1, y1}));
        for (int i = 0; i <= n; ++i) {
            const TPoint p = gStamps[std::size_t(i)];
            if (i > 0) {
                const TPoint q = gStamps[std::size_t(i - 1)];
                EXPECT_LE(std::abs(p.X - q.X), 1);
                EXPECT_LE(std::abs(p.Y - q.Y), 1);
            }
            // Within half a pixel of the true line along the minor axis.
            const double t = n ? double(i) / n : 0;
            EXPECT_LE(std::abs(p.X - (x0 + t * (x1 - x0))), 0.5 + 1e-9);
            EXPECT_LE(std::abs(p.Y - (y0 + t * (y1 - y0))), 0.5 + 1e-9);
        }
    }
}

TEST(EffectBrush, FarOffDragsWalkOnlyWhereStampsReach) {
    TBitmap32 pic = Opaque(1, 1, 6);
    Recording<TMosaicEffectBrush> brush(&pic);
    brush.SetBrushSize(10);
    gStamps.clear();
    // The returned rectangle is clipped to the 1×1 picture.
    const TRect r = brush.MouseDown(0, 0);
    EXPECT_EQ(r, (TRect{0, 0, 1, 1}));
    brush.MouseMove(-30000, -30000);
    brush.MouseMove(30000, 2);
    brush.MouseMove(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    brush.MouseMove(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    brush.MouseUp();
    // Even with moves to the int limits, only stamps whose 20-px square can touch the picture are
    // made.
    EXPECT_LT(gStamps.size(), 60u);
    for (const TPoint& p : gStamps) {
        EXPECT_GT(p.X, -10);
        EXPECT_LT(p.X, 11);
    }
    // Stamps entirely outside change nothing and report nothing.
    TBitmap32 big = Opaque(16, 16, 6);
    TBlurEffectBrush blur(&big);
    const TBitmap32 before = big;
    // A stamp wholly outside the picture returns an empty rectangle and changes nothing.
    EXPECT_TRUE(blur.Stamp(-60, 5).IsEmpty());
    EXPECT_TRUE(blur.Stamp(5, 16 + 50).IsEmpty());
    EXPECT_EQ(big, before);
}

TEST(EffectBrush, StampReportsItsClippedSquare) {
    TBitmap32 pic = Opaque(64, 48, 8);
    TDesaturationEffectBrush brush(&pic);
    brush.SetBrushSize(10);
    const TBitmap32 before = pic;
    const TRect r = brush.Stamp(3, 40);
    // Size 10 gives a 20-px square at (−7, 30)–(13, 50), clipped to the picture's left edge and
    // its 48 rows.
    EXPECT_EQ(r, (TRect{0, 30, 13, 48}));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (!PtInRect(r, {x, y})) {
                ASSERT_EQ(pic.Pixel(x, y), before.Pixel(x, y));
            }
    EXPECT_NE(pic, before);
}

TEST(EffectBrush, EachBrushStartsFromItsImage) {
    const TBitmap32 photo = Opaque(37, 29, 12);
    TBitmap32 blurred = photo, grey = photo, cells = photo, tinted = photo, polished = photo;
    // Each of the five images built here is compared with the layer the matching brush builds, and
    // the photo itself stands for scrawl.
    BoxBlur(blurred, 5, 3);
    Desaturate(grey);
    Pixelate(cells, 6);
    SoftLightColor(tinted, 0xFFA17F71u);
    TgmGaussianFilter(7).Apply(photo, polished);

    struct Case {
        const char* name;
        std::function<std::unique_ptr<TEffectBrush>(TBitmap32*)> make;
        const TBitmap32& effect;
        bool showsEffect;
    };
    const Case cases[] = {
        {"focus", [](TBitmap32* t) { return std::make_unique<TBlurEffectBrush>(t); }, blurred,
         true},
        {"colour", [](TBitmap32* t) { return std::make_unique<TDesaturationEffectBrush>(t); }, grey,
         true},
        {"mosaic", [](TBitmap32* t) { return std::make_unique<TMosaicEffectBrush>(t); }, cells,
         false},
        {"scrawl", [](TBitmap32* t) { return std::make_unique<TScrawlEffectBrush>(t); }, photo,
         false},
        {"polish", [](TBitmap32* t) { return std::make_unique<TSkinPolishEffectBrush>(t, 7); },
         polished, false},
        {"whiten",
         [](TBitmap32* t) { return std::make_unique<TSkinWhiteningEffectBrush>(t, 0xFFA17F71u); },
         tinted, false},
    };
    for (const Case& c : cases) {
        TBitmap32 view = photo;
        auto brush = c.make(&view);
        EXPECT_EQ(brush->Source(), photo) << c.name;
        EXPECT_EQ(brush->EffectImage(), c.effect) << c.name;
        // With the mask at zero the picture shows the background layer: the effect for the swapped
        // focus and colour brushes, the photo for the rest.
        EXPECT_EQ(view, c.showsEffect ? c.effect : photo) << c.name;
    }
}

TEST(EffectBrush, PaintRaisesEraseLowersAndBringsTheStartBack) {
    const TBitmap32 photo = Opaque(48, 48, 14);
    TBitmap32 view = photo;
    TBlurEffectBrush brush(&view);
    const TBitmap32 start = view;
    brush.SetBrushSize(20);
    brush.SetFeather(4);

    // Erasing where nothing was painted leaves every byte as it was.
    brush.SetBrushMode(kBrushErase);
    brush.MouseDown(10, 10);
    brush.MouseMove(40, 30);
    brush.MouseUp();
    EXPECT_EQ(view, start);

    // (34, 24) lies on the soft edge (alpha 128): it moves a step with every click.
    const auto clicks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            brush.MouseDown(24, 24);
            brush.MouseUp();
        }
    };
    brush.SetBrushMode(kBrushPaint);
    int before = brush.MaskValue(34, 24);
    for (int pass = 0; pass < 3; ++pass) {
        clicks(1);
        EXPECT_GT(brush.MaskValue(34, 24), before);
        before = brush.MaskValue(34, 24);
    }
    clicks(10);
    EXPECT_EQ(brush.MaskValue(34, 24), 255);
    // On the swapped focus brush a full mask selects the source, so the photo shows.
    EXPECT_EQ(view.Pixel(34, 24), photo.Pixel(34, 24)) << "painting focus brings the photo back";

    brush.SetBrushMode(kBrushErase);
    for (int pass = 0; pass < 3; ++pass) {
        clicks(1);
        EXPECT_LT(brush.MaskValue(34, 24), before);
        before = brush.MaskValue(34, 24);
    }
    clicks(10);
    EXPECT_EQ(brush.MaskValue(34, 24), 0);
    // A zero mask selects the effect again, which is the blurred view the brush started with.
    EXPECT_EQ(view.Pixel(34, 24), start.Pixel(34, 24)) << "erasing brings the blur back";
    EXPECT_EQ(view.Pixel(24, 24), start.Pixel(24, 24));
}

TEST(EffectBrush, ModeNoneAndOnePixelPictures) {
    TBitmap32 pic = Opaque(1, 1, 13);
    TScrawlEffectBrush brush(&pic);
    brush.SetColor(0xFF00FF00u);
    brush.SetBrushMode(kBrushNone);
    // Mode none stamps nothing and returns an empty rectangle.
    EXPECT_TRUE(brush.MouseDown(0, 0).IsEmpty());
    brush.MouseUp();
    EXPECT_EQ(pic, brush.Source());
    brush.SetBrushMode(kBrushPaint);
    brush.SetBrushSize(1);
    brush.SetFeather(0);
    for (int i = 0; i < 3; ++i) {
        brush.MouseDown(0, 0);
        brush.MouseUp();
    }
    EXPECT_EQ(pic.Pixel(0, 0), 0xFF00FF00u);
}

TEST(ScrawlBrush, PaintsTheColourAndTheEraserPaintsThePhotoBack) {
    const TBitmap32 photo = Gradient(40, 40);
    TBitmap32 view = photo;
    TScrawlEffectBrush brush(&view);
    brush.SetBrushSize(10);
    brush.SetFeather(4);
    brush.SetColor(0xFFFF0000u);
    for (int i = 0; i < 3; ++i) {
        brush.MouseDown(20, 20);
        brush.MouseUp();
    }
    // Three clicks take the centre fully to the paint colour, and three erase clicks paint the
    // photo back into the effect.
    EXPECT_EQ(view.Pixel(20, 20), 0xFFFF0000u);
    brush.SetBrushMode(kBrushErase);
    for (int i = 0; i < 3; ++i) {
        brush.MouseDown(20, 20);
        brush.MouseUp();
    }
    EXPECT_EQ(view.Pixel(20, 20), photo.Pixel(20, 20));
    // The feather also shapes the colour: a hard brush leaves the rim untouched.
    brush.SetBrushMode(kBrushPaint);
    brush.SetFeather(0);
    brush.MouseDown(5, 30);
    brush.MouseUp();
    // Size 10 with feather 0 is a hard disc of radius 5; the pixel 5 px away has v = 25, not below
    // 25, so it stays out, while 4 px away is painted.
    EXPECT_EQ(brush.EffectImage().Pixel(5 + 5, 30), photo.Pixel(5 + 5, 30));
    EXPECT_NE(brush.EffectImage().Pixel(5 + 4, 30), photo.Pixel(5 + 4, 30));
}

// --- skin brushes ---------------------------------------------------------------------

TEST(SkinBrush, PaintConvergesToTheEffectAndTheEraserToTheSource) {
    const TBitmap32 photo = Opaque(40, 40, 15);
    TBitmap32 view = photo;
    TSkinPolishEffectBrush brush(&view, 20);
    brush.SetBrushSize(16);
    brush.SetFeather(2);
    const auto clicks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            brush.MouseDown(20, 20);
            brush.MouseUp();
        }
    };
    // (28, 20) lies on the soft edge: each click moves it part of the way.
    clicks(1);
    EXPECT_NE(view.Pixel(28, 20), brush.EffectImage().Pixel(28, 20));
    clicks(10);
    EXPECT_EQ(view.Pixel(28, 20), brush.EffectImage().Pixel(28, 20));
    EXPECT_EQ(view.Pixel(20, 20), brush.EffectImage().Pixel(20, 20));
    EXPECT_NE(view.Pixel(28, 20), photo.Pixel(28, 20));
    EXPECT_EQ(brush.MaskValue(28, 20), 255);

    brush.SetBrushMode(kBrushErase); // starts a new accumulation
    // The mode switch empties the mask, so erasing also moves gradually toward the source.
    EXPECT_EQ(brush.MaskValue(28, 20), 0);
    EXPECT_EQ(brush.StampBitmap().Pixel(16, 16), clWhite32) << "white in every mode";
    clicks(1);
    EXPECT_NE(view.Pixel(28, 20), photo.Pixel(28, 20)) << "the eraser works gradually";
    clicks(10);
    EXPECT_EQ(view.Pixel(28, 20), photo.Pixel(28, 20));
    EXPECT_EQ(view.Pixel(20, 20), photo.Pixel(20, 20));
}

TEST(SkinBrush, PressureBlursTheCurrentPictureAndClearsTheMask) {
    const TBitmap32 photo = Opaque(48, 40, 21);
    TBitmap32 view = photo;
    TSkinPolishEffectBrush brush(&view, 10);
    brush.MouseDown(20, 20);
    brush.MouseUp();
    ASSERT_GT(brush.MaskValue(20, 20), 0);
    const TBitmap32 painted = view;
    // Changing the pressure rebuilds the effect by filtering the picture as currently painted, and
    // clears the mask.
    brush.SetPressure(3);
    EXPECT_EQ(brush.MaskValue(20, 20), 0);
    TBitmap32 expected;
    TgmGaussianFilter(3).Apply(painted, expected);
    EXPECT_EQ(brush.EffectImage(), expected);

    // Pressure 1 hardly changes the picture, 100 blurs it strongly.
    const auto meanDiff = [&](int pressure) {
        TBitmap32 v = photo;
        TSkinPolishEffectBrush b(&v, pressure);
        double sum = 0;
        for (std::size_t i = 0; i < photo.PixelCount(); ++i)
            sum += std::abs(int(RedComponent(b.EffectImage().Bits()[i])) -
                            int(RedComponent(photo.Bits()[i])));
        return sum / double(photo.PixelCount());
    };
    // Measured on red only: the mean difference must stay under 20 at pressure 1 and exceed 40 at
    // pressure 100.
    const double weak = meanDiff(1), strong = meanDiff(100);
    EXPECT_LT(weak, 20);
    EXPECT_GT(strong, 40);
}

TEST(SkinBrush, CreatingAtTheFinalSettingsEqualsCreatingThenSetting) {
    const TBitmap32 photo = Opaque(30, 30, 22);
    TBitmap32 a = photo, b = photo;
    TSkinPolishEffectBrush two(&a, 10);
    // Nothing has been painted, so rebuilding from the current picture equals building from the
    // photo.
    two.SetPressure(7);
    TSkinPolishEffectBrush one(&b, 7);
    EXPECT_EQ(one.EffectImage(), two.EffectImage());

    TBitmap32 c = photo, d = photo;
    TSkinWhiteningEffectBrush first(&c, 0xFFB7A9B5u);
    first.SetWhitenColor(0xFF766452u);
    TSkinWhiteningEffectBrush direct(&d, 0xFF766452u);
    EXPECT_EQ(first.EffectImage(), direct.EffectImage());
}

TEST(SkinBrush, WhitenColourTintsTheCurrentPictureAndKeepsTheMask) {
    const TBitmap32 photo = Gradient(40, 40);
    TBitmap32 view = photo;
    TSkinWhiteningEffectBrush brush(&view, 0xFFFFFFFFu);
    brush.SetBrushSize(10);
    brush.MouseDown(20, 20);
    brush.MouseUp();
    const int m = brush.MaskValue(20, 20);
    ASSERT_GT(m, 0);
    const TBitmap32 painted = view;
    // Changing the colour tints the picture as painted and keeps the mask.
    brush.SetWhitenColor(0xFF766452u);
    EXPECT_EQ(brush.MaskValue(20, 20), m);
    TBitmap32 expected = painted;
    SoftLightColor(expected, 0xFF766452u);
    EXPECT_EQ(brush.EffectImage(), expected);
}

TEST(SkinBrush, SoftLightOfWhiteAndEveryColourFollowsTheFormula) {
    // Every F and B: M = F·B div 255, S = 255 − (255 − F)(255 − B) div 255,
    // result = M + B·(S − M) div 255. White gives B + B·(255 − B) div 255.
    TBitmap32 row(256, 1);
    for (int f = 0; f < 256; ++f) {
        for (int b = 0; b < 256; ++b)
            row.SetPixel(b, 0,
                         Color32(std::uint8_t(b), std::uint8_t(255 - b), std::uint8_t(b), 0x80));
        SoftLightColor(row, Color32(std::uint8_t(f), std::uint8_t(f), std::uint8_t(f)));
        for (int b = 0; b < 256; ++b) {
            const auto ref = [f](int bb) {
                const int m = f * bb / 255, s = 255 - (255 - f) * (255 - bb) / 255;
                return m + bb * (s - m) / 255;
            };
            const TColor32 p = row.Pixel(b, 0);
            ASSERT_EQ(RedComponent(p), ref(b)) << f << " " << b;
            ASSERT_EQ(GreenComponent(p), ref(255 - b)) << f << " " << b;
            if (f == 255) {
                // For b = 128: 128 + 128·127/255 = 128 + 63 = 191.
                ASSERT_EQ(RedComponent(p), b + b * (255 - b) / 255);
            }
        }
    }
}

} // namespace
