// The adjustment dialogs, alone and in the editor: previews reach the canvas, Cancel
// puts the snapshot back, OK keeps the result.
#include "AdjustWidgets.h"
#include "BrightnessContrast.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "Levels.h"
#include "TfrmBrightnessDlg.h"
#include "TfrmColorBalance.h"
#include "TfrmCurvesDlg.h"
#include "TfrmGimpLevelsTool.h"
#include "TfrmHueSaturation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <random>

using namespace pixmora;

namespace {

// Seed 5 makes every call return the same picture: the low 24 bits of each pixel are random and
// alpha is forced to 0xFF, so it is opaque.
TBitmap32 Photo(int w = 24, int h = 16) {
    TBitmap32 b(w, h);
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, (TColor32(rng()) & 0x00FFFFFFu) | 0xFF000000u);
    return b;
}

// Every picture a dialog hands to the canvas.
struct PreviewLog {
    std::vector<TBitmap32> pictures;
    // Counts null callbacks from the levels window; they are not stored in pictures.
    int nulls = 0;
    // The callback captures this, so the log must outlive the dialog that holds it.
    std::function<void(const TBitmap32&)> Modal() {
        return [this](const TBitmap32& b) { pictures.push_back(b); };
    }
    std::function<void(const TBitmap32*)> Levels() {
        // A non-null picture is copied in; a null one only bumps nulls, which the levels test
        // expects exactly once, when the window is deleted.
        return [this](const TBitmap32* b) {
            if (b)
                pictures.push_back(*b);
            else
                ++nulls;
        };
    }
};

template <class W> W* Child(QWidget& parent, const char* name) {
    // A missing widget records a non-fatal failure that names it; the result is returned whatever
    // it is.
    W* w = parent.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs `act` on the modal dialog of type D as soon as it is shown.
template <class D> void WhenShown(std::function<void(D&)> act) {
    // The dialog runs modally inside the call that follows, which blocks, so a 5 ms timer polls
    // from within that modal loop and acts once the active modal widget is a D; any other modal
    // widget is ignored.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped and scheduled for deletion before act runs, so the clicks in act, which
            // close the dialog, cannot fire it a second time.
            timer->stop();
            timer->deleteLater();
            act(*d);
        }
    });
    timer->start();
}

TBitmap32 CanvasPicture(TfrmPicDesigner& w) {
    TBitmap32 b;
    // Copies the root bitmap into a plain TBitmap32 so the tests compare pixels.
    w.RootBitmap().AssignTo(b);
    return b;
}

} // namespace

// ---- Brightness/contrast -----------------------------------------------------------------

TEST(BrightnessDlg, GaugesAndFieldsPreview) {
    const TBitmap32 src = Photo();
    PreviewLog log;
    TfrmBrightnessDlg dlg(src, log.Modal());
    dlg.show();
    EXPECT_TRUE(log.pictures.empty()); // showing does not preview
    auto* bright = Child<QSlider>(dlg, "ggbrBrightness");
    auto* contrast = Child<QSlider>(dlg, "ggbrContrast");
    auto* edtBright = Child<QLineEdit>(dlg, "edtBrightness");
    auto* edtContrast = Child<QLineEdit>(dlg, "edtContrast");

    // The gauge has 100 at zero, so 125 is +25: the field shows "+25" and exactly one preview
    // arrives, equal to the tool run with (25, 0).
    bright->setValue(125);
    EXPECT_EQ(edtBright->text(), "+25");
    TBitmap32 expected;
    TgmBrightnessContrast::Execute(src, expected, 25, 0);
    ASSERT_EQ(log.pictures.size(), 1u);
    EXPECT_EQ(log.pictures.back(), expected);

    edtContrast->setFocus();
    edtContrast->selectAll();
    // Typing moves the gauge too: 100 + (−40) = 60, and the preview uses (25, −40).
    QTest::keyClicks(edtContrast, "-40");
    EXPECT_EQ(contrast->value(), 60);
    EXPECT_EQ(dlg.Contrast(), -40);
    EXPECT_EQ(edtContrast->text(), "-40"); // typed text stays as typed
    TgmBrightnessContrast::Execute(src, expected, 25, -40);
    EXPECT_EQ(log.pictures.back(), expected);

    edtBright->setText("abc");
    emit edtBright->editingFinished();
    // editingFinished with text that is not a number puts the stored +25 back into the field.
    EXPECT_EQ(edtBright->text(), "+25"); // not a number: the stored value comes back
    edtBright->setText("500");
    // 500 is out of range; the brightness the dialog keeps is limited to 100.
    emit edtBright->textEdited("500");
    EXPECT_EQ(dlg.Brightness(), 100);

    const std::size_t before = log.pictures.size();
    // Unchecking Preview sends one more picture, the untouched source.
    Child<QCheckBox>(dlg, "chkPreview")->setChecked(false);
    ASSERT_EQ(log.pictures.size(), before + 1);
    EXPECT_EQ(log.pictures.back(), src); // the untouched picture while Preview is off
}

