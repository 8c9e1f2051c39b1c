// The collage's photo list: 12-megapixel JPEGs read into thumbnails by the list's
// loader (two threads) against one vipsthumbnail run over the same files; the
// user-interface thread's longest stall while a hundred photos arrive; the memory
// five hundred listed photos take; one page of the background picker.

#include "BenchApp.h"
#include "BenchImages.h"

#include "ImageIO.h"
#include "ImageManager.h"
#include "ImageSelector.h"
#include "ThumbnailLoader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace pixmora;
using namespace pixmora::bench;

namespace {

constexpr int kPhotos = 100, kListed = 500;

// One 12-MP JPEG written once, then copied: every file costs the same to decode.
const std::vector<std::string>& Photos() {
    static const std::vector<std::string> photos = [] {
        const std::string dir = BenchDir() + "/thumbs";
        QDir().mkpath(QString::fromStdString(dir));
        const std::string first = dir + "/photo000.jpg";
        if (!QFile::exists(QString::fromStdString(first))) SaveJpegFile(first, MakePhoto());
        std::vector<std::string> names{first};
        for (int i = 1; i < kPhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/photo%03d.jpg", i);
            names.push_back(dir + name);
            QFile::copy(QString::fromStdString(first), QString::fromStdString(names.back()));
        }
        return names;
    }();
    return photos;
}

// Five hundred names of the same photo (symbolic links), as a large list would be.
const std::vector<std::string>& Listed() {
    static const std::vector<std::string> listed = [] {
        const std::string dir = BenchDir() + "/listed";
        QDir().mkpath(QString::fromStdString(dir));
        std::vector<std::string> names;
        for (int i = 0; i < kListed; ++i) {
            names.push_back(dir + "/p" + std::to_string(i) + ".jpg");
            QFile::link(QString::fromStdString(Photos()[0]), QString::fromStdString(names.back()));
        }
        return names;
    }();
    return listed;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of this process's threads, and of the programs it ran and waited for.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double ChildrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_ThumbnailLoader100(benchmark::State& state) {
    const auto& photos = Photos();
    QElapsedTimer clock;
    clock.start();
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        TThumbnailLoader loader(
            [](std::uint64_t, std::unique_ptr<TBitmap32> p) { benchmark::DoNotOptimize(p.get()); });
        for (std::size_t i = 0; i < photos.size(); ++i)
            loader.Add(i, photos[i], 100);
        loader.WaitIdle();
    }
    const double n = double(photos.size() * state.iterations());
    state.counters["ms_per_photo"] = double(clock.elapsed()) / n;
    state.counters["cpu_ms_per_photo"] = (ProcessCpuMs() - cpu) / n;
}
BENCHMARK(BM_ThumbnailLoader100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

void BM_Vipsthumbnail100(benchmark::State& state) {
    const auto& photos = Photos();
    if (!RunTool("command -v vipsthumbnail >/dev/null")) {
        state.SkipWithError("vipsthumbnail not available (libvips-tools)");
        return;
    }
    const std::string out = BenchDir() + "/vips";
    QDir().mkpath(QString::fromStdString(out));
    std::string cmd = "vipsthumbnail --size 100 -o " + out + "/%s.png";
    for (const auto& p : photos)
        cmd += " " + p;
    QElapsedTimer clock;
    clock.start();
    const double cpu = ChildrenCpuMs();
    for (auto _ : state)
        if (!RunTool(cmd)) state.SkipWithError("vipsthumbnail failed");
    const double n = double(photos.size() * state.iterations());
    state.counters["ms_per_photo"] = double(clock.elapsed()) / n;
    state.counters["cpu_ms_per_photo"] = (ChildrenCpuMs() - cpu) / n;
}
BENCHMARK(BM_Vipsthumbnail100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Adds the photos to a list and runs the event loop until every picture arrived;
// a 1 ms timer measures the longest gap the user-interface thread left.
void RunList(benchmark::State& state, const std::vector<std::string>& names, int box) {
    bench::Application();
    double worstMs = 0, worstBusyMs = 0, rssMb = 0, longStalls = 0;
    for (auto _ : state) {
        QScrollArea host;
        host.resize(168, 600);
        host.show();
        // The window's first show and paint (fonts, styles) are not the list's work.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Memory freed by earlier benchmarks would hide the growth: give it back first.
        malloc_trim(0);
        const long before = ResidentKb();
        TThumbnailLoader::TDecoder decoder;
        if (box != 100)
            decoder = [box](const std::string& n, int size, double) {
                return TThumbnailLoader::DefaultDecoder(n, size, double(box) / size);
            };
        TImageManager manager(&host, 100, decoder);
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        double lastCpu = ThreadCpuMs();
        // A gap is the wall time between two turns; its busy part is the time this
        // thread ran in it. On a loaded machine the first also holds the time other
        // programs had the cores, the second only what the list did here.
        const auto turn = [&] {
            const qint64 now = clock.elapsed();
            const double cpu = ThreadCpuMs();
            worstMs = std::max(worstMs, double(now - last));
            worstBusyMs = std::max(worstBusyMs, cpu - lastCpu);
            if (now - last > 50) ++longStalls;
            last = now;
            lastCpu = cpu;
        };
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, turn);
        tick.start();
        manager.AddFiles(names);
        turn();
        const auto loaded = [&] {
            for (int i = 0; i < manager.Count(); ++i)
                if (manager.Thumbnail(i)->State() != TImageThumbnail::tsLoaded) return false;
            return true;
        };
        while (!loaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(); // the last paints
        rssMb = double(ResidentKb() - before) / 1024.0;
    }
    state.counters["worst_stall_ms"] = worstMs;
    state.counters["added_rss_MB"] = rssMb;
    state.counters["stalls_over_50ms"] = longStalls;
    state.counters["worst_busy_stall_ms"] = worstBusyMs;
}

void BM_ListStall100(benchmark::State& state) {
    RunList(state, Photos(), 100);
}
BENCHMARK(BM_ListStall100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 500 listed photos; box 200 is what a 200 % screen asks for.
void BM_ListMemory500(benchmark::State& state) {
    Listed();
    RunList(state, Listed(), int(state.range(0)));
}
BENCHMARK(BM_ListMemory500)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_SelectorPage8(benchmark::State& state) {
    bench::Application();
    const std::string dir = BenchDir() + "/page";
    QDir().mkpath(QString::fromStdString(dir));
    for (int i = 0; i < 8; ++i)
        QFile::copy(QString::fromStdString(Photos()[0]),
                    QString::fromStdString(dir + "/b" + std::to_string(i) + ".jpg"));
    TImgView32 view;
    view.resize(140, 270);
    TImageSelector selector(&view, dir);
    for (auto _ : state)
        selector.Rescan(); // scans and draws page 0, reading its eight pictures
}
// CPU is the time of all threads: on a loaded machine it shows what the page costs
// when the two cores are free (about half of it, both readers running).
BENCHMARK(BM_SelectorPage8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The reader alone on one photo: DCT-reduced against whole decoding.
void BM_ReducedReadOne(benchmark::State& state) {
    const std::string& photo = Photos()[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(TThumbnailLoader::DefaultDecoder(photo, 100));
}
BENCHMARK(BM_ReducedReadOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeDecodeOne(benchmark::State& state) {
    const std::string& photo = Photos()[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJpegFile(photo));
}
BENCHMARK(BM_WholeDecodeOne)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
