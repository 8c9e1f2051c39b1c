// Blend modes on two opaque 12-megapixel images, next to the memory floor and to
// ImageMagick in the same run.
//
// The floor reads the two images and writes one (a vectorised byte average, in place
// like the blends, on every core). ImageMagick runs as a child process on memory-mapped
// .mpc copies of the same images with its output discarded; "BlendMagick/Startup" is the
// same command without an operation, so a row's operation alone costs its time minus
// that one.
#include "BlendModes.h"
#include "SimdLevel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

using namespace pixmora;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kMasterAlpha = 128;
constexpr TColor32 kColor = 0xFF3C8CC8u;

// Smooth gradients with grain: photo-like content for both layers.
TBitmap32 MakePhoto(unsigned seed, bool flip) {
    TBitmap32 b(kWidth, kHeight);
    std::mt19937 rng(seed);
    for (int y = 0; y < kHeight; ++y) {
        TColor32* row = b.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const unsigned n = rng();
            const int u = flip ? kWidth - 1 - x : x;
            row[x] = Color32(std::uint8_t((u * 255 / kWidth + (n & 31)) & 255),
                             std::uint8_t((y * 255 / kHeight + ((n >> 5) & 31)) & 255),
                             std::uint8_t(((u + y) * 128 / kWidth + ((n >> 10) & 63)) & 255));
        }
    }
    return b;
}

