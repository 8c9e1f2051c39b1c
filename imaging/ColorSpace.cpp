/*
 * Converts RGB colours to and from several hue models: HSL and HSV in doubles on 0…1 scales, HLS
 * with hue in degrees and NaN hue for greys, and integer HLS and HSV. The integer forms round
 * through RoundEven and Clamp255, or through MulDiv. Each forward and backward pair stands alone
 * and shares only these helpers.
 */
#include "ColorSpace.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace pixmora {

// The product is formed in 64 bits so it cannot overflow. A zero denominator or a quotient outside
// int gives -1.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t p = std::int64_t(number) * numerator;
    // Example: MulDiv(5, 1, 2) gives q 2 and r 1, and 2 ≥ 2 makes it 3; MulDiv(-5, 1, 2) gives -3.
    std::int64_t q = p / denominator;
    const std::int64_t r = p % denominator;
    // Round half away from zero: the remainder carries the sign of the product.
    if (2 * (r < 0 ? -r : r) >= (denominator < 0 ? -std::int64_t(denominator) : denominator))
        q += ((p < 0) != (denominator < 0)) ? -1 : 1;
    if (q > INT_MAX || q < INT_MIN) return -1;
    return int(q);
}

namespace {
int Channel255(double v) {
    // v is a 0…1 fraction, scaled to 255, rounded and clamped.
    return Clamp255(int(RoundEven(255.0 * v)));
}
} // namespace

// ---------------------------------------------------------------------------------------
// Model 2.

THSLd RGBToHSLd(TColor32 c) {
    const double r = RedComponent(c) / 255.0;
    const double g = GreenComponent(c) / 255.0;
    const double b = BlueComponent(c) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    // Lightness is set first, so a grey returns hue and saturation 0 with its lightness.
    THSLd out{0.0, 0.0, (mx + mn) / 2.0};
    if (d == 0.0) return out;
    out.s = out.l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    // Example: pure red gives d = 1 and db = dg = (1/6 + 0.5)/1, so h = 0.
    const double dr = ((mx - r) / 6.0 + d / 2.0) / d;
    const double dg = ((mx - g) / 6.0 + d / 2.0) / d;
    const double db = ((mx - b) / 6.0 + d / 2.0) / d;
    double h;
    if (r == mx)
        h = db - dg;
    else if (g == mx)
        h = 1.0 / 3.0 + dr - db;
    else
        h = 2.0 / 3.0 + dg - dr;
    if (h < 0.0) h += 1.0;
    if (h > 1.0) h -= 1.0;
    out.h = h;
    return out;
}

