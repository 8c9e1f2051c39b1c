#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <array>

namespace pixmora {

// A 3 × 3 colour matrix with a constant per output channel, in single precision:
// out = clamp(rnd(((r·R + g·G) + b·B) + C·255)). In monochrome mode every output row
// is the same, so the result is grey.
class TgmChannelMixer {
public:
    // Gains as fractions (1 = 100 %), constants as fractions of 255.
    static constexpr TAdjustParam kGain{"gain", -2, 2, 0};
    static constexpr TAdjustParam kConstant{"constant", -1, 1, 0};
    static constexpr TAdjustParam kOutputChannel{"output-channel", 0, 2, 0};
    static constexpr TAdjustParam kParams[] = {kOutputChannel, kGain, kConstant};

    struct Row {
        float red, green, blue, constant;
    };

    TgmChannelMixer() = default;

    int OutputChannel() const { return outputChannel_; }
    // 0 red, 1 green, 2 blue; larger values are ignored.
    void SetOutputChannel(int c) {
        if (c >= 0 && c < 3) outputChannel_ = c;
    }

    // Normal mode: the row of OutputChannel. Monochrome: the column of every row.
    void SetRedGain(float f) { Set(&Row::red, f); }
    void SetGreenGain(float f) { Set(&Row::green, f); }
    void SetBlueGain(float f) { Set(&Row::blue, f); }
    void SetConstant(float f) { Set(&Row::constant, f); }

    bool Monochrome() const { return monochrome_; }
    // Turning monochrome on copies the OutputChannel row to every row.
    void SetMonochrome(bool b);

    TColor32 InputColor() const { return input_; }
    void SetInputColor(TColor32 c) { input_ = c; }
    // The mixed InputColor, with its alpha.
    TColor32 MixedColor() const { return Mix(input_); }
    TColor32 Mix(TColor32 c) const;

    // Every pixel of `image` mixed in place.
    void Execute(TBitmap32& image) const;

    const Row& RowOf(int c) const { return rows_[std::size_t(c)]; }
    const Row& MonochromeRow() const { return mono_; }

private:
    void Set(float Row::*column, float f);

    int outputChannel_ = 0;
    TColor32 input_ = 0xFF000000u;
    bool monochrome_ = false;
    std::array<Row, 3> rows_{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Row mono_{0, 0, 0, 0};
};

} // namespace pixmora
