// The picture editor on a 12-megapixel photo: opening, zooming with a repaint,
// flattening 50 objects, and the undo snapshot of an edit.
#include "BenchApp.h"
#include "PictureCodec.h"
#include "Scene.h"
#include "SnapshotCodec.h"
#include "TfrmBrightnessDlg.h"
#include "TfrmPicDesigner.h"
#include "TfrmSoftfocus.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPixmap>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

using namespace pixmora;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like 12-megapixel picture: smooth gradients with fine texture, opaque.
const TSceneBitmap& Photo() {
    static const TSceneBitmap photo = [] {
        TSceneBitmap b(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            TColor32* row = b.ScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                row[x] = Color32(uint8_t(x / 16 + (x * y) % 7), uint8_t(y / 12 + (x ^ y) % 5),
                                 uint8_t((x + y) / 28));
        }
        b.Changed();
        return b;
    }();
    return photo;
}

// Writes the photo once as a JPEG file, as a user would open it.
const std::string& PhotoFile() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string p = dir.filePath("photo12mp.jpg").toStdString();
        SavePictureFile(Photo(), p, "quality=90");
        return p;
    }();
    return path;
}

struct Editor {
    Editor() {
        // The photo opens at its own size, without the resize dialog's question.
        window.Table().dialogs.resizeLargePicture = nullptr;
        window.Prompts().query = [](QWidget*, const std::string&) { return true; };
        window.resize(1080, 707);
        window.show();
        QApplication::processEvents();
        window.LoadDocument(Photo(), true);
        window.Select(window.RootImage());
    }
    // Ten objects of each of five kinds, with effects on some, spread over the photo.
    void AddFiftyObjects() {
        int i = 0;
        auto spread = [&](TSceneObject* obj) {
            obj->SetPosition(double((i * 397) % (kWidth - 300)),
                             double((i * 263) % (kHeight - 300)));
            ++i;
        };
        for (int k = 0; k < 10; ++k) {
            window.AddObject("ActAddText");
            spread(window.Selected());
            window.Selected()->Add<TShadowEffect>();
            window.AddObject("ActAddRect");
            spread(window.Selected());
            window.AddObject("ActAddCircle");
            spread(window.Selected());
            window.Selected()->Add<TGlowEffect>();
            window.AddObject("ActAddArrow");
            spread(window.Selected());
            window.AddObject("ActAddBlurRectangle");
            spread(window.Selected());
        }
    }
    QApplication& app = bench::Application(); // before the window
    TfrmPicDesigner window;
};

void BM_Open12MP(benchmark::State& state) {
    Editor editor;
    const std::string& file = PhotoFile();
    for (auto _ : state) {
        TSceneBitmap picture;
        editor.window.LoadPictureChecked(file, picture);
        editor.window.LoadDocument(picture, true);
        editor.window.SetZoomValue(10);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Open12MP)->Unit(benchmark::kMillisecond);

// One zoom step and the scene painted at the window's size.
void BM_ZoomAndRepaint12MP(benchmark::State& state) {
    Editor editor;
    QPixmap target(editor.window.Scene()->size());
    int value = 10;
    for (auto _ : state) {
        value = value == 10 ? 5 : value + 1;
        editor.window.SetZoomValue(value);
        editor.window.Scene()->render(&target);
    }
}
BENCHMARK(BM_ZoomAndRepaint12MP)->Unit(benchmark::kMillisecond);

void BM_Repaint12MP(benchmark::State& state) {
    Editor editor;
    editor.window.SetZoomValue(5);
    QPixmap target(editor.window.Scene()->size());
    for (auto _ : state) {
        editor.window.Scene()->Repaint();
        editor.window.Scene()->render(&target);
    }
}
BENCHMARK(BM_Repaint12MP)->Unit(benchmark::kMillisecond);

// The rendering of flattening: the photo with 50 objects, effects drawn.
void BM_FlattenFiftyObjects12MP(benchmark::State& state) {
    Editor editor;
    editor.AddFiftyObjects();
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.window.RenderCanvas(true));
}
BENCHMARK(BM_FlattenFiftyObjects12MP)->Unit(benchmark::kMillisecond);

