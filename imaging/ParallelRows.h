#pragma once
// Row-parallel loops for the pixel routines. Every row is computed the same way whatever
// thread runs it, so results never depend on the thread count.

#include <cstdint>

namespace pixmora {

// Images with fewer pixels than this run on the calling thread alone: for thumbnails
// and small tiles, starting threads costs more than it saves. Tests lower it to run the
// threaded path on small images.
inline int& MinParallelPixels() {
    static int minPixels = 1 << 16;
    return minPixels;
}

// Calls fn(y) for y = 0..height-1, rows split between the threads.
template <class Fn> void ParallelRows(int height, int width, Fn&& fn) {
    const bool parallel = std::int64_t(height) * width >= MinParallelPixels();
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < height; ++y)
        fn(y);
}

} // namespace pixmora
