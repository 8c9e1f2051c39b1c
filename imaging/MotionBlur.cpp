/*
 * Computes a box average of 2·radius + 1 samples along a rasterised line. MotionBlurOffsets turns
 * radius and angle into one integer step per m. MotionBlur checks its arguments and copies the
 * image for radius 0 or for an in-place call. It then takes a running-sum path when every step is
 * purely horizontal or vertical, and the general shifted-row sum otherwise. All paths divide
 * per-channel sums with a TDivider for 2·radius + 1, and they split rows across OpenMP threads
 * once the image has MinParallelPixels() pixels.
 */
#include "MotionBlur.h"

#include "ParallelRows.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace pixmora {

std::vector<TMotionOffset> MotionBlurOffsets(int radius, int angle) {
    if (radius <= 0 || radius > kMaxMotionBlurRadius || angle < -90 || angle > 90) return {};
    const double theta = angle * std::numbers::pi / 180.0;
    const double cosT = std::cos(theta);
    // The absolute sine keeps oy non-negative; the angle's sign reaches dx through sx instead.
    const double sinT = std::fabs(std::sin(theta));
    auto dxOf = [&](int m) { return int(std::nearbyint(m * cosT)); };
    auto dyOf = [&](int m) { return int(std::nearbyint(m * sinT)); };
    // The extents at full radius decide which axis advances exactly one pixel per step.
    const int dxA = dxOf(radius), dyA = dyOf(radius);
    const int sx = angle >= 0 ? 1 : -1;
    std::vector<TMotionOffset> offsets(static_cast<std::size_t>(radius));
    for (int m = 1; m <= radius; ++m) {
        int ox = m, oy = m;
        // A flatter line steps x by one and rounds y, and a steeper line does the reverse; with
        // equal extents both step by m. At 0° with radius 3 this gives (1, 0), (2, 0), (3, 0).
        if (dyA < dxA)
            oy = dyOf(m);
        else if (dxA < dyA)
            ox = dxOf(m);
        // Negative dy is upward, so positive angles rise to the right. A negative angle flips only
        // dx; with the mirrored second sample of each pair, the line then falls to the right.
        offsets[std::size_t(m - 1)] = {sx * ox, -oy};
    }
    return offsets;
}

