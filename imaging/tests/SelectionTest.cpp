/*
 * Tests the selection helpers: the dimming table, compositing and committing processed pixels
 * through a mask, shape masks and outlines with their rectangle rules, crops by shape and by
 * lasso, the marching-ants pattern, and the lasso point model. Masks are bitmaps read through
 * MaskInside; the shape and lasso code draws them, and the composite, commit, crop and outline
 * calls read them. The lasso tests build TLassoPoints through the local Lasso helper, which keeps
 * image points and scaled view points side by side. They check hit tests, inserting, moving,
 * closing, straightening and mask drawing.
 */
#include "Selection.h"
#include "Canvas32.h"
#include "LassoPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace pixmora;

namespace {

// The mask as rows of '#' (inside) and '.'.
std::vector<std::string> Rows(const TBitmap32& m) {
    std::vector<std::string> rows;
    for (int y = 0; y < m.Height(); ++y) {
        std::string row;
        for (int x = 0; x < m.Width(); ++x)
            row += MaskInside(m.Pixel(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TLassoPoints Lasso(const std::vector<TPoint>& points, const std::vector<int>& keys,
                   double scale = 1) {
    TLassoPoints l;
    // The scale is set before any point is added, so the view points of the appended points come
    // out at this scale, as the rounding test shows.
    l.Rescale(scale);
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool key = false;
        // Point i is a key when its index appears in keys.
        for (int k : keys)
            key = key || k == int(i);
        l.Append(points[i], key);
    }
    return l;
}

std::vector<TPoint> Positions(const std::vector<TLassoPoint>& points) {
    std::vector<TPoint> out;
    for (const TLassoPoint& p : points)
        out.push_back({p.X, p.Y});
    return out;
}

} // namespace

// --- dimming and composite ---

TEST(SelectionDim, TableMatchesFormulaForEveryChannelPair) {
    const TDimTable t(0xFF336699u, 77);
    // Every channel value c is paired with every view value v: the view keeps (255 − 77) / 255 of
    // itself and gains 77 / 255 of c, truncated, so c = 255 and v = 0 give 77.
    for (int c = 0; c < 256; ++c)
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(t(c, v), (v * (255 - 77) + c * 77) / 255) << c << " " << v;
}

TEST(SelectionDim, CompositeDimsOutsideKeepsViewAlphaShowsProcessedInside) {
    // Pixel 0 is outside, pixels 1 and 2 are inside, and pixel 3 is outside under a translucent
    // view.
    TBitmap32 mask(4, 1, kMaskOutside), background(4, 1, 0xFFC8C8C8u), processed(4, 1, 0x80102030u);
    mask.SetPixel(1, 0, kMaskInside);
    mask.SetPixel(2, 0, 0xFF000001u); // any non-zero blue byte is inside
    TBitmap32 view(4, 1, 0xFFC8C8C8u);
    view.SetPixel(3, 0, 0x40C8C8C8u);
    CompositeSelection(view, background, processed, mask, TDimTable());
    EXPECT_EQ(view.Pixel(0, 0), 0xFF787878u); // 200 shows as 120
    // Inside pixels take the processed pixel whole, its alpha included.
    EXPECT_EQ(view.Pixel(1, 0), 0x80102030u);
    EXPECT_EQ(view.Pixel(2, 0), 0x80102030u);
    EXPECT_EQ(view.Pixel(3, 0), 0x40787878u); // the view's own alpha stays
    // Limited to an area, nothing outside it changes.
    TBitmap32 part(4, 1, 0xFFC8C8C8u);
    // The area {1, 0, 3, 1} excludes its right edge, so only pixels 1 and 2 may change, while 0
    // and 3 keep their old value.
    CompositeSelection(part, background, processed, mask, TDimTable(), {1, 0, 3, 1});
    EXPECT_EQ(part.Pixel(0, 0), 0xFFC8C8C8u);
    EXPECT_EQ(part.Pixel(1, 0), 0x80102030u);
    EXPECT_EQ(part.Pixel(3, 0), 0xFFC8C8C8u);
}

TEST(SelectionDim, CommitReplacesWholePixelsInsideOnly) {
    TBitmap32 mask(3, 1, kMaskOutside), background(3, 1, 0xFF010203u), processed(3, 1, 0x7FAABBCCu);
    mask.SetPixel(2, 0, kMaskInside);
    TBitmap32 target;
    // The empty target takes the background's size. Outside pixels come from the background and
    // inside ones from the processed bitmap, alpha and all.
    CommitSelection(target, background, processed, mask);
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.Pixel(0, 0), 0xFF010203u);
    EXPECT_EQ(target.Pixel(2, 0), 0x7FAABBCCu);
    // An empty region commits the background.
    mask.Clear(kMaskOutside);
    CommitSelection(target, background, processed, mask);
    EXPECT_EQ(target, background);
}

// --- shapes ---

TEST(SelectionShape, EachKindsPixelSetAtTenBySeven) {
    // The 12 × 9 mask leaves a one-pixel margin round the 10 × 7 rectangle, so the border rows and
    // columns show that nothing spills over.
    TBitmap32 mask(12, 9);
    const TRect r{1, 1, 11, 8};
    const std::vector<std::string> ellipse = {"............", "...######...", "..########..",
                                              ".##########.", ".##########.", ".##########.",
                                              "..########..", "...######...", "............"};
    const std::vector<std::string> rectangle = {"............", ".##########.", ".##########.",
                                                ".##########.", ".##########.", ".##########.",
                                                ".##########.", ".##########.", "............"};
    DrawShapeMask(mask, TShapeKind::Ellipse, r);
    EXPECT_EQ(Rows(mask), ellipse);
    DrawShapeMask(mask, TShapeKind::Rectangle, r);
    EXPECT_EQ(Rows(mask), rectangle);
    // 45 × 45 corners do not fit: they shrink to the rectangle, an ellipse again.
    DrawShapeMask(mask, TShapeKind::RoundRect, r);
    // The rectangle drawn just before is gone, so each draw replaces the whole mask rather than
    // adding to it.
    EXPECT_EQ(Rows(mask), ellipse);
    // The mask is opaque everywhere.
    for (std::size_t i = 0; i < mask.PixelCount(); ++i)
        ASSERT_EQ(mask.Bits()[i] >> 24, 0xFFu);
}

// The fill and the outline drawn apart make the same mask as drawn together, for every
// kind, small and large, on and past the edges.
TEST(SelectionShape, FillAndOutlineApartMakeTheWholeMask) {
    // The rectangles are an ordinary one, a single pixel, one running past both side edges of the
    // 64 × 40 mask, and one reaching its bottom edge.
    const TRect rects[] = {{2, 3, 9, 7}, {5, 4, 6, 5}, {-7, 10, 70, 29}, {11, 1, 60, 40}};
    for (TShapeKind kind : {TShapeKind::Ellipse, TShapeKind::Rectangle, TShapeKind::RoundRect})
        for (const TRect& r : rects) {
            TBitmap32 whole(64, 40), fill(64, 40), outline(64, 40);
            DrawShapeMask(whole, kind, r);
            DrawShapeMask(fill, kind, r, true, TShapeParts::FillOnly);
            DrawShapeMask(outline, kind, r, true, TShapeParts::OutlineOnly);
            // A pixel is inside the whole mask exactly when it is inside the fill or inside the
            // outline.
            for (std::size_t i = 0; i < whole.PixelCount(); ++i)
                ASSERT_EQ(MaskInside(whole.Bits()[i]),
                          MaskInside(fill.Bits()[i]) || MaskInside(outline.Bits()[i]))
                    << int(kind) << " " << r.Left << " at " << i;
        }
}

TEST(SelectionShape, RoundedRectangleHundredByEightyMatchesCornerEllipses) {
    TBitmap32 mask(102, 82);
    DrawShapeMask(mask, TShapeKind::RoundRect, {1, 1, 101, 81});
    // Plain reference: a pixel is inside when its centre lies in the rectangle and, in
    // a corner square, inside that corner's 45 × 45 ellipse.
    const double r = 22.5;
    for (int y = 0; y < 82; ++y)
        for (int x = 0; x < 102; ++x) {
            const double xc = x + 0.5, yc = y + 0.5;
            bool in = xc > 1 && xc < 101 && yc > 1 && yc < 81;
            // The pixel centre is clamped into the band between the corner circles' centres. When
            // both coordinates move, the pixel lies in a corner square and is tested against the
            // circle round the clamped point. For pixel (1, 1) the centre (1.5, 1.5) clamps to
            // (23.5, 23.5), about 31 away, so the pixel is outside.
            const double cx = xc < 1 + r ? 1 + r : xc > 101 - r ? 101 - r : xc;
            const double cy = yc < 1 + r ? 1 + r : yc > 81 - r ? 81 - r : yc;
            if (in && (cx != xc && cy != yc))
                in = (xc - cx) * (xc - cx) + (yc - cy) * (yc - cy) <= r * r;
            ASSERT_EQ(MaskInside(mask.Pixel(x, y)), in) << x << "," << y;
        }
    // Its outline at scale 1 is the region's border.
    TBitmap32 outline(102, 82);
    DrawShapeOutline(outline, TShapeKind::RoundRect, {1, 1, 101, 81}, kRoundRectCorner);
    // The top and left edges belong to the outline and the middle does not; the corner pixel (1,
    // 1) lies outside the rounding.
    EXPECT_TRUE(MaskInside(outline.Pixel(50, 1)));
    EXPECT_TRUE(MaskInside(outline.Pixel(1, 40)));
    EXPECT_FALSE(MaskInside(outline.Pixel(50, 40)));
    EXPECT_FALSE(MaskInside(outline.Pixel(1, 1)));
    // Every outline pixel also lies inside the filled region.
    for (const TPoint& p : OutlinePixels(outline))
        ASSERT_TRUE(MaskInside(mask.Pixel(p.X, p.Y)));
}

TEST(SelectionShape, OutlinesAreBordersOnly) {
    TBitmap32 outline(12, 9);
    DrawShapeOutline(outline, TShapeKind::Rectangle, {1, 1, 11, 8}, 0);
    // Row 1 is the top edge, drawn in full; row 4 lies in the middle, where only the two side
    // pixels remain.
    EXPECT_EQ(Rows(outline)[1], ".##########.");
    EXPECT_EQ(Rows(outline)[4], ".#........#.");
    DrawShapeOutline(outline, TShapeKind::Ellipse, {1, 1, 11, 8}, 0);
    EXPECT_EQ(Rows(outline)[4], ".#........#.");
}

TEST(SelectionShape, ScaleRectRoundsHalvesToEven) {
    // 5, 7, 9 and 11 times 0.5 give 2.5, 3.5, 4.5 and 5.5, which round to even as 2, 4, 4 and 6.
    EXPECT_EQ(ScaleRect({5, 7, 9, 11}, 0.5), (TRect{2, 4, 4, 6}));
    EXPECT_EQ(ScaleRect({100, 100, 200, 200}, 1.25), (TRect{125, 125, 250, 250}));
}

TEST(SelectionShape, InitialRectangleIsTheMiddleThird) {
    // The edges fit w / 3 and 2w / 3 in integer division: 301 gives 100 and 200, 17 gives 5 and
    // 11, and 40 gives 13 and 26.
    EXPECT_EQ(InitialShapeRect(300, 300), (TRect{100, 100, 200, 200}));
    EXPECT_EQ(InitialShapeRect(301, 301), (TRect{100, 100, 200, 200}));
    EXPECT_EQ(InitialShapeRect(17, 40), (TRect{5, 13, 11, 26}));
}

TEST(SelectionShape, RubberBandRule) {
    struct Case {
        const char* name;
        TRect proposed;
        bool move;
        TRect expected;
    };
    // The old rectangle is 100 × 100 inside a 300 × 300 image.
    const TRect old{100, 100, 200, 200};
    // A move keeps the old size and shifts back inside the image, while a handle drag clamps each
    // edge on its own. A collapsed rectangle grows to one pixel, towards the inside when it sits
    // on the far edge. The move to {10, 10, 111, 109} keeps its top left corner but takes the old
    // 100 × 100 size.
    const Case cases[] = {
        {"move 150 left stays against the left edge",
         {-50, 100, 50, 200},
         true,
         {0, 100, 100, 200}},
        {"move past the right edge", {250, 100, 350, 200}, true, {200, 100, 300, 200}},
        {"move past the top", {100, -20, 200, 80}, true, {100, 0, 200, 100}},
        {"move past the bottom right", {260, 290, 360, 390}, true, {200, 200, 300, 300}},
        {"a move keeps the exact size", {10, 10, 111, 109}, true, {10, 10, 110, 110}},
        {"inside: unchanged", {20, 30, 40, 50}, false, {20, 30, 40, 50}},
        {"left handle past 0 clamps only the left",
         {-30, 100, 200, 200},
         false,
         {0, 100, 200, 200}},
        {"right handle past the width", {100, 100, 340, 200}, false, {100, 100, 300, 200}},
        {"top and bottom handles", {100, -5, 200, 305}, false, {100, 0, 200, 300}},
        {"collapsed keeps one pixel", {150, 120, 150, 120}, false, {150, 120, 151, 121}},
        {"collapsed at the far edge", {300, 300, 300, 300}, false, {299, 299, 300, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampShapeRect(c.proposed, old, 300, 300, c.move), c.expected) << c.name;
}

// --- crop ---

TEST(SelectionCrop, TranslucentShapeCropCopiesPixelsUnchanged) {
    TBitmap32 processed(30, 20, 0x80FF0000u), mask(30, 20);
    const TRect r{3, 2, 23, 16};
    DrawShapeMask(mask, TShapeKind::Ellipse, r);
    TBitmap32 target(5, 5, 0xFFFFFFFFu);
    // The target is resized to the 20 × 14 rectangle. Pixels outside the ellipse become fully
    // transparent, and inside ones keep their 0x80 alpha.
    ASSERT_TRUE(CropShape(target, processed, mask, r));
    EXPECT_EQ(target.Width(), 20);
    EXPECT_EQ(target.Height(), 14);
    EXPECT_EQ(target.Pixel(0, 0), 0u);   // corners transparent
    EXPECT_EQ(target.Pixel(19, 13), 0u); // corners transparent
    EXPECT_EQ(target.Pixel(10, 7), 0x80FF0000u);
}

TEST(SelectionCrop, EmptyShapeRegionCropsNothing) {
    TBitmap32 processed(10, 10, 0xFF00FF00u), mask(10, 10, kMaskOutside), target(2, 2, 0xFF123456u);
    // A mask with nothing inside returns false and leaves the target untouched.
    EXPECT_FALSE(CropShape(target, processed, mask, {2, 2, 5, 5}));
    EXPECT_EQ(target, TBitmap32(2, 2, 0xFF123456u));
}

TEST(SelectionCrop, LassoCropNeedsTwoColumnsAndTwoRows) {
    TBitmap32 processed(10, 10, 0xFF00FF00u), mask(10, 10, kMaskOutside), target(2, 2, 0xFF123456u);
    for (int y = 2; y < 7; ++y)
        mask.SetPixel(4, y, kMaskInside); // one column
    // A single inside column has no second column, so nothing is cropped.
    EXPECT_FALSE(CropLasso(target, processed, mask));
    EXPECT_EQ(target.Width(), 2);
    mask.SetPixel(5, 6, kMaskInside);
    // Adding (5, 6) gives bounds of x 4 to 6 and y 2 to 7, ends excluded. The crop is 2 × 5: (1,
    // 0) maps to the outside mask pixel (5, 2) and becomes 0, and (1, 4) maps to (5, 6).
    ASSERT_TRUE(CropLasso(target, processed, mask));
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 5);
    EXPECT_EQ(target.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(1, 0), 0u);
    EXPECT_EQ(target.Pixel(1, 4), 0xFF00FF00u);
    EXPECT_EQ(MaskBounds(mask), (TRect{4, 2, 6, 7}));
    // A mask with nothing inside has empty bounds.
    EXPECT_TRUE(MaskBounds(TBitmap32(3, 3, kMaskOutside)).IsEmpty());
}

// --- ants ---

TEST(SelectionAnts, PhaseCountsDownFromEightAndPatternIsFourOnFourOff) {
    int phase = kAntsPeriod;
    std::vector<int> seen;
    // Each step lowers the phase by one and wraps from 1 back to kAntsPeriod, here 8.
    for (int i = 0; i < 9; ++i)
        seen.push_back(phase = NextAntsPhase(phase));
    EXPECT_EQ(seen, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 8, 7}));
    std::string row;
    // The expected row is black where (x + y + phase) mod 8 is below 4. At phase 8, x 0 to 3 are
    // black, 4 to 7 white, and 8 and 9 black again.
    for (int x = 0; x < 10; ++x)
        row += AntsBlack(x, 0, 8) ? 'B' : 'W';
    EXPECT_EQ(row, "BBBBWWWWBB");
    EXPECT_FALSE(AntsBlack(1, 2, 1)); // (1 + 2 + 1) mod 8 = 4
    TBitmap32 outline(3, 2, kMaskOutside);
    outline.SetPixel(2, 0, kMaskInside);
    outline.SetPixel(0, 1, kMaskInside);
    // Inside pixels are listed in row order. The limited form keeps only those inside the
    // end-exclusive rectangle, which drops x = 2.
    EXPECT_EQ(OutlinePixels(outline), (std::vector<TPoint>{{2, 0}, {0, 1}}));
    EXPECT_EQ(OutlinePixels(outline, {0, 0, 2, 2}), (std::vector<TPoint>{{0, 1}}));
}

// --- lasso ---

TEST(LassoModel, KeyDistanceAndHandleSquare) {
    // Far means a squared distance above 400, that is more than 20 pixels; exactly 20 is not far.
    EXPECT_TRUE(FarFromKey({10, 10}, {31, 10}));  // 441 > 400
    EXPECT_FALSE(FarFromKey({10, 10}, {30, 10})); // exactly 20
    EXPECT_TRUE(FarFromKey({0, 0}, {15, 14}));    // 421
    EXPECT_FALSE(FarFromKey({0, 0}, {14, 14}));   // 392
    const TPoint start{50, 50};
    // The expected results fit a handle square reaching 4 pixels left and up from the start point
    // but only 3 pixels right and down.
    EXPECT_FALSE(InLassoHandle(start, {54, 50})); // + (4, 0) does not close
    EXPECT_TRUE(InLassoHandle(start, {53, 46}));  // + (3, -4) does
    EXPECT_TRUE(InLassoHandle(start, {46, 46}));
    EXPECT_FALSE(InLassoHandle(start, {45, 50}));
    EXPECT_FALSE(InLassoHandle(start, {50, 54}));
}

TEST(LassoModel, NearSegment) {
    struct Case {
        TPoint a, b, pos;
        bool near;
    };
    // On a horizontal segment, near means within 4 pixels across it. Points past either end are
    // not near, and a zero-length segment is never near, not even at its own point.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 4}, true},
        {{0, 0}, {10, 0}, {5, 5}, false},
        {{0, 0}, {10, 0}, {11, 0}, false},
        {{10, 0}, {0, 0}, {0, 0}, true},
        {{0, 0}, {10, 0}, {-1, 0}, false},
        {{0, 0}, {2, 10}, {1, 5}, true},
        {{0, 0}, {2, 10}, {6, 5}, false},
        {{0, 0}, {2, 10}, {5, 5}, true},
        {{0, 0}, {2, 10}, {1, 11}, false},
        {{3, 3}, {3, 3}, {3, 3}, false},
        // rnd(0.5) = 0 and rnd(1.5) = 2: halves go to even.
        {{0, 0}, {4, 2}, {1, 4}, true},
        {{0, 0}, {4, 2}, {1, 5}, false},
        {{0, 0}, {4, 2}, {3, -2}, true},
        {{0, 0}, {4, 2}, {3, 7}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearLassoSegment(c.a, c.b, c.pos), c.near)
            << c.a.X << "," << c.a.Y << " " << c.b.X << "," << c.b.Y << " at " << c.pos.X << ","
            << c.pos.Y;
}

TEST(LassoModel, HitTestsAndSegmentInsertIndex) {
    // Points 0 and 2 are keys; point 4 at (2, 2) lies within the handle of point 0.
    TLassoPoints l = Lasso({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}}, {0, 2});
    // The index returned is that of the segment's end point: (5, 2) lies beside the segment from
    // point 0 to point 1.
    EXPECT_EQ(l.SegmentAt({5, 2}), 1);
    EXPECT_EQ(l.SegmentAt({9, 5}), 2);
    EXPECT_EQ(l.SegmentAt({5, 9}), 3);
    EXPECT_EQ(l.SegmentAt({30, 30}), -1);
    EXPECT_EQ(l.KeyHandleAt({1, 1}), 0);   // point 4 at (2, 2) is no key
    EXPECT_EQ(l.PointHandleAt({1, 1}), 4); // the last point whose square holds it
    EXPECT_EQ(l.KeyHandleAt({14, 10}), -1);
    EXPECT_EQ(l.PointHandleAt({14, 10}), -1);
    EXPECT_EQ(l.KeyHandleAt({11, 12}), 2);
    // Insert at index 1 puts the point before the old point 1, so an index from SegmentAt splits
    // that segment; the key flag reaches both point lists.
    l.Insert(1, {5, 0}, true);
    EXPECT_EQ(l.Count(), 6);
    EXPECT_EQ(Positions(l.ImagePoints())[1], (TPoint{5, 0}));
    EXPECT_EQ(Positions(l.ImagePoints())[2], (TPoint{10, 0}));
    EXPECT_TRUE(l.ImagePoints()[1].IsKey);
    EXPECT_TRUE(l.ViewPoints()[1].IsKey);
}

