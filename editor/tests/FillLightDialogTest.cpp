// The fill light dialog: defaults, the glow over the whole picture and inside each kind
// of selection, an open lasso counting as none, Apply and OK handing back the untouched
// image (never the dimmed view), the zoom, and the editor's OK / Cancel contract.
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "EffectBrush.h"
#include "ImageView.h"
#include "Language.h"
#include "PixelOps.h"
#include "SelectionTools.h"
#include "TfrmLighten.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// The alpha argument fills the top byte; the three channels vary with x, x * y and y, so
// neighbouring pixels differ and any misplaced glow or mask shows.
TBitmap32 Photo(int w, int h, TColor32 alpha = 0xFF000000u) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       alpha | Color32(std::uint8_t((x * 37) % 256), std::uint8_t((x * y) % 251),
                                       std::uint8_t((y * 53) % 256), 0));
    return b;
}

// b is taken by value, so the caller's photo stays as it was and the lightened copy is the
// expected result.
TBitmap32 Glow(TBitmap32 b, int p) {
    LightenGlow(b, p);
    return b;
}

// A real, exposed size is needed for zoom and for mapping bitmap points to mouse positions.
void Show(QDialog& d) {
    d.resize(900, 600);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
}

QSlider* Gauge(TfrmLighten& d) {
    return d.findChild<QSlider*>("ggbrFillLightIntensity");
}

QString LabelText(TfrmLighten& d) {
    return d.findChild<QLabel*>("lblFillLightIntensity")->text();
}

// A gauge drag released at p.
void Release(TfrmLighten& d, int p) {
    QSlider* g = Gauge(d);
    g->setSliderDown(true);
    g->setValue(p);
    g->setSliderDown(false);
}

// The mapping goes through the current zoom, so the mouse events land on bitmap pixel (x, y).
QPoint At(TfrmLighten& d, int x, int y) {
    return d.View()->BitmapToControl(QPoint(x, y));
}

TEST(FillLightDialog, StartsWithThePartsControls) {
    TfrmLighten d;
    const TBitmap32 photo = Photo(60, 40, 0x80000000u);
    ASSERT_TRUE(d.LoadImage(photo));
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(lang::STR_FILL_LIGHT));
    EXPECT_EQ(d.View()->objectName(), "ImgvwWorkArea");
    EXPECT_TRUE(d.findChild<QRadioButton*>("rdbtnNone")->isChecked());
    EXPECT_EQ(d.findChild<QRadioButton*>("rdbtnLasso")->text(),
              QString::fromStdString(lang::STR_Lasso));
    EXPECT_TRUE(d.findChild<QPushButton*>("btnLassoReset")->isHidden());
    EXPECT_EQ(d.findChild<QPushButton*>("btnApply")->text(),
              QString::fromStdString(lang::BTN_APPLY));
    EXPECT_EQ(Gauge(d)->minimum(), 0);
    EXPECT_EQ(Gauge(d)->maximum(), 100);
    EXPECT_EQ(Gauge(d)->value(), 0);
    // At 0 the label reads "0%" with no space, while other values read like "60 %", as checked
    // further down.
    EXPECT_EQ(LabelText(d), QString::fromStdString(lang::STR_FILL_LIGHT) + ": 0%");
    auto* zoom = d.findChild<QComboBox*>("cmbbxZoom");
    EXPECT_EQ(zoom->count(), 8);
    EXPECT_EQ(zoom->currentText(), "100%");
    EXPECT_EQ(d.Selection(), nullptr);
    // Alpha 0x80 passes through loading unchanged.
    EXPECT_EQ(d.View()->Bitmap(), photo); // alpha kept
}

TEST(FillLightDialog, WithoutSelectionTheWholePictureGlowsAndOkHandsItBack) {
    TfrmLighten d;
    const TBitmap32 photo = Photo(50, 30, 0xC0000000u);
    ASSERT_TRUE(d.LoadImage(photo));
    Show(d);
    Release(d, 60);
    EXPECT_EQ(LabelText(d), QString::fromStdString(lang::STR_FILL_LIGHT) + ": 60 %");
    EXPECT_EQ(d.View()->Bitmap(), Glow(photo, 60));
    // Untouched keeps the loaded picture while the view shows the preview.
    EXPECT_EQ(d.Untouched(), photo);
    // Back at 0: the untouched picture again.
    Release(d, 0);
    EXPECT_EQ(d.View()->Bitmap(), photo);
    Release(d, 35);
    d.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.WorkImage(), Glow(photo, 35));
}

