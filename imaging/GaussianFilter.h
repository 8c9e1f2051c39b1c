#pragma once
// The brushes' Gaussian: a separable kernel bounded by its radius, mirrored edges,
// straight (not premultiplied) channels.
#include "Bitmap32.h"

#include <vector>

namespace pixmora {

// A width × height grid of single-precision weights.
class TgmKernel {
public:
    // Throws std::invalid_argument when width or height is not above 0 or when data
    // holds fewer than width × height weights; the first width × height are kept.
    TgmKernel(int width, int height, const std::vector<float>& data);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(weights_.size()); }
    // Throws std::out_of_range outside 0 … Count() − 1.
    float Weight(int index) const;
    void SetWeight(int index, float value);
    const std::vector<float>& Weights() const { return weights_; }

private:
    int width_;
    int height_;
    std::vector<float> weights_;
};

class TgmGaussianFilter {
public:
    // The kernel has 2·ceil(radius) + 1 taps; σ = radius / 3, taps farther than the
    // radius weigh 0, the rest are normalised to sum 1.
    explicit TgmGaussianFilter(float radius);

    float Radius() const { return radius_; }
    const TgmKernel& Kernel() const { return kernel_; }
    bool FilterAlpha() const { return filterAlpha_; }
    // Off: the output alpha is 255.
    void SetFilterAlpha(bool on) { filterAlpha_ = on; }

    // destination := source blurred along the rows, then along the columns; the
    // destination takes the source size. False (destination untouched) for an empty
    // source. Source and destination may be the same image.
    bool Apply(const TBitmap32& source, TBitmap32& destination) const;

private:
    float radius_;
    TgmKernel kernel_;
    bool filterAlpha_ = true;
};

} // namespace pixmora
