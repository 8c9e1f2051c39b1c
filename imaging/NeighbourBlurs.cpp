#include "NeighbourBlurs.h"

#include "ParallelRows.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace pixmora {

namespace {

// A pixel spread into four 16-bit lanes (blue, green, red, alpha from the low end), so
// sums of four channels never carry into the next one.
inline std::uint64_t Spread(TColor32 c) {
    std::uint64_t e = c;
    e = (e | (e << 16)) & 0x0000FFFF0000FFFFull;
    return (e | (e << 8)) & 0x00FF00FF00FF00FFull;
}
inline TColor32 Pack(std::uint64_t e) {
    e = (e | (e >> 8)) & 0x0000FFFF0000FFFFull;
    return TColor32(e | (e >> 16));
}
// (a + b + c + d) >> 2 in every lane of spread pixels.
inline std::uint64_t Quarter(std::uint64_t sum) {
    return (sum >> 2) & 0x00FF00FF00FF00FFull;
}

// One row of one antialias pass over spread pixels: up holds this pass, row and down the
// pass before.
inline void AntialiasRow(const std::uint64_t* up, std::uint64_t* row, const std::uint64_t* down,
                         int w) {
    std::uint64_t left = row[0];
    for (int x = 1; x < w - 1; ++x) {
        left = Quarter(up[x] + down[x] + left + row[x + 1]);
        row[x] = left;
    }
}

// Passes run in groups: one sweep down the picture carries a group's passes together,
// pass j of the group two rows behind pass j − 1 (by then the rows it reads hold what
// it needs), so a row is read from memory once per group rather than once per pass.
// Groups follow each other down the picture on different threads, each waiting until
// the group before has finished the row below the one it is about to write.
constexpr int kPassesPerGroup = 16;

} // namespace

void Antialias(TBitmap32& image, int passes) {
    const int w = image.Width(), h = image.Height();
    if (passes <= 0 || w < 3 || h < 3) return;
    std::vector<std::uint64_t> spread(image.PixelCount());
    ParallelRows(h, w, [&](int y) {
        const TColor32* in = image.ScanLine(y);
        std::uint64_t* out = spread.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = Spread(in[x]);
    });
    auto rowPtr = [&](int y) { return spread.data() + std::size_t(y) * w; };

    const int groups = (passes + kPassesPerGroup - 1) / kPassesPerGroup;
    const int lastRow = h - 2; // rows 1 … h − 2 change
    // done[g]: the last row the final pass of group g has finished (0: none yet).
    std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[std::size_t(groups)]);
    for (int g = 0; g < groups; ++g)
        done[g].store(0, std::memory_order_relaxed);

    const bool parallel = std::int64_t(w) * h >= MinParallelPixels() && groups > 1;
#pragma omp parallel if (parallel)
    {
        const int threads = omp_get_num_threads(), t = omp_get_thread_num();
        for (int g = t; g < groups; g += threads) {
            const int k = std::min(kPassesPerGroup, passes - g * kPassesPerGroup);
            const int steps = lastRow + 2 * (k - 1);
            for (int s = 1; s <= steps; ++s) {
                if (g > 0 && s <= lastRow) {
                    const int need = std::min(s + 1, lastRow);
                    for (int spin = 0; done[g - 1].load(std::memory_order_acquire) < need; ++spin)
                        if (spin > 64) std::this_thread::yield();
                }
                for (int j = 0; j < k; ++j) {
                    const int r = s - 2 * j;
                    if (r < 1) break;
                    if (r > lastRow) continue;
                    AntialiasRow(rowPtr(r - 1), rowPtr(r), rowPtr(r + 1), w);
                }
                const int finished = s - 2 * (k - 1);
                if (finished >= 1) done[g].store(finished, std::memory_order_release);
            }
        }
    }

    ParallelRows(h, w, [&](int y) {
        const std::uint64_t* in = rowPtr(y);
        TColor32* out = image.ScanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = Pack(in[x]);
    });
    image.Changed();
}

namespace {

// Row y of a split blur that reads its own row (near the top or bottom): strictly in
// order, each pixel seeing the ones before it already replaced.
void SplitBlurRowInOrder(TBitmap32& image, int y, int a) {
    const int w = image.Width(), h = image.Height();
    const int y1 = y - a >= 0 ? y - a : y;
    const int y2 = y + a < h ? y + a : y;
    for (int x = 0; x < w; ++x) {
        const int x1 = x - a >= 0 ? x - a : x;
        const int x2 = x + a < w ? x + a : x;
        const std::uint64_t sum = Spread(image.Pixel(x1, y1)) + Spread(image.Pixel(x1, y2)) +
                                  Spread(image.Pixel(x2, y1)) + Spread(image.Pixel(x2, y2));
        image.SetPixel(x, y, Pack(Quarter(sum)));
    }
}

// Row y reading rows y − a and y + a only: no pixel of the row depends on another.
void SplitBlurRowApart(TBitmap32& image, int y, int a) {
    const int w = image.Width();
    const std::uint8_t* up = reinterpret_cast<const std::uint8_t*>(image.ScanLine(y - a));
    const std::uint8_t* dn = reinterpret_cast<const std::uint8_t*>(image.ScanLine(y + a));
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(image.ScanLine(y));
    auto edge = [&](int x) {
        const int x1 = x - a >= 0 ? x - a : x;
        const int x2 = x + a < w ? x + a : x;
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = std::uint8_t(
                (up[4 * x1 + c] + dn[4 * x1 + c] + up[4 * x2 + c] + dn[4 * x2 + c]) >> 2);
    };
    const int lo = std::min(a, w), hi = std::max(lo, w - a);
    for (int x = 0; x < lo; ++x)
        edge(x);
    const int d = 4 * a;
    for (int i = 4 * lo; i < 4 * hi; ++i)
        out[i] = std::uint8_t((unsigned(up[i - d]) + unsigned(dn[i - d]) + unsigned(up[i + d]) +
                               unsigned(dn[i + d])) >>
                              2);
    for (int x = hi; x < w; ++x)
        edge(x);
}

} // namespace

void SplitBlur(TBitmap32& image, int distance) {
    const int h = image.Height();
    if (distance <= 0 || image.Empty()) return;
    const int a = distance;
    int y = 0;
    while (y < h) {
        if (y < a || y + a >= h) {
            SplitBlurRowInOrder(image, y, a);
            ++y;
            continue;
        }
        // Rows y … y + a − 1 read rows above y (done) and rows from y + a on (untouched),
        // so a block could be split between threads; one thread already runs at memory
        // speed here, and a parallel region per block costs more than it gains.
        const int end = std::min(y + a, h - a);
        for (; y < end; ++y)
            SplitBlurRowApart(image, y, a);
    }
    image.Changed();
}

} // namespace pixmora
