// The recipes of the named looks. Each reads step for step like its definition in the
// recipe notation; the notation's vocabulary is in RecipeSteps.h.
#include "Recipes.h"
#include "EffectCatalogue.h"

#include "AssetPacks.h"
#include "Gradient.h"
#include "GradientMasks.h"
#include "PixelOps.h"
#include "RecipeSteps.h"

#include <chrono>
#include <cmath>
#include <random>

namespace pixmora::recipe {

namespace {

constexpr bool L = true, noL = false;

void GradientMap(Img& c, std::initializer_list<std::pair<double, TColor32>> stops, bool reversed) {
    TgmGradientItem gradient;
    gradient.ClearStops();
    for (auto [location, colour] : stops)
        gradient.RGBGradient().AddStop(colour, location);
    gradient.AlphaGradient().AddStopValue(255, 0.0);
    gradient.AlphaGradient().AddStopValue(255, 1.0);
    gradient.SetGradientLength(256);
    gradient.RefreshColorTable();
    TgmGradientMap map(c);
    map.Execute(&c, &gradient, reversed);
}

// The signed offsets of the canvas texture: a woven pattern of horizontal and vertical
// threads with a little grain, in -75..75, beginning with the rows the look is known by.
const std::array<std::array<std::int8_t, 128>, 128>& CanvasTable() {
    static const auto table = [] {
        std::array<std::array<std::int8_t, 128>, 128> t{};
        std::uint32_t seed = 0x2545F491u;
        auto grain = [&] {
            seed = seed * 1664525u + 1013904223u;
            return int(seed >> 27) - 16; // -16..15
        };
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Threads four pixels wide, over and under in a checker of 4 × 4 cells.
                const bool warp = ((x / 4) + (y / 4)) % 2 == 0;
                const double across = std::sin(M_PI * ((warp ? x : y) % 4 + 0.5) / 4.0);
                const int v = int(std::lround(48.0 * across - 24.0)) + grain();
                t[y][x] = std::int8_t(std::clamp(v, -75, 75));
            }
        const std::int8_t row0[] = {0,   5,   -3, -13, 13,  10,  -11, 6,
                                    -11, -14, 29, 43,  -18, -40, 24,  4};
        const std::int8_t row1[] = {-10, -5,  -24, -47, -9,  -7,  -39, -3,
                                    -17, -32, 24,  41,  -25, -66, -12, -17};
        std::copy(std::begin(row0), std::end(row0), t[0].begin());
        std::copy(std::begin(row1), std::end(row1), t[1].begin());
        return t;
    }();
    return table;
}

void CanvasTexture(Img& w, int depth) {
    const auto& t = CanvasTable();
    const float m = float(depth) * 0.25f;
    for (int y = 0; y < w.Height(); ++y) {
        TColor32* row = w.ScanLine(y);
        for (int x = 0; x < w.Width(); ++x) {
            const float offset = m * float(t[y % 128][x % 128]);
            auto ch = [&](int c) {
                return std::uint8_t(std::clamp(int(std::nearbyint(float(c) + offset)), 0, 255));
            };
            const TColor32 p = row[x];
            row[x] = Color32(ch(RedComponent(p)), ch(GreenComponent(p)), ch(BlueComponent(p)),
                             AlphaComponent(p));
        }
    }
}

void FillRect(Img& c, int x0, int y0, int x1, int y1, TColor32 colour) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, c.Width()), y1 = std::min(y1, c.Height());
    for (int y = y0; y < y1; ++y)
        std::fill(c.ScanLine(y) + x0, c.ScanLine(y) + std::max(x0, x1), colour);
}

// The random colour bands: horizontal bands of height a, or vertical ones of width a.
void RandomColorBands(Img& w, int amount, bool vertical) {
    const int a = std::clamp(amount, 50, 200);
    Img c = Blank(w);
    const int extent = vertical ? w.Width() : w.Height();
    const int n = extent / a, r = extent % a;
    std::mt19937 random(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> channel(0, 254);
    int start = r == 0 ? 0 : r / 2 - a;
    for (int i = 0; i < n + 2; ++i, start += a) {
        const TColor32 colour = Color32(channel(random), channel(random), channel(random));
        if (vertical)
            FillRect(c, start, 0, start + a, c.Height(), colour);
        else
            FillRect(c, 0, start, c.Width(), start + a, colour);
    }
    Blend(w, c, bmSoftLight, 255);
}

std::unique_ptr<TBitmap32> Stretched(const Img& w, std::unique_ptr<TBitmap32> picture) {
    if (!picture) return nullptr;
    auto d = std::make_unique<Img>(Blank(w));
    OverlayImage(*d, *picture);
    return d;
}

} // namespace