class AdjustInEditor : public test::EditorTest {};

TEST_F(AdjustInEditor, BrightnessOkKeepsAndCancelRestores) {
    const TSceneBitmap picture = test::Picture(20, 12);
    w_->LoadDocument(picture, true);
    const TBitmap32 original = CanvasPicture(*w_);
    // Recorded so OK can be checked to add exactly one undo entry.
    const int undo = w_->UndoCount();

    // Queued before RunCommand, which blocks inside the dialog; 150 on the gauge is +50.
    WhenShown<TfrmBrightnessDlg>([](TfrmBrightnessDlg& d) {
        Child<QSlider>(d, "ggbrBrightness")->setValue(150);
        Child<QPushButton>(d, "btnCancel")->click();
    });
    w_->RunCommand("ActBrightness");
    // Cancel puts the snapshot back, even though the +50 preview had reached the canvas.
    EXPECT_EQ(CanvasPicture(*w_), original);

    WhenShown<TfrmBrightnessDlg>([](TfrmBrightnessDlg& d) {
        Child<QSlider>(d, "ggbrBrightness")->setValue(150);
        Child<QPushButton>(d, "btnOK")->click();
    });
    w_->RunCommand("ActBrightness");
    TBitmap32 expected;
    // The result OK keeps is the tool run on the original with brightness 50, contrast 0.
    TgmBrightnessContrast::Execute(original, expected, 50, 0);
    EXPECT_EQ(CanvasPicture(*w_), expected);
    EXPECT_EQ(w_->UndoCount(), undo + 1);
    w_->UndoLastEdit();
    // The single undo entry returns the canvas to the original.
    EXPECT_EQ(CanvasPicture(*w_), original);
}

// ---- Colour balance -------------------------------------------------------------------

