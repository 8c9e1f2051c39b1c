// Shapes on a target: scaling, bounds, masks, regions, faces, turns, and the collage
// composed from frame, background and pattern.
#include "Blend32.h"
#include "BoxBlur.h"
#include "CollageError.h"
#include "CollageTestFiles.h"
#include "PatternCollage.h"
#include "PatternTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace pixmora {
namespace {

using test::PhotoFile;

// ScaleCoord gives v·size/design truncated toward zero with a 64-bit product: 3·1002/400 = 7.515 →
// 7, −3 gives −7 and not −8, and −399/400 → 0. The product 2000000·5000 = 10^10 would overflow 32
// bits but still yields 25000000.
TEST(PatternShapes, ScalingTruncatesTowardZeroIn64Bits) {
    struct Row {
        int v, size, design, expected;
    } rows[] = {
        {3, 1002, 400, 7},    {-3, 1002, 400, -7},    {197, 1002, 400, 493},
        {396, 732, 400, 724}, {400, 5000, 400, 5000}, {2000000, 5000, 400, 25000000},
        {-1, 399, 400, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TPuzzleShape::ScaleCoord(r.v, r.size, r.design), r.expected) << r.v;
}

TEST(PatternShapes, BuiltInPatternOnTheFirstFramesInnerArea) {
    auto p = TPatternPuzzle::BuiltIn();
    ASSERT_EQ(p->Count(), 3);
    // 1002×732 is the inner area of the 1052×782 frame, inset by 25 on each side.
    p->Render(1002, 732);
    // The edges match ScaleCoord over 400 of design values such as 197 → 493 and 396 → 724.
    const TRect bounds[] = {{7, 5, 493, 360}, {7, 369, 493, 724}, {508, 5, 991, 724}};
    const TColor32 colors[] = {0xFFFF99C2, 0xFFB6D172, 0xFFFFDB72};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TPuzzleShape& s = *p->Shape(i);
        EXPECT_EQ(s.Bounds(), bounds[i]);
        // Bounds are inclusive, so the mask is the span plus one: 493 − 7 + 1 = 487 wide.
        EXPECT_EQ(s.Mask().Width(), bounds[i].Right - bounds[i].Left + 1);
        EXPECT_EQ(s.Mask().Height(), bounds[i].Bottom - bounds[i].Top + 1);
        EXPECT_EQ(s.FillColor(), colors[i]);
        // The face shows in the target at the shape's place.
        const int cx = (bounds[i].Left + bounds[i].Right) / 2,
                  cy = (bounds[i].Top + bounds[i].Bottom) / 2;
        EXPECT_EQ(p->Target().Pixel(cx, cy), colors[i]);
        EXPECT_EQ(p->HitTest({cx, cy}), i);
    }
    EXPECT_EQ(p->Shape(0)->MaskWidth(), 487);
    EXPECT_EQ(p->Shape(0)->MaskHeight(), 356);
    // x = 500 lies between shape 0's right edge, 493, and shape 2's left edge, 508.
    EXPECT_EQ(p->Target().Pixel(500, 300) >> 24, 0u); // the gap stays transparent
    EXPECT_EQ(p->HitTest({500, 300}), -1);
}

// FitRegionFor returns the largest rectangle with the mask's proportions, centred in the picture,
// with right and bottom exclusive. A 4000-wide region gives 4000·356/487 ≈ 2924 high, with top
// (3000 − 2924)/2 = 38. A 3000-high region gives 3000·484/720 ≈ 2016.7, a 2017 span from 991. A
// zero-size mask gives the whole picture, and a 1000×1 mask in a 1×1000 picture still gets one
// row, at 499.
TEST(PatternShapes, FitRegionIsTheLargestCentredRegionOfTheMasksProportions) {
    struct Row {
        int pw, ph, mw, mh;
        TRect expected;
    } rows[] = {
        {4000, 3000, 487, 356, {0, 38, 4000, 2962}}, {4000, 3000, 484, 720, {991, 0, 3008, 3000}},
        {4000, 3000, 0, 0, {0, 0, 4000, 3000}},      {300, 300, 100, 100, {0, 0, 300, 300}},
        {1, 1000, 1000, 1, {0, 499, 1, 500}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TPuzzleShape::FitRegionFor(r.pw, r.ph, r.mw, r.mh), r.expected)
            << r.mw << "x" << r.mh;
}

// SetRect takes inclusive corners, so {0,0,199,99} is 200×100. In a 400×400 photo the fitted
// region is therefore 400 wide and 200 high, centred at top 100.
TEST(PatternShapes, RegionsFollowTheShapeUntilTheUserSetsOne) {
    TRectPuzzleShape s(400, 400);
    s.SetRect({0, 0, 199, 99});
    s.Build();
    ASSERT_TRUE(s.SetPhotoFile(PhotoFile(400, 400)));
    EXPECT_EQ(s.Region(), (TRect{0, 100, 400, 300}));
    // A shape that turns gets a fitted region again.
    s.RotateCW();
    // Turned, the shape is 100×200, so the refitted region is 200×400, centred at left 100.
    s.Build();
    EXPECT_EQ(s.Region(), (TRect{100, 0, 300, 400}));
    // The user's region is clamped, kept, and not refitted.
    EXPECT_FALSE(s.SetRegion({50, 50, 50, 80}));
    // Clamped to the 400×400 photo: {0,0,120,400}.
    EXPECT_TRUE(s.SetRegion({-10, -10, 120, 500}));
    EXPECT_EQ(s.Region(), (TRect{0, 0, 120, 400}));
    s.RotateCCW();
    s.Build();
    EXPECT_EQ(s.Region(), (TRect{0, 0, 120, 400}));
    // Unusable files leave the shape as it was.
    EXPECT_FALSE(s.SetPhotoFile(test::TextFile("notes.txt", "text")));
    EXPECT_FALSE(s.SetPhotoFile(test::CollageTestDir() + "/missing.png"));
    EXPECT_EQ(s.FileName(), PhotoFile(400, 400));
}

// A 100×200 shape over a 300×200 photo takes the full height of 200 and a width of 100, centred at
// left (300 − 100)/2 = 100.
TEST(PatternShapes, PhotoTurnsRefitAndFlipsKeepTheRegion) {
    TRectPuzzleShape s(400, 400);
    s.SetRect({0, 0, 99, 199});
    s.Build();
    ASSERT_TRUE(s.SetPhotoFile(PhotoFile(300, 200)));
    const TRect fitted = s.Region();
    EXPECT_EQ(fitted, (TRect{100, 0, 200, 200}));
    // Flips keep both the fitted region and the user's region.
    s.FlipPhoto(true);
    EXPECT_EQ(s.Region(), fitted);
    EXPECT_TRUE(s.SetRegion({0, 0, 50, 100}));
    s.FlipPhoto(false);
    EXPECT_EQ(s.Region(), (TRect{0, 0, 50, 100}));
    // Turning the photo makes it 200×300 and refits the region: 300 high needs 150 wide, left (200
    // − 150)/2 = 25. The user's region is dropped, as RegionSetByUser shows.
    s.RotatePhoto(true);
    EXPECT_EQ(s.PhotoWidth(), 200);
    EXPECT_EQ(s.PhotoHeight(), 300);
    EXPECT_EQ(s.Region(), (TRect{25, 0, 175, 300}));
    EXPECT_FALSE(s.RegionSetByUser());
}

// Every covered pixel must carry the fill's exact colour channels, with alpha equal to the mask's
// low byte at the same spot offset by VisibleRect. So partly covered edge pixels differ from
// interior ones only in alpha.
TEST(PatternShapes, FacesAreMergedSoAntialiasedEdgesKeepTheirColour) {
    TPatternPuzzle p;
    auto e = std::make_unique<TEllipsePuzzleShape>(100, 100);
    e->SetRect({10, 10, 90, 70});
    e->SetFillColor(0xFF4080C0);
    p.Add(std::move(e));
    p.Render(100, 100);
    int edge = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const TColor32 c = p.Target().Pixel(x, y);
            const std::uint32_t a = c >> 24;
            if (a == 0) continue;
            EXPECT_EQ(c & 0xFFFFFF, 0x4080C0u) << x << "," << y;
            EXPECT_EQ(a, p.Shape(0)->Mask().Pixel(x - p.Shape(0)->VisibleRect().Left,
                                                  y - p.Shape(0)->VisibleRect().Top) &
                             0xFF);
            edge += a < 255;
        }
    // More than 50 partly transparent pixels show that the edge is antialiased.
    EXPECT_GT(edge, 50);
}

TEST(PatternShapes, RoundedCornersStayInsideTheBounds) {
    // For each size the mask is size + 1 wide, and every hit-outline point lies in 0..size within
    // 0.01. So the corner arcs never bulge out of even a 4-pixel rectangle.
    for (int size : {4, 9, 10, 60}) {
        SCOPED_TRACE(size);
        TRectPuzzleShape s(400, 400);
        s.SetRect({0, 0, size, size});
        s.SetRoundedCorner(true);
        s.Build();
        ASSERT_EQ(s.Mask().Width(), size + 1);
        for (const TFloatPoint& q : s.HitOutline()) {
            EXPECT_GE(q.X, -0.01);
            EXPECT_GE(q.Y, -0.01);
            EXPECT_LE(q.X, size + 0.01);
            EXPECT_LE(q.Y, size + 0.01);
        }
    }
    TRectPuzzleShape s(400, 400);
    s.SetRect({0, 0, 60, 40});
    s.SetRoundedCorner(true);
    s.Build();
    EXPECT_LT(s.Mask().Pixel(0, 0) & 0xFF, 40u);   // the corner is cut off
    EXPECT_EQ(s.Mask().Pixel(30, 1) & 0xFF, 255u); // the edge middle is not
    EXPECT_EQ(s.Mask().Pixel(30, 20), 0xFFFFFFFFu);
    // Contains follows the rounded outline: (0.2,0.2), inside the cut corner, is outside the
    // shape.
    EXPECT_TRUE(s.Contains({30.5, 0.5}));
    EXPECT_FALSE(s.Contains({0.2, 0.2}));
}

// MaskWidth reports the whole shape, 1000 − (−900) + 1 = 1901. Mask holds only the part inside the
// 100×100 target, the VisibleRect {0,50,100,100} with right and bottom exclusive: 100×50.
TEST(PatternShapes, ShapesBeyondTheTargetKeepMasksOfTheVisiblePartOnly) {
    TPatternPuzzle p;
    // The design equals the target size, so coordinates are used unscaled.
    p.SetDesignSize(100, 100);
    auto r = std::make_unique<TRectPuzzleShape>(100, 100);
    r->SetRect({-900, 50, 1000, 1000});
    p.Add(std::move(r));
    p.Render(100, 100);
    const TPuzzleShape& s = *p.Shape(0);
    EXPECT_EQ(s.MaskWidth(), 1901);
    EXPECT_EQ(s.VisibleRect(), (TRect{0, 50, 100, 100}));
    EXPECT_EQ(s.Mask().Width(), 100);
    EXPECT_EQ(s.Mask().Height(), 50);
    EXPECT_EQ(p.Target().Pixel(50, 75), 0xFFFFFFFFu);
}

// Four vertices around centre (100,100), starting at (150,100) with radius 50, each rounded to
// whole design pixels.
TEST(PatternShapes, RegularPolygonVerticesAreRoundedInDesignPixels) {
    TRegularPolygonPuzzleShape s(400, 400);
    s.SetGeometry({100, 100}, {150, 100}, 4);
    EXPECT_EQ(s.Vertices(), (std::vector<TPoint>{{150, 100}, {100, 150}, {50, 100}, {100, 50}}));
    // Handles are the vertices times the scale: 150·2.5 = 375 and 100·2.5 = 250.
    s.SetScale(2.5f, 2.5f);
    EXPECT_EQ(s.GetHandles(),
              (std::vector<TPoint>{{375, 250}, {250, 375}, {125, 250}, {250, 125}}));
    // Two sides give no vertices, and Build then leaves the shape unbuilt.
    s.SetGeometry({100, 100}, {150, 100}, 2);
    EXPECT_TRUE(s.Vertices().empty());
    s.Build();
    EXPECT_FALSE(s.Built());
}

TEST(PatternShapes, ClosedCurveControlPoints) {
    EXPECT_EQ(TClosedCurvePuzzleShape::ControlPointsFor({100, 100}, {130, 120}, 2),
              (std::vector<TPoint>{
                  {100, 80}, {70, 80}, {70, 120}, {100, 120}, {130, 120}, {130, 80}, {100, 80}}));
    const auto tri = TClosedCurvePuzzleShape::ControlPointsFor({100, 100}, {150, 100}, 3);
    // The lists hold 3n + 1 points, 7 for n = 2 and 10 for n = 3, with the last equal to the
    // first.
    ASSERT_EQ(tri.size(), 10u);
    EXPECT_EQ(tri[0], tri[1]);
    EXPECT_EQ(tri[2], tri[3]);
    EXPECT_EQ(tri[3], tri[4]);
    EXPECT_EQ(tri[8], tri[9]);
    EXPECT_EQ(tri[0], tri[9]);
    // Moving the first control point moves the last too.
    TClosedCurvePuzzleShape c(400, 400);
    c.SetGeometry({100, 100}, {150, 100}, 3);
    // Moving handle 0 moves the closing point too, so the curve stays closed.
    c.MoveHandle(0, {160, 90});
    EXPECT_EQ(c.ControlPoints().back(), (TPoint{160, 90}));
    // Stray control points that make no whole segment are not drawn.
    TPatternPuzzle p;
    test::Bytes f;
    // A one-shape file on a 100×100 design whose record lists six control points, while one whole
    // segment takes four; (99,0) and (0,99) are left over.
    f.Header(1, 100, 100).I(4).I(0xFF000000).I(50).I(50).I(60).I(50).I(1).I(6);
    for (TPoint q : {TPoint{10, 10}, TPoint{90, 10}, TPoint{90, 90}, TPoint{10, 90}, TPoint{99, 0},
                     TPoint{0, 99}})
        f.I(q.X).I(q.Y);
    ASSERT_TRUE(p.LoadFromBytes(f.b).ok);
    const TRect b = p.Shape(0)->Bounds();
    // The four used points keep Left, Top and Bottom at 10, 10 and 90 and Right at most 70. The
    // strays would have pulled Top and Left to 0 and Bottom to 99.
    EXPECT_EQ(b.Left, 10);
    EXPECT_EQ(b.Top, 10);
    EXPECT_EQ(b.Bottom, 90);
    EXPECT_LE(b.Right, 70);
}

// Loads five shapes, kinds 1 to 5, on a 400×400 design. SaveToBytes records the loaded state so
// that each turned and flipped shape can be compared with a fresh load.
TEST(PatternShapes, TurnsAndFlipsOfEveryKind) {
    test::Bytes f;
    f.Header(5, 400, 400);
    f.I(1).I(0).I(10).I(20).I(110).I(60);
    f.I(2).I(0).I(3).I(10).I(10).I(61).I(15).I(20).I(70);
    f.I(3).I(0).I(100).I(100).I(140).I(110).I(5);
    f.I(4).I(0).I(50).I(50).I(80).I(50).I(1).I(4).I(10).I(10).I(90).I(13).I(90).I(90).I(10).I(10);
    f.I(5).I(0).I(3).I(4).I(150).I(91);
    TPatternPuzzle p;
    ASSERT_TRUE(p.LoadFromBytes(f.b).ok);
    const auto original = p.SaveToBytes();
    for (int i = 0; i < p.Count(); ++i) {
        TPuzzleShape& s = *p.Shape(i);
        SCOPED_TRACE(s.Kind());
        s.Build();
        const TRect b = s.Bounds();
        s.RotateCW();
        s.Build();
        const int w = b.Right - b.Left, h = b.Bottom - b.Top;
        if (s.Kind() == skRectangle || s.Kind() == skPolygon) {
            // A quarter turn about the centre swaps width and height: with w = 100 and h = 40,
            // Left moves by +30 and Top by −30.
            EXPECT_EQ(s.Bounds(), (TRect{b.Left + (w - h) / 2, b.Top + (h - w) / 2,
                                         b.Left + (w - h) / 2 + h, b.Top + (h - w) / 2 + w}));
        }
        // RotateCCW undoes the turn and each flip is done twice, so these shapes should save
        // exactly as they loaded.
        s.RotateCCW();
        if (s.Kind() != skRegularPolygon) { // regenerated vertices may round differently
            s.FlipHorizontal();
            s.FlipHorizontal();
            s.FlipVertical();
            s.FlipVertical();
        }
    }
    // The regular polygon is regenerated from a turned vertex: compare the others.
    TPatternPuzzle o;
    ASSERT_TRUE(o.LoadFromBytes(original).ok);
    for (int i : {0, 1, 3, 4}) {
        std::vector<std::uint8_t> a, b;
        p.Shape(i)->SaveToStream(a);
        o.Shape(i)->SaveToStream(b);
        EXPECT_EQ(a, b) << i;
    }
}

// Handle 4 is the bottom-right corner; MoveHandle returns the index of the handle now under the
// pointer.
TEST(PatternShapes, RectangleHandleDraggedPastTheOppositeSideStaysUnderThePointer) {
    TRectPuzzleShape s(400, 400);
    s.SetRect({100, 100, 200, 200});
    EXPECT_EQ(s.MoveHandle(4, {250, 260}), 4);
    EXPECT_EQ(s.Rect(), (TRect{100, 100, 250, 260}));
    // The right-middle handle dragged to x = 50, left of the left side at 100, swaps the sides.
    // The rectangle spans 50..100, and the pointer holds the left-middle handle 7, at (100 +
    // 260)/2 = 180.
    EXPECT_EQ(s.MoveHandle(3, {50, 150}), 7); // right middle past the left side
    EXPECT_EQ(s.Rect(), (TRect{50, 100, 100, 260}));
    EXPECT_EQ(s.GetHandles()[7], (TPoint{50, 180}));
    // The top-left handle dragged past both opposite sides to (300,300) normalises the rectangle
    // and becomes the bottom-right handle 4.
    EXPECT_EQ(s.MoveHandle(0, {300, 300}), 4);
    EXPECT_EQ(s.Rect(), (TRect{100, 260, 300, 300}));
}

TEST(PatternPuzzle, AddImageFilesFillsOnlyEmptyShapesAndSkipsUnusableFiles) {
    auto p = TPatternPuzzle::BuiltIn();
    p->Render(300, 300);
    ASSERT_TRUE(p->SetPhotoFile(1, PhotoFile(40, 30)));
    const std::string bad = test::TextFile("bad.png", "no picture");
    // The unreadable file is skipped, and the two empty shapes take the next two good files in
    // order. The fourth file finds no empty shape, so the count is 2.
    EXPECT_EQ(p->AddImageFiles({bad, PhotoFile(50, 30), PhotoFile(60, 30), PhotoFile(70, 30)}), 2);
    EXPECT_EQ(p->Shape(0)->FileName(), PhotoFile(50, 30));
    EXPECT_EQ(p->Shape(1)->FileName(), PhotoFile(40, 30));
    EXPECT_EQ(p->Shape(2)->FileName(), PhotoFile(60, 30));
    EXPECT_EQ(p->EmptyCount(), 0);
    // Replacing and removing act on the shape that holds the named file; removal leaves that shape
    // empty.
    p->ReplaceImageFile(PhotoFile(40, 30), PhotoFile(80, 30));
    EXPECT_EQ(p->Shape(1)->FileName(), PhotoFile(80, 30));
    p->RemoveImageFile(PhotoFile(50, 30));
    EXPECT_FALSE(p->Shape(0)->HasPhoto());
    EXPECT_EQ(p->EmptyCount(), 1);
    p->ClearPhotos();
    EXPECT_EQ(p->EmptyCount(), 3);
}

TEST(PatternPuzzle, SelectionDuplicateAndDelete) {
    auto p = TPatternPuzzle::BuiltIn();
    p->Select(1);
    p->Shape(1)->SetRoundedCorner(true);
    // The copy is appended at index 3 and becomes the only selection, keeping the fill colour and
    // rounded corners.
    p->DuplicateSelected();
    ASSERT_EQ(p->Count(), 4);
    EXPECT_EQ(p->SelectedIndex(), 3);
    EXPECT_EQ(p->SelectedCount(), 1);
    EXPECT_EQ(p->Shape(3)->FillColor(), p->Shape(1)->FillColor());
    EXPECT_TRUE(p->Shape(3)->RoundedCorner());
    // {3,202,197,396} is in design units; ScaleCoord over 400 at 1002×732 turns it into
    // {7,369,493,724}, shape 1's rendered bounds.
    EXPECT_EQ(static_cast<TRectPuzzleShape*>(p->Shape(3))->Rect(), (TRect{3, 202, 197, 396}));
    p->MoveSelected(10, -2);
    // MoveSelected shifts by design units: +10 across and −2 down.
    EXPECT_EQ(static_cast<TRectPuzzleShape*>(p->Shape(3))->Rect(), (TRect{13, 200, 207, 394}));
    p->SetSelectedFill(0xFF000000);
    EXPECT_EQ(p->Shape(3)->FillColor(), 0xFF000000u);
    p->DeleteSelected();
    EXPECT_EQ(p->Count(), 3);
    // Deleting clears the selection, so a second DeleteSelected removes nothing.
    EXPECT_EQ(p->SelectedIndex(), -1);
    p->DeleteSelected();
    EXPECT_EQ(p->Count(), 3);
    p->Render(0, 10); // ignored
    p->Render(10, 10);
    EXPECT_EQ(p->Target().Width(), 10);
}

// --- the composed collage ---

// Pieces of the first frame's size: corner 31 × 31, edge piece 30 wide.
struct Pieces {
    TBitmap32 corner{31, 31, 0xFF808080}, edge{30, 31, 0xFFC0C0C0};
};

TEST(PatternCollage, CanvasSizesFollowTheRequestedSize) {
    // PiecesFor rounds a positive (size − 2·corner)/edge up: (1024 − 62)/30 ≈ 32.07 → 33, and 62 +
    // 33·30 = 1052 ≥ 1024. 4982 needs exactly 164 pieces. 4983 would need 165, a 5012 canvas, and
    // is refused with nullopt.
    EXPECT_EQ(TPatternCollage::PiecesFor(1024, 31, 30), 33);
    EXPECT_EQ(TPatternCollage::PiecesFor(768, 31, 30), 24);
    EXPECT_EQ(TPatternCollage::PiecesFor(100, 31, 30), 2);
    EXPECT_EQ(TPatternCollage::PiecesFor(4982, 31, 30), 164);
    EXPECT_EQ(TPatternCollage::PiecesFor(4983, 31, 30), std::nullopt);
    EXPECT_EQ(TPatternCollage::PiecesFor(10, 31, 30), -1); // −52 / 30: plain division
    EXPECT_EQ(TPatternCollage::PiecesFor(2147483647, 31, 30), std::nullopt);
    // Negative spans use plain division without overflow: (−2147483648 − 62)/30 truncates to
    // −71582790.
    EXPECT_EQ(TPatternCollage::PiecesFor(-2147483647 - 1, 31, 30), -71582790);

    TPatternCollage c;
    EXPECT_FALSE(c.SetCanvasWidth(500)); // no frame yet: nothing to size
    const Pieces p;
    c.SetFramePieces(p.corner, p.edge);
    // With no size asked for, the canvas matches 1024×768 sized up to whole pieces: 33 and 24
    // pieces, 1052×782.
    EXPECT_EQ(c.CanvasWidth(), 1052);
    EXPECT_EQ(c.CanvasHeight(), 782);
    EXPECT_TRUE(c.SetCanvasWidth(100));
    // 100 asks for 2 pieces: 62 + 2·30 = 122.
    EXPECT_EQ(c.CanvasWidth(), 122);
    EXPECT_TRUE(c.SetCanvasWidth(4982));
    EXPECT_EQ(c.CanvasWidth(), 4982);
    // The refused width leaves the canvas at 4982.
    EXPECT_FALSE(c.SetCanvasWidth(4983));
    EXPECT_EQ(c.CanvasWidth(), 4982);
    EXPECT_FALSE(c.SetCanvasHeight(2147483647));
    // PiecesFor gives −1 for 10, yet the canvas is two pieces high, 122.
    EXPECT_TRUE(c.SetCanvasHeight(10));
    EXPECT_EQ(c.CanvasHeight(), 122);
    // Another frame derives its size from the size asked for, not the one made.
    EXPECT_TRUE(c.SetCanvasWidth(1024));
    EXPECT_TRUE(c.SetCanvasHeight(768));
    const TBitmap32 corner2(41, 41, 0xFF808080), edge2(40, 41, 0xFF808080);
    c.SetFramePieces(corner2, edge2);
    c.SetFramePieces(p.corner, p.edge);
    EXPECT_EQ(c.CanvasWidth(), 1052);
    EXPECT_EQ(c.CanvasHeight(), 782);
}

TEST(PatternCollage, TextureErrorsAndBackgrounds) {
    TPatternCollage c;
    const auto message = [&](const TBitmap32* b) {
        try {
            c.SetTexture(b);
        } catch (const ECollageError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(nullptr),
              "[Error] TPatternPuzzleTool.SetTexture() -- Parameter AImage is nil.");
    const TBitmap32 empty;
    EXPECT_EQ(
        message(&empty),
        "[Error] TPatternPuzzleTool.SetTexture() -- The size of parameter AImage is invalid.");
    // The background mode is 0 before any texture; the two refused textures leave it there, and a
    // valid one sets it to 1.
    EXPECT_EQ(c.BackgroundMode(), 0);
    const TBitmap32 tile(3, 2, 0xFF112233);
    EXPECT_EQ(message(&tile), "");
    EXPECT_EQ(c.BackgroundMode(), 1);
}

// The frame, background and pattern by the plain formulas, pixel by pixel.
TEST(PatternCollage, RebuildMatchesThePlainFormulas) {
    // Corner alpha varies in the outer four rows and columns, and edge alpha is 100 in the top
    // three rows. This gives the mask partly transparent pixels for the formulas to handle.
    TBitmap32 corner(30, 30), edge(10, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x)
            corner.SetPixel(x, y,
                            (std::uint32_t(x < 4 || y < 4 ? (x + y) * 30 % 256 : 255) << 24) |
                                std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8) << 8 | 0x80);
        for (int x = 0; x < 10; ++x)
            edge.SetPixel(
                x, y, (std::uint32_t(y < 3 ? 100 : 255) << 24) | 0x00C08040u | std::uint32_t(x));
    }
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        TPatternCollage c;
        c.SetFramePieces(corner, edge);
        // 80 = 2·30 + 2·10 and 90 = 2·30 + 3·10 exactly, so the canvas keeps the sizes asked for.
        ASSERT_TRUE(c.SetCanvasWidth(80));
        ASSERT_TRUE(c.SetCanvasHeight(90));
        TBitmap32 tile(7, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                tile.SetPixel(x, y, 0xFF000000u | std::uint32_t(x * 30 << 16 | y * 50 << 8 | 77));
        if (mode == 0)
            c.SetBackColor(0xFF6699CC);
        else
            c.SetTexture(&tile);
        // The default pattern is replaced by a single rectangle made with 10×10.
        c.Pattern().Clear();
        auto shape = std::make_unique<TRectPuzzleShape>(10, 10);
        shape->SetRect({2, 2, 8, 8});
        shape->SetFillColor(0xFF203040);
        c.Pattern().Add(std::move(shape));
        c.Rebuild();

        const TBitmap32& mask = c.Frame().Mask();
        TBitmap32 ref(mask.Width(), mask.Height());
        for (int y = 0; y < ref.Height(); ++y)
            for (int x = 0; x < ref.Width(); ++x) {
                // The background is either the plain colour or the tile repeated from the canvas
                // origin.
                const TColor32 b = mode == 0 ? 0xFF6699CCu : tile.Pixel(x % 7, y % 5);
                const TColor32 m = mask.Pixel(x, y);
                TColor32 v = m & 0xFF000000u;
                // Only fully opaque mask pixels take the background, channel by channel as
                // m·b/255. Other pixels keep the mask's alpha with zero colour.
                if ((m >> 24) == 255)
                    for (int s = 0; s < 24; s += 8)
                        v |= (((m >> s) & 0xFF) * ((b >> s) & 0xFF) / 255) << s;
                ref.SetPixel(x, y, v);
            }
        TBitmap32 soft = ref;
        // The blurred copy is then merged over the sharp reference, weighted by its own alpha.
        BoxBlur(soft, 1, 3);
        for (int y = 0; y < ref.Height(); ++y)
            for (int x = 0; x < ref.Width(); ++x) {
                const TColor32 f = soft.Pixel(x, y);
                ref.SetPixel(x, y, MergeWeighted(f, ref.Pixel(x, y), f >> 24));
            }
        // Last, the pattern target is merged onto the inner rectangle, weighted by its alpha, and
        // the canvas must match the result exactly.
        const TRect inner = c.InnerRect();
        const TBitmap32& target = c.Pattern().Target();
        ASSERT_EQ(target.Width(), inner.Width());
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                const TColor32 f = target.Pixel(x, y);
                const TColor32 b = ref.Pixel(inner.Left + x, inner.Top + y);
                ref.SetPixel(inner.Left + x, inner.Top + y, MergeWeighted(f, b, f >> 24));
            }
        ASSERT_EQ(c.Canvas().Width(), ref.Width());
        int diff = 0;
        for (int y = 0; y < ref.Height(); ++y)
            for (int x = 0; x < ref.Width(); ++x)
                if (c.Canvas().Pixel(x, y) != ref.Pixel(x, y) && ++diff < 4)
                    ADD_FAILURE() << x << "," << y << " " << std::hex << c.Canvas().Pixel(x, y)
                                  << " " << ref.Pixel(x, y);
        EXPECT_EQ(diff, 0);
    }
}