TEST(LassoModel, ViewPointsRoundHalvesToEven) {
    // At scale 0.5, (5, 7) becomes (2.5, 3.5), which rounds to even as (2, 4).
    TLassoPoints l = Lasso({{5, 7}}, {0}, 0.5);
    EXPECT_EQ(Positions(l.ViewPoints())[0], (TPoint{2, 4}));
    // Rescaling works from the image point, giving (10, 14) rather than doubling the rounded view
    // point.
    l.Rescale(2);
    EXPECT_EQ(Positions(l.ViewPoints())[0], (TPoint{10, 14}));
    l.Rescale(0.25);
    l.Move(0, {6, 2}, false);
    EXPECT_EQ(Positions(l.ViewPoints())[0], (TPoint{2, 0})); // 1.5 → 2, 0.5 → 0
}

TEST(LassoModel, CloseNeedsTwoDifferentConsecutivePointsAndClearsLastKey) {
    // A single point, or points that all share one position, cannot close.
    EXPECT_FALSE(Lasso({{3, 3}}, {0}).CanClose());
    EXPECT_FALSE(Lasso({{3, 3}, {3, 3}, {3, 3}}, {0, 1, 2}).CanClose());
    TLassoPoints l = Lasso({{3, 3}, {3, 3}, {4, 3}}, {0, 1, 2});
    EXPECT_TRUE(l.CanClose());
    // Closing clears the key flag of the last point in both lists; earlier keys stay.
    l.Close();
    EXPECT_FALSE(l.ImagePoints().back().IsKey);
    EXPECT_FALSE(l.ViewPoints().back().IsKey);
    EXPECT_TRUE(l.ImagePoints()[1].IsKey);
}

