// The luminance measures and colour models against plain references written from
// their definitions.

#include "ColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace pixmora {
namespace {

// Clamps to the byte range 0..255.
int Lim(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// std::nearbyint in the default rounding mode sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int Rnd(double v) {
    return int(std::nearbyint(v));
}

TEST(ColorSpace, MulDivRoundsHalfAwayFromZero) {
    // The cases trace the rounding: 7/3 = 2.33 gives 2, 8/3 = 2.67 gives 3, 5*3/2 = 7.5 gives 8
    // and -7.5 gives -8, and 100*255/200 = 127.5 gives 128. A zero divisor, and 65536*65536/2 =
    // 2^31, which does not fit an int, are expected to give -1. 46341*46341 exceeds 32 bits, yet
    // divided by 46341 it is expected back, so the product must be held wider.
    struct Case {
        int a, b, c, want;
    } cases[] = {{5, 3, 2, 8},     {-5, 3, 2, -8},        {5, -3, 2, -8},
                 {-5, -3, -2, -8}, {7, 1, 3, 2},          {8, 1, 3, 3},
                 {-8, 1, 3, -3},   {100, 255, 200, 128},  {1, 1, 0, -1},
                 {0, 5, 7, 0},     {65536, 65536, 2, -1}, {46341, 46341, 46341, 46341}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(ColorSpace, LuminanceMeasures) {
    // Luma against the double formula for every colour.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const int want = Lim(Rnd(0.299 * r + 0.587 * g + 0.114 * b));
                if (Luma(r, g, b) != want) {
                    ADD_FAILURE() << r << "," << g << "," << b << " gives " << Luma(r, g, b)
                                  << " not " << want;
                    // Stops at the first mismatch so that a wrong formula reports one colour, not
                    // millions.
                    return;
                }
            }
    EXPECT_EQ(Intensity(Color32(255, 255, 255)), 255);
    EXPECT_EQ(Intensity(Color32(100, 0, 0)), 23); // 6100 >> 8
    // The lightness of (10, 200, 51) is (200 + 10) / 2 = 105, and the channel mean is 261 / 3 =
    // 87, truncated.
    EXPECT_EQ(Lightness(Color32(10, 200, 51)), 105);
    EXPECT_EQ(ChannelMean(Color32(10, 200, 51)), 87);
}

// ---------------------------------------------------------------------------------------
// Model 1.

struct RefHsl {
    float h, s, l;
};
// Written in single precision step for step, because the test compares the float results bit for
// bit and any reordered operation can change the last bit.
RefHsl RefToHsl32(int R, int G, int B) {
    float r = R / 255.0f, g = G / 255.0f, b = B / 255.0f;
    float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    RefHsl o{0, 0, (mx + mn) / 2.0f};
    if (mx == mn) return o;
    float d = mx - mn;
    o.s = o.l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    float H;
    if (mx == r)
        H = (g - b) / d;
    else if (mx == g)
        H = (b - r) / d + 2.0f;
    else
        H = (r - g) / d + 4.0f;
    H = H / 6.0f;
    // Red-sector hues below 0 wrap up by one turn, keeping H in 0..1.
    if (H < 0) H = H + 1.0f;
    o.h = H;
    return o;
}
float RefV32(float m1, float m2, float h) {
    // Wraps any hue into 0..1, so the callers' ±1/3 offsets need no checks.
    h = h - std::floor(h);
    if (6.0f * h < 1.0f) return m1 + (m2 - m1) * 6.0f * h;
    if (2.0f * h < 1.0f) return m2;
    if (3.0f * h < 2.0f) return m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6.0f;
    return m1;
}
TColor32 RefFromHsl32(float h, float s, float l) {
    auto ch = [](float v) { return Lim(int(std::nearbyint(255.0f * v))); };
    if (s == 0) return Color32(ch(l), ch(l), ch(l));
    float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    float m1 = 2.0f * l - m2;
    return Color32(ch(RefV32(m1, m2, h + 1.0f / 3.0f)), ch(RefV32(m1, m2, h)),
                   ch(RefV32(m1, m2, h - 1.0f / 3.0f)));
}

// Compares representations, so +0 and -0 differ and a NaN matches itself, unlike plain ==.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ColorSpace, SinglePrecisionHsl) {
    int failures = 0;
    // The failure limit is checked only in this loop, so a run ends after the first red row that
    // reaches five failures; only four of them are reported.
    for (int r = 0; r < 256 && failures < 5; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = (r + g) % 3; b < 256; b += 3) {
                const THSL32 got = RGBToHSL32(Color32(r, g, b));
                const RefHsl want = RefToHsl32(r, g, b);
                if (!SameBits(got.h, want.h) || !SameBits(got.s, want.s) ||
                    !SameBits(got.l, want.l)) {
                    if (++failures < 5) ADD_FAILURE() << "RGBToHSL32 " << r << "," << g << "," << b;
                    // A colour whose forward conversion differs skips the back checks, which would
                    // start from other components.
                    continue;
                }
                const TColor32 back = HSLToRGB32(got);
                if (back != RefFromHsl32(want.h, want.s, want.l) && ++failures < 5)
                    ADD_FAILURE() << "HSLToRGB32 " << r << "," << g << "," << b;
                // The model is exact enough to give every colour back.
                if (back != Color32(r, g, b) && ++failures < 5)
                    ADD_FAILURE() << "round trip " << r << "," << g << "," << b;
            }
    // Mixed components, as the HSL blend modes produce them.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 100000; ++i) {
        // Every seventh sample uses saturation 0 to reach the gray branch.
        const float h = u(rng), s = i % 7 ? u(rng) : 0.0f, l = u(rng);
        ASSERT_EQ(HSLToRGB32(h, s, l), RefFromHsl32(h, s, l)) << h << " " << s << " " << l;
    }
}

