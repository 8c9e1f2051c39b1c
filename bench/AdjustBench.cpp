// Tone and colour adjustments on a 12-megapixel photo-sized image, next to the memory
// floor (read the image once, write it once) and to ImageMagick doing the closest
// equivalent in the same run.
//
// ImageMagick runs as a child process on a memory-mapped .mpc copy of the same image
// with its output discarded; the "Magick/Startup" row is the same command without an
// operation, so a row's operation alone costs its time minus that one.
#include "BrightnessContrast.h"
#include "ColorBalance.h"
#include "Curves.h"
#include "HueSaturation.h"
#include "Levels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

using namespace pixmora;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Smooth gradients with grain, so tables see every level and histograms look real.
const TBitmap32& Photo() {
    static const TBitmap32 photo = [] {
        TBitmap32 b(kWidth, kHeight);
        std::mt19937 rng(42);
        for (int y = 0; y < kHeight; ++y) {
            TColor32* row = b.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                const unsigned n = rng();
                row[x] = Color32(std::uint8_t((x * 255 / kWidth + (n & 15)) & 255),
                                 std::uint8_t((y * 255 / kHeight + ((n >> 4) & 15)) & 255),
                                 std::uint8_t(((x + y) * 128 / kWidth + ((n >> 8) & 31)) & 255));
            }
        }
        return b;
    }();
    return photo;
}

