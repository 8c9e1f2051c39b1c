/*
 * Checks how TPatternFrameMask builds a frame mask from one corner piece and one edge piece. The
 * test sets the pieces, the column count and the row count, then calls MakeMask, which builds the
 * mask and the inner rectangle. It checks the mask size, how each side's pieces are turned, how
 * transparency shapes the outer corners, and that each failed MakeMask throws ECollageError while
 * keeping the previous mask and inner rectangle.
 */
#include "PatternFrameMask.h"

#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// Two distinct colours, so that single marked pixels can be traced after the pieces are turned.
constexpr TColor32 kMarker = 0xFFFF0000, kPiece = 0xFF404040;

TEST(PatternFrameMask, SizeAndInnerRectangle) {
    struct Case {
        // Width and height follow 2·corner + count·edge: 2·31 + 33·30 = 1052, 2·31 + 24·30 = 782,
        // and 2·10 + 3·7 = 41.
        int corner, edge, columns, rows, width, height;
    } cases[] = {
        {31, 30, 33, 24, 1052, 782},
        {31, 30, 2, 2, 122, 122},
        {10, 7, 3, 5, 41, 55},
    };
    for (const Case& c : cases) {
        TPatternFrameMask mask;
        // The edge piece is as tall as the corner is wide; a different height is refused as
        // inconsistent.
        const TBitmap32 corner(c.corner, c.corner, kPiece), edge(c.edge, c.corner, kPiece);
        mask.SetPieces(&corner, &edge);
        mask.SetColumns(c.columns);
        mask.SetRows(c.rows);
        mask.MakeMask();
        EXPECT_EQ(mask.Mask().Width(), c.width);
        EXPECT_EQ(mask.Mask().Height(), c.height);
        // The expected inner rectangle is inset by 25 on every side in all three cases, whatever
        // the piece sizes.
        EXPECT_EQ(mask.InnerRect(), (TRect{25, 25, c.width - 25, c.height - 25}));
        EXPECT_EQ(mask.Mask().Pixel(c.width / 2, c.height / 2), 0xFFFFFFFFu); // interior
        EXPECT_EQ(mask.CornerPiece()->DrawMode(), dmBlend);
    }
}

TEST(PatternFrameMask, RowsAndColumnsAreAtLeastTwo) {
    TPatternFrameMask mask;
    EXPECT_EQ(mask.Rows(), 10);
    EXPECT_EQ(mask.Columns(), 10);
    // Counts below 2, negative ones included, are raised to 2.
    mask.SetColumns(1);
    mask.SetRows(-4);
    EXPECT_EQ(mask.Columns(), 2);
    EXPECT_EQ(mask.Rows(), 2);
}

TEST(PatternFrameMask, EachSideIsTheLastTurnedClockwise) {
    const int c = 31, w = 30;
    TBitmap32 corner(c, c, kPiece), edge(w, c, kPiece);
    corner.SetPixel(1, 0, kMarker);
    edge.SetPixel(0, 0, kMarker);
    TPatternFrameMask mask;
    mask.SetPieces(&corner, &edge);
    mask.SetColumns(3);
    mask.SetRows(2);
    mask.MakeMask();
    const TBitmap32& m = mask.Mask();
    const int W = m.Width(), H = m.Height();
    // The corner marker at (1,0) turns a quarter clockwise at each corner: in the piece it becomes
    // (c−1,1), which lands at (W−1,1) top right, then at (W−2,H−1) and at (0,H−2).
    for (auto [x, y] :
         std::initializer_list<std::pair<int, int>>{{1, 0}, {W - 1, 1}, {W - 2, H - 1}, {0, H - 2}})
        EXPECT_EQ(m.Pixel(x, y), kMarker) << x << "," << y;
    // The edge marker: along the top, down the right, along the bottom, up the left.
    for (int k = 0; k < 3; ++k) {
        // Top pieces start at c + k·w; the bottom ones are turned twice, so their marker sits in
        // each piece's last column.
        EXPECT_EQ(m.Pixel(c + k * w, 0), kMarker);
        EXPECT_EQ(m.Pixel(c + k * w + w - 1, H - 1), kMarker);
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(m.Pixel(W - 1, c + k * w), kMarker);
        EXPECT_EQ(m.Pixel(0, c + k * w + w - 1), kMarker);
    }
}

TEST(PatternFrameMask, TransparencyShapesTheOutline) {
    TBitmap32 corner(4, 4, kPiece), edge(3, 4, kPiece);
    // A transparent top-left pixel; the turned copies carry it to all four outer corners.
    corner.SetPixel(0, 0, 0);
    TPatternFrameMask mask;
    mask.SetPieces(&corner, &edge);
    // Columns and rows stay at their default of 10.
    mask.MakeMask();
    const TBitmap32& m = mask.Mask();
    EXPECT_EQ(m.Pixel(0, 0), 0u);
    EXPECT_EQ(m.Pixel(m.Width() - 1, 0), 0u);
    EXPECT_EQ(m.Pixel(m.Width() - 1, m.Height() - 1), 0u);
    EXPECT_EQ(m.Pixel(0, m.Height() - 1), 0u);
}

TEST(PatternFrameMask, ErrorsKeepThePreviousMask) {
    TPatternFrameMask mask;
    // Returns the exception text, or "no error" when MakeMask succeeds.
    const auto message = [&] {
        try {
            mask.MakeMask();
        } catch (const ECollageError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(), "[Error] TPatternFrameMask.MakeMask() -- Field FTopLeftPiece is nil.");
    const TBitmap32 corner(8, 8, kPiece), edge(5, 8, kPiece);
    mask.SetPieces(&corner, nullptr);
    EXPECT_EQ(message(), "[Error] TPatternFrameMask.MakeMask() -- Field FTopPiece is nil.");
    // A null argument keeps the piece already set, so the earlier corner stays and this build
    // succeeds.
    mask.SetPieces(nullptr, &edge);
    mask.MakeMask();
    const TBitmap32 good = mask.Mask();
    const TRect inner = mask.InnerRect();

    // An 8×9 corner is not square, and a 7-high edge does not match an 8-high corner.
    const TBitmap32 notSquare(8, 9, kPiece), lowEdge(5, 7, kPiece);
    mask.SetPieces(&notSquare, nullptr);
    EXPECT_EQ(message(),
              "[Error] TPatternFrameMask.MakeMask() -- Size of pieces are not consistent..");
    mask.SetPieces(&corner, &lowEdge);
    EXPECT_EQ(message(),
              "[Error] TPatternFrameMask.MakeMask() -- Size of pieces are not consistent..");
    // A frame beyond the picture limits is refused before anything is allocated.
    const TBitmap32 wide(4000, 8, kPiece);
    mask.SetPieces(nullptr, &wide);
    // 2·8 + 100·4000 = 400016 pixels wide.
    mask.SetColumns(100);
    EXPECT_NE(message().find("larger than a picture may be"), std::string::npos);
    EXPECT_EQ(mask.Mask(), good);
    EXPECT_EQ(mask.InnerRect(), inner);
}

} // namespace
