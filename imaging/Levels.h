#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "Histogram.h"
#include "Lut.h"

#include <array>
#include <cstdint>
#include <string>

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
    void Execute(TBitmap32& dest, TChannelSet channels);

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

namespace pixmora {

// The two bars of the levels dialog: a colour strip (rows 0–11) over triangular
// arrows (rows 12–19), and the mouse rules that move the arrows. Pixel work and
// arithmetic only, so the dialog just shows the bitmaps and forwards the mouse.
class TgmLevelsBars {
public:
    struct InputArrows {
        int low, gamma, high;
        double delta; // half the distance from low to high
    };

    // Arrow positions on a bar of width barWidth (strip width barWidth − 6 from x = 3).
    static InputArrows InputArrowsOf(const TgmLevels& levels, int channel, int barWidth);
    static std::array<int, 2> OutputArrowsOf(const TgmLevels& levels, int channel, int barWidth);

    // Each fills the whole bar with `face`, then draws the strip at (3, 0): the input
    // strip shows the display transfer (call CalculateTransfers first), the output
    // strip the plain ramp of the channel.
    static void DrawInputStrip(TBitmap32& bar, const TgmLevels& levels, int channel, TColor32 face);
    static void DrawOutputStrip(TBitmap32& bar, int channel, TColor32 face);
    // Rows 12–19 filled with `face` and the arrows drawn: low black, gamma grey, high white.
    static void DrawInputArrows(TBitmap32& bar, const TgmLevels& levels, int channel,
                                TColor32 face);
    static void DrawOutputArrows(TBitmap32& bar, const TgmLevels& levels, int channel,
                                 TColor32 face);

    // Mouse on the input bar: the press picks the nearest of low, gamma and high (the
    // first wins a tie); press and moves then set that value from bar x.
    void InputPress(TgmLevels& levels, int channel, int x, int barWidth);
    void InputMove(TgmLevels& levels, int channel, int x, int barWidth);
    // Mouse on the output bar: the nearer of output low and high; no ordering between them.
    void OutputPress(TgmLevels& levels, int channel, int x, int barWidth);
    void OutputMove(TgmLevels& levels, int channel, int x, int barWidth);
    int ActiveArrow() const { return active_; } // 0 low, 1 gamma, 2 high; -1 none

    // The gamma up-down (1..100, 10 for gamma 1) and the gamma text ("1", "0.9", "1.25").
    static int GammaPosition(double gamma);
    static double GammaOfPosition(int position) { return (position - 10) / 10.0 + 1; }
    static std::string GammaText(double gamma);

private:
    static int BarValue(int x, int barWidth);
    int active_ = -1;
};

} // namespace pixmora