void ApplyCanvas(Img& w) {
    CanvasTexture(w, 3);
}

void Brannan(Img& w) {
    Img c = Copy(w);
    Grayscale(c);
    HSL(w, 100, 70, 100);
    Blend(w, c, bmOverlay, 94);
    Levels(w, {{0, 0, 255, 1.0, 9, 255},
               {1, 0, 228, 1.0, 23, 255},
               {2, 0, 255, 1.0, 3, 255},
               {3, 0, 239, 1.0, 12, 255}});
    BrightnessShift(w, -10);
    Contrast(w, 5);
    Levels(w, {{0, 9, 255, 0.91, 7, 255},
               {1, 0, 255, 1.0, 9, 255},
               {2, 0, 224, 1.0, 3, 255},
               {3, 0, 255, 0.94, 18, 255}});
    BrightnessShift(w, -4);
    Contrast(w, -1);
    Contrast(w, 14);
    Blend(w, 0xFFFFF8F2, bmMultiply, 255);
}

void BrokenCamera(Img& w) {
    Curves(w, "BrokenCamera");
}

void InFrontLight(Img& w) {
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    Group(w, {WithColour(bmExclusion, 0xFF07102E, 255), WithColour(bmSoftLight, 0xFFCCCCCC, 127),
              WithImage(bmHardLight, c, 255)});
    c = Copy(w);
    Balance(w, c, {17, 0, -3}, {15, 14, 14}, {3, 0, 2}, L);
    Blend(w, c, bmScreen, 112);
}

void CloserBlackWhite(Img& w) {
    HSL(w, 100, 0, 100);
    Group(w, {WithColour(bmExclusion, 0xFF07122E, 255), WithColour(bmSoftLight, 0xFFCCCCCC, 128),
              WithW0(bmHardLight, 255)});
    Img c = Copy(w);
    Balance(w, c, {17, 0, -3}, {15, 14, 14}, {3, 0, 2}, L);
    Blend(w, c, bmScreen, 112);
}

void Coffee(Img& w) {
    Img c = Copy(w);
    Desaturate(c);
    Group(w, {WithImage(bmSoftLight, c, 255), WithColour(bmSoftLight, 0xFFBFA96F, 107),
              WithColour(bmExclusion, 0xFF6D8BBE, 79), WithColour(bmLighten, 0xFFAE6DBE, 23)});
}

void ColorEmboss(Img& w) {
    Convolve3x3(w, {1, 0, 1, 0, 0, 0, 1, 0, -2}, 1);
}

void CrossProcessing(Img& w) {
    Img c = Copy(w);
    Curves(c, "CrossProcessing");
    Group(w, {WithImage(bmColor, c, 255), WithColour(bmColor, 0xFFFFFF00, 25)});
}

void CrossProcessing2(Img& w) {
    Img c = Copy(w);
    GradientMap(c, {{0.25, 0xFF0066CC}, {0.5, 0xFF006600}, {0.75, 0xFFFFCC99}}, false);
    Blur(c, 6);
    Blend(w, c, bmSoftLight, 255);
    Levels(w, {{0, 10, 240}});
}

void Earlbird(Img& w) {
    HSL(w, 100, 68, 101);
    Levels(w, {{0, 0, 255, 1.19}, {1, 0, 255, 1.0, 27, 255}});
    BrightnessShift(w, 15);
    Contrast(w, 36);
    HSL(w, 100, 83, 100);
    Levels(w, {{0, 0, 235, 0.92}});
    Blend(w, 0xFFFCF3D6, bmMultiply, 255);
    Img c = Blank(w);
    RadialBlend(c, 0x00FFFFFF, 0xFFB8B8B8, bmNormal, 1.2);
    ApplyGamma(c, 2);
    Group(w, {WithImage(bmColorBurn, c, 255), WithImage(bmMultiply, c, 255),
              WithImage(bmMultiply, c, 255)});
}