namespace {
double HslValueD(double m1, double m2, double h) {
    if (h < 0.0) h += 1.0;
    if (h > 1.0) h -= 1.0;
    // A piecewise-linear ramp over one hue turn: rising in the first sixth, flat at m2 to the
    // half, falling until two thirds, then m1.
    if (6.0 * h < 1.0) return m1 + (m2 - m1) * 6.0 * h;
    if (2.0 * h < 1.0) return m2;
    if (3.0 * h < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
    return m1;
}
} // namespace

TColor32 HSLToRGBd(double h, double s, double l, std::uint8_t alpha) {
    if (s == 0.0) {
        const int v = Channel255(l);
        return Color32(v, v, v, alpha);
    }
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    return Color32(Channel255(HslValueD(m1, m2, h + 1.0 / 3.0)), Channel255(HslValueD(m1, m2, h)),
                   Channel255(HslValueD(m1, m2, h - 1.0 / 3.0)), alpha);
}

THSVd RGBToHSVd(TColor32 c) {
    const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    THSVd out{0.0, 0.0, mx / 255.0};
    if (mx == 0) return out;
    // Saturation is set before the grey test, so a grey returns s = 0 and h = 0.
    out.s = double(mx - mn) / mx;
    if (mx == mn) return out;
    const double d = mx - mn;
    double h;
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    h /= 6.0;
    if (h < 0.0) h += 1.0;
    out.h = h;
    return out;
}

TColor32 HSVToRGBd(double h, double s, double v, std::uint8_t alpha) {
    if (s == 0.0) {
        const int c = Channel255(v);
        return Color32(c, c, c, alpha);
    }
    // Hue is taken modulo 1, so values below 0 or above 1 wrap. Example: h = 0.25 gives h6 = 1.5
    // and f = 0.5, which is sector 1.
    const double h6 = (h - std::floor(h)) * 6.0;
    const double fi = std::floor(h6);
    const double f = h6 - fi;
    const int V = Channel255(v);
    const int p = Channel255(v * (1.0 - s));
    const int q = Channel255(v * (1.0 - s * f));
    const int t = Channel255(v * (1.0 - s * (1.0 - f)));
    // h6 can round up to exactly 6 for a hue just below a full turn: that is sector 0.
    switch (int(fi) % 6) {
    case 0:
        return Color32(V, t, p, alpha);
    case 1:
        return Color32(q, V, p, alpha);
    case 2:
        return Color32(p, V, t, alpha);
    case 3:
        return Color32(p, q, V, alpha);
    case 4:
        return Color32(t, p, V, alpha);
    default:
        return Color32(V, p, q, alpha);
    }
}

// ---------------------------------------------------------------------------------------
// Model 3.

THLS RGBToHLS(double r, double g, double b) {
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    // A grey returns a NaN hue, which HLSToRGB needs together with s = 0.
    THLS out{std::numeric_limits<double>::quiet_NaN(), (mx + mn) / 2.0, 0.0};
    if (mx == mn) return out;
    const double d = mx - mn;
    out.s = out.l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    double h;
    if (r == mx)
        h = 60.0 * (g - b) / d;
    else if (g == mx)
        h = 60.0 * (b - r) / d + 120.0;
    else
        h = 60.0 * (r - g) / d + 240.0;
    if (h < 0.0) h += 360.0;
    out.h = h;
    return out;
}

namespace {
double HlsValue(double m1, double m2, double h) {
    if (h >= 360.0)
        h -= 360.0;
    else if (h < 0.0)
        h += 360.0;
    if (h < 60.0) return m1 + (m2 - m1) * h / 60.0;
    if (h < 180.0) return m2;
    if (h < 240.0) return m1 + (m2 - m1) * (240.0 - h) / 60.0;
    return m1;
}
} // namespace

void HLSToRGB(double h, double l, double s, double& r, double& g, double& b) {
    if (s == 0.0) {
        // s = 0 is accepted only with a NaN hue; any other hue throws EColorError.
        if (!std::isnan(h)) throw EColorError("HLStoRGB:  S = 0 and H has a value");
        r = g = b = l;
        return;
    }
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    // Red and blue sample the curve 120° either side of the hue; HlsValue wraps each once.
    r = HlsValue(m1, m2, h + 120.0);
    g = HlsValue(m1, m2, h);
    b = HlsValue(m1, m2, h - 120.0);
}

// ---------------------------------------------------------------------------------------
// Model 4.

THLSi ColorToHLS(TColor32 c) {
    const THLS hls =
        RGBToHLS(RedComponent(c) / 255.0, GreenComponent(c) / 255.0, BlueComponent(c) / 255.0);
    // A NaN hue becomes 0; lightness and saturation are scaled to 0…255.
    return THLSi{std::isnan(hls.h) ? 0 : int(RoundEven(hls.h)), int(RoundEven(255.0 * hls.l)),
                 int(RoundEven(255.0 * hls.s))};
}

TColor32 HLSToColor(std::uint8_t alpha, int h, int l, int s) {
    double r, g, b;
    HLSToRGB(double(h), l / 255.0, s / 255.0, r, g, b);
    return Color32(Channel255(r), Channel255(g), Channel255(b), alpha);
}

// ---------------------------------------------------------------------------------------
// Model 5.

THSVi ColorToHSV(TColor32 c) {
    const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    THSVi out{0, 0, mx};
    if (mx == 0) return out;
    // MulDiv rounds half away from zero, so s stays within 0…255.
    out.s = MulDiv(mx - mn, 255, mx);
    if (out.s == 0) return out;
    const int d = mx - mn;
    int h;
    if (r == mx)
        h = MulDiv(g - b, 60, d);
    else if (g == mx)
        h = MulDiv(b - r, 60, d) + 120;
    else
        h = MulDiv(r - g, 60, d) + 240;
    // Only the red-max branch gives a negative hue (blue above green); adding 360 puts it in
    // range.
    if (h < 0) h += 360;
    out.h = h;
    return out;
}

TColor32 HSVToColor(int h, int s, int v, std::uint8_t alpha) {
    if (s == 0) return Color32(Clamp255(v), Clamp255(v), Clamp255(v), alpha);
    // Normalises any hue to 0…359, so h / 60 picks a sector from 0 to 5.
    h %= 360;
    if (h < 0) h += 360;
    const int f = h % 60;
    const int p = v - s * v / 255;
    // 15300 is 255 · 60. Example: v = 255, s = 255 and h = 30 give f = 30 and q = t = 255 − 127 =
    // 128, so sector 0 yields (255, 128, 0).
    const int q = v - s * v * f / 15300;
    const int t = v - s * v * (60 - f) / 15300;
    const int vv = Clamp255(v), pp = Clamp255(p), qq = Clamp255(q), tt = Clamp255(t);
    switch (h / 60) {
    case 0:
        return Color32(vv, tt, pp, alpha);
    case 1:
        return Color32(qq, vv, pp, alpha);
    case 2:
        return Color32(pp, vv, tt, alpha);
    case 3:
        return Color32(pp, qq, vv, alpha);
    case 4:
        return Color32(tt, pp, vv, alpha);
    default:
        return Color32(vv, pp, qq, alpha);
    }
}

} // namespace pixmora
