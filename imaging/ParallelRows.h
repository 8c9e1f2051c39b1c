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

// Whether `rows` rows of `width` pixels are worth threads.
inline bool WorthThreads(std::int64_t rows, std::int64_t width) {
    return rows * width >= MinParallelPixels();
}

// Calls fn(y) for y = 0..height-1, rows split between the threads. `width` is the work
// of one row in pixels; loops over other units (strips, blocks of lines) pass theirs.
template <class Fn> void ParallelRows(int height, int width, Fn&& fn) {
    const bool parallel = WorthThreads(height, width);
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < height; ++y)
        fn(y);
}

// The same with scratch space of each thread: makeScratch() once per thread, then
// fn(y, scratch) for its rows.
template <class MakeScratch, class Fn>
void ParallelRows(int height, int width, MakeScratch&& makeScratch, Fn&& fn) {
    const bool parallel = WorthThreads(height, width);
#pragma omp parallel if (parallel)
    {
        auto scratch = makeScratch();
#pragma omp for schedule(static)
        for (int y = 0; y < height; ++y)
            fn(y, scratch);
    }
}

} // namespace pixmora
