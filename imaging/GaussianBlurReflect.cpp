/*
 * Builds a normalised Gaussian with ρ as its standard deviation, trims its tails, and applies it
 * as a separable filter: rows into a temporary bitmap, then columns back into the image.
 */
#include "GaussianBlurReflect.h"

#include "BlurSeparable.h"

#include <cmath>

namespace pixmora {

std::vector<float> GaussianBlurReflectKernel(double radius) {
    if (!(radius > 0.0)) return {};
    constexpr int kHalf = 100;
    float w[2 * kHalf + 1];
    float sum = 0.0f;
    for (int k = -kHalf; k <= kHalf; ++k) {
        const double t = double(k) / radius;
        w[k + kHalf] = float(std::exp(-t * t / 2.0));
        sum += w[k + kHalf];
    }
    for (float& v : w)
        v /= sum;

    // Drop the outermost pairs while their share stays below 1/510; the pair that
    // crosses the threshold is dropped too.
    float tail = 0.0f;
    int h = kHalf;
    // The loop stops at h = 1, so the kernel keeps at least three weights. Renormalising
    // afterwards restores a sum of 1.
    while (double(tail) < 1.0 / 510.0 && h > 1) {
        tail += 2.0f * w[h + kHalf];
        --h;
    }
    std::vector<float> kept(w + kHalf - h, w + kHalf + h + 1);
    float keptSum = 0.0f;
    for (float v : kept)
        keptSum += v;
    for (float& v : kept)
        v /= keptSum;
    return kept;
}

void GaussianBlurReflect(TBitmap32& image, double radius) {
    const std::vector<float> kernel = GaussianBlurReflectKernel(radius);
    if (kernel.empty() || image.Empty()) return;
    const int h = int(kernel.size()) / 2;
    // out[i] = Σ_{k=−h..h} w[k]·x[i − k], summed from k = −h.
    blurdetail::SeparableTaps taps;
    for (int k = -h; k <= h; ++k) {
        // The offset is −k so that weight k + h meets x[i − k]. The kernel is symmetric, so the
        // sign only fixes the summation order.
        taps.offset.push_back(-k);
        taps.weight.push_back(kernel[std::size_t(k + h)]);
    }
    TBitmap32 rows;
    blurdetail::ConvolveRows(image, rows, taps, false);
    blurdetail::ConvolveColumns(rows, image, taps, false);
}

} // namespace pixmora