void Foliage(Img& w) {
    Group(w, {WithW0(bmScreen, 105), WithColour(bmExclusion, 0xFF1A415F, 255),
              WithColour(bmSoftLight, 0xFF8DC0E7, 135), WithColour(bmMultiply, 0xFFF8EDDC, 84),
              WithW0(bmSoftLight, 212)});
    Balance(w, {}, {-17, 0, -25}, {8, 0, -17}, noL);
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    Blend(w, c, bmSoftLight, 255);
    c = Copy(w);
    HSL(c, 100, 0, 100);
    Blend(w, c, bmSoftLight, 74);
}

void FrostBite(Img& w) {
    Img c = Copy(w);
    Img d = Copy(w);
    Balance(w, d, {-100, -36, 37}, {100, -11, 28}, {-47, 8, -27}, noL);
    Blend(w, d, bmNormal, 28);
    Balance(w, {}, {-100, -46, 28}, {}, L);
    Levels(w, {{0, 18, 208, 2.1}});
    Contrast(w, 50);
    Blend(w, c, bmNormal, 125);
}

void Gotham(Img& w, int border, TColor32 borderColour) {
    Img c = Copy(w);
    HSL(c, 100, 10, 120);
    MixWithColor(c, 0xFF222B6D, 51);
    ApplyGamma(c, 2);
    SigmoidContrast(c, 1);
    SigmoidContrast(c, 1);
    w.SetSize(c.Width() + 2 * border, c.Height() + 2 * border, borderColour);
    for (int y = 0; y < c.Height(); ++y)
        std::copy_n(c.ScanLine(y), c.Width(), w.ScanLine(y + border) + border);
}

void HRandomColorBand(Img& w, int amount) {
    RandomColorBands(w, amount, false);
}
void VRandomColorBand(Img& w, int amount) {
    RandomColorBands(w, amount, true);
}

void HappyTone(Img& w) {
    Contrast(w, 50, csBlue);
    Contrast(w, 80, csGreen);
    Group(w, {WithColour(bmMultiply, 0xFFFFF799, 77), WithColour(bmLighten, 0xFF750202, 255)});
}

void HardLove(Img& w) {
    Img c = Copy(w), d = Copy(w);
    HSL(c, 120, 100, 100);
    HSL(d, 80, 100, 100);
    Group(w, {WithImage(bmSoftLight, c, 255), WithImage(bmSoftLight, d, 255)});
    Img e = Copy(w);
    Grayscale(e);
    Blend(w, e, bmLighten, 255);
}

void InFection(Img& w) {
    Curves(w, "InFection1");
    Curves(w, "InFection2");
    HSL(w, 101, 52, 100);
    Blend(w, 0xFFD69F41, bmOverlay, 255);
    Img c = Copy(w);
    Balance(w, c, {}, {-100, -8, -23}, {}, L);
    Blend(w, c, bmNormal, 64);
}

void Inkwell(Img& w) {
    Grayscale(w);
    Curves(w, "Inkwell");
    BrightnessShift(w, -10);
    Contrast(w, 48);
}

void Kelvin(Img& w, const Img* mask) {
    AutoGamma(w);
    HSL(w, 100, 50, 120);
    TwoColourMultiply(w, 0xFFFF9900, 254, 254);
    if (mask) OverlayImage(w, *mask);
}

void Lomo(Img& w) {
    Contrast(w, 170, csRed);
    Contrast(w, 170, csRed);
    Contrast(w, 170, csGreen);
    Contrast(w, 170, csGreen);
    RadialBlend(w, 0xFFFFFFFF, 0xFF000000, bmMultiply, 1);
}

void Nashville(Img& w, const Img* mask) {
    TintByLuminance(w, 0xFF222B6D, true);
    TintByLuminance(w, 0xFFF7DAAE, false);
    SigmoidContrast(w, 1);
    HSL(w, 100, 150, 100);
    AutoGamma(w);
    if (mask) OverlayImage(w, *mask);
}

