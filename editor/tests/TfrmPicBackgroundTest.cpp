/*
 * Tests the new-image dialog: its defaults of an empty 800 × 500 white canvas, and size clamping
 * where 5000 becomes 1024 and 3 becomes 32. It also checks that setting a colour or a picture
 * switches the fill kind, that a failed load keeps the previous picture, and the result each
 * button leaves.
 */
#include "TfrmPicBackground.h"
#include "DialogShots.h"
#include "Language.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace pixmora;

TEST(PicBackground, DefaultsRangesAndChoices) {
    TfrmPicBackground dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), lang::BTN_NEW_IMAGE);
    EXPECT_EQ(dlg.Fill(), TfrmPicBackground::fkEmpty);
    EXPECT_EQ(dlg.NewWidth(), 800);
    EXPECT_EQ(dlg.NewHeight(), 500);
    EXPECT_EQ(dlg.FillColor(), clWhite32);
    EXPECT_FALSE(dlg.FillPicture().Empty());
    dlg.SetNewSize(5000, 3);
    EXPECT_EQ(dlg.NewWidth(), 1024);
    EXPECT_EQ(dlg.NewHeight(), 32);

    dlg.SetFillColor(0x800000FF);
    EXPECT_EQ(dlg.Fill(), TfrmPicBackground::fkColor);
    EXPECT_EQ(dlg.FillColor(), 0x800000FFu);
    dlg.SetFillPicture(TBitmap32(3, 3, 0xFF00FF00));
    EXPECT_EQ(dlg.Fill(), TfrmPicBackground::fkImage);
    EXPECT_FALSE(dlg.LoadFillPicture("/nonexistent/x.png", false));
    EXPECT_EQ(dlg.FillPicture().Width(), 3); // the previous picture stays

    // Both buttons are pressed on one dialog; the result reflects the last one.
    dlg.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    test::ShotOfDialog(dlg, "background");
}
