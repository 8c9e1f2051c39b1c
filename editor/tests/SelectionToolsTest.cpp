/*
 * Tests the selection tools on a real, shown image view. The constructors reject a null view. The
 * shape selections start on the middle third, dim everything outside from 200 to 120, run marching
 * ants on a timer, move and resize with the mouse, crop and commit from their processed bitmap,
 * and redraw for a new scale. The lasso is drawn and edited with the mouse, closes only near its
 * start point, and can be reset and rescaled. A tool's destruction gives the view back its
 * handlers and layers.
 */
#include "SelectionTools.h"
#include "ImageView.h"
#include "ViewLayers.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace pixmora;

namespace {

// A shown view with a grey picture whose channels are all 200.
std::unique_ptr<TImgView32> MakeView(int w, int h, double scale = 1) {
    auto v = std::make_unique<TImgView32>();
    // The widget is 200 pixels larger than the picture, so presses left of the picture and moves
    // past its right edge still land on the view.
    v->resize(w + 200, h + 200);
    v->SetScale(scale);
    v->Bitmap().SetSize(w, h, 0xFFC8C8C8u);
    v->show();
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a helper that returns a
    // value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    return v;
}

QPoint At(TImage32& v, int x, int y) {
    return v.BitmapToControl(QPoint(x, y));
}

} // namespace

TEST(SelectionTools, NoViewIsAnError) {
    try {
        // The constructor must throw for a null view; reaching FAIL means it did not.
        TEllipticalSelection s(nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Error -- Parameter AImage32 is nil");
    }
    EXPECT_THROW(TLassoSelection(nullptr), std::invalid_argument);
}

TEST(ShapeSelection, StartsInTheMiddleThirdDimmedOutsideWithAntsRunning) {
    auto v = MakeView(300, 300);
    TRoundRectangularSelection s(v.get());
    // One third of 300 gives the corners (100, 100) and (200, 200).
    EXPECT_EQ(s.TopLeft(), (TPoint{100, 100}));
    EXPECT_EQ(s.BottomRight(), (TPoint{200, 200}));
    EXPECT_EQ(v->Bitmap().Pixel(10, 10), 0xFF787878u); // 200 shows as 120
    EXPECT_EQ(v->Bitmap().Pixel(150, 150), 0xFFC8C8C8u);
    // Background keeps the undimmed picture, which is what the dimming is computed from.
    EXPECT_EQ(s.Background().Pixel(10, 10), 0xFFC8C8C8u);
    EXPECT_TRUE(s.AntsActive());
    EXPECT_EQ(s.AntsTimer().interval(), 120);
    EXPECT_EQ(s.Outline().Width(), v->BitmapRect().width());
    // The band sits over the rectangle and shows only its handles.
    EXPECT_EQ(s.RubberBand()->ControlRect().toRect().topLeft(), At(*v, 100, 100));
    EXPECT_EQ(s.RubberBand()->FrameStipple(), (std::vector<TColor32>{0u}));
    // A tick repaints the border, not the whole figure.
    const QRegion region = s.AntsRegion();
    const int phase = s.AntsPhase();
    s.AntsTick();
    EXPECT_EQ(s.AntsPhase(), NextAntsPhase(phase));
    // The border's area is summed over the region's rectangles in long, which keeps the
    // multiplication out of int range.
    long area = 0;
    for (const QRect& r : region)
        area += long(r.width()) * r.height();
    EXPECT_GT(area, 0);
    // Half of the 100 × 100 figure is 5000, so a region smaller than that cannot be the filled
    // figure.
    EXPECT_LT(area, 100 * 100 / 2);
}

TEST(ShapeSelection, DraggingMovesAndHandlesClampOnlyTheirEdge) {
    auto v = MakeView(300, 300);
    TEllipticalSelection s(v.get());
    // Move: drag inside the band 150 pixels to the left.
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 150, 150));
    QTest::mouseMove(v.get(), At(*v, 80, 150));
    QTest::mouseMove(v.get(), At(*v, 0, 150));
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, At(*v, 0, 150));
    // Moving 150 to the left would put the left edge at 100 − 150 = −50. It stops at 0, and the
    // right edge follows to 100, so the size is kept.
    EXPECT_EQ(s.TopLeft(), (TPoint{0, 100}));
    EXPECT_EQ(s.BottomRight(), (TPoint{100, 200}));
    EXPECT_TRUE(s.AntsActive());
    EXPECT_TRUE(MaskInside(s.Mask().Pixel(50, 150)));
    EXPECT_FALSE(MaskInside(s.Mask().Pixel(150, 150)));
    // After the move, the old centre (150, 150) lies outside and is dimmed to 120, while (50, 150)
    // is inside and shows at full value.
    EXPECT_EQ(v->Bitmap().Pixel(150, 150), 0xFF787878u);
    EXPECT_EQ(v->Bitmap().Pixel(50, 150), 0xFFC8C8C8u);
    // The right handle dragged past the right edge: only the right edge clamps.
    const QPoint handle = s.RubberBand()->ControlRect().toRect().topLeft() +
                          QPoint(s.RubberBand()->ControlRect().toRect().width(),
                                 s.RubberBand()->ControlRect().toRect().height() / 2);
    QTest::mousePress(v.get(), Qt::LeftButton, {}, handle);
    QTest::mouseMove(v.get(), handle + QPoint(120, 0));
    QTest::mouseMove(v.get(), handle + QPoint(260, 0));
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, handle + QPoint(260, 0));
    EXPECT_EQ(s.TopLeft(), (TPoint{0, 100}));
    // At scale 1 the right edge would reach 100 + 260 = 360. It clamps at the picture width of
    // 300, and the left edge stays at 0.
    EXPECT_EQ(s.BottomRight(), (TPoint{300, 200}));
}

