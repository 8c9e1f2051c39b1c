// The joint and free tools in a plain host window, driven by synthetic mouse input.
#include "CollagePhotos.h"
#include "ImageIO.h"
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

// Every test photo is a flat colour, so a single pixel read is enough to tell which photo lies
// under a point.
TBitmap32 Solid(int w, int h, TColor32 c) {
    return TBitmap32(w, h, c);
}

// Mouse input with modifiers on every event (QTest::mouseMove drops them).
void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods = {}) {
    // QApplication::sendEvent delivers the event synchronously, so the tool has already handled it
    // when Send returns and the test can assert straight after.
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}
// The press and every move carry LeftButton in the buttons mask, as a real drag does. The release
// reports NoButton because nothing is held once the button is up. The extra move at the midpoint
// means the tool sees an intermediate position before the final one.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}
// A click is a drag of zero length, so it goes through the same press, move and release handlers
// as a real drag.
void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    Drag(w, p, p, mods);
}

class JointTool : public ::testing::Test {
protected:
    // Tests click at canvas coordinates such as {50, 50} and expect them to land on the red photo.
    // That only works because the view is aligned top-left and control points match bitmap pixels.
    void SetUp() override {
        view.resize(800, 400);
        view.SetAlign(TViewAlign::TopLeft);
        tool.OnImagesChange = [this](TImageJointTool&) { ++imagesChanges; };
        tool.SetArrangement(TJointStrip::arHorizontal);
        // Three 100 × 100 photos: red at x 10..110, green 120..220, blue 230..330.
        for (TColor32 c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
            const TBitmap32 b = Solid(100, 100, c);
            // Strip() only hands out a const reference, so photos are added through a const_cast.
            const_cast<TJointStrip&>(tool.Strip()).AddImage(b);
        }
        view.show();
    }
    // This reads the view's bitmap, which is the exported canvas. grab() in the tests below shows
    // what is painted on screen instead.
    TColor32 At(int x, int y) const { return view.Bitmap().Pixel(x, y); }
    TImgView32 view;
    // Members are built in declaration order, so view exists before the tool takes its address. At
    // teardown the tool is destroyed first.
    TImageJointTool tool{&view};
    int imagesChanges = 0;
};

// ADD_FAILURE runs only if the constructor does not throw. The catch blocks compare the exact
// message of each tool.
TEST_F(JointTool, NeedsAView) {
    try {
        TImageJointTool t(nullptr);
        ADD_FAILURE();
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(), "TImageSplitJointTool.Create() -- Parameter AImageControl is nil.");
    }
    try {
        TFreeImagePuzzleTool t(nullptr);
        ADD_FAILURE();
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(),
                     "[Error] TFreeImagePuzzleTool.Create -- Parameter AImageControl is nil.");
    }
}

