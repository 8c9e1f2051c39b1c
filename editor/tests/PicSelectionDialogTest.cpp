/*
 * Tests the picture selection dialog, first on its own and then through the editor's ActSelection
 * action. Loading a picture shows it at 50% with no selection. Choosing a shape or the lasso puts
 * a selection on the dialog's view. btnCommit applies the cut inside the dialog and returns to
 * None. btnSave accepts the dialog with the cut picture. The editor tests open the dialog with
 * WhenModal, which answers it before the action is triggered; there Cancel leaves everything alone
 * and Save cuts the document picture or a selected image object.
 */
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "ImageView.h"
#include "SceneObjects.h"
#include "SelectionTools.h"
#include "TfrmPicSelection.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Each pixel is built from its x and y (wrapped to 8 bits) and a fixed 77, so within 256 pixels a
// pixel of a cut can be matched to its source position.
TBitmap32 Photo(int w, int h, std::uint8_t alpha = 255) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(std::uint8_t(x), std::uint8_t(y), 77, alpha));
    return b;
}

// The ASSERT returns only from this helper, so a missing button fails the test without stopping
// the caller.
void Click(TfrmPicSelection& d, const char* name) {
    auto* b = d.findChild<QPushButton*>(name);
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// click() behaves like a user click and sends the button's click signals, which is how the dialog
// switches selection kind.
void Choose(TfrmPicSelection& d, const char* radio) {
    auto* r = d.findChild<QRadioButton*>(radio);
    ASSERT_TRUE(r) << radio;
    r->click();
}

// Waits until the window is exposed, so the view has its real size before bitmap points are mapped
// to the widget.
void Show(TfrmPicSelection& d) {
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
}

// A closed lasso around (20, 20) … (60, 50), drawn with the mouse.
void DrawLasso(TImgView32& v) {
    // Bitmap points are mapped through the current scale, so the lasso covers the same picture
    // region at any zoom.
    const auto at = [&](int x, int y) { return v.BitmapToControl(QPoint(x, y)); };
    QTest::mousePress(&v, Qt::LeftButton, {}, at(20, 20));
    for (int x = 24; x <= 60; x += 4)
        QTest::mouseMove(&v, at(x, 20));
    for (int y = 24; y <= 50; y += 4)
        QTest::mouseMove(&v, at(60, y));
    for (int x = 56; x >= 20; x -= 4)
        QTest::mouseMove(&v, at(x, 50));
    for (int y = 46; y >= 22; y -= 4)
        QTest::mouseMove(&v, at(20, y));
    // Releasing at (21, 21), one pixel from the press point, closes the outline; the test checks
    // Closed() right after drawing.
    QTest::mouseRelease(&v, Qt::LeftButton, {}, at(21, 21));
}

} // namespace

