// The Filter menu's dialogs driven offscreen: when they filter, what they preview, and
// that every run starts from the untouched source.
#include "DialogShots.h"
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "Emboss.h"
#include "MotionBlur.h"
#include "NeighbourBlurs.h"
#include "PencilSketch.h"
#include "TfrmAddNoise.h"
#include "TfrmAntialias.h"
#include "TfrmEmbossDlg.h"
#include "TfrmMotionBlur.h"
#include "TfrmPencil.h"
#include "TfrmSplitBlur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

using namespace pixmora;

namespace {

TBitmap32 Photo(int w = 48, int h = 36) {
    TBitmap32 b(w, h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 5, y * 7, std::uint8_t(rng()), 255));
    return b;
}

// Collects every picture a dialog previews.
struct Previews {
    std::vector<TBitmap32> seen;
    // The lambda captures `this`, so the Previews object must outlive every dialog built with its
    // callback. Each preview is copied into `seen`, so `seen.back()` is always the latest picture
    // shown.
    TFilterDialog::TPreview Callback() {
        return [this](const TBitmap32& b) { seen.push_back(b); };
    }
};

// The dialog filters at the gauge's final value only when the gauge is released, and each run
// starts from the source bitmap.
TEST(FilterDialogs, GaugeStepsFilterAFreshCopyAndDragsWaitForRelease) {
    const TBitmap32 src = Photo();
    Previews previews;
    TfrmAntialias dlg(src, previews.Callback());
    dlg.show();
    ASSERT_EQ(dlg.FilterRuns(), 1); // showing filters once, amount 0
    // Amount 0 leaves the picture unchanged, so the first preview equals the source.
    EXPECT_TRUE(previews.seen.back() == src);

    auto* gauge = dlg.findChild<QSlider*>("ggbrAmount");
    auto* field = dlg.findChild<QLineEdit*>("edtAmount");
    ASSERT_TRUE(gauge && field);
    // Setting 10 and then 5 adds one run each, so the count goes 1 → 2 → 3.
    gauge->setValue(10);
    gauge->setValue(5);
    EXPECT_EQ(dlg.FilterRuns(), 3);
    // The expected picture is five Antialias passes over a fresh copy of the source, exactly what
    // one filter run should produce.
    TBitmap32 five = src;
    Antialias(five, 5);
    EXPECT_TRUE(dlg.Result() == five); // 5 passes of the source, not 5 more of the result
    EXPECT_TRUE(previews.seen.back() == five);
    // The text field mirrors the gauge.
    EXPECT_EQ(field->text(), "5");

    // Dragging moves the field only; letting go filters once.
    gauge->setSliderDown(true);
    // While the slider is held down, each value change only updates the field. The filter count
    // stays at 3 through both 7 and 8.
    gauge->setValue(7);
    gauge->setValue(8);
    EXPECT_EQ(dlg.FilterRuns(), 3);
    EXPECT_EQ(field->text(), "8");
    // Releasing the slider filters once, at the last value 8. Value 7 is never filtered.
    gauge->setSliderDown(false);
    EXPECT_EQ(dlg.FilterRuns(), 4);
    TBitmap32 eight = src;
    Antialias(eight, 8);
    EXPECT_TRUE(dlg.Result() == eight);

    // Unticking Preview shows the source; ticking again filters anew.
    auto* preview = dlg.findChild<QCheckBox*>("chkPreview");
    // Unticking Preview at once shows the unfiltered source.
    preview->setChecked(false);
    EXPECT_TRUE(previews.seen.back() == src);
    // The preview count is recorded here to prove that moving the gauge to 9 while Preview is off
    // shows nothing new.
    const std::size_t shown = previews.seen.size();
    gauge->setValue(9);
    EXPECT_EQ(previews.seen.size(), shown);
    // Ticking Preview again filters at the value the gauge reached while Preview was off, 9.
    preview->setChecked(true);
    TBitmap32 nine = src;
    Antialias(nine, 9);
    EXPECT_TRUE(previews.seen.back() == nine);
}

