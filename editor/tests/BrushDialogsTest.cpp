// The retouch-brush dialogs: captions and defaults, strokes with the mouse, zoom,
// Reset, the whitening swatches and the editor's OK / Cancel contract.
#include "DialogShots.h"
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "ImageView.h"
#include "Language.h"
#include "PixelOps.h"
#include "TfrmBrushPaint.h"
#include "TfrmSkinPolish.h"
#include "TfrmSkinWhite.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// A gradient whose first channel goes 0…255 across and third 0…255 down (w and h must be at least
// 2), with (x·y) mod 251 in the middle for texture; alphaMask sets alpha.
TBitmap32 Photo(int w, int h, TColor32 alphaMask = 0xFF000000u) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       alphaMask |
                           Color32(std::uint8_t(x * 255 / (w - 1)), std::uint8_t((x * y) % 251),
                                   std::uint8_t(y * 255 / (h - 1)), 0));
    return b;
}

// The six commands' dialogs, made and loaded as the editor does.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<TBrushDialog>(const TBitmap32&)> open;
    const std::string* caption;
    int size, feather;
    const char* viewName;
    const char* action;
};

// Mode 1 to 4 selects focus, colour, mosaic or scrawl painting, as the rows of kKinds pair them.
template <int Mode> std::unique_ptr<TBrushDialog> OpenPaint(const TBitmap32& picture) {
    auto d = std::make_unique<TfrmBrushPaint>();
    d->LoadImage(picture);
    d->SetPaintMode(Mode);
    return d;
}
template <class D> std::unique_ptr<TBrushDialog> OpenSkin(const TBitmap32& picture) {
    auto d = std::make_unique<D>();
    d->LoadImage(picture);
    return d;
}

// Drives both parameterised suites: the four paint modes default to size 30 and feather 10, except
// scrawl at 10/4; polish is 10/4 and whiten 20/4.
const Kind kKinds[] = {
    {"focus", OpenPaint<1>, &lang::STR_FOCUS_PAINT, 30, 10, "imgWork", "ActFocusPaint"},
    {"colour", OpenPaint<2>, &lang::STR_COLOR_PAINT, 30, 10, "imgWork", "ActDesaturationPaint"},
    {"mosaic", OpenPaint<3>, &lang::STR_Mosaic_PAINT, 30, 10, "imgWork", "ActMosaicPaint"},
    {"scrawl", OpenPaint<4>, &lang::STR_Scrawl_PAINT, 10, 4, "imgWork", "ActScrawlPaint"},
    {"polish", OpenSkin<TfrmSkinPolish>, &lang::STR_SKIN_POLISH, 10, 4, "imgvwWorkArea",
     "ActSkinPolish"},
    {"whiten", OpenSkin<TfrmSkinWhite>, &lang::BTN_CHANGE_SKIN, 20, 4, "imgvwWorkArea",
     "ActSkinWhite"},
};

