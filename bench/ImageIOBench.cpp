// Codec speed on a 12-megapixel photo: the strict JPEG and PNG functions, the
// picture codec's stream round trip, and the same work by djpeg/cjpeg and
// ImageMagick's convert on the same files (process start-up included) for ratios.

#include "BenchImages.h"
#include "ImageIO.h"
#include "PictureCodec.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace pixmora::bench {

namespace {

// Everything the codec benchmarks share: the photo in memory, its JPEG and PNG bytes, and the
// paths of the same picture on disk for the command-line tools.
struct Files {
    TBitmap32 photo;
    std::vector<std::uint8_t> jpeg, png;
    std::string ppmPath, jpegPath, pngPath;
};

// A file that cannot be opened is skipped silently, and the write result is not checked.
void Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

const Files& TheFiles() {
    // Built once on first use: the photo, its JPEG at quality 90 and its PNG, each also written
    // under BenchDir so the tools work on the very bytes the in-process functions use.
    static const Files files = [] {
        Files f;
        f.photo = MakePhoto();
        // Quality 90 matches the cjpeg and convert encode runs below.
        f.jpeg = EncodeJpeg(f.photo, 90);
        f.png = EncodePng(f.photo);
        f.ppmPath = BenchDir() + "/photo.ppm";
        f.jpegPath = BenchDir() + "/photo.jpg";
        f.pngPath = BenchDir() + "/photo.png";
        WritePpm(f.photo, f.ppmPath);
        Save(f.jpegPath, f.jpeg);
        Save(f.pngPath, f.png);
        return f;
    }();
    return files;
}

void Tool(benchmark::State& state, const std::string& tool, const std::string& commandLine) {
    // Makes sure the files exist before any command reads them.
    TheFiles();
    // `command -v` tests only that the tool is on the path; a missing tool skips the benchmark
    // before the timed loop.
    if (!RunTool("command -v " + tool + " >/dev/null")) {
        state.SkipWithError((tool + " not available").c_str());
        return;
    }
    for (auto _ : state)
        if (!RunTool(commandLine)) state.SkipWithError(("failed: " + commandLine).c_str());
}

void BM_JpegDecode(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJpegMemory(f.jpeg));
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DjpegDecode(benchmark::State& state) {
    // Output goes to /dev/null, so decoding and process start-up are what is timed.
    Tool(state, "djpeg", "djpeg -outfile /dev/null " + TheFiles().jpegPath);
}
BENCHMARK(BM_DjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertJpegDecode(benchmark::State& state) {
    // ppm:/dev/null makes convert encode PPM to the null device, so no file is kept.
    Tool(state, "convert", "convert " + TheFiles().jpegPath + " ppm:/dev/null");
}
BENCHMARK(BM_ConvertJpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_JpegEncode(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeJpeg(f.photo, 90));
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CjpegEncode(benchmark::State& state) {
    // cjpeg reads the PPM written by TheFiles, so encoding starts from the same pixels as
    // EncodeJpeg.
    Tool(state, "cjpeg", "cjpeg -quality 90 -outfile /dev/null " + TheFiles().ppmPath);
}
BENCHMARK(BM_CjpegEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertJpegEncode(benchmark::State& state) {
    Tool(state, "convert", "convert " + TheFiles().ppmPath + " -quality 90 jpg:/dev/null");
}
BENCHMARK(BM_ConvertJpegEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PngDecode(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPngMemory(f.png));
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertPngDecode(benchmark::State& state) {
    Tool(state, "convert", "convert " + TheFiles().pngPath + " ppm:/dev/null");
}
BENCHMARK(BM_ConvertPngDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PngEncode(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePng(f.photo));
}
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ConvertPngEncode(benchmark::State& state) {
    Tool(state, "convert", "convert " + TheFiles().ppmPath + " png:/dev/null");
}
BENCHMARK(BM_ConvertPngEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The editor's undo snapshot: opaque photos go through JPEG at quality 100,
// pictures with transparency through PNG.
void PictureRoundTrip(benchmark::State& state, bool transparent) {
    TSceneBitmap scene;
    // The transparent picture is built fresh; the opaque one reuses the shared photo.
    scene.AssignFrom(transparent ? MakePhoto(kPhotoWidth, kPhotoHeight, true) : TheFiles().photo);
    TSceneBitmap back;
    for (auto _ : state) {
        // A new byte array each iteration, so every save starts empty and the size recorded below
        // is a single save.
        QByteArray bytes;
        QBuffer out(&bytes);
        // Each QBuffer must be opened before it can be written or read.
        out.open(QIODevice::WriteOnly);
        SavePictureStream(scene, out);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        // The load reads back the bytes just saved, into back, which is reused across iterations.
        LoadPictureStream(back, in);
        // The counter keeps the encoded size from the last iteration.
        state.counters["bytes"] = double(bytes.size());
    }
}

void BM_PictureStreamRoundTripOpaque(benchmark::State& state) {
    PictureRoundTrip(state, false);
}
BENCHMARK(BM_PictureStreamRoundTripOpaque)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PictureStreamRoundTripAlpha(benchmark::State& state) {
    PictureRoundTrip(state, true);
}
BENCHMARK(BM_PictureStreamRoundTripAlpha)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

} // namespace pixmora::bench
