/*
 * Provides a kernel type that checks its size and index bounds, and a Gaussian filter that builds
 * a one-row kernel for a radius and applies it separably. The weights use σ = radius/3 and are cut
 * to zero beyond the radius. Apply keeps only nonzero weights as taps, then convolves rows into a
 * temporary bitmap and columns into the destination.
 */
#include "GaussianFilter.h"

#include "BlurSeparable.h"

#include <cmath>
#include <stdexcept>

namespace pixmora {

TgmKernel::TgmKernel(int width, int height, const std::vector<float>& data)
    : width_(width), height_(height) {
    if (width <= 0) throw std::invalid_argument("Kenel width is less than or equal to zero.");
    if (height <= 0) throw std::invalid_argument("Kernel height is less than or equal to zero.");
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (data.size() < count)
        throw std::invalid_argument("The length of the data array is less than the kernel size.");
    // Only the first width × height values are kept; longer data is ignored.
    weights_.assign(data.begin(), data.begin() + std::ptrdiff_t(count));
}

float TgmKernel::Weight(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("The index is out of the range");
    return weights_[std::size_t(index)];
}

void TgmKernel::SetWeight(int index, float value) {
    if (index < 0 || index >= Count()) throw std::out_of_range("The index is out of the range");
    weights_[std::size_t(index)] = value;
}

namespace {

std::vector<float> GaussianFilterWeights(float radius) {
    const int half = int(std::ceil(radius));
    const int n = 2 * half + 1;
    // A radius at or below −1 makes n zero or negative (−2 gives n = −3). The empty weights then
    // come with a width that TgmKernel rejects.
    if (n <= 0) return {}; // TgmKernel reports the width
    const double sigma = double(radius) / 3.0;
    std::vector<float> w(static_cast<std::size_t>(n));
    float sum = 0.0f;
    // With radius 2.5, half is 3 and the offsets ±3 get 0 because 9 > 6.25, leaving five nonzero
    // weights.
    for (int t = 0; t < n; ++t) {
        const int h = t - half;
        const double h2 = double(h) * h;
        float v = 0.0f;
        if (h == 0)
            v = 1.0f; // exp(0), also for a zero radius
        else if (!(h2 > double(radius) * radius))
            v = float(std::exp(-h2 / (2.0 * sigma * sigma)));
        w[std::size_t(t)] = v;
        sum += v;
    }
    for (float& v : w)
        v /= sum;
    return w;
}

} // namespace

TgmGaussianFilter::TgmGaussianFilter(float radius)
    : radius_(radius), kernel_(2 * int(std::ceil(radius)) + 1, 1, GaussianFilterWeights(radius)) {}

bool TgmGaussianFilter::Apply(const TBitmap32& source, TBitmap32& destination) const {
    if (source.Empty()) return false;
    const int half = kernel_.Width() / 2;
    blurdetail::SeparableTaps taps;
    for (int t = 0; t < kernel_.Width(); ++t) {
        const float w = kernel_.Weights()[std::size_t(t)];
        if (w == 0.0f) continue;
        taps.offset.push_back(t - half);
        taps.weight.push_back(w);
    }
    TBitmap32 rows;
    blurdetail::ConvolveRows(source, rows, taps, !filterAlpha_);
    blurdetail::ConvolveColumns(rows, destination, taps, !filterAlpha_);
    return true;
}

} // namespace pixmora
