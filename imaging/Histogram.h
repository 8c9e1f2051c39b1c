#pragma once
#include "Bitmap32.h"
#include "Lut.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pixmora {

// Pixel counts per level for value (max of R, G, B), red, green and blue, and a
// 256 × 256 drawing of one channel's counts.
class TgmGimpHistogram {
public:
    TgmGimpHistogram();

    // Counts every pixel of `image` (alpha ignored); replaces earlier counts.
    void Compute(const TBitmap32& image);
    bool Computed() const { return !counts_.empty(); }

    // Count of one bin; 0 for channels that are not counted (alpha) or out-of-range
    // levels. hcRGB gives the sum of red, green and blue.
    double GetValue(int channel, int level) const;
    // Largest bin of a counted channel; 0 otherwise.
    double GetMaximum(int channel) const;
    // Sum of bins start..end (clamped to 0..255); hcRGB sums red, green and blue.
    double GetCount(int channel, int start, int end) const;

    // 0 linear, 1 logarithmic.
    int HistogramScale() const { return scale_; }
    void SetHistogramScale(int scale) { scale_ = scale; }
    TColor32 BarColor() const { return barColor_; }
    void SetBarColor(TColor32 c) { barColor_ = c; }
    TColor32 BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor32 c) { backgroundColor_ = c; }

    // Redraws the view for one channel: one column per bin group, as tall as its
    // largest count relative to the channel's maximum.
    void DrawView(int channel);
    const TBitmap32& View() const { return view_; }
    TBitmap32& View() { return view_; }

private:
    bool Counted(int channel) const { return Computed() && channel >= 0 && channel <= 3; }

    std::vector<std::array<double, 256>> counts_; // [0] value, [1] red, [2] green, [3] blue
    TBitmap32 view_;
    int scale_ = 0;
    TColor32 barColor_ = 0xFFBFBFBFu;
    TColor32 backgroundColor_ = 0xFFFFFFFFu;
};

// A strip of 256 colours drawn under graphs and sliders.
class TgmGimpColorBar {
public:
    enum Orientation { Horizontal, Vertical };

    TgmGimpColorBar();

    // Ramp of one channel: grey for value and alpha, else black to the pure colour.
    void SetChannel(int channel);
    // Entry i becomes (red[i], green[i], blue[i]).
    void SetBuffers(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue);

    Orientation GetOrientation() const { return orientation_; }
    void SetOrientation(Orientation o) { orientation_ = o; }
    TColor32 Entry(int i) const { return colors_[std::size_t(i & 255)]; }

    // Fills all of `target`: horizontal strips run from entry 0 at the left to 255 at
    // the right, vertical ones from 255 at the top to 0 at the bottom.
    void Draw(TBitmap32& target) const;

private:
    std::array<TColor32, 256> colors_{};
    Orientation orientation_ = Horizontal;
};

} // namespace pixmora