TEST_F(JointTool, ClickSelectsAndDragSwaps) {
    // Four 10-pixel borders plus three 100-pixel photos give 10+100+10+100+10+100+10 = 340.
    EXPECT_EQ(view.Bitmap().Width(), 340);
    Click(&view, {50, 50});
    EXPECT_EQ(tool.Selected(), 0);
    EXPECT_FALSE(tool.DragLayer()->Visible());
    // Drag red onto blue: they swap and blue's old place is selected.
    Send(&view, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(tool.DragLayer()->Visible());
    EXPECT_EQ(tool.DragLayer()->MasterAlpha(), 127);
    Send(&view, QEvent::MouseMove, {280, 60}, Qt::NoButton, Qt::LeftButton);
    // The preview keeps the offset of the press inside the photo. The pointer moves from x 50 to x
    // 280, which is 230 pixels, so the preview's left edge goes from 10 to 240.
    EXPECT_EQ(tool.DragLayer()->Location().left(), 10 + 230);
    Send(&view, QEvent::MouseButtonRelease, {280, 60}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(tool.DragLayer()->Visible());
    EXPECT_EQ(tool.Selected(), 2);
    EXPECT_EQ(At(50, 50), 0xFF0000FFu);
    EXPECT_EQ(At(280, 50), 0xFFFF0000u);
}

TEST_F(JointTool, DropsOnItselfOrOnEmptyCanvasChangeNothing) {
    const TBitmap32 before = view.Bitmap();
    // The drop targets are red itself, the border gap between red and green at x 115, empty canvas
    // past the strip, and a point outside the view. None of them alters the canvas or the
    // selection.
    for (QPoint to : {QPoint(60, 60), QPoint(115, 50), QPoint(600, 300), QPoint(-50, -50)}) {
        Drag(&view, {50, 50}, to);
        EXPECT_TRUE(view.Bitmap() == before);
        EXPECT_EQ(tool.Selected(), 0);
    }
    // A press on the border, other buttons and a release without press do nothing.
    tool.SwapImages(0, 0);
    // x 5 lies in the left border, before red starts at x 10.
    Click(&view, {5, 5});
    EXPECT_FALSE(tool.DragLayer()->Visible());
    // A right-button press on green and release on red, then a left release with no press before
    // it.
    Send(&view, QEvent::MouseButtonPress, {150, 50}, Qt::RightButton, Qt::RightButton);
    Send(&view, QEvent::MouseButtonRelease, {50, 50}, Qt::RightButton, Qt::NoButton);
    Send(&view, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(view.Bitmap() == before);
}

TEST_F(JointTool, SelectionFrameIsOnlyPainted) {
    Click(&view, {150, 50});
    const QImage shot = view.grab().toImage();
    // The blue frame around the green photo on screen, not in the canvas.
    EXPECT_EQ(shot.pixelColor(119, 60), QColor(0, 0, 255));
    EXPECT_EQ(At(119, 60), 0xFFFFFFFFu);
}

class FreeTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Borders and shadows are off, so each photo shows its exact colour and its corners sit
        // exactly where it was placed. After the move, red spans 0..100 and green spans 200..300.
        view.resize(700, 520);
        view.SetAlign(TViewAlign::TopLeft);
        tool.OnChange = [this](TFreeImagePuzzleTool&) { ++changes; };
        tool.SetBorderEnabled(false);
        tool.SetShadowEnabled(false);
        tool.Canvas().AddImage(Solid(100, 100, 0xFFFF0000u));
        tool.Canvas().AddImage(Solid(100, 100, 0xFF00FF00u));
        tool.Canvas().Image(1)->Move(200, 0);
        tool.Canvas().DeselectAll();
        tool.Canvas().UpdateCurrent();
        tool.Redraw();
        view.show();
        // Setup itself fires OnChange, so the counter is reset and only counts what the test does.
        changes = 0;
    }
    TImgView32 view;
    TFreeImagePuzzleTool tool{&view};
    int changes = 0;
};

TEST_F(FreeTool, ClickSelectsAndMovesAPhoto) {
    // The drag moves red by (30, 20), so its first corner goes from (0, 0) to (30, 20).
    Drag(&view, {50, 50}, {80, 70});
    EXPECT_EQ(tool.CurrentIndex(), 0);
    EXPECT_EQ(tool.Canvas().Image(0)->Corners()[0], (TPoint{30, 20}));
    EXPECT_EQ(view.Bitmap().Pixel(35, 25), 0xFFFF0000u);
    EXPECT_EQ(view.Bitmap().Pixel(10, 10), 0xFF87CEFAu);
    EXPECT_GE(changes, 2); // press and release
}

TEST_F(FreeTool, CtrlClickTogglesAndMovesBoth) {
    Click(&view, {50, 50});
    // With two photos selected there is no single current photo, hence index -1.
    Click(&view, {250, 50}, Qt::ControlModifier);
    EXPECT_EQ(tool.SelectedCount(), 2);
    EXPECT_EQ(tool.CurrentIndex(), -1);
    // Dragging either selected photo moves both by (10, 10): red goes 0,0 → 10,10 and green goes
    // 200,0 → 210,10.
    Drag(&view, {250, 50}, {260, 60});
    EXPECT_EQ(tool.Canvas().Image(0)->Corners()[0], (TPoint{10, 10}));
    EXPECT_EQ(tool.Canvas().Image(1)->Corners()[0], (TPoint{210, 10}));
    // Ctrl-click on the only selected photo deselects it: no current photo.
    Click(&view, {500, 400});
    Click(&view, {20, 20});
    EXPECT_EQ(tool.CurrentIndex(), 0);
    Click(&view, {20, 20}, Qt::ControlModifier);
    EXPECT_EQ(tool.SelectedCount(), 0);
    EXPECT_EQ(tool.CurrentImage(), nullptr);
}

TEST_F(FreeTool, CornerDragTurnsAndScales) {
    Click(&view, {50, 50});
    // The bottom-right handle (pixel 99, 99), hit within three view pixels.
    Drag(&view, {102, 102}, {50 + 70, 50});
    const TPuzzleImage& p = *tool.Canvas().Image(0);
    EXPECT_NEAR(p.Centre().X, 50, 0.01);
    EXPECT_NE(p.Angle(), 0);
    EXPECT_NEAR(p.Radius(), 70, 1);
    // At 50 % zoom the handles keep their on-screen size.
    view.SetScale(0.5);
    Click(&view, {25, 25});
    const TPoint c = p.Corners()[0];
    const QPoint on = view.BitmapToControl(QPoint(c.X, c.Y));
    // At scale 0.5 the tolerance of 3 view pixels becomes 6 canvas pixels. A point 5 canvas pixels
    // right of the corner therefore still hits handle 0.
    EXPECT_EQ(tool.Canvas().HandleAt({c.X + 0.5 + 2.5 / 0.5, c.Y + 0.5}, 3 / view.Scale()), 0);
    Drag(&view, on + QPoint(2, 0), on + QPoint(2, 0));
    EXPECT_EQ(tool.DragMode(), TFreeImagePuzzleTool::dmCorner);
}

TEST_F(FreeTool, BandSelectsWhatItMeets) {
    // Green spans x 200..300 and y 0..100. The band from 150,150 to 250,90 reaches only green's
    // lower left, so green alone is selected and becomes current.
    Drag(&view, {150, 150}, {250, 90}); // from empty canvas over green's corner
    EXPECT_EQ(tool.SelectedCount(), 1);
    EXPECT_EQ(tool.CurrentIndex(), 1);
    EXPECT_TRUE(view.RubberBand().isNull());
    // This band runs from 400,300 back to 5,5 and covers both photos.
    Drag(&view, {400, 300}, {5, 5});
    EXPECT_EQ(tool.SelectedCount(), 2);
    // A band of zero size acts as a click on empty canvas and clears the selection.
    Drag(&view, {400, 300}, {400, 300}); // a click on empty canvas
    EXPECT_EQ(tool.SelectedCount(), 0);
}

TEST_F(FreeTool, HandlesAndOutlinesAreOnlyPainted) {
    Click(&view, {50, 50});
    const TBitmap32 exported = view.Bitmap();
    tool.Canvas().DeselectAll();
    tool.Redraw();
    // The bitmap with red selected equals the one with nothing selected, so the handles are not
    // part of the canvas.
    EXPECT_TRUE(view.Bitmap() == exported);
    tool.Canvas().SelectOnly(0);
    tool.Canvas().UpdateCurrent();
    const QImage shot = view.grab().toImage();
    // No Redraw is made after SelectOnly, yet the handle appears on the grabbed screen.
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::white)); // the bottom-right handle
}

TEST_F(FreeTool, StrayInputIsHarmless) {
    const TBitmap32 before = view.Bitmap();
    // A release with no press, a move that claims a held left button, and a full right-button
    // drag.
    Send(&view, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    Send(&view, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    Send(&view, QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
    Send(&view, QEvent::MouseMove, {90, 90}, Qt::NoButton, Qt::RightButton);
    Send(&view, QEvent::MouseButtonRelease, {90, 90}, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(view.Bitmap() == before);
    // A drag far outside the view moves the photo that far; nothing grows with it.
    Drag(&view, {50, 50}, {50000, 50000});
    EXPECT_LE(tool.Canvas().Image(0)->Rendered().Width(), tool.CanvasWidth());
    EXPECT_EQ(view.Bitmap().Width(), 640);
}

} // namespace
} // namespace pixmora