TEST(LassoModel, MovingPointZeroOfAClosedOutlineMovesTheClosingPoint) {
    TLassoPoints l = Lasso({{0, 0}, {20, 0}, {20, 20}, {1, 1}}, {0, 1, 2}, 2);
    l.Close();
    // On a closed outline the last point follows point 0, here to image (5, 6) and view (10, 12)
    // at scale 2. Moving another point leaves it in place, and on an open outline moving point 0
    // leaves the last point alone.
    l.Move(0, {5, 6}, true);
    EXPECT_EQ(Positions(l.ImagePoints()).front(), (TPoint{5, 6}));
    EXPECT_EQ(Positions(l.ImagePoints()).back(), (TPoint{5, 6}));
    EXPECT_EQ(Positions(l.ViewPoints()).back(), (TPoint{10, 12}));
    l.Move(1, {30, 0}, true);
    EXPECT_EQ(Positions(l.ImagePoints()).back(), (TPoint{5, 6}));
    TLassoPoints open = Lasso({{0, 0}, {20, 0}, {1, 1}}, {0, 1});
    open.Move(0, {5, 6}, false);
    EXPECT_EQ(Positions(open.ImagePoints()).back(), (TPoint{1, 1}));
}

namespace {
// Eleven points, keys at 0, 3, 6 and 9; point 10 is the closing point.
TLassoPoints StraighteningFixture() {
    std::vector<TPoint> pts;
    // Image x is 10 i and y alternates between 0 and 1, so x / 10 gives the old index.
    for (int i = 0; i <= 10; ++i)
        pts.push_back({i * 10, i % 2});
    TLassoPoints l = Lasso(pts, {0, 3, 6, 9, 10}, 2);
    // Closing clears the key flag of point 10, which leaves keys 0, 3, 6 and 9.
    l.Close();
    return l;
}
std::vector<int> Xs(const std::vector<TLassoPoint>& points) {
    std::vector<int> xs;
    for (const TLassoPoint& p : points)
        xs.push_back(p.X);
    return xs;
}
} // namespace

