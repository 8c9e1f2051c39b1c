#include "RecipeSteps.h"

#include "AssetPacks.h"
#include "ChannelMixer.h"
#include "ColorBalance.h"
#include "ColorSpace.h"
#include "Curves.h"
#include "GaussianBlur.h"
#include "Histogram.h"
#include "Levels.h"
#include "ParallelRows.h"
#include "PixelOps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pixmora::recipe {

void Group(Img& w, std::initializer_list<GroupBlend> blends) {
    const std::vector<GroupBlend> steps(blends);
    for (const GroupBlend& s : steps)
        if (s.source == GroupBlend::Image &&
            (s.image->Width() != w.Width() || s.image->Height() != w.Height()))
            return;
    ParallelRows(w.Height(), w.Width(), [&](int y) {
        TColor32* row = w.ScanLine(y);
        std::vector<const TColor32*> srcRows;
        for (const GroupBlend& s : steps)
            srcRows.push_back(s.source == GroupBlend::Image ? s.image->ScanLine(y) : nullptr);
        for (int x = 0; x < w.Width(); ++x) {
            const TColor32 w0 = row[x];
            TColor32 p = w0;
            for (size_t i = 0; i < steps.size(); ++i) {
                const GroupBlend& s = steps[i];
                TColor32 f = s.source == GroupBlend::Colour ? s.colour
                             : s.source == GroupBlend::W0   ? w0
                                                            : srcRows[i][x];
                p = BlendPixelAlpha(f, p, s.alpha, s.mode);
            }
            row[x] = p;
        }
    });
}

void HSL(Img& w, double hue, double saturation, double lightness) {
    ScaleHSL(w, hue, saturation, lightness, TColorModel::HSL);
}

void Curves(Img& w, std::string_view name) {
    TgmCurvesTool tool(w);
    tool.ResetAllChannels();
    tool.BuildLut(3);
    if (!LoadCurvesPreset("Adjustments\\" + std::string(name) + ".gcv", tool)) return;
    tool.Execute(w, 3);
}

void Levels(Img& w, std::initializer_list<LevelsSetting> settings) {
    TgmLevelsTool tool(w);
    for (const LevelsSetting& s : settings) {
        tool.SetChannel(s.channel);
        tool.SetLowInput(s.inLow);
        tool.SetHighInput(s.inHigh);
        tool.SetGamma(s.gamma);
        tool.SetLowOutput(s.outLow);
        tool.SetHighOutput(s.outHigh);
    }
    tool.Execute(w, 3);
}

void AutoLevels(Img& w) {
    TgmLevelsTool tool(w);
    TgmGimpHistogram histogram;
    histogram.Compute(w);
    tool.AutoAdjust(histogram);
    tool.Execute(w, 3);
}

void Balance(const Img& src, Img& dst, Shift shadows, Shift midtones, Shift highlights,
             bool preserveLuminosity) {
    TgmColorBalance tool(src);
    const Shift ranges[3] = {shadows, midtones, highlights};
    for (int r = 0; r < 3; ++r) {
        tool.SetTransferRange(r);
        tool.SetCyanRed(ranges[r].cyanRed);
        tool.SetMagentaGreen(ranges[r].magentaGreen);
        tool.SetYellowBlue(ranges[r].yellowBlue);
    }
    tool.SetPreserveLuminosity(preserveLuminosity);
    tool.Execute(dst);
}

void Mixer(Img& w, std::initializer_list<MixerRow> rows) {
    TgmChannelMixer mixer;
    for (const MixerRow& r : rows) {
        mixer.SetOutputChannel(r.output);
        mixer.SetRedGain(r.red);
        mixer.SetGreenGain(r.green);
        mixer.SetBlueGain(r.blue);
        mixer.SetConstant(r.constant);
    }
    mixer.Execute(w);
}

void MonoRed(Img& w) {
    TgmChannelMixer mixer;
    mixer.SetOutputChannel(0);
    mixer.SetRedGain(1);
    mixer.SetGreenGain(0);
    mixer.SetBlueGain(0);
    mixer.SetMonochrome(true);
    mixer.Execute(w);
}

void Blur(Img& w, double radius) {
    TgmGimpGaussianBlur blur;
    blur.SetRadius(radius);
    blur.Apply(w);
}

void TwoColourMultiply(Img& w, TColor32 colour, int colourOpacity, int pixelOpacity) {
    const double sa = 1.0 - colourOpacity / 255.0, sp = 1.0 - pixelOpacity / 255.0;
    const double l = std::clamp(sa + sp - sa * sp, 0.0, 1.0);
    const std::uint8_t alpha = std::uint8_t(std::clamp(RoundEven((1.0 - l) * 255.0), 0.0, 255.0));
    auto channel = [&](int a8, int p8) {
        const double a = a8 / 255.0, p = p8 / 255.0;
        const double v = sa * a * sp * p + sa * a * (1 - sp) + sp * p * (1 - sa);
        const double out = std::abs(l) <= 0.000001 ? v * 255.0 : RoundEven(v * 255.0 / l);
        return int(std::clamp(out, 0.0, 255.0));
    };
    // Each output channel depends on one input channel only: three 256-entry tables.
    std::uint8_t table[3][256];
    const int ac[3] = {RedComponent(colour), GreenComponent(colour), BlueComponent(colour)};
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 256; ++p)
            table[c][p] = std::uint8_t(channel(ac[c], p));
    ParallelRows(w.Height(), w.Width(), [&](int y) {
        TColor32* row = w.ScanLine(y);
        for (int x = 0; x < w.Width(); ++x) {
            const TColor32 p = row[x];
            row[x] = Color32(table[0][RedComponent(p)], table[1][GreenComponent(p)],
                             table[2][BlueComponent(p)], alpha);
        }
    });
}

void OverlayImage(Img& w, const Img& overlay) {
    if (w.Empty() || overlay.Empty()) return;
    Img x = overlay;
    x.SetDrawMode(dmBlend);
    x.SetResampler(rkBilinear);
    x.DrawTo(w, w.BoundsRect());
}

} // namespace pixmora::recipe