TEST(ColorBalanceDlg, BarsRangesAndPreserve) {
    const TBitmap32 src = Photo();
    PreviewLog log;
    TfrmColorBalance dlg(src, log.Modal());
    dlg.show();
    EXPECT_TRUE(log.pictures.empty());
    auto* red = Child<QSlider>(dlg, "trckbrCyanToRed");
    auto* blue = Child<QSlider>(dlg, "trckbrYellowToBlue");
    // The midtones range is the one selected at start, so 130 is +30 cyan–red for midtones, shown
    // as "+30".
    red->setValue(130);
    EXPECT_EQ(Child<QLineEdit>(dlg, "edtCyanToRed")->text(), "+30");
    EXPECT_EQ(dlg.Tool()->CyanRed(TgmColorBalance::trMidtones), 30);
    ASSERT_EQ(log.pictures.size(), 1u);

    // An independent tool with the same setting gives the picture the preview must equal.
    TgmColorBalance reference(src);
    reference.SetCyanRed(30);
    TBitmap32 expected = src;
    reference.Execute(expected);
    EXPECT_EQ(log.pictures.back(), expected);

    Child<QRadioButton>(dlg, "rdbtnShadows")->click();
    // Each tone range keeps its own shifts; switching to shadows reloads the bars from shadows'
    // zeros (gauge 100).
    EXPECT_EQ(red->value(), 100); // shadows have their own shifts
    blue->setValue(80);
    // 80 on the gauge is 80 − 100 = −20, stored for shadows only.
    EXPECT_EQ(dlg.Tool()->YellowBlue(TgmColorBalance::trShadows), -20);
    Child<QRadioButton>(dlg, "rdbtnMidtones")->click();
    // Back on midtones the +30 returns and blue still reads 0, since −20 belongs to shadows.
    EXPECT_EQ(red->value(), 130);
    EXPECT_EQ(blue->value(), 100);

    Child<QCheckBox>(dlg, "chkPreserveLuminosity")->setChecked(false);
    EXPECT_FALSE(dlg.Tool()->PreserveLuminosity());

    // OK passes the result even with Preview off.
    Child<QCheckBox>(dlg, "chkPreview")->setChecked(false);
    // With Preview off the canvas gets the source again.
    EXPECT_EQ(log.pictures.back(), src);
    Child<QPushButton>(dlg, "btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // After OK the last picture is the adjusted one, not the source.
    EXPECT_NE(log.pictures.back(), src);
}

TEST_F(AdjustInEditor, ColorBalanceCancelRestores) {
    w_->LoadDocument(test::Picture(20, 12), true);
    const TBitmap32 original = CanvasPicture(*w_);
    bool previewed = false;
    WhenShown<TfrmColorBalance>([&](TfrmColorBalance& d) {
        Child<QSlider>(d, "trckbrMagentaToGreen")->setValue(190);
        // Checked while the dialog is still open: 190 is +90 magenta–green and must already have
        // reached the canvas.
        previewed = CanvasPicture(*w_) != original;
        Child<QPushButton>(d, "btnCancel")->click();
    });
    w_->RunCommand("ActColorBalance");
    EXPECT_TRUE(previewed);
    // After Cancel the canvas is the original again.
    EXPECT_EQ(CanvasPicture(*w_), original);
}

// ---- Hue/saturation ---------------------------------------------------------------------

TEST(HueSaturationDlg, GaugesFieldsAndModes) {
    const TBitmap32 src = Photo();
    PreviewLog log;
    TfrmHueSaturation dlg(src, log.Modal());
    dlg.show();
    EXPECT_TRUE(log.pictures.empty());
    auto* hue = Child<QSlider>(dlg, "ggbrHue");
    auto* sat = Child<QSlider>(dlg, "ggbrSaturation");
    auto* edtSat = Child<QLineEdit>(dlg, "edtSaturation");
    auto* third = Child<QLabel>(dlg, "lblLightnessOrValue");
    // The third gauge's caption follows the mode: lightness for HLS, value for HSV.
    EXPECT_EQ(third->text(), QString::fromStdString(lang::STR_LIGHTNESS));

    // The hue gauge has 180 at zero, so 200 is +20.
    hue->setValue(200); // a keyboard-like change counts as a release
    EXPECT_EQ(dlg.Hue(), 20);
    EXPECT_EQ(Child<QLineEdit>(dlg, "edtHue")->text(), "+20");
    TBitmap32 expected;
    TgmHueSaturation::Execute(src, expected, TgmHueSaturation::HLS, 20, 0, 0);
    ASSERT_EQ(log.pictures.size(), 1u);
    EXPECT_EQ(log.pictures.back(), expected);

    edtSat->setText("-300");
    emit edtSat->textEdited(edtSat->text());
    // −300 is beyond the gauge, so the gauge stops at its minimum 0.
    EXPECT_EQ(sat->value(), 0); // limited to the gauge
    emit edtSat->editingFinished();
    // Saturation is centred on 128, so gauge 0 reads 0 − 128 = −128 once editing ends.
    EXPECT_EQ(dlg.Saturation(), -128);
    edtSat->setText("x");
    emit edtSat->editingFinished();
    // A non-number puts the stored −128 back into the field.
    EXPECT_EQ(edtSat->text(), "-128");

    Child<QRadioButton>(dlg, "rdbtnHSV")->click();
    EXPECT_EQ(dlg.Mode(), TgmHueSaturation::HSV);
    EXPECT_EQ(third->text(), QString::fromStdString(lang::STR_VALUE));
    // Switching to HSV sets the hue gauge back to 180, and Hue() reads 0 to match, so the preview
    // is HSV with all three at 0.
    EXPECT_EQ(hue->value(), 180);
    EXPECT_EQ(dlg.Hue(), 0); // what the gauges show is what the picture gets
    TgmHueSaturation::Execute(src, expected, TgmHueSaturation::HSV, 0, 0, 0);
    EXPECT_EQ(log.pictures.back(), expected);

    Child<QSlider>(dlg, "ggbrLightnessOrValue")->setValue(100);
    // Gauge 100 on the third bar is 100 − 128 = −28.
    TgmHueSaturation::Execute(src, expected, TgmHueSaturation::HSV, 0, 0, -28);
    EXPECT_EQ(log.pictures.back(), expected);
}

TEST_F(AdjustInEditor, HueSaturationOkKeeps) {
    w_->LoadDocument(test::Picture(20, 12), true);
    const TBitmap32 original = CanvasPicture(*w_);
    WhenShown<TfrmHueSaturation>([](TfrmHueSaturation& d) {
        // 28 on the saturation gauge is 28 − 128 = −100; OK keeps the HLS result with that value.
        Child<QSlider>(d, "ggbrSaturation")->setValue(28);
        Child<QPushButton>(d, "btnOK")->click();
    });
    w_->RunCommand("ActHue");
    TBitmap32 expected;
    TgmHueSaturation::Execute(original, expected, TgmHueSaturation::HLS, 0, -100, 0);
    EXPECT_EQ(CanvasPicture(*w_), expected);
}

// ---- Curves ------------------------------------------------------------------------------

TEST(CurvesDlg, DraggingOnTheGraphPreviews) {
    const TBitmap32 src = Photo();
    PreviewLog log;
    TfrmCurvesDlg dlg(src, log.Modal());
    dlg.show();
    EXPECT_TRUE(log.pictures.empty());
    QWidget* graph = dlg.Graph();
    // Image x 128 is level rnd(125 / 250 × 255) = 128; row 53 is rnd(50 / 250 × 255) = 51.
    QTest::mousePress(graph, Qt::LeftButton, {}, QPoint(128, 53));
    // Row 60 is rnd(57 / 250 × 255) = 58, so the label reads Y: 58 while the curve at level 128
    // stores 255 − 58 = 197.
    QTest::mouseMove(graph, QPoint(128, 60));
    EXPECT_EQ(Child<QLabel>(dlg, "lblX")->text(), "X: 128");
    EXPECT_EQ(Child<QLabel>(dlg, "lblY")->text(), "Y: 58");
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(128, 60));
    EXPECT_EQ(dlg.Tool()->Curves().Curve[0][128], 255 - 58);
    // Only the release previews: a single picture for the press, move and release.
    ASSERT_EQ(log.pictures.size(), 1u);
    TgmCurvesTool reference(src);
    // The reference tool gets a copy of the dialog's curves, so any difference comes from how the
    // picture is applied.
    reference.Curves() = dlg.Tool()->Curves();
    TBitmap32 expected;
    reference.Execute(expected, chRGB);
    EXPECT_EQ(log.pictures.back(), expected);

    // Free drawing on the red channel.
    auto* channel = Child<QComboBox>(dlg, "cmbbxCurvesChannel");
    channel->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which is what the dialog acts on, so the test emits
    // it itself.
    emit channel->activated(1);
    EXPECT_EQ(dlg.Tool()->Channel(), 1);
    Child<QToolButton>(dlg, "btnFree")->click();
    // Free mode is stored for channel 1 only.
    EXPECT_EQ(dlg.Tool()->Curves().CurveType[1], TgmCurves::ctFree);
    QTest::mousePress(graph, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(graph, QPoint(60, 200));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(60, 200));
    EXPECT_EQ(log.pictures.size(), 2u);
    // The free stroke through x 30…60 redraws the red curve, so level 40 no longer maps to itself.
    EXPECT_NE(dlg.Tool()->Curves().Curve[1][40], 40);

    Child<QPushButton>(dlg, "btnCurvesResetAllChannels")->click();
    // Resetting all channels previews what a fresh tool, with identity curves, produces.
    EXPECT_EQ(log.pictures.back(), [&] {
        TBitmap32 identity;
        TgmCurvesTool(src).Execute(identity, chRGB);
        return identity;
    }());
}