TEST(ShapeSelection, CropAndCommitUseProcessed) {
    auto v = MakeView(60, 30);
    TEllipticalSelection s(v.get());
    // The processed bitmap is filled with a half-transparent colour. UpdateView puts it on the
    // view, so the centre pixel shows it.
    s.Processed().Clear(0x80FF0000u);
    s.UpdateView();
    EXPECT_EQ(v->Bitmap().Pixel(30, 15), 0x80FF0000u);
    TBitmap32 cut;
    ASSERT_TRUE(s.Crop(cut));
    // The ellipse's box is the middle third of 60 × 30, which is 20 × 10. Its corner lies outside
    // the ellipse and is 0, and its centre shows the processed colour.
    EXPECT_EQ(cut.Width(), 20);
    EXPECT_EQ(cut.Height(), 10);
    EXPECT_EQ(cut.Pixel(0, 0), 0u);
    EXPECT_EQ(cut.Pixel(10, 5), 0x80FF0000u);
    TBitmap32 all;
    s.Commit(&all);
    // Commit writes the whole picture: outside the ellipse stays the grey background, inside takes
    // the processed colour.
    EXPECT_EQ(all.Pixel(0, 0), 0xFFC8C8C8u);
    EXPECT_EQ(all.Pixel(30, 15), 0x80FF0000u);
    s.Commit(nullptr); // ignored
}

TEST(ShapeSelection, RedrawFollowsTheScale) {
    auto v = MakeView(301, 200);
    TRectangularSelection s(v.get());
    v->SetScale(0.5);
    s.Redraw();
    EXPECT_EQ(s.Outline().Width(), v->BitmapRect().width()); // the view's own rounding
    EXPECT_EQ(s.Outline().Height(), 100);
    // Displayed span: rnd(100 × 0.5) … rnd(200 × 0.5).
    EXPECT_TRUE(MaskInside(s.Outline().Pixel(50, 33)));
    EXPECT_FALSE(MaskInside(s.Outline().Pixel(49, 40)));
}

