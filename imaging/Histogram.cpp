/*
 * Counts a picture's levels into four 256-bin tables: value, the largest of R, G and B, then red,
 * green and blue. Bin, maximum and range queries are answered from those tables, and one table can
 * be drawn as a bar chart into a 256 × 256 view. A separate colour bar holds 256 colours, set from
 * a channel ramp or from three byte tables, and stretches them over any target bitmap. Compute
 * must run first, or every query returns 0; DrawView reads the counts as they stand when it is
 * called.
 */
#include "Histogram.h"

#include "AdjustParams.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pixmora {

TgmGimpHistogram::TgmGimpHistogram() : view_(256, 256, 0xFFFFFFFFu) {}

void TgmGimpHistogram::Compute(const TBitmap32& image) {
    // Replaces any earlier counts; Counted() becomes true from here on.
    counts_.assign(4, {});
    // Integer counts per thread, summed at the end: exact whatever the thread count.
    std::array<std::array<std::uint64_t, 256>, 4> total{};
    const int height = image.Height();
    const int width = image.Width();
    const bool parallel = WorthThreads(height, width);
#pragma omp parallel if (parallel)
    {
        // Each thread fills its own table, so no counter is shared while counting, and nowait lets
        // a thread go straight on to the merge.
        std::array<std::array<std::uint64_t, 256>, 4> local{};
#pragma omp for schedule(static) nowait
        for (int y = 0; y < height; ++y) {
            const TColor32* row = image.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                const TColor32 c = row[x];
                const unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                ++local[1][r];
                ++local[2][g];
                ++local[3][b];
                ++local[0][std::max({r, g, b})];
            }
        }
#pragma omp critical
        // The critical section adds one thread's table at a time into total.
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 256; ++i)
                total[ch][i] += local[ch][i];
    }
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
            counts_[ch][i] = double(total[ch][i]);
}

double TgmGimpHistogram::GetValue(int channel, int level) const {
    if (level < 0 || level > 255) return 0;
    if (channel == hcRGB)
        return GetValue(hcRed, level) + GetValue(hcGreen, level) + GetValue(hcBlue, level);
    return Counted(channel) ? counts_[channel][level] : 0;
}

double TgmGimpHistogram::GetMaximum(int channel) const {
    if (!Counted(channel)) return 0;
    return *std::max_element(counts_[channel].begin(), counts_[channel].end());
}

double TgmGimpHistogram::GetCount(int channel, int start, int end) const {
    if (channel == hcRGB)
        return GetCount(hcRed, start, end) + GetCount(hcGreen, start, end) +
               GetCount(hcBlue, start, end);
    if (!Counted(channel) || end < start) return 0;
    start = std::clamp(start, 0, 255);
    end = std::clamp(end, 0, 255);
    double sum = 0;
    for (int i = start; i <= end; ++i)
        sum += counts_[channel][i];
    return sum;
}

void TgmGimpHistogram::DrawView(int channel) {
    if (view_.Empty()) view_.SetSize(256, 256);
    view_.Clear(backgroundColor_);
    // Any scale other than 1 draws linear bars.
    const bool logarithmic = scale_ == 1;
    const double maximum = GetMaximum(channel);
    double top;
    if (logarithmic)
        top = maximum > 0 ? RoundTiesEven(std::log(maximum)) : 1;
    else
        top = RoundTiesEven(maximum);
    // A logarithmic view whose largest bin holds one pixel has no height to scale to.
    if (top <= 0) return;

    const int w = view_.Width(), h = view_.Height();
    for (int x = 0; x < w; ++x) {
        // Column x shows the largest of bins first..last. A width of 256 gives one bin per column,
        // 128 gives bins 2x and 2x + 1, and a view wider than 256 repeats one bin over
        // neighbouring columns.
        const int first = x * 256 / w;
        const int last = std::max(first, (x * 256 + 256) / w - 1);
        double v = 0;
        for (int i = first; i <= last; ++i)
            v = std::max(v, GetValue(channel, i));
        if (v <= 0) continue;
        const double scaled = logarithmic ? std::log(v) : v;
        // The maximum reaches about h − 1 rows; e.g. linear top 1000, v 500 and h 256 give 127.5,
        // rounded to 128 rows. In log mode a bin of 1 has log 0 and draws nothing; the min keeps
        // any bar inside the view.
        const double height = RoundTiesEven(scaled * (h - 1) / top);
        const int rows = int(std::min<double>(height, h));
        for (int y = h - 1; y >= h - rows; --y)
            view_.SetPixel(x, y, barColor_);
    }
    view_.Changed();
}

TgmGimpColorBar::TgmGimpColorBar() {
    SetChannel(hcValue);
}

void TgmGimpColorBar::SetChannel(int channel) {
    for (int i = 0; i < 256; ++i) {
        const auto v = std::uint8_t(i);
        switch (channel) {
        case hcRed:
            colors_[i] = Color32(v, 0, 0);
            break;
        case hcGreen:
            colors_[i] = Color32(0, v, 0);
            break;
        case hcBlue:
            colors_[i] = Color32(0, 0, v);
            break;
        default:
            colors_[i] = Color32(v, v, v);
            break;
        }
    }
}

void TgmGimpColorBar::SetBuffers(const std::uint8_t* red, const std::uint8_t* green,
                                 const std::uint8_t* blue) {
    for (int i = 0; i < 256; ++i)
        colors_[i] = Color32(red[i], green[i], blue[i]);
}

void TgmGimpColorBar::Draw(TBitmap32& target) const {
    const int w = target.Width(), h = target.Height();
    if (target.Empty()) return;
    if (orientation_ == Horizontal) {
        for (int y = 0; y < h; ++y) {
            TColor32* row = target.ScanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = colors_[std::size_t(x) * 256 / w];
        }
    } else {
        for (int y = 0; y < h; ++y) {
            // Row 0 takes entry 255; with h 256, row y shows entry 255 − y.
            const TColor32 c = colors_[255 - std::size_t(y) * 256 / h];
            TColor32* row = target.ScanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = c;
        }
    }
    target.Changed();
}

} // namespace pixmora
