/*
 * Sharpens images in place in three ways. Sharpen applies one of two 3 × 3 kernels whose weights
 * add up to their divisor, so flat areas keep their value. It reads from a copy of the image and
 * runs rows in parallel, with a byte-wise fast path for interior pixels and a per-pixel path at
 * the borders that uses the centre in place of missing neighbours. UnsharpMask compares each pixel
 * with a Gaussian-blurred copy through a precomputed table of scaled differences. TgmHighPass
 * mixes the image with its inverted blur and then applies levels, reusing its scratch bitmap from
 * call to call.
 */
#include "Sharpen.h"

#include "BlendModes.h"
#include "GaussianBlur.h"
#include "Levels.h"
#include "ParallelRows.h"
#include "PixelOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pixmora {

namespace {

// Kind 0 sums to 28 − 4·2 − 4·1 = 16 and kind 1 to 6 − 4 = 2, matching the divisors, so a flat
// patch of 100 gives 1600 >> 4 = 100 under kind 0.
constexpr int kKernels[2][3][3] = {{{-2, -1, -2}, {-1, 28, -1}, {-2, -1, -2}},
                                   {{0, -1, 0}, {-1, 6, -1}, {0, -1, 0}}};
// The shifts stand in for the divisions; they give the same result as truncation because every sum
// is clamped to zero or above before shifting.
constexpr int kDivisorShift[2] = {4, 1}; // divisors 16 and 2

// One pixel with the centre standing in for samples outside the picture.
TColor32 SharpenPixel(const TBitmap32& src, int x, int y, int kind) {
    const int w = src.Width(), h = src.Height();
    const TColor32 centre = src.Pixel(x, y);
    int sum[4] = {};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int k = kKernels[kind][dy + 1][dx + 1];
            if (k == 0) continue;
            const int sx = x + dx, sy = y + dy;
            // Samples outside the picture take the centre value, so a border pixel in a flat area
            // also stays unchanged.
            const TColor32 c =
                (sx < 0 || sy < 0 || sx >= w || sy >= h) ? centre : src.Pixel(sx, sy);
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += k * int((c >> (8 * ch)) & 255);
        }
    // All four channels, alpha included, are filtered the same way.
    TColor32 out = 0;
    for (int ch = 0; ch < 4; ++ch)
        out |= TColor32(std::min(255, std::max(sum[ch], 0) >> kDivisorShift[kind])) << (8 * ch);
    return out;
}

// Interior bytes of a row: every sample inside the picture. A negative sum truncates to
// 0 or less, which clamps to 0, so the division is a shift of the non-negative part.
void SharpenInterior0(const std::uint8_t* u, const std::uint8_t* m, const std::uint8_t* d,
                      std::uint8_t* out, int from, int to) {
    // i steps over bytes and ±4 moves one pixel sideways, so every byte, alpha included, gets the
    // same formula, and the order of channels within a pixel does not matter.
    for (int i = from; i < to; ++i) {
        const int corners = u[i - 4] + u[i + 4] + d[i - 4] + d[i + 4];
        const int edges = u[i] + d[i] + m[i - 4] + m[i + 4];
        const int s = 28 * m[i] - 2 * corners - edges;
        out[i] = std::uint8_t(std::min(255, std::max(s, 0) >> 4));
    }
}
void SharpenInterior1(const std::uint8_t* u, const std::uint8_t* m, const std::uint8_t* d,
                      std::uint8_t* out, int from, int to) {
    for (int i = from; i < to; ++i) {
        const int s = 6 * m[i] - (u[i] + d[i] + m[i - 4] + m[i + 4]);
        out[i] = std::uint8_t(std::min(255, std::max(s, 0) >> 1));
    }
}

} // namespace