namespace {
// Draws a closed square outline 20 … 120 × 20 … 100 with the mouse, in steps of 5.
void DrawSquare(TImgView32& v) {
    QTest::mousePress(&v, Qt::LeftButton, {}, At(v, 20, 20));
    for (int x = 25; x <= 120; x += 5)
        QTest::mouseMove(&v, At(v, x, 20));
    for (int y = 25; y <= 100; y += 5)
        QTest::mouseMove(&v, At(v, 120, y));
    for (int x = 115; x >= 20; x -= 5)
        QTest::mouseMove(&v, At(v, x, 100));
    for (int y = 95; y >= 25; y -= 5)
        QTest::mouseMove(&v, At(v, 20, y));
    // The last move and the release at (22, 21) land near the start point (20, 20), which closes
    // the outline.
    QTest::mouseMove(&v, At(v, 22, 21));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, At(v, 22, 21));
}
} // namespace

TEST(LassoSelection, DrawnClosedAndEditedWithTheMouse) {
    auto v = MakeView(200, 150);
    TLassoSelection s(v.get());
    EXPECT_FALSE(s.AntsActive());
    // A press outside the picture does nothing.
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, -5, 10));
    EXPECT_TRUE(s.Points().Empty());
    EXPECT_FALSE(s.Pressed());

    DrawSquare(*v);
    ASSERT_TRUE(s.Closed());
    EXPECT_TRUE(s.AntsActive());
    EXPECT_EQ(s.StartPoint(), (TPoint{20, 20}));
    EXPECT_FALSE(s.Points().ImagePoints().back().IsKey);
    // The drawn trail ends on a point that is not a key point, and more than 4 of its points are
    // key points.
    EXPECT_GT(s.Points().KeyCount(), 4);
    EXPECT_TRUE(MaskInside(s.Mask().Pixel(70, 60)));
    EXPECT_FALSE(MaskInside(s.Mask().Pixel(150, 60)));
    EXPECT_EQ(v->Bitmap().Pixel(150, 60), 0xFF787878u);
    EXPECT_EQ(v->Bitmap().Pixel(70, 60), 0xFFC8C8C8u);
    TBitmap32 cut;
    ASSERT_TRUE(s.Crop(cut));
    // The crop is the outline's inclusive box: 120 − 20 + 1 = 101 wide and 100 − 20 + 1 = 81 high.
    EXPECT_EQ(cut.Width(), 101);
    EXPECT_EQ(cut.Height(), 81);

    // Drag the key point at (120, 70) on the right side out to (160, 90): grabbing it
    // straightens the trail on both sides.
    ASSERT_GE(s.Points().KeyHandleAt({120, 70}), 0);
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 120, 70));
    ASSERT_GE(s.SelectedPoint(), 0);
    QTest::mouseMove(v.get(), At(*v, 140, 80));
    QTest::mouseMove(v.get(), At(*v, 160, 90));
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, At(*v, 160, 90));
    EXPECT_TRUE(s.Closed());
    // The point that was dragged is the selected one: it now sits at (160, 90), is a key point and
    // is marked straightened.
    const TLassoPoint moved = s.Points().ImagePoints()[std::size_t(s.SelectedPoint())];
    EXPECT_EQ((TPoint{moved.X, moved.Y}), (TPoint{160, 90}));
    EXPECT_TRUE(moved.IsKey && moved.Straightened);
    // The area between the old right side and the new corner, for example (135, 70), is now inside
    // and undimmed.
    EXPECT_TRUE(MaskInside(s.Mask().Pixel(135, 70)));
    EXPECT_EQ(v->Bitmap().Pixel(135, 70), 0xFFC8C8C8u);

    // A press on the new straight segment inserts a key point there and selects it.
    const int before = s.Points().Count();
    // SegmentAt gives the index the new point will take; the press there inserts one point at that
    // index and selects it.
    const int at = s.Points().SegmentAt({140, 67});
    ASSERT_GT(at, 0);
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 140, 67));
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, At(*v, 140, 67));
    EXPECT_EQ(s.Points().Count(), before + 1);
    EXPECT_EQ(s.SelectedPoint(), at);
    EXPECT_TRUE(s.Points().ImagePoints()[std::size_t(at)].IsKey);
    EXPECT_EQ(s.Points().ImagePoints()[std::size_t(at)].X, 140);

    // Reset: the untouched picture, no ants, open again.
    s.Reset();
    EXPECT_FALSE(s.Closed());
    EXPECT_FALSE(s.AntsActive());
    EXPECT_TRUE(s.Points().Empty());
    EXPECT_EQ(v->Bitmap(), s.Background());
    EXPECT_TRUE(OutlinePixels(s.Outline()).empty());
}

