// Blur costs on a 12-megapixel RGBA photo-sized image.
#include "BoxBlur.h"
#include "GaussianBlur.h"
#include "GaussianBlurReflect.h"
#include "GaussianFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

using namespace pixmora;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth colour fields with fine detail and a varying alpha, like a cut-out photo.
const TBitmap32& Photo() {
    static const TBitmap32 image = [] {
        TBitmap32 b(kWidth, kHeight);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int noise = int(seed >> 28);
                const int r = int(127 + 120 * std::sin(x * 0.003)) + noise;
                const int g = int(127 + 120 * std::cos(y * 0.004)) - noise;
                const int bl = (x ^ y) & 255;
                const int a = (x / 500 + y / 500) % 3 == 0 ? 255 : (x + y) & 255;
                b.SetPixel(x, y,
                           Color32(std::uint8_t(r & 255), std::uint8_t(g & 255), std::uint8_t(bl),
                                   std::uint8_t(a)));
            }
        return b;
    }();
    return image;
}

void BM_GimpBlur(benchmark::State& state, TgmBlurMethod method) {
    TBitmap32 image = Photo();
    TgmGimpGaussianBlur blur;
    blur.SetRadius(double(state.range(0)));
    blur.SetMethod(method);
    for (auto _ : state) {
        blur.Apply(image);
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_GimpBlurIir(benchmark::State& state) {
    BM_GimpBlur(state, TgmBlurMethod::IIR);
}
void BM_GimpBlurRle(benchmark::State& state) {
    BM_GimpBlur(state, TgmBlurMethod::RLE);
}

void BM_GaussianBlurReflect(benchmark::State& state) {
    TBitmap32 image = Photo();
    for (auto _ : state) {
        GaussianBlurReflect(image, double(state.range(0)));
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_GaussianFilter(benchmark::State& state) {
    TBitmap32 image = Photo();
    TBitmap32 out;
    const TgmGaussianFilter filter(float(state.range(0)));
    for (auto _ : state) {
        filter.Apply(image, out);
        benchmark::DoNotOptimize(out.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_BoxBlur(benchmark::State& state) {
    TBitmap32 image = Photo();
    for (auto _ : state) {
        BoxBlur(image, int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_GimpBlurIir)->Arg(6)->Arg(28)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GimpBlurRle)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlurReflect)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianFilter)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxBlur)->Args({5, 3})->Args({1, 3})->Unit(benchmark::kMillisecond)->UseRealTime();