TEST(PicSelectionDialog, LoadsAtHalfSizeWithNoneAndOkCutsAnEllipse) {
    TfrmPicSelection d;
    EXPECT_EQ(d.windowTitle(), "Picture Selection");
    EXPECT_FALSE(d.findChild<QPushButton*>("btnSave")->isVisibleTo(&d));
    // Alpha 200 makes the picture translucent, so the test can check that loading and cutting keep
    // the alpha.
    const TBitmap32 photo = Photo(300, 300, 200);
    d.LoadImage(photo);
    Show(d);
    // A new picture starts with no selection kind, the scale box at 50% and a view scale of 0.5.
    EXPECT_EQ(d.Kind(), TfrmPicSelection::skNone);
    EXPECT_EQ(d.findChild<QComboBox*>("cmbbxImageScale")->currentText(), "50%");
    EXPECT_DOUBLE_EQ(d.View()->Scale(), 0.5);
    EXPECT_EQ(d.Selection(), nullptr);
    for (const char* shown : {"btnCommit", "btnSave", "btnCancel"})
        EXPECT_TRUE(d.findChild<QPushButton*>(shown)->isVisible()) << shown;
    EXPECT_FALSE(d.findChild<QPushButton*>("btnLassoReset")->isVisible());
    // The work image is the loaded picture with nothing changed, alpha included.
    EXPECT_EQ(d.WorkImage(), photo);

    Choose(d, "rdbtnElliptical");
    ASSERT_NE(d.ShapeSelection(), nullptr);
    // The shape starts at one third of each side: 300 / 3 = 100.
    EXPECT_EQ(d.ShapeSelection()->TopLeft(), (TPoint{100, 100}));
    // At 50 % the outline is the displayed size.
    EXPECT_EQ(d.ShapeSelection()->Outline().Width(), 150);
    // Zoom index 6 gives scale 2, so the outline covers the displayed picture: 300 × 2 = 600.
    d.SetZoomIndex(6);
    EXPECT_DOUBLE_EQ(d.View()->Scale(), 2);
    EXPECT_EQ(d.ShapeSelection()->Outline().Width(), 600);

    // Save accepts the dialog. The cut is the 100 × 100 middle third; its corners lie outside the
    // ellipse and are fully transparent, and its centre (50, 50) is source (100 + 50, 100 + 50).
    Click(d, "btnSave");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const TBitmap32& cut = d.WorkImage();
    ASSERT_EQ(cut.Width(), 100);
    ASSERT_EQ(cut.Height(), 100);
    EXPECT_EQ(cut.Pixel(0, 0), 0u);
    EXPECT_EQ(cut.Pixel(99, 99), 0u);
    EXPECT_EQ(cut.Pixel(50, 50), photo.Pixel(150, 150)); // translucent, unchanged
}

TEST(PicSelectionDialog, ApplyWithNoneOrOnTinyPicturesChangesNothing) {
    // A 1 × 40 picture and a 16 × 16 picture get no shape selection, so Commit leaves both the
    // source and the work image as loaded.
    for (int side : {1, 16}) {
        TfrmPicSelection d;
        const TBitmap32 photo = Photo(side, side == 1 ? 40 : 16);
        d.LoadImage(photo);
        Choose(d, "rdbtnRectangular");
        EXPECT_EQ(d.Selection(), nullptr) << side;
        Click(d, "btnCommit");
        EXPECT_EQ(d.Source(), photo);
        EXPECT_EQ(d.WorkImage(), photo);
    }
    TfrmPicSelection d;
    const TBitmap32 photo = Photo(17, 17);
    d.LoadImage(photo);
    // Commit with no selection kind changes nothing. At 17 × 17 a shape selection is created
    // again.
    Click(d, "btnCommit"); // None
    EXPECT_EQ(d.WorkImage(), photo);
    Choose(d, "rdbtnRoundRect");
    EXPECT_NE(d.Selection(), nullptr);
}

TEST(PicSelectionDialog, LassoAppliesAndStartsOver) {
    TfrmPicSelection d;
    const TBitmap32 photo = Photo(80, 70);
    d.LoadImage(photo);
    Show(d);
    // Zoom index 3 draws the lasso at a scale other than 1, to check that the drawn lasso maps
    // back to picture pixels.
    d.SetZoomIndex(3);
    Choose(d, "rdbtnLasso");
    ASSERT_NE(d.LassoSelection(), nullptr);
    EXPECT_TRUE(d.findChild<QPushButton*>("btnLassoReset")->isVisible());
    DrawLasso(*d.View());
    ASSERT_TRUE(d.LassoSelection()->Closed());
    // Reset reopens the outline and leaves the work image untouched.
    Click(d, "btnLassoReset");
    EXPECT_FALSE(d.LassoSelection()->Closed());
    EXPECT_EQ(d.WorkImage(), photo);
    DrawLasso(*d.View());
    // Commit cuts the lasso's bounding box, which is inclusive on both ends: 60 − 20 + 1 = 41 wide
    // and 50 − 20 + 1 = 31 high. The dialog then returns to None and hides the lasso reset button.
    Click(d, "btnCommit");
    EXPECT_EQ(d.Kind(), TfrmPicSelection::skNone);
    EXPECT_EQ(d.Selection(), nullptr);
    EXPECT_FALSE(d.findChild<QPushButton*>("btnLassoReset")->isVisible());
    EXPECT_EQ(d.Source().Width(), 41);
    EXPECT_EQ(d.Source().Height(), 31);
    EXPECT_EQ(d.WorkImage(), d.Source());
    // The cut starts at (20, 20), so cut pixel (10, 10) is picture pixel (30, 30).
    EXPECT_EQ(d.Source().Pixel(10, 10), photo.Pixel(30, 30));
}

