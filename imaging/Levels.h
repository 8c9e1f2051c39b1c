#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "Histogram.h"
#include "Lut.h"

#include <array>
#include <cstdint>

namespace pixmora {

// Input range, gamma and output range for each channel (0 value, 1–3 red, green,
// blue, 4 alpha). With three colour channels each goes through its own levels and
// then through the value channel's.
struct TgmLevels {
    std::array<double, 5> Gamma;
    std::array<std::int32_t, 5> LowInput;
    std::array<std::int32_t, 5> HighInput;
    std::array<std::int32_t, 5> LowOutput;
    std::array<std::int32_t, 5> HighOutput;
    // Display transfer of the input range (for the dialog's strip); see CalculateTransfers.
    std::array<std::array<std::uint8_t, 256>, 5> Input;

    TgmLevels() { Init(); }

    void Init();
    void ChannelReset(int channel);
    // Automatic levels: colour stretches red, green and blue (value reset), otherwise
    // only the value channel is stretched.
    void Stretch(const TgmGimpHistogram& histogram, bool isColor);
    // Sets the input range to cut about 0.6 % of the pixels at each end.
    void ChannelStretch(const TgmGimpHistogram& histogram, int channel);
    // Maps v (0..1) of table channel `channel` of an nChannels table.
    double LutFunc(int nChannels, int channel, double value) const;
    void CalculateTransfers();
};

// The levels adjustment on a private copy of its source. Setters store the value for
// the active Channel as given: they neither clamp nor order.
class TgmLevelsTool {
public:
    // Parameters as the dialog offers them (gamma in tenths from 0.1 to 10.9).
    static constexpr TAdjustParam kLowInput{"low-input", 0, 255, 0};
    static constexpr TAdjustParam kGamma{"gamma", 0.1, 10.9, 1.0};
    static constexpr TAdjustParam kHighInput{"high-input", 0, 255, 255};
    static constexpr TAdjustParam kLowOutput{"low-output", 0, 255, 0};
    static constexpr TAdjustParam kHighOutput{"high-output", 0, 255, 255};
    static constexpr TAdjustParam kChannel{"channel", 0, 4, 0};
    static constexpr TAdjustParam kParams[] = {kChannel,   kLowInput,  kGamma,
                                               kHighInput, kLowOutput, kHighOutput};

    explicit TgmLevelsTool(const TBitmap32& source);

    int Channel() const { return channel_; }
    void SetChannel(int channel) { channel_ = channel; }
    bool IsColor() const { return isColor_; }
    void SetIsColor(bool isColor) { isColor_ = isColor; }

    // A Channel outside 0..4 addresses nothing: the setters then do nothing.
    void SetGamma(double g) {
        if (Valid()) levels_.Gamma[channel_] = g;
    }
    void SetLowInput(int v) {
        if (Valid()) levels_.LowInput[channel_] = v;
    }
    void SetHighInput(int v) {
        if (Valid()) levels_.HighInput[channel_] = v;
    }
    void SetLowOutput(int v) {
        if (Valid()) levels_.LowOutput[channel_] = v;
    }
    void SetHighOutput(int v) {
        if (Valid()) levels_.HighOutput[channel_] = v;
    }

    void AutoAdjust(const TgmGimpHistogram& histogram) { levels_.Stretch(histogram, isColor_); }
    void ResetChannel() {
        if (Valid()) levels_.ChannelReset(channel_);
    }
    void ResetAll() { levels_.Init(); }

    // Tables for n channels: x = LutFunc(n, c, j / 255) × 255 + 0.5, limited to 0..255,
    // rounded with ties to even.
    void BuildLut(int nChannels);
    // BuildLut(3), then the tables applied to the source copy into `dest`.
    void Execute(TBitmap32& dest, int channels);

    TgmLevels& Levels() { return levels_; }
    const TgmLevels& Levels() const { return levels_; }
    const TgmGimpLut& Lut() const { return lut_; }
    const TBitmap32& Source() const { return source_; }

private:
    bool Valid() const { return channel_ >= 0 && channel_ <= 4; }

    TBitmap32 source_;
    TgmLevels levels_;
    TgmGimpLut lut_;
    int channel_ = 0;
    bool isColor_ = true;
};

} // namespace pixmora
