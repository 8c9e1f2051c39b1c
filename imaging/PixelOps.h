#pragma once
// Whole-image point operations: each changes every pixel of a TBitmap32 from that pixel
// alone. None of them touches the alpha channel. Operations on an empty image, and
// operations with a source and a destination of different sizes, change nothing.
// Source and destination may be the same image.

#include "Bitmap32.h"
#include "ColorSpace.h"

namespace pixmora {

// Colour model for ScaleHSL.
enum class TColorModel { HSL, HSV };

// R, G and B + amount, clamped.
void BrightnessShift(TBitmap32& image, int amount);
// dst = src with the selected channels + amount, clamped; the others copied. With chGrey
// all three channels become clamp(blue + amount).
void BrightnessChannels(const TBitmap32& src, TBitmap32& dst, int amount, TChannelSet channels);

// Per selected channel c: c >= 128 gives c + amount·|127 - c|/255, c < 128 gives
// c - amount·|127 - c|/255 (integer, truncated), clamped. Amounts above 255 push values
// to the ends.
void Contrast(TBitmap32& image, int amount, TChannelSet channels = chRGB);
// Contrast written to dst; with chGrey all three channels come from the blue channel.
void ContrastCopy(const TBitmap32& src, TBitmap32& dst, int amount, TChannelSet channels);

// c + amount·(255 - c)/255, clamped: toward white, negative amounts darken.
void TowardWhite(TBitmap32& image, int amount);

// Selected channels become 255 - c; with chGrey all three become 255 - blue.
void InvertChannels(TBitmap32& image, TChannelSet channels);
// 255 - c for R, G and B; alpha kept.
constexpr TColor32 InvertColor(TColor32 c) {
    return c ^ 0x00FFFFFFu;
}

// All three channels = Luma. Transparent pixels and gray pixels stay as they are.
void Desaturate(TBitmap32& image);
// All three channels = Intensity.
void Grayscale(TBitmap32& image);

// R, G, B through round(255·(c/255)^gamma): gamma above 1 darkens.
void ApplyGamma(TBitmap32& image, double gamma);
// The same table for the selected channels only (chGrey is not a choice here).
void ApplyGamma(TBitmap32& image, double gamma, TChannelSet channels);

// The workhorse of the effect recipes, written there as HSL(hue, saturation, lightness):
// converts each pixel with the double-precision model, turns the hue by
// (hue/100 - 1)/2 of a turn (100 keeps it, 0 and 200 turn it half way), multiplies the
// saturation by saturation/100 and the lightness (value for HSV) by lightness/100.
void ScaleHSL(TBitmap32& image, double hue, double saturation, double lightness,
              TColorModel model = TColorModel::HSL);

// S-curve on the HSV value: direction 1 (any non-zero) stronger, 0 weaker. Apply twice
// as two calls where a recipe says so.
void SigmoidContrast(TBitmap32& image, int direction);

// One gamma for R, G and B that brings the mean of the three channel means to the
// middle: gamma = ln(mean/255)/ln(0.5), c -> round(255·(c/255)^(1/gamma)). An image
// whose mean is 0 or 255 is left unchanged.
void AutoGamma(TBitmap32& image);

// Per channel (opacity·color + (255 - opacity)·c)/255.
void MixWithColor(TBitmap32& image, TColor32 color, int opacity);
// The two-colour multiply composite of `color` (opacity parameter oa = colorOpacity) over
// every pixel (opacity parameter op = pixelOpacity), both 0..255 with 0 opaque. With
// sa = 1 - oa/255, sp = 1 - op/255 and l = clamp(sa + sp - sa·sp, 0, 1), each channel
// (a of the colour, p of the pixel, as fractions) becomes
// rnd(255·(sa·a·sp·p + sa·a·(1 - sp) + sp·p·(1 - sa)) / l), clamped (without the
// division when l is 0), and unlike the other operations here alpha becomes
// rnd((1 - l)·255).
void TwoColorMultiply(TBitmap32& image, TColor32 color, int colorOpacity, int pixelOpacity);
// w = Intensity of the pixel (255 - Intensity with invert); per channel
// (w·color + (255 - w)·c)/255.
void TintByLuminance(TBitmap32& image, TColor32 color, bool invert);

// A glow: a brightened, high-contrast copy laid over the image in Normal at percent
// (0..100) strength, then white in Soft Light at full strength.
void LightenGlow(TBitmap32& image, int percent);
// Each pixel becomes the opaque Soft Light of color over it.
void SoftLightColor(TBitmap32& image, TColor32 color);

// Integer HLS: H + hue clamped to 0..360, L + lightness to 0..255, S + saturation to
// 1..255.
void AdjustHLS(const TBitmap32& src, TBitmap32& dst, int hue, int lightness, int saturation);
// Integer HSV: H + hue clamped to 0..360, S + saturation and V + value to 0..255.
void AdjustHSV(const TBitmap32& src, TBitmap32& dst, int hue, int saturation, int value);
// Integer HLS: S + amount clamped to 1..255, H and L kept.
void AdjustSaturation(TBitmap32& image, int amount);

} // namespace pixmora