// ---------------------------------------------------------------------------------------
// Model 2.

void RefToHslD(int R, int G, int B, double& H, double& S, double& L) {
    double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b)), d = mx - mn;
    L = (mx + mn) / 2.0;
    H = S = 0;
    if (d == 0) return;
    S = L < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    // Each delta is a channel's distance from the maximum as a fraction of the span, offset by
    // half; the difference of two deltas gives the hue within a sector.
    double dr = ((mx - r) / 6.0 + d / 2.0) / d;
    double dg = ((mx - g) / 6.0 + d / 2.0) / d;
    double db = ((mx - b) / 6.0 + d / 2.0) / d;
    if (r == mx)
        H = db - dg;
    else if (g == mx)
        H = 1.0 / 3.0 + dr - db;
    else
        H = 2.0 / 3.0 + dg - dr;
    if (H < 0) H += 1;
    if (H > 1) H -= 1;
}
double RefVD(double m1, double m2, double h) {
    // One wrap either way covers -1/3..4/3, the range the callers reach for h in 0..1.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1) return m2;
    if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}
int Ch255(double v) {
    return Lim(Rnd(255 * v));
}
TColor32 RefFromHslD(double h, double s, double l) {
    if (s == 0) return Color32(Ch255(l), Ch255(l), Ch255(l));
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    return Color32(Ch255(RefVD(m1, m2, h + 1.0 / 3.0)), Ch255(RefVD(m1, m2, h)),
                   Ch255(RefVD(m1, m2, h - 1.0 / 3.0)));
}
void RefToHsvD(int R, int G, int B, double& H, double& S, double& V) {
    int mx = std::max(R, std::max(G, B)), mn = std::min(R, std::min(G, B));
    V = mx / 255.0;
    H = S = 0;
    if (mx == 0) return;
    S = double(mx - mn) / mx;
    if (mx == mn) return;
    double d = mx - mn;
    if (R == mx)
        H = (G - B) / d;
    else if (G == mx)
        H = (B - R) / d + 2;
    else
        H = (R - G) / d + 4;
    H /= 6;
    if (H < 0) H += 1;
}
TColor32 RefFromHsvD(double h, double s, double v) {
    if (s == 0) return Color32(Ch255(v), Ch255(v), Ch255(v));
    // Example: h = -1e-18 gives h - floor(h) = 1 - 1e-18, which rounds to exactly 1, so h6 is 6
    // and i % 6 below puts it in sector 0.
    double h6 = (h - std::floor(h)) * 6;
    int i = int(std::floor(h6));
    double f = h6 - i;
    int V = Ch255(v), p = Ch255(v * (1 - s)), q = Ch255(v * (1 - s * f)),
        t = Ch255(v * (1 - s * (1 - f)));
    switch (i % 6) {
    case 0:
        return Color32(V, t, p);
    case 1:
        return Color32(q, V, p);
    case 2:
        return Color32(p, V, t);
    case 3:
        return Color32(p, q, V);
    case 4:
        return Color32(t, p, V);
    default:
        return Color32(V, p, q);
    }
}