TEST(FillLightDialog, AShapeSelectionGlowsInsideAndApplyCommits) {
    const TfrmLighten::TSelectionKind kinds[] = {TfrmLighten::skEllipse, TfrmLighten::skRectangle,
                                                 TfrmLighten::skRoundRect};
    for (const auto kind : kinds) {
        TfrmLighten d;
        const TBitmap32 photo = Photo(120, 90);
        ASSERT_TRUE(d.LoadImage(photo));
        Show(d);
        d.SelectKind(kind);
        TShapeSelection* s = d.ShapeSelection();
        ASSERT_NE(s, nullptr) << kind;
        Release(d, 60);
        const TBitmap32 glow = Glow(photo, 60);
        EXPECT_EQ(s->Processed(), glow);
        // Inside the glow, outside the dimmed picture (channel × 153 div 255).
        const TPoint in{60, 45}, out{2, 2};
        ASSERT_TRUE(MaskInside(s->Mask().Pixel(in.X, in.Y)));
        ASSERT_FALSE(MaskInside(s->Mask().Pixel(out.X, out.Y)));
        EXPECT_EQ(d.View()->Bitmap().Pixel(in.X, in.Y), glow.Pixel(in.X, in.Y));
        const TColor32 o = photo.Pixel(out.X, out.Y);
        EXPECT_EQ(d.View()->Bitmap().Pixel(out.X, out.Y),
                  Color32(std::uint8_t(RedComponent(o) * 153 / 255),
                          std::uint8_t(GreenComponent(o) * 153 / 255),
                          std::uint8_t(BlueComponent(o) * 153 / 255), 255));
        TBitmap32 want;
        // The expected result has the glow inside the mask and the photo everywhere else.
        CommitSelection(want, photo, glow, s->Mask());
        d.findChild<QPushButton*>("btnApply")->click();
        EXPECT_EQ(d.Untouched(), want) << kind;
        EXPECT_TRUE(d.findChild<QRadioButton*>("rdbtnNone")->isChecked());
        EXPECT_EQ(d.Selection(), nullptr);
        // After Apply the committed picture becomes the untouched one and is shown undimmed.
        EXPECT_EQ(d.View()->Bitmap(), want); // the new untouched picture, not dimmed
    }
}

TEST(FillLightDialog, OkAppliesWhatThePreviewShowsNotTheDimmedView) {
    TfrmLighten d;
    const TBitmap32 photo = Photo(120, 90, 0x90000000u);
    ASSERT_TRUE(d.LoadImage(photo));
    Show(d);
    d.SelectKind(TfrmLighten::skRoundRect);
    Release(d, 60);
    TBitmap32 want;
    CommitSelection(want, photo, Glow(photo, 60), d.ShapeSelection()->Mask());
    d.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.WorkImage(), want);
}

TEST(FillLightDialog, AnOpenLassoCountsAsNoSelectionAClosedOneAsItsRegion) {
    TfrmLighten d;
    const TBitmap32 photo = Photo(200, 150);
    ASSERT_TRUE(d.LoadImage(photo));
    Show(d);
    d.SelectKind(TfrmLighten::skLasso);
    EXPECT_FALSE(d.findChild<QPushButton*>("btnLassoReset")->isHidden());
    TLassoSelection* lasso = d.LassoSelection();
    ASSERT_NE(lasso, nullptr);
    QWidget* v = d.View();
    QTest::mousePress(v, Qt::LeftButton, {}, At(d, 20, 20));
    QTest::mouseMove(v, At(d, 120, 20));
    QTest::mouseMove(v, At(d, 120, 100));
    QTest::mouseRelease(v, Qt::LeftButton, {}, At(d, 120, 100));
    // The stroke goes right, then down, and never returns to its start, so the lasso stays open
    // and the whole picture glows.
    ASSERT_FALSE(lasso->Closed());
    Release(d, 40);
    EXPECT_EQ(d.View()->Bitmap(), Glow(photo, 40));
    // Closing it: the glow inside only, and Apply commits that.
    QTest::mousePress(v, Qt::LeftButton, {}, At(d, 20, 100));
    QTest::mouseMove(v, At(d, 21, 21));
    QTest::mouseRelease(v, Qt::LeftButton, {}, At(d, 21, 21));
    ASSERT_TRUE(lasso->Closed());
    Release(d, 50);
    EXPECT_EQ(lasso->Processed(), Glow(photo, 50));
    TBitmap32 want;
    CommitSelection(want, photo, Glow(photo, 50), lasso->Mask());
    // This makes sure the mask covers some pixels; otherwise the commit would prove nothing.
    EXPECT_NE(want, photo);
    d.Apply();
    EXPECT_EQ(d.Untouched(), want);
    EXPECT_TRUE(d.findChild<QPushButton*>("btnLassoReset")->isHidden());
}

