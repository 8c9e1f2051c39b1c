// Filter costs on a 12-megapixel photo, with the command-line tools that do the same
// job as peers (their copy runs give what reading and writing cost them), one IIR blur
// of the matching radius, and a plain copy of the picture as the read-write floor.
#include "ApplyImage.h"
#include "BenchImages.h"
#include "Cartoon.h"
#include "Emboss.h"
#include "GaussianBlur.h"
#include "MotionBlur.h"
#include "NeighbourBlurs.h"
#include "Noise.h"
#include "PencilSketch.h"
#include "ReversalFilm.h"
#include "Sharpen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

using namespace pixmora;

namespace {

// The size every filter and peer here works on; PeerInputs passes the same numbers to the tools,
// so both sides process the same pixel count.
constexpr int kWidth = bench::kPhotoWidth;
constexpr int kHeight = bench::kPhotoHeight;

// Built on the first call and kept for the whole run as a function-local static, so every
// benchmark reads the same pixels and none pays for building them inside its timing.
const TBitmap32& Photo() {
    static const TBitmap32 image = bench::MakePhoto(kWidth, kHeight, false);
    return image;
}

void Items(benchmark::State& state) {
    // Counts one item per pixel per iteration; the cast makes the whole product 64-bit, so many
    // iterations of a 12-megapixel picture cannot overflow int.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// In-place filters run on a fresh copy each time: the copy is timed too, as the
// dialogs pay it, and BM_Filter_CopyFloor measures it alone.
template <class F> void InPlace(benchmark::State& state, F f) {
    // Copying Photo() first gives a buffer of the same size, which the memcpy below relies on when
    // it writes PixelCount() * 4 bytes (four per pixel) into it.
    TBitmap32 image = Photo();
    for (auto _ : state) {
        // Restoring the input each time makes every iteration filter the original photo rather
        // than the previous iteration's output.
        std::memcpy(image.Bits(), Photo().Bits(), Photo().PixelCount() * 4);
        f(image);
        benchmark::DoNotOptimize(image.Bits());
    }
    Items(state);
}

void BM_Filter_CopyFloor(benchmark::State& state) {
    // With an empty filter only the restoring copy is left, so this time subtracted from the
    // others gives a filter's own cost.
    InPlace(state, [](TBitmap32&) {});
}

void BM_Filter_IirBlur(benchmark::State& state) {
    // The argument is ten times the radius so that fractional radii fit integer args: Arg(64)
    // gives 6.4 and Arg(300) gives 30.0.
    const double radius = double(state.range(0)) / 10;
    InPlace(state, [&](TBitmap32& b) {
        // The blur object is built inside the timed lambda, so its set-up counts toward each
        // iteration.
        TgmGimpGaussianBlur blur;
        blur.SetRadius(radius);
        blur.Apply(b);
    });
}

void BM_Filter_MotionBlur(benchmark::State& state) {
    // The output is allocated once, outside the loop, and the source is read straight from
    // Photo(), so no copy is timed here, unlike InPlace.
    TBitmap32 out(kWidth, kHeight);
    for (auto _ : state) {
        // The two args come from the Args pairs at registration; {10, 30} and {80, 90} are the
        // pairs the two ImageMagick motion-blur peers pass as radius and angle.
        MotionBlur(Photo(), out, int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(out.Bits());
    }
    Items(state);
}

void BM_Filter_Pencil(benchmark::State& state) {
    TBitmap32 out;
    for (auto _ : state) {
        PencilSketch(Photo(), out, int(state.range(0)));
        benchmark::DoNotOptimize(out.Bits());
    }
    Items(state);
}

void BM_Filter_Emboss(benchmark::State& state) {
    InPlace(state, [](TBitmap32& b) { TgmEmbossFilter().Execute(b); });
}

void BM_Filter_AddNoise(benchmark::State& state) {
    // Created once, outside the timed lambda, so only the noise pass is measured.
    const TRandomSource random(1);
    InPlace(state, [&](TBitmap32& b) { AddNoise(b, int(state.range(0)), random); });
}

void BM_Filter_Antialias(benchmark::State& state) {
    InPlace(state, [&](TBitmap32& b) { Antialias(b, int(state.range(0))); });
}

void BM_Filter_SplitBlur(benchmark::State& state) {
    InPlace(state, [&](TBitmap32& b) { SplitBlur(b, int(state.range(0))); });
}

void BM_Filter_Sharpen(benchmark::State& state) {
    InPlace(state, [&](TBitmap32& b) { Sharpen(b, int(state.range(0))); });
}

void BM_Filter_UnsharpMask(benchmark::State& state) {
    // BM_Peer_MagickUnsharp derives its sigma from the same 5 through GimpGaussianStdDev.
    InPlace(state, [](TBitmap32& b) { UnsharpMask(b, 0, 5, 1); });
}

void BM_Filter_HighPass(benchmark::State& state) {
    InPlace(state, [](TBitmap32& b) { TgmHighPass().Execute(&b); });
}

void BM_Filter_ReversalFilm(benchmark::State& state) {
    InPlace(state, [](TBitmap32& b) { TgmRFNDFilter().Execute(b, b); });
}

// The photo with its own noise on each channel: hardly a colour repeats nearby.
const TBitmap32& NoisyPhoto() {
    // Built once like Photo(); the fixed seed makes the noise identical on every run.
    static const TBitmap32 image = [] {
        TBitmap32 b = Photo();
        std::uint32_t seed = 777;
        TColor32* p = b.Bits();
        for (std::size_t i = 0; i < b.PixelCount(); ++i) {
            // Only the top byte is kept from the original pixel; the loop then fills the three
            // lower bytes.
            TColor32 c = p[i] & 0xFF000000u;
            for (int shift : {16, 8, 0}) {
                // A multiply-add step in 32-bit unsigned arithmetic, which wraps modulo 2^32.
                seed = seed * 1664525u + 1013904223u;
                // seed >> 28 keeps the top four bits, 0 to 15, so the offset runs from -8 to +7: a
                // channel of 100 becomes anything from 92 to 107.
                const int v = int((p[i] >> shift) & 255) + int(seed >> 28) - 8;
                // Clamping keeps the sum in one byte: 250 with an offset of +7 gives 257, which is
                // stored as 255.
                c |= std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
            }
            p[i] = c;
        }
        return b;
    }();
    return image;
}

void BM_Filter_ReversalFilmNoisy(benchmark::State& state) {
    TBitmap32 image = NoisyPhoto();
    for (auto _ : state) {
        // Same restore-then-filter pattern as InPlace, but copying from the noisy picture.
        std::memcpy(image.Bits(), NoisyPhoto().Bits(), NoisyPhoto().PixelCount() * 4);
        TgmRFNDFilter().Execute(image, image);
        benchmark::DoNotOptimize(image.Bits());
    }
    Items(state);
}

void BM_Filter_ApplyImage(benchmark::State& state) {
    TgmApplyImage t;
    t.SetBlendMode(3);
    // The source is the untouched Photo() while b is the restored copy, so the photo is applied
    // onto itself.
    InPlace(state, [&](TBitmap32& b) { t.Execute(Photo(), b, 7); });
}

void BM_Filter_Cartoon(benchmark::State& state) {
    InPlace(state, [](TBitmap32& b) { TCartoonFilter().Execute(&b); });
}

// ---- Peers ---------------------------------------------------------------------------

bool PeerInputs() {
    // Runs once per process; each peer reaches it through Peer, and a false result makes that peer
    // skip.
    static const bool ready = [] {
        const std::string dir = bench::BenchDir();
        const std::string raw = dir + "/filter-photo.bgra";
        {
            // The inner scope closes the stream, so the raw file is complete before the tools
            // below read it.
            std::ofstream out(raw, std::ios::binary);
            out.write(reinterpret_cast<const char*>(Photo().Bits()),
                      std::streamsize(Photo().PixelCount() * 4));
            if (!out) return false;
        }
        const std::string size = std::to_string(kWidth) + " " + std::to_string(kHeight);
        // Turns the raw bytes into a vips image: rawload with four bands, then a copy that marks
        // it as sRGB.
        bench::RunTool("vips rawload " + raw + " " + dir + "/filter-raw.v " + size +
                       " 4 >/dev/null 2>&1 && vips copy " + dir + "/filter-raw.v " + dir +
                       "/filter-photo.v --interpretation srgb >/dev/null 2>&1");
        // Converts the raw BGRA bytes to ImageMagick's .mpc cache form, which Magick() reads in
        // every timed run.
        bench::RunTool("convert-im6.q16 -size " + std::to_string(kWidth) + "x" +
                       std::to_string(kHeight) + " -depth 8 bgra:" + raw + " " + dir +
                       "/filter-photo.mpc >/dev/null 2>&1");
        std::ofstream mask(dir + "/sharpen0.mat");
        // A 3 × 3 matrix whose nine weights sum to 16, the same figure as on its header line;
        // BM_Peer_VipsConv reads it.
        mask << "3 3 16 0\n-2 -1 -2\n-1 28 -1\n-2 -1 -2\n";
        return true;
    }();
    return ready;
}

void Peer(benchmark::State& state, const std::string& tool, const std::string& commandLine) {
    // `command -v` succeeds only when the tool is on the shell's path; either failure ends the
    // benchmark before the timed loop.
    if (!bench::RunTool("command -v " + tool + " >/dev/null 2>&1") || !PeerInputs()) {
        state.SkipWithError((tool + " is not available").c_str());
        return;
    }
    for (auto _ : state)
        if (!bench::RunTool(commandLine + " >/dev/null 2>&1")) {
            state.SkipWithError(("failed: " + commandLine).c_str());
            return;
        }
    Items(state);
}

std::string Magick(const std::string& operation) {
    // Writing to null: discards the result; with an empty operation this is the read-and-discard
    // copy run.
    return "convert-im6.q16 " + bench::BenchDir() + "/filter-photo.mpc " + operation + " null:";
}
std::string Vips(const std::string& operation, const std::string& after = "") {
    const std::string dir = bench::BenchDir();
    // The after text lands behind the output path, where vips takes the operation's options.
    return "vips " + operation + " " + dir + "/filter-photo.v " + dir + "/filter-out.v" + after;
}

void BM_Peer_MagickCopy(benchmark::State& s) {
    Peer(s, "convert-im6.q16", Magick(""));
}
void BM_Peer_MagickMotionBlur10x30(benchmark::State& s) {
    Peer(s, "convert-im6.q16", Magick("-motion-blur 10x5+30"));
}
void BM_Peer_MagickMotionBlur80x90(benchmark::State& s) {
    Peer(s, "convert-im6.q16", Magick("-motion-blur 80x40+90"));
}
void BM_Peer_MagickUnsharp(benchmark::State& s) {
    Peer(s, "convert-im6.q16",
         Magick("-unsharp 0x" + std::to_string(GimpGaussianStdDev(5)) + "+1+0"));
}
void BM_Peer_MagickSharpen(benchmark::State& s) {
    Peer(s, "convert-im6.q16", Magick("-sharpen 1x0.5"));
}
void BM_Peer_MagickEmboss(benchmark::State& s) {
    Peer(s, "convert-im6.q16", Magick("-emboss 1"));
}
void BM_Peer_MagickNoise(benchmark::State& s) {
    Peer(s, "convert-im6.q16", Magick("+noise Uniform"));
}
void BM_Peer_VipsCopy(benchmark::State& s) {
    Peer(s, "vips", Vips("copy"));
}
void BM_Peer_VipsSharpen(benchmark::State& s) {
    Peer(s, "vips", Vips("sharpen", " --sigma " + std::to_string(GimpGaussianStdDev(5))));
}
void BM_Peer_VipsConv(benchmark::State& s) {
    Peer(s, "vips", Vips("conv", " " + bench::BenchDir() + "/sharpen0.mat --precision integer"));
}

} // namespace

// Real time is used because the peers do their work in child processes, whose CPU time the process
// CPU timer does not count.
#define FILTER_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()

FILTER_BENCH(BM_Filter_CopyFloor);
FILTER_BENCH(BM_Filter_IirBlur)->Arg(50)->Arg(64)->Arg(300)->Arg(70);
FILTER_BENCH(BM_Filter_MotionBlur)->Args({10, 30})->Args({80, 90})->Args({10, 0})->Args({10, 45});
FILTER_BENCH(BM_Filter_Pencil)->Arg(2);
FILTER_BENCH(BM_Filter_Emboss);
FILTER_BENCH(BM_Filter_AddNoise)->Arg(50);
FILTER_BENCH(BM_Filter_Antialias)->Arg(1)->Arg(400);
FILTER_BENCH(BM_Filter_SplitBlur)->Arg(20)->Arg(1);
FILTER_BENCH(BM_Filter_Sharpen)->Arg(0);
FILTER_BENCH(BM_Filter_UnsharpMask);
FILTER_BENCH(BM_Filter_HighPass);
FILTER_BENCH(BM_Filter_ReversalFilm);
FILTER_BENCH(BM_Filter_ReversalFilmNoisy);
FILTER_BENCH(BM_Filter_ApplyImage);
FILTER_BENCH(BM_Filter_Cartoon);

FILTER_BENCH(BM_Peer_MagickCopy);
// Each ImageMagick filter peer runs exactly one timed iteration.
FILTER_BENCH(BM_Peer_MagickMotionBlur10x30)->Iterations(1);
FILTER_BENCH(BM_Peer_MagickMotionBlur80x90)->Iterations(1);
FILTER_BENCH(BM_Peer_MagickUnsharp)->Iterations(1);
FILTER_BENCH(BM_Peer_MagickSharpen)->Iterations(1);
FILTER_BENCH(BM_Peer_MagickEmboss)->Iterations(1);
FILTER_BENCH(BM_Peer_MagickNoise)->Iterations(1);
FILTER_BENCH(BM_Peer_VipsCopy);
FILTER_BENCH(BM_Peer_VipsSharpen);
FILTER_BENCH(BM_Peer_VipsConv);
