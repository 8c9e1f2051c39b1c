/*
 * Holds three mixer rows and applies them per pixel. Each gain setter goes through Set: in
 * monochrome mode it writes one column of every row and of mono_, otherwise one row. Execute maps
 * Mix over every row of the image in parallel.
 */
#include "ChannelMixer.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

void TgmChannelMixer::Set(float Row::*column, float f) {
    if (monochrome_) {
        for (Row& r : rows_)
            r.*column = f;
        mono_.*column = f;
    } else {
        rows_[std::size_t(outputChannel_)].*column = f;
    }
}

void TgmChannelMixer::SetMonochrome(bool b) {
    monochrome_ = b;
    if (!b) return;
    // Each column of the OutputChannel row is spread to every row; turning monochrome off leaves
    // the rows as they are.
    const Row row = rows_[std::size_t(outputChannel_)];
    SetRedGain(row.red);
    SetGreenGain(row.green);
    SetBlueGain(row.blue);
    SetConstant(row.constant);
}

TColor32 TgmChannelMixer::Mix(TColor32 c) const {
    const float r = float(RedComponent(c)), g = float(GreenComponent(c)),
                b = float(BlueComponent(c));
    auto channel = [&](const Row& row) {
        // Example: r = 200 with red and green gains 0.5, blue 0 and constant 0.1 gives 100 + 25.5
        // = 125.5 (if g is 0), which nearbyint rounds to 126 in the default mode.
        const float sum = ((r * row.red + g * row.green) + b * row.blue) + row.constant * 255.0f;
        // Limited before the conversion so huge gains cannot overflow an int.
        return std::uint8_t(std::clamp(std::nearbyint(sum), 0.0f, 255.0f));
    };
    return Color32(channel(rows_[0]), channel(rows_[1]), channel(rows_[2]), AlphaComponent(c));
}

void TgmChannelMixer::Execute(TBitmap32& image) const {
    const int height = image.Height(), width = image.Width();
    ParallelRows(height, width, [&](int y) {
        TColor32* row = image.ScanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = Mix(row[x]);
    });
    image.Changed();
}

} // namespace pixmora