namespace {

// Exact n div d for the channel sums n ≤ 255·d by a multiply and a shift: with
// M = floor(2^k/d) + 1 the error of n·M/2^k stays below 1/d while 255·d² < 2^k.
struct TDivider {
    explicit TDivider(std::uint32_t d) : d(d) {
        if (d <= 255) {
            // For d ≤ 255 we have n ≤ 255·d and mul ≤ 2^24/d + 1, so n·mul stays below 255·2^24 +
            // 65025, which is under 2^32. For d = 3, mul = 5592406, and 7·5592406 >> 24 = 2 = 7
            // div 3.
            shift = 24;
        } else if (d <= 4104) {
            // 4104 is the largest d with 255·d² < 2^32 (255·4104² = 4294918080); the product is
            // formed in 64 bits.
            shift = 32;
        } else {
            shift = 0; // plain division
        }
        // With shift 0, mul stays 0 and operator() falls back to plain division.
        if (shift) mul = (std::uint64_t(1) << shift) / d + 1;
    }
    std::uint32_t operator()(std::uint32_t n) const {
        if (shift == 24) return std::uint32_t(n * std::uint32_t(mul)) >> 24;
        if (shift == 32) return std::uint32_t((n * mul) >> 32);
        return n / d;
    }
    std::uint32_t d;
    int shift = 0;
    std::uint64_t mul = 0;
};

template <class Acc>
void Finish(const Acc* acc, std::uint8_t* out, int count, const TDivider& div) {
    // The 24-bit case repeats operator()'s arithmetic inline, without testing shift for each
    // element.
    if (div.shift == 24) {
        const std::uint32_t mul = std::uint32_t(div.mul);
        for (int i = 0; i < count; ++i)
            out[i] = std::uint8_t((std::uint32_t(acc[i]) * mul) >> 24);
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = std::uint8_t(div(std::uint32_t(acc[i])));
    }
}

inline const std::uint8_t* Bytes(const TColor32* p) {
    return reinterpret_cast<const std::uint8_t*>(p);
}

// acc[x] += row[clamp(x + s)] for every pixel x of a row of w pixels (4 channels each).
template <class Acc> void AddShifted(Acc* acc, const std::uint8_t* row, int w, int s) {
    // lo counts the leading pixels whose sample falls left of the row, hi − lo those inside it,
    // and the rest take the last pixel. For w = 5 and s = 2, lo = 0 and hi = 3, so pixels 3 and 4
    // repeat pixel 4; for s = −2, pixels 0 and 1 repeat pixel 0.
    const int lo = std::clamp(-s, 0, w), hi = std::clamp(w - s, lo, w);
    for (int x = 0; x < lo; ++x)
        for (int c = 0; c < 4; ++c)
            acc[4 * x + c] += row[c];
    const std::uint8_t* shifted = row + 4 * std::ptrdiff_t(s);
    // Inside [lo, hi), byte i takes source byte i + 4s, channel for channel.
    for (int i = 4 * lo; i < 4 * hi; ++i)
        acc[i] += shifted[i];
    const std::uint8_t* last = row + 4 * (w - 1);
    for (int x = hi; x < w; ++x)
        for (int c = 0; c < 4; ++c)
            acc[4 * x + c] += last[c];
}

template <class Acc> std::vector<Acc>& ThreadAccumulator(std::size_t n) {
    // One buffer per thread, reused across rows and calls. resize does not clear old entries, so
    // callers must write every entry before adding to it.
    thread_local std::vector<Acc> acc;
    acc.resize(n);
    return acc;
}

// Any angle: for one step the samples of a row are a whole row shifted sideways, so a
// row is the sum of 2·radius + 1 shifted rows.
template <class Acc>
void BlurGeneral(const TBitmap32& src, TBitmap32& dst, const std::vector<TMotionOffset>& offsets,
                 const TDivider& div) {
    const int w = src.Width(), h = src.Height();
#pragma omp parallel for schedule(static) if (std::int64_t(w) * h >= MinParallelPixels())
    for (int y = 0; y < h; ++y) {
        std::vector<Acc>& acc = ThreadAccumulator<Acc>(std::size_t(4) * w);
        const std::uint8_t* own = Bytes(src.ScanLine(y));
        // Copying the own row sets every entry, which overwrites whatever the reused buffer held.
        for (int i = 0; i < 4 * w; ++i)
            acc[i] = own[i];
        for (const TMotionOffset& o : offsets) {
            // Sample (x + dx, y + dy) lies in row y + dy shifted by dx, and its pair in row y − dy
            // shifted by −dx. Rows are clamped here and columns inside AddShifted.
            AddShifted(acc.data(), Bytes(src.ScanLine(std::clamp(y + o.dy, 0, h - 1))), w, o.dx);
            AddShifted(acc.data(), Bytes(src.ScanLine(std::clamp(y - o.dy, 0, h - 1))), w, -o.dx);
        }
        Finish(acc.data(), reinterpret_cast<std::uint8_t*>(dst.ScanLine(y)), 4 * w, div);
    }
}

// 0°: a box of 2·radius + 1 pixels along each row, by a running sum.
void BlurHorizontal(const TBitmap32& src, TBitmap32& dst, int radius, const TDivider& div) {
    const int w = src.Width(), h = src.Height();
#pragma omp parallel for schedule(static) if (std::int64_t(w) * h >= MinParallelPixels())
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = Bytes(src.ScanLine(y));
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(dst.ScanLine(y));
        auto at = [&](std::int64_t x, int c) {
            return std::uint32_t(row[4 * std::clamp<std::int64_t>(x, 0, w - 1) + c]);
        };
        std::uint32_t sum[4] = {};
        for (int c = 0; c < 4; ++c) {
            // Samples left of the row all repeat pixel 0; right of it pixel w − 1.
            const std::int64_t left = radius, right = std::min<std::int64_t>(radius, w - 1);
            // The window of pixel 0 spans −radius…radius. It holds radius copies of pixel 0 on the
            // left, pixels 0…right, and radius − right copies of pixel w − 1 when the row is
            // shorter than the window: 2·radius + 1 samples in all.
            sum[c] = std::uint32_t(left) * at(0, c);
            for (std::int64_t k = 0; k <= right; ++k)
                sum[c] += at(k, c);
            sum[c] += std::uint32_t(radius - right) * at(w - 1, c);
        }
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                out[4 * x + c] = std::uint8_t(div(sum[c]));
                // Slides the window by one pixel: the sample entering at x + radius + 1 is added
                // and the one leaving at x − radius is removed, both clamped. The unsigned
                // difference may wrap, but modular arithmetic keeps the sum right.
                sum[c] += at(std::int64_t(x) + radius + 1, c) - at(std::int64_t(x) - radius, c);
            }
    }
}

