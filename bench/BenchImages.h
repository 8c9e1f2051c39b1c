#pragma once
// Pictures shared by the benchmarks: a 12-megapixel photo-like image (smooth
// gradients, soft shapes and sensor-like noise, so codecs see realistic content)
// and temporary files of it for the command-line tools.

#include "Bitmap32.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace pixmora::bench {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

inline TBitmap32 MakePhoto(int width = kPhotoWidth, int height = kPhotoHeight, bool alpha = false) {
    TBitmap32 b(width, height);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        TColor32* row = b.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const double fx = double(x) / width, fy = double(y) / height;
            const double blob = std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 12);
            const int r = int(60 + 150 * fx + 40 * blob) + noise;
            const int g = int(90 + 100 * fy + 60 * blob * std::sin(fx * 20)) + noise;
            const int bl = int(140 - 80 * fy + 90 * blob) + noise;
            const int a = alpha ? int(255 * (0.5 + 0.5 * std::sin(fx * 9 + fy * 5))) : 255;
            const auto clamp = [](int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[x] = Color32(clamp(r), clamp(g), clamp(bl), clamp(a));
        }
    }
    return b;
}

// Writes a binary PPM (the input format of cjpeg and a plain one for ImageMagick).
bool WritePpm(const TBitmap32& bitmap, const std::string& fileName);

// Runs a shell command line; true when it exits with 0.
bool RunTool(const std::string& commandLine);

// A folder under the temporary directory that lives as long as the benchmark
// program (files are made once, on first use).
const std::string& BenchDir();

} // namespace pixmora::bench
