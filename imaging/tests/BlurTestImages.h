#pragma once
// Small generated images and helpers shared by the blur tests.
#include "Bitmap32.h"
#include "ParallelRows.h"
#include "SimdLevel.h"
#include "SimdTestLevels.h"

#include <omp.h>

#include <cstdint>
#include <random>

namespace pixmora::testimg {

// Random pixels; `alphaMix` chooses the alpha: 0 all opaque, 1 random with many 0 and
// 255 values in between.
inline TBitmap32 RandomImage(int w, int h, unsigned seed, int alphaMix = 1) {
    TBitmap32 b(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor32 c = rng();
            if (alphaMix == 0) {
                c |= 0xFF000000u;
            } else {
                const unsigned pick = rng() % 4;
                if (pick == 0) c &= 0x00FFFFFFu;
                if (pick == 1) c |= 0xFF000000u;
            }
            b.SetPixel(x, y, c);
        }
    return b;
}

// Runs f with the given OpenMP thread count, restoring the previous count. Small test
// images are threaded too (they would otherwise stay on one thread).
template <class F> void WithThreads(int n, F f) {
    const int before = omp_get_max_threads(), minPixels = MinParallelPixels();
    omp_set_num_threads(n);
    MinParallelPixels() = 0;
    f();
    MinParallelPixels() = minPixels;
    omp_set_num_threads(before);
}

// Runs f once per instruction-set level the processor has, then returns to the best.
template <class F> void ForEachSimdLevel(F f) {
    for (const std::string& level : test::SimdLevelsToTest()) {
        simd::SetLevel(level.c_str());
        f(level.c_str());
    }
    simd::SetLevel("best");
}

inline int Channel(TColor32 c, int ch) {
    return int((c >> (8 * ch)) & 255);
}

} // namespace pixmora::testimg