// An edit's snapshot and its undo.
void BM_SnapshotAndUndo12MP(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        editor.window.PrepareEdit();
        editor.window.UndoLastEdit();
    }
}
BENCHMARK(BM_SnapshotAndUndo12MP)->Unit(benchmark::kMillisecond);

// The undo snapshot alone, in memory: the format in use (exact, compressed in
// stripes) against the two it replaced, BMP for opaque pictures and PNG for
// translucent ones. Counters: the snapshot's size and its share of the raw 48 MB.
void SnapshotCounters(benchmark::State& state, std::size_t bytes) {
    const double raw = 4.0 * kWidth * kHeight;
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["of_raw"] = double(bytes) / raw;
}

void BM_SnapshotEncode12MP(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state)
        size = EncodeSnapshot(Photo()).size();
    SnapshotCounters(state, size);
}
BENCHMARK(BM_SnapshotEncode12MP)->Unit(benchmark::kMillisecond);

void BM_SnapshotDecode12MP(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = EncodeSnapshot(Photo());
    TSceneBitmap back;
    for (auto _ : state)
        DecodeSnapshot(bytes, back);
    SnapshotCounters(state, bytes.size());
}
BENCHMARK(BM_SnapshotDecode12MP)->Unit(benchmark::kMillisecond);

void BM_SnapshotBmpPeer12MP(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "bmp").write(Photo().Image());
        size = std::size_t(buffer.size());
    }
    SnapshotCounters(state, size);
}
BENCHMARK(BM_SnapshotBmpPeer12MP)->Unit(benchmark::kMillisecond);

void BM_SnapshotPngPeer12MP(benchmark::State& state) {
    TSceneBitmap translucent = Photo();
    translucent.SetPixel(0, 0, translucent.Pixel(0, 0) & 0x7FFFFFFFu); // PNG, as before
    translucent.Changed();
    std::size_t size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SavePictureStream(translucent, buffer);
        size = std::size_t(buffer.size());
    }
    SnapshotCounters(state, size);
}
BENCHMARK(BM_SnapshotPngPeer12MP)->Unit(benchmark::kMillisecond)->Iterations(2);

// Resident memory of the process in MB.
double ResidentMB() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1e6 : 0;
}

// A preview dialog on the 12 MP photo as a user meets it: the snapshot, the dialog
// opened on its source, one change previewed on the canvas, Cancel and the undo.
// Counters: resident memory added by opening and by the first preview (MB).
void BM_PreviewDialogOpenPreviewCancel12MP(benchmark::State& state) {
    Editor editor;
    double openMB = 0, previewMB = 0;
    for (auto _ : state) {
        const double base = ResidentMB();
        editor.window.Document().RunPreviewDialog(
            [&](const TBitmap32& source, const TPicDocument::TPreview& preview) {
                TfrmBrightnessDlg dialog(source, preview, &editor.window);
                openMB = ResidentMB() - base;
                dialog.findChild<QSlider*>("ggbrBrightness")->setValue(120);
                previewMB = ResidentMB() - base;
                return false;
            });
    }
    state.counters["open_MB"] = openMB;
    state.counters["preview_MB"] = previewMB;
}
BENCHMARK(BM_PreviewDialogOpenPreviewCancel12MP)->Unit(benchmark::kMillisecond);

// The process's highest resident memory since the last ResetPeakMB, in MB. Writing 5
// to clear_refs sets the high-water mark back to the present resident size, so each
// step of a dialog gets its own peak.
double StatusMB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            double kb = 0;
            status >> kb;
            return kb / 1e3;
        }
    return 0;
}
double ResetPeakMB() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusMB("VmRSS:");
}

// Time and peak memory of the three steps a user takes with a dialog on the 12 MP
// photo: opening it (snapshot, copies, dialog), one previewed change, Cancel (dialog
// closed, picture given back). Counters per step: wall and process CPU time in ms (the
// CPU time is the steadier one on a loaded machine), and the highest resident memory
// during the step above the resident size before the dialog opened, in MB.
struct TDialogSteps {
    using TClock = std::chrono::steady_clock;
    TClock::time_point start;
    double cpuStart = 0;
    double base = 0;
    double sums[3][3] = {};
    static double CpuMs() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    void Begin() {
        base = ResetPeakMB();
        Mark();
    }
    void Mark() {
        start = TClock::now();
        cpuStart = CpuMs();
    }
    void End(int step) {
        sums[step][0] += std::chrono::duration<double, std::milli>(TClock::now() - start).count();
        sums[step][1] += CpuMs() - cpuStart;
        sums[step][2] += StatusMB("VmHWM:") - base;
        ResetPeakMB();
        Mark();
    }
    void Report(benchmark::State& state) const {
        const char* names[] = {"open", "preview", "cancel"};
        const double n = double(std::max<std::int64_t>(state.iterations(), 1));
        for (int i = 0; i < 3; ++i) {
            state.counters[std::string(names[i]) + "_ms"] = sums[i][0] / n;
            state.counters[std::string(names[i]) + "_cpu_ms"] = sums[i][1] / n;
            state.counters[std::string(names[i]) + "_peakMB"] = sums[i][2] / n;
        }
    }
};

