// Blur costs on a 12-megapixel RGBA photo-sized image.
#include "BenchImages.h"
#include "BoxBlur.h"
#include "GaussianBlur.h"
#include "GaussianBlurReflect.h"
#include "GaussianFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

using namespace pixmora;

namespace {

constexpr int kWidth = bench::kPhotoWidth;
constexpr int kHeight = bench::kPhotoHeight;

// The shared photo with a varying alpha, so the premultiplied paths do real work.
const TBitmap32& Photo() {
    static const TBitmap32 image = bench::MakePhoto(kWidth, kHeight, true);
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

// ---- Peers: the same image and σ through libvips and ImageMagick ----------------------
// σ of radius 28 is 29 / sqrt(2·ln 255). Each tool reads an uncompressed copy of the
// photo (vips: its own format in the benchmark folder; ImageMagick: its pixel cache);
// the copy runs measure what reading and writing cost without the blur.

const std::string& PeerSigma() {
    static const std::string sigma = std::to_string(GimpGaussianStdDev(28.0));
    return sigma;
}

// Raw BGRA bytes of the photo, turned into the tools' own formats once.
bool PeerInputs() {
    static const bool ready = [] {
        const std::string raw = bench::BenchDir() + "/blur-photo.bgra";
        {
            std::ofstream out(raw, std::ios::binary);
            const TBitmap32& photo = Photo();
            out.write(reinterpret_cast<const char*>(photo.Bits()),
                      std::streamsize(photo.PixelCount() * 4));
            if (!out) return false;
        }
        const std::string dir = bench::BenchDir();
        const std::string size = std::to_string(kWidth) + " " + std::to_string(kHeight);
        bench::RunTool("vips rawload " + raw + " " + dir + "/blur-raw.v " + size +
                       " 4 >/dev/null 2>&1 && vips copy " + dir + "/blur-raw.v " + dir +
                       "/blur-photo.v --interpretation srgb >/dev/null 2>&1");
        bench::RunTool("convert-im6.q16 -size " + std::to_string(kWidth) + "x" +
                       std::to_string(kHeight) + " -depth 8 bgra:" + raw + " " + dir +
                       "/blur-photo.mpc >/dev/null 2>&1");
        return true;
    }();
    return ready;
}

void RunPeer(benchmark::State& state, const std::string& tool, const std::string& commandLine) {
    if (!bench::RunTool("command -v " + tool + " >/dev/null 2>&1") || !PeerInputs()) {
        state.SkipWithError((tool + " is not available").c_str());
        return;
    }
    for (auto _ : state)
        if (!bench::RunTool(commandLine + " >/dev/null 2>&1")) {
            state.SkipWithError(("failed: " + commandLine).c_str());
            return;
        }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_Peer_VipsGaussblur28(benchmark::State& state) {
    const std::string dir = bench::BenchDir();
    RunPeer(state, "vips",
            "vips gaussblur " + dir + "/blur-photo.v " + dir + "/blur-out.v " + PeerSigma());
}

void BM_Peer_VipsCopy(benchmark::State& state) {
    const std::string dir = bench::BenchDir();
    RunPeer(state, "vips", "vips copy " + dir + "/blur-photo.v " + dir + "/blur-out.v");
}

void BM_Peer_MagickGaussianBlur28(benchmark::State& state) {
    RunPeer(state, "convert-im6.q16",
            "convert-im6.q16 " + bench::BenchDir() + "/blur-photo.mpc -gaussian-blur 0x" +
                PeerSigma() + " null:");
}

void BM_Peer_MagickCopy(benchmark::State& state) {
    RunPeer(state, "convert-im6.q16",
            "convert-im6.q16 " + bench::BenchDir() + "/blur-photo.mpc null:");
}

} // namespace

BENCHMARK(BM_GimpBlurIir)->Arg(6)->Arg(28)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GimpBlurRle)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlurReflect)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianFilter)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxBlur)->Args({5, 3})->Args({1, 3})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_Peer_VipsGaussblur28)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Peer_VipsCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
// A two-dimensional kernel: tens of seconds, so one run.
BENCHMARK(BM_Peer_MagickGaussianBlur28)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Peer_MagickCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
