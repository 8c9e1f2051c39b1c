// The X11 source on a real X server (Xvfb, no window manager): the window list in
// stacking order and a click on a window selecting exactly its rectangle. Runs in its
// own CTest entry (capture_x11) that sets PIXMORA_X11_TEST.
#include "DebugLog.h"
#include "ScreenSource.h"
#include "TfrmScreenCap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

// Sends a move, a press and a release straight to the widget with sendEvent, so each is handled
// before the next is built. The move comes first so the widget sees the pointer at the spot before
// the press, as in a real click.
void Click(QWidget& w, QPoint pos) {
    for (auto [type, button, buttons] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
}

TEST(CaptureX11, WindowsInStackingOrderAndAClickSelectsTheXmessage) {
    // Without the variable the test is skipped rather than failed, so an ordinary test run does
    // not need an X server.
    if (!qEnvironmentVariableIsSet("PIXMORA_X11_TEST"))
        GTEST_SKIP() << "runs on Xvfb in the capture_x11 entry";
    // The test reads the X server's windows directly, so Qt must be running on the xcb platform.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");

    QWidget own;
    own.setGeometry(40, 40, 420, 320);
    own.show();
    // Waiting for exposure makes sure this window is mapped before the window list is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));

    QProcess xmessage;
    xmessage.start("xmessage", {"-geometry", "+200+150", "An overlapping window"});
    ASSERT_TRUE(xmessage.waitForStarted());
    std::vector<TCaptureWindow> list;
    QElapsedTimer timer;
    timer.start();
    // xmessage maps its window asynchronously, so the list is polled every 50 ms for up to 10 s.
    // The loop stops once at least two windows are listed and the top one sits at +200+150.
    while (timer.elapsed() < 10000) {
        list = ListX11Windows();
        if (list.size() >= 2 && list[0].rect.topLeft() == QPoint(200, 150)) break;
        QTest::qWait(50);
    }
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].rect.topLeft(), QPoint(200, 150)); // mapped last: on top
    EXPECT_EQ(list[1].rect, own.frameGeometry());
    const QRect xmessageRect = list[0].rect;

    std::vector<std::string> log;
    // The sink catches the debug lines written during Grab. It is cleared straight after, so later
    // logging does not reach the local vector.
    SetDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    TGrabResult grab = TX11ScreenSource().Grab();
    SetDebugLogSink(nullptr);
    ASSERT_EQ(grab.status, TGrabStatus::Ok) << grab.error;
    EXPECT_EQ(grab.shot.windows.size(), list.size());
    // The grab is expected to log "Count" followed by the number of windows, e.g. "Count2" for two
    // windows.
    EXPECT_NE(std::find(log.begin(), log.end(), "Count" + std::to_string(list.size())), log.end());
    EXPECT_EQ(grab.shot.pixels.Width(), grab.shot.geometry.width());

    // The screenshot is moved into the overlay, and grab.shot is not used after this.
    TfrmScreenCap capture(std::move(grab.shot), TCaptureServices{});
    capture.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&capture));
    // The click is made without dragging, so the selection must be exactly the listed window
    // rectangle.
    Click(capture, xmessageRect.center());
    EXPECT_EQ(capture.Selection(), xmessageRect);
    EXPECT_TRUE(capture.HandlesShown());
    const TSceneBitmap result = capture.ResultPicture();
    EXPECT_EQ(QSize(result.Width(), result.Height()), xmessageRect.size());

    // The process is killed and reaped so xmessage does not outlive the test.
    xmessage.kill();
    xmessage.waitForFinished();
}

} // namespace
} // namespace pixmora
