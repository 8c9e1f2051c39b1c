#pragma once
// Colour arithmetic shared by the image core: luminance measures, the colour models
// and the integer helpers they need. Every function here is pure and reentrant.
//
// Rounding words used below: "round" is round to nearest with ties to even (the FPU
// default), "truncate" drops the fraction toward zero, "clamp" limits to 0..255.

#include "Color32.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pixmora {

// ---------------------------------------------------------------------------------------
// Channel sets: the colour channels an operation works on (ApplyLut, the levels and
// curves tools, the point operations). chGrey asks the operations that offer it to work
// from one channel (blue) and write all three. A type of its own so that a bare number
// cannot be passed by mistake (3 once stood for "red and green" where red, green and
// blue were meant); sets combine with | and are tested with Has.
enum class TChannelSet : std::uint8_t {
    None = 0,
    Red = 1,
    Green = 2,
    Blue = 4,
    RGB = 7,
    Grey = 8,
};
inline constexpr TChannelSet chRed = TChannelSet::Red;
inline constexpr TChannelSet chGreen = TChannelSet::Green;
inline constexpr TChannelSet chBlue = TChannelSet::Blue;
inline constexpr TChannelSet chRGB = TChannelSet::RGB;
inline constexpr TChannelSet chGrey = TChannelSet::Grey;

constexpr TChannelSet operator|(TChannelSet a, TChannelSet b) {
    return TChannelSet(std::uint8_t(a) | std::uint8_t(b));
}
// True when every channel of `part` is in `set` (and `part` is not empty).
constexpr bool Has(TChannelSet set, TChannelSet part) {
    return part != TChannelSet::None &&
           (std::uint8_t(set) & std::uint8_t(part)) == std::uint8_t(part);
}

