/*
 * Holds five levels curves, each with an input range, a gamma and an output range, and turns them
 * into 256-entry tables. TgmLevels stretches curves from a histogram, builds the Input tables used
 * for display, and in LutFunc chains a colour channel's own curve with curve 0. TgmLevelsTool
 * bakes LutFunc into a three-channel lookup table and applies it to its source. TgmLevelsBars maps
 * levels to arrow positions on a bar with three-pixel margins, maps mouse x back to levels and
 * draws strips and arrows; a Press call picks the arrow that later Move calls drag.
 */
#include "Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pixmora {

void TgmLevels::Init() {
    for (int ch = 0; ch < 5; ++ch)
        ChannelReset(ch);
}

void TgmLevels::ChannelReset(int channel) {
    if (channel < 0 || channel > 4) return;
    Gamma[channel] = 1.0;
    LowInput[channel] = 0;
    HighInput[channel] = 255;
    LowOutput[channel] = 0;
    HighOutput[channel] = 255;
    for (int i = 0; i < 256; ++i)
        Input[channel][i] = std::uint8_t(i);
}

void TgmLevels::Stretch(const TgmGimpHistogram& histogram, bool isColor) {
    if (isColor) {
        // For colour the value curve goes back to identity and only red, green and blue are
        // stretched; otherwise only the value curve is.
        ChannelReset(hcValue);
        for (int ch = hcRed; ch <= hcBlue; ++ch)
            ChannelStretch(histogram, ch);
    } else {
        ChannelStretch(histogram, hcValue);
    }
}

void TgmLevels::ChannelStretch(const TgmGimpHistogram& histogram, int channel) {
    if (channel < 0 || channel > 4) return;
    Gamma[channel] = 1.0;
    LowOutput[channel] = 0;
    HighOutput[channel] = 255;
    const double count = histogram.GetCount(channel, 0, 255);
    if (count == 0) {
        LowInput[channel] = 0;
        HighInput[channel] = 0;
        return;
    }
    double sum = 0;
    // Walks up the cumulative share and stops where adding the next bin would move it further from
    // 0.6 %. With 1000 pixels and bins 3, 3, 10: at i = 0 the share 0.003 loses to 0.006, at i = 1
    // the share 0.006 beats 0.016, so LowInput = 2. If no step stops, LowInput keeps its old
    // value.
    for (int i = 0; i <= 254; ++i) {
        sum += histogram.GetValue(channel, i);
        const double p = sum / count;
        const double q = (sum + histogram.GetValue(channel, i + 1)) / count;
        if (std::fabs(p - 0.006) < std::fabs(q - 0.006)) {
            LowInput[channel] = i + 1;
            break;
        }
    }
    sum = 0;
    // The same walk from the top: stopping at bin i sets HighInput to i − 1.
    for (int i = 255; i >= 1; --i) {
        sum += histogram.GetValue(channel, i);
        const double p = sum / count;
        const double q = (sum + histogram.GetValue(channel, i - 1)) / count;
        if (std::fabs(p - 0.006) < std::fabs(q - 0.006)) {
            HighInput[channel] = i - 1;
            break;
        }
    }
}

double TgmLevels::LutFunc(int nChannels, int channel, double value) const {
    // With more than two channels, curve channel + 1 runs first, then j drops by channel + 1 to 0
    // and the value curve follows, then j goes negative and the loop ends. Red (channel 0) of
    // three takes curve 1 and then curve 0; a grey channel 0 takes only curve 0.
    int j = nChannels > 2 ? channel + 1 : channel;
    double v = value;
    while (j >= 0) {
        if (j == 0 && (nChannels == 2 || nChannels == 4) && channel == nChannels - 1)
            return v; // the alpha channel does not take the value curve
        if (j > 4) return v;
        // Stages are not clamped. With LowInput 50, HighInput 200, gamma 1 and output 0..255, an
        // input of 125/255 gives (125 − 50) / 150 = 0.5, then 127.5, then 0.5 again. Inputs below
        // 50 go negative and keep their sign through the gamma.
        v = 255.0 * v - LowInput[j];
        if (HighInput[j] != LowInput[j]) v = v / (HighInput[j] - LowInput[j]);
        if (Gamma[j] != 0) {
            if (v > 0)
                v = std::pow(v, 1.0 / Gamma[j]);
            else if (v < 0)
                v = -std::pow(-v, 1.0 / Gamma[j]);
        }
        // A high output below the low one reverses the ramp.
        if (HighOutput[j] >= LowOutput[j])
            v = v * (HighOutput[j] - LowOutput[j]) + LowOutput[j];
        else
            v = LowOutput[j] - v * (LowOutput[j] - HighOutput[j]);
        v = v / 255.0;
        j -= channel + 1;
    }
    return v;
}