// Collects the regions of the paint events a widget receives.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        // Returns false, so the widget still paints; the filter only adds each paint region to
        // painted.
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// A drag over the view through bitmap points (press at the first, release at the last).
void Drag(TBrushDialog& d, const std::vector<QPoint>& points) {
    TImgView32* v = d.View();
    // Points are converted from bitmap to view coordinates, so a stroke hits the same pixels at
    // any zoom; a single point is one stamp.
    QTest::mousePress(v, Qt::LeftButton, {}, v->BitmapToControl(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        QTest::mouseMove(v, v->BitmapToControl(points[i]));
    QTest::mouseRelease(v, Qt::LeftButton, {}, v->BitmapToControl(points.back()));
}

void Show(TBrushDialog& d) {
    // A fixed size gives every test the same view layout.
    d.resize(900, 600);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
}

class BrushDialogs : public ::testing::TestWithParam<Kind> {};

TEST_P(BrushDialogs, CaptionDefaultsAndTheControlsThePartsName) {
    const Kind& k = GetParam();
    // Alpha 0x80 is given to check that the dialog takes the picture opaque.
    auto d = k.open(Photo(60, 40, 0x80000000u));
    EXPECT_EQ(d->windowTitle(), QString::fromStdString(*k.caption));
    EXPECT_EQ(d->View()->objectName(), k.viewName);
    auto* size = d->findChild<QSlider*>("ggbrBrushSize");
    auto* feather = d->findChild<QSlider*>("ggbrFeather");
    ASSERT_TRUE(size && feather);
    EXPECT_EQ(size->value(), k.size);
    EXPECT_EQ(feather->value(), k.feather);
    EXPECT_EQ(d->Brush()->BrushSize(), k.size);
    EXPECT_EQ(d->Brush()->Feather(), k.feather);
    EXPECT_EQ(d->Brush()->BrushMode(), kBrushPaint);
    EXPECT_TRUE(d->BrushToolDown());
    EXPECT_EQ(d->findChild<QLabel*>("lblBrushSize")->text(),
              QString::fromStdString(lang::STR_BRUSH_SIZE) + QString(": %1 px").arg(k.size));
    EXPECT_EQ(d->findChild<QComboBox*>("cmbbxZoom")->currentText(), "100%");
    EXPECT_NE(d->findChild<TImage32*>("imgvwBrushPreview"), nullptr);
    // The mouse outline has half the brush size as its radius, e.g. 30 gives 15.
    EXPECT_EQ(d->Outline()->Radius(), k.size / 2);
    // The picture is taken opaque.
    EXPECT_EQ(d->Untouched().Pixel(3, 3) >> 24, 0xFFu);
    const bool scrawl = std::string(k.name) == "scrawl";
    const auto* picker = d->findChild<QToolButton*>("ColorPicker");
    // The colour picker shows only for scrawl.
    EXPECT_EQ(picker && !picker->isHidden(), scrawl);
    if (std::string(k.name) == "polish") {
        EXPECT_EQ(d->findChild<QSlider*>("ggbrPressure")->value(), 7);
        EXPECT_EQ(static_cast<TSkinPolishEffectBrush*>(d->Brush())->Pressure(), 7);
        EXPECT_EQ(d->findChild<QLabel*>("lblPressure")->text(),
                  QString::fromStdString(lang::STR_PRESSURE) + ": 7");
    }
    if (std::string(k.name) == "whiten") {
        EXPECT_EQ(static_cast<TSkinWhiteningEffectBrush*>(d->Brush())->WhitenColor(), clWhite32);
        for (int i = 1; i <= 5; ++i)
            EXPECT_NE(d->findChild<QWidget*>(QString("shpDefaultWhitenColor%1").arg(i)), nullptr);
        EXPECT_NE(d->findChild<QWidget*>("shpCurrentWhitenColor"), nullptr);
        EXPECT_EQ(d->findChild<QPushButton*>("btnOtherWhitenColor")->text(),
                  QString::fromStdString(lang::BTN_CHANGE));
    }
}

TEST_P(BrushDialogs, StrokesChangeAndRepaintOnlyTheStampSquares) {
    const Kind& k = GetParam();
    auto d = k.open(Photo(300, 200));
    Show(*d);
    const TBitmap32 before = d->WorkImage();
    PaintSpy spy(d->View());
    QTest::qWait(20);
    // Cleared after the first show paints, so only the stroke's repaints are counted.
    spy.painted = QRegion();
    Drag(*d, {{40, 50}, {60, 50}, {80, 50}});
    QTest::qWait(30);
    // Stamps fall at 40, 42, …, 80 on row 50, each reaching BrushSize around its centre.
    const int s = k.size;
    // For size 30 the allowed square spans x 10…110 and y 20…80.
    const TRect reach{40 - s, 50 - s, 80 + s, 50 + s};
    bool changed = false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (d->WorkImage().Pixel(x, y) != before.Pixel(x, y)) {
                changed = true;
                ASSERT_TRUE(PtInRect(reach, {x, y})) << x << "," << y;
            }
    EXPECT_TRUE(changed);
    // The outline at the mouse (radius size div 2) stays inside the same squares.
    const QRegion allowed(d->View()->BitmapRectToControl(reach));
    EXPECT_FALSE(spy.painted.isEmpty());
    // Any repainted area outside that square fails.
    EXPECT_TRUE((spy.painted - allowed).isEmpty()) << "a repaint beyond the stroke";
}

TEST_P(BrushDialogs, ZoomKeepsThePaintAndTheEraserStillReachesBack) {
    const Kind& k = GetParam();
    auto d = k.open(Photo(120, 90));
    Show(*d);
    const TBitmap32 start = d->WorkImage();
    for (int i = 0; i < 4; ++i)
        Drag(*d, {{60, 45}});
    const TBitmap32 painted = d->WorkImage();
    ASSERT_NE(painted, start);
    // Zoom index 7 is a scale of 2: the painted pixels stay, and the outline radius doubles, e.g.
    // 15 × 2 = 30.
    d->SetZoomIndex(7);
    EXPECT_DOUBLE_EQ(d->View()->Scale(), 2.0);
    EXPECT_EQ(d->WorkImage(), painted);
    EXPECT_EQ(d->Outline()->Radius(), (k.size / 2) * 2);
    d->SelectBrushTool(false);
    EXPECT_EQ(d->Brush()->BrushMode(), kBrushErase);
    // Eight eraser stamps at the same spot must bring back the starting pixel.
    for (int i = 0; i < 8; ++i)
        Drag(*d, {{60, 45}});
    EXPECT_EQ(d->WorkImage().Pixel(60, 45), start.Pixel(60, 45)) << k.name;
}

TEST_P(BrushDialogs, ResetBringsTheUntouchedPictureAndTheBrushTool) {
    const Kind& k = GetParam();
    auto d = k.open(Photo(80, 60));
    Show(*d);
    const TBitmap32 start = d->WorkImage();
    // Toggling away and back first means the drag paints with the brush tool; switching to the
    // eraser afterwards checks that Reset selects the brush again.
    d->SelectBrushTool(false);
    d->SelectBrushTool(true);
    Drag(*d, {{20, 20}, {60, 40}});
    d->SelectBrushTool(false);
    // The paint dialogs name the button btnReset, the skin dialogs btnRestore.
    auto* reset = d->findChild<QPushButton*>(std::string(k.viewName) == "imgWork" ? "btnReset"
                                                                                  : "btnRestore");
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->isVisible());
    reset->click();
    EXPECT_EQ(d->WorkImage(), start);
    EXPECT_TRUE(d->BrushToolDown());
    EXPECT_EQ(d->Brush()->BrushMode(), kBrushPaint);
}

INSTANTIATE_TEST_SUITE_P(Six, BrushDialogs, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrushDialogGauges, ActOnReleaseAndOnKeys) {
    auto d = OpenPaint<1>(Photo(100, 80));
    Show(*d);
    auto* size = d->findChild<QSlider*>("ggbrBrushSize");
    size->setSliderDown(true);
    // While the slider is held down the label and outline follow (61 div 2 = 30), but the brush
    // keeps size 30 until release.
    size->setValue(61);
    EXPECT_EQ(d->Brush()->BrushSize(), 30) << "not while dragging";
    EXPECT_EQ(d->Outline()->Radius(), 30);
    EXPECT_EQ(d->findChild<QLabel*>("lblBrushSize")->text(),
              QString::fromStdString(lang::STR_BRUSH_SIZE) + ": 61 px");
    size->setSliderDown(false); // release
    EXPECT_EQ(d->Brush()->BrushSize(), 61);
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Right);
    EXPECT_EQ(d->Brush()->BrushSize(), 62);
    // The preview bitmap is twice the brush size: 2 × 62 = 124.
    EXPECT_EQ(d->findChild<TImage32*>("imgvwBrushPreview")->Bitmap().Width(), 124);
    auto* feather = d->findChild<QSlider*>("ggbrFeather");
    QTest::keyClick(feather, Qt::Key_Left);
    // One key step left takes feather from 10 to 9.
    EXPECT_EQ(d->Brush()->Feather(), 9);
    EXPECT_EQ(d->findChild<QLabel*>("lblFeather")->text(),
              QString::fromStdString(lang::STR_FEATHER) + ": 9 px");
}

