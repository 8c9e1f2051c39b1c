// The recipes of the named looks. Each reads step for step like its definition in the
// recipe notation; the notation's vocabulary is in RecipeSteps.h.
#include "Recipes.h"

#include "ApplyImage.h"
#include "AssetPacks.h"
#include "ColorSpace.h"
#include "Distortions.h"
#include "Gradient.h"
#include "GradientMasks.h"
#include "PixelOps.h"
#include "RecipeSteps.h"

#include <cmath>
#include <tuple>

namespace pixmora::recipe {

namespace {

// Named flags for the recipe calls. L and noL fill Balance's preserveLuminosity argument, and
// reversed fills GradientMap's reversed argument, so each call reads like its recipe line.
constexpr bool L = true, noL = false, reversed = true;

// The copper glow of Copper and CopperFilter2: a white core fading through green into
// near-black.
const std::vector<Stop> kCopperGlow = {{0, 0xFFFFFFFF},    {0.02, 0xFFFFFFFF}, {0.12, 0xFF94B163},
                                       {0.78, 0xFF0E1406}, {0.89, 0xFF0E1406}, {0.99, 0xFF0E1406}};

// The warm diagonal of the Yellow Burst, vintage, pale and blossom looks.
const std::vector<Stop> kWarmDiagonal = {
    {0, 0xFF97461A}, {0.3, 0xFFFBD8C5}, {0.83, 0xFF6C2E16}, {1, 0xFFEFDBCD}};

// The signed offsets of the canvas texture: a woven pattern of horizontal and vertical
// threads with a little grain, in -75..75, beginning with the rows the look is known by.
const std::array<std::array<std::int8_t, 128>, 128>& CanvasTable() {
    // The immediately invoked lambda builds the table once, on the first call. A function-local
    // static is initialised only once even if several threads call CanvasTable together, and every
    // later call returns that same table.
    static const auto table = [] {
        std::array<std::array<std::int8_t, 128>, 128> t{};
        // The grain starts from a fixed seed, so every run builds the same table and the canvas
        // look comes out the same from one session to the next.
        std::uint32_t seed = 0x2545F491u;
        auto grain = [&] {
            // One linear congruential step in 32-bit unsigned arithmetic. Wrap-around on overflow
            // is well defined for unsigned types and is part of the sequence.
            seed = seed * 1664525u + 1013904223u;
            // Only the top five bits are kept: seed >> 27 lies in 0..31.
            return int(seed >> 27) - 16; // -16..15
        };
        // The grain is drawn once per cell in row-major order. Swapping the loops or skipping
        // cells would change which cell gets which grain value.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Threads four pixels wide, over and under in a checker of 4 × 4 cells.
                const bool warp = ((x / 4) + (y / 4)) % 2 == 0;
                // Across a thread the profile is a half sine sampled at four points. (x % 4 +
                // 0.5)/4 gives 0.125, 0.375, 0.625 and 0.875 of π, so across is about 0.383,
                // 0.924, 0.924 and 0.383, and the middle two pixels stand highest. Warp cells read
                // the column and the other cells read the row, so the threads run one way in one
                // checker colour and the other way in the other.
                const double across = std::sin(M_PI * ((warp ? x : y) % 4 + 0.5) / 4.0);
                // 48·0.924 − 24 ≈ 20.35 rounds to 20, and 48·0.383 − 24 ≈ −5.6 rounds to −6.
                // Adding grain of −16..15 puts a generated cell in −22..35.
                const int v = int(std::lround(48.0 * across - 24.0)) + grain();
                // The value is stored as a signed byte, held to the −75..75 range the table
                // promises.
                t[y][x] = std::int8_t(std::clamp(v, -75, 75));
            }
        // These fixed values overwrite the first sixteen cells of rows 0 and 1 after the loop.
        // Grain was still drawn for those cells, so the rest of the table is the same as it would
        // be without the overwrite.
        const std::int8_t row0[] = {0,   5,   -3, -13, 13,  10,  -11, 6,
                                    -11, -14, 29, 43,  -18, -40, 24,  4};
        const std::int8_t row1[] = {-10, -5,  -24, -47, -9,  -7,  -39, -3,
                                    -17, -32, 24,  41,  -25, -66, -12, -17};
        // Copies exactly sixteen entries into the start of each row. Entries 16..127 of rows 0 and
        // 1 keep their generated values.
        std::copy(std::begin(row0), std::end(row0), t[0].begin());
        std::copy(std::begin(row1), std::end(row1), t[1].begin());
        return t;
    }();
    // The reference points into the static table, so it stays valid for the rest of the program.
    return table;
}

// Adds one signed offset to red, green and blue of each pixel, tiling the 128 × 128 table from the
// top-left corner. Alpha is kept. The strength is depth/4 per table unit: at depth 3 a cell of 20
// adds 15, so a channel of 100 becomes 115 and one of 250 is held at 255.
void CanvasTexture(Img& w, int depth) {
    const auto& t = CanvasTable();
    // Computed in float. Depth 0 makes every offset 0, and each channel then rounds back to its
    // own value, leaving the image unchanged.
    const float m = float(depth) * 0.25f;
    for (int y = 0; y < w.Height(); ++y) {
        TColor32* row = w.ScanLine(y);
        for (int x = 0; x < w.Width(); ++x) {
            // x % 128 and y % 128 wrap the table. Both are non-negative because the loops start at
            // 0.
            const float offset = m * float(t[y % 128][x % 128]);
            auto ch = [&](int c) {
                // nearbyint rounds in the current rounding mode, which by default is to nearest
                // with ties to even. The clamp stops the uint8_t cast from wrapping. Example at
                // depth 3 and cell −22: 5 − 16.5 = −11.5 rounds to −12 and becomes 0.
                return std::uint8_t(std::clamp(int(std::nearbyint(float(c) + offset)), 0, 255));
            };
            const TColor32 p = row[x];
            // Alpha comes straight from the source pixel, so transparent areas stay transparent
            // under the texture.
            row[x] = Color32(ch(RedComponent(p)), ch(GreenComponent(p)), ch(BlueComponent(p)),
                             AlphaComponent(p));
        }
    }
}

// The random colour bands: horizontal bands of height a, or vertical ones of width a.
void RandomColorBands(Img& w, int amount, bool vertical, const TRandomSource& random) {
    // The band size is forced into 50..200, so an amount of 20 acts as 50 and one of 500 acts as
    // 200. Both callers pass 100.
    const int a = std::clamp(amount, 50, 200);
    // The bands are painted on a blank scratch image of W's size and laid over W only at the end.
    Img c = Blank(w);
    const int extent = vertical ? w.Width() : w.Height();
    // n whole bands fit along the extent and r pixels are left over. For a height of 450 with a =
    // 100, n = 4 and r = 50.
    const int n = extent / a, r = extent % a;
    // All colours for this call come from one stream built from the caller's source, drawn in band
    // order.
    TRandomStream draw(random);
    const auto channel = [&] { return std::uint8_t(draw.Below(255)); }; // 0..254
    // With a remainder, the first band starts r/2 − a so the pattern is centred. With r = 50 the n
    // + 2 = 6 bands start at −75, 25, 125, 225, 325 and 425, covering 0..450 with a 25-pixel part
    // band at each end. With r = 0 they start at 0, and the last two start at or beyond the far
    // edge.
    int start = r == 0 ? 0 : r / 2 - a;
    for (int i = 0; i < n + 2; ++i, start += a) {
        // Initialisers in one declaration run left to right, so red is drawn first, then green,
        // then blue. Each of the n + 2 bands takes exactly three values, including bands that lie
        // partly or wholly outside the image.
        const std::uint8_t red = channel(), green = channel(), blue = channel();
        const TColor32 colour = Color32(red, green, blue);
        if (vertical)
            c.FillRectS(start, 0, start + a, c.Height(), colour);
        else
            c.FillRectS(0, start, c.Width(), start + a, colour);
    }
    // Soft Light at full strength, so the bands tint W rather than replace it.
    Blend(w, c, bmSoftLight, 255);
}

// Returns a new blank image of W's size with the picture stretched over it, or null when no
// picture was loaded. The loaded picture is owned by the parameter and freed on return; only the
// stretched copy lives on.
std::unique_ptr<TBitmap32> Stretched(const Img& w, std::unique_ptr<TBitmap32> picture) {
    if (!picture) return nullptr;
    auto d = std::make_unique<Img>(Blank(w));
    OverlayImage(*d, *picture);
    return d;
}

// Recipes that overlay a frame mask load it for the run and free it afterwards; without
// the mask they run without it.
void WithMask(Img& w, const char* resource, void (*look)(Img&, const Img*)) {
    // The mask is owned here and freed when WithMask returns, after the look has finished with it.
    // When loading gives no image, mask.get() is null and the look skips its overlay.
    std::unique_ptr<TBitmap32> mask = LoadPngResource(resource);
    look(w, mask.get());
}

// Depth 3 gives 0.75 per table unit, so table values of −22..35 shift each channel by about
// −16..26.
void ApplyCanvas(Img& w) {
    CanvasTexture(w, 3);
}

// The grey copy is taken before HSL changes W, so the Overlay at 94 brings back the tones of the
// photo as it came in. Two rounds of levels, brightness and contrast follow. The closing Multiply
// by a light colour at full strength can only keep or darken each channel.
void Brannan(Img& w) {
    Img c = Copy(w);
    Grayscale(c);
    HSL(w, 100, 70, 100);
    Blend(w, c, bmOverlay, 94);
    // Each row lists only the parts that differ from the identity. {R, in(0, 228), out(23, 255)}
    // keeps gamma 1.0 and maps red input 0..228 onto 23..255.
    Levels(w, {{All, out(9, 255)},
               {R, in(0, 228), out(23, 255)},
               {G, out(3, 255)},
               {B, in(0, 239), out(12, 255)}});
    BrightnessShift(w, -10);
    Contrast(w, 5);
    Levels(w, {{All, in(9, 255), gamma(0.91), out(7, 255)},
               {R, out(9, 255)},
               {G, in(0, 224), out(3, 255)},
               {B, gamma(0.94), out(18, 255)}});
    BrightnessShift(w, -4);
    // Contrast −1 and then +14 are two separate passes, run in the order the recipe lists them.
    Contrast(w, -1);
    Contrast(w, 14);
    Blend(w, 0xFFFFF8F2, bmMultiply, 255);
}

// BrokenCamera is also a step of ArgentaFilter3, ExtremeVintageFilter1, ExtremeVintageFilter2
// (twice), OldSchoolFilter3 and PsychoFilter3, so changing it changes those looks as well.
void BrokenCamera(Img& w) {
    Curves(w, "BrokenCamera");
}

// Looks that are one curves preset; the filter series runs them as steps.
void OverallMoodHappyness(Img& w) {
    // These four one-preset looks are steps of the filter series below, so a change to any of them
    // reaches several other looks.
    Curves(w, "OverallMoodHappyness");
}
void OverallMoodSadness(Img& w) {
    Curves(w, "OverallMoodSadness");
}
void RetroFeelingBurned(Img& w) {
    Curves(w, "RetroFeelingBurned");
}
void RetroFeelingDodged(Img& w) {
    Curves(w, "RetroFeelingDodged");
}

// C is a copy of the photo with its saturation scaled to 0, and it becomes the Hard Light source
// of the group.
void InFrontLight(Img& w) {
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    // Each pixel goes through Exclusion, Soft Light and Hard Light before the next pixel is
    // touched.
    Group(w, {WithColour(bmExclusion, 0xFF07102E, 255), WithColour(bmSoftLight, 0xFFCCCCCC, 127),
              WithImage(bmHardLight, c, 255)});
    // Refilling C with the grouped W gives it W's size and reuses its buffer. Balance then writes
    // its result into C.
    Copy(c, w);
    // This is the two-image form of Balance: it reads W and writes C. W keeps the group's result
    // until the Screen blend lays the balanced copy over it at 112.
    Balance(w, c, {17, 0, -3}, {15, 14, 14}, {3, 0, 2}, L);
    Blend(w, c, bmScreen, 112);
}

// The same recipe as InFrontLight, with two differences: W itself has its saturation scaled to 0
// first, and the group's Hard Light takes W0, the grey pixel as the group found it, instead of a
// separate copy. The exclusion colour also differs a little. The balance into C and the Screen at
// 112 are the same.
void CloserBlackWhite(Img& w) {
    HSL(w, 100, 0, 100);
    Group(w, {WithColour(bmExclusion, 0xFF07122E, 255), WithColour(bmSoftLight, 0xFFCCCCCC, 128),
              WithW0(bmHardLight, 255)});
    Img c = Copy(w);
    Balance(w, c, {17, 0, -3}, {15, 14, 14}, {3, 0, 2}, L);
    Blend(w, c, bmScreen, 112);
}

// A desaturated copy of the photo is the group's first Soft Light. Three colour blends then follow
// for each pixel.
void Coffee(Img& w) {
    Img c = Copy(w);
    Desaturate(c);
    Group(w, {WithImage(bmSoftLight, c, 255), WithColour(bmSoftLight, 0xFFBFA96F, 107),
              WithColour(bmExclusion, 0xFF6D8BBE, 79), WithColour(bmLighten, 0xFFAE6DBE, 23)});
}

// A single 3 × 3 convolution whose kernel weights sum to 1 + 1 + 1 − 2 = 1.
void ColorEmboss(Img& w) {
    Convolve3x3(w, {1, 0, 1, 0, 0, 0, 1, 0, -2}, 1);
}

// The curves go into a copy, and the Color blend takes only hue and saturation from it, so W keeps
// its own luminosity. A Color blend with a single colour at alpha 25 follows for each pixel.
void CrossProcessing(Img& w) {
    Img c = Copy(w);
    Curves(c, "CrossProcessing");
    Group(w, {WithImage(bmColor, c, 255), WithColour(bmColor, 0xFFFFFF00, 25)});
}

void CrossProcessing2(Img& w) {
    Img c = Copy(w);
    // The gradient map turns the copy's grey levels into colours using stops from 0.25 to 0.75. A
    // blur of 6 softens it before Soft Light, and levels then stretch input 10..240 on all
    // channels.
    GradientMap(c, {{0.25, 0xFF0066CC}, {0.5, 0xFF006600}, {0.75, 0xFFFFCC99}}, false);
    Blur(c, 6);
    Blend(w, c, bmSoftLight, 255);
    Levels(w, {{All, in(10, 240)}});
}

// Earlbird is also the first stage of Rainbow, so changes here reach Rainbow too.
void Earlbird(Img& w) {
    HSL(w, 100, 68, 101);
    Levels(w, {{All, gamma(1.19)}, {R, out(27, 255)}});
    BrightnessShift(w, 15);
    Contrast(w, 36);
    HSL(w, 100, 83, 100);
    Levels(w, {{All, in(0, 235), gamma(0.92)}});
    Blend(w, 0xFFFCF3D6, bmMultiply, 255);
    // The vignette mask runs from transparent white at the centre to grey at the edge at scale
    // 1.2, and gamma 2 is then applied to it. The group applies this one mask three times per
    // pixel: Color Burn, then two Multiplies.
    Img c = Blank(w);
    Vignette(c, 0x00FFFFFF, 0xFFB8B8B8, bmNormal, 1.2);
    ApplyGamma(c, 2);
    Group(w, {WithImage(bmColorBurn, c, 255), WithImage(bmMultiply, c, 255),
              WithImage(bmMultiply, c, 255)});
}

void Foliage(Img& w) {
    // W0 is the pixel as the group found it. Both W0 blends therefore use the incoming pixel, even
    // though three colour blends come between them.
    Group(w, {WithW0(bmScreen, 105), WithColour(bmExclusion, 0xFF1A415F, 255),
              WithColour(bmSoftLight, 0xFF8DC0E7, 135), WithColour(bmMultiply, 0xFFF8EDDC, 84),
              WithW0(bmSoftLight, 212)});
    // The in-place form of Balance: W is both source and destination. Shadows stay as they are ({}
    // is all zero), midtones and highlights shift, and luminosity is not preserved.
    Balance(w, {}, {-17, 0, -25}, {8, 0, -17}, noL);
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    Blend(w, c, bmSoftLight, 255);
    // The second grey copy is taken after the first Soft Light, so it greys the already blended
    // image, and it is laid over at only 74.
    Copy(c, w);
    HSL(c, 100, 0, 100);
    Blend(w, c, bmSoftLight, 74);
}

// C keeps the photo as it came in and returns at the end at alpha 125. D is only the target of the
// first balance.
void FrostBite(Img& w) {
    Img c = Copy(w);
    Img d = Copy(w);
    // Balance writes into D, which is laid over W at 28. The next Balance works on W in place,
    // with luminosity preserved.
    Balance(w, d, {-100, -36, 37}, {100, -11, 28}, {-47, 8, -27}, noL);
    Blend(w, d, bmNormal, 28);
    Balance(w, {}, {-100, -46, 28}, {}, L);
    Levels(w, {{All, in(18, 208), gamma(2.1)}});
    Contrast(w, 50);
    Blend(w, c, bmNormal, 125);
}

// Gotham grows W: the processed photo comes back framed by border pixels of borderColour on every
// side. With border 20, a 640 × 480 photo comes back as 680 × 520.
void Gotham(Img& w, int border, TColor32 borderColour) {
    // The photo must be copied out first, because SetSize below resizes W and fills it with the
    // border colour.
    Img c = Copy(w);
    HSL(c, 100, 10, 120);
    MixWithColor(c, 0xFF222B6D, 51);
    ApplyGamma(c, 2);
    SigmoidContrast(c, 1);
    SigmoidContrast(c, 1);
    // C keeps the photo's own size, so it is drawn at (border, border), inside the frame.
    w.SetSize(c.Width() + 2 * border, c.Height() + 2 * border, borderColour);
    c.SetDrawMode(dmOpaque); // its pixels replace the border colour
    c.DrawTo(w, border, border);
}

void HRandomColorBand(Img& w, const TRandomSource& random) {
    // 100-pixel bands, which is already inside RandomColorBands' 50..200 range. The vertical
    // variant below differs only in direction.
    RandomColorBands(w, 100, false, random);
}
void VRandomColorBand(Img& w, const TRandomSource& random) {
    RandomColorBands(w, 100, true, random);
}

void HappyTone(Img& w) {
    // Per-channel contrast: blue 50, green 80. Red is not touched.
    Contrast(w, 50, chBlue);
    Contrast(w, 80, chGreen);
    Group(w, {WithColour(bmMultiply, 0xFFFFF799, 77), WithColour(bmLighten, 0xFF750202, 255)});
}

// Both hue-scaled copies come from the same W and are applied per pixel in one group. In SoftLove,
// by contrast, the second copy is taken after the first blend.
void HardLove(Img& w) {
    Img c = Copy(w), d = Copy(w);
    HSL(c, 120, 100, 100);
    HSL(d, 80, 100, 100);
    Group(w, {WithImage(bmSoftLight, c, 255), WithImage(bmSoftLight, d, 255)});
    Img e = Copy(w);
    Grayscale(e);
    // Lighten keeps the larger value of each channel, so only channels darker than the pixel's
    // grey are raised.
    Blend(w, e, bmLighten, 255);
}

void InFection(Img& w) {
    Curves(w, "InFection1");
    Curves(w, "InFection2");
    HSL(w, 101, 52, 100);
    Blend(w, 0xFFD69F41, bmOverlay, 255);
    Img c = Copy(w);
    Balance(w, c, {}, {-100, -8, -23}, {}, L);
    // Balance reads W and writes its midtone shift into C, and C is mixed back in at 64.
    Blend(w, c, bmNormal, 64);
}

void Inkwell(Img& w) {
    // Greyscale runs first, so the Inkwell preset acts on three equal channels.
    Grayscale(w);
    Curves(w, "Inkwell");
    BrightnessShift(w, -10);
    Contrast(w, 48);
}

// The mask is laid over last, above every tonal step. A null mask skips only that step.
void Kelvin(Img& w, const Img* mask) {
    AutoGamma(w);
    HSL(w, 100, 50, 120);
    TwoColorMultiply(w, 0xFFFF9900, 254, 254);
    if (mask) OverlayImage(w, *mask);
}

void Lomo(Img& w) {
    // Red and green each get contrast 170 twice, as two passes. Blue is left alone before the
    // Multiply vignette.
    Contrast(w, 170, chRed);
    Contrast(w, 170, chRed);
    Contrast(w, 170, chGreen);
    Contrast(w, 170, chGreen);
    Vignette(w, 0xFFFFFFFF, 0xFF000000, bmMultiply, 1);
}

// Two luminance tints with opposite flags, then contrast, saturation and AutoGamma. The mask goes
// on last when one is given.
void Nashville(Img& w, const Img* mask) {
    TintByLuminance(w, 0xFF222B6D, true);
    TintByLuminance(w, 0xFFF7DAAE, false);
    SigmoidContrast(w, 1);
    HSL(w, 100, 150, 100);
    AutoGamma(w);
    if (mask) OverlayImage(w, *mask);
}

void Rainbow(Img& w) {
    // The picture is stretched to W's size before Earlbird runs. Earlbird does not change W's
    // size, so D still matches W for the group.
    auto d = Stretched(w, LoadJpegResource("QRX_RAINBOW"));
    Earlbird(w);
    HSL(w, 100, 100, 120);
    Img c = Blank(w);
    Vignette(c, 0x00FFFFFF, 0xFFB8B8B8, bmNormal, 1.2);
    ApplyGamma(c, 2);
    // With the picture, each pixel gets Screen with it and then Color Burn with the vignette mask.
    // Without it, only the Color Burn is applied.
    if (d)
        Group(w, {WithImage(bmScreen, *d, 255), WithImage(bmColorBurn, c, 255)});
    else
        Blend(w, c, bmColorBurn, 255);
}

// SeaTuneup is also the last step of OldSchoolFilter2.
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
    // Darken at 128 with a copy whose saturation is scaled to 49 after the two presets.
    Blend(w, c, bmDarken, 128);
}

