// Raster drawing speed: a blended full-picture draw and a bilinear half-size resize
// of a 12-megapixel image.

#include "BenchImages.h"
#include "Bitmap32.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pixmora::bench {

// True only when the shell reports exit status 0; a non-zero exit or a failed launch both read as
// failure.
bool RunTool(const std::string& commandLine) {
    return std::system(commandLine.c_str()) == 0;
}

// Writes a binary PPM (P6): a text header, then three bytes per pixel, red, green, blue, with
// alpha dropped.
bool WritePpm(const TBitmap32& bitmap, const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", bitmap.Width(), bitmap.Height());
    // One row buffer is reused for every scan line.
    std::vector<unsigned char> row(std::size_t(bitmap.Width()) * 3);
    bool ok = true;
    // Stops at the first short write; the file is still closed and false is returned.
    for (int y = 0; y < bitmap.Height() && ok; ++y) {
        const TColor32* p = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            row[3 * x] = RedComponent(p[x]);
            row[3 * x + 1] = GreenComponent(p[x]);
            row[3 * x + 2] = BlueComponent(p[x]);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // A failed close also counts as failure, since fclose is where buffered data is flushed.
    return std::fclose(f) == 0 && ok;
}

const std::string& BenchDir() {
    // Created on the first call under the system temp path, with Qt filling in the XXXXXX; the
    // directory and everything written into it is removed when the static is destroyed at exit.
    static QTemporaryDir dir(QDir::tempPath() + "/pixmora-bench-XXXXXX");
    static const std::string path = dir.path().toStdString();
    return path;
}

namespace {

void BM_DrawBlendMaster128(benchmark::State& state) {
    TBitmap32 src = MakePhoto(kPhotoWidth, kPhotoHeight, true);
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(128);
    // dst is not restored between iterations, so each draw blends onto the previous result.
    TBitmap32 dst = MakePhoto();
    for (auto _ : state) {
        src.DrawTo(dst, 0, 0);
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(src.PixelCount()));
}
BENCHMARK(BM_DrawBlendMaster128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawMergeMaster128(benchmark::State& state) {
    TBitmap32 src = MakePhoto(kPhotoWidth, kPhotoHeight, true);
    src.SetDrawMode(dmBlend);
    // Unlike the blend case, the destination also carries transparency and the merge combine mode
    // is used.
    src.SetCombineMode(cmMerge);
    src.SetMasterAlpha(128);
    TBitmap32 dst = MakePhoto(kPhotoWidth, kPhotoHeight, true);
    for (auto _ : state) {
        src.DrawTo(dst, 0, 0);
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(src.PixelCount()));
}
BENCHMARK(BM_DrawMergeMaster128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BilinearHalfSize(benchmark::State& state) {
    TBitmap32 src = MakePhoto();
    src.SetResampler(rkBilinear);
    // Half the width and half the height; items count the source pixels read, four times the
    // destination's.
    TBitmap32 dst(kPhotoWidth / 2, kPhotoHeight / 2);
    for (auto _ : state) {
        src.DrawTo(dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(src.PixelCount()));
}
BENCHMARK(BM_BilinearHalfSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same resize by ImageMagick (-filter Triangle is its bilinear), file to file.
void BM_ConvertBilinearHalfSize(benchmark::State& state) {
    const std::string in = BenchDir() + "/resize.ppm";
    // The PPM is written before timing; a failed write or a missing convert both skip the
    // benchmark.
    if (!WritePpm(MakePhoto(), in) || !RunTool("command -v convert >/dev/null")) {
        state.SkipWithError("convert not available");
        return;
    }
    for (auto _ : state)
        RunTool("convert " + in + " -filter Triangle -resize 50% " + BenchDir() + "/half.ppm");
}
BENCHMARK(BM_ConvertBilinearHalfSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

} // namespace pixmora::bench