TEST(LassoModel, StraighteningCases) {
    struct Case {
        const char* name;
        int k;
        bool done;
        std::vector<int> xs; // image x of the kept points (x / 10 = old index)
    };
    // The non-key points between the two keys on either side of k are dropped. For the first and
    // last key that span wraps through the end, and the last point becomes a copy of point 0 (x
    // 0). Point 10 is no key after closing, so straightening it does nothing.
    const Case cases[] = {
        {"middle key point", 6, true, {0, 10, 20, 30, 60, 90, 100}},
        {"first key point", 0, true, {0, 30, 40, 50, 60, 70, 80, 90, 0}},
        {"last key point", 9, true, {0, 10, 20, 30, 40, 50, 60, 90, 0}},
        {"after the last key point", 10, false, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    };
    for (const Case& c : cases) {
        TLassoPoints l = StraighteningFixture();
        EXPECT_EQ(l.Straighten(c.k), c.done) << c.name;
        EXPECT_EQ(Xs(l.ImagePoints()), c.xs) << c.name;
        // The fixture uses scale 2, so each view x is twice the image x.
        std::vector<int> viewXs;
        for (int x : c.xs)
            viewXs.push_back(2 * x);
        EXPECT_EQ(Xs(l.ViewPoints()), viewXs) << c.name;
    }
    // Flags are kept; the closing copy of point 0 is no key.
    TLassoPoints l = StraighteningFixture();
    l.Straighten(9);
    // After Straighten(9), index 7 holds old point 9 and index 8 holds the copy of point 0.
    EXPECT_TRUE(l.ImagePoints()[7].IsKey);
    EXPECT_TRUE(l.ImagePoints()[7].Straightened);
    EXPECT_TRUE(l.ViewPoints()[7].Straightened);
    EXPECT_FALSE(l.ImagePoints()[8].IsKey);
    EXPECT_FALSE(l.ImagePoints()[6].Straightened);
    // Once per point.
    EXPECT_TRUE(l.Straighten(6));
    const auto after = l.ImagePoints();
    EXPECT_FALSE(l.Straighten(6));
    EXPECT_EQ(l.ImagePoints(), after);
    // With k = 0 the copy of point 0 keeps its flags but is no key.
    TLassoPoints z = StraighteningFixture();
    z.Straighten(0);
    EXPECT_TRUE(z.ImagePoints().back().Straightened);
    EXPECT_FALSE(z.ImagePoints().back().IsKey);
}

TEST(LassoModel, TwoKeyPointsAreNeverStraightened) {
    // With only two keys, straightening either of them returns false and leaves the points as they
    // were.
    TLassoPoints l = Lasso({{0, 0}, {5, 1}, {10, 0}, {15, 1}, {20, 0}, {1, 1}}, {0, 4});
    l.Close();
    const auto before = l.ImagePoints();
    EXPECT_FALSE(l.Straighten(4));
    EXPECT_FALSE(l.Straighten(0));
    EXPECT_EQ(l.ImagePoints(), before);
}

TEST(LassoModel, MaskIsEvenOddSoASelfCrossingLoopLeavesAHole) {
    // A five-pointed star drawn in one stroke crosses itself: its centre is a hole,
    // its tips are inside.
    TLassoPoints star;
    const double cx = 50, cy = 50, r = 45;
    for (int i = 0; i < 5; ++i) {
        // Each step turns 144 degrees, so consecutive points skip one tip and the five segments
        // cross one another.
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star.Append(
            {int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a)))}, true);
    }
    TBitmap32 mask(100, 100);
    star.DrawMask(mask);
    EXPECT_FALSE(MaskInside(mask.Pixel(50, 50)));
    EXPECT_TRUE(MaskInside(mask.Pixel(50, 15))); // top tip
    EXPECT_FALSE(MaskInside(mask.Pixel(2, 2)));
    // Pixels outside are written as exactly kMaskOutside.
    EXPECT_EQ(mask.Pixel(2, 2), kMaskOutside);
    // A figure eight (two lobes crossing once) keeps both lobes.
    TLassoPoints eight = Lasso({{2, 2}, {20, 20}, {20, 2}, {2, 20}}, {0, 1, 2, 3});
    TBitmap32 m2(24, 24);
    eight.DrawMask(m2);
    EXPECT_TRUE(MaskInside(m2.Pixel(4, 11)));
    EXPECT_TRUE(MaskInside(m2.Pixel(18, 11)));
    EXPECT_FALSE(MaskInside(m2.Pixel(11, 4)));
}

TEST(LassoModel, SegmentBySegmentOutlineEqualsTheWholePolyline) {
    TLassoPoints l = Lasso({{1, 1}, {30, 4}, {12, 25}, {2, 20}, {29, 29}}, {0}, 1);
    TBitmap32 whole(32, 32, kMaskOutside), steps(32, 32, kMaskOutside);
    l.DrawOutline(whole);
    // Segment i joins point i − 1 to point i, so indices 1 to Count() − 1 together cover the whole
    // polyline.
    for (int i = 1; i < l.Count(); ++i)
        l.DrawOutlineSegment(steps, i);
    EXPECT_EQ(whole, steps);
}
