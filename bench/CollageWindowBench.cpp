// The collage window from construction to its first paint: with an empty data folder
// (patterns, frames and backgrounds unpacked on the way) and warm (all in place).
// Offscreen platform; the background step after the first show is included.
#include "BenchApp.h"
#include "PackSource.h"
#include "TfrmDiverUraz.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace pixmora;

namespace {

// Seen when the window's own painting reaches the screen.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) painted = true;
        return false;
    }
};

void OpenWindow(benchmark::State& state, bool cold) {
    bench::Application();
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // The program's own pack folder: backgrounds are copied, never downloaded.
    qputenv("PIXMORA_ASSET_SERVER", QByteArray::fromStdString(LocalPackFolder()));
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    // Until the first paint and the background step; `painted` runs before the window
    // is destroyed (closing is not part of the case).
    auto open = [](const std::function<void()>& painted) {
        FirstPaint seen;
        TfrmDiverUraz window;
        window.installEventFilter(&seen);
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(&seen);
        window.show();
        while (!seen.painted || !window.BackgroundStepDone())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        painted();
    };
    if (!cold) open([] {}); // fills the data folder
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) {
            folders.push_back(std::make_unique<QTemporaryDir>());
            qputenv("XDG_DATA_HOME", folders.back()->path().toUtf8());
        }
        state.ResumeTiming();
        open([&] { state.PauseTiming(); });
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["free_page"] = LocalPackFolder().empty() ? 0 : 1;
    qunsetenv("PIXMORA_ASSET_SERVER");
}

void BM_CollageWindowFirstPaintEmptyDataFolder(benchmark::State& state) {
    OpenWindow(state, true);
}
BENCHMARK(BM_CollageWindowFirstPaintEmptyDataFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_CollageWindowFirstPaintWarm(benchmark::State& state) {
    OpenWindow(state, false);
}
BENCHMARK(BM_CollageWindowFirstPaintWarm)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
