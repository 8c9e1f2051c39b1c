#include "ReversalFilm.h"

#include "Levels.h"
#include "Lut.h"
#include "ParallelRows.h"
#include "PixelKernels.h"
#include "PixelOps.h"

#include <algorithm>
#include <cstdint>

namespace pixmora {

void TgmRFNDFilter::Execute(const TBitmap32& source, TBitmap32& dest) const {
    if (source.Empty()) return;
    // Every step up to the contrast maps each channel by its own value alone, so the
    // steps are run once over a ramp of the 256 levels and read back as one table per
    // channel.
    TBitmap32 ramp(256, 1);
    for (int i = 0; i < 256; ++i) {
        const int r = i == 0 ? 0 : std::max(0, 255 - ((255 - i) * 255) / i);
        const int s = i * (255 - i) / 255;
        const int g = ((255 - k1_) * i + k1_ * s) / 255;
        const int b = ((255 - k2_) * i + k2_ * s) / 255;
        ramp.SetPixel(i, 0, Color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)));
    }
    TgmLevelsTool levels{TBitmap32()};
    const struct {
        int channel, lowInput;
        double gamma;
        int highInput;
    } settings[] = {{hcRed, 50, 1.3, 255}, {hcGreen, 40, 1.2, 220}, {hcBlue, 25, 0.75, 150}};
    for (const auto& s : settings) {
        levels.SetChannel(s.channel);
        levels.SetLowInput(s.lowInput);
        levels.SetGamma(s.gamma);
        levels.SetHighInput(s.highInput);
    }
    levels.BuildLut(3);
    ApplyLut(levels.Lut(), ramp, ramp, chRGB);
    BrightnessShift(ramp, -5);
    Contrast(ramp, 20, chRGB);

    // The ramp's levels per channel, for the byte-table row kernel.
    TgmGimpLut::Table red, green, blue;
    for (int i = 0; i < 256; ++i) {
        const TColor32 c = ramp.Pixel(i, 0);
        red[std::size_t(i)] = RedComponent(c);
        green[std::size_t(i)] = GreenComponent(c);
        blue[std::size_t(i)] = BlueComponent(c);
    }
    // Then both saturation steps at once.
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
        dest.SetSize(source.Width(), source.Height());
    // Built once: 8 MB that turn both saturation steps into a hue and one table read.
    static const pixelkernels::HlsSaturationTwiceTable saturation(15);
    const int w = source.Width();
    ParallelRows(source.Height(), w, [&](int y) {
        TColor32* out = dest.ScanLine(y);
        ApplyLutRow(red, green, blue, source.ScanLine(y), source.ScanLine(y), out, std::size_t(w));
        pixelkernels::SaturateHlsTwiceRow(saturation, out, out, w);
    });
    dest.Changed();
}

} // namespace pixmora
