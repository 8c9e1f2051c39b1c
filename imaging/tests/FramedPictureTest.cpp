// Frames against the plain rule: a band of half the frame width inside each edge of the
// enlarged picture, the picture itself in the middle.
#include "FramedPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pixmora {
namespace {

// A picture whose every pixel differs from its neighbours, with some translucency.
TBitmap32 Photo(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(uint8_t(x * 7), uint8_t(y * 11), uint8_t(x + y),
                               uint8_t(128 + (x * y) % 128)));
    return b;
}

struct TSquareCase {
    const char* name;
    int width;
    bool picture; // fill with the tiled brush instead of the colour
};

class FramedPictureSquare : public ::testing::TestWithParam<TSquareCase> {};

// Square corners: every pixel of the result against the rule. For odd widths the
// pixels on the band's inner edge are half covered (antialiased) and are skipped.
TEST_P(FramedPictureSquare, EveryPixelFollowsTheBandRule) {
    const TSquareCase c = GetParam();
    const TBitmap32 src = Photo(23, 17);
    TBitmap32 brush(3, 2);
    for (int i = 0; i < 6; ++i)
        brush.Bits()[i] = 0xFF000000u | TColor32(0x2040 * (i + 1));
    TFrameOptions o;
    o.width = c.width;
    o.color = 0x40A0B0C0; // used opaque
    o.fillWithPicture = c.picture;
    o.brush = &brush;
    const TBitmap32 r = MakeFramedPicture(src, o);
    ASSERT_EQ(r.Width(), src.Width() + c.width);
    ASSERT_EQ(r.Height(), src.Height() + c.width);
    const int half = c.width / 2;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const int d = std::min({x, y, r.Width() - 1 - x, r.Height() - 1 - y});
            if (c.width % 2 == 1 && d == half) continue;
            const TColor32 want = d < half ? (c.picture ? brush.Pixel(x % 3, y % 2) : 0xFFA0B0C0u)
                                           : src.Pixel(x - half, y - half);
            ASSERT_EQ(r.Pixel(x, y), want) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, FramedPictureSquare,
    ::testing::Values(TSquareCase{"none", 0, false}, TSquareCase{"two", 2, false},
                      TSquareCase{"odd", 7, false}, TSquareCase{"twenty", 20, false},
                      TSquareCase{"tiled", 10, true}, TSquareCase{"tiledOdd", 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Corner styles with radius 20 on a 10-wide frame around 60 × 60: the very corner is
// clear for every style but square; a point on each style's own outline is covered.
TEST(FramedPicture, CornerStylesClearTheCornerAndFollowTheirOutline) {
    const TBitmap32 src(60, 60, 0xFF000000);
    struct {
        TFrameCorner corner;
        int onX, onY; // a pixel on the style's outline near the top-left corner
    } rows[] = {
        {fcRound, 5, 5},        // the arc about (20, 20) passes (5.9, 5.9)
        {fcBevel, 9, 9},        // the bevel runs from (20, 0) to (0, 20)
        {fcInnerRound, 14, 14}, // the quarter arc about (0, 0) passes (14.1, 14.1)
        {fcInnerLine, 20, 10},  // the notch's upright at x = 20
    };
    for (const auto& row : rows) {
        TFrameOptions o;
        o.width = 10;
        o.color = 0xFF00FF00;
        o.corner = row.corner;
        o.xRadius = o.yRadius = 20;
        const TBitmap32 r = MakeFramedPicture(src, o);
        EXPECT_EQ(r.Pixel(0, 0) >> 24, 0u) << row.corner;
        EXPECT_EQ(r.Pixel(row.onX, row.onY), 0xFF00FF00u) << row.corner;
        EXPECT_EQ(r.Pixel(35, 1), 0xFF00FF00u) << row.corner; // the straight edge
        EXPECT_EQ(r.Pixel(35, 35), 0xFF000000u) << row.corner;
    }
    // Radius 0 in either direction: square corners whatever the style.
    TFrameOptions o;
    o.corner = fcBevel;
    o.xRadius = 12;
    EXPECT_EQ(MakeFramedPicture(src, o).Pixel(0, 0), 0xFFFFFFFFu);
}

// A dashed frame leaves gaps along the edge: Qt's dash is 4 widths on, 2 off, and the
// outline starts at the top-left corner going right.
TEST(FramedPicture, DashesLeaveTransparentGaps) {
    TFrameOptions o;
    o.width = 4;
    o.color = 0xFFFF0000;
    o.dash = fdDash;
    const TBitmap32 r = MakeFramedPicture(TBitmap32(60, 20, 0xFF000000), o);
    for (int x = 0; x < 48; ++x)
        EXPECT_EQ(r.Pixel(x, 1), x % 24 < 16 ? 0xFFFF0000u : 0u) << x;
}

TEST(FramedPicture, EmptySourceGivesOnlyTheFrame) {
    TFrameOptions o;
    o.width = 6;
    const TBitmap32 r = MakeFramedPicture(TBitmap32(), o);
    ASSERT_EQ(r.Width(), 6);
    EXPECT_EQ(r.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(MakeFramedPicture(TBitmap32(), TFrameOptions{.width = 0}).Empty());
}

} // namespace
} // namespace pixmora
