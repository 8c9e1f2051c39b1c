#pragma once
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <array>
#include <cstdint>

namespace pixmora {

// Shifts cyan–red, magenta–green and yellow–blue separately in the shadows, midtones
// and highlights of a private copy of its source, optionally keeping each pixel's
// lightness.
class TgmColorBalance {
public:
    enum TransferRange { trShadows = 0, trMidtones = 1, trHighlights = 2 };

    static constexpr TAdjustParam kShift{"shift", -100, 100, 0};
    static constexpr TAdjustParam kCyanRed{"cyan-red", -100, 100, 0};
    static constexpr TAdjustParam kMagentaGreen{"magenta-green", -100, 100, 0};
    static constexpr TAdjustParam kYellowBlue{"yellow-blue", -100, 100, 0};
    static constexpr TAdjustParam kTransferRange{"range", 0, 2, 1};
    static constexpr TAdjustParam kPreserveLuminosity{"preserve-luminosity", 0, 1, 1};
    static constexpr TAdjustParam kParams[] = {kTransferRange, kCyanRed, kMagentaGreen, kYellowBlue,
                                               kPreserveLuminosity};

    explicit TgmColorBalance(const TBitmap32& source);

    // Store the shift for TransferRange; the tables follow when it changes.
    void SetCyanRed(int v);
    void SetMagentaGreen(int v);
    void SetYellowBlue(int v);
    int CyanRed(int range) const { return shifts_[0][Index(range)]; }
    int MagentaGreen(int range) const { return shifts_[1][Index(range)]; }
    int YellowBlue(int range) const { return shifts_[2][Index(range)]; }

    bool PreserveLuminosity() const { return preserveLuminosity_; }
    void SetPreserveLuminosity(bool b) { preserveLuminosity_ = b; }
    int GetTransferRange() const { return range_; }
    // Ranges outside 0..2 are ignored.
    void SetTransferRange(int r) {
        if (r >= 0 && r <= 2) range_ = r;
    }

    // The balanced source into `dest` (resized to the source size when it differs),
    // with the alpha `dest` already has.
    void Execute(TBitmap32& dest) const;

    // The level tables of red, green and blue (0, 1, 2).
    const std::array<std::uint8_t, 256>& Table(int colour) const { return tables_[colour]; }
    const TBitmap32& Source() const { return source_; }

private:
    static int Index(int range) { return range >= 0 && range <= 2 ? range : 1; }
    void Set(int colour, int v);
    void BuildTable(int colour);

    TBitmap32 source_;
    // [colour][range]: colour 0 cyan–red, 1 magenta–green, 2 yellow–blue.
    std::array<std::array<std::int32_t, 3>, 3> shifts_{};
    bool preserveLuminosity_ = true;
    int range_ = trMidtones;
    std::array<std::array<std::uint8_t, 256>, 3> tables_;
};

} // namespace pixmora