TEST_F(AdjustInEditor, CurvesOkKeepsTheLastPreview) {
    w_->LoadDocument(test::Picture(20, 12), true);
    const TBitmap32 original = CanvasPicture(*w_);
    TBitmap32 previewed;
    WhenShown<TfrmCurvesDlg>([&](TfrmCurvesDlg& d) {
        QTest::mousePress(d.Graph(), Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseRelease(d.Graph(), Qt::LeftButton, {}, QPoint(100, 40));
        // The preview is read inside the dialog, before OK, to check that OK keeps exactly that
        // picture.
        previewed = d.Result();
        Child<QPushButton>(d, "btnOK")->click();
    });
    w_->RunCommand("ActCurves");
    EXPECT_NE(previewed, original);
    EXPECT_EQ(CanvasPicture(*w_), previewed);
}

// ---- Levels --------------------------------------------------------------------------------

TEST(LevelsDlg, BarsFieldsAndButtons) {
    const TBitmap32 src = Photo();
    PreviewLog log;
    // Made with new and deleted at the end, so the test can watch the null callback it sends when
    // destroyed.
    auto* dlg = new TfrmGimpLevelsTool;
    // Open shows the window without blocking, unlike the modal dialogs above.
    dlg->Open(src, log.Levels());
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_TRUE(log.pictures.empty());
    auto* inputBar = Child<QWidget>(*dlg, "imgInputBar");

    // Drag the high input arrow (at 316) to x = 160: rnd(157 / 314 × 255) = 128.
    QTest::mousePress(inputBar, Qt::LeftButton, {}, QPoint(314, 15));
    QTest::mouseMove(inputBar, QPoint(160, 15));
    QTest::mouseRelease(inputBar, Qt::LeftButton, {}, QPoint(160, 15));
    // Index 0 holds the value channel's levels.
    EXPECT_EQ(dlg->Tool()->Levels().HighInput[0], 128);
    EXPECT_EQ(Child<QSpinBox>(*dlg, "spnHighInput")->value(), 128);
    ASSERT_EQ(log.pictures.size(), 1u);
    TgmLevelsTool reference(src);
    reference.SetHighInput(128);
    TBitmap32 expected;
    reference.Execute(expected, chRGB);
    // Matches a reference tool with high input 128 on the composite.
    EXPECT_EQ(log.pictures.back(), expected);

    // The gamma up-down: position 20 is gamma 2.
    Child<QSpinBox>(*dlg, "spnGamma")->setValue(20);
    EXPECT_EQ(dlg->Tool()->Levels().Gamma[0], 2.0);
    EXPECT_EQ(Child<QSpinBox>(*dlg, "spnGamma")->text(), "2");

    auto* channel = Child<QComboBox>(*dlg, "cmbbxChannel");
    channel->setCurrentIndex(2);
    emit channel->activated(2);
    // Green has its own levels, so its high input still reads 255.
    EXPECT_EQ(Child<QSpinBox>(*dlg, "spnHighInput")->value(), 255); // green's own values
    Child<QPushButton>(*dlg, "btnAutoAdjustment")->click();
    EXPECT_EQ(dlg->Tool()->Levels().HighInput[0], 255); // value channel reset
    Child<QPushButton>(*dlg, "btnResetLevelsTool")->click();
    EXPECT_EQ(log.pictures.back(), [&] {
        TBitmap32 b;
        TgmLevelsTool(src).Execute(b, chRGB);
        return b;
    }());

    Child<QToolButton>(*dlg, "btnPickGray")->click();
    // The picker buttons are exclusive: gray is 2, white 3, and choosing white unchecks gray.
    EXPECT_EQ(dlg->ActivePicker(), 2);
    Child<QToolButton>(*dlg, "btnPickWhite")->click();
    EXPECT_EQ(dlg->ActivePicker(), 3);
    EXPECT_FALSE(Child<QToolButton>(*dlg, "btnPickGray")->isChecked());

    Child<QCheckBox>(*dlg, "chkPreview")->setChecked(false);
    // Preview off sends the source, and Cancel sends it once more.
    EXPECT_EQ(log.pictures.back(), src);
    Child<QPushButton>(*dlg, "btnCancel")->click();
    EXPECT_EQ(log.pictures.back(), src);
    delete dlg;
    EXPECT_EQ(log.nulls, 1); // destroyed: nullptr tells the editor to forget it
}

TEST_F(AdjustInEditor, LevelsWindowIsKeptAndPreviewsOnTheCanvas) {
    w_->LoadDocument(test::Picture(20, 12), true);
    const TBitmap32 original = CanvasPicture(*w_);
    const int undo = w_->UndoCount();
    w_->RunCommand("ActLevels");
    // RunCommand returns without handing back the window, so the visible levels window is found
    // among the top-level widgets.
    auto* levels = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<TfrmGimpLevelsTool*>(w); l && l->isVisible()) return l;
        return static_cast<TfrmGimpLevelsTool*>(nullptr);
    }();
    ASSERT_NE(levels, nullptr);
    // The command takes its undo snapshot on opening, before any change is made.
    EXPECT_EQ(w_->UndoCount(), undo + 1);
    Child<QSpinBox>(*levels, "spnLowOutput")->setValue(100);
    EXPECT_NE(CanvasPicture(*w_), original);

    const TBitmap32 previewed = CanvasPicture(*w_);

    // Running the command again reuses the open window and adds a second undo entry.
    w_->RunCommand("ActLevels"); // the same window, a new snapshot and source
    EXPECT_EQ(w_->UndoCount(), undo + 2);
    Child<QSpinBox>(*levels, "spnLowOutput")->setValue(30);
    EXPECT_NE(CanvasPicture(*w_), previewed);
    Child<QPushButton>(*levels, "btnCancel")->click(); // back to this round's source
    EXPECT_EQ(CanvasPicture(*w_), previewed);
    // Processes pending deferred deletions before undoing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w_->UndoLastEdit();
    // Two entries from the two runs, so two undos reach the original.
    w_->UndoLastEdit();
    EXPECT_EQ(CanvasPicture(*w_), original);
}
