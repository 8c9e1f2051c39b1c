// Gradient costs on a 12-megapixel image.
#include "BenchImages.h"
#include "Gradient.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace pixmora;

namespace {

constexpr int kWidth = bench::kPhotoWidth;
constexpr int kHeight = bench::kPhotoHeight;

const TBitmap32& Photo() {
    // Built once on first use; BM_GradientMap works on a copy, so the shared photo stays
    // unchanged.
    static const TBitmap32 image = bench::MakePhoto(kWidth, kHeight);
    return image;
}

// Five stops as in the recipes' gradient maps.
void FiveStops(TgmGradientItem& g) {
    // Clearing first makes the stops exactly these five, whatever the item started with.
    g.ClearStops();
    g.RGBGradient().AddStop(0xFF481E20u, 0.0);
    g.RGBGradient().AddStop(0xFF654250u, 0.22);
    g.RGBGradient().AddStop(0xFF7785ACu, 0.46);
    g.RGBGradient().AddStop(0xFFEBE9CEu, 0.8);
    g.RGBGradient().AddStop(0xFFFFFFFFu, 1.0);
    // Both alpha stops hold the same value at 0 and 1, so opacity does not vary along the
    // gradient.
    g.AlphaGradient().AddStop(0xFFFF0000u, 0.0);
    g.AlphaGradient().AddStop(0xFFFF0000u, 1.0);
}

void BM_GradientMap(benchmark::State& state) {
    TBitmap32 image = Photo();
    // The map is built from the image once, outside the timed loop, so only Execute is timed.
    const TgmGradientMap map(image);
    TgmGradientItem g;
    FiveStops(g);
    for (auto _ : state) {
        map.Execute(&image, &g, false);
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_GradientMap)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

void BM_DrawLinearGradient(benchmark::State& state) {
    TBitmap32 image(kWidth, kHeight);
    TgmGradientItem g;
    FiveStops(g);
    for (auto _ : state) {
        // A diagonal from the lower left to the upper right.
        DrawLinearGradient(&image, {200, kHeight - 300}, {kWidth - 500, 400}, false, &g);
        benchmark::DoNotOptimize(image.Bits());
    }
    // One item per canvas pixel per iteration, computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_DrawRadialGradient(benchmark::State& state) {
    TBitmap32 image(kWidth, kHeight);
    TgmGradientItem g;
    FiveStops(g);
    if (state.range(0)) { // opacity falling to the rim: every circle blends
        g.AlphaGradient().Clear();
        g.AlphaGradient().AddStop(0xFFFF0000u, 0.0);
        g.AlphaGradient().AddStop(0xFF000000u, 1.0);
    }
    for (auto _ : state) {
        // The second point is the bottom-right corner, so the radius runs from the centre out to
        // (kWidth, kHeight).
        DrawRadialGradient(&image, {kWidth / 2, kHeight / 2}, {kWidth, kHeight}, false, &g);
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_DrawLinearGradient)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arg(0) keeps the constant alpha from FiveStops; Arg(1) swaps in the alpha that falls to the rim.
BENCHMARK(BM_DrawRadialGradient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
