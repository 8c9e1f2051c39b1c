/*
 * Tests the picture resize dialog. SetPicture suggests a size scaled to fit 1024 × 1024 and sets
 * the hint. The tests cover proportional and clamped size fields, the zoomed preview, crop mode
 * and rotation. OK resizes to the fields and closes only when the result fits, while Resize
 * applies the size and stays open.
 */
#include "TfrmPicResize.h"
#include "DialogShots.h"
#include "Language.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// The red channel grows with x and the blue with y, so rotation, cropping and round trips show up
// in the pixels.
TSceneBitmap Gradient(int w, int h) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, 0xFF000000u | uint32_t((x * 255 / w) << 16) | uint32_t(y * 255 / h));
    return b;
}

// Looks up a button by name with no failure check; a miss returns null.
QPushButton* Button(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(name);
}

} // namespace

// Large pictures get a size that fits 1024 × 1024 with their proportions and a hint
// naming their size; small ones keep the plain hint.
TEST(PicResize, SuggestsSizeWithinLimit) {
    struct Case {
        int w, h, sw, sh;
        bool large;
    };
    // 3000 × 2000 scales by 1024/3000 to 1024 × 683, and 1000 × 3000 to 341 × 1024. 800 × 600 is
    // scaled up to 1024 × 768 but keeps the plain hint, and 1024 × 1024 stays as it is.
    for (const Case c : {Case{3000, 2000, 1024, 683, true}, Case{1000, 3000, 341, 1024, true},
                         Case{800, 600, 1024, 768, false}, Case{1024, 1024, 1024, 1024, false}}) {
        TfrmPicResize dlg;
        dlg.SetPicture(TSceneBitmap(c.w, c.h, 0xFF102030));
        EXPECT_EQ(dlg.NewWidth(), c.sw) << c.w << "x" << c.h;
        EXPECT_EQ(dlg.NewHeight(), c.sh) << c.w << "x" << c.h;
        // SetPicture marks the size as edited in every case, small pictures included.
        EXPECT_TRUE(dlg.SizeEdited());
        const QString size = QString("%1x%2").arg(c.w).arg(c.h);
        if (c.large) {
            EXPECT_TRUE(dlg.Hint().contains(size)) << dlg.Hint().toStdString();
            // The size must replace the placeholder rather than sit beside it.
            EXPECT_FALSE(dlg.Hint().contains("%s"));
        } else {
            EXPECT_EQ(dlg.Hint().toStdString(), lang::STR_RESIZE_IMAGE);
        }
    }
}

