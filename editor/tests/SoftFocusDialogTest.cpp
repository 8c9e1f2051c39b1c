// The soft focus dialog: defaults, a drag in any direction, the ignored small drag,
// gauges and blur kinds showing the untouched picture, the zoom, and the editor's OK /
// Cancel contract.
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "EffectBrush.h"
#include "ImageView.h"
#include "Language.h"
#include "TfrmSoftfocus.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Colour channels follow x and y patterns with no alpha of their own. The alpha argument is ORed
// on, so the default picture is opaque.
TBitmap32 Photo(int w, int h, TColor32 alpha = 0xFF000000u) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       alpha | Color32(std::uint8_t((x * 37) % 256), std::uint8_t((x * y) % 251),
                                       std::uint8_t((y * 53) % 256), 0));
    return b;
}

// Builds the reference result by running TBackgroundBlur directly with the dialog's settings over
// rectangle r. By these tests, type 1 is fast blur, 2 Gaussian and 3 motion; shape 1 is the
// ellipse and 0 the rectangle.
TBitmap32 Expected(const TBitmap32& opaque, int type, int radius, int feather, int shape, TRect r) {
    TBackgroundBlur blur;
    blur.SetBlurType(type);
    blur.SetBlurRadius(radius);
    blur.SetFeatherRadius(feather);
    blur.SetFocusShape(shape);
    blur.SetSource(opaque);
    TBitmap32 out;
    blur.Render(out, r.Left, r.Top, r.Right, r.Bottom);
    return out;
}

// Sets every pixel's top byte to 0xFF; this is the opaque copy the dialog works on.
TBitmap32 Opaque(TBitmap32 b) {
    for (std::size_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] |= 0xFF000000u;
    return b;
}

// A drag between two bitmap points, through a few moves.
void Drag(TfrmSoftfocus& d, QPoint from, QPoint to) {
    // The bitmap points go through the view's current scale. The three moves between press and
    // release let the dialog see a real drag.
    TImgView32* v = d.View();
    const QPoint a = v->BitmapToControl(from), b = v->BitmapToControl(to);
    QTest::mousePress(v, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 3; ++i)
        QTest::mouseMove(v, a + (b - a) * i / 3);
    QTest::mouseRelease(v, Qt::LeftButton, {}, b);
}

void Show(QDialog& d) {
    // A 900 × 600 window gives the view room to show the test pictures.
    d.resize(900, 600);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
}

TEST(SoftFocusDialog, StartsWithThePartsControlsAndAnOpaqueCopy) {
    TfrmSoftfocus d;
    // The picture's alpha is 0x40, but the work image must still be the fully opaque copy.
    ASSERT_TRUE(d.LoadImage(Photo(60, 40, 0x40000000u)));
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(lang::STR_SOFT_FOCUS));
    EXPECT_EQ(d.View()->objectName(), "imgvwWorkArea");
    EXPECT_TRUE(d.findChild<QRadioButton*>("rdbtnEllipse")->isChecked());
    EXPECT_TRUE(d.findChild<QRadioButton*>("rdbtnFastBlur")->isChecked());
    EXPECT_EQ(d.findChild<QRadioButton*>("rdbtnRoundRect")->text(),
              QString::fromStdString(lang::STR_ROUNDRECT));
    EXPECT_EQ(d.findChild<QRadioButton*>("rdbtnMotionBlur")->text(),
              QString::fromStdString(lang::BTN_MOTION_BLUR));
    for (const char* name : {"ggbrBlurRate", "ggbrFeatherRadius"}) {
        const auto* g = d.findChild<QSlider*>(name);
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(g->minimum(), 3);
        EXPECT_EQ(g->maximum(), 20);
        EXPECT_EQ(g->value(), 5);
    }
    EXPECT_EQ(d.findChild<QLabel*>("lblBlurRate")->text(),
              QString::fromStdString(lang::STR_BLUR_RATE) + ": 5");
    // Zoom position 10 gives scale 1.0: the scale is the position divided by 10.
    EXPECT_EQ(d.ZoomPosition(), 10);
    EXPECT_EQ(d.View()->Scale(), 1.0);
    EXPECT_EQ(d.WorkImage(), Opaque(Photo(60, 40)));
    EXPECT_EQ(d.Blur().BlurType(), 1);
    EXPECT_EQ(d.Blur().FocusShape(), 1);
}

