// Developer screenshots of the Filter menu and its dialogs over a photo (not part of the
// suite): runs only with PIXMORA_SHOT_DIR set and PIXMORA_SHOT_PHOTO naming a picture.
#include "EditorTestSupport.h"
#include "Language.h"
#include "PictureCodec.h"
#include "TfrmAddNoise.h"
#include "TfrmAntialias.h"
#include "TfrmEmbossDlg.h"
#include "TfrmMotionBlur.h"
#include "TfrmPencil.h"
#include "TfrmSplitBlur.h"

#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

using namespace pixmora;

namespace {

// Waits 600 ms so painting can settle, then grabs the whole screen (window 0). The image is saved
// as `<PIXMORA_SHOT_DIR>/<name>.png`.
void GrabScreen(QWidget& w, const QString& name) {
    QTest::qWait(600);
    w.screen()->grabWindow(0).save(qEnvironmentVariable("PIXMORA_SHOT_DIR") + "/" + name + ".png");
}

// Opens the dialog of `action`, sets the slider `slider` (if any), grabs and cancels.
template <class D>
void Shoot(TfrmPicDesigner& w, const char* action, const char* slider, int value,
           const QString& name) {
    // RunCommand opens the dialog modally, so a heap timer polls every 20 ms to act on it once it
    // is up.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&w, timer, slider, value, name] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // Until the active modal widget is a D, each timeout just returns and polling goes on.
        if (!d) return;
        // Stopping the timer and deleting it later makes the handler act only once per dialog.
        timer->stop();
        timer->deleteLater();
        // Moves the dialog near the right edge of the main window, 40 px in and 120 px down, so
        // the picture stays visible.
        d->move(w.frameGeometry().right() - d->width() - 40, w.y() + 120);
        if (auto* s = d->template findChild<QSlider*>(slider)) s->setValue(value);
        GrabScreen(w, name);
        // Cancel closes the dialog, which lets RunCommand return and leaves the document as it
        // was.
        d->template findChild<QPushButton*>("btnCancel")->click();
    });
    // The timer is started before RunCommand, so polling is already running when the dialog opens.
    timer->start();
    w.RunCommand(action);
}

} // namespace

TEST(FilterShots, MenuAndDialogsOverAPhoto) {
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    const QString photo = qEnvironmentVariable("PIXMORA_SHOT_PHOTO");
    // The test is skipped unless both the output folder and the photo are given.
    if (dir.isEmpty() || photo.isEmpty()) GTEST_SKIP();
    TfrmPicDesigner w;
    // Prompts answer yes, so no confirmation dialog can block the run.
    w.Prompts().query = [](QWidget*, const std::string&) { return true; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TSceneBitmap picture;
    ASSERT_TRUE(LoadPictureFile(photo.toStdString(), picture));
    w.LoadDocument(picture, true);
    w.AutoZoomCanvas();
    QTest::qWait(500);

    // Pops up the menu titled with the Filter label near the top middle of the window, grabs it,
    // then hides it.
    for (QMenu* menu : w.findChildren<QMenu*>())
        if (menu->title() == QString::fromStdString(lang::BTN_FILTER)) {
            menu->popup(w.mapToGlobal(QPoint(w.width() / 2, 40)));
            GrabScreen(w, "filter-menu");
            menu->hide();
        }
    Shoot<TfrmPencil>(w, "ActPencil", "ggbrRadius", 4, "filter-pencil");
    Shoot<TfrmEmbossDlg>(w, "ActEmboss", "ggbrDepth", 30, "filter-emboss");
    Shoot<TfrmAddNoise>(w, "ActAddNoise", "ggbrAmount", 60, "filter-noise");
    Shoot<TfrmAntialias>(w, "ActAntialias", "ggbrAmount", 20, "filter-antialias");
    Shoot<TfrmSplitBlur>(w, "ActSplitBlur", "ggbrAmount", 8, "filter-split-blur");
    Shoot<TfrmMotionBlur>(w, "ActMotionBlur", "", 0, "filter-motion-blur");
}