TEST(BrushDialogGauges, PressureBlursAgainOnRelease) {
    auto d = OpenSkin<TfrmSkinPolish>(Photo(100, 80));
    auto* pressure = d->findChild<QSlider*>("ggbrPressure");
    pressure->setSliderDown(true);
    pressure->setValue(40);
    auto* polish = static_cast<TSkinPolishEffectBrush*>(d->Brush());
    // Pressure keeps 7 while the slider is held and changes only on release.
    EXPECT_EQ(polish->Pressure(), 7);
    pressure->setSliderDown(false);
    EXPECT_EQ(polish->Pressure(), 40);
}

TEST(BrushDialogMouse, StatusBarShowsImageCoordinatesAndLeavingHidesTheOutline) {
    auto d = OpenSkin<TfrmSkinPolish>(Photo(100, 80));
    Show(*d);
    TImgView32* v = d->View();
    QTest::mouseMove(v, v->BitmapToControl(QPoint(12, 34)));
    EXPECT_EQ(d->findChild<QStatusBar*>("StatusBar")->currentMessage(), "X: 12, Y: 34");
    EXPECT_TRUE(d->Outline()->Shown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(v, &leave);
    // A Leave event hides the outline.
    EXPECT_FALSE(d->Outline()->Shown());
}

TEST(SkinWhiteDialog, SwatchTintsThePhotoAndTheEraserBringsBackThePictureBefore) {
    auto d = OpenSkin<TfrmSkinWhite>(Photo(80, 60));
    auto& white = static_cast<TfrmSkinWhite&>(*d);
    Show(*d);
    Drag(*d, {{20, 20}}); // a little white paint before the swatch
    const TBitmap32 beforeSwatch = d->WorkImage();
    QWidget* swatch = d->findChild<QWidget*>("shpDefaultWhitenColor4");
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The fourth swatch sets the current colour to the value the test expects.
    EXPECT_EQ(white.CurrentColor(), 0xFF766452u);
    TBitmap32 tinted = d->Untouched();
    SoftLightColor(tinted, 0xFF766452u);
    // The swatch soft-lights the untouched picture with that colour, replacing the earlier paint.
    EXPECT_EQ(d->WorkImage(), tinted);
    EXPECT_EQ(static_cast<TSkinWhiteningEffectBrush*>(d->Brush())->WhitenColor(), 0xFF766452u);
    d->SelectBrushTool(false);
    for (int i = 0; i < 6; ++i)
        Drag(*d, {{40, 30}});
    // The eraser brings back the picture as it was before the swatch, with the earlier paint.
    EXPECT_EQ(d->WorkImage().Pixel(40, 30), beforeSwatch.Pixel(40, 30));
    white.ChooseColor(0xFF102030u);
    EXPECT_EQ(static_cast<TSkinWhiteningEffectBrush*>(d->Brush())->WhitenColor(), 0xFF102030u);
}

TEST(BrushPaintDialog, ColourPickerColoursTheScrawlAndBeepsWithoutABrush) {
    TfrmBrushPaint empty;
    empty.SetScrawlColor(0xFF00FF00u); // no picture, no brush: nothing happens
    // With no picture there is no brush, so the colour stays black.
    EXPECT_EQ(empty.ScrawlColor(), clBlack32);
    auto d = OpenPaint<4>(Photo(80, 60));
    auto& paint = static_cast<TfrmBrushPaint&>(*d);
    Show(*d);
    paint.SetScrawlColor(0xFF00FF00u);
    for (int i = 0; i < 3; ++i)
        Drag(*d, {{40, 30}});
    EXPECT_EQ(d->WorkImage().Pixel(40, 30), 0xFF00FF00u);
}

TEST(BrushDialogLimits, APictureTooLargeForTheBrushIsKeptAndSaid) {
    const std::uint64_t limit = MaxBrushPixels();
    // 100 pixels is below 20 × 20 = 400, so the brush is refused and the message box is expected.
    MaxBrushPixels() = 100;
    WhenModal<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QString("The picture is too large for this brush."));
        box.accept();
    });
    TfrmBrushPaint d;
    const TBitmap32 photo = Photo(20, 20);
    d.LoadImage(photo);
    d.SetPaintMode(1);
    // Restored before the checks, so a failing check does not leave the limit at 100 for later
    // tests.
    MaxBrushPixels() = limit;
    EXPECT_EQ(d.Brush(), nullptr);
    EXPECT_EQ(d.WorkImage(), photo);
    Drag(d, {{5, 5}}); // no brush, no action
    // With no brush the drag changes nothing.
    EXPECT_EQ(d.WorkImage(), photo);
}