TEST(SoftFocusDialog, ALargePictureZoomsOutByItsConstrainingSide) {
    TfrmSoftfocus d;
    ASSERT_TRUE(d.LoadImage(Photo(200, 3000)));
    const int h = d.View()->height();
    // A tall picture is fitted by its height. For a view 450 pixels high, 10 × 450 / 3000 = 1.5
    // rounds to 2, which gives scale 0.2.
    EXPECT_EQ(d.ZoomPosition(), std::max(1, int(std::nearbyint(10.0 * h / 3000))));
    EXPECT_EQ(d.View()->Scale(), d.ZoomPosition() / 10.0);
    TfrmSoftfocus huge;
    ASSERT_TRUE(huge.LoadImage(Photo(30000, 2)));
    EXPECT_EQ(huge.ZoomPosition(), 1); // rnd gives 0: the track's minimum
}

TEST(SoftFocusDialog, DragsRenderTheNormalisedRectangleAndSmallOnesAreIgnored) {
    TfrmSoftfocus d;
    const TBitmap32 photo = Photo(120, 90, 0x80000000u);
    ASSERT_TRUE(d.LoadImage(photo));
    Show(d);
    const TBitmap32 opaque = Opaque(photo);
    // An up-left drag: the same as down-right.
    Drag(d, {100, 80}, {20, 10});
    EXPECT_FALSE(d.Dragging());
    EXPECT_EQ(d.WorkImage(), Expected(opaque, 1, 5, 5, 1, {20, 10, 100, 80}));
    // 16 pixels wide: ignored, the last result stays.
    const TBitmap32 before = d.WorkImage();
    // Spans of 16 pixels in either direction are ignored, whichever side is short.
    Drag(d, {10, 10}, {26, 60});
    EXPECT_EQ(d.WorkImage(), before);
    Drag(d, {10, 10}, {60, 26});
    EXPECT_EQ(d.WorkImage(), before);
    // 17 × 17 is rendered, from the untouched source again.
    d.findChild<QRadioButton*>("rdbtnRectangle")->click();
    Drag(d, {30, 40}, {47, 57});
    // The 17 × 17 result is computed from the opaque source, not from the previous result.
    EXPECT_EQ(d.WorkImage(), Expected(opaque, 1, 5, 5, 0, {30, 40, 47, 57}));
}

TEST(SoftFocusDialog, TheOutlineIsShownWhileDraggingOnly) {
    TfrmSoftfocus d;
    ASSERT_TRUE(d.LoadImage(Photo(120, 90)));
    Show(d);
    TImgView32* v = d.View();
    const QPoint a = v->BitmapToControl({20, 20}), b = v->BitmapToControl({80, 60});
    QTest::mousePress(v, Qt::LeftButton, {}, a);
    QTest::mouseMove(v, b);
    EXPECT_TRUE(d.Dragging());
    // While the button is down, the outline is the normalised control rectangle between press and
    // current point.
    EXPECT_EQ(d.DragOutline(), QRect(a, b).normalized());
    // The not-xor outline inverts the picture under it: on the left edge of the rectangle.
    d.findChild<QRadioButton*>("rdbtnRectangle")->click();
    const QImage shown = v->grab().toImage();
    // The sample point is on the outline's left edge, halfway down: at scale 1 that is picture
    // pixel (20, 40).
    const QPoint edge(a.x(), (a.y() + b.y()) / 2);
    const QRgb under = QColor::fromRgb(d.WorkImage().Pixel(20, 40)).rgb();
    EXPECT_EQ(shown.pixel(edge) & 0xFFFFFFu, ~under & 0xFFFFFFu);
    QTest::mouseRelease(v, Qt::LeftButton, {}, b);
    EXPECT_FALSE(d.Dragging());
}