// ±90°: a box of 2·radius + 1 rows, by a running sum of whole rows; each thread runs
// its own band of rows.
void BlurVertical(const TBitmap32& src, TBitmap32& dst, int radius, const TDivider& div) {
    const int w = src.Width(), h = src.Height();
    const bool parallel = std::int64_t(w) * h >= MinParallelPixels();
#pragma omp parallel if (parallel)
    {
        const int threads = omp_get_num_threads(), t = omp_get_thread_num();
        // Each thread takes a contiguous band, because a band carries a running sum down its rows;
        // h = 10 over 3 threads gives rows 0–2, 3–5 and 6–9. The product is formed in 64 bits.
        const int y0 = int(std::int64_t(h) * t / threads);
        const int y1 = int(std::int64_t(h) * (t + 1) / threads);
        if (y0 < y1) {
            // Each band builds its own window for its first row y0, clamped at top and bottom like
            // the horizontal path.
            std::vector<std::uint32_t> acc(std::size_t(4) * w, 0);
            auto rowAt = [&](std::int64_t y) {
                return Bytes(src.ScanLine(int(std::clamp<std::int64_t>(y, 0, h - 1))));
            };
            auto add = [&](std::int64_t y, std::uint32_t times) {
                const std::uint8_t* r = rowAt(y);
                for (int i = 0; i < 4 * w; ++i)
                    acc[i] += times * r[i];
            };
            // Rows above the picture repeat row 0, rows below it row h − 1.
            const std::int64_t top = std::int64_t(y0) - radius, bottom = std::int64_t(y0) + radius;
            if (top < 0) add(0, std::uint32_t(-top));
            for (std::int64_t y = std::max<std::int64_t>(top, 0);
                 y <= std::min<std::int64_t>(bottom, h - 1); ++y)
                add(y, 1);
            if (bottom > h - 1) add(h - 1, std::uint32_t(bottom - (h - 1)));
            for (int y = y0; y < y1; ++y) {
                Finish(acc.data(), reinterpret_cast<std::uint8_t*>(dst.ScanLine(y)), 4 * w, div);
                // The loop stops before updating after the band's last row, so the window never
                // moves past y1 − 1.
                if (y + 1 == y1) break;
                const std::uint8_t* in = rowAt(std::int64_t(y) + radius + 1);
                const std::uint8_t* out = rowAt(std::int64_t(y) - radius);
                // As in the horizontal path, the unsigned subtraction may wrap while the sum stays
                // right.
                for (int i = 0; i < 4 * w; ++i)
                    acc[i] += std::uint32_t(in[i]) - out[i];
            }
        }
    }
}

} // namespace

void MotionBlur(const TBitmap32& source, TBitmap32& dest, int radius, int angle) {
    // Invalid arguments return without touching dest.
    if (angle < -90 || angle > 90 || radius < 0 || radius > kMaxMotionBlurRadius) return;
    // A size mismatch is not repaired: dest must already have the source size.
    if (source.Empty() || source.Width() != dest.Width() || source.Height() != dest.Height())
        return;
    if (radius == 0) {
        if (&source != &dest)
            std::memcpy(dest.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
        dest.Changed();
        return;
    }
    if (&source == &dest) {
        // The blur reads pixels other than the one it writes, so an in-place call works on a copy;
        // the recursive call gets distinct images and does not copy again.
        const TBitmap32 copy = source;
        MotionBlur(copy, dest, radius, angle);
        return;
    }
    const std::vector<TMotionOffset> offsets = MotionBlurOffsets(radius, angle);
    // d = 2·radius + 1 is the sample count on every path.
    const TDivider div(std::uint32_t(2 * radius + 1));
    bool horizontal = true, vertical = true;
    // The box paths apply only when step m is exactly m pixels along one axis. Angle 5° with
    // radius 3 rounds every m·sin θ to 0 and so takes the horizontal path.
    for (int m = 1; m <= radius; ++m) {
        const TMotionOffset o = offsets[std::size_t(m - 1)];
        horizontal = horizontal && o.dy == 0 && std::abs(o.dx) == m;
        vertical = vertical && o.dx == 0 && std::abs(o.dy) == m;
    }
    // In the general path, radius ≤ 128 bounds a channel sum by 255·257 = 65535, which fits 16-bit
    // accumulators; larger radii need 32 bits.
    if (horizontal)
        BlurHorizontal(source, dest, radius, div);
    else if (vertical)
        BlurVertical(source, dest, radius, div);
    else if (radius <= 128)
        BlurGeneral<std::uint16_t>(source, dest, offsets, div);
    else
        BlurGeneral<std::uint32_t>(source, dest, offsets, div);
    dest.Changed();
}

} // namespace pixmora
