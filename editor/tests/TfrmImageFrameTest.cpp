#include "TfrmImageFrame.h"
#include "DialogShots.h"
#include "Language.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace pixmora;

// A 20-wide frame on a 40 × 30 picture: 60 × 50, the picture at (10, 10), the band
// around it in the frame colour, opaque.
TEST(ImageFrame, FrameSurroundsPicture) {
    const TBitmap32 src(40, 30, 0xFF123456);
    TFrameOptions o;
    o.color = 0x80FF0000; // the colour is used opaque
    const TBitmap32 r = MakeFramedPicture(src, o);
    ASSERT_EQ(r.Width(), 60);
    ASSERT_EQ(r.Height(), 50);
    EXPECT_EQ(r.Pixel(10, 10), 0xFF123456u);
    EXPECT_EQ(r.Pixel(49, 39), 0xFF123456u);
    for (auto [x, y] : {std::pair{0, 0}, {5, 25}, {30, 2}, {59, 49}, {55, 20}, {30, 45}})
        EXPECT_EQ(r.Pixel(x, y), 0xFFFF0000u) << x << "," << y;
}

TEST(ImageFrame, PictureFillTilesAndRoundCornersStayClear) {
    const TBitmap32 src(40, 40, 0xFF000000);
    TBitmap32 tile(2, 1);
    tile.SetPixel(0, 0, 0xFF00FF00);
    tile.SetPixel(1, 0, 0xFF0000FF);
    TFrameOptions o;
    o.width = 10;
    o.fillWithPicture = true;
    o.brush = &tile;
    const TBitmap32 r = MakeFramedPicture(src, o);
    EXPECT_EQ(r.Pixel(10, 1), 0xFF00FF00u);
    EXPECT_EQ(r.Pixel(11, 1), 0xFF0000FFu);

    // The 10-wide pen runs centred on an arc of radius 20 about (20, 20): the very
    // corner lies beyond its outer edge (27.6 > 25), a point on the arc inside it.
    o.xRadius = o.yRadius = 20;
    const TBitmap32 round = MakeFramedPicture(src, o);
    EXPECT_EQ(round.Pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(round.Pixel(15, 1) >> 24, 0xFFu);
}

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
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("chkImage")->isChecked());
    EXPECT_EQ(seen.Pixel(0, 0), 0xFF00FF00u);
    dlg.SetFrameColor(0xFF0000FF);
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("chkColor")->isChecked());
    EXPECT_EQ(seen.Pixel(0, 0), 0xFF0000FFu);

    EXPECT_FALSE(dlg.LoadBrushPicture("/nonexistent/none.png", false));
    EXPECT_EQ(dlg.BrushPicture().Pixel(0, 0), 0xFF00FF00u); // previous picture stays

    previews = 0;
    dlg.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(previews, 1); // once more on OK
    EXPECT_EQ(dlg.Result(), seen);
    test::ShotOfDialog(dlg, "frame");
}
