// The screen capture on a real X server: run under xvfb-run at the screen size to
// measure, e.g.
//   xvfb-run -a -s "-screen 0 3840x2160x24" build/release/bench/pixmora-bench
//       --benchmark_filter=Capture
// Grab (with the window list), the window list alone, the dimmed copy against a plain
// memcpy of the frame, capture-to-overlay (grab, dimmed copy, list, first complete
// paint) against ImageMagick's `import -window root` as a child process, and one
// pointer move (magnifier, hint, mark, repaint of what changed).
#include "BenchApp.h"
#include "ScreenSource.h"
#include "TfrmScreenCap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstring>

namespace pixmora {
namespace {

bool EnsureX11App(benchmark::State& state) {
    if (!QCoreApplication::instance()) bench::Application("xcb");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() != "xcb") {
        state.SkipWithError("needs an X server (run under xvfb-run)");
        return false;
    }
    state.SetLabel(QString("%1x%2")
                       .arg(QGuiApplication::primaryScreen()->size().width())
                       .arg(QGuiApplication::primaryScreen()->size().height())
                       .toStdString());
    return true;
}

void BM_CaptureGrab(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(TX11ScreenSource().Grab());
}
BENCHMARK(BM_CaptureGrab)->Unit(benchmark::kMillisecond);

void BM_CaptureWindowList(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ListX11Windows());
}
BENCHMARK(BM_CaptureWindowList)->Unit(benchmark::kMillisecond);

void BM_CaptureDim(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    const QSize size = QGuiApplication::primaryScreen()->size();
    std::vector<TColor32> frame(std::size_t(size.width()) * size.height(), 0xFF808080u), out(frame);
    for (auto _ : state) {
        DimPixels(frame.data(), out.data(), frame.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CaptureDim)->Unit(benchmark::kMillisecond);

void BM_CaptureMemcpy(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    const QSize size = QGuiApplication::primaryScreen()->size();
    std::vector<TColor32> frame(std::size_t(size.width()) * size.height(), 0xFF808080u), out(frame);
    for (auto _ : state) {
        std::memcpy(out.data(), frame.data(), frame.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CaptureMemcpy)->Unit(benchmark::kMillisecond);

void BM_CaptureToOverlay(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    for (auto _ : state) {
        TfrmScreenCap overlay(TX11ScreenSource().Grab().shot, TCaptureServices{});
        QImage first(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        overlay.render(&first); // the first complete paint
        benchmark::DoNotOptimize(first.bits());
    }
}
BENCHMARK(BM_CaptureToOverlay)->Unit(benchmark::kMillisecond);

void BM_CaptureImportPeer(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    for (auto _ : state) {
        QProcess import;
        import.start("import", {"-window", "root", "rgba:/dev/null"});
        if (!import.waitForFinished(60000) || import.exitCode() != 0) {
            state.SkipWithError("ImageMagick's import did not run");
            return;
        }
    }
}
BENCHMARK(BM_CaptureImportPeer)->Unit(benchmark::kMillisecond);

void BM_CapturePointerMove(benchmark::State& state) {
    if (!EnsureX11App(state)) return;
    TGrabResult grab = TX11ScreenSource().Grab();
    grab.shot.windows = {{QRect(100, 100, 700, 500), 1}, {QRect(900, 200, 600, 400), 2}};
    TfrmScreenCap overlay(std::move(grab.shot), TCaptureServices{});
    overlay.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Alternating between the two windows: the mark moves every time.
        const QPoint pos = (i++ & 1) ? QPoint(400, 300 + (i & 63)) : QPoint(1200, 400 + (i & 63));
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), overlay.mapToGlobal(QPointF(pos)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&overlay, &e);
        QApplication::sendPostedEvents(overlay.windowHandle(), QEvent::UpdateRequest);
        QApplication::sendPostedEvents(&overlay, QEvent::UpdateRequest);
    }
}
BENCHMARK(BM_CapturePointerMove)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pixmora