TEST(ColorSpace, DoublePrecisionHslAndHsv) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        // Alpha is forced to 0xFF so that the round trips can compare whole colours.
        const TColor32 c = (rng() | 0xFF000000u);
        const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
        double h, s, l;
        RefToHslD(r, g, b, h, s, l);
        const THSLd hsl = RGBToHSLd(c);
        ASSERT_TRUE(hsl.h == h && hsl.s == s && hsl.l == l) << std::hex << c;
        ASSERT_EQ(HSLToRGBd(hsl.h, hsl.s, hsl.l), c);
        double hv, sv, vv;
        RefToHsvD(r, g, b, hv, sv, vv);
        const THSVd hsv = RGBToHSVd(c);
        ASSERT_TRUE(hsv.h == hv && hsv.s == sv && hsv.v == vv) << std::hex << c;
        ASSERT_EQ(HSVToRGBd(hsv.h, hsv.s, hsv.v), c);
        // Arbitrary components, including scaled saturation beyond 1.
        const double H = u(rng), S = u(rng) * 1.5, L = u(rng);
        ASSERT_EQ(HSLToRGBd(H, S, L), RefFromHslD(H, S, L)) << H << " " << S << " " << L;
        ASSERT_EQ(HSVToRGBd(H, std::min(S, 1.0), L), RefFromHsvD(H, std::min(S, 1.0), L));
    }
    // 0.5 * 255 = 127.5 rounds to 128 = 0x80, and the given alpha 0x40 fills the top byte.
    EXPECT_EQ(HSLToRGBd(0.5, 0.0, 0.5, 0x40), 0x40808080u);
    // A hue a hair below 0 wraps to a whole turn: sector 0, not a sixth sector.
    EXPECT_EQ(HSVToRGBd(-1e-18, 1.0, 1.0), Color32(255, 0, 0));
}

// ---------------------------------------------------------------------------------------
// Models 3 and 4.

TEST(ColorSpace, RealHls) {
    THLS red = RGBToHLS(1, 0, 0), green = RGBToHLS(0, 1, 0), blue = RGBToHLS(0, 0, 1);
    EXPECT_DOUBLE_EQ(red.h, 0);
    EXPECT_DOUBLE_EQ(green.h, 120);
    EXPECT_DOUBLE_EQ(blue.h, 240);
    EXPECT_DOUBLE_EQ(red.l, 0.5);
    EXPECT_DOUBLE_EQ(red.s, 1.0);
    THLS magenta = RGBToHLS(1, 0, 0.5);
    EXPECT_DOUBLE_EQ(magenta.h, 330);
    THLS gray = RGBToHLS(0.3, 0.3, 0.3);
    // A gray has no hue, reported as NaN, and saturation 0.
    EXPECT_TRUE(std::isnan(gray.h));
    EXPECT_EQ(gray.s, 0);

    double r, g, b;
    // An undefined hue with zero saturation is the accepted gray case: each channel equals the
    // lightness 0.3.
    HLSToRGB(gray.h, 0.3, 0, r, g, b);
    EXPECT_EQ(r, 0.3);
    EXPECT_EQ(b, 0.3);
    try {
        HLSToRGB(10, 0.3, 0, r, g, b);
        ADD_FAILURE() << "no error for a defined hue with zero saturation";
    } catch (const EColorError& e) {
        EXPECT_STREQ(e.what(), "HLStoRGB:  S = 0 and H has a value");
    }
    HLSToRGB(330, 0.5, 1, r, g, b);
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(g, 0);
    EXPECT_DOUBLE_EQ(b, 0.5);
    // The integer form refuses the same case: hue 120 with saturation 0.
    EXPECT_THROW(HLSToColor(255, 120, 100, 0), EColorError);
}

