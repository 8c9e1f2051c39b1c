#pragma once
// The vocabulary of the one-click looks: one call per step of the recipe notation, so
// a recipe reads line for line like its definition. W is the working image; scratch
// images are plain TBitmap32 values made with Copy()/Blank().

#include "Bitmap32.h"
#include "BlendModes.h"
#include "RandomSource.h"

#include "Geometry.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace pixmora::recipe {

using Img = TBitmap32;

// C := W / C := blank / C := blank(colour)
inline Img Copy(const Img& w) {
    return w;
}
inline Img Blank(const Img& w, TColor32 colour = 0) {
    return Img(w.Width(), w.Height(), colour);
}
// The same into a scratch image the recipe already has: its memory is reused, which on a
// large photo saves mapping and faulting in a fresh buffer for every step.
inline void Copy(Img& c, const Img& w) {
    c = w;
}
inline void Blank(Img& c, const Img& w, TColor32 colour = 0) {
    c.SetSize(w.Width(), w.Height(), colour);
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

// One blend of a braces group: the source is a colour, a scratch image, W0 (the pixel
// as the group found it), the pixel as it is now, or a grey of the pixel's current green.
// The strength is the master alpha, or per pixel a function of a mask image's pixel.
using MaskStrength = int (*)(TColor32 maskPixel);
struct GroupBlend {
    enum Source { Colour, Image, W0, Current, GreyOfGreen } source;
    BlendMode mode;
    int alpha;
    TColor32 colour = 0;
    const Img* image = nullptr;
    MaskStrength strength = nullptr;
};
inline GroupBlend WithColour(BlendMode m, TColor32 c, int a) {
    return {GroupBlend::Colour, m, a, c, nullptr};
}
inline GroupBlend WithColour(BlendMode m, TColor32 c, MaskStrength a) {
    return {GroupBlend::Colour, m, 0, c, nullptr, a};
}
inline GroupBlend WithImage(BlendMode m, const Img& i, int a) {
    return {GroupBlend::Image, m, a, 0, &i};
}
inline GroupBlend WithW0(BlendMode m, int a) {
    return {GroupBlend::W0, m, a};
}
inline GroupBlend WithW0(BlendMode m, MaskStrength a) {
    return {GroupBlend::W0, m, 0, 0, nullptr, a};
}
inline GroupBlend WithCurrent(BlendMode m, int a) {
    return {GroupBlend::Current, m, a};
}
inline GroupBlend WithGreyOfGreen(BlendMode m, int a) {
    return {GroupBlend::GreyOfGreen, m, a};
}
// { A; B; ... }: every blend applied to a pixel in turn before the next pixel.
void Group(Img& w, std::initializer_list<GroupBlend> blends);
// The same with per-pixel strengths read from `mask` (of W's size).
void MaskedGroup(Img& w, const Img& mask, std::initializer_list<GroupBlend> blends);

// HSL(h, s, l): ScaleHSL with the HSL model.
void HSL(Img& w, double hue, double saturation, double lightness);
// Curves N: the preset "Adjustments\N.gcv" applied to red, green and blue; a preset that
// cannot be loaded leaves the image unchanged.
void Curves(Img& w, std::string_view name);
// Tests see every preset name a recipe asks for (nullptr: nobody watches).
using CurvesWatcher = void (*)(std::string_view name);
void WatchCurves(CurvesWatcher watcher);

// The channels a levels row or a mixer row names: all three (the value channel of
// levels), red, green or blue.
enum Channel : int { All = 0, R = 1, G = 2, B = 3 };

// Levels[ch: in a–b, γ g, out c–d; ...], each row written as its definition reads,
// with the parts that differ from the identity: {R, in(0, 228), out(23, 255)},
// {All, in(9, 255), gamma(0.91), out(7, 255)}, {G, gamma(1.06)}.
struct InRange {
    int low = 0, high = 255;
};
struct OutRange {
    int low = 0, high = 255;
};
struct GammaValue {
    double value = 1.0;
};
constexpr InRange in(int low, int high) {
    return {low, high};
}
constexpr OutRange out(int low, int high) {
    return {low, high};
}
constexpr GammaValue gamma(double value) {
    return {value};
}
struct LevelsSetting {
    template <class... Parts>
    constexpr LevelsSetting(Channel channel, Parts... parts) : channel(channel) {
        (Set(parts), ...);
    }
    Channel channel;
    InRange input;
    GammaValue gammaValue;
    OutRange output;

private:
    constexpr void Set(InRange r) { input = r; }
    constexpr void Set(GammaValue g) { gammaValue = g; }
    constexpr void Set(OutRange r) { output = r; }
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

// Mixer[X = r·R + g·G + b·B + c]: one output row, {X, r, g, b, c} with X one of R, G, B.
struct MixerRow {
    Channel output;
    float red, green, blue, constant = 0;
};
void Mixer(Img& w, std::initializer_list<MixerRow> rows);
// Mono[a·R + b·G + c·B + k]: the channel mixer switched to monochrome, then given the
// gains and the constant, so every channel becomes the same grey.
void Mono(Img& w, float red, float green, float blue, float constant = 0);
// Mono(R): monochrome channel mixer with weights red 1, green 0, blue 0.
inline void MonoRed(Img& w) {
    Mono(w, 1, 0, 0);
}

// Red, green and blue each through the gamma table of its own value (the tables of
// ApplyGamma).
void ChannelGammas(Img& w, double red, double green, double blue);
// Sepia(d): g = (R + G + B) div 3, then red min(g + 2d, 255), green min(g + d, 255),
// blue g; alpha kept.
void Sepia(Img& w, int depth);

// The filters the sketch, noise and sharpening looks are made of.
void Unsharp(Img& w, int threshold, double radius, double amount);
void Sharpen(Img& w);                                        // kind 0
void Noise(Img& w, int amount, const TRandomSource& random); // monochrome noise
void MotionBlur(const Img& src, Img& dst, int radius, int angle);
void Pencil(const Img& src, Img& dst, int radius);
void HighPass(Img& c, double radius);
void ReversalFilm(Img& w);
void Cartoon(Img& w);
// The bump-map emboss on the grey intensity with the light from (azimuth, elevation).
void BumpMap(Img& w, double azimuth, double elevation, int depth);

void Blur(Img& w, double radius);

// Overlay image X: X stretched over the whole of W with alpha blending.
void OverlayImage(Img& w, const Img& overlay);

// Gradient steps. The geometry: angle θ in degrees, scale k, centre offset (dx, dy) as
// fractions of W's size; M = W's centre moved by the offset, d = k·min(w/2, h/2) and
// P(φ) = M + (rnd(d·cos φ), rnd(d·sin φ)). A linear gradient runs from P(θ + 180°) to
// P(θ); a radial one has its centre at M and its radius point at P(θ).
struct Geometry {
    double theta, k, dx = 0, dy = 0;
};
struct Stop {
    double location;
    TColor32 colour;
};
// Opacity stops: "opaque" (255 at both ends), "opacity 255 → 0", "opacity 255 → 120",
// "opacity 0: 0, 0.5: 255, 1: 0".
struct OpacityStop {
    double location;
    int opacity;
};
using Opacity = std::vector<OpacityStop>;
inline const Opacity opaque{{0, 255}, {1, 255}}, fading{{0, 255}, {1, 0}};
inline Opacity ramp(int from, int to) {
    return {{0, from}, {1, to}};
}
struct Gradient {
    Opacity opacity;
    std::vector<Stop> stops;
    double mid = -1; // "mid m at i": the midpoint of colour stop midAt
    int midAt = 0;
    bool reversed = false;
};
void LinearGradient(Img& c, const Geometry& geometry, const Gradient& gradient);
// "LinearGradient from M": from the (offset) centre M to P(θ).
void LinearGradientFromCentre(Img& c, const Geometry& geometry, const Gradient& gradient);
void RadialGradient(Img& c, const Geometry& geometry, const Gradient& gradient);
// GradientMap[stops] (reversed): opaque colour stops mapped over the image's grey levels.
void GradientMap(Img& c, std::initializer_list<Stop> stops, bool reversed = false);

// Vignette(centre colour, edge colour, mode, k).
void Vignette(Img& w, TColor32 centre, TColor32 edge, BlendMode mode, double scale);

// Vignette ring(q): C := blank filled with EllipseGradient over the box from
// (−(w div q), −(h div q)) to (w + w div q − 1, h + h div q − 1), round(0.4·min(w, h))
// rings from FFFFFFFF inside to FF6F6F6F outside; RingShade reads the strength of the
// black Normal blend from it.
void RingMask(Img& c, const Img& w, int q);
inline int RingShade(TColor32 maskPixel) {
    return 255 - int(maskPixel & 0xFF); // 255 − the blue channel
}
void VignetteRing(Img& w, int q);

// A size × size tile of `colour` with a transparent disc filling the box (1, 1) to
// (size − 1, size − 1), right and bottom excluded, laid over W with alpha blending from
// the top-left corner until W is covered.
void DiscScreen(Img& w, int size, TColor32 colour);

} // namespace pixmora::recipe