// A rebuild redraws only where faces changed; after each kind of change the canvas is
// the one a collage built from scratch in that state shows.
TEST(PatternCollage, PartialRebuildsEqualAFullBuild) {
    TBitmap32 corner(30, 30, 0xFF808080u), edge(10, 30, 0xFFA0A0A0u);
    // setUp builds once with the shadow on and then adds two photos, which only a later Rebuild
    // draws.
    const auto setUp = [&](TPatternCollage& c) {
        c.SetFramePieces(corner, edge);
        ASSERT_TRUE(c.SetCanvasWidth(300));
        ASSERT_TRUE(c.SetCanvasHeight(200));
        c.SetShadow(true);
        c.Rebuild();
        ASSERT_EQ(c.Pattern().AddImageFiles({PhotoFile(90, 60), PhotoFile(50, 80)}), 2);
    };
    using Step = std::function<void(TPatternCollage&)>;
    // The steps are cumulative. After each one the live collage rebuilds in place, while a fresh
    // collage replays every step so far and rebuilds once; the two canvases must be equal.
    const std::pair<const char*, Step> steps[] = {
        {"flip", [](TPatternCollage& c) { c.Pattern().Shape(0)->FlipPhoto(true); }},
        {"fill", [](TPatternCollage& c) { c.Pattern().Shape(2)->SetFillColor(0xFF10C020u); }},
        {"move",
         [](TPatternCollage& c) {
             c.Pattern().Select(1);
             c.Pattern().MoveSelected(-30, 25);
         }},
        {"delete",
         [](TPatternCollage& c) {
             c.Pattern().Select(0);
             c.Pattern().DeleteSelected();
         }},
        {"rounded", [](TPatternCollage& c) { c.SetRoundedCorner(true); }},
        {"background", [](TPatternCollage& c) { c.SetBackColor(0xFF334455u); }},
    };
    TPatternCollage live;
    setUp(live);
    live.Rebuild();
    // The pointers point into steps, which outlives the loop.
    std::vector<const Step*> done;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(live);
        live.Rebuild();
        done.push_back(&step);
        TPatternCollage fresh;
        setUp(fresh);
        for (const Step* s : done)
            (*s)(fresh);
        fresh.Rebuild();
        ASSERT_EQ(live.Canvas().Width(), fresh.Canvas().Width());
        EXPECT_TRUE(live.Canvas() == fresh.Canvas());
    }
}

} // namespace
} // namespace pixmora
