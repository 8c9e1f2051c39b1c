#include "BoxBlur.h"

#include "BlurSimd.h"
#include "ParallelRows.h"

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

// Window sums → pixels: alpha = Σa / window, channel = Σ(c·a/255)·255 / Σa, truncated;
// a window without alpha gives transparent black. The operands stay far below 2^53, so
// truncating the correctly rounded double quotient gives the integer quotient.
template <class Sum>
[[gnu::always_inline]] inline TColor32 FinishPixel(const Sum* s, double window) {
    if (s[3] == 0) return 0;
    using blurdetail::V4d;
    const V4d num = {double(s[0]) * 255.0, double(s[1]) * 255.0, double(s[2]) * 255.0,
                     double(s[3])};
    const double a = double(s[3]);
    const V4d q = num / V4d{a, a, a, window};
    return blurdetail::Pack(q); // converting to integers truncates
}

template <class Sum>
[[gnu::always_inline]] inline void FinishRowBody(const Sum* sums, int count, double window,
                                                 TColor32* out) {
    for (int i = 0; i < count; ++i)
        out[i] = FinishPixel(sums + 4 * i, window);
}
[[gnu::always_inline]] inline void FinishRow32Body(const std::int32_t* sums, int count,
                                                   double window, TColor32* out) {
    FinishRowBody(sums, count, window, out);
}
[[gnu::always_inline]] inline void FinishRow64Body(const std::int64_t* sums, int count,
                                                   double window, TColor32* out) {
    FinishRowBody(sums, count, window, out);
}
PIXMORA_BLUR_KERNEL(FinishRow32,
                    (const std::int32_t* sums, int count, double window, TColor32* out),
                    (sums, count, window, out))
PIXMORA_BLUR_KERNEL(FinishRow64,
                    (const std::int64_t* sums, int count, double window, TColor32* out),
                    (sums, count, window, out))

void FinishRow(const std::int32_t* sums, int count, double window, TColor32* out) {
    PIXMORA_BLUR_PICK(FinishRow32)(sums, count, window, out);
}
void FinishRow(const std::int64_t* sums, int count, double window, TColor32* out) {
    PIXMORA_BLUR_PICK(FinishRow64)(sums, count, window, out);
}

// Sums stay in 32 bits while (2r + 1)·255·255 does.
constexpr std::int64_t kMaxRadius32 = 16000;

template <class Sum>
void BlurRow(TColor32* row, int n, std::int64_t r, std::vector<std::int32_t>& v,
             std::vector<Sum>& sums) {
    v.resize(std::size_t(n) * 4);
    sums.resize(std::size_t(n) * 4);
    Weigh(row, n, v.data());
    // First window (samples −r … r, edges repeated): sample 0 counts r + 1 times, the
    // last sample once for every index beyond the line.
    Sum s[4];
    const int inside = int(std::min<std::int64_t>(r, n - 1));
    const Sum beyond = Sum(r - inside);
    for (int j = 0; j < 4; ++j) {
        s[j] = Sum(r + 1) * v[std::size_t(j)] + beyond * v[4 * std::size_t(n - 1) + j];
        for (int t = 1; t <= inside; ++t)
            s[j] += v[4 * std::size_t(t) + j];
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < 4; ++j)
            sums[4 * std::size_t(i) + j] = s[j];
        const std::int64_t in = std::min<std::int64_t>(i + r + 1, n - 1);
        const std::int64_t out = std::max<std::int64_t>(i - r, 0);
        const std::int32_t* pi = v.data() + 4 * in;
        const std::int32_t* po = v.data() + 4 * out;
        for (int j = 0; j < 4; ++j)
            s[j] += pi[j] - po[j];
    }
    FinishRow(sums.data(), n, double(2 * r + 1), row);
}

// One column pass over the columns x0 … x1 − 1. Rows are overwritten top to bottom, so
// the weighted values of the rows still inside the window are kept in a ring.
template <class Sum> void BlurColumns(TBitmap32& image, int x0, int x1, std::int64_t r) {
    const int h = image.Height();
    const int lanes = (x1 - x0) * 4;
    const double window = double(2 * r + 1);
    const int ringRows = int(std::min<std::int64_t>(r + 1, h));
    std::vector<std::int32_t> ring(std::size_t(ringRows) * lanes);
    std::vector<std::int32_t> ahead(static_cast<std::size_t>(lanes));
    std::vector<Sum> sums(static_cast<std::size_t>(lanes));
    auto slot = [&](int y) { return ring.data() + std::size_t(y % ringRows) * lanes; };

    // First window: rows 0 … min(r, h − 1) and the repeated last row.
    {
        const int inside = int(std::min<std::int64_t>(r, h - 1));
        std::vector<std::int32_t> rowV(static_cast<std::size_t>(lanes));
        Weigh(image.ScanLine(0) + x0, x1 - x0, rowV.data());
        for (int j = 0; j < lanes; ++j)
            sums[j] = Sum(r + 1) * rowV[j];
        for (int t = 1; t <= inside; ++t) {
            Weigh(image.ScanLine(t) + x0, x1 - x0, rowV.data());
            for (int j = 0; j < lanes; ++j)
                sums[j] += rowV[j];
        }
        const Sum beyond = Sum(r - inside);
        if (beyond > 0) {
            Weigh(image.ScanLine(h - 1) + x0, x1 - x0, rowV.data());
            for (int j = 0; j < lanes; ++j)
                sums[j] += beyond * rowV[j];
        }
    }
    for (int y = 0; y < h; ++y) {
        TColor32* row = image.ScanLine(y) + x0;
        Weigh(row, x1 - x0, slot(y)); // this row's own values, before they are replaced
        FinishRow(sums.data(), x1 - x0, window, row);
        if (y == h - 1) break;
        const int in = int(std::min<std::int64_t>(y + r + 1, h - 1));
        const int out = int(std::max<std::int64_t>(y - r, 0));
        Weigh(image.ScanLine(in) + x0, x1 - x0, ahead.data());
        const std::int32_t* po = slot(out);
        for (int j = 0; j < lanes; ++j)
            sums[j] += ahead[j] - po[j];
    }
}

template <class Sum> void BoxBlurWith(TBitmap32& image, std::int64_t r, int iterations) {
    const int w = image.Width();
    const int h = image.Height();
    struct Scratch {
        std::vector<std::int32_t> v;
        std::vector<Sum> sums;
    };
    ParallelRows(
        h, w, [] { return Scratch{}; },
        [&](int y, Scratch& s) {
            for (int k = 0; k < iterations; ++k)
                BlurRow(image.ScanLine(y), w, r, s.v, s.sums);
        });
    constexpr int kStrip = 256;
    const int strips = (w + kStrip - 1) / kStrip;
    for (int k = 0; k < iterations; ++k)
        ParallelRows(strips, kStrip * h, [&](int s) {
            BlurColumns<Sum>(image, s * kStrip, std::min(w, (s + 1) * kStrip), r);
        });
}

} // namespace

void BoxBlur(TBitmap32& image, int radius, int iterations) {
    if (radius <= 0 || iterations <= 0 || image.Empty()) return;
    if (radius <= kMaxRadius32)
        BoxBlurWith<std::int32_t>(image, radius, iterations);
    else
        BoxBlurWith<std::int64_t>(image, radius, iterations);
}

} // namespace pixmora
