/*
 * Runs the hue/saturation adjustment row by row through ParallelRows, passing each source and
 * destination row to the HSV or HLS kernel.
 */
#include "HueSaturation.h"

#include "ParallelRows.h"
#include "PixelKernels.h"

namespace pixmora {

void TgmHueSaturation::Execute(const TBitmap32& source, TBitmap32& dest, Model model, int hue,
                               int saturation, int lightnessOrValue) {
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
        dest.SetSize(source.Width(), source.Height());
    const int height = source.Height();
    const int width = source.Width();
    ParallelRows(height, width, [&](int y) {
        const TColor32* s = source.ScanLine(y);
        TColor32* d = dest.ScanLine(y);
        if (model == HSV)
            pixelkernels::AdjustHsvRow(s, d, width, hue, saturation, lightnessOrValue);
        else
            pixelkernels::HlsRow(s, nullptr, s, d, width, hue, lightnessOrValue, saturation);
    });
    dest.Changed();
}

} // namespace pixmora
