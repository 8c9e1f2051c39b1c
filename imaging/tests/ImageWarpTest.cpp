/*
 * Tests TWarpEngine, its brush weights and brush fields, the nearest-pixel row kernel and
 * TWarpUndoList against plain forms written here. RefWeight restates the brush formula,
 * RefDabField restates one dab on the 16.16 displacement field (65536 meaning one pixel, clamped
 * to ±kWarpLimit), and ReferenceRender and PlainWarpPixel restate rendering as the toolkit's remap
 * Transform with nearest sampling. Engine results are compared bit for bit, at every SIMD level
 * the test helpers list. The undo tests push states, drive strokes in the order Stroke gives, and
 * inspect or damage the state files in the list's folder.
 */
#include "ImageWarp.h"

#include "AdjustTestUtil.h"
#include "EffectBrush.h"
#include "PixelKernels.h"
#include "SimdTestLevels.h"
#include "Transforms.h"
#include "WarpUndo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sys/resource.h>

using namespace pixmora;
using pixmora::test::RandomImage;

namespace {

// --- plain reference forms --------------------------------------------------------------

float RefWeight(float pressure, float pinch, float feather, float x, float y) {
    // Brush weight at (x, y) in brush units, 1 being the rim: pressure × feather factor × shape
    // term, clamped to 0..1. With pinch 0 the exponent is 1 and the term 1 − d, a cone; at d =
    // 0.75 with feather 0.5 the factor is 0.25 / 0.5 = 0.5, so the weight is 0.125.
    const float d = std::sqrt(x * x + y * y);
    float term = 0;
    if (d <= -1 || d >= 1)
        term = 0;
    else if (pinch == 1)
        term = 1;
    else if (pinch == -1)
        term = std::nearbyint(d * 65536.0f) == 0 ? 1 : 0;
    else {
        // Positive pinch raises the exponent (0.6 gives 2.5, flattening the top); negative pinch
        // lowers it (−0.4 gives 0.6, sharpening the peak).
        const float e = pinch > 0 ? 1 / (1 - pinch) : 1 + pinch;
        term = std::pow(std::fabs(1 - std::fabs(std::pow(d, e))), 1 / e);
    }
    // Feather 0 or less leaves the weight alone; otherwise a band of that width inside the rim
    // ramps linearly down to 0.
    const float f = feather <= 0 ? 1 : std::clamp((1 - d) / feather, 0.0f, 1.0f);
    return std::clamp(pressure * f * term, 0.0f, 1.0f);
}

// The field as the raster toolkit's remap transformation.
TRemapTransformation RemapOf(const TWarpEngine& e) {
    // Converts the 16.16 field to vectors in pixels for TRemapTransformation and carries over the
    // engine's scale.
    TRemapTransformation t;
    t.SetSize(e.Width(), e.Height());
    for (int y = 0; y < e.Height(); ++y)
        for (int x = 0; x < e.Width(); ++x)
            t.Vector(x, y) = {e.FieldAt(x, y).x / 65536.0, e.FieldAt(x, y).y / 65536.0};
    t.SetScale(e.Scale());
    return t;
}

// What the visible picture must be: Transform of the source, nearest resampler.
TBitmap32 ReferenceRender(const TWarpEngine& e) {
    // Source copy with the nearest resampler, so the reference picks whole pixels as the engine
    // must.
    TBitmap32 src;
    src.Assign(e.Source());
    src.SetResampler(rkNearest);
    // Starts at 0; pixels whose sample falls outside the source keep it.
    TBitmap32 dst(e.Width(), e.Height(), 0);
    Transform(dst, src, RemapOf(e), dst.BoundsRect());
    return dst;
}

// Fills every vector with components drawn uniformly from −reach to reach in 16.16 units, so 20 <<
// 16 means up to 20 pixels.
void RandomField(TWarpEngine& e, std::int32_t reach, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> d(-reach, reach);
    for (TWarpVector& v : e.Field())
        v = {d(rng), d(rng)};
}

// Same size and every 32-bit pixel equal.
bool SameBits(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

// The dab as written: D at p + v from the field as it was before the dab (`old`), or
// from the field being written when `inPlace` (the fault the scratch field prevents).
std::vector<TWarpVector> RefDabField(const TWarpEngine& e, std::vector<TWarpVector> d, int bx,
                                     int by, std::int64_t fx, std::int64_t fy, bool inPlace) {
    // Snapshot of the field before the dab, while the scan writes into d.
    const std::vector<TWarpVector> old = d;
    const int w = e.Width(), h = e.Height(), s = e.BrushFieldSize();
    // With inPlace, later cells of the scan read what earlier cells of the same dab already wrote.
    const auto& read = inPlace ? d : old;
    for (int row = 0; row < s; ++row)
        for (int col = 0; col < s; ++col) {
            const int x = bx + col, y = by + row;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const TWarpVector b = e.BrushField()[std::size_t(row) * s + col];
            // Brush vector times stroke factor, both 16.16, in 64 bits: b.x = 32768 with fx =
            // 65536 keeps half a pixel.
            const std::int64_t vx = (b.x * fx) >> 16, vy = (b.y * fy) >> 16;
            // The sample point p + v is clamped inside the picture, so all four interpolation
            // corners exist.
            const std::int64_t px =
                std::clamp<std::int64_t>(x * 65536LL + vx, 0, (w - 1) * 65536LL);
            const std::int64_t py =
                std::clamp<std::int64_t>(y * 65536LL + vy, 0, (h - 1) * 65536LL);
            // Clamped positions are non-negative, so division floors; the right and bottom
            // neighbours are held to the last pixel.
            const int x0 = int(px / 65536), y0 = int(py / 65536);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const std::int64_t ax = px % 65536, ay = py % 65536;
            // Linear interpolation with rounding: a = 0, b = 65536, f = 32768 gives (2^31 + 32768)
            // >> 16 = 32768.
            const auto lerp = [](std::int64_t a, std::int64_t b, std::int64_t f) {
                return (a * (65536 - f) + b * f + 32768) >> 16;
            };
            const auto at = [&](int xx, int yy) { return read[std::size_t(yy) * w + xx]; };
            const std::int64_t nx = lerp(lerp(at(x0, y0).x, at(x1, y0).x, ax),
                                         lerp(at(x0, y1).x, at(x1, y1).x, ax), ay);
            const std::int64_t ny = lerp(lerp(at(x0, y0).y, at(x1, y0).y, ax),
                                         lerp(at(x0, y1).y, at(x1, y1).y, ax), ay);
            // The new vector is the old field at p + v plus v, clamped to ±kWarpLimit on each
            // axis.
            d[std::size_t(y) * w + x] = {
                std::int32_t(std::clamp<std::int64_t>(nx + vx, -kWarpLimit, kWarpLimit)),
                std::int32_t(std::clamp<std::int64_t>(ny + vy, -kWarpLimit, kWarpLimit))};
        }
    return d;
}

// Engine on a random picture with tool, size and full pressure set; RebuildBrush comes last so the
// brush field reflects them, as the tests also do after SetParam.
TWarpEngine LoadedEngine(int w, int h, TWarpTool tool, int size, unsigned seed = 3) {
    TWarpEngine e;
    e.Load(RandomImage(w, h, seed));
    e.SetTool(tool);
    e.SetBrushSize(size);
    e.Brush().SetPressure(1);
    e.RebuildBrush();
    return e;
}

} // namespace

// --- brush weight ------------------------------------------------------------------------

TEST(GenericBrush, WeightFollowsTheFormulaAcrossTheSquare) {
    struct Case {
        const char* name;
        float pressure, pinch, feather;
    };
    const Case cases[] = {{"cone", 1, 0, 0},           {"half pressure", 0.5f, 0, 0},
                          {"pinch in", 1, 0.6f, 0},    {"pinch out", 1, -0.4f, 0.3f},
                          {"flat top", 0.8f, 1, 0.2f}, {"needle", 1, -1, 0},
                          {"feathered", 1, 0, 0.5f},   {"soft", 0.7f, 0.25f, 1}};
    for (const Case& c : cases) {
        TGenericBrush b;
        b.SetPressure(c.pressure), b.SetPinch(c.pinch), b.SetFeather(c.feather);
        for (int j = -20; j <= 20; ++j)
            for (int i = -20; i <= 20; ++i) {
                // Steps of 1/16 from −1.25 to 1.25, past the rim and out to beyond the square's
                // corners.
                const float x = i / 16.0f, y = j / 16.0f;
                // Exact float equality: the brush must evaluate the same float expressions as
                // RefWeight.
                ASSERT_EQ(b.Weight(x, y), RefWeight(c.pressure, c.pinch, c.feather, x, y))
                    << c.name << " at " << x << ", " << y;
            }
    }
}

TEST(GenericBrush, NamedShapes) {
    TGenericBrush b; // pressure 1, pinch 0, feather 0: a cone
    for (float d : {0.0f, 0.25f, 0.5f, 0.9f})
        EXPECT_FLOAT_EQ(b.Weight(d, 0), 1 - d);
    EXPECT_EQ(b.Weight(1, 0), 0);
    EXPECT_EQ(b.Weight(0.8f, 0.8f), 0); // outside the circle, inside the square
    b.SetPinch(1);
    // Pinch 1 is a flat top up to the rim, where the weight drops to 0.
    EXPECT_EQ(b.Weight(0.99f, 0), 1);
    EXPECT_EQ(b.Weight(0, 1), 0);
    b.SetPinch(-1);
    EXPECT_EQ(b.Weight(0, 0), 1);
    // Pinch −1 is a needle: only the centre has weight.
    EXPECT_EQ(b.Weight(0.001f, 0), 0);
    b.SetPinch(0);
    b.SetFeather(0.5f); // (1 − d)/0.5 limits the cone's outer half once more
    EXPECT_FLOAT_EQ(b.Weight(0.75f, 0), 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(b.Weight(0.25f, 0), 0.75f);
    b.SetPressure(0);
    EXPECT_EQ(b.Weight(0, 0), 0);
}

TEST(GenericBrush, SettersClamp) {
    TGenericBrush b;
    // Out-of-range settings clamp: pressure to 1, pinch to −1, feather to 0.
    b.SetPressure(3), b.SetPinch(-7), b.SetFeather(-1);
    EXPECT_EQ(b.Pressure(), 1);
    EXPECT_EQ(b.Pinch(), -1);
    EXPECT_EQ(b.Feather(), 0);
    // NaN pressure reads back as 0.
    b.SetPressure(NAN);
    EXPECT_EQ(b.Pressure(), 0);
}

// --- brush field -------------------------------------------------------------------------

TEST(WarpBrushField, WarpIsTheWeightOnBothAxesWithARealDivision) {
    TGenericBrush b;
    // Warp at parameter 20 on a 5 by 5 field, cells in row-major order.
    const auto f = MakeWarpBrushField(b, TWarpTool::Warp, 20, 5);
    ASSERT_EQ(f.size(), 25u);
    // Cell (1, 2) lies at x = −0.5, y = 0: weight 0.5 (integer division would say x = −1).
    EXPECT_EQ(f[2 * 5 + 1], (TWarpVector{32768, 32768}));
    // The centre cell has weight 1, 65536 on both axes.
    EXPECT_EQ(f[2 * 5 + 2], (TWarpVector{65536, 65536}));
    // The corner cell lies outside the unit circle.
    EXPECT_EQ(f[0], (TWarpVector{0, 0}));
}

TEST(WarpBrushField, TwirlWithoutStrengthMovesNothing) {
    TGenericBrush b;
    // The third argument is the strength; at 0 no twirl cell moves, for odd and even sizes.
    for (TWarpTool t : {TWarpTool::TwirlCW, TWarpTool::TwirlCCW})
        for (int s : {5, 8, 31})
            for (const TWarpVector& v : MakeWarpBrushField(b, t, 0, s))
                ASSERT_EQ(v, (TWarpVector{0, 0}));
}

TEST(WarpBrushField, Symmetries) {
    TGenericBrush b;
    b.SetFeather(0.3f);
    // Allows 2 units of 1/65536 px for rounding.
    const auto near = [](const TWarpVector& a, std::int32_t x, std::int32_t y) {
        return std::abs(a.x - x) <= 2 && std::abs(a.y - y) <= 2;
    };
    // Odd and even sizes, so the centre falls on a cell or between four.
    for (int s : {9, 16, 33}) {
        const auto cw = MakeWarpBrushField(b, TWarpTool::TwirlCW, 35, s);
        const auto ccw = MakeWarpBrushField(b, TWarpTool::TwirlCCW, 35, s);
        const auto in = MakeWarpBrushField(b, TWarpTool::ZoomIn, 40, s);
        const auto out = MakeWarpBrushField(b, TWarpTool::ZoomOut, 40, s);
        const auto at = [s](const std::vector<TWarpVector>& f, int c, int r) {
            return f[std::size_t(r) * s + c];
        };
        // Guards against an all-zero field, which would pass every symmetry.
        bool moved = false;
        for (int r = 0; r < s; ++r)
            for (int c = 0; c < s; ++c) {
                const TWarpVector v = at(cw, c, r);
                moved |= v.x != 0 || v.y != 0;
                // A quarter turn of the field: cell (c, r) to (s−1−r, c), vector (x, y) to (−y, x).
                EXPECT_TRUE(near(at(cw, s - 1 - r, c), -v.y, v.x)) << s << ": " << c << "," << r;
                // Counter-clockwise is clockwise in a mirror.
                EXPECT_TRUE(near(at(ccw, s - 1 - c, r), -v.x, v.y)) << s << ": " << c << "," << r;
                for (const auto* zoom : {&in, &out}) {
                    const TWarpVector z = at(*zoom, c, r);
                    // Zoom fields are point-symmetric: opposite cells hold opposite vectors.
                    EXPECT_TRUE(near(at(*zoom, s - 1 - c, s - 1 - r), -z.x, -z.y));
                }
            }
        EXPECT_TRUE(moved);
        // With an odd size the centre cell has no direction to move in, so each tool leaves it
        // zero.
        if (s % 2) {
            const int m = s / 2;
            for (const auto* f : {&cw, &ccw, &in, &out})
                EXPECT_EQ(at(*f, m, m), (TWarpVector{0, 0}));
        }
    }
}

TEST(WarpBrushField, ZoomPullsAndPushesAlongTheRadius) {
    TGenericBrush b;
    const int s = 21;
    // Zoom moves even at parameter 0; row 10 is the middle of 21 rows and column 15 lies right of
    // the centre.
    const auto in = MakeWarpBrushField(b, TWarpTool::ZoomIn, 0, s);
    const auto out = MakeWarpBrushField(b, TWarpTool::ZoomOut, 0, s);
    // Right of the centre: Zoom In samples nearer the centre (the picture swells).
    EXPECT_LT(in[10 * s + 15].x, 0);
    EXPECT_GT(out[10 * s + 15].x, 0);
    // Full softness would move every point by a tenth of the radius; in never flips
    // through the centre, so next to it the offset stays within the cell's own radius.
    const auto hard = MakeWarpBrushField(b, TWarpTool::ZoomIn, 100, 501);
    EXPECT_GE(hard[250 * 501 + 251].x, -65536);
}

// --- rendering ---------------------------------------------------------------------------

TEST(WarpRender, NeutralFieldOrScaleGivesTheInputBitForBit) {
    const TBitmap32 input = RandomImage(37, 29, 5); // random alpha, edges included
    TWarpEngine e;
    e.Load(input);
    // Scale 1 with the zero field of a freshly loaded engine gives the input.
    e.SetScale(1);
    EXPECT_TRUE(SameBits(e.Image(), input));
    RandomField(e, 20 << 16, 9);
    // Scale 0 cancels any field.
    e.SetScale(0);
    EXPECT_TRUE(SameBits(e.Image(), input));
}

TEST(WarpRender, NegativeScaleEqualsTheNegatedField) {
    TWarpEngine a, b;
    a.Load(RandomImage(40, 33, 2));
    b.Load(RandomImage(40, 33, 2));
    RandomField(a, 12 << 16, 4);
    // b gets a's field, then negates it.
    b.Field() = a.Field();
    for (TWarpVector& v : b.Field())
        v = {-v.x, -v.y};
    a.SetScale(-1);
    b.SetScale(1);
    EXPECT_TRUE(SameBits(a.Image(), b.Image()));
}

TEST(WarpRender, MatchesTheRemapTransformation) {
    // Fractional, negative and larger-than-one scales.
    for (float s : {1.0f, 0.37f, -2.5f, 3.0f, 0.5f}) {
        TWarpEngine e;
        e.Load(RandomImage(48, 40, 7));
        RandomField(e, 30 << 16, 11);
        // Row 0, column 5 gets the saturated vector in both directions.
        e.Field()[5] = {kWarpLimit, -kWarpLimit};
        e.Field()[77] = {32768, -32768}; // halfway between pixels
        // One and a half pixels each way.
        e.Field()[78] = {-98304, 98304};
        e.SetScale(s);
        EXPECT_TRUE(SameBits(e.Image(), ReferenceRender(e))) << "scale " << s;
    }
}

TEST(WarpRender, VectorRowsMatchTheRemapAtEveryLevel) {
    // Negative, odd, halfway (at s = 1, 0.5 and 0.75), saturated, beyond the saturation (a
    // damaged undo file could hold any value) and out-of-picture displacements.
    const std::int32_t values[] = {0,
                                   1,
                                   -1,
                                   2,
                                   -2,
                                   3,
                                   6,
                                   -6,
                                   32767,
                                   32768,
                                   -32768,
                                   32769,
                                   43690,
                                   43691,
                                   65536,
                                   -65536,
                                   98304,
                                   -98304,
                                   87381,
                                   5 << 16,
                                   -(7 << 16) + 1,
                                   40 << 16,
                                   -(100 << 16),
                                   1 << 30,
                                   kWarpLimit,
                                   -kWarpLimit,
                                   INT32_MAX,
                                   INT32_MIN};
    const int count = int(std::size(values));
    TWarpEngine e;
    e.Load(RandomImage(45, 13, 8)); // rows not a whole number of vectors
    std::mt19937 rng(17);
    for (int y = 0; y < e.Height(); ++y)
        for (int x = 0; x < e.Width(); ++x) {
            TWarpVector& v = e.Field()[std::size_t(y) * e.Width() + x];
            // Row 4 stays zero, as do some lanes elsewhere: the copying shortcut.
            if (y == 4 || (x / 3) % 4 == 1) continue;
            v = {values[rng() % count], values[rng() % count]};
        }
    // At s = 0.5 these land on −0.5 − 1/131072 px: rounding the tie to even instead of away
    // from zero would sample the edge pixel instead of nothing.
    const int w = e.Width();
    e.Field()[0] = {-65537, -65537};
    e.Field()[std::size_t(w) * 4] = {-196609, 0}; // in the zero row, at its start
    e.Field()[16] = {0, -65537};
    // Every SIMD level the helpers list must agree with the reference; SetLevel changes the level
    // for the whole process.
    for (const std::string& level : test::SimdLevelsToTest()) {
        ASSERT_TRUE(simd::SetLevel(level.c_str()));
        // Includes 0, huge scales that push samples far off the picture, and 1e30.
        for (float s :
             {1.0f, 0.75f, 0.5f, -1.0f, 1.25f, 0.37f, -2.5f, 3.0f, 300.0f, -300.0f, 0.0f, 1e30f}) {
            e.SetScale(s);
            ASSERT_TRUE(SameBits(e.Image(), ReferenceRender(e))) << level << ", scale " << s;
        }
        // A rectangle starting at an odd column: new pixels inside, the old ones outside.
        TBitmap32 before;
        before.Assign(e.Image());
        // Swaps each vector's components so the field differs; the swap is undone after the check.
        for (TWarpVector& v : e.Field())
            v = {v.y, v.x};
        const TRect r{3, 2, 40, 11};
        // Renders only inside r; outside, the picture rendered before the swap must stay.
        e.RenderRect(r);
        const TBitmap32 after = ReferenceRender(e);
        for (int y = 0; y < e.Height(); ++y)
            for (int x = 0; x < e.Width(); ++x)
                ASSERT_EQ(e.Image().Pixel(x, y), (PtInRect(r, {x, y}) ? after : before).Pixel(x, y))
                    << level << " at " << x << "," << y;
        // Swaps back so the next level starts from the same field.
        for (TWarpVector& v : e.Field())
            v = {v.y, v.x};
    }
    // Back to the default level for the tests that follow.
    simd::SetLevel("best");
}

namespace {

// One pixel as Transform gives it with a remap transformation and the nearest resampler:
// p + s·D, to 16.16 rounded half away from zero, then the pixel whose centre is nearest.
TColor32 PlainWarpPixel(const std::vector<TColor32>& src, int w, int h, TWarpVector d, int x, int y,
                        double s) {
    // Position in pixels: with s = 0.5 and d.x = −65537, x = 0 gives −0.5 − 1/131072.
    const double fx = x + s * (d.x / 65536.0), fy = y + s * (d.y / 65536.0);
    // NaN, or a magnitude of 1e7 or more, counts as off the picture.
    if (!(std::abs(fx) < 1e7) || !(std::abs(fy) < 1e7)) return 0;
    // llround rounds half away from zero to 16.16; adding half a pixel and shifting floors to the
    // pixel with the nearest centre. −0.5 px gives −32768 + 32768 = 0, pixel 0; −0.5 − 1/131072 px
    // gives −32769 + 32768 = −1, outside.
    const std::int64_t sx = (std::llround(fx * 65536) + 32768) >> 16;
    const std::int64_t sy = (std::llround(fy * 65536) + 32768) >> 16;
    return sx >= 0 && sy >= 0 && sx < w && sy < h ? src[std::size_t(sy) * w + sx] : 0;
}

// Every pixel different, so that a lane reading the wrong one shows.
std::vector<TColor32> NumberedPixels(std::size_t count) {
    // Values start at 1, so no source pixel equals 0, the outside value.
    std::vector<TColor32> src(count);
    for (std::size_t i = 0; i < count; ++i)
        src[i] = TColor32(i + 1);
    return src;
}

// The row kernel on `rows` (each from column x0, one vector per pixel) at every SIMD level
// against the plain formula.
void ExpectRowsMatchPlain(const std::vector<TColor32>& src, int w, int h,
                          const std::vector<std::vector<TWarpVector>>& rows,
                          const std::vector<int>& rowY, int x0, double s) {
    // Expected rows are worked out once, in double, then compared at each level.
    std::vector<std::vector<TColor32>> expected;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        expected.emplace_back(rows[r].size());
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            expected[r][i] = PlainWarpPixel(src, w, h, rows[r][i], x0 + int(i), rowY[r], s);
    }
    for (const std::string& level : test::SimdLevelsToTest()) {
        ASSERT_TRUE(simd::SetLevel(level.c_str()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<TColor32> out(rows[r].size());
            // The vectors go in as a pointer to the first x, read as consecutive x, y pairs, one
            // pair per output pixel from column x0 of row rowY[r].
            pixelkernels::WarpNearestRow(src.data(), w, h, &rows[r][0].x, x0, rowY[r],
                                         int(out.size()), s, out.data());
            // First mismatching lane, reported with its column and field vector.
            const auto bad = std::mismatch(out.begin(), out.end(), expected[r].begin());
            ASSERT_TRUE(bad.first == out.end())
                << level << ", scale " << s << ", row " << rowY[r] << ", column "
                << x0 + (bad.first - out.begin()) << ": field "
                << rows[r][std::size_t(bad.first - out.begin())].x << ","
                << rows[r][std::size_t(bad.first - out.begin())].y;
        }
    }
    simd::SetLevel("best");
}

} // namespace

TEST(WarpRender, RandomFieldsAndScalesMatchThePlainFormula) {
    // Wide enough that x·2^(16 + fraction bits of s) passes 2^53 for the small scales, and
    // displacements up to the saturation, so that the double form rounds in both steps.
    const int w = 4096, h = 16;
    // A 4096 by 16 picture of numbered pixels.
    const std::vector<TColor32> src = NumberedPixels(std::size_t(w) * h);
    std::mt19937 rng(29);
    // Components: anything within the saturation limit, up to ±64 px, a half-pixel multiple from
    // −2 to 2 px moved by −1, 0 or 1 unit, any 32-bit value, or zero.
    const auto component = [&]() -> std::int32_t {
        switch (rng() % 5) {
        case 0:
            return std::int32_t(std::int64_t(rng() % (2u * kWarpLimit + 1)) - kWarpLimit);
        case 1:
            return std::int32_t(rng() % (129u << 16)) - (64 << 16);
        case 2:
            // Example: 3 · 32768 − 131072 + 0 = −32768, half a pixel left.
            return std::int32_t(rng() % 9) * 32768 - 4 * 32768 + std::int32_t(rng() % 3) - 1;
        case 3:
            return std::int32_t(rng());
        default:
            return 0;
        }
    };
    std::vector<std::vector<TWarpVector>> rows(h, std::vector<TWarpVector>(w));
    std::vector<int> rowY(h);
    for (int y = 0; y < h; ++y) {
        rowY[std::size_t(y)] = y;
        for (TWarpVector& v : rows[std::size_t(y)])
            // Whole vectors of zeros now and then: the copying shortcut.
            v = rng() % 16 == 0 ? TWarpVector{} : TWarpVector{component(), component()};
    }
    // Fixed scales first, then 16 random ones.
    std::vector<float> scales = {0.75f, 1.25f, 0.37f, -2.5f, 0.01f, 2.99f, -0.33f, 3.0f};
    std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
    for (int i = 0; i < 16; ++i)
        scales.push_back(std::ldexp(mantissa(rng), int(rng() % 11) - 8) * (rng() % 2 ? 1 : -1));
    for (float s : scales)
        ExpectRowsMatchPlain(src, w, h, rows, rowY, 0, s);
}

TEST(WarpRender, LanesNextToAPixelStepMatchThePlainFormula) {
    // Positions from 2^21 px on, at scales m/65536: the double form rounds the sum to whole
    // multiples of 2^-31 px, which can move a position 2^-32 px below a step onto it (and
    // so into the next pixel). Each lane is put a few 2^-32 px from a step.
    const int far = 1 << 21, lanes = 1 << 13;
    std::mt19937 rng(31);
    for (int axis = 0; axis < 2; ++axis) {
        // For x, one row 2^21 + 2^17 px wide; for y, 8 columns that tall, so the targets lie
        // inside the picture.
        const int w = axis == 0 ? far + (1 << 17) : 8, h = axis == 0 ? 1 : far + (1 << 17);
        const std::vector<TColor32> src = NumberedPixels(std::size_t(w) * h);
        for (int trial = 0; trial < 4; ++trial) {
            // Odd m from 16385 to 49151; odd values have an inverse modulo 2^32.
            const std::uint32_t m = (1u << 14) + (rng() % (1u << 14)) * 2 + 1; // odd
            std::uint32_t inverse = m; // m·inverse = 1 mod 2^32 (Newton's steps)
            // Starting from m is right to 3 bits for odd m, and each step doubles that: 6, 12, 24,
            // then 48 bits, past 32.
            for (int i = 0; i < 5; ++i)
                inverse *= 2 - m * inverse;
            // The step between pixels lies where 2^32·p + 32768.5·2^16 is a multiple of 2^32.
            const auto nearStep = [&](int offset) {
                // Picks D with m · D ≡ offset − 32768.5 · 2^16 modulo 2^32, so the position lands
                // offset units of 2^−32 px, −4 to 4, from a step.
                return std::int32_t(inverse * (std::uint32_t(offset) - 65537u * 32768u));
            };
            std::vector<std::vector<TWarpVector>> rows;
            std::vector<int> rowY;
            if (axis == 0) {
                rows.emplace_back(lanes);
                rowY.push_back(0);
                // One row starting at x0 = 2^21, moving only along x.
                for (TWarpVector& v : rows[0])
                    v = {nearStep(int(rng() % 9) - 4), 0};
            } else {
                // Rows of 8 lanes every 8th row from 2^21, moving only along y.
                for (int y = far; y < far + lanes; y += 8) {
                    rows.emplace_back(8);
                    rowY.push_back(y);
                    for (TWarpVector& v : rows.back())
                        v = {0, nearStep(int(rng() % 9) - 4)};
                }
            }
            // Scale m/65536, the form the nearStep arithmetic assumes.
            ExpectRowsMatchPlain(src, w, h, rows, rowY, axis == 0 ? far : 0, m / 65536.0);
        }
    }
}

// --- dabs --------------------------------------------------------------------------------

TEST(WarpDab, ReadsTheOldFieldAndTouchesOnlyItsSquare) {
    // TwirlCW of size 15, strength 60 below.
    TWarpEngine e = LoadedEngine(48, 48, TWarpTool::TwirlCW, 15);
    e.SetParam(60);
    e.RebuildBrush();
    // A prior random field, so the dab reads non-zero vectors it also overwrites.
    RandomField(e, 3 << 16, 21);
    e.RenderRect(e.Image().BoundsRect());
    const std::vector<TWarpVector> before = e.Field();
    const TBitmap32 imageBefore = [&] {
        TBitmap32 c;
        c.Assign(e.Image());
        return c;
    }();
    const TRect r = e.BeginStroke(10, 12);
    // The dab's square starts at the given point and spans 15 cells each way.
    EXPECT_EQ(r, (TRect{10, 12, 25, 27}));
    // Expected field built from the old field with factor 65536, the brush vectors unscaled.
    const auto expected = RefDabField(e, before, 10, 12, 65536, 65536, false);
    const auto inPlace = RefDabField(e, before, 10, 12, 65536, 65536, true);
    ASSERT_NE(expected, inPlace) << "the fixture must read cells the dab changes";
    EXPECT_EQ(e.Field(), expected);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (!PtInRect(r, {x, y})) {
                ASSERT_EQ(e.Image().Pixel(x, y), imageBefore.Pixel(x, y)) << x << "," << y;
                ASSERT_EQ(e.FieldAt(x, y), before[std::size_t(y) * 48 + x]);
            }
    // Inside, the picture is re-rendered from the new field.
    EXPECT_TRUE(SameBits(e.Image(), ReferenceRender(e)));
}

TEST(WarpDab, WarpMovesWithTheSmoothedMotionAndAClickChangesNothing) {
    TWarpEngine e = LoadedEngine(64, 64, TWarpTool::Warp, 21);
    RandomField(e, 2 << 16, 5);
    e.RenderRect(e.Image().BoundsRect());
    const std::vector<TWarpVector> start = e.Field();
    TBitmap32 startImage;
    startImage.Assign(e.Image());
    // A press without motion gives the warp tool nothing to push, so field and picture stay.
    e.BeginStroke(20, 20);
    EXPECT_EQ(e.Field(), start);
    EXPECT_TRUE(SameBits(e.Image(), startImage));
    // Repeating at the same point adds no motion either.
    e.Repeat();
    EXPECT_EQ(e.Field(), start);

    // Three pixels right: hx = −3·65536, m = rnd(hx/2) = −98304; then one more: m =
    // rnd((−65536 − 98304)/2) = −81920.
    auto expected = RefDabField(e, e.Field(), 23, 20, -98304, 0, false);
    e.Dab(23, 20);
    EXPECT_EQ(e.Field(), expected);
    // The smoothed motion carries over from the previous dab.
    expected = RefDabField(e, e.Field(), 24, 20, -81920, 0, false);
    e.Dab(24, 20);
    EXPECT_EQ(e.Field(), expected);
    EXPECT_TRUE(SameBits(e.Image(), ReferenceRender(e)));
}

TEST(WarpDab, ClickOfTheOtherToolsChangesThePicture) {
    // Tools that change the field at a bare press; parameter 50 gives them strength.
    for (TWarpTool t : {TWarpTool::ZoomIn, TWarpTool::ZoomOut, TWarpTool::TwirlCW,
                        TWarpTool::TwirlCCW, TWarpTool::Flower}) {
        TWarpEngine e = LoadedEngine(40, 40, t, 30);
        e.SetParam(50);
        e.RebuildBrush();
        const std::vector<TWarpVector> start = e.Field();
        e.BeginStroke(5, 5);
        const std::vector<TWarpVector> once = e.Field();
        EXPECT_NE(once, start) << int(t);
        e.Repeat();
        // Repeat applies the dab again at the same place and changes the field once more.
        EXPECT_NE(e.Field(), once) << int(t);
        EXPECT_TRUE(SameBits(e.Image(), ReferenceRender(e)));
    }
}

TEST(WarpDab, ClippedAtTheEdgesAndOffThePicture) {
    TWarpEngine e = LoadedEngine(32, 24, TWarpTool::ZoomOut, 100);
    // Size 100 at (−50, −60) spans −50..50 by −60..40, clipped to the whole 32 by 24 picture.
    EXPECT_EQ(e.BeginStroke(-50, -60), (TRect{0, 0, 32, 24}));
    // Squares wholly off the picture touch nothing and return an empty rectangle, also at the int
    // limits.
    EXPECT_EQ(e.Dab(1000, 5), TRect{});
    EXPECT_EQ(e.Dab(INT_MIN, INT_MAX), TRect{});
    EXPECT_EQ(e.Dab(INT_MAX, INT_MIN), TRect{});
    EXPECT_TRUE(SameBits(e.Image(), ReferenceRender(e)));

    TWarpEngine one = LoadedEngine(1, 1, TWarpTool::TwirlCCW, 5);
    // A 5-cell square at (−2, −2) still covers the single pixel.
    EXPECT_EQ(one.BeginStroke(-2, -2), (TRect{0, 0, 1, 1}));
    EXPECT_TRUE(SameBits(one.Image(), ReferenceRender(one)));
}

TEST(WarpDab, HugeJumpsSaturateTheField) {
    TWarpEngine e = LoadedEngine(32, 32, TWarpTool::Warp, 40);
    // A press at the int limits, then jumps back and forth, give motion far beyond what the field
    // can hold.
    e.BeginStroke(INT_MAX, INT_MIN);
    bool saturated = false;
    for (TPoint p : {TPoint{INT_MIN, INT_MAX}, TPoint{-4, -4}, TPoint{-4, -4}, TPoint{9000, 2}}) {
        e.Dab(p.X, p.Y);
        for (const TWarpVector& v : e.Field()) {
            // No component passes the limit, and at least one reaches it.
            ASSERT_LE(std::abs(std::int64_t(v.x)), kWarpLimit);
            ASSERT_LE(std::abs(std::int64_t(v.y)), kWarpLimit);
            saturated |= std::abs(std::int64_t(v.x)) == kWarpLimit;
        }
    }
    EXPECT_TRUE(saturated);
    EXPECT_TRUE(SameBits(e.Image(), ReferenceRender(e)));
}

TEST(WarpEngine, ResetAndTooLarge) {
    TWarpEngine e = LoadedEngine(30, 20, TWarpTool::Flower, 25);
    e.BeginStroke(0, 0);
    e.SetScale(2);
    // Reset restores the source picture, scale 1 and a zero field.
    e.Reset();
    EXPECT_TRUE(SameBits(e.Image(), e.Source()));
    EXPECT_EQ(e.Scale(), 1);
    for (const TWarpVector& v : e.Field())
        ASSERT_EQ(v, (TWarpVector{0, 0}));

    // MaxBrushPixels returns an assignable limit; it is saved and put back so later tests keep it.
    const std::uint64_t limit = MaxBrushPixels();
    MaxBrushPixels() = 100;
    TWarpEngine big;
    // A 110-pixel picture against a limit of 100 throws TBrushTooLarge and leaves the engine
    // empty.
    EXPECT_THROW(big.Load(RandomImage(11, 10)), TBrushTooLarge);
    EXPECT_TRUE(big.Empty());
    MaxBrushPixels() = limit;
}

// --- undo states -------------------------------------------------------------------------

namespace {
// What an undo state must give back: picture, field and scale.
struct TState {
    TBitmap32 image;
    std::vector<TWarpVector> field;
    float scale;
};
// Copies the engine's picture, field and scale.
TState StateOf(const TWarpEngine& e) {
    TState s;
    s.image.Assign(e.Image());
    s.field = e.Field();
    s.scale = e.Scale();
    return s;
}
void ExpectState(const TWarpEngine& e, const TState& s) {
    EXPECT_TRUE(SameBits(e.Image(), s.image));
    EXPECT_EQ(e.Field(), s.field);
    EXPECT_EQ(e.Scale(), s.scale);
}
} // namespace

TEST(WarpUndo, RestoresPictureFieldAndScaleAlsoAfterReset) {
    TWarpEngine e = LoadedEngine(40, 30, TWarpTool::TwirlCW, 20);
    e.SetParam(70);
    e.RebuildBrush();
    std::string folder;
    {
        // Scoped so the list is destroyed before the folder check at the end.
        TWarpUndoList undo;
        std::string error;
        e.BeginStroke(3, 3);
        e.SetScale(1.5f);
        const TState first = StateOf(e);
        // Pushed after the first stroke and the scale change, so it holds first.
        ASSERT_TRUE(undo.Push(e, error)) << error;
        folder = undo.Folder();
        e.BeginStroke(12, 8);
        e.Repeat();
        const TState second = StateOf(e);
        ASSERT_TRUE(undo.Push(e, error)) << error;
        e.BeginStroke(20, 10);
        // Two pushes have left two files in the list's folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  2);

        // Pop restores the newest state.
        ASSERT_TRUE(undo.Pop(e));
        ExpectState(e, second);
        // Reset on the list, then Pop, gives back the first state.
        ASSERT_TRUE(undo.Reset(e, error)) << error;
        ASSERT_TRUE(undo.Pop(e));
        ExpectState(e, first);
        // The list is empty, so Pop fails.
        EXPECT_FALSE(undo.Pop(e));

        // After undo, the next stroke works on the restored field.
        TWarpEngine fresh = LoadedEngine(40, 30, TWarpTool::TwirlCW, 20);
        fresh.SetParam(70);
        fresh.RebuildBrush();
        fresh.BeginStroke(3, 3);
        fresh.SetScale(1.5f);
        fresh.BeginStroke(12, 8);
        e.BeginStroke(12, 8);
        EXPECT_TRUE(SameBits(e.Image(), fresh.Image()));
        EXPECT_EQ(e.Field(), fresh.Field());
        // A push after the pops still works.
        ASSERT_TRUE(undo.Push(e, error));
    }
    // Destroying the list removes its folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

namespace {
// A stroke as the dialog makes it: the undo state at the press, then the dabs.
void Stroke(TWarpEngine& e, TWarpUndoList& undo, std::initializer_list<TPoint> at) {
    // Push comes first so the state holds the picture before the press; the dabs, Repeat and both
    // EndStroke calls follow in that order.
    std::string error;
    ASSERT_TRUE(undo.Push(e, error)) << error;
    e.BeginStroke(at.begin()->X, at.begin()->Y);
    for (const TPoint* p = at.begin() + 1; p != at.end(); ++p)
        e.Dab(p->X, p->Y);
    e.Repeat();
    e.EndStroke();
    // Closes the stroke on the list after the engine has ended it.
    undo.EndStroke(e);
}
} // namespace

TEST(WarpUndo, StrokeStatesKeepOnlyTheirTilesAndGiveEveryStateBack) {
    // Tiles of 64 with clipped ones at the right and bottom; strokes across tile edges.
    TWarpEngine e = LoadedEngine(150, 130, TWarpTool::TwirlCW, 40);
    e.SetParam(80);
    e.RebuildBrush();
    TWarpUndoList undo;
    std::string error;
    const TState initial = StateOf(e);
    // Crosses the tile edge at 64 on both axes.
    Stroke(e, undo, {{40, 40}, {50, 44}, {120, 100}});
    e.SetScale(0.75f);
    const TState beforeSecond = StateOf(e);
    // Starts left of the picture, near its bottom.
    Stroke(e, undo, {{-10, 100}, {20, 110}});
    // Only the tiles a stroke touched are in its state.
    std::uintmax_t smallest = UINTMAX_MAX;
    for (const auto& f : std::filesystem::directory_iterator(undo.Folder()))
        smallest = std::min(smallest, std::filesystem::file_size(f.path()));
    // The smallest state file holds less than a third of a full field, so not every tile was kept.
    EXPECT_LT(smallest, 150u * 130 * sizeof(TWarpVector) / 3);
    // The newest state becomes the whole field before the second stroke; a second Reset
    // finds it whole already.
    ASSERT_TRUE(undo.Reset(e, error)) << error;
    ASSERT_TRUE(undo.Reset(e, error)) << error;
    const TState afterReset = StateOf(e);
    Stroke(e, undo, {{60, 60}, {66, 60}});

    // Each Pop goes back one state, newest first.
    ASSERT_TRUE(undo.Pop(e));
    ExpectState(e, afterReset);
    ASSERT_TRUE(undo.Pop(e));
    ExpectState(e, beforeSecond);
    ASSERT_TRUE(undo.Pop(e));
    ExpectState(e, initial);
    EXPECT_EQ(undo.Count(), 0);
}

TEST(WarpUndo, AStrokeStateThatCannotBeWrittenStaysInMemory) {
    TWarpEngine e = LoadedEngine(100, 90, TWarpTool::ZoomOut, 30);
    TWarpUndoList undo;
    const TState before = StateOf(e);
    // Files may grow to the header only: writing the tiles fails (EFBIG).
    rlimit saved{};
    // Saves the file-size limit and the SIGXFSZ handler so both can be put back.
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ makes an oversized write fail instead of ending the process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    // Files may grow to 64 bytes.
    setrlimit(RLIMIT_FSIZE, &small);
    Stroke(e, undo, {{10, 10}, {60, 50}});
    // Limit and handler are restored before any assertion can return.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    // Nothing is on disk, yet Pop still restores the state, so it was kept in memory.
    EXPECT_TRUE(std::filesystem::is_empty(undo.Folder()));
    ASSERT_TRUE(undo.Pop(e));
    ExpectState(e, before);
}

TEST(WarpUndo, AnUnreadableStrokeStateTakesTheStatesBuiltOnItAlong) {
    TWarpEngine e = LoadedEngine(80, 70, TWarpTool::TwirlCCW, 25);
    e.SetParam(60);
    e.RebuildBrush();
    TWarpUndoList undo;
    std::string error;
    const TState initial = StateOf(e);
    Stroke(e, undo, {{5, 5}, {30, 20}});
    ASSERT_TRUE(undo.Reset(e, error)); // the first state becomes whole
    Stroke(e, undo, {{20, 30}});
    Stroke(e, undo, {{40, 10}});
    const TState now = StateOf(e);
    std::filesystem::path newest;
    int newestNumber = -1;
    for (const auto& f : std::filesystem::directory_iterator(undo.Folder())) {
        // Takes N from names "state-N" by skipping the six characters of "state-"; the highest N
        // is the newest file.
        const int number = std::atoi(f.path().stem().string().substr(6).c_str()); // "state-N"
        if (number > newestNumber) newestNumber = number, newest = f.path();
    }
    // Cuts the newest state file to 40 bytes so it cannot be read.
    std::filesystem::resize_file(newest, 40);
    // The newest goes, and the stroke state below it, which it alone led back to.
    EXPECT_FALSE(undo.Pop(e));
    // The failed Pop leaves the current picture and field in place.
    ExpectState(e, now);
    // Three states became one: the newest and the stroke state beneath it are gone.
    EXPECT_EQ(undo.Count(), 1);
    ASSERT_TRUE(undo.Pop(e));
    // The first, whole state still restores.
    ExpectState(e, initial);
}

TEST(WarpUndo, UnreadableStateIsDroppedAndThePictureKept) {
    TWarpEngine e = LoadedEngine(20, 20, TWarpTool::ZoomIn, 9);
    TWarpUndoList undo;
    std::string error;
    ASSERT_TRUE(undo.Push(e, error));
    e.BeginStroke(4, 4);
    e.EndStroke();
    undo.EndStroke(e);
    const TState now = StateOf(e);
    for (const auto& entry : std::filesystem::directory_iterator(undo.Folder()))
        std::filesystem::resize_file(entry.path(), 100);
    EXPECT_FALSE(undo.Pop(e));
    EXPECT_EQ(undo.Count(), 0);
    ExpectState(e, now);
}

TEST(WarpUndo, UnwritableFolderRefusesWithAReason) {
    // Saves TMP so it can be put back, or removed if it was unset.
    const char* old = std::getenv("TMP");
    const std::string saved = old ? old : "";
    // A folder nobody can create files in, not even root.
    setenv("TMP", "/proc", 1);
    TWarpEngine e = LoadedEngine(8, 8, TWarpTool::Warp, 5);
    TWarpUndoList undo;
    std::string error;
    // With TMP at /proc, Push fails, gives a reason in error, and adds no state.
    EXPECT_FALSE(undo.Push(e, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(undo.Count(), 0);
    if (old)
        setenv("TMP", saved.c_str(), 1);
    else
        unsetenv("TMP");
}
