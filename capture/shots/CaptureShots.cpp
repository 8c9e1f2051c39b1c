// Developer screenshots of the capture overlay on a real X server (not part of the
// suite): an editor window and an xmessage on the screen, then the overlay in its
// states. Run with PIXMORA_SHOT_DIR set, under xvfb-run (QT_SCALE_FACTOR for 200 %):
//   PIXMORA_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1600x1000x24" capture_shots
#include <QClipboard>

#include "EditorTestSupport.h"
#include "ScreenCaptureRunner.h"
#include "ScreenSource.h"
#include "TfrmScreenCap.h"

#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>

using namespace pixmora;

namespace {

// Waits 400 ms so pending paints reach the X server, then grabs the whole primary screen (window 0
// is the root) rather than one widget, so pop-up menus and message boxes show up too. The file
// goes into PIXMORA_SHOT_DIR as name.png.
void Save(const QString& name) {
    QTest::qWait(400);
    QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("PIXMORA_SHOT_DIR") +
                                                         "/" + name + ".png");
}

// Builds the event with both the widget-local and the global position and delivers it with
// sendEvent, so the overlay has handled it before the next line runs. `button` is the one that
// changed; `buttons` are those held after the event.
void Mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

class CaptureShots : public pixmora::test::EditorTest {
protected:
    // Puts a known picture in the editor, opens a message window at 700,420 inside the editor's
    // area (60..1160 by 60..820), waits for both to be drawn, then grabs the real X screen so the
    // overlay has windows to mark.
    std::unique_ptr<TfrmScreenCap> Capture() {
        w_->Document().ReplacePicture(pixmora::test::Picture(700, 460, 0xFF4A7FB0));
        w_->setGeometry(60, 60, 1100, 760);
        xmessage_.start("xmessage", {"-geometry", "+700+420", "-fn", "fixed",
                                     "Build finished: 0 errors, 0 warnings."});
        xmessage_.waitForStarted();
        // The grab must not happen before the message window is mapped and the editor has
        // repainted, or the shot would miss them.
        QTest::qWait(1200);
        TGrabResult grab = TX11ScreenSource().Grab();
        auto capture =
            std::make_unique<TfrmScreenCap>(std::move(grab.shot), CaptureServicesFor(*w_));
        capture->show();
        (void)QTest::qWaitForWindowExposed(capture.get());
        return capture;
    }
    // The message process is killed and reaped before the base teardown, so the next capture
    // starts without a leftover window.
    void TearDown() override {
        xmessage_.kill();
        xmessage_.waitForFinished();
        EditorTest::TearDown();
    }
    QProcess xmessage_;
};

TEST_F(CaptureShots, States) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    // The scale goes into every file name so runs at different QT_SCALE_FACTOR values do not
    // overwrite each other.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    auto c = Capture();
    // A move with no button held, at a point inside the message window's placement, gives the
    // window mark and the magnifier.
    Mouse(*c, QEvent::MouseMove, {760, 450}, Qt::NoButton, Qt::NoButton);
    Save("capture_mark_magnifier_x" + scale);

    // Press, then move with the left button held; the picture is taken mid-drag, before the
    // release.
    Mouse(*c, QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*c, QEvent::MouseMove, {520, 330}, Qt::NoButton, Qt::LeftButton);
    Save("capture_dragging_x" + scale);
    Mouse(*c, QEvent::MouseButtonRelease, {520, 330}, Qt::LeftButton, Qt::NoButton);

    const QSize s = c->ScreenSize();
    // A hover first, then a drag ending 10 pixels from the right and bottom edges, so the toolbar
    // has no room below the selection and must move.
    Mouse(*c, QEvent::MouseMove, {s.width() - 420, s.height() - 260}, Qt::NoButton, Qt::NoButton);
    Mouse(*c, QEvent::MouseButtonPress, {s.width() - 420, s.height() - 260}, Qt::LeftButton,
          Qt::LeftButton);
    Mouse(*c, QEvent::MouseMove, {s.width() - 10, s.height() - 10}, Qt::NoButton, Qt::LeftButton);
    Mouse(*c, QEvent::MouseButtonRelease, {s.width() - 10, s.height() - 10}, Qt::LeftButton,
          Qt::NoButton);
    Mouse(*c, QEvent::MouseMove, {s.width() - 200, s.height() - 100}, Qt::NoButton, Qt::NoButton);
    Save("capture_selected_bottom_right_x" + scale);

    Mouse(*c, QEvent::MouseButtonPress, {120, 100}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*c, QEvent::MouseMove, {820, 640}, Qt::NoButton, Qt::LeftButton);
    Mouse(*c, QEvent::MouseButtonRelease, {820, 640}, Qt::LeftButton, Qt::NoButton);
    // Both random sources are replaced by counters with fixed steps, so objects that use them come
    // out the same on every run.
    int n = 0;
    w_->Prompts().random = [&n](int range) { return (n++ * 37) % range; };
    // c->Shot() is read before the assignment destroys the old overlay, and the constructor takes
    // the shot by value.
    c = std::make_unique<TfrmScreenCap>(c->Shot(), [&] {
        TCaptureServices services = CaptureServicesFor(*w_);
        services.random = [&n](int range) { return (n++ * 53 + 11) % range; };
        return services;
    }());
    c->show();
    (void)QTest::qWaitForWindowExposed(c.get());
    // The fresh overlay starts with no selection, so the region is dragged again before objects
    // are added.
    Mouse(*c, QEvent::MouseButtonPress, {120, 100}, Qt::LeftButton, Qt::LeftButton);
    Mouse(*c, QEvent::MouseMove, {820, 640}, Qt::NoButton, Qt::LeftButton);
    Mouse(*c, QEvent::MouseButtonRelease, {820, 640}, Qt::LeftButton, Qt::NoButton);
    for (TCaptureTool tool :
         {TCaptureTool::BlurRectangle, TCaptureTool::BlurRound, TCaptureTool::Rect,
          TCaptureTool::Circle, TCaptureTool::Line, TCaptureTool::Arrow, TCaptureTool::Pop1,
          TCaptureTool::PopSpeak, TCaptureTool::Pop2, TCaptureTool::Pop3, TCaptureTool::Text}) {
        // Spread over the region so that each can be seen.
        TSceneObject* obj = c->AddObject(tool);
        // The tool's enum index picks a cell, with columns 230 apart and rows 120 apart; Pop3
        // (index 11) lands at (470, 370), inside the 700 × 540 region. AddObject may return null,
        // and then nothing is moved.
        const int i = int(tool);
        if (obj) obj->SetPosition(10 + (i % 3) * 230, 10 + (i / 3) * 120);
    }
    Save("capture_objects_x" + scale);

    // The scene's own context-menu callback fills the menu for the selected object; popup() does
    // not block, so Save can grab the screen while it is open.
    QMenu menu(c.get());
    c->EditorScene()->onContextMenu(c->EditorScene()->Selected(), menu);
    menu.popup(c->EditorScene()->mapToGlobal(QPoint(300, 200)));
    Save("capture_context_menu_x" + scale);
    menu.hide();
    c->close();

    // The portal warning is shown in a plain message box over the editor so its text gets a
    // screenshot too.
    QMessageBox box(QMessageBox::Warning, "Zentrox Pixmora", kNoPortalMessage, QMessageBox::Ok,
                    w_.get());
    box.show();
    Save("capture_wayland_message_x" + scale);
}

} // namespace
