// The retouch brushes: one stamp with the repaint of its rectangle in a dialog-sized
// view at 100 %, a drag of 30 moves, the mix against a plain copy of the same bytes,
// making each brush on a 12-megapixel photo, and the polish blur against vips.
#include "BenchApp.h"
#include "BenchImages.h"
#include "EffectBrush.h"
#include "ImageView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace pixmora;

namespace {

const TBitmap32& Photo(int which) {
    static const TBitmap32 small = bench::MakePhoto(1024, 768);
    static const TBitmap32 large = bench::MakePhoto();
    return which == 0 ? small : large;
}

enum Kind { kFocus, kColor, kMosaic, kScrawl, kPolish, kWhiten, kKinds };
const char* const kKindNames[] = {"focus", "color", "mosaic", "scrawl", "polish", "whiten"};

std::unique_ptr<TEffectBrush> MakeBrush(int kind, TBitmap32* target, int pressure = 7) {
    switch (kind) {
    case kFocus:
        return std::make_unique<TBlurEffectBrush>(target);
    case kColor:
        return std::make_unique<TDesaturationEffectBrush>(target);
    case kMosaic:
        return std::make_unique<TMosaicEffectBrush>(target);
    case kScrawl: {
        auto b = std::make_unique<TScrawlEffectBrush>(target);
        b->SetColor(0xFFD02040u);
        return b;
    }
    case kPolish:
        return std::make_unique<TSkinPolishEffectBrush>(target, pressure);
    default:
        return std::make_unique<TSkinWhiteningEffectBrush>(target, 0xFFA17F71u);
    }
}

// The work view of a 1200 × 800 brush dialog (the panel takes the rest) at 100 %.
struct DialogView {
    QApplication& app = bench::Application(); // before any widget
    TImgView32 view;
    std::unique_ptr<TEffectBrush> brush;
    DialogView(int kind, int picture, int size) {
        view.resize(950, 780);
        view.Bitmap().Assign(Photo(picture));
        view.show();
        brush = MakeBrush(kind, &view.Bitmap());
        brush->SetBrushSize(size);
        brush->SetFeather(10);
    }
    void Repaint(const TRect& r) {
        const QRect area = view.BitmapRectToControl(r) & view.rect();
        if (area.isEmpty()) return;
        const QImage img = view.RenderArea(area);
        benchmark::DoNotOptimize(img.constBits());
    }
};

// args: kind, picture (0: 1024 × 768, 1: 4000 × 3000), brush size.
void BM_BrushStampAndRepaint(benchmark::State& state) {
    DialogView d(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    int i = 0;
    for (auto _ : state) {
        // Places within the visible part, so every repaint reaches the screen.
        const int x = 150 + (i % 7) * 90, y = 150 + (i % 5) * 100;
        ++i;
        d.Repaint(d.brush->Stamp(x, y));
    }
    state.SetLabel(std::string(kKindNames[state.range(0)]) +
                   (state.range(1) ? " 4000x3000" : " 1024x768"));
}
BENCHMARK(BM_BrushStampAndRepaint)
    ->ArgsProduct({{kFocus, kColor, kMosaic, kScrawl, kPolish, kWhiten}, {0, 1}, {10, 50, 100}})
    ->Unit(benchmark::kMillisecond);

// A 300-pixel drag as 30 moves of 10 pixels at size 50; the time is per move.
void BM_BrushDragMove(benchmark::State& state) {
    DialogView d(int(state.range(0)), 1, 50);
    int move = 0;
    for (auto _ : state) {
        if (move == 0) d.brush->MouseDown(200, 400);
        ++move;
        d.Repaint(d.brush->MouseMove(200 + 10 * move, 400));
        if (move == 30) {
            d.brush->MouseUp();
            move = 0;
        }
    }
    state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_BrushDragMove)->DenseRange(kFocus, kWhiten)->Unit(benchmark::kMillisecond);

// The mix of one 200 × 200 stamp square, against a plain copy of the square's pixels.
void BM_BrushMix(benchmark::State& state) {
    const int side = 200, n = side * side;
    std::vector<TColor32> fg(n, 0xFF336699u), bg(n, 0xFF996633u), out(n);
    std::vector<std::uint8_t> mask(n);
    for (int i = 0; i < n; ++i)
        mask[std::size_t(i)] = std::uint8_t(i * 7);
    for (auto _ : state) {
        for (int r = 0; r < side; ++r)
            BrushMixRow(fg.data() + r * side, bg.data() + r * side, mask.data() + r * side,
                        out.data() + r * side, side);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * n * 4);
}
BENCHMARK(BM_BrushMix);

void BM_BrushMixMemcpyPeer(benchmark::State& state) {
    const int side = 200, n = side * side;
    std::vector<TColor32> src(n, 0xFF336699u), out(n);
    for (auto _ : state) {
        for (int r = 0; r < side; ++r)
            std::memcpy(out.data() + r * side, src.data() + r * side, side * sizeof(TColor32));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * 4);
}
BENCHMARK(BM_BrushMixMemcpyPeer);

// Making a brush on a 12-megapixel photo (what opening a dialog and changing mode
// cost), per kind.
void BM_BrushOpen12MP(benchmark::State& state) {
    TBitmap32 target = Photo(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(target.Bits(), Photo(1).Bits(), target.PixelCount() * 4);
        state.ResumeTiming();
        auto brush = MakeBrush(int(state.range(0)), &target);
        benchmark::DoNotOptimize(brush.get());
    }
    state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_BrushOpen12MP)
    ->DenseRange(kFocus, kWhiten)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The polish blur alone (SetPressure on a made brush) at a pressure, 12 MP.
void BM_PolishBlur12MP(benchmark::State& state) {
    TBitmap32 target = Photo(1);
    TSkinPolishEffectBrush brush(&target, 1);
    int other = 1;
    for (auto _ : state) {
        brush.SetPressure(int(state.range(0)));
        state.PauseTiming();
        brush.SetPressure(other); // back, so the next round blurs again
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PolishBlur12MP)->Arg(7)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

// vips gaussblur at σ = r/3 on the same photo, minus a vips copy of it (start-up and
// file traffic), so the difference is vips' blur.
void VipsTime(benchmark::State& state, bool blur) {
    static const std::string in = [] {
        const std::string p = bench::BenchDir() + "/brush-photo.ppm";
        bench::WritePpm(Photo(1), p);
        const std::string v = bench::BenchDir() + "/brush-photo.v";
        bench::RunTool("vips copy " + p + " " + v);
        return v;
    }();
    const std::string out = bench::BenchDir() + "/brush-blur.v";
    char line[512];
    if (blur)
        std::snprintf(line, sizeof line,
                      "vips gaussblur %s %s %g --min-ampl 0.011 --precision float", in.c_str(),
                      out.c_str(), double(state.range(0)) / 3.0);
    else
        std::snprintf(line, sizeof line, "vips copy %s %s", in.c_str(), out.c_str());
    for (auto _ : state)
        if (!bench::RunTool(line)) {
            state.SkipWithError("vips is missing (scripts/install-deps installs libvips-tools)");
            break;
        }
}
void BM_VipsGaussBlur12MP(benchmark::State& state) {
    VipsTime(state, true);
}
void BM_VipsCopy12MP(benchmark::State& state) {
    VipsTime(state, false);
}
BENCHMARK(BM_VipsGaussBlur12MP)->Arg(7)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VipsCopy12MP)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