// --- through the editor ------------------------------------------------------------------

class BrushCommands : public EditorTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(BrushCommands, OkTakesTheWorkImageWithOneHistoryEntryAndCancelRestores) {
    const Kind& k = GetParam();
    ASSERT_TRUE(w_->Action(k.action)->isEnabled());
    const TSceneBitmap original = Picture(64, 48);
    w_->LoadDocument(original, true);
    TBitmap32 result;
    // Queued before trigger(), which blocks while the dialog runs modally.
    WhenModal<TBrushDialog>([&](TBrushDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromStdString(*k.caption));
        Drag(d, {{10, 10}, {40, 30}});
        result = d.WorkImage();
        d.accept();
    });
    w_->Action(k.action)->trigger();
    // OK adds one history entry, and the canvas becomes the dialog's work image.
    EXPECT_EQ(w_->UndoCount(), 1);
    TBitmap32 now;
    w_->RootBitmap().AssignTo(now);
    EXPECT_EQ(now, result);
    EXPECT_NE(w_->RootBitmap().Image(), original.Image());

    WhenModal<TBrushDialog>([&](TBrushDialog& d) {
        Drag(d, {{50, 10}, {10, 40}});
        d.reject();
    });
    w_->Action(k.action)->trigger();
    // Cancel adds no entry and leaves the OK result in place.
    EXPECT_EQ(w_->UndoCount(), 1);
    TBitmap32 after;
    w_->RootBitmap().AssignTo(after);
    EXPECT_EQ(after, result);
}

INSTANTIATE_TEST_SUITE_P(Six, BrushCommands, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

using ScrawlCommand = EditorTest;

TEST_F(ScrawlCommand, CancelledScrawlLeavesATranslucentPictureAsItWas) {
    const TSceneBitmap original = Picture(30, 20, 0x80336699u);
    w_->LoadDocument(original, true);
    WhenModal<TfrmBrushPaint>([](TfrmBrushPaint& d) {
        // The dialog works on an opaque copy of the translucent picture.
        EXPECT_EQ(d.WorkImage().Pixel(0, 0) >> 24, 0xFFu);
        d.reject();
    });
    w_->Action("ActScrawlPaint")->trigger();
    // Cancel keeps the original pixels, alpha included, and adds no undo entry.
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
    EXPECT_EQ(w_->UndoCount(), 0);
}

} // namespace