// The order matters: AutoLevels measures the image after its saturation is reduced, and the preset
// then acts on the stretched result. SmartCold is a step of all three OldSchool filters.
void SmartCold(Img& w) {
    HSL(w, 100, 19, 100);
    AutoLevels(w);
    Curves(w, "SmartCold");
}

// Saturation is scaled to 0, then AutoLevels stretches the grey image before the sepia preset.
// SmartSepia also opens OldSchoolFilter2.
void SmartSepia(Img& w) {
    HSL(w, 100, 0, 100);
    AutoLevels(w);
    Curves(w, "SmartSepia");
}

void SoftElegance(Img& w) {
    // W is blended in Soft Light with itself at full strength before any other step.
    SelfBlend(w, bmSoftLight, 255);
    HSL(w, 100, 50, 100);
    Balance(w, {}, {-17, 16, -20}, {}, L);
    Curves(w, "SoftElegance");
    Levels(w, {{All, in(51, 249)}});
    Img c = Copy(w);
    Blur(c, 28);
    Blend(w, c, bmNormal, 38);
    Balance(w, {}, {23, 0, -18}, {}, L);
}

// Each pass takes its copy from W as it now stands, so the 80 pass sees the result of the 120
// pass. Each copy is hue-scaled, blurred by 16 and laid over in Soft Light. The c in the loop is
// destroyed at the end of each pass; the c after the loop is a different image.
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
    // Without the picture the look returns at once, and W is left untouched, mask included.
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
    // Two Multiply vignettes: one from a transparent centre to a pale edge at scale 1, then one
    // from a coloured centre to a transparent edge at 1.55.
    Vignette(w, 0x00000000, 0xFFCDC1C5, bmMultiply, 1);
    Vignette(w, 0xFFFF9966, 0x00000000, bmMultiply, 1.55);
    HSL(w, 100, 100, 140);
}

// WaterExposure is a step of FashionMagFilter3, OldSchoolFilter3, PsychoFilter1 (twice) and
// PsychoFilter3.
void WaterExposure(Img& w) {
    Curves(w, "WaterExposure1");
    Curves(w, "WaterExposure2");
}

void XProll(Img& w) {
    // Rows may omit parts: {G, gamma(1.06)} keeps input 0..255 and output 0..255.
    Levels(w, {{All, gamma(0.77)},
               {R, in(28, 255), gamma(1.09)},
               {G, gamma(1.06)},
               {B, gamma(1.15), out(45, 255)}});
    BrightnessShift(w, 12);
    Contrast(w, 60);
    Levels(w, {{All, in(15, 243), gamma(1.03), out(0, 238)},
               {R, in(49, 255), gamma(2.35), out(11, 232)},
               {G, gamma(1.15), out(0, 250)},
               {B, gamma(0.58), out(56, 238)}});
    Contrast(w, 36);
    // Blue output is first narrowed to 0..241, and a separate levels pass then maps the result
    // onto 14..255. Being two passes, the second works on the output of the first.
    Levels(w, {{B, out(0, 241)}});
    Levels(w, {{B, out(14, 255)}});
    Blend(w, 0xFFFCFFEB, bmMultiply, 255);
}

