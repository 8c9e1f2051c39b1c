#pragma once
#include "Bitmap32.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace pixmora::test {

// A small image of random colours and alphas, the same for the same seed.
inline TBitmap32 RandomImage(int w, int h, unsigned seed = 1) {
    TBitmap32 b(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, TColor32(rng()));
    return b;
}

// Every level of red, green and blue (with varying alpha) at least once: 256 × 3 pixels
// whose rows put level i in red, green or blue and other levels elsewhere.
inline TBitmap32 LevelsImage() {
    TBitmap32 b(256, 3);
    for (int i = 0; i < 256; ++i) {
        const auto v = std::uint8_t(i), w = std::uint8_t(255 - i), u = std::uint8_t(i * 7);
        b.SetPixel(i, 0, Color32(v, w, u, std::uint8_t(i * 3)));
        b.SetPixel(i, 1, Color32(u, v, w, std::uint8_t(i * 5)));
        b.SetPixel(i, 2, Color32(w, u, v, std::uint8_t(i)));
    }
    return b;
}

inline int Rnd(double v) {
    return int(std::nearbyint(v));
}

} // namespace pixmora::test