TEST(PicResize, OkOnLargePictureResizesToSuggestion) {
    TfrmPicResize dlg;
    dlg.SetPicture(TSceneBitmap(3000, 2000, 0xFF804020));
    Button(dlg, "btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Picture().Width(), 1024);
    EXPECT_EQ(dlg.Picture().Height(), 683);
    // A single-colour picture stays the same colour after resampling, so one sample can be
    // compared exactly.
    EXPECT_EQ(dlg.Picture().Pixel(500, 300), 0xFF804020u); // a plain colour stays itself
}

TEST(PicResize, ConstrainKeepsProportionsAndRangesClamp) {
    TfrmPicResize dlg;
    dlg.SetPicture(Gradient(800, 600));
    // With the constraint on, 800 × 600 keeps 4:3: width 400 gives height 300, then height 150
    // gives width 200.
    dlg.SetNewWidth(800);
    EXPECT_EQ(dlg.NewHeight(), 600);
    dlg.SetNewWidth(400);
    EXPECT_EQ(dlg.NewHeight(), 300);
    dlg.SetNewHeight(150);
    EXPECT_EQ(dlg.NewWidth(), 200);

    dlg.findChild<QCheckBox*>("chkConstrainProperty")->setChecked(false);
    // With the constraint off, width clamps to 2048 while the height stays 150; a height of 1
    // clamps up to 16.
    dlg.SetNewWidth(5000);
    EXPECT_EQ(dlg.NewWidth(), 2048);
    EXPECT_EQ(dlg.NewHeight(), 150);
    dlg.SetNewHeight(1);
    EXPECT_EQ(dlg.NewHeight(), 16);

    auto* scale = dlg.findChild<QSlider*>("trackScale");
    EXPECT_EQ(scale->minimum(), 5);
    EXPECT_EQ(scale->maximum(), 100);
    // The slider runs from 5 to 100 percent; 50 sets both the label and a preview scale of 0.5.
    scale->setValue(50);
    EXPECT_EQ(dlg.findChild<QLabel*>("lblScale")->text().toStdString(), lang::STR_SCALE + ": 50%");
    EXPECT_DOUBLE_EQ(dlg.PreviewScale(), 0.5);
}

// An 800 × 600 picture whose fields hold its own size comes back unchanged in size and
// content; the result fits so the dialog closes.
TEST(PicResize, OwnSizeComesBackUnchanged) {
    const TSceneBitmap pic = Gradient(800, 600);
    TfrmPicResize dlg;
    dlg.SetPicture(pic);
    // Replaces the 1024 × 768 suggestion made by SetPicture with the picture's own 800 × 600.
    dlg.PresetOwnSize();
    EXPECT_EQ(dlg.Hint().toStdString(), lang::STR_RESIZE_IMAGE);
    Button(dlg, "btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(dlg.Picture().Width(), 800);
    ASSERT_EQ(dlg.Picture().Height(), 600);
    // The whole image is compared, so no resampling took place.
    EXPECT_EQ(dlg.Picture().Image(), pic.Image());
}

TEST(PicResize, TooLargeResizeKeepsDialogOpen) {
    TfrmPicResize dlg;
    dlg.SetPicture(TSceneBitmap(1500, 100, 0xFFFFFFFF));
    dlg.findChild<QCheckBox*>("chkConstrainProperty")->setChecked(false);
    dlg.SetNewWidth(1100);
    // An impossible result value makes an unchanged -1 after the click prove that the dialog
    // stayed open.
    dlg.setResult(-1);
    // 1100 × 100 is wider than 1024, so Resize applies it but does not close.
    Button(dlg, "btnResize")->click();
    EXPECT_EQ(dlg.result(), -1); // not closed
    EXPECT_EQ(dlg.Picture().Width(), 1100);
    // The new picture got its own suggestion; OK now shrinks it and closes.
    Button(dlg, "btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_LE(dlg.Picture().Width(), 1024);
}

TEST(PicResize, RotateTurnsAndSuggestsAgain) {
    TSceneBitmap pic = Gradient(40, 20);
    pic.SetPixel(0, 0, 0xFFFF0000);
    TfrmPicResize dlg;
    dlg.SetPicture(pic);
    Button(dlg, "btnRotateRight")->click();
    ASSERT_EQ(dlg.Picture().Width(), 20);
    EXPECT_EQ(dlg.Picture().Pixel(19, 0), 0xFFFF0000u); // top-left went to top-right
    // The turned 20 × 40 picture gets a fresh suggestion scaled to the 1024 height: 512 × 1024.
    EXPECT_EQ(dlg.NewWidth(), 512);
    EXPECT_EQ(dlg.NewHeight(), 1024);
    Button(dlg, "btnRoateLeft")->click();
    // Turning left after right gives back the original image exactly.
    EXPECT_EQ(dlg.Picture().Image(), pic.Image());
}

// A picture larger than the preview is zoomed to fit; crop cuts the shown rectangle
// out of the picture in picture coordinates.
TEST(PicResize, PreviewFitsAndCropCuts) {
    TfrmPicResize dlg;
    const TSceneBitmap pic = Gradient(960, 360); // twice the preview width
    dlg.SetPicture(pic);
    // A 960-wide picture is shown at 50 percent, 480 × 180, placed 90 pixels down.
    EXPECT_EQ(dlg.findChild<QSlider*>("trackScale")->value(), 50);
    EXPECT_EQ(dlg.PreviewOffset(), QPoint(0, 90));

    Button(dlg, "btnCropImage")->click();
    ASSERT_TRUE(dlg.Cropping());
    // The crop rectangle starts at the shown picture's corner (0, 90) with half its shown size,
    // 240 × 90 of 480 × 180, in preview coordinates.
    EXPECT_EQ(dlg.CropRect(), QRect(0, 90, 240, 90));
    EXPECT_TRUE(Button(dlg, "btnCropOk")->isVisibleTo(&dlg));
    dlg.SetCropRect(QRect(400, 200, 240, 90)); // pushed back inside the shown picture
    // The shown picture spans x 0..480 and y 90..270, so a 240 × 90 rectangle is pushed back to x
    // 240 and y 180.
    EXPECT_EQ(dlg.CropRect(), QRect(240, 180, 240, 90));
    dlg.SetCropRect(QRect(10, 100, 240, 90));
    // Cropping maps back through the offset and the 0.5 zoom. Preview (10, 100) becomes picture
    // (20, 20), and 240 × 90 becomes 480 × 180, as the size and pixel checks confirm.
    Button(dlg, "btnCropOk")->click();
    EXPECT_FALSE(dlg.Cropping());
    ASSERT_EQ(dlg.Picture().Width(), 480);
    ASSERT_EQ(dlg.Picture().Height(), 180);
    EXPECT_EQ(dlg.Picture().Pixel(0, 0), pic.Pixel(20, 20));

    Button(dlg, "btnCropImage")->click();
    Button(dlg, "btnCropImage")->click(); // pressing crop again cancels
    EXPECT_FALSE(dlg.Cropping());
    // Leaving crop mode hides the crop OK button again.
    EXPECT_FALSE(Button(dlg, "btnCropOk")->isVisibleTo(&dlg));
}

TEST(PicResize, CancelLeavesPictureAlone) {
    TfrmPicResize dlg;
    dlg.SetPicture(TSceneBitmap(3000, 2000, 0xFF804020));
    // Cancel keeps the 3000-wide picture even though a smaller size was suggested.
    Button(dlg, "btnCancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.Picture().Width(), 3000);
    test::ShotOfDialog(dlg, "resize");
}