void BlueBreeze(Img& w) {
    Curves(w, "BlueBreeze1");
    Img c = Blank(w);
    // Geometry {135, 2.0} on 800 × 600: d = 2·300 = 600, and P(135°) = (400 − 424, 300 + 424) =
    // (−24, 724). The gradient runs from P(315°) = (824, −124) to (−24, 724), so both ends lie
    // outside the image.
    LinearGradient(
        c, {135, 2.0},
        {.opacity = opaque,
         .stops = {{0, 0xFF97461A}, {0.3, 0xFFFBD8C5}, {0.73, 0xFF958181}, {1, 0xFF5F7287}}});
    Blend(w, c, bmHardLight, 128);
    // New blue = 0.12·R + 0·G + 0.64·B with a constant of 0. Only the blue row is listed. The
    // second Mixer works on the result of the first.
    Mixer(w, {{B, 0.12f, 0, 0.64f}});
    Mixer(w, {{B, -0.1f, 0.26f, 1.02f}});
    Curves(w, "BlueBreeze2");
    Group(w, {WithColour(bmHue, 0xFF792C31, 51), WithColour(bmDifference, 0xFF942323, 51),
              WithColour(bmSoftLight, 0xFFA5BFDF, 51)});
    Balance(w, {0, 2, 5}, {0, -1, 3}, {12, 2, 10}, noL);
}

namespace {
// Blue Night and Green Night share everything up to the Contrast(1) step.
void NightBase(Img& w, std::string_view curves1) {
    // The shared opening of Blue Night and Green Night. Only the first curves preset differs
    // between the two looks.
    Balance(w, {0, 0, -10}, {0, 0, 8}, {}, noL);
    Curves(w, curves1);
    Blend(w, 0xFF495CBF, bmSoftLight, 107);
    Img c = Blank(w);
    // The centre moves by 0.099 of the width and −0.045 of the height: on 800 × 600, M ≈ (479,
    // 273). The radius point lies 1.8·300 = 540 away at 55.3°. The first stop is at 0.12, and the
    // midpoint 0.2 belongs to colour stop 1.
    RadialGradient(
        c, {55.3, 1.8, 0.099, -0.045},
        {.opacity = opaque,
         .stops = {{0.12, 0xFF94B163}, {0.78, 0xFF0E1406}, {0.89, 0xFF0E1406}, {0.99, 0xFF0E1406}},
         .mid = 0.2,
         .midAt = 1});
    Blend(w, c, bmSoftLight, 128);
    TowardWhite(w, 3);
    // The last shared step. After this, BlueNight adds a second radial gradient, while GreenNight
    // goes straight to a colour Soft Light.
    Contrast(w, 1);
}
} // namespace

void BlueNight(Img& w) {
    NightBase(w, "BlueNight1");
    Img c = Blank(w);
    // Offset on 800 × 600: M ≈ (492, 209), and the radius point lies 450 away at 67.62°. The
    // midpoint 0.36 belongs to stop 0.
    RadialGradient(c, {67.62, 1.5, 0.115, -0.152},
                   {.opacity = opaque,
                    .stops = {{0, 0xFF99CBFF}, {0.61, 0xFF183099}, {1, 0xFF0A1029}},
                    .mid = 0.36,
                    .midAt = 0});
    Blend(w, c, bmSoftLight, 179);
    Curves(w, "BlueNight2");
    Blend(w, 0xFF28337A, bmOverlay, 77);
}

void GreenNight(Img& w) {
    NightBase(w, "GreenNight1");
    // A colour Soft Light at full strength stands in for BlueNight's second gradient. Both looks
    // end with the same Overlay at 77.
    Blend(w, 0xFF364531, bmSoftLight, 255);
    Curves(w, "GreenNight2");
    Blend(w, 0xFF28337A, bmOverlay, 77);
}

void ColdColors(Img& w) {
    Img c = Blank(w);
    // The same centre offset and scale as BlueNight's second gradient, but at angle 90 and with
    // different stops.
    RadialGradient(c, {90, 1.5, 0.115, -0.152},
                   {.opacity = opaque,
                    .stops = {{0, 0xFF99CBE1}, {0.5, 0xFF183099}, {1, 0xFF0A1029}},
                    .mid = 0.36,
                    .midAt = 0});
    Blend(w, c, bmSoftLight, 179);
    Curves(w, "ColdColors");
    Group(w, {WithColour(bmHue, 0xFF26468C, 140), WithColour(bmSoftLight, 0xFF87898F, 102)});
}

void Copper(Img& w) {
    Blend(w, 0xFFA36253, bmSoftLight, 204);
    Img c = Blank(w);
    // The copper glow with its midpoint at stop 3. CopperFilter2 uses the same stops with midAt 4.
    RadialGradient(c, {44, 2.0}, {.opacity = opaque, .stops = kCopperGlow, .mid = 0.2, .midAt = 3});
    // Two groups, each blended pixel by pixel: the glow image and a hue blend first, then Lighten
    // and Difference colours.
    Group(w, {WithImage(bmSoftLight, c, 102), WithColour(bmHue, 0xFF3B302D, 128)});
    Group(w, {WithColour(bmLighten, 0xFF2E2320, 26), WithColour(bmDifference, 0xFF27110C, 74)});
    Curves(w, "Copper");
    Blend(w, 0xFFB18D10, bmHue, 51);
}