// Three gauge dialogs each run their own filter on show and on gauge moves.
TEST(FilterDialogs, EachGaugeDialogRunsItsFilter) {
    const TBitmap32 src = Photo();
    {
        Previews p;
        TfrmPencil dlg(src, p.Callback());
        dlg.show();
        TBitmap32 expected;
        // PencilSketch writes into a separate destination bitmap instead of altering `src`.
        PencilSketch(src, expected, 2); // filters once on show, at radius 2
        ASSERT_EQ(p.seen.size(), 1u);
        EXPECT_TRUE(p.seen.back() == expected);
        // Pencil hides its Preview box, so it always previews.
        EXPECT_TRUE(dlg.findChild<QCheckBox*>("chkPreview")->isHidden());
        dlg.findChild<QSlider*>("ggbrRadius")->setValue(5); // the gauge counts from radius 1
        EXPECT_EQ(dlg.Radius(), 6);
        PencilSketch(src, expected, 6);
        EXPECT_TRUE(p.seen.back() == expected);
    }
    {
        Previews p;
        TfrmSplitBlur dlg(src, p.Callback());
        dlg.show();
        // Split blur at amount 3 previews the same as SplitBlur applied to a fresh copy of the
        // source.
        dlg.findChild<QSlider*>("ggbrAmount")->setValue(3);
        TBitmap32 expected = src;
        SplitBlur(expected, 3);
        EXPECT_TRUE(p.seen.back() == expected);
    }
    {
        Previews p;
        TfrmAddNoise dlg(src, p.Callback());
        dlg.show();
        EXPECT_TRUE(p.seen.back() == src); // amount 0
        dlg.findChild<QSlider*>("ggbrAmount")->setValue(80);
        // Amount 80 is enough to alter the picture.
        EXPECT_FALSE(p.seen.back() == src);
        dlg.findChild<QCheckBox*>("chkMono")->setChecked(true);
        // Three runs: one on show, one for amount 80 and one for toggling Mono.
        EXPECT_EQ(dlg.FilterRuns(), 3);
        const TColor32 c = p.seen.back().Pixel(10, 10);
        EXPECT_NE(c, src.Pixel(10, 10));
        // Monochrome noise shifts the three channels alike (unless one is clamped).
        const int dr = int(RedComponent(c)) - int(RedComponent(src.Pixel(10, 10)));
        const int dg = int(GreenComponent(c)) - int(GreenComponent(src.Pixel(10, 10)));
        if (RedComponent(c) > 0 && RedComponent(c) < 255 && GreenComponent(c) > 0 &&
            GreenComponent(c) < 255) {
            EXPECT_EQ(dr, dg);
        }
    }
}

// In the emboss dialog, the controls only store settings; filtering happens only on Apply
// (btnDoIt) or OK.
TEST(FilterDialogs, EmbossControlsOnlyStoreApplyPreviewsOkFiltersAndCloses) {
    const TBitmap32 src = Photo();
    Previews p;
    TfrmEmbossDlg dlg(src, p.Callback());
    dlg.show();
    dlg.findChild<QComboBox*>("cmbChannel")->setCurrentIndex(3);
    dlg.findChild<QComboBox*>("cmbFunction")->setCurrentIndex(0);
    dlg.findChild<QSlider*>("ggbrAzimuth")->setValue(120);
    dlg.findChild<QSlider*>("ggbrDepth")->setValue(7);
    // Changing channel, function, azimuth and depth neither filters nor previews.
    EXPECT_EQ(dlg.FilterRuns(), 0);
    EXPECT_TRUE(p.seen.empty());

    // A reference filter with the same four settings. Elevation is left at its default until the
    // OK step.
    TgmEmbossFilter f;
    f.Channel = 3;
    f.EmbossFunction = 0;
    f.Azimuth = 120;
    f.Depth = 7;
    TBitmap32 expected = src;
    f.Execute(expected);
    // Apply previews once with the stored settings.
    dlg.findChild<QPushButton*>("btnDoIt")->click();
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_TRUE(p.seen.back() == expected);

    dlg.findChild<QSlider*>("ggbrElevation")->setValue(60);
    // Changing elevation after Apply stores it without previewing.
    EXPECT_EQ(p.seen.size(), 1u);
    // OK filters once more with every current setting, elevation 60 included, and accepts the
    // dialog.
    dlg.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    f.Elevation = 60;
    // `expected` restarts from `src`, so the match shows that OK filters the source, not the
    // earlier preview.
    expected = src;
    f.Execute(expected);
    ASSERT_EQ(p.seen.size(), 2u);
    EXPECT_TRUE(p.seen.back() == expected);
}