void Sharpen(TBitmap32& image, int kind) {
    if ((kind != 0 && kind != 1) || image.Empty()) return;
    // The kernel must read pixels that are not yet sharpened while rows are overwritten in
    // parallel, which is why the whole image is copied first.
    const TBitmap32 src = image;
    const int w = src.Width(), h = src.Height();
    ParallelRows(h, w, [&](int y) {
        TColor32* out = image.ScanLine(y);
        // The first and last rows, and images narrower than 3 pixels, lack a full neighbourhood,
        // so every pixel there takes the slower per-pixel path.
        if (y == 0 || y == h - 1 || w < 3) {
            for (int x = 0; x < w; ++x)
                out[x] = SharpenPixel(src, x, y, kind);
            return;
        }
        out[0] = SharpenPixel(src, 0, y, kind);
        auto bytes = [&](int row) {
            return reinterpret_cast<const std::uint8_t*>(src.ScanLine(row));
        };
        auto* o = reinterpret_cast<std::uint8_t*>(out);
        // Bytes 4 … 4·(w−1) cover pixels 1 … w−2, all of whose neighbours exist; pixels 0 and w−1
        // are handled separately.
        if (kind == 0)
            SharpenInterior0(bytes(y - 1), bytes(y), bytes(y + 1), o, 4, 4 * (w - 1));
        else
            SharpenInterior1(bytes(y - 1), bytes(y), bytes(y + 1), o, 4, 4 * (w - 1));
        out[w - 1] = SharpenPixel(src, w - 1, y, kind);
    });
    image.Changed();
}

void UnsharpMask(TBitmap32& image, int threshold, double radius, double amount) {
    // A negative threshold does nothing; radius and amount are clamped to their ranges rather than
    // rejected.
    if (image.Empty() || threshold < 0) return;
    amount = TUnsharpMaskParams::kAmount.Clamp(amount);
    radius = TUnsharpMaskParams::kRadius.Clamp(radius);
    TBitmap32 blurred = image;
    TgmGimpGaussianBlur blur;
    blur.SetRadius(radius);
    blur.Apply(blurred);

    // d for every difference −255…255.
    std::array<int, 511> delta;
    // Holds rnd(amount·k) for every possible channel difference k at index k + 255; for example,
    // amount 1.5 gives 15 for k = 10.
    for (int k = -255; k <= 255; ++k)
        delta[std::size_t(k + 255)] = int(std::nearbyint(amount * k));

    const int w = image.Width();
    ParallelRows(image.Height(), w, [&](int y) {
        TColor32* row = image.ScanLine(y);
        const TColor32* soft = blurred.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const TColor32 c = row[x], b = soft[x];
            int d[3], v[3];
            for (int ch = 0; ch < 3; ++ch) {
                v[ch] = int((c >> (8 * ch)) & 255);
                d[ch] = delta[std::size_t(v[ch] - int((b >> (8 * ch)) & 255) + 255)];
            }
            // Example with threshold 10 and d = (15, −6, 9): the mean |d| is 30 / 3 = 10, which is
            // not below 10, so the pixel changes; 15 moves to 5, −6 and 9 move to 0, and only
            // channel 0 gains 5. Pixels below the threshold keep all four bytes.
            if ((std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / 3 < threshold) continue;
            TColor32 out = c & 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const int moved =
                    d[ch] > 0 ? std::max(d[ch] - threshold, 0) : std::min(d[ch] + threshold, 0);
                out |= TColor32(std::clamp(v[ch] + moved, 0, 255)) << (8 * ch);
            }
            row[x] = out;
        }
    });
    image.Changed();
}

void TgmHighPass::SetRadius(double r) {
    // The radius is clamped and then stored as a float, so Radius() returns the limited value.
    radius_ = float(kRadius.Clamp(r));
}

void TgmHighPass::Execute(TBitmap32* image) {
    if (!image) throw std::invalid_argument("Error: TgmHighPass.Execute()-- The parameter is nil.");
    if (image->Empty()) return;
    // scratch_ is a member that is reused across calls; the blur runs at three times the stored
    // radius.
    scratch_ = *image;
    TgmGimpGaussianBlur blur;
    blur.SetRadius(3.0 * double(radius_));
    blur.Apply(scratch_);
    InvertChannels(scratch_, chRGB);
    // The picture is mixed with its inverted blur, so smooth areas move toward a common middle
    // value and fine detail stands out from it.
    BlendImage(*image, scratch_, 0 /* Normal */, 127);

    // The levels table built for the value channel is applied to all three colour channels of the
    // mixed result.
    TgmLevelsTool levels{TBitmap32()};
    levels.SetChannel(hcValue);
    levels.SetLowInput(63);
    levels.SetHighInput(192);
    levels.BuildLut(3);
    ApplyLut(levels.Lut(), *image, *image, chRGB);
}

} // namespace pixmora
