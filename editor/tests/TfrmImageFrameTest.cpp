/*
 * Tests the image frame dialog: its default options and that changing the width, the brush picture
 * or the frame colour re-renders the source into a preview handed to the callback. It also checks
 * that a failed picture load keeps the previous brush and that OK renders once more and exposes
 * that result.
 */
#include "TfrmImageFrame.h"
#include "DialogShots.h"
#include "Language.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace pixmora;

TEST(ImageFrame, DialogDefaultsPreviewAndResult) {
    TfrmImageFrame dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), lang::BTN_IMAGE_BOLDER);
    const TFrameOptions o = dlg.Options();
    EXPECT_EQ(o.width, 20);
    EXPECT_EQ(o.corner, fcRound);
    EXPECT_EQ(o.dash, fdSolid);
    EXPECT_EQ(o.xRadius, 0);
    EXPECT_EQ(o.yRadius, 0);
    EXPECT_FALSE(o.fillWithPicture);
    EXPECT_EQ(o.color, clWhite32);
    EXPECT_FALSE(dlg.BrushPicture().Empty());
    EXPECT_EQ(dlg.findChild<QComboBox*>("cmbCornerStyle")->count(), 4);
    EXPECT_EQ(dlg.findChild<QComboBox*>("cmbDashStyle")->count(), 6);

    // The callback is set after the source, so only later control changes produce previews.
    dlg.SetSource(TBitmap32(40, 30, 0xFF123456));
    int previews = 0;
    TBitmap32 seen;
    dlg.SetPreviewCallback([&](const TBitmap32& r) {
        ++previews;
        seen = r;
    });
    dlg.findChild<QSpinBox*>("edtBorderWidth")->setValue(10);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(seen.Width(), 50);
    dlg.SetBrushPicture(TBitmap32(4, 4, 0xFF00FF00));
    // Setting a brush picture selects the picture radio, and the framed corner pixel takes the
    // picture's colour.
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("chkImage")->isChecked());
    EXPECT_EQ(seen.Pixel(0, 0), 0xFF00FF00u);
    dlg.SetFrameColor(0xFF0000FF);
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("chkColor")->isChecked());
    EXPECT_EQ(seen.Pixel(0, 0), 0xFF0000FFu);

    // A load from a missing path returns false.
    EXPECT_FALSE(dlg.LoadBrushPicture("/nonexistent/none.png", false));
    EXPECT_EQ(dlg.BrushPicture().Pixel(0, 0), 0xFF00FF00u); // previous picture stays

    previews = 0;
    dlg.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The counter was reset just before, so this counts only the render done by OK.
    EXPECT_EQ(previews, 1); // once more on OK
    EXPECT_EQ(dlg.Result(), seen);
    test::ShotOfDialog(dlg, "frame");
}