double RefHlsValue(double m1, double m2, double h) {
    // One wrap of 360 either way covers hue ± 120 for hues in 0..360.
    if (h >= 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

TEST(ColorSpace, IntegerHls) {
    std::mt19937 rng(4);
    for (int i = 0; i < 100000; ++i) {
        const TColor32 c = rng();
        const double r = RedComponent(c) / 255.0, g = GreenComponent(c) / 255.0,
                     b = BlueComponent(c) / 255.0;
        const double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
        const double L = (mx + mn) / 2, d = mx - mn;
        int H = 0, S = 0;
        if (d != 0) {
            const double s = L <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
            double h = r == mx ? 60 * (g - b) / d
                               : (g == mx ? 60 * (b - r) / d + 120 : 60 * (r - g) / d + 240);
            if (h < 0) h += 360;
            H = Rnd(h);
            S = Rnd(255 * s);
        }
        const THLSi got = ColorToHLS(c);
        ASSERT_EQ(got.h, H) << std::hex << c;
        ASSERT_EQ(got.l, Rnd(255 * L)) << std::hex << c;
        ASSERT_EQ(got.s, S) << std::hex << c;

        // Back with arbitrary components.
        const int hh = int(rng() % 361), ll = int(rng() % 256), ss = 1 + int(rng() % 255);
        const double l1 = ll / 255.0, s1 = ss / 255.0;
        const double m2 = l1 <= 0.5 ? l1 * (1 + s1) : l1 + s1 - l1 * s1, m1 = 2 * l1 - m2;
        const TColor32 want =
            Color32(Ch255(RefHlsValue(m1, m2, hh + 120.0)), Ch255(RefHlsValue(m1, m2, hh)),
                    Ch255(RefHlsValue(m1, m2, hh - 120.0)), 0x7F);
        ASSERT_EQ(HLSToColor(0x7F, hh, ll, ss), want) << hh << " " << ll << " " << ss;
    }
}

// ---------------------------------------------------------------------------------------
// Model 5.

int RefMulDiv(int a, int b, int c) {
    // llround rounds halves away from zero, like MulDiv in the first test.
    return int(std::llround(double(a) * b / c));
}

TEST(ColorSpace, IntegerHsv) {
    std::mt19937 rng(5);
    for (int i = 0; i < 100000; ++i) {
        const TColor32 c = rng();
        const int R = RedComponent(c), G = GreenComponent(c), B = BlueComponent(c);
        const int mx = std::max(R, std::max(G, B)), mn = std::min(R, std::min(G, B)), d = mx - mn;
        const int S = mx == 0 ? 0 : RefMulDiv(d, 255, mx);
        int H = 0;
        // For d ≥ 1, d * 255 / mx is at least 1, so S is 0 only for grays and black, where the hue
        // stays 0.
        if (S != 0) {
            H = R == mx ? RefMulDiv(G - B, 60, d)
                        : (G == mx ? RefMulDiv(B - R, 60, d) + 120 : RefMulDiv(R - G, 60, d) + 240);
            if (H < 0) H += 360;
        }
        const THSVi got = ColorToHSV(c);
        ASSERT_EQ(got.h, H) << std::hex << c;
        ASSERT_EQ(got.s, S) << std::hex << c;
        ASSERT_EQ(got.v, mx) << std::hex << c;

        const int h = int(rng() % 360), s = int(rng() % 256), v = int(rng() % 256);
        // 15300 is 60 * 255, scaling by both the sector fraction and the saturation. Example: h =
        // 90, s = 255, v = 200 gives f = 30, p = 0 and q = 200 - 255 * 200 * 30 / 15300 = 100, so
        // sector 1 yields (100, 200, 0).
        const int f = h % 60, p = v - s * v / 255, q = v - s * v * f / 15300,
                  t = v - s * v * (60 - f) / 15300;
        const int rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
        const int* x = rgb[h / 60];
        const TColor32 want = s == 0 ? Color32(v, v, v, 9) : Color32(x[0], x[1], x[2], 9);
        ASSERT_EQ(HSVToColor(h, s, v, 9), want) << h << " " << s << " " << v;
    }
    // Hue 360 must give the same colour as hue 0.
    for (int s : {0, 100, 255})
        for (int v : {0, 128, 255})
            EXPECT_EQ(HSVToColor(360, s, v), HSVToColor(0, s, v));
}

} // namespace
} // namespace pixmora