TEST(FillLightDialog, ZoomRescalesTheViewAndTheSelection) {
    TfrmLighten d;
    ASSERT_TRUE(d.LoadImage(Photo(120, 90)));
    Show(d);
    d.SelectKind(TfrmLighten::skEllipse);
    for (int i = 0; i < 8; ++i) {
        d.SetZoomIndex(i);
        // Index i gives scale (i + 1) * 0.25, from 25 % at index 0 to 200 % at index 7, with index
        // 3 the default 100 %.
        EXPECT_EQ(d.View()->Scale(), (i + 1) * 0.25);
        EXPECT_EQ(d.ShapeSelection()->Outline().Width(), d.View()->BitmapRect().width()) << i;
    }
}

TEST(FillLightDialog, TinyPicturesWorkWithEveryKind) {
    // Sizes of 1 × 1 and 1 × 20 have no interior for a shape or lasso.
    for (const auto& [w, h] : {std::pair{1, 1}, {1, 20}, {16, 16}}) {
        // The loop counts through the enum as integers, from skNone to skLasso.
        for (int kind = TfrmLighten::skNone; kind <= TfrmLighten::skLasso; ++kind) {
            TfrmLighten d;
            const TBitmap32 photo = Photo(w, h);
            ASSERT_TRUE(d.LoadImage(photo));
            Show(d);
            d.SelectKind(TfrmLighten::TSelectionKind(kind));
            Release(d, 70);
            d.Apply();
            EXPECT_EQ(d.Untouched().Width(), w);
            EXPECT_EQ(d.Untouched().Height(), h);
        }
    }
}

TEST(FillLightDialog, APictureTooLargeIsRefusedWithAMessage) {
    // The global limit is saved and put back afterwards; a 20 × 20 picture is 400 pixels, over the
    // 100 set here.
    const std::uint64_t limit = MaxBrushPixels();
    MaxBrushPixels() = 100;
    WhenModal<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QString("The picture is too large for fill light."));
        box.accept();
    });
    TfrmLighten d;
    EXPECT_FALSE(d.LoadImage(Photo(20, 20)));
    MaxBrushPixels() = limit;
    EXPECT_TRUE(d.WorkImage().Empty());
}

// --- through the editor ------------------------------------------------------------------

using FillLightCommand = EditorTest;

TEST_F(FillLightCommand, OkTakesTheResultAndCancelKeepsPictureAlphaAndHistory) {
    // The command is enabled before any picture has been loaded.
    ASSERT_TRUE(w_->Action("actLight")->isEnabled());
    const TSceneBitmap original = Picture(64, 48, 0x80336699u);
    w_->LoadDocument(original, true);
    TBitmap32 before;
    // The scene bitmap is converted to TBitmap32 so it can be compared with the dialog's bitmaps.
    original.AssignTo(before);
    WhenModal<TfrmLighten>([&](TfrmLighten& d) {
        EXPECT_EQ(d.View()->Bitmap(), before); // alpha as it was
        d.SelectKind(TfrmLighten::skEllipse);
        Release(d, 60);
        d.findChild<QPushButton*>("btnOK")->click();
    });
    w_->Action("actLight")->trigger();
    EXPECT_EQ(w_->UndoCount(), 1);
    TBitmap32 now;
    w_->RootBitmap().AssignTo(now);
    EXPECT_NE(now, before);
    // Pixel (0, 0) lies outside the ellipse, so it keeps its colour and its 0x80 alpha.
    EXPECT_EQ(now.Pixel(0, 0), before.Pixel(0, 0)); // outside the ellipse

    // Reloading gives a fresh starting picture; the Cancel check counts undo steps from here.
    w_->LoadDocument(original, true);
    const int count = w_->UndoCount();
    WhenModal<TfrmLighten>([&](TfrmLighten& d) {
        Release(d, 80);
        d.findChild<QPushButton*>("btnCancel")->click();
    });
    w_->Action("actLight")->trigger();
    EXPECT_EQ(w_->UndoCount(), count);
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
}

} // namespace