// Motion blur filters on each accepted edit and once when a held arrow is released.
TEST(FilterDialogs, MotionBlurFiltersOnEditAndOnceWhenAHeldArrowIsLetGo) {
    const TBitmap32 src = Photo();
    Previews p;
    TfrmMotionBlur dlg(src, p.Callback());
    dlg.show();
    ASSERT_EQ(dlg.FilterRuns(), 1);
    // MotionBlur writes into a destination of the source's size. The dialog starts at radius 10
    // and angle 0.
    TBitmap32 expected(src.Width(), src.Height());
    MotionBlur(src, expected, 10, 0);
    EXPECT_TRUE(p.seen.back() == expected);

    auto* angle = dlg.findChild<QSpinBox*>("spnAngle");
    // The dynamic_cast yields null if the radius box is not a TArrowSpinBox. The ASSERT catches
    // that before ArrowRect is used.
    auto* radius = dynamic_cast<TArrowSpinBox*>(dlg.findChild<QSpinBox*>("spnRadius"));
    ASSERT_TRUE(angle && radius);

    // A press on the up arrow steps without filtering; the release filters once.
    const QRect up = radius->ArrowRect(QStyle::SC_SpinBoxUp);
    // The press steps the radius from 10 to 11 at once, with no filter run.
    QTest::mousePress(radius, Qt::LeftButton, {}, up.center());
    EXPECT_EQ(radius->value(), 11);
    EXPECT_EQ(dlg.FilterRuns(), 1);
    QTest::mouseRelease(radius, Qt::LeftButton, {}, up.center());
    EXPECT_EQ(dlg.FilterRuns(), 2);
    // The release filters once, at radius 11.
    MotionBlur(src, expected, 11, 0);
    EXPECT_TRUE(dlg.Result() == expected);

    // Typing filters on every accepted edit.
    angle->setFocus();
    angle->selectAll();
    // keyClicks types "4" and then "5". Each is an accepted edit, so the run count goes 2 → 3 → 4,
    // ending at angle 45.
    QTest::keyClicks(angle, "45");
    EXPECT_EQ(dlg.Angle(), 45);
    EXPECT_EQ(dlg.FilterRuns(), 4); // "4", then "45"
    MotionBlur(src, expected, 11, 45);
    EXPECT_TRUE(p.seen.back() == expected);

    // Text that is not a number goes back to the stored value.
    radius->setFocus();
    radius->selectAll();
    // "x" and two backspaces leave no number in the box. When focus leaves, the box shows the
    // stored 11 again and Radius() stays 11.
    QTest::keyClicks(radius, "x");
    QTest::keyClick(radius, Qt::Key_Backspace);
    QTest::keyClick(radius, Qt::Key_Backspace);
    radius->clearFocus();
    EXPECT_EQ(radius->value(), 11);
    EXPECT_EQ(dlg.Radius(), 11);
}

// In the editor: the Filter menu's items run their dialogs; OK keeps the preview,
// Cancel puts the picture back.
using FilterDialogsInEditor = test::EditorTest;

// OK keeps the filtered picture, while Cancel restores the original.
TEST_F(FilterDialogsInEditor, OkKeepsThePreviewCancelRestores) {
    // Every Filter action is checked to be enabled before any picture is loaded.
    for (const char* action :
         {"ActPencil", "ActEmboss", "ActAddNoise", "ActAntialias", "ActSplitBlur", "ActMotionBlur"})
        EXPECT_TRUE(w_->Action(action)->isEnabled()) << action;
    w_->LoadDocument(test::Picture(40, 30), true);
    TBitmap32 original;
    // A copy of the document taken before any dialog runs, for comparison later.
    w_->RootBitmap().AssignTo(original);

    // The handler is registered before RunCommand, so it is in place when the command opens the
    // dialog.
    test::WhenModal<TfrmAntialias>([](TfrmAntialias& d) {
        d.findChild<QSlider*>("ggbrAmount")->setValue(6);
        d.findChild<QPushButton*>("btnCancel")->click();
    });
    w_->RunCommand("ActAntialias");
    TBitmap32 now;
    w_->RootBitmap().AssignTo(now);
    // Cancel after previewing at amount 6 leaves the document equal to the original.
    EXPECT_TRUE(now == original);

    test::WhenModal<TfrmMotionBlur>([](TfrmMotionBlur& d) {
        d.findChild<QSpinBox*>("spnAngle")->setValue(30);
        d.findChild<QPushButton*>("btnOK")->click();
    });
    w_->RunCommand("ActMotionBlur");
    TBitmap32 expected(original.Width(), original.Height());
    // OK keeps a motion blur at the default radius 10 with angle 30, applied to the original.
    MotionBlur(original, expected, 10, 30);
    w_->RootBitmap().AssignTo(now);
    EXPECT_TRUE(now == expected);
}

TEST(FilterDialogs, Shots) {
    const TBitmap32 src = Photo(400, 300);
    // A no-op preview callback; the screenshots need no previews recorded.
    auto none = [](const TBitmap32&) {};
    TfrmPencil pencil(src, none);
    test::ShotOfDialog(pencil, "pencil");
    TfrmEmbossDlg emboss(src, none);
    test::ShotOfDialog(emboss, "emboss");
    TfrmAddNoise noise(src, none);
    test::ShotOfDialog(noise, "noise");
    TfrmAntialias antialias(src, none);
    test::ShotOfDialog(antialias, "antialias");
    TfrmSplitBlur split(src, none);
    test::ShotOfDialog(split, "split-blur");
    TfrmMotionBlur motion(src, none);
    test::ShotOfDialog(motion, "motion-blur");
}

} // namespace
