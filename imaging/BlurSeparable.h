#pragma once
// Internal: one pass of a separable single-precision kernel with mirrored edges, shared
// by GaussianBlurReflect and TgmGaussianFilter. Not part of the public imaging API.
#include "Bitmap32.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pixmora::blurdetail {

// The taps of a pass in summation order: out[i] = Σ_t weight[t]·x[mirror(i + offset[t])],
// added from t = 0 up, each channel on its own; the sum is rounded (halves to even) and
// limited to 0..255.
struct SeparableTaps {
    std::vector<int> offset;
    std::vector<float> weight;
};

// A tap sum as a byte: rounded half to even after limiting to 0..255 (the same result as
// rounding first).
inline std::uint8_t RoundByte(float v) {
    v = std::min(std::max(v, 0.0f), 255.0f);
    v = (v + 12582912.0f) - 12582912.0f;
    return std::uint8_t(int(v));
}

// Mirrors an index into 0 … n−1 without repeating the edge sample (−1 → 1, n → n−2).
inline int MirrorIndex(int i, int n) {
    if (n <= 1) return 0;
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0) i += period;
    return i < n ? i : period - i;
}

// dst (resized to src) := src convolved along its rows / along its columns. With
// opaqueAlpha the output alpha is 255 instead of the filtered alpha. src and dst must be
// different images.
void ConvolveRows(const TBitmap32& src, TBitmap32& dst, const SeparableTaps& taps,
                  bool opaqueAlpha);
void ConvolveColumns(const TBitmap32& src, TBitmap32& dst, const SeparableTaps& taps,
                     bool opaqueAlpha);

} // namespace pixmora::blurdetail