// --- through the editor ------------------------------------------------------------------

using PicSelectionCommand = EditorTest;

TEST_F(PicSelectionCommand, OkCutsTheDocumentPictureAndCancelKeepsItAll) {
    ASSERT_TRUE(w_->Action("ActSelection")->isEnabled());
    TSceneBitmap original;
    original.AssignFrom(Photo(90, 60, 180));
    w_->LoadDocument(original, true);

    // The callback changes the selection's processed bitmap and then cancels, so the editor must
    // discard the dialog's changes.
    WhenModal<TfrmPicSelection>([](TfrmPicSelection& d) {
        Choose(d, "rdbtnRectangular");
        d.ShapeSelection()->Processed().Clear(0xFF00FF00u); // the dialog's own change
        Click(d, "btnCancel");
    });
    w_->Action("ActSelection")->trigger();
    // Cancel adds no undo step and leaves the document picture and canvas size as they were.
    EXPECT_EQ(w_->UndoCount(), 0);
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
    EXPECT_EQ(Canvas().Width(), 90);

    WhenModal<TfrmPicSelection>([](TfrmPicSelection& d) {
        Choose(d, "rdbtnElliptical");
        Click(d, "btnSave");
    });
    w_->Action("ActSelection")->trigger();
    // Save with an ellipse adds one undo step and makes the document picture the middle third: 90
    // / 3 = 30 and 60 / 3 = 20. Its centre (15, 10) is source (30 + 15, 20 + 10).
    EXPECT_EQ(w_->UndoCount(), 1);
    EXPECT_EQ(w_->RootBitmap().Width(), 30);
    EXPECT_EQ(w_->RootBitmap().Height(), 20);
    TBitmap32 now;
    w_->RootBitmap().AssignTo(now);
    EXPECT_EQ(now.Pixel(0, 0), 0u);
    EXPECT_EQ(now.Pixel(15, 10), Photo(90, 60, 180).Pixel(45, 30));
}

TEST_F(PicSelectionCommand, AnImageObjectIsCutOutsideTheHistory) {
    TSceneBitmap original;
    original.AssignFrom(Photo(90, 60));
    w_->LoadDocument(original, true);
    // The open-file answer supplies a 60 × 45 picture for AddImage. Selecting that object makes it
    // the dialog's source, as the first callback checks.
    log_.openAnswers = {WritePicture("i.png", Picture(60, 45))};
    w_->AddImage();
    auto* image = w_->Objects().back()->As<TImageObject>();
    ASSERT_TRUE(image);
    w_->Select(image);
    const QImage picture = image->Bitmap().Image();

    WhenModal<TfrmPicSelection>([](TfrmPicSelection& d) {
        EXPECT_EQ(d.Source().Width(), 60);
        Choose(d, "rdbtnElliptical");
        Click(d, "btnCancel");
    });
    w_->Action("ActSelection")->trigger();
    EXPECT_EQ(image->Bitmap().Image(), picture);
    EXPECT_EQ(image->Width(), 60);

    WhenModal<TfrmPicSelection>([](TfrmPicSelection& d) {
        Choose(d, "rdbtnRectangular");
        Click(d, "btnSave");
    });
    w_->Action("ActSelection")->trigger();
    // A rectangular cut of a 60 × 45 object is 20 × 15, and the object's own width follows the new
    // picture.
    EXPECT_EQ(image->Bitmap().Width(), 20);
    EXPECT_EQ(image->Bitmap().Height(), 15);
    EXPECT_EQ(image->Width(), 20);
    // Cutting an image object records no undo step and leaves the root picture as it was.
    EXPECT_EQ(w_->UndoCount(), 0);
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
}
