#include "GradientMasks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pixmora {

namespace {

int Rnd(double v) {
    return int(std::nearbyint(v));
}

TColor32 Gray(std::uint8_t level) {
    return Color32(level, level, level);
}

// Entry k of the N-entry ramp from c0 to c1.
TColor32 RampEntry(TColor32 c0, TColor32 c1, long long k, long long count) {
    TColor32 c = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const int a = int((c0 >> (8 * ch)) & 0xFF);
        const int b = int((c1 >> (8 * ch)) & 0xFF);
        const double v = a + double(b - a) * double(k) / double(count);
        c |= TColor32(std::clamp(Rnd(v), 0, 255)) << (8 * ch);
    }
    return c;
}

} // namespace

std::vector<TColor32> ColorRamp(const std::vector<TColor32>& colours, int count) {
    if (count <= 0) return {};
    std::vector<TColor32> out(std::size_t(count), colours.empty() ? 0u : colours.back());
    if (colours.size() < 2 || count < 2) {
        std::copy_n(colours.begin(), std::min(colours.size(), out.size()), out.begin());
        return out;
    }
    for (int k = 0; k < count; ++k)
        out[std::size_t(k)] = RampEntry(colours[0], colours[1], k, count);
    return out;
}

int RingIndex(long long dx, long long dy) {
    const long long d2 = dx * dx + dy * dy;
    long long r = (long long)std::sqrt(double(d2));
    while (r * (r + 1) < d2)
        ++r;
    while (r > 0 && (r - 1) * r >= d2)
        --r;
    return int(std::min<long long>(r, 0x7FFFFFFF));
}

void RadialBlend(TBitmap32& image, TColor32 centre, TColor32 edge, BlendMode mode, double scale) {
    if (image.Empty() || !CombineCallbackFor(mode)) return;
    const int w = image.Width();
    const int h = image.Height();
    const long long mx = w / 2;
    const long long my = h / 2;
    const long long rx = (long long)std::nearbyint(scale * w);
    const long long ry = (long long)std::nearbyint(scale * h);

    // Rings: circles of radius f down to 0, each in the ramp entry of its radius.
    long long f = -1;
    if (ry == my && rx != mx)
        f = std::llabs(mx - rx) + 1;
    else if (rx == mx && ry != my)
        f = std::llabs(my - ry) + 1;
    else if (rx != mx && ry != my)
        f = std::llround(std::nearbyint(std::sqrt(double(mx - rx + 1) * double(mx - rx + 1) +
                                                  double(my - ry + 1) * double(my - ry + 1))));

    // table[ρ]: the source pixel inside ring ρ (colour from the opaque colour rings,
    // alpha from the grey rings), and last the one outside every circle. Rings beyond
    // the farthest pixel are never looked up.
    const long long farthest = RingIndex(std::max(mx, w - 1 - mx), std::max(my, h - 1 - my));
    const int used = int(std::min(f, farthest)) + 1; // ring entries looked up
    std::vector<TColor32> table(std::size_t(used) + 1);
    const TColor32 c0 = SetAlpha(centre, 255), c1 = SetAlpha(edge, 255);
    const TColor32 g0 = Gray(AlphaComponent(centre)), g1 = Gray(AlphaComponent(edge));
    for (int i = 0; i < used; ++i) {
        // A ramp of fewer than two entries is the centre colour alone.
        const TColor32 c = f + 1 < 2 ? c0 : RampEntry(c0, c1, i, f + 1);
        const TColor32 g = f + 1 < 2 ? g0 : RampEntry(g0, g1, i, f + 1);
        table[std::size_t(i)] = SetAlpha(c, BlueComponent(g));
    }
    table[std::size_t(used)] = edge;
    const int rings = used;

    TBitmap32 source(w, h);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y) {
        TColor32* row = source.ScanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = table[std::size_t(std::min(RingIndex(x - mx, y - my), rings))];
    }
    BlendImage(image, source, mode, 255);
}

void Convolve3x3(TBitmap32& image, const std::array<int, 9>& weights, int divisor) {
    const int w = image.Width();
    const int h = image.Height();
    if (divisor == 0 || w < 3 || h < 3) return;
    const TBitmap32 src = image;
#pragma omp parallel for schedule(static)
    for (int y = 1; y < h - 1; ++y) {
        TColor32* out = image.ScanLine(y);
        for (int x = 1; x < w - 1; ++x) {
            TColor32 c = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                long long sum = 0;
                for (int j = 0; j < 3; ++j) {
                    const TColor32* row = src.ScanLine(y - 1 + j);
                    for (int i = 0; i < 3; ++i)
                        sum += (long long)weights[std::size_t(j * 3 + i)] *
                               ((row[x - 1 + i] >> (8 * ch)) & 0xFF);
                }
                const long long v = sum / divisor;
                c |= TColor32(v <= 0 ? 0 : v >= 255 ? 255 : v) << (8 * ch);
            }
            out[x] = c;
        }
    }
}

void Pixelate(TBitmap32& image, int block) {
    if (block < 1 || image.Empty()) return;
    const int w = image.Width();
    const int h = image.Height();
    const int cellRows = (h + block - 1) / block;
#pragma omp parallel for schedule(static)
    for (int cy = 0; cy < cellRows; ++cy) {
        const int y0 = cy * block;
        const int y1 = std::min(h, y0 + block);
        // The cell's top row first, then its copies below.
        TColor32* top = image.ScanLine(y0);
        for (int x0 = 0; x0 < w; x0 += block) {
            const TColor32 c = top[x0];
            std::fill(top + x0, top + std::min(w, x0 + block), c);
        }
        for (int y = y0 + 1; y < y1; ++y)
            std::copy(top, top + w, image.ScanLine(y));
    }
}

void FlipImage(TBitmap32& image, int direction) {
    const int w = image.Width();
    const int h = image.Height();
    if (direction == fdHorizontal) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < h; ++y)
            std::reverse(image.ScanLine(y), image.ScanLine(y) + w);
    } else if (direction == fdVertical) {
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(image.ScanLine(y), image.ScanLine(y) + w, image.ScanLine(h - 1 - y));
    }
}

} // namespace pixmora