// ---------------------------------------------------------------------------------------
// Rounding helpers. Adding and removing 1.5·2^52 (1.5·2^23 for float) leaves the value
// rounded to an integer with ties to even; unlike nearbyint it is plain arithmetic, so
// loops using it vectorise. Valid for |x| < 2^51 (2^22 for float).
inline double RoundEven(double x) {
    constexpr double kMagic = 6755399441055744.0;
    return (x + kMagic) - kMagic;
}
inline float RoundEvenF(float x) {
    constexpr float kMagic = 12582912.0f;
    return (x + kMagic) - kMagic;
}
constexpr int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
constexpr int ClampRange(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// ---------------------------------------------------------------------------------------
// Luminance measures.

// (61·R + 174·G + 21·B) >> 8: grayscale conversion and apply-image grayscale.
constexpr int Intensity(int r, int g, int b) {
    return (61 * r + 174 * g + 21 * b) >> 8;
}
constexpr int Intensity(TColor32 c) {
    return Intensity(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

// round(0.299·R + 0.587·G + 0.114·B) in double precision, clamped: desaturation and
// pencil sketch. The integer 299R + 587G + 114B over 1000 rounds the same way except at
// exact decimal ties, where the double sum can land on either side of the half; only
// those take the double formula.
inline int LumaDouble(int r, int g, int b) {
    return Clamp255(int(RoundEven(0.299 * r + 0.587 * g + 0.114 * b)));
}
inline int Luma(int r, int g, int b) {
    const int s = 299 * r + 587 * g + 114 * b;
    if (s % 1000 == 500) return LumaDouble(r, g, b);
    return (s + 500) / 1000;
}
inline int Luma(TColor32 c) {
    return Luma(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

// (min + max) / 2 of the three channels, truncated.
constexpr int Lightness(int r, int g, int b) {
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return (mx + mn) / 2;
}
constexpr int Lightness(TColor32 c) {
    return Lightness(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

// (R + G + B) / 3, truncated.
constexpr int ChannelMean(TColor32 c) {
    return (RedComponent(c) + GreenComponent(c) + BlueComponent(c)) / 3;
}

// ---------------------------------------------------------------------------------------
// Raised by HLSToRGB for a defined hue with zero saturation.
class EColorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// number·numerator / denominator with a 64-bit product, rounded half away from zero.
// A zero denominator or a quotient outside the int range gives -1.
int MulDiv(int number, int numerator, int denominator);

// ---------------------------------------------------------------------------------------
// Model 1: single-precision HSL, components in [0, 1] (hue a fraction of a turn). This is
// the model of the four HSL blend modes; every step is float arithmetic in the order
// written, so the vectorised blend kernels can reproduce it bit for bit.
struct THSL32 {
    float h, s, l;
};

inline THSL32 RGBToHSL32(int red, int green, int blue) {
    const float r = float(red) / 255.0f;
    const float g = float(green) / 255.0f;
    const float b = float(blue) / 255.0f;
    const float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    THSL32 out;
    out.l = (mx + mn) / 2.0f;
    if (mx == mn) {
        out.h = 0.0f;
        out.s = 0.0f;
        return out;
    }
    const float d = mx - mn;
    out.s = out.l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    float h;
    if (mx == r)
        h = (g - b) / d;
    else if (mx == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h = h / 6.0f;
    if (h < 0.0f) h = h + 1.0f;
    out.h = h;
    return out;
}
inline THSL32 RGBToHSL32(TColor32 c) {
    return RGBToHSL32(RedComponent(c), GreenComponent(c), BlueComponent(c));
}

namespace detail {
inline float HslValue32(float m1, float m2, float h) {
    h = h - std::floor(h);
    if (6.0f * h < 1.0f) return m1 + (m2 - m1) * 6.0f * h;
    if (2.0f * h < 1.0f) return m2;
    if (3.0f * h < 2.0f) return m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6.0f;
    return m1;
}
inline int HslChannel32(float v) {
    return Clamp255(int(RoundEvenF(255.0f * v)));
}
} // namespace detail

// The result is opaque.
inline TColor32 HSLToRGB32(float h, float s, float l) {
    if (s == 0.0f) {
        const int v = detail::HslChannel32(l);
        return Color32(v, v, v);
    }
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    return Color32(detail::HslChannel32(detail::HslValue32(m1, m2, h + 1.0f / 3.0f)),
                   detail::HslChannel32(detail::HslValue32(m1, m2, h)),
                   detail::HslChannel32(detail::HslValue32(m1, m2, h - 1.0f / 3.0f)));
}
inline TColor32 HSLToRGB32(const THSL32& hsl) {
    return HSLToRGB32(hsl.h, hsl.s, hsl.l);
}

// ---------------------------------------------------------------------------------------
// Model 2: double-precision HSL and HSV, all components in [0, 1], hue a fraction of a
// turn. Used by hue/saturation/lightness scaling and the sigmoid contrast. The
// conversions back to a colour take the alpha to write.
struct THSLd {
    double h, s, l;
};
struct THSVd {
    double h, s, v;
};

THSLd RGBToHSLd(TColor32 c);
TColor32 HSLToRGBd(double h, double s, double l, std::uint8_t alpha = 0xFF);
THSVd RGBToHSVd(TColor32 c);
TColor32 HSVToRGBd(double h, double s, double v, std::uint8_t alpha = 0xFF);

// ---------------------------------------------------------------------------------------
// Model 3: real-valued HLS with the hue in degrees [0, 360). Inputs and outputs of the
// RGB side are in [0, 1]. A gray colour has an undefined hue, given as a quiet NaN.
struct THLS {
    double h, l, s;
};
THLS RGBToHLS(double r, double g, double b);
// Throws EColorError("HLStoRGB:  S = 0 and H has a value") for s = 0 with a defined hue.
void HLSToRGB(double h, double l, double s, double& r, double& g, double& b);

// ---------------------------------------------------------------------------------------
// Model 4: integer HLS on model 3. H in degrees (0 for gray), L and S in 0..255.
struct THLSi {
    int h, l, s;
};
THLSi ColorToHLS(TColor32 c);
// Converts with model 3 (L/255, S/255) and rounds each channel. The hue is always
// defined here, so s = 0 raises EColorError: callers clamp s to 1..255 first.
TColor32 HLSToColor(std::uint8_t alpha, int h, int l, int s);

// ---------------------------------------------------------------------------------------
// Model 5: integer HSV. H in degrees 0..359, S and V in 0..255.
struct THSVi {
    int h, s, v;
};
THSVi ColorToHSV(TColor32 c);
// H = 360 counts as 0; other hues outside 0..359 are wrapped into that range.
TColor32 HSVToColor(int h, int s, int v, std::uint8_t alpha = 0xFF);

} // namespace pixmora
