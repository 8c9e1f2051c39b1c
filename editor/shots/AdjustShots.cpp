// Developer screenshots of the adjustment dialogs over a photo (not part of the suite):
// runs only with PIXMORA_SHOT_DIR set and PIXMORA_SHOT_PHOTO naming a picture.
#include "EditorTestSupport.h"
#include "PictureCodec.h"
#include "TfrmBrightnessDlg.h"
#include "TfrmColorBalance.h"
#include "TfrmCurvesDlg.h"
#include "TfrmGimpLevelsTool.h"
#include "TfrmHueSaturation.h"

#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

using namespace pixmora;

namespace {

void Grab(QWidget& editor, QWidget& dialog, const QString& name) {
    // The pause gives the moved dialog and the changed slider time to be painted on screen before
    // the grab.
    QTest::qWait(600);
    // The union of both frames puts the editor and the dialog into one picture taken from the
    // screen.
    const QRect r = editor.frameGeometry().united(dialog.frameGeometry());
    editor.screen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .save(qEnvironmentVariable("PIXMORA_SHOT_DIR") + "/" + name + ".png");
}

// Moves the first slider named `slider` to `value`, grabs and cancels.
template <class D>
void ShootModal(TfrmPicDesigner& w, const char* c, const char* slider, int value,
                const QString& name) {
    // The timer is started before RunCommand. It polls every 20 ms until the active modal widget
    // is a D.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&w, timer, slider, value, name] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // Any other modal widget, or none, is ignored, and the next tick tries again.
        if (!d) return;
        timer->stop();
        // deleteLater is used because the timer is still inside its own timeout slot.
        timer->deleteLater();
        // Places the dialog 40 pixels inside the editor's right edge and 120 below its top, so
        // both show in the grab.
        d->move(w.frameGeometry().right() - d->width() - 40, w.y() + 120);
        // If no slider has that name, the dialog is shot as it opened.
        if (auto* s = d->template findChild<QSlider*>(slider)) s->setValue(value);
        Grab(w, *d, name);
        d->template findChild<QPushButton*>("btnCancel")->click();
    });
    timer->start();
    w.RunCommand(c);
}

} // namespace

TEST(AdjustShots, DialogsOverAPhoto) {
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    const QString photo = qEnvironmentVariable("PIXMORA_SHOT_PHOTO");
    // The test is skipped unless both the output folder and the photo are given.
    if (dir.isEmpty() || photo.isEmpty()) GTEST_SKIP();
    TfrmPicDesigner w;
    // Every query prompt answers yes, so no confirmation box can stop the run.
    w.Prompts().query = [](QWidget*, const std::string&) { return true; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TSceneBitmap picture;
    ASSERT_TRUE(LoadPictureFile(photo.toStdString(), picture));
    w.LoadDocument(picture, true);
    w.AutoZoomCanvas();
    QTest::qWait(500);

    ShootModal<TfrmBrightnessDlg>(w, "ActBrightness", "ggbrContrast", 130, "adjust-brightness");
    ShootModal<TfrmColorBalance>(w, "ActColorBalance", "trckbrCyanToRed", 40,
                                 "adjust-colorbalance");
    ShootModal<TfrmHueSaturation>(w, "ActHue", "ggbrSaturation", 160, "adjust-huesaturation");
    ShootModal<TfrmCurvesDlg>(w, "ActCurves", "", 0, "adjust-curves");

    // Levels is not reached through the modal timer: it is looked for among the visible top-level
    // windows after RunCommand returns.
    w.RunCommand("ActLevels");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TfrmGimpLevelsTool*>(top); l && l->isVisible()) {
            l->move(w.frameGeometry().right() - l->width() - 40, w.y() + 120);
            // Sets the low input to 30 so the grab shows a changed setting; a missing spin box
            // leaves the dialog as it opened.
            if (auto* s = l->findChild<QSpinBox*>("spnLowInput")) s->setValue(30);
            Grab(w, *l, "adjust-levels");
            l->findChild<QPushButton*>("btnCancel")->click();
        }
}
