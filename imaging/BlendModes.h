#pragma once
// The 37 blend modes and the two families of per-pixel operations over them, plus the
// whole-image forms that effect recipes call.
//
//  * Alpha-aware family (BlendCombine...): honours the alpha of source and destination
//    and a master alpha, writes a new destination pixel including its alpha.
//  * Opaque family (BlendOpaque...): combines the colour channels only, keeps the
//    destination alpha; BlendPixelOpaque then mixes with the destination at an opacity.
//
// In the formulas F is the source (the layer put on top), B the destination.

#include "Bitmap32.h"
#include "Color32.h"

#include <cstdint>

namespace pixmora {

// A blend mode number 0..36; bmNone (-1) where a mode may be absent. Callers store and
// pass these numbers, so the numbering never changes.
using BlendMode = int;

// X(number, name, caption)
#define PIXMORA_BLEND_MODES(X)                                                                     \
    X(0, Normal, "Normal")                                                                         \
    X(1, Multiply, "Multiply")                                                                     \
    X(2, Screen, "Screen")                                                                         \
    X(3, Overlay, "Overlay")                                                                       \
    X(4, BrightLight, "Bright Light")                                                              \
    X(5, SoftLight, "Soft Light")                                                                  \
    X(6, HardLight, "Hard Light")                                                                  \
    X(7, ColorDodge, "Color Dodge")                                                                \
    X(8, ColorBurn, "Color Burn")                                                                  \
    X(9, Darken, "Darken")                                                                         \
    X(10, Lighten, "Lighten")                                                                      \
    X(11, Difference, "Difference")                                                                \
    X(12, Negation, "Negation")                                                                    \
    X(13, Exclusion, "Exclusion")                                                                  \
    X(14, Hue, "Hue")                                                                              \
    X(15, Saturation, "Saturation")                                                                \
    X(16, Color, "Color")                                                                          \
    X(17, Luminosity, "Luminosity")                                                                \
    X(18, Average, "Average")                                                                      \
    X(19, InverseColorDodge, "Inverse Color Dodge")                                                \
    X(20, InverseColorBurn, "Inverse Color Burn")                                                  \
    X(21, SoftColorDodge, "Soft Color Dodge")                                                      \
    X(22, SoftColorBurn, "Soft Color Burn")                                                        \
    X(23, Reflect, "Reflect")                                                                      \
    X(24, Glow, "Glow")                                                                            \
    X(25, Freeze, "Freeze")                                                                        \
    X(26, Heat, "Heat")                                                                            \
    X(27, Additive, "Additive")                                                                    \
    X(28, Subtractive, "Subtractive")                                                              \
    X(29, Interpolation, "Interpolation")                                                          \
    X(30, Stamp, "Stamp")                                                                          \
    X(31, Xor, "XOR")                                                                              \
    X(32, And, "AND")                                                                              \
    X(33, Or, "OR")                                                                                \
    X(34, RedChannel, "Red Channel")                                                               \
    X(35, GreenChannel, "Green Channel")                                                           \
    X(36, BlueChannel, "Blue Channel")

enum : BlendMode {
    bmNone = -1,
#define PIXMORA_BLEND_ENUM(n, name, caption) bm##name = n,
    PIXMORA_BLEND_MODES(PIXMORA_BLEND_ENUM)
#undef PIXMORA_BLEND_ENUM
};
constexpr int BlendModeCount = 37;

constexpr bool IsBlendMode(BlendMode mode) {
    return mode >= 0 && mode < BlendModeCount;
}
// The four modes that go through the single-precision HSL model.
constexpr bool IsHslBlendMode(BlendMode mode) {
    return mode >= bmHue && mode <= bmLuminosity;
}
// "Multiply", "Bright Light", ...; "" for a number outside 0..36.
const char* BlendModeName(BlendMode mode);

// ---------------------------------------------------------------------------------------
// Process-wide lookup tables, built on first use (any blend call builds them) and
// read-only afterwards.

// 65,536 entries: round(sqrt(i)) limited to 255 (Bright Light reads entry F·B).
const std::uint8_t* BlendSqrtTable();
// 256 entries: round(64 - 64·cos(pi·i/255)) (Interpolation).
const int* BlendInterpolationTable();

// ---------------------------------------------------------------------------------------
// Alpha-aware family. Each function combines source pixel f into destination pixel b at
// master alpha m (0..255, larger values count as 255):
//   a = m·Fa/255; nothing changes when a = 0;
//   Ra = Ba + a - a·Ba/255;
//   per channel X = mode formula, Y = F - Ba·(F - X)/255, R = B - a·B/Ra + a·Y/Ra, clamped.
// So an opaque pair at m = 255 gives exactly X, and on a transparent destination the
// result is the source colour with alpha a.
using TPixelCombine = void (*)(TColor32 f, TColor32& b, TColor32 m);

#define PIXMORA_BLEND_COMBINE_DECL(n, name, caption)                                               \
    void BlendCombine##name(TColor32 f, TColor32& b, TColor32 m);
PIXMORA_BLEND_MODES(PIXMORA_BLEND_COMBINE_DECL)
#undef PIXMORA_BLEND_COMBINE_DECL

// The BlendCombine function of `mode`, or nullptr for bmNone and other numbers outside
// 0..36. This is the callback for drawing one image onto another in a blend mode.
TPixelCombine CombineCallbackFor(BlendMode mode);

// One pixel through the BlendCombine function of `mode`; an unknown mode returns b.
TColor32 BlendPixelAlpha(TColor32 f, TColor32 b, int masterAlpha, BlendMode mode);

// ---------------------------------------------------------------------------------------
// Opaque family. X per colour channel from the mode formula, alpha of b. Source alpha
// plays no part.
using TPixelBlend = TColor32 (*)(TColor32 f, TColor32 b);

#define PIXMORA_BLEND_OPAQUE_DECL(n, name, caption)                                                \
    TColor32 BlendOpaque##name(TColor32 f, TColor32 b);
PIXMORA_BLEND_MODES(PIXMORA_BLEND_OPAQUE_DECL)
#undef PIXMORA_BLEND_OPAQUE_DECL

// The BlendOpaque function of `mode`, or nullptr outside 0..36.
TPixelBlend BlendOpaqueFor(BlendMode mode);

// X from the BlendOpaque function of `mode` (X = 0 for an unknown mode), then per colour
// channel (B·(255 - opacity) + opacity·X) / 255 truncated, with the alpha of b. Opacity 0
// returns b; opacity 255 returns X; mode 0 is a plain opacity mix. Opacity is clamped
// to 0..255.
TColor32 BlendPixelOpaque(TColor32 f, TColor32 b, int opacity, BlendMode mode);

// ---------------------------------------------------------------------------------------
// Whole-image forms: what effect recipes, brushes and filters call. Each gives, for every
// pixel, exactly what the per-pixel function gives, and runs row-parallel and vectorised
// (opaque images take a fast path); the result does not depend on the thread count.
//
// `src` is laid over `dst` with its top-left corner at (x, y) of `dst`; only the
// overlapping area changes. `src` may be `dst` itself (a self blend). Master alpha and
// opacity are clamped to 0..255. Empty images change nothing.

// Alpha-aware: every dst pixel P under src pixel S becomes BlendPixelAlpha(S, P,
// masterAlpha, mode). bmNone and other unknown modes change nothing.
void BlendImage(TBitmap32& dst, const TBitmap32& src, BlendMode mode, int masterAlpha, int x = 0,
                int y = 0);
// Alpha-aware with one colour as the source of every pixel: "blend colour C onto the
// image in mode at strength M".
void BlendColor(TBitmap32& dst, TColor32 color, BlendMode mode, int masterAlpha);

// Opaque family: every dst pixel P under src pixel S becomes BlendPixelOpaque(S, P,
// opacity, mode), also for unknown modes (X = 0, a mix toward black).
void BlendImageOpaque(TBitmap32& dst, const TBitmap32& src, BlendMode mode, int opacity, int x = 0,
                      int y = 0);
void BlendColorOpaque(TBitmap32& dst, TColor32 color, BlendMode mode, int opacity);

// Row forms, for code with its own loops over rows (for example a chain of blends per
// pixel, done as one call per step on each row): dst[i] becomes BlendPixelAlpha(src[i],
// dst[i], masterAlpha, mode), respectively BlendPixelOpaque(src[i], dst[i], opacity,
// mode), for i < n, with the same vector paths as the image forms. src may equal dst.
void BlendRow(const TColor32* src, TColor32* dst, int n, BlendMode mode, int masterAlpha);
void BlendRowOpaque(const TColor32* src, TColor32* dst, int n, BlendMode mode, int opacity);

} // namespace pixmora
