// The image warp: one dab with the repaint of its square in a dialog-sized view at
// 100 %, building the brush field, a press on 12 MP (undo state + first dab) and the
// whole 12 MP re-render against vips mapim and against a plain pass over the same bytes.
#include "BenchApp.h"
#include "BenchImages.h"
#include "ImageView.h"
#include "ImageWarp.h"
#include "WarpUndo.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

using namespace pixmora;

namespace {

const TBitmap32& Photo(int which) {
    static const TBitmap32 small = bench::MakePhoto(1024, 768);
    static const TBitmap32 large = bench::MakePhoto();
    return which == 0 ? small : large;
}

// A smooth swirl of up to 40 pixels over the whole picture, as after many strokes.
void SwirlField(TWarpEngine& e) {
    const int w = e.Width(), h = e.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            e.Field()[std::size_t(y) * w + x] = {
                std::int32_t(std::lround(40 * 65536 * std::sin(y * 0.01))),
                std::int32_t(std::lround(40 * 65536 * std::cos(x * 0.013)))};
}

// The work view of a 1200 × 800 warp dialog (the panel takes the rest) at 100 %.
struct WarpView {
    QApplication& app = bench::Application(); // before any widget
    TImgView32 view;
    TWarpEngine engine;
    WarpView(int picture, TWarpTool tool, int size) {
        view.resize(930, 740);
        engine.Load(Photo(picture));
        engine.SetTool(tool);
        engine.SetBrushSize(size);
        engine.SetParam(50);
        engine.Brush().SetPressure(0.5f);
        engine.Brush().SetFeather(0.12f);
        engine.RebuildBrush();
        view.Bitmap().Assign(engine.Image());
        view.show();
    }
    // What the dialog does with a dab's rectangle: copy it to the view, repaint it.
    void Show(const TRect& r) {
        if (r.IsEmpty()) return;
        TBitmap32& shown = view.Bitmap();
        for (int y = r.Top; y < r.Bottom; ++y)
            std::memcpy(shown.ScanLine(y) + r.Left, engine.Image().ScanLine(y) + r.Left,
                        std::size_t(r.Width()) * sizeof(TColor32));
        const QRect area = view.BitmapRectToControl(r) & view.rect();
        if (area.isEmpty()) return;
        const QImage img = view.RenderArea(area);
        benchmark::DoNotOptimize(img.constBits());
    }
};

// args: picture (0: 1024 × 768, 1: 4000 × 3000), tool (0 Warp, 3 Twirl CW), brush size.
void BM_WarpDabAndRepaint(benchmark::State& state) {
    WarpView d(int(state.range(0)), TWarpTool(state.range(1)), int(state.range(2)));
    const int s = int(state.range(2));
    d.engine.BeginStroke(400 - s / 2, 350 - s / 2);
    int i = 0;
    for (auto _ : state) {
        // Back and forth by 6 pixels inside the visible part: every Warp dab pushes.
        const int x = 400 + ((i++ & 1) ? 6 : 0);
        d.Show(d.engine.Dab(x - s / 2, 350 - s / 2));
    }
    state.SetLabel(std::string(state.range(1) ? "twirl" : "warp") +
                   (state.range(0) ? " 4000x3000" : " 1024x768"));
}
BENCHMARK(BM_WarpDabAndRepaint)
    ->ArgsProduct({{0, 1}, {0, 3}, {10, 50, 200, 500}})
    ->Unit(benchmark::kMillisecond);

// Building B for a tool at a size.
void BM_WarpBrushField(benchmark::State& state) {
    TGenericBrush brush;
    brush.SetPressure(0.5f), brush.SetFeather(0.12f);
    for (auto _ : state) {
        auto f = MakeWarpBrushField(brush, TWarpTool(state.range(0)), 50, int(state.range(1)));
        benchmark::DoNotOptimize(f.data());
    }
}
BENCHMARK(BM_WarpBrushField)->ArgsProduct({{0, 3, 5}, {100, 500}})->Unit(benchmark::kMillisecond);

// A press on 12 MP: the undo state opened, then the first dab (Twirl, size 100).
// arg 0: a field still zero (the first stroke); 1: every pixel moved (the worst case).
void BM_WarpPress12MP(benchmark::State& state) {
    TWarpEngine e;
    e.Load(Photo(1));
    if (state.range(0)) SwirlField(e);
    e.SetTool(TWarpTool::TwirlCW);
    e.RebuildBrush();
    for (auto _ : state) {
        TWarpUndoList undo;
        std::string error;
        if (!undo.Push(e, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(e.BeginStroke(1000, 1000));
        state.PauseTiming();
        e.EndStroke();
        undo.EndStroke(e);
        undo.Clear();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "whole field moved" : "zero field");
}
BENCHMARK(BM_WarpPress12MP)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The release after a stroke of 40 dabs over 800 pixels (Twirl, size 100) on 12 MP, every
// pixel moved: the stroke's undo state takes the tiles the stroke changed.
void BM_WarpRelease12MP(benchmark::State& state) {
    TWarpEngine e;
    e.Load(Photo(1));
    SwirlField(e);
    e.SetTool(TWarpTool::TwirlCW);
    e.RebuildBrush();
    for (auto _ : state) {
        state.PauseTiming();
        TWarpUndoList undo;
        std::string error;
        if (!undo.Push(e, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        e.BeginStroke(1000, 1000);
        for (int i = 1; i <= 40; ++i)
            e.Dab(1000 + i * 20, 1000 + i * 5);
        state.ResumeTiming();
        e.EndStroke();
        undo.EndStroke(e);
        state.PauseTiming();
        undo.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WarpRelease12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The whole re-render on a scale change, 12 MP, a swirl field.
void BM_WarpRender12MP(benchmark::State& state) {
    static TWarpEngine e = [] {
        TWarpEngine w;
        w.Load(Photo(1));
        SwirlField(w);
        return w;
    }();
    float s = 0.75f;
    for (auto _ : state) {
        e.SetScale(s);
        s = s == 0.75f ? 1.25f : 0.75f;
        benchmark::DoNotOptimize(e.Image().Bits());
    }
}
BENCHMARK(BM_WarpRender12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same render through a uniform shift of (3.3, −2.7) px: the same arithmetic, the
// source read in order.
void BM_WarpRenderShift12MP(benchmark::State& state) {
    static TWarpEngine e = [] {
        TWarpEngine w;
        w.Load(Photo(1));
        std::fill(w.Field().begin(), w.Field().end(),
                  TWarpVector{std::int32_t(3.3 * 65536), std::int32_t(-2.7 * 65536)});
        return w;
    }();
    float s = 0.75f;
    for (auto _ : state) {
        e.SetScale(s);
        s = s == 0.75f ? 1.25f : 0.75f;
        benchmark::DoNotOptimize(e.Image().Bits());
    }
}
BENCHMARK(BM_WarpRenderShift12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The memory floor of that render: read the field and the source, write the picture,
// one plain pass.
void BM_WarpMemoryFloor12MP(benchmark::State& state) {
    static std::vector<TWarpVector> field(std::size_t(bench::kPhotoWidth) * bench::kPhotoHeight,
                                          TWarpVector{1, 2});
    static std::vector<TColor32> out(field.size());
    const TColor32* src = Photo(1).Bits();
    for (auto _ : state) {
        for (std::size_t i = 0; i < field.size(); ++i)
            out[i] = src[i] ^ TColor32(field[i].x ^ field[i].y);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(field.size()) * 16);
}
BENCHMARK(BM_WarpMemoryFloor12MP)->Unit(benchmark::kMillisecond)->Iterations(5);

// vips mapim with nearest sampling through an index image of the same positions
// (p + s·D(p) at s = 0.75), minus a vips copy of the photo (start-up and file traffic).
void VipsMapim(benchmark::State& state, bool map) {
    static const std::pair<std::string, std::string> files = [] {
        const std::string dir = bench::BenchDir();
        const std::string ppm = dir + "/warp-photo.ppm", in = dir + "/warp-photo.v";
        bench::WritePpm(Photo(1), ppm);
        bench::RunTool("vips copy " + ppm + " " + in);
        // The index image as raw floats (x, y per pixel), turned into a vips image.
        TWarpEngine e;
        e.Load(Photo(1));
        SwirlField(e);
        const std::string raw = dir + "/warp-index.raw", index = dir + "/warp-index.v";
        {
            std::ofstream f(raw, std::ios::binary);
            std::vector<float> row(std::size_t(e.Width()) * 2);
            for (int y = 0; y < e.Height(); ++y) {
                for (int x = 0; x < e.Width(); ++x) {
                    const TWarpVector v = e.FieldAt(x, y);
                    row[std::size_t(x) * 2] = float(x + 0.75 * (v.x / 65536.0));
                    row[std::size_t(x) * 2 + 1] = float(y + 0.75 * (v.y / 65536.0));
                }
                f.write(reinterpret_cast<const char*>(row.data()),
                        std::streamsize(row.size() * sizeof(float)));
            }
        }
        char line[1024];
        std::snprintf(line, sizeof line, "vips rawload %s %s %d %d 2 --format float", raw.c_str(),
                      index.c_str(), e.Width(), e.Height());
        bench::RunTool(line);
        return std::make_pair(in, index);
    }();
    const std::string out = bench::BenchDir() + "/warp-out.v";
    char line[1024];
    if (map)
        std::snprintf(line, sizeof line, "vips mapim %s %s %s --interpolate nearest",
                      files.first.c_str(), out.c_str(), files.second.c_str());
    else
        std::snprintf(line, sizeof line, "vips copy %s %s", files.first.c_str(), out.c_str());
    for (auto _ : state)
        if (!bench::RunTool(line)) {
            state.SkipWithError("vips failed (scripts/install-deps installs libvips-tools)");
            break;
        }
}
void BM_VipsMapimNearest12MP(benchmark::State& state) {
    VipsMapim(state, true);
}
void BM_VipsCopyForMapim12MP(benchmark::State& state) {
    VipsMapim(state, false);
}
BENCHMARK(BM_VipsMapimNearest12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsCopyForMapim12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