void TgmLevels::CalculateTransfers() {
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 256; ++i) {
            double x;
            // Equal bounds make a step after clamping: for Low = High = 100, level 100 maps to 0
            // and level 101 to 255.
            if (HighInput[j] != LowInput[j])
                x = double(i - LowInput[j]) / double(HighInput[j] - LowInput[j]);
            else
                x = i - LowInput[j];
            x = std::clamp(x, 0.0, 1.0);
            if (x > 0 && Gamma[j] != 0) x = std::pow(x, 1.0 / Gamma[j]);
            const double y = std::clamp(x * 255.0 + 0.5, 0.0, 255.0);
            Input[j][i] = std::uint8_t(RoundTiesEven(std::isnan(y) ? 0.0 : y));
        }
    }
}

TgmLevelsTool::TgmLevelsTool(const TBitmap32& source) : source_(source) {}

void TgmLevelsTool::BuildLut(int nChannels) {
    lut_.Resize(nChannels);
    for (int c = 0; c < lut_.NChannels; ++c) {
        for (int j = 0; j < 256; ++j) {
            double x = levels_.LutFunc(nChannels, c, j / 255.0) * 255.0 + 0.5;
            // Setters do not limit their values, so extreme gammas can overflow to
            // infinity and give no number at all; such a level maps to black.
            if (std::isnan(x)) x = 0;
            x = std::clamp(x, 0.0, 255.0);
            lut_.Luts[c][j] = std::uint8_t(RoundTiesEven(x));
        }
    }
}

void TgmLevelsTool::Execute(TBitmap32& dest, TChannelSet channels) {
    // With three channels, each channel c of 0..2 takes curve c + 1 and then the value curve.
    BuildLut(3);
    ApplyLut(lut_, source_, dest, channels);
}

} // namespace pixmora