TEST(SoftFocusDialog, BlurKindsAndGaugesShowTheUntouchedPicture) {
    TfrmSoftfocus d;
    const TBitmap32 photo = Photo(100, 80);
    ASSERT_TRUE(d.LoadImage(photo));
    Show(d);
    const TRect r{20, 20, 80, 60};
    Drag(d, {r.Left, r.Top}, {r.Right, r.Bottom});
    ASSERT_NE(d.WorkImage(), photo);
    // Changing the blur kind puts back the untouched picture and sets the new type; a fresh drag
    // then renders with it.
    d.findChild<QRadioButton*>("rdbtnGaussianBlur")->click();
    EXPECT_EQ(d.WorkImage(), photo);
    EXPECT_EQ(d.Blur().BlurType(), 2);
    Drag(d, {r.Left, r.Top}, {r.Right, r.Bottom});
    EXPECT_EQ(d.WorkImage(), Expected(photo, 2, 5, 5, 1, r));

    auto* rate = d.findChild<QSlider*>("ggbrBlurRate");
    auto* feather = d.findChild<QSlider*>("ggbrFeatherRadius");
    // Setting the rate applies the radius at once and shows the untouched picture again.
    rate->setValue(9); // a key press or the wheel acts at once
    EXPECT_EQ(d.WorkImage(), photo);
    EXPECT_EQ(d.Blur().BlurRadius(), 9.0);
    Drag(d, {r.Left, r.Top}, {r.Right, r.Bottom});
    // With the slider held down, the value change waits: the feather radius stays 5 and the last
    // result stays on show.
    feather->setSliderDown(true); // a drag acts on release only
    feather->setValue(12);
    EXPECT_EQ(d.Blur().FeatherRadius(), 5.0);
    EXPECT_NE(d.WorkImage(), photo);
    // Releasing the slider applies 12, resets the picture and updates the label.
    feather->setSliderDown(false);
    EXPECT_EQ(d.Blur().FeatherRadius(), 12.0);
    EXPECT_EQ(d.WorkImage(), photo);
    EXPECT_EQ(d.findChild<QLabel*>("lblFeatherRadius")->text(),
              QString::fromStdString(lang::STR_FEATHERS_RADIUS) + ": 12");
    d.findChild<QRadioButton*>("rdbtnMotionBlur")->click();
    Drag(d, {r.Left, r.Top}, {r.Right, r.Bottom});
    // The motion-blur result uses all the changed settings: type 3, radius 9, feather 12 and the
    // ellipse.
    EXPECT_EQ(d.WorkImage(), Expected(photo, 3, 9, 12, 1, r));
}

TEST(SoftFocusDialog, ZoomedDragsMapToImagePixels) {
    TfrmSoftfocus d;
    const TBitmap32 photo = Photo(100, 80);
    ASSERT_TRUE(d.LoadImage(photo));
    Show(d);
    // A zoom track value of 20 gives scale 2. The drag points are given in picture pixels, so the
    // rendered rectangle matches them exactly.
    d.findChild<QSlider*>("TrackScale")->setValue(20);
    EXPECT_EQ(d.View()->Scale(), 2.0);
    Drag(d, {10, 12}, {70, 50});
    EXPECT_EQ(d.WorkImage(), Expected(photo, 1, 5, 5, 1, {10, 12, 70, 50}));
}

