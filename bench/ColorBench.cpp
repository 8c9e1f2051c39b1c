// Point operations and colour models on a 12-megapixel photo-sized image, next to
// ImageMagick doing the closest equivalent in the same run (a child process on a
// memory-mapped .mpc copy of the same image; "ColorMagick/Startup" is the command
// without an operation, to subtract).
//
// Every iteration starts from the same picture (restored outside the timing), since
// most of these operations would otherwise converge to gray or to the ends.
#include "PixelOps.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

using namespace pixmora;

namespace {

// 4000 × 3000 is 12,000,000 pixels, so at 4 bytes each one pass covers 48,000,000 bytes, the
// amount SetBytesProcessed reports per iteration here and in Magick.
constexpr int kWidth = 4000, kHeight = 3000;

const TBitmap32& Photo() {
    // Built once, on the first call, and shared by every case and by the ImageMagick input. The
    // fixed seed 42 gives each run the same pixels.
    static const TBitmap32 photo = [] {
        TBitmap32 b(kWidth, kHeight);
        std::mt19937 rng(42);
        for (int y = 0; y < kHeight; ++y) {
            TColor32* row = b.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                const unsigned n = rng();
                // Red rises with x, green with y and blue with x + y, each plus noise from
                // different bits of one random number. At x = 2000, red is 127 plus 0..31. Near
                // the bottom-right corner, blue reaches 223 + 63 = 286, and the & 255 wraps it to
                // 30.
                row[x] = Color32(std::uint8_t((x * 255 / kWidth + (n & 31)) & 255),
                                 std::uint8_t((y * 255 / kHeight + ((n >> 5) & 31)) & 255),
                                 std::uint8_t(((x + y) * 128 / kWidth + ((n >> 10) & 63)) & 255));
            }
        }
        return b;
    }();
    return photo;
}

void Run(benchmark::State& state, const std::function<void(TBitmap32&)>& op) {
    // The copy before the loop gives image its size. Each round then pauses the clock to restore
    // the picture, so only op is timed.
    TBitmap32 image = Photo();
    for (auto _ : state) {
        state.PauseTiming();
        image = Photo();
        state.ResumeTiming();
        op(image);
        // This keeps the result of op from being treated as unused and dropped.
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_Color_ScaleHSL(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { ScaleHSL(i, 100, 50, 100); });
}
void BM_Color_Desaturate(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { Desaturate(i); });
}
void BM_Color_Grayscale(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { Grayscale(i); });
}
void BM_Color_ApplyGamma(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { ApplyGamma(i, 2.2); });
}
void BM_Color_SigmoidContrast(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { SigmoidContrast(i, 1); });
}
void BM_Color_AdjustHLS(benchmark::State& state) {
    // The same bitmap is passed as both source and destination, so the adjustment runs in place,
    // as the other operations do.
    Run(state, [](TBitmap32& i) { AdjustHLS(i, i, 10, 5, 20); });
}
void BM_Color_AdjustHSV(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { AdjustHSV(i, i, 10, 20, 5); });
}
void BM_Color_AutoGamma(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { AutoGamma(i); });
}
void BM_Color_Contrast(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { Contrast(i, 60); });
}
void BM_Color_LightenGlow(benchmark::State& state) {
    Run(state, [](TBitmap32& i) { LightenGlow(i, 50); });
}
// UseRealTime reports wall-clock time rather than the main thread's CPU time, so work on any other
// thread still counts.
#define COLOR_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()
COLOR_BENCH(BM_Color_ScaleHSL);
COLOR_BENCH(BM_Color_Desaturate);
COLOR_BENCH(BM_Color_Grayscale);
COLOR_BENCH(BM_Color_ApplyGamma);
COLOR_BENCH(BM_Color_SigmoidContrast);
COLOR_BENCH(BM_Color_AdjustHLS);
COLOR_BENCH(BM_Color_AdjustHSV);
COLOR_BENCH(BM_Color_AutoGamma);
COLOR_BENCH(BM_Color_Contrast);
COLOR_BENCH(BM_Color_LightenGlow);

// ---- ImageMagick -----------------------------------------------------------------------

std::string TempBase() {
    // The process id in the name keeps two runs at once from overwriting each other's files.
    return "/tmp/pixmora-color-bench-" + std::to_string(getpid());
}

const std::string& MagickInput() {
    // Raw bytes are written in R, G, B, A order, matching the rgba: input that convert reads. The
    // raw file is removed whether or not the conversion worked. Because the result is a static, a
    // failure is remembered for the whole run as an empty path.
    static const std::string path = [] {
        const std::string raw = TempBase() + ".rgba";
        {
            std::ofstream out(raw, std::ios::binary);
            std::string row(std::size_t(kWidth) * 4, '\0');
            for (int y = 0; y < kHeight; ++y) {
                const TColor32* s = Photo().ScanLine(y);
                for (int x = 0; x < kWidth; ++x) {
                    row[4 * x] = char(RedComponent(s[x]));
                    row[4 * x + 1] = char(GreenComponent(s[x]));
                    row[4 * x + 2] = char(BlueComponent(s[x]));
                    row[4 * x + 3] = char(AlphaComponent(s[x]));
                }
                out.write(row.data(), std::streamsize(row.size()));
            }
        }
        const std::string mpc = TempBase() + ".mpc";
        const std::string cmd = "convert -size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " -depth 8 rgba:" + raw + " " + mpc;
        const bool ok = std::system(cmd.c_str()) == 0;
        std::remove(raw.c_str());
        if (!ok) return std::string();
        // An .mpc image comes with a .cache pixel file beside it, so both are removed at exit.
        std::atexit([] {
            std::remove((TempBase() + ".mpc").c_str());
            std::remove((TempBase() + ".cache").c_str());
        });
        return mpc;
    }();
    return path;
}

void Magick(benchmark::State& state, const std::string& operation) {
    const std::string& input = MagickInput();
    if (input.empty()) {
        state.SkipWithError("ImageMagick's convert is not available");
        return;
    }
    // Writing to null: means no output file is produced, and the shell discards all messages.
    const std::string cmd = "convert " + input + " " + operation + " null: >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("convert failed");
            return;
        }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// Defines and registers one case. Three iterations are enough, since each one starts a whole
// process.
#define COLOR_MAGICK(name, op)                                                                     \
    void BM_ColorMagick_##name(benchmark::State& state) {                                          \
        Magick(state, op);                                                                         \
    }                                                                                              \
    BENCHMARK(BM_ColorMagick_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

// The empty operation only loads the image, so its time is what to subtract from the others.
COLOR_MAGICK(Startup, "");
COLOR_MAGICK(Modulate_100_50_100, "-modulate 100,50,100");
COLOR_MAGICK(ColorspaceGray, "-colorspace Gray");
// 0.4545 is about 1/2.2, the value ApplyGamma is given above.
COLOR_MAGICK(Gamma, "-gamma 0.4545");
COLOR_MAGICK(SigmoidalContrast, "-sigmoidal-contrast 3x50%");
COLOR_MAGICK(Modulate_105_120_103, "-modulate 105,120,103");
COLOR_MAGICK(BrightnessContrast, "-brightness-contrast 0x20");

} // namespace