void DarkMagic(Img& w) {
    // Desaturated copy laid over in Multiply at full strength, which darkens W by its own grey.
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    Blend(w, c, bmMultiply, 255);
    // C's buffer is reused throughout the recipe, and it is blanked to W's size before each
    // gradient.
    Blank(c, w);
    // Reversed radial gradient with fading opacity, scale 1.4, and midpoint 0.95 of stop 0.
    RadialGradient(c, {90, 1.4},
                   {.opacity = fading,
                    .stops = {{0, 0xFF1D0D1B}, {1, 0xFFFFFFFF}},
                    .mid = 0.95,
                    .midAt = 0,
                    .reversed = true});
    Blend(w, c, bmHardLight, 128);
    Blank(c, w);
    LinearGradient(
        c, {90, 1.0},
        {.opacity = fading, .stops = {{0, 0xFF1A1D3D}, {1, 0xFFFFFFFF}}, .reversed = true});
    Blend(w, c, bmMultiply, 179);
    Blank(c, w);
    LinearGradient(c, {90, 1.0}, {.opacity = fading, .stops = {{0, 0xFF201218}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmMultiply, 153);
    Blank(c, w);
    RadialGradient(c, {90, 1.0}, {.opacity = fading, .stops = {{0, 0xFFFAFAD2}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmOverlay, 128);
    // The gradient map reads W's grey levels as they are now, with the colour stops reversed, and
    // the result is mixed back in Hue at 128.
    Copy(c, w);
    GradientMap(c, {{0, 0xFFD0A597}, {1, 0xFF290633}}, reversed);
    Blend(w, c, bmHue, 128);
    Balance(w, {-16, 0, 7}, {17, 26, 22}, {0, 0, -47}, L);
    Curves(w, "DarkMagic");
    Blank(c, w);
    // Both stops have the same colour, so only the fading opacity varies across this gradient.
    LinearGradient(
        c, {90, 1.0},
        {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}}, .reversed = true});
    Blend(w, c, bmSoftLight, 204);
}

void MissingMile(Img& w) {
    // C first holds the desaturated, lightened copy used for Darken. RingMask then overwrites it
    // with the ring mask.
    Img c = Copy(w);
    Desaturate(c);
    HSL(c, 100, 100, 106);
    Blend(w, c, bmDarken, 255);
    // With q = 10 on 800 × 600, the ellipse box runs from (−80, −60) to (879, 659) with
    // round(0.4·600) = 240 rings, so the mask's outer rim lies outside the image.
    RingMask(c, w, 10);
    // Each pixel first gets black in Normal at strength 255 − mask blue: a white centre gives 0,
    // and the outer grey's blue of 111 gives 144. A Soft Light with the grey of the pixel's green,
    // read after the black blend, follows at 255.
    MaskedGroup(w, c,
                {WithColour(bmNormal, 0xFF000000, RingShade), WithGreyOfGreen(bmSoftLight, 255)});
}

// The exclusion colour is a parameter; the table's entry passes its own value.
void Polaroid(Img& w, TColor32 exclusion) {
    HSL(w, 100, 80, 100);
    Group(w, {WithColour(bmSoftLight, 0xFFC8C8C8, 255), WithColour(bmExclusion, exclusion, 255)});
    Img c = Blank(w);
    const int width = w.Width(), height = w.Height();
    // On 800 × 600 the box runs from (−8, −6) to (808, 606), with RoundEven(0.21·600) = 126 rings
    // from black to white.
    EllipseGradient(c, {-width / 100, -height / 100}, {width + width / 100, height + height / 100},
                    int(RoundEven(0.21 * std::min(width, height))), 0xFF000000, 0xFFFFFFFF);
    // g = (blue of C)·60 div 100.
    constexpr MaskStrength g = [](TColor32 v) { return BlueComponent(v) * 60 / 100; };
    // g uses integer arithmetic: mask blue 255 gives 153, blue 100 gives 60, and blue 0 gives 0.
    // W0 Multiply and the colour Overlay use g, while the Soft Light with the current pixel has a
    // fixed 180.
    MaskedGroup(w, c,
                {WithW0(bmMultiply, g), WithCurrent(bmSoftLight, 180),
                 WithColour(bmOverlay, 0xFF32325F, g)});
    // Gamma 1.5 on the whole result, after the masked group.
    ApplyGamma(w, 1.5);
}

void PolkaDot(Img& w) {
    Pixelate(w, 15);
    HSL(w, 100, 130, 100);
    // The disc tile is 15 pixels, the same size as the Pixelate blocks above.
    DiscScreen(w, 15, 0xFF000000);
}

namespace {
// Purple Summer, Sunlight and Sundown open the same way: a curves copy laid over at half
// strength with a dark exclusion, then a soft diagonal wash from the upper left.
void SummerOpening(Img& w, Img& c, std::string_view curves, TColor32 wash, double washAngle,
                   int washAlpha) {
    // C is passed in by the caller, possibly empty. Copy sizes it to W and fills it before the
    // curves.
    Copy(c, w);
    Curves(c, curves);
    Group(w, {WithImage(bmNormal, c, 128), WithColour(bmExclusion, 0xFF00081C, 255)});
    Blank(c, w);
    // A reversed fading wash at scale 1, offset 0.033 of the width and 0.025 of the height. Its
    // angle and strength come from the caller.
    LinearGradient(c, {washAngle, 1.0, 0.033, 0.025},
                   {.opacity = fading, .stops = {{0, wash}, {1, 0xFFFFFFFF}}, .reversed = true});
    Blend(w, c, bmSoftLight, washAlpha);
}
} // namespace

void PurpleSummer(Img& w) {
    // Starts empty; SummerOpening sizes it, and it is reused for every later gradient.
    Img c;
    SummerOpening(w, c, "PurpleSummer", 0xFFFFE7B2, -44, 125);
    Blank(c, w);
    LinearGradient(c, {125, 1.0}, {.opacity = fading, .stops = {{0, 0xFF9F844B}, {1, 0xFF807B3B}}});
    Blend(w, c, bmSoftLight, 255);
    // Blanked to transparent white rather than to the default colour before this radial gradient.
    Blank(c, w, 0x00FFFFFF);
    RadialGradient(c, {55.3, 2.0, 0.153, -0.148},
                   {.opacity = fading, .stops = {{0, 0xFFFFE5B8}, {1, 0xFF807B3B}}});
    Blend(w, c, bmOverlay, 97);
    Balance(w, {}, {5, -2, -2}, {2, -2, -10}, noL);
    Blend(w, 0xFF0032B0, bmColor, 64);
    Balance(w, {}, {-8, -5, 6}, {10, 7, -7}, noL);
    Blank(c, w);
    LinearGradient(c, {124.51, 1.0},
                   {.opacity = fading, .stops = {{0, 0xFFFF7A83}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmNormal, 51);
    Blend(w, 0xFFB2B003, bmHue, 43);
}

namespace {
// Sunlight, and Sundown with its own curves, angles and strengths.
struct SunSettings {
    // The positional initialisers in Sunlight and Sundown depend on this field order: two preset
    // names, the wash and glow angles, then washAlpha, glowAlpha, toneAlpha and lightAlpha.
    std::string_view curves1, curves2;
    double washAngle, glowAngle;
    int washAlpha, glowAlpha, toneAlpha, lightAlpha;
};

void Sun(Img& w, const SunSettings& s) {
    Img c;
    // The wash colour is fixed here; only its angle and alpha come from the settings.
    SummerOpening(w, c, s.curves1, 0xFFD68637, s.washAngle, s.washAlpha);
    Levels(w, {{All, in(10, 244), gamma(0.97), out(0, 246)}});
    Blank(c, w, 0x00FFFFFF);
    // Reversed radial glow at scale 2.2, centred 0.296 of the width and −0.237 of the height off
    // the middle.
    RadialGradient(
        c, {s.glowAngle, 2.2, 0.296, -0.237},
        {.opacity = opaque, .stops = {{0, 0xFF2F2D43}, {1, 0xFFFF7C00}}, .reversed = true});
    Blend(w, c, bmSoftLight, s.glowAlpha);
    Blank(c, w);
    LinearGradient(c, {125, 1.0}, {.opacity = fading, .stops = {{0, 0xFF9F844B}, {1, 0xFF807B3B}}});
    Blend(w, c, bmSoftLight, s.toneAlpha);
    Blank(c, w, 0x00FFFFFF);
    RadialGradient(c, {55.3, 2.2, 0.153, -0.148},
                   {.opacity = fading, .stops = {{0, 0xFFFFE5B8}, {1, 0xFF807B3B}}});
    Blend(w, c, bmOverlay, s.lightAlpha);
    // The midtone/highlight balance here preserves luminosity, unlike PurpleSummer's balance,
    // which does not.
    Balance(w, {}, {5, -2, -2}, {2, -2, -10}, L);
    Curves(w, s.curves2);
}
} // namespace

void Sunlight(Img& w) {
    // Wash −44°, glow 45.9°, then alphas 120 for the wash, 77 for the glow, 255 for the tone and
    // 99 for the light.
    Sun(w, {"Sunlight1", "Sunlight2", -44, 45.9, 120, 77, 255, 99});
}

void Sundown(Img& w) {
    // Nearly the same numbers as Sunlight, with its own presets. A Difference blend with a colour
    // at 74 follows.
    Sun(w, {"Sundown1", "Sundown2", -43.96, 45.86, 125, 74, 255, 102});
    Blend(w, 0xFF0A3B7E, bmDifference, 74);
}

void YellowBurst(Img& w) {
    Img c = Copy(w);
    Curves(c, "YellowBurst1");
    Blend(w, c, bmNormal, 179);
    Blank(c, w);
    // The warm diagonal with its midpoint 0.6 at stop 2. It is blurred by 20 before the Soft
    // Light.
    LinearGradient(c, {137, 2.4},
                   {.opacity = opaque, .stops = kWarmDiagonal, .mid = 0.6, .midAt = 2});
    Blur(c, 20);
    Blend(w, c, bmSoftLight, 128);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    Curves(w, "YellowBurst2");
    Group(w, {WithColour(bmOverlay, 0xFF71CA60, 128), WithColour(bmHue, 0xFF946F66, 128),
              WithColour(bmExclusion, 0xFF020C27, 153)});
    Blank(c, w);
    RadialGradient(
        c, {63, 2.0},
        {.opacity = fading, .stops = {{0, 0xFFC59E6F}, {0.3, 0xFFE6C14C}}, .reversed = true});
    Blend(w, c, bmMultiply, 153);
    Copy(c, w);
    Curves(c, "YellowBurst3");
    Blend(w, c, bmNormal, 153);
    // A full mixer: red = 0.86·R + 0.18·B, green stays (0, 1, 0), and blue = −0.04·R − 0.02·G +
    // 1.06·B.
    Mixer(w, {{R, 0.86f, 0, 0.18f}, {G, 0, 1, 0}, {B, -0.04f, -0.02f, 1.06f}});
    Group(w, {WithColour(bmOverlay, 0xFFEFD973, 51), WithColour(bmExclusion, 0xFF010413, 128)});
    Blank(c, w);
    RadialGradient(c, {60, 2.0},
                   {.opacity = fading, .stops = {{0, 0xFFFFE7CD}, {0.3, 0xFF826545}}});
    Blend(w, c, bmOverlay, 64);
    Balance(w, {}, {}, {4, 0, 0}, noL);
}

// The filter series: looks built from other looks and curves presets.

void ArgentaFilter1(Img& w) {
    Curves(w, "Redish");
    Curves(w, "Argenta1");
}

void ArgentaFilter2(Img& w) {
    // Blueish runs twice, the second time on the result of the first.
    Curves(w, "Blueish");
    Curves(w, "Blueish");
    Curves(w, "Argenta2");
}

void ArgentaFilter3(Img& w) {
    // Built from other looks, which run in this order before the Argenta3 preset.
    BrokenCamera(w);
    Curves(w, "SunExposure");
    RetroFeelingDodged(w);
    HSL(w, 100, 37, 100);
    Curves(w, "Argenta3");
}

void ContrastDesatFilter1(Img& w) {
    Curves(w, "ContrastDesat1");
    HSL(w, 100, 51, 100);
}

void ContrastDesatFilter2(Img& w) {
    HSL(w, 100, 52, 100);
    Curves(w, "ContrastDesat2");
}

void ContrastDesatFilter3(Img& w) {
    Curves(w, "ContrastDesat3");
    HSL(w, 100, 32, 100);
}

void ContrastFilter1(Img& w) {
    Curves(w, "Contrast1");
}

void ExtremeVintageFilter1(Img& w) {
    // Three one-preset looks as steps, then saturation 51 and the final preset.
    BrokenCamera(w);
    OverallMoodSadness(w);
    RetroFeelingBurned(w);
    HSL(w, 100, 51, 100);
    Curves(w, "ExtremeVintage1");
}

void ExtremeVintageFilter2(Img& w) {
    BrokenCamera(w);
    BrokenCamera(w);
    RetroFeelingDodged(w);
    Curves(w, "ExtremeVintage2");
}

void ExtremeVintageFilter3(Img& w) {
    // Burned, Dodged and Burned again, each preset acting on the previous result.
    RetroFeelingBurned(w);
    RetroFeelingDodged(w);
    RetroFeelingBurned(w);
}

void FashionMagFilter3(Img& w) {
    WaterExposure(w);
    OverallMoodHappyness(w);
    Curves(w, "FashionMag3");
}

void LodFilter(Img& w) {
    Curves(w, "Lod");
    HSL(w, 100, 59, 100);
    HSL(w, 100, 142, 100);
}

void OldSchoolFilter1(Img& w) {
    SmartCold(w);
    Curves(w, "ExtremeDamage");
}

void OldSchoolFilter2(Img& w) {
    SmartSepia(w);
    SmartCold(w);
    SeaTuneup(w);
}

void OldSchoolFilter3(Img& w) {
    BrokenCamera(w);
    WaterExposure(w);
    SmartCold(w);
    Curves(w, "ExtremeDamage");
}

void PsychoFilter1(Img& w) {
    // WaterExposure and RetroFeelingDodged each run twice, as full passes.
    WaterExposure(w);
    WaterExposure(w);
    Curves(w, "Blueish");
    RetroFeelingDodged(w);
    RetroFeelingDodged(w);
    Curves(w, "Psycho1");
    HSL(w, 100, 38, 100);
}

void PsychoFilter2(Img& w) {
    Curves(w, "ExtremeDamage");
    OverallMoodSadness(w);
    Curves(w, "SunExposure");
    RetroFeelingBurned(w);
}

void PsychoFilter3(Img& w) {
    OverallMoodHappyness(w);
    BrokenCamera(w);
    OverallMoodHappyness(w);
    WaterExposure(w);
    OverallMoodSadness(w);
    HSL(w, 93, 41, 100);
    Curves(w, "Psycho3");
}

void SmartBlackWhiteFilter1(Img& w) {
    // Saturation scaled to 0 first, so AutoLevels and the preset act on a grey image.
    HSL(w, 100, 0, 100);
    AutoLevels(w);
    Curves(w, "SmartBW1");
}

void SmartBlackWhiteFilter2(Img& w) {
    HSL(w, 100, 0, 100);
    Curves(w, "SmartBW2");
}

void SmartBlackWhiteFilter3(Img& w) {
    // Lightness is scaled to 78 together with saturation 0.
    HSL(w, 100, 0, 78);
    Curves(w, "SmartBW3");
}

// Glow and blur looks.

void AureaFilter(Img& w) {
    Img c = Copy(w);
    // A very wide blur of 240 on the copy, then HSL before Soft Light.
    Blur(c, 240);
    HSL(c, 0, 100, 100);
    Blend(w, c, bmSoftLight, 255);
}

void ColorfulGlowFilter(Img& w) {
    Img c = Copy(w);
    Blur(c, 60);
    HSL(c, 100, 176, 100);
    Blend(w, c, bmSoftLight, 128);
}

// Grey first, then blur 60, laid over in Soft Light at 250. SweetMemoryFilter (twice),
// WeddingFilter2 and WeddingFilter3 use it as a step.
void GhostGlowFilter(Img& w) {
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    Blur(c, 60);
    Blend(w, c, bmSoftLight, 250);
}

void MagicFilter(Img& w) {
    // Every layer below starts from C, so none of them sees the Soft Lights already laid into W.
    const Img c = Copy(w); // the photo as it was at the start
    Img d = Copy(c);
    Blur(d, 30);
    Blend(w, d, bmSoftLight, 255);
    // D's buffer is refilled from the original before the second, wider blur.
    Copy(d, c);
    Blur(d, 70);
    HSL(d, 0, 100, 100);
    Blend(w, d, bmSoftLight, 255);
    // MotionBlur reads the unchanged C and writes into D, so it blurs the original and not the
    // blurred layer.
    MotionBlur(c, d, 80, 90);
    Blend(w, d, bmSoftLight, 255);
    Curves(w, "Magic");
    HSL(w, 100, 51, 100);
}

void StreamFilter(Img& w) {
    Curves(w, "Stream");
    Img c = Copy(w);
    // MotionBlur reads W after the Stream curves and writes into C, which was copied only to match
    // W.
    MotionBlur(w, c, 80, 90);
    HSL(c, 0, 100, 100);
    Blend(w, c, bmSoftLight, 255);
}

void LumaFilter(Img& w) {
    // D keeps the photo as it came in; each later layer starts from it.
    const Img d = Copy(w); // kept as the photo throughout
    Img c = Copy(d);
    // The first layer is the photo Soft-Lit over itself at 128.
    Blend(w, c, bmSoftLight, 128);
    HSL(w, 100, 44, 100);
    Copy(c, d);
    Curves(c, "Luma1");
    // All three colour channels are inverted between the curves and the hue change.
    InvertChannels(c, chRGB);
    HSL(c, 0, 100, 100);
    Blend(w, c, bmSoftLight, 255);
    Copy(c, d);
    Curves(c, "Luma2");
    // The Luma2 result has its saturation scaled to 0 before a second preset.
    HSL(c, 100, 0, 100);
    Curves(c, "Luma5");
    Blend(w, c, bmSoftLight, 255);
    Copy(c, d);
    Curves(c, "Luma3");
    HSL(c, 200, 100, 100);
    Blend(w, c, bmSoftLight, 128);
    Copy(c, d);
    Curves(c, "Luma4");
    HSL(c, 0, 100, 100);
    Blend(w, c, bmSoftLight, 255);
}

// Vintage and dark looks.

void DarkVintageFilter(Img& w) {
    Group(w, {WithColour(bmExclusion, 0xFF000851, 255), WithColour(bmSoftLight, 0xFFB79855, 89)});
    Balance(w, {}, {-13, -6, 19}, {}, noL);
    Curves(w, "DarkVintage1");
    // Unsharp with threshold 0, radius 11.4 and amount 0.36, between the two presets.
    Unsharp(w, 0, 11.4, 0.36);
    Curves(w, "DarkVintage2");
    Blend(w, 0xFF001551, bmExclusion, 112);
}

void CopperFilter2(Img& w) {
    Blend(w, 0xFF7A4033, bmSoftLight, 77);
    Img c = Blank(w);
    // The same glow as Copper, with its midpoint at stop 4.
    RadialGradient(c, {44, 2.0}, {.opacity = opaque, .stops = kCopperGlow, .mid = 0.2, .midAt = 4});
    Blend(w, c, bmSoftLight, 102);
    // Five colour blends applied to each pixel in turn.
    Group(w, {WithColour(bmHue, 0xFF3B302D, 102), WithColour(bmLighten, 0xFF2E2320, 26),
              WithColour(bmDifference, 0xFF27110C, 77), WithColour(bmHue, 0xFFB18D10, 51),
              WithColour(bmDifference, 0xFF120777, 71)});
    Curves(w, "Copper2");
    Blend(w, 0xFF281C0D, bmColor, 64);
    Blank(c, w);
    RadialGradient(c, {43, 2.0, 0.283, -0.255},
                   {.opacity = fading, .stops = {{0, 0xFFFBAC3C}, {1, 0xFFA28969}}});
    Blend(w, c, bmOverlay, 89);
}

// DarkFilter and DarkFilter2 open alike: a dark colour group, an orange-to-green hue
// wash and an olive soft light.
void DarkOpening(Img& w, Img& c, int lighten, int difference, int hueAlpha) {
    // The lighten and difference alphas come from the caller; the hue and colour blends are fixed.
    Group(w,
          {WithColour(bmHue, 0xFF78912C, 71), WithColour(bmLighten, 0xFF2E2320, lighten),
           WithColour(bmDifference, 0xFF27110C, difference), WithColour(bmColor, 0xFFD6835A, 38)});
    // C comes from the caller and is sized here. DarkFilter2 draws over what this gradient leaves.
    Blank(c, w);
    RadialGradient(c, {44, 2.0},
                   {.opacity = opaque, .stops = {{0.29, 0xFFEE581D}, {0.75, 0xFF94B163}}});
    Blend(w, c, bmHue, hueAlpha);
    Blend(w, 0xFF202C02, bmSoftLight, 43);
}

void DarkFilter(Img& w) {
    Img c;
    // Lighten 23, Difference 69, hue-wash alpha 79.
    DarkOpening(w, c, 23, 69, 79);
    Curves(w, "Dark");
}

void DarkFilter2(Img& w) {
    Img c;
    // Lighten 26, Difference 28, hue-wash alpha 77, then three presets around a black Screen.
    DarkOpening(w, c, 26, 28, 77);
    Curves(w, "Darker1");
    // A Screen with black at 64.
    Blend(w, 0xFF000000, bmScreen, 64);
    Curves(w, "Darker2");
    // Drawn over what C holds: the gradient clears C to its rim colour itself.
    RadialGradient(c, {45, 2.0},
                   {.opacity = fading,
                    .stops = {{0, 0xFF59493A}, {0.02, 0xFF000000}, {1, 0xFF59493A}},
                    .reversed = true});
    Blend(w, c, bmHardLight, 71);
    Blank(c, w);
    RadialGradient(
        c, {44, 2.0, -0.056, 0},
        {.opacity = fading, .stops = {{0, 0xFF2A3337}, {1, 0xFF59493A}}, .reversed = true});
    Blend(w, c, bmSoftLight, 128);
    Group(w, {WithColour(bmHue, 0xFF263D51, 48), WithColour(bmColor, 0xFF111F3C, 26)});
    // C is refilled with W here, so the Darker3 curves act on W as the group left it.
    Copy(c, w);
    Curves(c, "Darker3");
    Blend(w, c, bmNormal, 128);
    Blank(c, w);
    RadialGradient(
        c, {90, 2.0},
        {.opacity = fading, .stops = {{0, 0xFF59493A}, {1, 0xFF59493A}}, .reversed = true});
    // Color Dodge at only 26 with a same-colour reversed gradient, so only the fading opacity
    // varies across it.
    Blend(w, c, bmColorDodge, 26);
}

// DarkerHueFilter and OldTonesFilter: a dark green glow off the upper left, an olive soft
// light and a pale radial lift.
void OldTonesBase(Img& w, std::string_view curves, double glowFrom, int glowAlpha, int oliveAlpha) {
    // Each caller gives its own preset, glow start stop, glow alpha and olive alpha.
    Curves(w, curves);
    Img c = Blank(w);
    RadialGradient(c, {47, 2.0, -0.148, -0.209},
                   {.opacity = opaque,
                    .stops = {{glowFrom, 0xFF94B163},
                              {0.78, 0xFF0E1406},
                              {0.89, 0xFF0E1406},
                              {0.99, 0xFF0E1406}},
                    .mid = 0.2,
                    .midAt = 2});
    // Glow and olive in one group, each at the caller's strength.
    Group(w,
          {WithImage(bmSoftLight, c, glowAlpha), WithColour(bmSoftLight, 0xFF84741E, oliveAlpha)});
    Blank(c, w);
    RadialGradient(c, {90, 1.5}, {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFF25380E}}});
    Blend(w, c, bmOverlay, 77);
    Balance(w, {}, {1, 0, 1}, {-2, -2, -4}, L);
}

void DarkerHueFilter(Img& w) {
    // Glow from stop 0.12 at 222, olive at 176, then a hue blend the Old Tones look does not have.
    OldTonesBase(w, "DarkerHue", 0.12, 222, 176);
    Blend(w, 0xFF18679E, bmHue, 64);
}

void OldTonesFilter(Img& w) {
    // Glow from stop 0.23 at 230, olive at 179.
    OldTonesBase(w, "OldTones", 0.23, 230, 179);
}

void VintageFilter1(Img& w) {
    Img c = Copy(w);
    Curves(c, "Vintage1a");
    Blend(w, c, bmNormal, 179);
    Blank(c, w);
    // The warm diagonal without a midpoint at scale 2.4. YellowBurst's version has mid 0.6 at stop
    // 2.
    LinearGradient(c, {137, 2.4}, {.opacity = opaque, .stops = kWarmDiagonal});
    Blend(w, c, bmSoftLight, 125);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    Curves(w, "Vintage1b");
    Group(w, {WithColour(bmOverlay, 0xFF71CA60, 125), WithColour(bmHue, 0xFF946F66, 128),
              WithColour(bmExclusion, 0xFF020C27, 138)});
    Blank(c, w);
    RadialGradient(
        c, {63, 1.5},
        {.opacity = fading, .stops = {{0, 0xFFC59E6F}, {1, 0xFFE6C14C}}, .reversed = true});
    Blend(w, c, bmMultiply, 122);
}

// Sketch, noise and sharpening looks.

void ApplyImageLook(Img& w) {
    // One apply object serves three passes. Settings carry over between Execute calls, so the red
    // pass changes only InvertSource and Opacity and keeps SourceChannel 0 and Multiply.
    TgmApplyImage apply;
    apply.SourceChannel = 0;
    apply.SetBlendMode(bmMultiply);
    apply.InvertSource = true;
    apply.Opacity = 77;
    apply.Execute(w, w, 4); // blue
    apply.Opacity = 51;
    apply.Execute(w, w, 2); // green
    apply.InvertSource = false;
    apply.Opacity = 102;
    apply.Execute(w, w, 1); // red
    // Levels, contrast and saturation close the emboss. The table's "Apply Image" and "Mono
    // Emboss" entries both run this recipe.
    Levels(w, {{All, in(0, 236)}});
    Contrast(w, 110);
    HSL(w, 100, 115, 100);
}

// The pencil-sketch recipe: C := W; Pencil(C → W, r).
void PencilLook(Img& w, int radius) {
    // Pencil reads one image and writes another, so the photo is copied to a constant source and
    // the sketch is written into W.
    const Img c = Copy(w);
    Pencil(c, w, radius);
}

void ColorSketch(Img& w, const TRandomSource& random) {
    Img c = Copy(w);
    // The sketch is drawn into C so that W stays the photo for the group below.
    PencilLook(c, 3);
    Img d = Copy(w);
    Noise(d, 50, random);
    // E holds the noisy image, so MotionBlur has a fixed source while it writes D.
    const Img e = Copy(d);
    MotionBlur(e, d, 5, 45);
    Sharpen(d);
    Sharpen(d);
    Sharpen(d);
    // Per pixel: Average with the sharpened noise, then Overlay with the pencil sketch at 153.
    Group(w, {WithImage(bmAverage, d, 255), WithImage(bmOverlay, c, 153)});
}

void Diabolical(Img& w) {
    // The monochrome red channel gives the grey that the gradient map turns into colours.
    MonoRed(w);
    Img c = Copy(w);
    GradientMap(c, {{0, 0xFF481E20},
                    {0.22, 0xFF654250},
                    {0.46, 0xFF7785AC},
                    {0.8, 0xFFEBE9CE},
                    {1, 0xFFFFFFFF}});
    Blend(w, c, bmMultiply, 255);
    Sharpen(w);
}

void HdrHeavy(Img& w) {
    Unsharp(w, 0, 250, 1);
    Img c = Copy(w);
    HSL(c, 100, 20, 100);
    // Four Overlays at 64 in one group, all reading the same C, stack per pixel.
    Group(w, {WithImage(bmOverlay, c, 64), WithImage(bmOverlay, c, 64), WithImage(bmOverlay, c, 64),
              WithImage(bmOverlay, c, 64)});
    // The second saturation scaling acts on the already scaled C, so this fifth Overlay uses a
    // greyer copy.
    HSL(c, 100, 20, 100);
    Blend(w, c, bmOverlay, 64);
    HSL(w, 100, 120, 100);
    Unsharp(w, 5, 1, 0.85);
}

void HdrNormal(Img& w) {
    // Wide unsharp (radius 250) first, then one Overlay and a fine unsharp with radius 0.1 and
    // amount 4.
    Unsharp(w, 0, 250, 0.38);
    Img c = Copy(w);
    HSL(c, 100, 20, 100);
    Blend(w, c, bmOverlay, 64);
    Unsharp(w, 5, 0.1, 4);
}

void OldPhoto(Img& w, const Img* mask, const TRandomSource& random) {
    // Sepia(34) on pixel (100, 120, 140): g = 360 div 3 = 120, giving red min(120 + 68, 255) =
    // 188, green 154 and blue 120.
    Sepia(w, 34);
    // Opaque white: noise leaves fully transparent pixels alone.
    Img c = Blank(w, 0xFFFFFFFF);
    Noise(c, 60, random);
    Img d = Copy(c);
    // The noise is blurred from C into D at radius 10 and angle 90, then multiplied over W.
    MotionBlur(c, d, 10, 90);
    Blend(w, d, bmMultiply, 255);
    if (mask) OverlayImage(w, *mask);
}

void RegressiveNoise(Img& w, const TRandomSource& random) {
    // The grey copy is taken before the channel gammas and noise change W.
    Img c = Copy(w);
    HSL(c, 100, 0, 100);
    // Red 0.25, green 0.47 and blue 2.36, each through its own gamma table.
    ChannelGammas(w, 0.25, 0.47, 2.36);
    Noise(w, 20, random);
    Group(w, {WithImage(bmOverlay, c, 128), WithImage(bmExclusion, c, 33)});
    HSL(w, 90, 75, 100);
    // C's buffer is reused; the gradient map reads W after the group and HSL.
    Copy(c, w);
    GradientMap(c, {{0, 0xFF0D348D}, {1, 0xFFFFFBB3}});
    Blend(w, c, bmScreen, 179);
    TowardWhite(w, -13);
    Contrast(w, 14);
}

// The second filter series. Pastel, breeze and blossom looks.

// SoftPastelFilter and YellowBreezeFilter open alike: a curves copy, a warm wash from the
// upper left, levels, a warm glow and a pale light.
void PastelOpening(Img& w, Img& c, std::string_view curves, int copyAlpha, int exclusionAlpha,
                   int glowAlpha, double lightDx, double lightDy) {
    // C is sized and filled here; the caller's C may be empty.
    Copy(c, w);
    Curves(c, curves);
    Blend(w, c, bmNormal, copyAlpha);
    Blend(w, 0xFF00081C, bmExclusion, exclusionAlpha);
    Blank(c, w);
    LinearGradient(
        c, {-44, 1.4, 0.033, 0.025},
        {.opacity = fading, .stops = {{0, 0xFFD68637}, {1, 0xFFFFFFFF}}, .reversed = true});
    Blend(w, c, bmSoftLight, 128);
    // The same levels row as Sun uses after its opening.
    Levels(w, {{All, in(10, 244), gamma(0.97), out(0, 246)}});
    Blank(c, w);
    // The warm diagonal reversed as a radial glow, at the caller's strength.
    RadialGradient(c, {46, 2.0, 0.296, -0.237},
                   {.opacity = opaque, .stops = kWarmDiagonal, .reversed = true});
    Blend(w, c, bmSoftLight, glowAlpha);
    Blank(c, w);
    RadialGradient(c, {55, 2.0, lightDx, lightDy},
                   {.opacity = fading, .stops = {{0, 0xFFFFE5B8}, {1, 0xFF807B3B}}});
    Blend(w, c, bmOverlay, 102);
    Balance(w, {}, {5, -2, -2}, {2, -2, -10}, noL);
}

// ... and close alike: a white light from the upper right, curves and a cooling balance.
void PastelClosing(Img& w, Img& c, std::string_view curves) {
    // A white-to-white fading radial, so only opacity varies. It is then Soft-Lit at full
    // strength.
    Blank(c, w);
    RadialGradient(c, {65, 1.5, 0.573, -0.585},
                   {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmSoftLight, 255);
    Curves(w, curves);
    Balance(w, {}, {0, -3, -10}, {-13, -19, -4}, noL);
}

void SoftPastelFilter(Img& w) {
    Img c;
    // Copy alpha 128, exclusion 99, glow 51, light offset (0.153, −0.148).
    PastelOpening(w, c, "SoftPastel1", 128, 99, 51, 0.153, -0.148);
    Curves(w, "SoftPastel2");
    Group(w, {WithColour(bmColor, 0xFF383F4F, 36), WithColour(bmSoftLight, 0xFFFFD156, 20),
              WithColour(bmHue, 0xFF6468AE, 26)});
    PastelClosing(w, c, "SoftPastel3");
}

void YellowBreezeFilter(Img& w) {
    Img c;
    // Copy alpha 77, exclusion 102, glow 48, light offset (0.366, −0.311).
    PastelOpening(w, c, "YellowBreeze1", 77, 102, 48, 0.366, -0.311);
    Curves(w, "YellowBreeze2");
    Group(w, {WithColour(bmSoftLight, 0xFFFFD156, 20), WithColour(bmHue, 0xFF6468AE, 26)});
    PastelClosing(w, c, "YellowBreeze3");
    // After the shared closing, C is reused for a fourth preset copy, mixed back in at 128.
    Copy(c, w);
    Curves(c, "YellowBreeze4");
    Blend(w, c, bmNormal, 128);
    Balance(w, {0, 0, -7}, {13, 12, 20}, {6, 7, -3}, noL);
    Blend(w, 0xFF1F70AF, bmHue, 26);
    Blank(c, w);
    RadialGradient(c, {45, 1.5, 0.547, -0.008},
                   {.opacity = fading, .stops = {{0, 0xFFFFE4A4}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmScreen, 148);
    Blend(w, 0xFF01020C, bmExclusion, 255);
}

// The warm diagonal laid over in Soft Light, as several looks do.
void WarmDiagonal(Img& w, Img& c, const Geometry& geometry, int alpha) {
    // C's buffer is reused; the caller's C may be empty, since Blank sizes it.
    Blank(c, w);
    LinearGradient(c, geometry, {.opacity = opaque, .stops = kWarmDiagonal});
    Blend(w, c, bmSoftLight, alpha);
}

void BlossomFilter1(Img& w) {
    Curves(w, "Blossom1a");
    Img c;
    // Geometry {137, 2.0}, Soft Light at 128.
    WarmDiagonal(w, c, {137, 2.0}, 128);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    Balance(w, {}, {0, -9, -4}, {4, 8, -10}, noL);
    Curves(w, "Blossom1b");
    Blend(w, 0xFF968DA6, bmHardLight, 77);
}

void BlossomFilter2(Img& w) {
    Curves(w, "Blossom2a");
    Img c;
    // An offset diagonal at −45° and a stronger 148.
    WarmDiagonal(w, c, {-45, 2.0, 0.124, -0.114}, 148);
    Blend(w, 0xFFBC9C72, bmColor, 77);
    Mixer(w, {{B, 0.1f, -0.14f, 0.94f}});
    Balance(w, {}, {-7, -6, -6}, {1, -5, -10}, noL);
    Group(w, {WithColour(bmExclusion, 0xFF000A1F, 255), WithColour(bmOverlay, 0xFFB39977, 105)});
    Blank(c, w);
    RadialGradient(c, {61, 1.75, 0.161, -0.467},
                   {.opacity = fading, .stops = {{0, 0xFFE1D0CC}, {1, 0xFFE1D0CC}}});
    // The white-ish radial and a dark colour, both in Overlay, per pixel in one group.
    Group(w, {WithImage(bmOverlay, c, 128), WithColour(bmOverlay, 0xFF042645, 64)});
    Curves(w, "Blossom2b");
}

void BlossomFilter3(Img& w) {
    Curves(w, "Blossom3a");
    Img c;
    WarmDiagonal(w, c, {137, 2.0}, 128);
    Balance(w, {}, {0, -9, -4}, {4, 10, -10}, noL);
    Curves(w, "Blossom3b");
    Blend(w, 0xFFC19100, bmSoftLight, 56);
}

void BlossomFilter4(Img& w) {
    Curves(w, "Blossom4a");
    Img c = Blank(w);
    // A same-colour fading radial, so only opacity varies across it.
    RadialGradient(c, {66, 1.5, 0.159, -0.338},
                   {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmSoftLight, 128);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    // Midtone blue shifted by −100, the end of the yellow–blue range.
    Balance(w, {}, {0, 0, -100}, {-28, 6, 55}, noL);
    Blend(w, 0xFF823D25, bmHue, 51);
    Curves(w, "Blossom4b");
}

void BlossomFilter5(Img& w) {
    Curves(w, "Blossom5a");
    Img c = Blank(w);
    LinearGradient(
        c, {-44, 2.4},
        {.opacity = opaque, .stops = {{0, 0xFF1A5E97}, {0.3, 0xFFCCC6BD}, {0.99, 0xFF0E4981}}});
    Blend(w, c, bmSoftLight, 255);
    Blend(w, 0xFFA39369, bmSoftLight, 145);
    Balance(w, {}, {16, -19, -10}, {14, 10, -4}, L);
    // The warm diagonal comes last here, after the balance, at 117.
    WarmDiagonal(w, c, {137, 2.0}, 117);
}

// Vintage, pale and Shareef looks.

void VintageFilter2(Img& w) {
    // Six colour blends applied to each pixel in order. CopperFilter2 and WarmAutumnFilter open
    // with similar lists.
    Group(w, {WithColour(bmSoftLight, 0xFF7A4033, 38), WithColour(bmHue, 0xFF3B302D, 102),
              WithColour(bmLighten, 0xFF2E2320, 26), WithColour(bmDifference, 0xFF27110C, 26),
              WithColour(bmHue, 0xFFB18D10, 51), WithColour(bmDifference, 0xFF120777, 41)});
    Curves(w, "Vintage2");
    Blend(w, 0xFF281C0D, bmColor, 64);
    Img c = Blank(w);
    RadialGradient(c, {43, 2.0, 0.283, -0.255},
                   {.opacity = fading, .stops = {{0, 0xFFFBAC3C}, {1, 0xFFA28969}}});
    Blend(w, c, bmOverlay, 66);
    Blend(w, 0xFF021E3A, bmExclusion, 255);
    Contrast(w, 6);
}

void VintageFilter3(Img& w) {
    Img c = Copy(w);
    Curves(c, "Vintage3a");
    Blend(w, c, bmNormal, 102);
    // The diagonal is laid over at 125, then C is refilled from W for the mixer copy.
    WarmDiagonal(w, c, {137, 2.0}, 125);
    Copy(c, w);
    // The mixer acts on the copy, and the copy is mixed in at 102, so blue changes only partly.
    Mixer(c, {{B, 0.14f, 0.14f, 0.72f}});
    Blend(w, c, bmNormal, 102);
    Group(w, {WithColour(bmHardLight, 0xFF418F9D, 79), WithColour(bmHue, 0xFF946F66, 125)});
    Copy(c, w);
    Curves(c, "Vintage3b");
    Blend(w, c, bmNormal, 51);
    Blank(c, w);
    RadialGradient(c, {-52, 1.43, 0.731, -0.22},
                   {.opacity = fading, .stops = {{0, 0xFFF8BB79}, {1, 0xFFF8BB79}}});
    Blend(w, c, bmHardLight, 74);
    Blend(w, 0xFF00297B, bmExclusion, 69);
    Balance(w, {}, {20, -5, -19}, {-10, -7, -3}, L);
    Blend(w, 0xFFFFDE27, bmHue, 51);
    // A full three-row mixer, followed by contrast 10.
    Mixer(w, {{R, 1.02f, 0.16f, -0.14f}, {G, 0, 1.04f, -0.06f}, {B, -0.1f, 0.08f, 1.04f}});
    Contrast(w, 10);
}

void PaleFilter(Img& w) {
    Img c = Copy(w);
    Curves(c, "Pale1");
    Blend(w, c, bmNormal, 102);
    WarmDiagonal(w, c, {137, 2.0}, 128);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    Group(w, {WithColour(bmHardLight, 0xFF418F9D, 77), WithColour(bmHue, 0xFF946F66, 125)});
    Copy(c, w);
    Curves(c, "Pale2");
    Blend(w, c, bmNormal, 153);
    Blank(c, w);
    // A white fading radial in Hard Light at 150, offset to the upper right.
    RadialGradient(c, {-52, 1.43, 0.55, -0.118},
                   {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmHardLight, 150);
    Blend(w, 0xFF2F0007, bmExclusion, 71);
    Balance(w, {}, {20, -5, -19}, {-10, -7, -3}, noL);
}

void ShareefFilter(Img& w) {
    Img c = Copy(w);
    // Balance reads W and writes C. C is then laid over W in Soft Light at full strength.
    Balance(w, c, {}, {64, -83, 68}, {}, L);
    Blend(w, c, bmSoftLight, 255);
    // The second balance reads W as the first Soft Light left it.
    Copy(c, w);
    Balance(w, c, {}, {64, -83, 68}, {}, L);
    // The second balanced copy goes in at only 36, then an in-place balance and the preset follow.
    Blend(w, c, bmSoftLight, 36);
    Balance(w, {}, {-8, 20, -13}, {}, L);
    Curves(w, "Shareef");
}

// Colour-cast looks.

void ColorfulCandyFilter(Img& w) {
    // Only the red and blue rows are given.
    Mixer(w, {{R, 0.92f, 0.26f, -0.2f}, {B, -0.08f, 0.04f, 1.08f}});
    Img c = Blank(w);
    LinearGradient(c, {90, 1.5, -0.004, 0.154},
                   {.opacity = fading, .stops = {{0, 0xFFE8722B}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmHardLight, 77);
    Blend(w, 0xFF7A1212, bmHue, 77);
    Blank(c, w);
    LinearGradient(
        c, {-47, 2.0, 0.226, -0.291},
        {.opacity = opaque,
         .stops = {{0, 0xFF592391}, {0.3, 0xFFFEB1F4}, {0.83, 0xFF616C16}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmHardLight, 87);
    Copy(c, w);
    Curves(c, "ColorfulCandy");
    Blend(w, c, bmHardLight, 26);
    Blank(c, w);
    RadialGradient(c, {130, 2.0, 0.486, -0.453},
                   {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmHardLight, 87);
    Blend(w, 0xFF111567, bmDifference, 26);
    Copy(c, w);
    // The mixed copy is added by Screen at 51; W itself is not mixed.
    Mixer(c, {{R, 1, -0.24f, 0.2f}, {G, -0.08f, 0.98f, 0.12f}, {B, -0.2f, 0.1f, 1.24f}});
    Blend(w, c, bmScreen, 51);
    Blend(w, 0xFFD1C89D, bmDarken, 77);
}

void RedBluePossessionFilter(Img& w) {
    Img c = Copy(w);
    // Monochrome mix with a negative constant of −0.28 on the copy, laid over W in Overlay at 120.
    Mono(c, 0.82f, 0.12f, 0.2f, -0.28f);
    Blend(w, c, bmOverlay, 120);
    Curves(w, "RedBluePossession1");
    Blend(w, 0xFF43847F, bmSoftLight, 168);
    Curves(w, "RedBluePossession2");
    Curves(w, "RedBluePossession3");
    Curves(w, "RedBluePossession4");
    Blank(c, w);
    // Opposite angles, −90° and 90°, so the two linear gradients run in opposite directions.
    LinearGradient(c, {-90, 1.0}, {.opacity = opaque, .stops = {{0, 0xFF290A59}, {1, 0xFFFF7C00}}});
    Blend(w, c, bmSoftLight, 145);
    Blank(c, w);
    LinearGradient(c, {90, 1.0}, {.opacity = opaque, .stops = {{0, 0xFFCD0000}, {1, 0xFF0059FD}}});
    Blend(w, c, bmColorDodge, 54);
}

void GreenVibeFilter(Img& w) {
    Img c = Copy(w);
    Curves(c, "GreenVibe1");
    Blend(w, c, bmNormal, 179);
    WarmDiagonal(w, c, {137, 2.0}, 26);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    Curves(w, "GreenVibe2");
    Group(w, {WithColour(bmOverlay, 0xFF71CA60, 128), WithColour(bmHue, 0xFF946F66, 51),
              WithColour(bmExclusion, 0xFF020C27, 153)});
    Blank(c, w);
    RadialGradient(
        c, {63, 1.5},
        {.opacity = fading, .stops = {{0, 0xFFC59E6F}, {1, 0xFFE6C14C}}, .reversed = true});
    Blend(w, c, bmMultiply, 153);
    Copy(c, w);
    Curves(c, "GreenVibe3");
    Blend(w, c, bmNormal, 153);
    Mixer(w, {{R, 0.86f, 0, 0.18f}, {B, -0.04f, -0.02f, 1.06f}});
    Group(w, {WithColour(bmDarken, 0xFFEFD973, 51), WithColour(bmExclusion, 0xFF010413, 128)});
    // Two lights with the same fading stops, each drawn into the blanked C and laid over in
    // Overlay at 128.
    for (const Geometry& light :
         {Geometry{60, 2.0, -0.363, 0.415}, Geometry{45, 2.0, -0.112, -0.555}}) {
        Blank(c, w);
        RadialGradient(c, light, {.opacity = fading, .stops = {{0, 0xFFFFE7CD}, {1, 0xFF826545}}});
        Blend(w, c, bmOverlay, 128);
    }
    Blank(c, w);
    RadialGradient(c, {44, 2.0, -0.153, -0.588},
                   {.opacity = fading, .stops = {{0, 0xFFA7A7A2}, {1, 0xFF826545}}});
    Blend(w, c, bmHardLight, 128);
}

void WarmAutumnFilter(Img& w) {
    // WarmAutumn's second Difference uses the Lighten colour, not the one CopperFilter2 uses.
    Group(w, {WithColour(bmSoftLight, 0xFF7A4033, 59), WithColour(bmHue, 0xFF3B302D, 102),
              WithColour(bmLighten, 0xFF2E2320, 26), WithColour(bmDifference, 0xFF2E2320, 77),
              WithColour(bmHue, 0xFFB18D10, 51), WithColour(bmDifference, 0xFF120777, 26)});
    Curves(w, "WarmAutumn1");
    Blend(w, 0xFF281C0D, bmColor, 64);
    Img c = Blank(w);
    LinearGradient(c, {140, 1.5}, {.opacity = fading, .stops = {{0, 0xFFBEFF22}, {1, 0xFF454541}}});
    Blend(w, c, bmDarken, 46);
    Blank(c, w);
    RadialGradient(c, {43, 2.0, 0.27, -0.413},
                   {.opacity = fading, .stops = {{0, 0xFFFFFFFF}, {1, 0xFFA28969}}});
    Blend(w, c, bmOverlay, 82);
    Curves(w, "WarmAutumn2");
    Blank(c, w);
    RadialGradient(
        c, {135, 2.0, -0.193, -0.136},
        {.opacity = fading, .stops = {{0, 0xFFB1781F}, {1, 0xFFFF8BDA}}, .reversed = true});
    // Saturation blend at 94, so only the gradient's saturation is taken.
    Blend(w, c, bmSaturation, 94);
    Blend(w, 0xFF7A3C0F, bmHue, 46);
}

void ColdAutumnFilter(Img& w) {
    Group(w, {WithColour(bmDifference, 0xFF27110C, 51), WithColour(bmColor, 0xFFD6835A, 36)});
    Img c = Blank(w);
    RadialGradient(c, {44, 2.0},
                   {.opacity = opaque, .stops = {{0.29, 0xFFEE581D}, {0.75, 0xFFB17B63}}});
    Blend(w, c, bmHue, 77);
    Blend(w, 0xFF202C02, bmSoftLight, 41);
    Copy(c, w);
    // Balance reads W and writes C. Luminosity is preserved; midtones are empty.
    Balance(w, c, {2, -4, 0}, {}, {5, -8, 6}, L);
    Blend(w, c, bmNormal, 128);
    Blend(w, 0xFFB5AF00, bmColor, 26);
    // The braced list takes its element type from the first entry, std::tuple<double, unsigned,
    // int>. The u suffix makes each colour unsigned so the later entries convert to the same type.
    // Each entry is unpacked into angle, colour and alpha.
    for (auto [angle, colour, alpha] :
         {std::tuple{-106.0, 0xFF0DA1FFu, 74}, {-60.0, 0xFFFF8400u, 59}}) {
        Blank(c, w);
        LinearGradient(c, {angle, 1.0}, {.opacity = fading, .stops = {{0, colour}, {1, colour}}});
        Blend(w, c, bmDarken, alpha);
    }
    Blank(c, w);
    LinearGradient(c, {-90, 1.0}, {.opacity = fading, .stops = {{0, 0xFF5E703B}, {1, 0xFFFF8BDA}}});
    Blend(w, c, bmSoftLight, 38);
    Balance(w, {}, {9, -5, -10}, {-6, -3, -8}, L);
    Curves(w, "ColdAutumn");
}

void DreamyCreamyFilter(Img& w) {
    Curves(w, "DreamyCreamy1");
    Img c = Blank(w);
    LinearGradient(c, {-60, 1.0, -0.136, 0.434},
                   {.opacity = fading, .stops = {{0, 0xFFE8E4D4}, {1, 0xFFFFFFFF}}});
    Blend(w, c, bmScreen, 204);
    // Two single-row blue mixes, the second acting on the first's result.
    Mixer(w, {{B, 0.12f, 0, 0.64f}});
    Mixer(w, {{B, -0.1f, 0.25f, 1.02f}});
    Copy(c, w);
    Curves(c, "DreamyCreamy2");
    Blend(w, c, bmNormal, 51);
    Blend(w, 0xFFF4D339, bmColor, 13);
    Balance(w, {0, 2, 5}, {0, -1, 3}, {1, 0, 5}, L);
    Copy(c, w);
    // This balance reads W into C, with every range shifted, and C is mixed in at 153.
    Balance(w, c, {6, -7, 15}, {29, 3, 8}, {-1, 6, -50}, L);
    Blend(w, c, bmNormal, 153);
    Contrast(w, 20);
    Curves(w, "DreamyCreamy3");
    Blank(c, w);
    RadialGradient(
        c, {90, 1.0, -0.258, -0.431},
        {.opacity = fading, .stops = {{0, 0xFFE7D2BC}, {0.49, 0xFFEACFB0}, {0.98, 0xFFCDB79E}}});
    Blend(w, c, bmScreen, 255);
    Balance(w, {}, {1, -2, -8}, {-10, 2, -18}, L);
    Blank(c, w);
    LinearGradient(c, {-35, 1.0}, {.opacity = fading, .stops = {{0, 0xFF0C0C47}, {1, 0xFF0C0C47}}});
    Blend(w, c, bmSoftLight, 255);
    // W Soft-Lit with itself at 50.
    SelfBlend(w, bmSoftLight, 50);
    Copy(c, w);
    Mixer(c, {{R, 1.06f, -0.18f, 0.12f}, {B, -0.22f, 0.18f, 0.98f}});
    Blend(w, c, bmNormal, 77);
    Curves(w, "DreamyCreamy4");
}

void ColorfulFilter(Img& w) {
    Img c = Blank(w);
    RadialGradient(c, {30, 1.5, -0.308, -0.221},
                   {.opacity = opaque, .stops = {{0, 0xFFD1B7FF}, {1, 0xFF41156F}}});
    Blend(w, c, bmHardLight, 77);
    Copy(c, w);
    Curves(c, "Colorful1");
    Blend(w, c, bmNormal, 77);
    Blend(w, 0xFF00081C, bmExclusion, 102);
    Copy(c, w);
    Curves(c, "Colorful2");
    Blend(w, c, bmNormal, 153);
    Group(w, {WithColour(bmSoftLight, 0xFFFFD156, 20), WithColour(bmHue, 0xFF6468AE, 26),
              WithColour(bmSoftLight, 0xFF4F3B81, 8)});
    Copy(c, w);
    // The strong red gain is applied to a copy that is mixed in at 191.
    Mixer(c, {{R, 1.88f, -0.3f, -0.34f}, {B, -0.6f, 0.4f, 0.82f}});
    Blend(w, c, bmNormal, 191);
    Blend(w, 0xFF4923D9, bmSoftLight, 13);
    // Three lights of different colour and strength share the rim colour, each in Overlay.
    for (auto [light, colour, alpha] :
         {std::tuple{Geometry{30, 1.5, 0.046, -0.508}, 0xFFF0E977u, 77},
          {Geometry{45, 2.0, 0.31, -0.045}, 0xFFFF9537u, 51},
          {Geometry{45, 2.0, -0.464, 0.154}, 0xFFFFF694u, 51}}) {
        Blank(c, w);
        RadialGradient(c, light, {.opacity = fading, .stops = {{0, colour}, {1, 0xFFD8D8D8}}});
        Blend(w, c, bmOverlay, alpha);
    }
    Copy(c, w);
    Curves(c, "Colorful3");
    Blend(w, c, bmNormal, 179);
}

// A band across the picture's middle: opacity 0 at both ends, 255 halfway.
const Opacity kBand = {{0, 0}, {0.5, 255}, {1, 0}};

// A radial glow whose centre is offset to the upper right.
void GlowFilter(Img& w) {
    Img c = Blank(w);
    RadialGradient(
        c, {-137, 2.0, 0.354, -0.225},
        {.opacity = opaque, .stops = {{0, 0xFFFFE2D3}, {0.3, 0xFFFBD8C5}, {0.87, 0xFF815D4F}}});
    Blend(w, c, bmOverlay, 128);
    Mixer(w, {{B, 0.14f, 0.14f, 0.72f}});
    Group(w, {WithColour(bmHardLight, 0xFF418F9D, 77), WithColour(bmHue, 0xFF946F66, 177)});
    Copy(c, w);
    Curves(c, "Glow1");
    Blend(w, c, bmNormal, 51);
    Balance(w, {}, {20, -5, -19}, {-10, -7, -3}, L);
    Mixer(w, {{R, 1.02f, 0, 0.06f}, {B, 0.08f, -0.08f, 0.98f}});
    Group(w, {WithColour(bmExclusion, 0xFF000424, 69), WithColour(bmColorDodge, 0xFF583E21, 41),
              WithColour(bmDarken, 0xFF84D38A, 84)});
    for (auto [band, middle, alpha] : {std::tuple{Geometry{-61, 2.0}, 0xFF6AFCF7u, 69},
                                       {Geometry{-17, 2.0, -0.8, 0.2}, 0xFFB2FF66u, 56}}) {
        Blank(c, w);
        // From M to P(θ): for Geometry{−61, 2.0} on 800 × 600, M = (400, 300) and P = (400 + 291,
        // 300 − 525) = (691, −225). The kBand opacity peaks halfway along. The second band's dx of
        // −0.8 moves M to x = 400 − 640 = −240.
        LinearGradientFromCentre(
            c, band,
            {.opacity = kBand, .stops = {{0, 0xFF776F5D}, {0.5, middle}, {1, 0xFF776F5D}}});
        Blend(w, c, bmDarken, alpha);
    }
    Copy(c, w);
    Curves(c, "Glow2");
    Blend(w, c, bmNormal, 153);
}

// Soft-glow and vignette looks.

void SweetMemoryFilter(Img& w) {
    // GhostGlow runs on W, then a second GhostGlow on a copy of that result is mixed in at 179.
    // The block frees that copy before the vignette.
    GhostGlowFilter(w);
    {
        Img c = Copy(w);
        GhostGlowFilter(c);
        Blend(w, c, bmNormal, 179);
    }
    Contrast(w, 15);
    VignetteRing(w, 8);
    Img c = Copy(w);
    // Mapping black to white leaves grey levels, so this Normal at 36 pulls W partly toward its
    // own grey.
    GradientMap(c, {{0, 0xFF000000}, {1, 0xFFFFFFFF}});
    Blend(w, c, bmNormal, 36);
    // The final gradient map replaces W's colours with a two-colour map of its grey levels. Only
    // Contrast follows.
    GradientMap(w, {{0, 0xFF0A5954}, {1, 0xFFFBF4A3}});
    Contrast(w, 30);
}

// The wedding looks end on a high-pass copy laid over in Soft Light: crisp detail.
void HighPassDetail(Img& w) {
    // High pass with radius 4 on a copy, then Soft Light at full strength.
    Img c = Copy(w);
    HighPass(c, 4);
    Blend(w, c, bmSoftLight, 255);
}

void WeddingFilter1(Img& w) {
    Curves(w, "Wedding1");
    Group(w, {WithColour(bmLighten, 0xFFF789BD, 51), WithColour(bmMultiply, 0xFFFFD92A, 16)});
    TowardWhite(w, -8);
    Contrast(w, 10);
    Balance(w, {-12, 0, 22}, {8, 0, -2}, {}, noL);
    Unsharp(w, 0, 3, 1.8);
    Img c = Blank(w);
    // The gradient runs from the centre, offset by a quarter of the width and height, with opacity
    // falling from 255 to 120.
    LinearGradientFromCentre(
        c, {-114, 1.5, 0.25, 0.25},
        {.opacity = ramp(255, 120), .stops = {{0, 0xFF12536A}, {1, 0xFFF9B8F7}}});
    Blend(w, c, bmSoftLight, 184);
}

void WeddingFilter2(Img& w) {
    HSL(w, 100, 70, 100);
    // Saturation is scaled to 70 before the shared glow and ring vignette.
    GhostGlowFilter(w);
    VignetteRing(w, 10);
    {
        Img c = Blank(w);
        LinearGradientFromCentre(c, {-144, 2.5, 0.3, 0.3},
                                 {.opacity = opaque, .stops = {{0, 0xFF80A2EF}, {1, 0xFFF799D7}}});
        // The one gradient serves twice per pixel: Soft Light at 179, then Color Burn at 92.
        Group(w, {WithImage(bmSoftLight, c, 179), WithImage(bmColorBurn, c, 92)});
    }
    HighPassDetail(w);
}

void WeddingFilter3(Img& w) {
    {
        Img c = Copy(w);
        AutoLevels(c); // the histogram of W, which C still equals
        // The auto-levelled copy is mixed in at 166, so the stretch takes effect only partly.
        Blend(w, c, bmNormal, 166);
    }
    GhostGlowFilter(w);
    VignetteRing(w, 10);
    {
        Img c = Copy(w);
        Curves(c, "Wedding3");
        Blend(w, c, bmNormal, 196);
        Blank(c, w);
        RadialGradient(
            c, {90, 1.5},
            {.opacity = opaque, .stops = {{0, 0xFF55208A}, {1, 0xFFF7FDB5}}, .reversed = true});
        // The same reversed radial laid over twice per pixel in Overlay at 125.
        Group(w, {WithImage(bmOverlay, c, 125), WithImage(bmOverlay, c, 125)});
    }
    HighPassDetail(w);
}

// Distortion and pattern looks.

void FishEyeFilter(Img& w) {
    Resample(w, TFishEyeTransformation(w.Width(), w.Height()), true);
}
void BloatFilter(Img& w) {
    // Bloat by 0.2. ShrinkFilter uses the same transformation with −0.2.
    Resample(w, TBloatTransformation(w.Width(), w.Height(), 0.2), true);
}
void ShrinkFilter(Img& w) {
    Resample(w, TBloatTransformation(w.Width(), w.Height(), -0.2), true);
}
void DisturbanceFilter(Img& w, const TRandomSource& random) {
    // Displacement of 15.0 drawn from the caller's random source; its last argument differs from
    // the lens looks.
    Resample(w, TDisturbanceTransformation(15.0, random), false);
}
void MeltFilter(Img& w, const TRandomSource& random) {
    Melt(w, random);
}
void EraseEveryOtherRowFilter(Img& w, const TRandomSource& random) {
    EraseEveryOther(w, false, random);
}
void EraseEveryOtherColumnFilter(Img& w, const TRandomSource& random) {
    EraseEveryOther(w, true, random);
}
void BumpmapFilter(Img& w) {
    BumpMap(w, 180, 100, 30);
}
} // namespace

// The looks in thumbnail order: adding one is a row here and its function above.
constexpr TLook kLooks[] = {
    {"Apply Canvas", ApplyCanvas},
    {"Apply Image", ApplyImageLook},
    {"ArgentaFilter1", ArgentaFilter1},
    {"ArgentaFilter2", ArgentaFilter2},
    {"ArgentaFilter3", ArgentaFilter3},
    {"AureaFilter", AureaFilter},
    {"Blue Breeze", BlueBreeze},
    {"Blue Night", BlueNight},
    {"Brannan", Brannan},
    {"Broken Camera", BrokenCamera},
    {"Cartoon", Cartoon},
    {"Closer Black-White", CloserBlackWhite},
    {"Coffee", Coffee},
    {"Cold Colors", ColdColors},
    {"Color Emboss", ColorEmboss},
    {"Color Sketch", ColorSketch},
    {"ColorfulGlowFilter", ColorfulGlowFilter},
    {"ContrastDesatFilter1", ContrastDesatFilter1},
    {"ContrastDesatFilter2", ContrastDesatFilter2},
    {"ContrastDesatFilter3", ContrastDesatFilter3},
    {"ContrastFilter1", ContrastFilter1},
    {"Copper", Copper},
    {"Cross Processging2", CrossProcessing2},
    {"Cross Processging", CrossProcessing},
    {"Diabolical", Diabolical},
    {"Dark Magic", DarkMagic},
    {"Earlbird", Earlbird},
    {"ExtremeVintageFilter1", ExtremeVintageFilter1},
    {"ExtremeVintageFilter2", ExtremeVintageFilter2},
    {"ExtremeVintageFilter3", ExtremeVintageFilter3},
    {"FashionMagFilter3", FashionMagFilter3},
    {"Foliage", Foliage},
    {"Frost Bite", FrostBite},
    {"gotham", [](Img& w) { Gotham(w, 20, 0xFF000000); }},
    {"GhostGlowFilter", GhostGlowFilter},
    {"Green Night", GreenNight},
    {"Happy Tone", HappyTone},
    {"Hard Love", HardLove},
    {"HDR Heavy", HdrHeavy},
    {"HDR Normal", HdrNormal},
    {"H-Random Color Band", HRandomColorBand},
    {"In Fection", InFection},
    {"In Front Light", InFrontLight},
    {"Inkwell", Inkwell},
    {"kelvin", [](Img& w) { WithMask(w, "QRX_MASK2", Kelvin); }},
    {"Lomo", Lomo},
    {"LumaFilter", LumaFilter},
    {"MagicFilter", MagicFilter},
    {"Missing Mile", MissingMile},
    {"Mono Emboss", ApplyImageLook},
    {"Mono Sketch", [](Img& w) { PencilLook(w, 8); }},
    {"Nashville", [](Img& w) { WithMask(w, "QRX_MASK3", Nashville); }},
    {"Night Film", ReversalFilm},
    {"Old Photo",
     [](Img& w, const TRandomSource& random) {
         // The lambda owns the mask, which is freed after OldPhoto returns. A failed load passes
         // null, and OldPhoto skips the overlay.
         std::unique_ptr<TBitmap32> mask = LoadPngResource("QRX_MASK2");
         OldPhoto(w, mask.get(), random);
     }},
    {"OldSchoolFilter1", OldSchoolFilter1},
    {"OldSchoolFilter2", OldSchoolFilter2},
    {"OldSchoolFilter3", OldSchoolFilter3},
    {"Overall Mood Happyness", OverallMoodHappyness},
    {"Overall Mood Sadness", OverallMoodSadness},
    {"Pencil", [](Img& w) { PencilLook(w, 3); }},
    {"Polaroid", [](Img& w) { Polaroid(w, 0xFF000032); }},
    {"Polka Dot", PolkaDot},
    {"PsychoFilter1", PsychoFilter1},
    {"PsychoFilter2", PsychoFilter2},
    {"PsychoFilter3", PsychoFilter3},
    {"Purple Summer", PurpleSummer},
    {"Rainbow", Rainbow},
    {"Regressive Noise", RegressiveNoise},
    {"Retro Feeling-Burned", RetroFeelingBurned},
    {"Retro Feeling-Dodged", RetroFeelingDodged},
    {"Semi Vintage Red", SemiVintageRed},
    {"Sea Tuneup", SeaTuneup},
    {"Sky Enhancer", SkyEnhancer},
    {"Soft Elegance", SoftElegance},
    {"Soft Love", SoftLove},
    {"SmartBlackWhiteFilter1", SmartBlackWhiteFilter1},
    {"SmartBlackWhiteFilter2", SmartBlackWhiteFilter2},
    {"SmartBlackWhiteFilter3", SmartBlackWhiteFilter3},
    {"Smart Sepia", SmartSepia},
    {"Smart Cold", SmartCold},
    {"StreamFilter", StreamFilter},
    {"Sundown", Sundown},
    {"Sunlight", Sunlight},
    {"Sunshine Beach", [](Img& w) { WithMask(w, "QRX_MASK2", SunshineBeach); }},
    {"Toaster", Toaster},
    {"V-Random Color Band", VRandomColorBand},
    {"Water Exposure", WaterExposure},
    {"XProll", XProll},
    {"Yellow Burst", YellowBurst},
    {"LodFilter", LodFilter},
    {"DarkVintageFilter", DarkVintageFilter},
    {"CopperFilter2", CopperFilter2},
    {"DarkFilter", DarkFilter},
    {"DarkFilter2", DarkFilter2},
    {"DarkerHueFilter", DarkerHueFilter},
    {"OldTonesFilter", OldTonesFilter},
    {"VintageFilter1", VintageFilter1},
    {"VintageFilter2", VintageFilter2},
    {"VintageFilter3", VintageFilter3},
    {"YellowBreezeFilter", YellowBreezeFilter},
    {"SoftPastelFilter", SoftPastelFilter},
    {"BlossomFilter1", BlossomFilter1},
    {"BlossomFilter2", BlossomFilter2},
    {"BlossomFilter3", BlossomFilter3},
    {"BlossomFilter4", BlossomFilter4},
    {"BlossomFilter5", BlossomFilter5},
    {"FishEyeFilter", FishEyeFilter},
    {"PaleFilter", PaleFilter},
    {"ShareefFilter", ShareefFilter},
    {"EraseEveryOtherRowFilter", EraseEveryOtherRowFilter},
    {"EraseEveryOtherColumnFilter", EraseEveryOtherColumnFilter},
    {"ColorfulCandyFilter", ColorfulCandyFilter},
    {"RedBluePossessionFilter", RedBluePossessionFilter},
    {"GreenVibeFilter", GreenVibeFilter},
    {"WarmAutumnFilter", WarmAutumnFilter},
    {"ColdAutumnFilter", ColdAutumnFilter},
    {"DisturbanceFilter", DisturbanceFilter},
    {"DreamyCreamyFilter", DreamyCreamyFilter},
    {"BloatFilter", BloatFilter},
    {"ShrinkFilter", ShrinkFilter},
    {"MeltFilter", MeltFilter},
    {"ColorfulFilter", ColorfulFilter},
    {"BumpmapFilter", BumpmapFilter},
    {"GlowFilter", GlowFilter},
    {"SweetMemoryFilter", SweetMemoryFilter},
    {"WeddingFilter1", WeddingFilter1},
    {"WeddingFilter2", WeddingFilter2},
    {"WeddingFilter3", WeddingFilter3},
};

// A view over the static array that stays valid for the program's lifetime. Its order is the order
// of kLooks.
std::span<const TLook> Looks() {
    return kLooks;
}

} // namespace pixmora::recipe
