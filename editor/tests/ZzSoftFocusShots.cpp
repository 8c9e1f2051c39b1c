// Pictures of the soft focus dialog after a render and of the fill light dialog with a
// rounded rectangle at 60 %, for a person to look at. Runs only with PIXMORA_SHOT_DIR set
// (under a virtual X server); the photo comes from PIXMORA_SHOT_PHOTO.
#include "ImageView.h"
#include "PictureCodec.h"
#include "TfrmLighten.h"
#include "TfrmSoftfocus.h"

#include <QDir>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// Returns an empty bitmap when PIXMORA_SHOT_PHOTO is unset or its file cannot be loaded; the test
// then skips.
TBitmap32 ShotPhoto() {
    const QString path = qEnvironmentVariable("PIXMORA_SHOT_PHOTO");
    TSceneBitmap b;
    if (path.isEmpty() || !LoadPictureFile(path.toStdString(), b)) return {};
    TBitmap32 out;
    b.AssignTo(out);
    return out;
}

void Save(QWidget& w, const QString& name) {
    QTest::qWait(300);
    const QString scale = QString::number(qRound(w.devicePixelRatioF() * 100));
    w.grab().save(
        QDir(qEnvironmentVariable("PIXMORA_SHOT_DIR")).filePath(name + "-" + scale + ".png"));
}

} // namespace

TEST(ZzSoftFocusShots, SoftFocusAfterARenderAndFillLightAt60) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    const TBitmap32 photo = ShotPhoto();
    if (photo.Empty()) GTEST_SKIP() << "no photo";
    {
        TfrmSoftfocus d;
        d.resize(1200, 800);
        ASSERT_TRUE(d.LoadImage(photo));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // Sets the blur amount before the drag, so the render after release uses it.
        d.findChild<QSlider*>("ggbrBlurRate")->setValue(12);
        TImgView32* v = d.View();
        const int w = photo.Width(), h = photo.Height();
        // The drag runs from 30 %, 20 % to 70 %, 85 % of the picture, converted to widget
        // coordinates for the current zoom.
        const QPoint a = v->BitmapToControl({w * 30 / 100, h * 20 / 100});
        const QPoint b = v->BitmapToControl({w * 70 / 100, h * 85 / 100});
        QTest::mousePress(v, Qt::LeftButton, {}, a);
        QTest::mouseMove(v, (a + b) / 2);
        QTest::mouseMove(v, b);
        // Captured while the button is still held, to show the dialog mid-drag; the next capture
        // follows the release.
        Save(d, "softfocus-dragging");
        QTest::mouseRelease(v, Qt::LeftButton, {}, b);
        Save(d, "softfocus-rendered");
    }
    {
        TfrmLighten d;
        d.resize(1200, 800);
        ASSERT_TRUE(d.LoadImage(photo));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.SetZoomIndex(2); // 75 %
        d.findChild<QRadioButton*>("rdbtnRoundRect")->click();
        QSlider* g = d.findChild<QSlider*>("ggbrFillLightIntensity");
        // Holding the slider down around setValue makes the change look like a user drag that ends
        // with the slider released.
        g->setSliderDown(true);
        g->setValue(60);
        g->setSliderDown(false);
        Save(d, "filllight-roundrect-60");
    }
}
