#include "Levels.h"

#include <algorithm>
#include <cmath>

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
    int j = nChannels > 2 ? channel + 1 : channel;
    double v = value;
    while (j >= 0) {
        if (j == 0 && (nChannels == 2 || nChannels == 4) && channel == nChannels - 1)
            return v; // the alpha channel does not take the value curve
        if (j > 4) return v;
        v = 255.0 * v - LowInput[j];
        if (HighInput[j] != LowInput[j]) v = v / (HighInput[j] - LowInput[j]);
        if (Gamma[j] != 0) {
            if (v > 0)
                v = std::pow(v, 1.0 / Gamma[j]);
            else if (v < 0)
                v = -std::pow(-v, 1.0 / Gamma[j]);
        }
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
            if (HighInput[j] != LowInput[j])
                x = double(i - LowInput[j]) / double(HighInput[j] - LowInput[j]);
            else
                x = i - LowInput[j];
            x = std::clamp(x, 0.0, 1.0);
            if (x > 0 && Gamma[j] != 0) x = std::pow(x, 1.0 / Gamma[j]);
            const double y = std::clamp(x * 255.0 + 0.5, 0.0, 255.0);
            Input[j][i] = std::uint8_t(RoundEven(std::isnan(y) ? 0.0 : y));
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
            lut_.Luts[c][j] = std::uint8_t(RoundEven(x));
        }
    }
}

void TgmLevelsTool::Execute(TBitmap32& dest, int channels) {
    BuildLut(3);
    ApplyLut(lut_, source_, dest, channels);
}

} // namespace pixmora