TBitmap32& Dest() {
    static TBitmap32 dest(kWidth, kHeight);
    return dest;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// The floor: every pixel read once and written once.
void BM_Floor_ReadWrite(benchmark::State& state) {
    const TBitmap32& src = Photo();
    TBitmap32& dst = Dest();
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kHeight; ++y) {
            const TColor32* s = src.ScanLine(y);
            TColor32* d = dst.ScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                d[x] = s[x] ^ 0x00010101u;
        }
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetBytes(state);
}
BENCHMARK(BM_Floor_ReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Adjust_Levels(benchmark::State& state) {
    TgmLevelsTool tool(Photo());
    tool.SetChannel(hcValue);
    tool.SetLowInput(25);
    tool.SetHighInput(230);
    tool.SetGamma(1.2);
    tool.SetChannel(hcRed);
    tool.SetHighOutput(240);
    for (auto _ : state) {
        tool.Execute(Dest(), chRGB);
        benchmark::DoNotOptimize(Dest().Bits());
    }
    SetBytes(state);
}
BENCHMARK(BM_Adjust_Levels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Adjust_Curves(benchmark::State& state) {
    TgmCurvesTool tool(Photo());
    tool.SetSmoothPoints(hcValue, {{0, 0}, {64, 50}, {192, 210}, {255, 255}});
    tool.SetSmoothPoints(hcBlue, {{0, 20}, {128, 120}, {255, 240}});
    for (auto _ : state) {
        tool.Execute(Dest(), chRGB);
        benchmark::DoNotOptimize(Dest().Bits());
    }
    SetBytes(state);
}
BENCHMARK(BM_Adjust_Curves)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Adjust_BrightnessContrast(benchmark::State& state) {
    for (auto _ : state) {
        TgmBrightnessContrast::Execute(Photo(), Dest(), 20, 30);
        benchmark::DoNotOptimize(Dest().Bits());
    }
    SetBytes(state);
}
BENCHMARK(BM_Adjust_BrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();

void ColorBalance(benchmark::State& state, bool preserve) {
    TgmColorBalance tool(Photo());
    tool.SetTransferRange(TgmColorBalance::trShadows);
    tool.SetCyanRed(20);
    tool.SetTransferRange(TgmColorBalance::trMidtones);
    tool.SetMagentaGreen(-30);
    tool.SetYellowBlue(15);
    tool.SetPreserveLuminosity(preserve);
    for (auto _ : state) {
        tool.Execute(Dest());
        benchmark::DoNotOptimize(Dest().Bits());
    }
    SetBytes(state);
}
void BM_Adjust_ColorBalance(benchmark::State& state) {
    ColorBalance(state, false);
}
BENCHMARK(BM_Adjust_ColorBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Adjust_ColorBalancePreserve(benchmark::State& state) {
    ColorBalance(state, true);
}
BENCHMARK(BM_Adjust_ColorBalancePreserve)->Unit(benchmark::kMillisecond)->UseRealTime();

void HueSaturation(benchmark::State& state, TgmHueSaturation::Model model) {
    for (auto _ : state) {
        TgmHueSaturation::Execute(Photo(), Dest(), model, 10, 30, 15);
        benchmark::DoNotOptimize(Dest().Bits());
    }
    SetBytes(state);
}
void BM_Adjust_HueSaturationHLS(benchmark::State& state) {
    HueSaturation(state, TgmHueSaturation::HLS);
}
BENCHMARK(BM_Adjust_HueSaturationHLS)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Adjust_HueSaturationHSV(benchmark::State& state) {
    HueSaturation(state, TgmHueSaturation::HSV);
}
BENCHMARK(BM_Adjust_HueSaturationHSV)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- ImageMagick -------------------------------------------------------------------------

const std::string& MagickInput() {
    static const std::string path = [] {
        const std::string base = "/tmp/pixmora-adjust-bench-" + std::to_string(getpid());
        const std::string raw = base + ".rgba";
        {
            std::ofstream out(raw, std::ios::binary);
            const TBitmap32& p = Photo();
            std::string row(std::size_t(kWidth) * 4, '\0');
            for (int y = 0; y < kHeight; ++y) {
                const TColor32* s = p.ScanLine(y);
                for (int x = 0; x < kWidth; ++x) {
                    row[4 * x] = char(RedComponent(s[x]));
                    row[4 * x + 1] = char(GreenComponent(s[x]));
                    row[4 * x + 2] = char(BlueComponent(s[x]));
                    row[4 * x + 3] = char(AlphaComponent(s[x]));
                }
                out.write(row.data(), std::streamsize(row.size()));
            }
        }
        const std::string mpc = base + ".mpc";
        const std::string cmd = "convert -size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " -depth 8 rgba:" + raw + " " + mpc;
        if (std::system(cmd.c_str()) != 0) return std::string();
        std::remove(raw.c_str());
        std::atexit([] {
            const std::string b = "/tmp/pixmora-adjust-bench-" + std::to_string(getpid());
            std::remove((b + ".mpc").c_str());
            std::remove((b + ".cache").c_str());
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
    const std::string cmd = "convert " + input + " " + operation + " null: >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("convert failed");
            return;
        }
    SetBytes(state);
}

#define MAGICK_BENCH(name, op)                                                                     \
    void BM_Magick_##name(benchmark::State& state) {                                               \
        Magick(state, op);                                                                         \
    }                                                                                              \
    BENCHMARK(BM_Magick_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)

MAGICK_BENCH(Startup, "");
// Levels: input range and gamma.
MAGICK_BENCH(Level, "-level 10%,90%,1.2");
// Curves: a tone table applied through a colour lookup image.
MAGICK_BENCH(CurvesClut, "\\( -size 1x256 gradient: -sigmoidal-contrast 3,50% \\) -clut");
// Colour balance: a different level range per channel; with preserved luminosity an HSL
// round trip on top.
MAGICK_BENCH(ChannelLevels,
             "-channel R -level 0,95% -channel G -level 3%,100% -channel B -level 0,90% +channel");
MAGICK_BENCH(ChannelLevelsModulate, "-channel R -level 0,95% -channel G -level 3%,100% "
                                    "-channel B -level 0,90% +channel -modulate 100,100,100");
// Hue/saturation in HSL and HSV.
MAGICK_BENCH(ModulateHSL, "-modulate 105,120,110");
MAGICK_BENCH(ModulateHSV, "-define modulate:colorspace=HSV -modulate 105,120,110");
MAGICK_BENCH(BrightnessContrast, "-brightness-contrast 20x30");

} // namespace