TEST(SoftFocusDialog, TinyPicturesWork) {
    for (const auto& [w, h] : {std::pair{1, 1}, {1, 30}, {16, 16}, {40, 18}}) {
        TfrmSoftfocus d;
        const TBitmap32 photo = Photo(w, h);
        ASSERT_TRUE(d.LoadImage(photo));
        Show(d);
        d.findChild<QSlider*>("TrackScale")->setValue(20);
        Drag(d, {0, 0}, {w, h});
        // Of these sizes only 40 × 18 has both drag spans above 17 and is rendered; the others
        // keep the photo.
        if (w > 17 && h > 17)
            EXPECT_EQ(d.WorkImage(), Expected(photo, 1, 5, 5, 1, {0, 0, w, h}));
        else
            EXPECT_EQ(d.WorkImage(), photo) << w << "x" << h;
    }
}

TEST(SoftFocusDialog, APictureTooLargeIsRefusedWithAMessage) {
    const std::uint64_t limit = MaxBrushPixels();
    // With the limit set to 100 pixels, a 20 × 20 = 400-pixel picture is too large. The message
    // box is answered, LoadImage returns false and no work image is made.
    MaxBrushPixels() = 100;
    WhenModal<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QString("The picture is too large for soft focus."));
        box.accept();
    });
    TfrmSoftfocus d;
    EXPECT_FALSE(d.LoadImage(Photo(20, 20)));
    // The limit is restored before the last check.
    MaxBrushPixels() = limit;
    EXPECT_TRUE(d.WorkImage().Empty());
}

// --- through the editor ------------------------------------------------------------------

using SoftFocusCommand = EditorTest;

TEST_F(SoftFocusCommand, OkTakesTheResultAndCancelKeepsPictureAlphaAndHistory) {
    ASSERT_TRUE(w_->Action("ActSoftFocus")->isEnabled());
    const TSceneBitmap original = Picture(64, 48, 0x80336699u);
    w_->LoadDocument(original, true);
    TBitmap32 result;
    WhenModal<TfrmSoftfocus>([&](TfrmSoftfocus& d) {
        // Even though the document's alpha is 0x80, the dialog works on an opaque copy.
        EXPECT_EQ(d.WorkImage().Pixel(0, 0) >> 24, 0xFFu); // its own opaque copy
        Drag(d, {10, 8}, {50, 40});
        result = d.WorkImage();
        d.accept();
    });
    w_->Action("ActSoftFocus")->trigger();
    // OK adds one undo step and makes the document picture the dialog's result.
    EXPECT_EQ(w_->UndoCount(), 1);
    TBitmap32 now;
    w_->RootBitmap().AssignTo(now);
    EXPECT_EQ(now, result);

    const TSceneBitmap kept = w_->RootBitmap();
    // The original is loaded again so that Cancel is tested against a known picture and undo
    // count.
    w_->LoadDocument(original, true);
    const int count = w_->UndoCount();
    WhenModal<TfrmSoftfocus>([&](TfrmSoftfocus& d) {
        Drag(d, {5, 5}, {60, 44});
        d.reject();
    });
    w_->Action("ActSoftFocus")->trigger();
    EXPECT_EQ(w_->UndoCount(), count);
    // Cancel adds no undo step and keeps the picture, including its translucent alpha.
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image()); // alpha 0x80 kept
}

TEST_F(SoftFocusCommand, APictureTooLargeLeavesThePhotoAndHistory) {
    const TSceneBitmap original = Picture(30, 20, 0x80336699u);
    w_->LoadDocument(original, true);
    const int count = w_->UndoCount();
    const std::uint64_t limit = MaxBrushPixels();
    // Through the editor, a picture above the limit shows the message and leaves both the photo
    // and the history unchanged.
    MaxBrushPixels() = 100;
    WhenModal<QMessageBox>([](QMessageBox& box) { box.accept(); });
    w_->Action("ActSoftFocus")->trigger();
    MaxBrushPixels() = limit;
    EXPECT_EQ(w_->UndoCount(), count);
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
}

} // namespace
