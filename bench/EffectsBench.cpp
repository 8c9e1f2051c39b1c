// The one-click looks on a 12-megapixel photo, one benchmark per look, and the first-start
// build of every thumbnail on the 64 × 60 sample.
#include "BenchImages.h"
#include "EffectCatalogue.h"
#include "EffectList.h"
#include "Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace pixmora;

namespace {

const TBitmap32& Photo() {
    static const TBitmap32 image = bench::MakePhoto();
    return image;
}

void BM_Effect(benchmark::State& state, const std::string& name) {
    const TBitmap32& photo = Photo();
    for (auto _ : state) {
        TBitmap32 out = ApplyEffectByName(photo, name);
        benchmark::DoNotOptimize(out.Bits());
    }
}

// The peer the looks are measured against: one copy of the 12 MP photo, which every
// look makes at least once (ApplyEffectByName works on a copy).
void BM_EffectPhotoCopy(benchmark::State& state) {
    const TBitmap32& photo = Photo();
    for (auto _ : state) {
        TBitmap32 out = photo;
        benchmark::DoNotOptimize(out.Bits());
    }
}

void BM_BuildEffectThumbnails(benchmark::State& state) {
    TBitmap32 sample;
    const auto bytes = FindResource("QRX_FILTER", "bmp");
    if (!bytes || !sample.LoadFromMemory(*bytes)) {
        state.SkipWithError("no sample photo");
        return;
    }
    const std::string folder = bench::BenchDir() + "/ImgFilter/";
    std::filesystem::create_directories(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildEffectThumbnails(sample, folder));
}

// Every look that has a recipe, named "BM_Effect/<name>" so a filter can pick one.
const bool registered = [] {
    for (const std::string& name : EffectCatalogue())
        if (EffectHasRecipe(name))
            benchmark::RegisterBenchmark(("BM_Effect/" + name).c_str(), BM_Effect, name)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    return true;
}();

} // namespace

BENCHMARK(BM_EffectPhotoCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_BuildEffectThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