const TBitmap32& Layer() {
    static const TBitmap32 layer = MakePhoto(7, true);
    return layer;
}
TBitmap32& Base() {
    static TBitmap32 base = MakePhoto(42, false);
    return base;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// ---- floor -----------------------------------------------------------------------------

template <class T> [[gnu::always_inline]] inline void AverageBytes(const T* a, T* b, int n) {
    for (int i = 0; i < n; ++i)
        b[i] = T((a[i] + b[i] + 1) >> 1);
}
__attribute__((target("avx2"))) void AverageRowAvx2(const std::uint8_t* a, std::uint8_t* b, int n) {
    AverageBytes(a, b, n);
}
void AverageRow(const std::uint8_t* a, std::uint8_t* b, int n) {
    AverageBytes(a, b, n);
}

void BM_Floor_TwoReadsOneWrite(benchmark::State& state) {
    const TBitmap32& src = Layer();
    TBitmap32& dst = Base();
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kHeight; ++y) {
            const auto* s = reinterpret_cast<const std::uint8_t*>(src.ScanLine(y));
            auto* d = reinterpret_cast<std::uint8_t*>(dst.ScanLine(y));
            if (avx2)
                AverageRowAvx2(s, d, kWidth * 4);
            else
                AverageRow(s, d, kWidth * 4);
        }
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetBytes(state);
}
BENCHMARK(BM_Floor_TwoReadsOneWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- blends ----------------------------------------------------------------------------

void BM_BlendImage(benchmark::State& state) {
    const BlendMode mode = BlendMode(state.range(0));
    for (auto _ : state) {
        BlendImage(Base(), Layer(), mode, kMasterAlpha);
        benchmark::DoNotOptimize(Base().Bits());
    }
    state.SetLabel(BlendModeName(mode));
    SetBytes(state);
}
BENCHMARK(BM_BlendImage)
    ->DenseRange(0, BlendModeCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BlendColor(benchmark::State& state) {
    const BlendMode mode = BlendMode(state.range(0));
    for (auto _ : state) {
        BlendColor(Base(), kColor, mode, kMasterAlpha);
        benchmark::DoNotOptimize(Base().Bits());
    }
    state.SetLabel(BlendModeName(mode));
    SetBytes(state);
}
BENCHMARK(BM_BlendColor)
    ->DenseRange(0, BlendModeCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The opaque family for the modes the brushes and apply-image use most.
void BM_BlendImageOpaque(benchmark::State& state) {
    const BlendMode mode = BlendMode(state.range(0));
    for (auto _ : state) {
        BlendImageOpaque(Base(), Layer(), mode, kMasterAlpha);
        benchmark::DoNotOptimize(Base().Bits());
    }
    state.SetLabel(BlendModeName(mode));
    SetBytes(state);
}
BENCHMARK(BM_BlendImageOpaque)
    ->Arg(bmNormal)
    ->Arg(bmMultiply)
    ->Arg(bmSoftLight)
    ->Arg(bmColorDodge)
    ->Arg(bmHue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same blends with the narrower instruction sets, to show what they give.
void BM_BlendImageWithSet(benchmark::State& state, const char* set) {
    const BlendMode mode = BlendMode(state.range(0));
    if (!simd::SetLevel(set)) {
        state.SkipWithError("instruction set not available");
        return;
    }
    for (auto _ : state) {
        BlendImage(Base(), Layer(), mode, kMasterAlpha);
        benchmark::DoNotOptimize(Base().Bits());
    }
    simd::SetLevel("best");
    state.SetLabel(BlendModeName(mode));
    SetBytes(state);
}
BENCHMARK_CAPTURE(BM_BlendImageWithSet, sse2, "sse2")
    ->Arg(bmMultiply)
    ->Arg(bmColorDodge)
    ->Arg(bmHue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BlendImageWithSet, avx2, "avx2")
    ->Arg(bmMultiply)
    ->Arg(bmColorDodge)
    ->Arg(bmHue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- ImageMagick -----------------------------------------------------------------------

std::string TempBase() {
    return "/tmp/pixmora-blend-bench-" + std::to_string(getpid());
}

bool WriteMpc(const TBitmap32& image, const std::string& name) {
    const std::string raw = TempBase() + "-" + name + ".rgba";
    {
        std::ofstream out(raw, std::ios::binary);
        std::string row(std::size_t(kWidth) * 4, '\0');
        for (int y = 0; y < kHeight; ++y) {
            const TColor32* s = image.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                row[4 * x] = char(RedComponent(s[x]));
                row[4 * x + 1] = char(GreenComponent(s[x]));
                row[4 * x + 2] = char(BlueComponent(s[x]));
                row[4 * x + 3] = char(AlphaComponent(s[x]));
            }
            out.write(row.data(), std::streamsize(row.size()));
        }
    }
    const std::string cmd = "convert -size " + std::to_string(kWidth) + "x" +
                            std::to_string(kHeight) + " -depth 8 rgba:" + raw + " " + TempBase() +
                            "-" + name + ".mpc";
    const bool ok = std::system(cmd.c_str()) == 0;
    std::remove(raw.c_str());
    return ok;
}

// "base.mpc layer.mpc", or empty when ImageMagick is missing.
const std::string& MagickInputs() {
    static const std::string inputs = [] {
        const TBitmap32 base = MakePhoto(42, false);
        if (!WriteMpc(base, "base") || !WriteMpc(Layer(), "layer")) return std::string();
        std::atexit([] {
            for (const char* name : {"base", "layer"})
                for (const char* ext : {".mpc", ".cache"})
                    std::remove((TempBase() + "-" + name + ext).c_str());
        });
        return TempBase() + "-base.mpc " + TempBase() + "-layer.mpc";
    }();
    return inputs;
}

void Magick(benchmark::State& state, const std::string& operation) {
    const std::string& inputs = MagickInputs();
    if (inputs.empty()) {
        state.SkipWithError("ImageMagick's convert is not available");
        return;
    }
    // The layer is the source (top), the base the destination, as in BlendImage.
    const std::string cmd = "convert " + inputs + " " + operation + " null: >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("convert failed");
            return;
        }
    SetBytes(state);
}

#define BLEND_MAGICK(name, op)                                                                     \
    void BM_BlendMagick_##name(benchmark::State& state) {                                          \
        Magick(state, op);                                                                         \
    }                                                                                              \
    BENCHMARK(BM_BlendMagick_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

BLEND_MAGICK(Startup, "");
BLEND_MAGICK(Normal50, "-compose Blend -define compose:args=50 -composite");
BLEND_MAGICK(Multiply, "-compose Multiply -composite");
BLEND_MAGICK(Screen, "-compose Screen -composite");
BLEND_MAGICK(Overlay, "-compose Overlay -composite");
BLEND_MAGICK(SoftLight, "-compose SoftLight -composite");
BLEND_MAGICK(HardLight, "-compose HardLight -composite");
BLEND_MAGICK(ColorDodge, "-compose ColorDodge -composite");
BLEND_MAGICK(ColorBurn, "-compose ColorBurn -composite");
BLEND_MAGICK(Darken, "-compose Darken -composite");
BLEND_MAGICK(Lighten, "-compose Lighten -composite");
BLEND_MAGICK(Difference, "-compose Difference -composite");
BLEND_MAGICK(Exclusion, "-compose Exclusion -composite");
BLEND_MAGICK(Hue, "-compose Hue -composite");
BLEND_MAGICK(Saturation, "-compose Saturate -composite");
BLEND_MAGICK(Color, "-compose Colorize -composite");
BLEND_MAGICK(Luminosity, "-compose Luminize -composite");
BLEND_MAGICK(Additive, "-compose Plus -composite");
BLEND_MAGICK(Subtractive, "-compose Minus -composite");
// A colour over the base: the layer is dropped first.
BLEND_MAGICK(Colorize50, "-delete 1 -fill '#3C8CC8' -colorize 50%");

} // namespace
