#pragma once
// Sampling of a TBitmap32 at fractional positions, shared by resized draws and
// transformations. Positions are 16.16 fixed point with pixel centres at integers.

#include "Bitmap32.h"

#include <cstdint>

namespace pixmora::detail {

// Interpolates four pixels with 8-bit fractions fx, fy (0..255) toward the right and
// lower neighbours. Colours are weighted by their alpha, so transparent pixels lend
// no colour: the result is the alpha-weighted mean colour at the mean alpha.
inline TColor32 Interpolate4(TColor32 c00, TColor32 c10, TColor32 c01, TColor32 c11,
                             std::uint32_t fx, std::uint32_t fy) {
    const std::uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
    const std::uint32_t w01 = (256 - fx) * fy, w11 = fx * fy; // the four sum to 65536
    if ((c00 & c10 & c01 & c11) >> 24 == 0xFF) {
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t sum = ((c00 >> shift) & 0xFF) * w00 +
                                      ((c10 >> shift) & 0xFF) * w10 +
                                      ((c01 >> shift) & 0xFF) * w01 + ((c11 >> shift) & 0xFF) * w11;
            out |= ((sum + 32768) >> 16) << shift;
        }
        return out;
    }
    const std::uint64_t a00 = std::uint64_t(w00) * (c00 >> 24),
                        a10 = std::uint64_t(w10) * (c10 >> 24);
    const std::uint64_t a01 = std::uint64_t(w01) * (c01 >> 24),
                        a11 = std::uint64_t(w11) * (c11 >> 24);
    const std::uint64_t total = a00 + a10 + a01 + a11;
    if (total == 0) return 0;
    std::uint32_t out = std::uint32_t((total + 32768) >> 16) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint64_t sum = ((c00 >> shift) & 0xFF) * a00 + ((c10 >> shift) & 0xFF) * a10 +
                                  ((c01 >> shift) & 0xFF) * a01 + ((c11 >> shift) & 0xFF) * a11;
        out |= std::uint32_t((sum + total / 2) / total) << shift;
    }
    return out;
}

// Samples `src` at (x16, y16) within `bounds` (a part of src). Outside the reach of
// the resampler the sample is transparent black (0):
//   nearest  — the pixel at the rounded position, inside bounds;
//   bilinear — positions within half a pixel of bounds; neighbours clamp to bounds;
//   linear   — positions within a pixel of bounds; neighbours outside read as 0.
inline TColor32 Sample(const TBitmap32& src, const TRect& bounds, TResamplerKind kind,
                       std::int64_t x16, std::int64_t y16) {
    if (kind == rkNearest) {
        const std::int64_t x = (x16 + 32768) >> 16, y = (y16 + 32768) >> 16;
        if (x < bounds.Left || y < bounds.Top || x >= bounds.Right || y >= bounds.Bottom) return 0;
        return src.Pixel(int(x), int(y));
    }
    const std::int64_t lo16x = std::int64_t(bounds.Left) << 16, lo16y = std::int64_t(bounds.Top)
                                                                        << 16;
    const std::int64_t hi16x = std::int64_t(bounds.Right - 1) << 16;
    const std::int64_t hi16y = std::int64_t(bounds.Bottom - 1) << 16;
    const std::int64_t reach = kind == rkBilinear ? 32768 : 65536;
    if (x16 <= lo16x - reach || y16 <= lo16y - reach || x16 >= hi16x + reach ||
        y16 >= hi16y + reach)
        return 0;
    if (kind == rkBilinear) {
        x16 = x16 < lo16x ? lo16x : (x16 > hi16x ? hi16x : x16);
        y16 = y16 < lo16y ? lo16y : (y16 > hi16y ? hi16y : y16);
    }
    const int x0 = int(x16 >> 16), y0 = int(y16 >> 16);
    const std::uint32_t fx = std::uint32_t(x16 >> 8) & 0xFF, fy = std::uint32_t(y16 >> 8) & 0xFF;
    const auto at = [&](int x, int y) -> TColor32 {
        if (x < bounds.Left || y < bounds.Top || x >= bounds.Right || y >= bounds.Bottom) return 0;
        return src.Pixel(x, y);
    };
    return Interpolate4(at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx, fy);
}

// Combines a row of source pixels onto a row of destination pixels by the source
// image's draw mode, combine mode and master alpha.
void CombineRow(const TBitmap32& src, const TColor32* from, TColor32* to, int count);

} // namespace pixmora::detail