namespace pixmora {

namespace {

int Rnd(double v) {
    return int(RoundTiesEven(v));
}

// A triangle pointing up with its tip at (x, 12), filled, outlined in black.
void DrawArrow(TBitmap32& bar, int x, TColor32 color) {
    auto put = [&](int px, int py, TColor32 c) {
        if (px >= 0 && py >= 0 && px < bar.Width() && py < bar.Height()) bar.SetPixel(px, py, c);
    };
    // Row r of the fill spans x ± r / 2 in integer steps, so rows 0–1 are one pixel wide and row 7
    // spans x − 3..x + 3; put drops pixels outside the bar.
    for (int r = 0; r <= 7; ++r)
        for (int px = x - r / 2; px <= x + r / 2; ++px)
            put(px, 12 + r, color);
    const TColor32 black = 0xFF000000u;
    // (x, 12)–(x ∓ 3, 19): seven rows down, three columns across.
    for (int r = 0; r <= 7; ++r) {
        const int dx = Rnd(3.0 * r / 7);
        put(x - dx, 12 + r, black);
        put(x + dx, 12 + r, black);
    }
    for (int px = x - 3; px <= x + 4; ++px)
        put(px, 19, black);
}

void FillRows(TBitmap32& bar, int from, int to, TColor32 c) {
    for (int y = std::max(from, 0); y <= std::min(to, bar.Height() - 1); ++y) {
        TColor32* row = bar.ScanLine(y);
        std::fill(row, row + bar.Width(), c);
    }
}

// The strip goes in at x offset 3, the bar's left margin, clipped to the bar.
void CopyStrip(TBitmap32& bar, const TBitmap32& strip) {
    for (int y = 0; y < std::min(strip.Height(), bar.Height()); ++y)
        for (int x = 0; x < strip.Width() && x + 3 < bar.Width(); ++x)
            bar.SetPixel(x + 3, y, strip.Pixel(x, y));
}

} // namespace

TgmLevelsBars::InputArrows TgmLevelsBars::InputArrowsOf(const TgmLevels& levels, int channel,
                                                        int barWidth) {
    // For a bar 262 wide, w = 256, so LowInput 0 sits at x = 3 and HighInput 255 at x = 258.
    const double w = barWidth - 6;
    InputArrows a;
    a.low = 3 + Rnd(w * levels.LowInput[channel] / 256);
    a.high = 3 + Rnd(w * levels.HighInput[channel] / 256);
    a.delta = (a.high - a.low) / 2.0;
    const double g = levels.Gamma[channel];
    // The gamma arrow sits at the midpoint plus delta · log10(1/g): gamma 1 puts it midway, 0.1 on
    // the high arrow and 10 on the low arrow. A gamma of zero or below counts as t = 1, which is
    // the high arrow.
    const double t = g > 0 ? std::log10(1 / g) : 1;
    a.gamma = Rnd(a.delta * t + a.low + a.delta);
    return a;
}

std::array<int, 2> TgmLevelsBars::OutputArrowsOf(const TgmLevels& levels, int channel,
                                                 int barWidth) {
    const double w = barWidth - 6;
    return {3 + Rnd(w * levels.LowOutput[channel] / 256),
            3 + Rnd(w * levels.HighOutput[channel] / 256)};
}

void TgmLevelsBars::DrawInputStrip(TBitmap32& bar, const TgmLevels& levels, int channel,
                                   TColor32 face) {
    FillRows(bar, 0, bar.Height() - 1, face);
    TgmGimpColorBar colors;
    // Red, green and blue show the three colour curves together; any other channel feeds its one
    // curve to all three buffers.
    if (channel >= hcRed && channel <= hcBlue)
        colors.SetBuffers(levels.Input[1].data(), levels.Input[2].data(), levels.Input[3].data());
    else
        colors.SetBuffers(levels.Input[channel].data(), levels.Input[channel].data(),
                          levels.Input[channel].data());
    TBitmap32 strip(std::max(bar.Width() - 6, 0), 12);
    colors.Draw(strip);
    CopyStrip(bar, strip);
    bar.Changed();
}

void TgmLevelsBars::DrawOutputStrip(TBitmap32& bar, int channel, TColor32 face) {
    FillRows(bar, 0, bar.Height() - 1, face);
    TgmGimpColorBar colors;
    colors.SetChannel(channel);
    TBitmap32 strip(std::max(bar.Width() - 6, 0), 12);
    colors.Draw(strip);
    CopyStrip(bar, strip);
    bar.Changed();
}

void TgmLevelsBars::DrawInputArrows(TBitmap32& bar, const TgmLevels& levels, int channel,
                                    TColor32 face) {
    // Only rows 12–19, the arrow band, are cleared, so the strip above stays.
    FillRows(bar, 12, 19, face);
    const InputArrows a = InputArrowsOf(levels, channel, bar.Width());
    DrawArrow(bar, a.low, 0xFF000000u);
    DrawArrow(bar, a.gamma, 0xFF808080u);
    DrawArrow(bar, a.high, 0xFFFFFFFFu);
    bar.Changed();
}

void TgmLevelsBars::DrawOutputArrows(TBitmap32& bar, const TgmLevels& levels, int channel,
                                     TColor32 face) {
    FillRows(bar, 12, 19, face);
    const auto a = OutputArrowsOf(levels, channel, bar.Width());
    DrawArrow(bar, a[0], 0xFF000000u);
    DrawArrow(bar, a[1], 0xFFFFFFFFu);
    bar.Changed();
}

int TgmLevelsBars::BarValue(int x, int barWidth) {
    // Undoes the arrow mapping up to rounding: x = 3 gives 0 and x = barWidth − 3 gives 255. The
    // result is not clamped.
    return Rnd(double(x - 3) / double(barWidth - 6) * 255);
}

void TgmLevelsBars::InputPress(TgmLevels& levels, int channel, int x, int barWidth) {
    const InputArrows a = InputArrowsOf(levels, channel, barWidth);
    const int pos[3] = {a.low, a.gamma, a.high};
    active_ = 0;
    // Strict < leaves ties with the earlier arrow: low before gamma before high.
    for (int i = 1; i < 3; ++i)
        if (std::abs(x - pos[i]) < std::abs(x - pos[active_])) active_ = i;
    InputMove(levels, channel, x, barWidth);
}

void TgmLevelsBars::InputMove(TgmLevels& levels, int channel, int x, int barWidth) {
    const int v = BarValue(x, barWidth);
    switch (active_) {
    case 0:
        // Each bound is clamped against the other, so low never passes high and high never drops
        // below low.
        levels.LowInput[channel] = std::clamp(v, 0, std::max(levels.HighInput[channel], 0));
        break;
    case 2:
        levels.HighInput[channel] = std::clamp(v, std::min(levels.LowInput[channel], 255), 255);
        break;
    case 1: {
        const InputArrows a = InputArrowsOf(levels, channel, barWidth);
        // Low and high on one spot leave no room to place the gamma.
        if (a.delta == 0) break;
        const int cx = std::clamp(x, a.low, a.high);
        // Inverts the gamma placement of InputArrowsOf: x on the high arrow gives 10^−1 = 0.1,
        // midway gives 1, and the low arrow gives 10. The result is kept to two decimals.
        const double g = 1 / std::pow(10.0, (cx - (a.low + a.delta)) / a.delta);
        levels.Gamma[channel] = RoundTiesEven(g * 100) / 100;
        break;
    }
    default:
        break;
    }
}

void TgmLevelsBars::OutputPress(TgmLevels& levels, int channel, int x, int barWidth) {
    const auto a = OutputArrowsOf(levels, channel, barWidth);
    // A tie goes to the low arrow.
    active_ = std::abs(x - a[1]) < std::abs(x - a[0]) ? 2 : 0;
    OutputMove(levels, channel, x, barWidth);
}

void TgmLevelsBars::OutputMove(TgmLevels& levels, int channel, int x, int barWidth) {
    // The output bounds are not kept in order, so the low output may pass the high one, and
    // LutFunc then reverses the ramp.
    const int v = std::clamp(BarValue(x, barWidth), 0, 255);
    if (active_ == 0) levels.LowOutput[channel] = v;
    if (active_ == 2) levels.HighOutput[channel] = v;
}

int TgmLevelsBars::GammaPosition(double gamma) {
    // Linear in gamma: 1 gives 10, 2 gives 20, 0.1 gives 1.
    return Rnd((gamma - 1) * 10) + 10;
}

std::string TgmLevelsBars::GammaText(double gamma) {
    char text[64];
    // %.15g prints up to 15 significant digits without trailing zeros: 1 becomes "1" and 0.35
    // becomes "0.35".
    std::snprintf(text, sizeof text, "%.15g", gamma);
    return text;
}

} // namespace pixmora
