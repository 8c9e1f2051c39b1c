#include "BoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pixmora {

namespace {

// Per pixel: the three colour channels weighted by alpha (c·a/255, truncated) and the
// alpha itself, in memory order (blue, green, red, alpha).
inline void Weigh(const TColor32* src, int count, std::int32_t* out) {
    const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(src);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t a = s[4 * i + 3];
        out[4 * i + 0] = std::int32_t(s[4 * i + 0] * a / 255u);
        out[4 * i + 1] = std::int32_t(s[4 * i + 1] * a / 255u);
        out[4 * i + 2] = std::int32_t(s[4 * i + 2] * a / 255u);
        out[4 * i + 3] = std::int32_t(a);
    }
}

// A window's sums → the pixel: alpha = Σa / window, channel = Σ(c·a/255)·255 / Σa.
inline TColor32 Finish(const std::int64_t* s, std::int64_t window) {
    const std::int64_t a = s[3];
    if (a == 0) return 0;
    // All operands stay far below 2^53, so truncating the correctly rounded quotient
    // gives the integer quotient.
    const double da = double(a);
    const auto channel = [&](std::int64_t v) { return TColor32(double(v * 255) / da); };
    return (TColor32(da / double(window)) << 24) | (channel(s[2]) << 16) | (channel(s[1]) << 8) |
           channel(s[0]);
}

void BlurRow(TColor32* row, int n, std::int64_t r, std::vector<std::int32_t>& v) {
    v.resize(std::size_t(n) * 4);
    Weigh(row, n, v.data());
    const std::int64_t window = 2 * r + 1;
    // First window (samples −r … r, edges repeated): sample 0 counts r + 1 times, the
    // last sample once for every index beyond the line.
    std::int64_t s[4];
    const int inside = int(std::min<std::int64_t>(r, n - 1));
    const std::int64_t beyond = r - inside;
    for (int j = 0; j < 4; ++j) {
        s[j] = (r + 1) * v[std::size_t(j)] + beyond * v[4 * std::size_t(n - 1) + j];
        for (int t = 1; t <= inside; ++t)
            s[j] += v[4 * std::size_t(t) + j];
    }
    for (int i = 0; i < n; ++i) {
        row[i] = Finish(s, window);
        const std::int64_t in = std::min<std::int64_t>(i + r + 1, n - 1);
        const std::int64_t out = std::max<std::int64_t>(i - r, 0);
        const std::int32_t* pi = v.data() + 4 * in;
        const std::int32_t* po = v.data() + 4 * out;
        for (int j = 0; j < 4; ++j)
            s[j] += pi[j] - po[j];
    }
}

// One column pass over the columns x0 … x1 − 1. Rows are overwritten top to bottom, so
// the weighted values of the rows still inside the window are kept in a ring.
void BlurColumns(TBitmap32& image, int x0, int x1, std::int64_t r) {
    const int h = image.Height();
    const int lanes = (x1 - x0) * 4;
    const std::int64_t window = 2 * r + 1;
    const int ringRows = int(std::min<std::int64_t>(r + 1, h));
    std::vector<std::int32_t> ring(std::size_t(ringRows) * lanes);
    std::vector<std::int32_t> ahead(static_cast<std::size_t>(lanes));
    std::vector<std::int64_t> sums(static_cast<std::size_t>(lanes));
    auto slot = [&](int y) { return ring.data() + std::size_t(y % ringRows) * lanes; };

    // First window: rows 0 … min(r, h − 1) and the repeated last row.
    {
        const int inside = int(std::min<std::int64_t>(r, h - 1));
        std::vector<std::int32_t> rowV(static_cast<std::size_t>(lanes));
        Weigh(image.ScanLine(0) + x0, x1 - x0, rowV.data());
        for (int j = 0; j < lanes; ++j)
            sums[j] = (r + 1) * rowV[j];
        for (int t = 1; t <= inside; ++t) {
            Weigh(image.ScanLine(t) + x0, x1 - x0, rowV.data());
            for (int j = 0; j < lanes; ++j)
                sums[j] += rowV[j];
        }
        const std::int64_t beyond = r - inside;
        if (beyond > 0) {
            Weigh(image.ScanLine(h - 1) + x0, x1 - x0, rowV.data());
            for (int j = 0; j < lanes; ++j)
                sums[j] += beyond * rowV[j];
        }
    }
    for (int y = 0; y < h; ++y) {
        TColor32* row = image.ScanLine(y) + x0;
        Weigh(row, x1 - x0, slot(y)); // this row's own values, before they are replaced
        for (int x = 0; x < x1 - x0; ++x)
            row[x] = Finish(sums.data() + 4 * x, window);
        if (y == h - 1) break;
        const int in = int(std::min<std::int64_t>(y + r + 1, h - 1));
        const int out = int(std::max<std::int64_t>(y - r, 0));
        Weigh(image.ScanLine(in) + x0, x1 - x0, ahead.data());
        const std::int32_t* po = slot(out);
        for (int j = 0; j < lanes; ++j)
            sums[j] += ahead[j] - po[j];
    }
}

} // namespace

void BoxBlur(TBitmap32& image, int radius, int iterations) {
    if (radius <= 0 || iterations <= 0 || image.Empty()) return;
    const int w = image.Width();
    const int h = image.Height();
    const std::int64_t r = radius;
#pragma omp parallel
    {
        std::vector<std::int32_t> v;
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y)
            for (int k = 0; k < iterations; ++k)
                BlurRow(image.ScanLine(y), w, r, v);
    }
    constexpr int kStrip = 256;
    const int strips = (w + kStrip - 1) / kStrip;
    for (int k = 0; k < iterations; ++k) {
#pragma omp parallel for schedule(static)
        for (int s = 0; s < strips; ++s)
            BlurColumns(image, s * kStrip, std::min(w, (s + 1) * kStrip), r);
    }
}

} // namespace pixmora