TEST(LassoSelection, ReleaseOutsideTheStartHandleLeavesItOpen) {
    auto v = MakeView(100, 100);
    TLassoSelection s(v.get());
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 50, 50));
    QTest::mouseMove(v.get(), At(*v, 80, 50));
    QTest::mouseMove(v.get(), At(*v, 80, 80));
    QTest::mouseMove(v.get(), At(*v, 54, 50));
    // An offset of (4, 0) from the start point is outside the start handle, so the outline stays
    // open.
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, At(*v, 54, 50)); // + (4, 0)
    EXPECT_FALSE(s.Closed());
    TBitmap32 cut(3, 3);
    // Crop on an open outline returns false and leaves the 3 × 3 bitmap unchanged.
    EXPECT_FALSE(s.Crop(cut));
    EXPECT_EQ(cut.Width(), 3);
    // The next press continues the outline; moves beyond the picture stay on it.
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 60, 70));
    QTest::mouseMove(v.get(), At(*v, 130, 70));
    // The move to x = 130 is held on the picture at its last column, 100 − 1 = 99.
    EXPECT_EQ(s.Points().ImagePoints().back().X, 99);
    QTest::mouseMove(v.get(), At(*v, 53, 46));
    // An offset of (3, −4) is within the start handle, so this release closes the outline.
    QTest::mouseRelease(v.get(), Qt::LeftButton, {}, At(*v, 53, 46)); // + (3, -4)
    EXPECT_TRUE(s.Closed());
}

TEST(LassoSelection, RescaleRecomputesViewPoints) {
    auto v = MakeView(200, 150);
    TLassoSelection s(v.get());
    DrawSquare(*v);
    v->SetScale(2);
    // At scale 2 the outline is 200 × 2 = 400 wide, and the first view point moves from 20 to 40.
    s.Rescale();
    EXPECT_TRUE(s.AntsActive());
    EXPECT_EQ(s.Outline().Width(), 400);
    EXPECT_EQ(s.Points().ViewPoints().front().X, 40);
    EXPECT_TRUE(MaskInside(s.Outline().Pixel(40, 40)));
}

TEST(SelectionTools, DestructionPutsBackTheViewsHandlers) {
    auto v = MakeView(100, 100);
    int downs = 0, scrolls = 0;
    v->onMouseDown = [&](const TViewMouseEvent&) { ++downs; };
    v->onScroll = [&] { ++scrolls; };
    const int stages = v->LayerCount();
    {
        TLassoSelection lasso(v.get());
        // While the lasso exists, it takes the view's mouse presses, so the test's press handler
        // does not run.
        QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 10, 10));
        QTest::mouseRelease(v.get(), Qt::LeftButton, {}, At(*v, 10, 10));
        EXPECT_EQ(downs, 0);
        v->onScroll(); // chained: the old handler still hears it
        EXPECT_EQ(scrolls, 1);
    }
    {
        TEllipticalSelection shape(v.get());
        // A shape selection adds one layer to the view, and its destruction removes that layer
        // again.
        EXPECT_EQ(v->LayerCount(), stages + 1);
    }
    EXPECT_EQ(v->LayerCount(), stages);
    // With both tools gone, the original press and scroll handlers run again.
    QTest::mousePress(v.get(), Qt::LeftButton, {}, At(*v, 10, 10));
    EXPECT_EQ(downs, 1);
    v->onScroll();
    EXPECT_EQ(scrolls, 2);
}