void Rainbow(Img& w) {
    auto d = Stretched(w, LoadJpegResource("QRX_RAINBOW"));
    Earlbird(w);
    HSL(w, 100, 100, 120);
    Img c = Blank(w);
    RadialBlend(c, 0x00FFFFFF, 0xFFB8B8B8, bmNormal, 1.2);
    ApplyGamma(c, 2);
    if (d)
        Group(w, {WithImage(bmScreen, *d, 255), WithImage(bmColorBurn, c, 255)});
    else
        Blend(w, c, bmColorBurn, 255);
}

void SeaTuneup(Img& w) {
    Curves(w, "SeaTuneup");
    HSL(w, 100, 65, 100);
}

void SemiVintageRed(Img& w) {
    Balance(w, {}, {86, -52, -62}, {}, noL);
    HSL(w, 100, 76, 100);
    Curves(w, "SemiVintageRed");
    HSL(w, 100, 81, 100);
}

void SkyEnhancer(Img& w) {
    Curves(w, "SkyEnhancer1");
    Curves(w, "SkyEnhancer2");
    Img c = Copy(w);
    HSL(c, 100, 49, 100);
    Blend(w, c, bmDarken, 128);
}

void SmartCold(Img& w) {
    HSL(w, 100, 19, 100);
    AutoLevels(w);
    Curves(w, "SmartCold");
}

void SmartSepia(Img& w) {
    HSL(w, 100, 0, 100);
    AutoLevels(w);
    Curves(w, "SmartSepia");
}

void SoftElegance(Img& w) {
    SelfBlend(w, bmSoftLight, 255);
    HSL(w, 100, 50, 100);
    Balance(w, {}, {-17, 16, -20}, {}, L);
    Curves(w, "SoftElegance");
    Levels(w, {{0, 51, 249}});
    Img c = Copy(w);
    Blur(c, 28);
    Blend(w, c, bmNormal, 38);
    Balance(w, {}, {23, 0, -18}, {}, L);
}

void SoftLove(Img& w) {
    for (double hue : {120.0, 80.0}) {
        Img c = Copy(w);
        HSL(c, hue, 100, 100);
        Blur(c, 16);
        Blend(w, c, bmSoftLight, 255);
    }
    Img c = Copy(w);
    Grayscale(c);
    Blend(w, c, bmLighten, 255);
}

void SunshineBeach(Img& w, const Img* mask) {
    auto d = Stretched(w, LoadJpegResource("QRX_SUNSHINE"));
    if (!d) return;
    SigmoidContrast(w, 1);
    SigmoidContrast(w, 1);
    Group(w, {WithColour(bmSoftLight, 0xFFAF6F00, 200), WithImage(bmScreen, *d, 255)});
    if (mask) OverlayImage(w, *mask);
}

void Toaster(Img& w) {
    TintByLuminance(w, 0xFF330000, true);
    HSL(w, 100, 80, 150);
    ApplyGamma(w, 0.8);
    SigmoidContrast(w, 1);
    SigmoidContrast(w, 1);
    RadialBlend(w, 0x00000000, 0xFFCDC1C5, bmMultiply, 1);
    RadialBlend(w, 0xFFFF9966, 0x00000000, bmMultiply, 1.55);
    HSL(w, 100, 100, 140);
}

void WaterExposure(Img& w) {
    Curves(w, "WaterExposure1");
    Curves(w, "WaterExposure2");
}

void XProll(Img& w) {
    Levels(w,
           {{0, 0, 255, 0.77}, {1, 28, 255, 1.09}, {2, 0, 255, 1.06}, {3, 0, 255, 1.15, 45, 255}});
    BrightnessShift(w, 12);
    Contrast(w, 60);
    Levels(w, {{0, 15, 243, 1.03, 0, 238},
               {1, 49, 255, 2.35, 11, 232},
               {2, 0, 255, 1.15, 0, 250},
               {3, 0, 255, 0.58, 56, 238}});
    Contrast(w, 36);
    Levels(w, {{3, 0, 255, 1.0, 0, 241}});
    Levels(w, {{3, 0, 255, 1.0, 14, 255}});
    Blend(w, 0xFFFCFFEB, bmMultiply, 255);
}

} // namespace pixmora::recipe
