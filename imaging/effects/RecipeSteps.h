#pragma once
// The vocabulary of the one-click looks: one call per step of the recipe notation, so
// a recipe reads line for line like its definition. W is the working image; scratch
// images are plain TBitmap32 values made with Copy()/Blank().

#include "Bitmap32.h"
#include "BlendModes.h"

#include <initializer_list>
#include <string_view>

namespace pixmora::recipe {

using Img = TBitmap32;

// C := W / C := blank / C := blank(colour)
inline Img Copy(const Img& w) {
    return w;
}
inline Img Blank(const Img& w, TColor32 colour = 0) {
    return Img(w.Width(), w.Height(), colour);
}

// Mode(src, M): alpha-aware blend of an image (pixel by pixel), W itself or a colour.
inline void Blend(Img& w, const Img& src, BlendMode mode, int alpha) {
    BlendImage(w, src, mode, alpha);
}
inline void Blend(Img& w, TColor32 colour, BlendMode mode, int alpha) {
    BlendColor(w, colour, mode, alpha);
}
inline void SelfBlend(Img& w, BlendMode mode, int alpha) {
    BlendImage(w, w, mode, alpha);
}

// One blend of a braces group: the source is a colour, a scratch image or W0 (the pixel
// as the group found it).
struct GroupBlend {
    enum Source { Colour, Image, W0 } source;
    BlendMode mode;
    int alpha;
    TColor32 colour = 0;
    const Img* image = nullptr;
};
inline GroupBlend WithColour(BlendMode m, TColor32 c, int a) {
    return {GroupBlend::Colour, m, a, c, nullptr};
}
inline GroupBlend WithImage(BlendMode m, const Img& i, int a) {
    return {GroupBlend::Image, m, a, 0, &i};
}
inline GroupBlend WithW0(BlendMode m, int a) {
    return {GroupBlend::W0, m, a};
}
// { A; B; ... }: every blend applied to a pixel in turn before the next pixel.
void Group(Img& w, std::initializer_list<GroupBlend> blends);

// HSL(h, s, l): ScaleHSL with the HSL model.
void HSL(Img& w, double hue, double saturation, double lightness);
// Curves N: the preset "Adjustments\N.gcv" applied to red, green and blue; a preset that
// cannot be loaded leaves the image unchanged.
void Curves(Img& w, std::string_view name);

// Levels[ch: in a–b, γ g, out c–d; ...] with channel 0 all, 1 R, 2 G, 3 B.
struct LevelsSetting {
    int channel;
    int inLow = 0, inHigh = 255;
    double gamma = 1.0;
    int outLow = 0, outHigh = 255;
};
void Levels(Img& w, std::initializer_list<LevelsSetting> settings);
void AutoLevels(Img& w);

// Balance[S(cr, mg, yb) M(...) H(...); L|noL], from `src` into `dst` (usually both W).
struct Shift {
    int cyanRed = 0, magentaGreen = 0, yellowBlue = 0;
};
void Balance(const Img& src, Img& dst, Shift shadows, Shift midtones, Shift highlights,
             bool preserveLuminosity);
inline void Balance(Img& w, Shift s, Shift m, Shift h, bool preserveLuminosity) {
    Balance(w, w, s, m, h, preserveLuminosity);
}

// Mixer[X = r·R + g·G + b·B + c]: one output row (0 red, 1 green, 2 blue).
struct MixerRow {
    int output;
    float red, green, blue, constant = 0;
};
void Mixer(Img& w, std::initializer_list<MixerRow> rows);
// Mono(R): monochrome channel mixer with weights red 1, green 0, blue 0.
void MonoRed(Img& w);

void Blur(Img& w, double radius);

// Two-colour multiply composite of a colour (opacity parameter oa, 0 = opaque) over every
// pixel (opacity parameter op).
void TwoColourMultiply(Img& w, TColor32 colour, int colourOpacity, int pixelOpacity);
// Overlay image X: X stretched over the whole of W with alpha blending.
void OverlayImage(Img& w, const Img& overlay);

} // namespace pixmora::recipe