void BM_BrightnessDialogSteps12MP(benchmark::State& state) {
    Editor editor;
    TDialogSteps steps;
    for (auto _ : state) {
        steps.Begin();
        editor.window.Document().RunPreviewDialog(
            [&](const TBitmap32& source, const TPicDocument::TPreview& preview) {
                auto dialog = std::make_unique<TfrmBrightnessDlg>(source, preview, &editor.window);
                steps.End(0);
                dialog->findChild<QSlider*>("ggbrBrightness")->setValue(120);
                steps.End(1);
                dialog.reset();
                return false;
            });
        steps.End(2);
    }
    steps.Report(state);
}
BENCHMARK(BM_BrightnessDialogSteps12MP)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same for a work-image dialog: soft focus, whose change is a new blur rate.
void BM_SoftFocusDialogSteps12MP(benchmark::State& state) {
    Editor editor;
    TDialogSteps steps;
    for (auto _ : state) {
        steps.Begin();
        editor.window.Document().RunWorkImageDialog([&](TBitmap32& work) {
            auto dialog = std::make_unique<TfrmSoftfocus>(&editor.window);
            dialog->LoadImage(work);
            steps.End(0);
            dialog->findChild<QSlider*>("ggbrBlurRate")->setValue(12);
            steps.End(1);
            dialog.reset();
            return false;
        });
        steps.End(2);
    }
    steps.Report(state);
}
BENCHMARK(BM_SoftFocusDialogSteps12MP)->Unit(benchmark::kMillisecond)->Iterations(3);

// What an undo snapshot would give back if opaque pictures were kept as JPEG at
// quality 100 (the picture codec's stream form): the largest and the mean channel
// difference. Undo keeps exact BMP snapshots instead; this records why. Pictures: the
// photo-like one, a chart of sharp saturated colour edges, and a real photo named by
// PIXMORA_BENCH_PHOTO when set.
void BM_JpegSnapshotDifference(benchmark::State& state) {
    auto measure = [&](const TSceneBitmap& picture, const std::string& name) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        SavePictureStream(picture, buffer);
        buffer.seek(0);
        TSceneBitmap back;
        LoadPictureStream(back, buffer);
        int maxDiff = 0;
        double sum = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            const TColor32* a = picture.ScanLine(y);
            const TColor32* b = back.ScanLine(y);
            for (int x = 0; x < picture.Width(); ++x)
                for (int shift : {0, 8, 16}) {
                    const int d =
                        std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF));
                    maxDiff = std::max(maxDiff, d);
                    sum += d;
                }
        }
        state.counters["max_" + name] = maxDiff;
        state.counters["mean_" + name] = sum / (3.0 * picture.Width() * picture.Height());
    };
    TSceneBitmap chart(512, 512);
    const TColor32 colours[] = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF,
                                0xFF000000, 0xFFFF00FF, 0xFFFFFF00, 0xFF00FFFF};
    for (int y = 0; y < chart.Height(); ++y)
        for (int x = 0; x < chart.Width(); ++x)
            chart.SetPixel(x, y, colours[(x / 3 + y / 5) % 8]);
    chart.Changed();
    for (auto _ : state) {
        measure(Photo(), "photo");
        measure(chart, "edges");
        const QString file = qEnvironmentVariable("PIXMORA_BENCH_PHOTO");
        TSceneBitmap real;
        if (!file.isEmpty() && LoadPictureFile(file.toStdString(), real)) measure(real, "file");
    }
}
BENCHMARK(BM_JpegSnapshotDifference)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
