/*
 * Builds the blend lookup tables once, exposes per-pixel blend functions generated for every mode
 * of the mode-list macro, and drives the whole-image, whole-colour and single-row forms. Per-pixel
 * calls index tables of function pointers by mode. The bulk forms clamp alpha or opacity, skip
 * work that cannot change anything, work out the overlap of source and destination, and run the
 * instruction-set row kernel over each row in parallel before calling Changed on the destination.
 * Both paths read the same static tables.
 */
#include "BlendModes.h"

#include "BlendFormulas.h"
#include "BlendKernels.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pixmora {

namespace blend {

namespace {
// sqrt[i] is round(sqrt(i)) capped at 255, e.g. i = 65535 gives 255.998, rounded to 256, stored as
// 255. interpolation[i] is round(64 - 64·cos(pi·i/255)): 0 at i = 0, 128 at i = 255, 64 at i =
// 128.
Tables BuildTables() {
    Tables t;
    for (int i = 0; i < 65536; ++i)
        t.sqrt[i] = std::uint8_t(std::min(255.0, std::nearbyint(std::sqrt(double(i)))));
    for (int i = 0; i < 256; ++i) {
        t.interpolation[i] =
            int(std::nearbyint(64.0 - 64.0 * std::cos(std::numbers::pi * i / 255.0)));
        // Same values in 16-bit form; sums of two entries can reach 256, so users must clamp.
        t.interpolation16[i] = std::uint16_t(t.interpolation[i]);
    }
    return t;
}
} // namespace

// The function-local static is built on first call, and C++ makes that initialisation happen once
// even with concurrent callers.
const Tables& GetTables() {
    static const Tables tables = BuildTables();
    return tables;
}

namespace {
// Built with the library rather than on the first blend, so no caller pays for it mid-run.
[[maybe_unused]] const Tables& kTablesAtStartUp = GetTables();
} // namespace

} // namespace blend

// Pointers into the static tables stay valid for the life of the program.
const std::uint8_t* BlendSqrtTable() {
    return blend::GetTables().sqrt;
}
const int* BlendInterpolationTable() {
    return blend::GetTables().interpolation;
}

const char* BlendModeName(BlendMode mode) {
    switch (mode) {
#define PIXMORA_BLEND_NAME(n, name, caption)                                                       \
    case n:                                                                                        \
        return caption;
        PIXMORA_BLEND_MODES(PIXMORA_BLEND_NAME)
#undef PIXMORA_BLEND_NAME
    default:
        return "";
    }
}

// ---------------------------------------------------------------------------------------
// Per-pixel functions.

#define PIXMORA_BLEND_DEFINE(n, name, caption)                                                     \
    void BlendCombine##name(TColor32 f, TColor32& b, TColor32 m) {                                 \
        blend::Combine<n>(f, b, m, blend::GetTables());                                            \
    }                                                                                              \
    TColor32 BlendOpaque##name(TColor32 f, TColor32 b) {                                           \
        return blend::PixelX<n>(f, b, blend::GetTables()) | (b & 0xFF000000u);                     \
    }
// For each listed mode, defines an alpha-aware combine and an opaque blend that keeps the alpha
// byte of b.
PIXMORA_BLEND_MODES(PIXMORA_BLEND_DEFINE)
#undef PIXMORA_BLEND_DEFINE

namespace {
// Indexed by mode value, so the macro must list modes in their numeric order.
constexpr TPixelCombine kCombine[BlendModeCount] = {
#define PIXMORA_BLEND_ENTRY(n, name, caption) &BlendCombine##name,
    PIXMORA_BLEND_MODES(PIXMORA_BLEND_ENTRY)
#undef PIXMORA_BLEND_ENTRY
};
constexpr TPixelBlend kOpaque[BlendModeCount] = {
#define PIXMORA_BLEND_ENTRY(n, name, caption) &BlendOpaque##name,
    PIXMORA_BLEND_MODES(PIXMORA_BLEND_ENTRY)
#undef PIXMORA_BLEND_ENTRY
};

int Clamp0To255(int v) {
    return std::clamp(v, 0, 255);
}
} // namespace

// Modes rejected by IsBlendMode yield nullptr rather than an out-of-range read.
TPixelCombine CombineCallbackFor(BlendMode mode) {
    return IsBlendMode(mode) ? kCombine[mode] : nullptr;
}

// An unknown mode returns b untouched; masterAlpha outside 0..255 is clamped first.
TColor32 BlendPixelAlpha(TColor32 f, TColor32 b, int masterAlpha, BlendMode mode) {
    if (IsBlendMode(mode)) kCombine[mode](f, b, TColor32(Clamp0To255(masterAlpha)));
    return b;
}

TPixelBlend BlendOpaqueFor(BlendMode mode) {
    return IsBlendMode(mode) ? kOpaque[mode] : nullptr;
}

TColor32 BlendPixelOpaque(TColor32 f, TColor32 b, int opacity, BlendMode mode) {
    // An unknown mode mixes a zero X into b, as OpaqueUnknownRow does.
    const TColor32 x = IsBlendMode(mode) ? kOpaque[mode](f, b) : 0;
    return blend::OpacityMix(x, b, Clamp0To255(opacity));
}

// ---------------------------------------------------------------------------------------
// Whole-image forms.

namespace {

struct Overlap {
    int srcX, srcY, dstX, dstY, width, height;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Example: dst 100x80, src 50x50, x = -10, y = 70 gives dstX 0, srcX 10, dstY 70, srcY 0, width
// min(100, 40) = 40, height min(10, 50) = 10. A source past the right or bottom edge gives width
// or height <= 0.
Overlap OverlapOf(const TBitmap32& dst, const TBitmap32& src, int x, int y) {
    Overlap o;
    o.dstX = std::max(x, 0);
    o.dstY = std::max(y, 0);
    o.srcX = o.dstX - x;
    o.srcY = o.dstY - y;
    o.width = std::min(dst.Width() - o.dstX, src.Width() - o.srcX);
    o.height = std::min(dst.Height() - o.dstY, src.Height() - o.srcY);
    return o;
}

// Runs `row(srcRow, dstRow, n)` over the overlap, rows in parallel. A source that is the
// destination itself at an offset is copied first, so no row reads pixels already written.
template <class RowFn>
void ForEachRow(TBitmap32& dst, const TBitmap32& src, int x, int y, RowFn row) {
    if (dst.Empty() || src.Empty()) return;
    const Overlap o = OverlapOf(dst, src, x, y);
    if (o.Empty()) return;
    TBitmap32 copy;
    const TBitmap32* from = &src;
    // At zero offset each pixel reads only itself, which the kernels allow, so no copy is made.
    if (&src == &dst && (x != 0 || y != 0)) {
        copy = src;
        from = &copy;
    }
    // Each task writes a different destination row, so rows never conflict.
    ParallelRows(o.height, o.width, [&](int r) {
        row(from->ScanLine(o.srcY + r) + o.srcX, dst.ScanLine(o.dstY + r) + o.dstX, o.width);
    });
    dst.Changed();
}

// The same over all of dst with one colour as the source row.
template <class RowFn> void ForEachRowWithColor(TBitmap32& dst, TColor32 color, RowFn row) {
    if (dst.Empty()) return;
    // One read-only row of the colour serves every destination row.
    const std::vector<TColor32> colorRow(std::size_t(dst.Width()), color);
    const int height = dst.Height();
    const int width = dst.Width();
    ParallelRows(height, width, [&](int r) { row(colorRow.data(), dst.ScanLine(r), width); });
    dst.Changed();
}

// Unknown modes in the opaque family mix a zero X into each pixel at the given opacity.
void OpaqueUnknownRow(TColor32* dst, int n, int opacity) {
    for (int i = 0; i < n; ++i)
        dst[i] = blend::OpacityMix(0, dst[i], opacity);
}

} // namespace

void BlendImage(TBitmap32& dst, const TBitmap32& src, BlendMode mode, int masterAlpha, int x,
                int y) {
    masterAlpha = Clamp0To255(masterAlpha);
    // At masterAlpha 0 nothing changes, so rows are not visited.
    if (!IsBlendMode(mode) || masterAlpha == 0) return;
    const blend::RowAlphaFn kernel = blend::RowAlphaKernel(mode);
    ForEachRow(dst, src, x, y,
               [&](const TColor32* s, TColor32* d, int n) { kernel(s, d, n, masterAlpha); });
}

void BlendColor(TBitmap32& dst, TColor32 color, BlendMode mode, int masterAlpha) {
    masterAlpha = Clamp0To255(masterAlpha);
    // Skips when the combined alpha truncates to zero: masterAlpha 100 with colour alpha 2 gives
    // 200/255 = 0, while colour alpha 3 gives 300/255 = 1 and blends.
    if (!IsBlendMode(mode) || masterAlpha * int(AlphaComponent(color)) / 255 == 0) return;
    const blend::RowAlphaFn kernel = blend::RowAlphaKernel(mode);
    ForEachRowWithColor(
        dst, color, [&](const TColor32* s, TColor32* d, int n) { kernel(s, d, n, masterAlpha); });
}

void BlendImageOpaque(TBitmap32& dst, const TBitmap32& src, BlendMode mode, int opacity, int x,
                      int y) {
    opacity = Clamp0To255(opacity);
    if (opacity == 0) return;
    // Unknown modes still touch every overlapping pixel, fading it by opacity.
    if (!IsBlendMode(mode)) {
        ForEachRow(dst, src, x, y,
                   [&](const TColor32*, TColor32* d, int n) { OpaqueUnknownRow(d, n, opacity); });
        return;
    }
    const blend::RowOpaqueFn kernel = blend::RowOpaqueKernel(mode);
    ForEachRow(dst, src, x, y,
               [&](const TColor32* s, TColor32* d, int n) { kernel(s, d, n, opacity); });
}

void BlendColorOpaque(TBitmap32& dst, TColor32 color, BlendMode mode, int opacity) {
    opacity = Clamp0To255(opacity);
    if (opacity == 0 || dst.Empty()) return;
    if (!IsBlendMode(mode)) {
        // Done without ForEachRowWithColor because the colour plays no part here.
        ParallelRows(dst.Height(), dst.Width(),
                     [&](int r) { OpaqueUnknownRow(dst.ScanLine(r), dst.Width(), opacity); });
        dst.Changed();
        return;
    }
    const blend::RowOpaqueFn kernel = blend::RowOpaqueKernel(mode);
    ForEachRowWithColor(dst, color,
                        [&](const TColor32* s, TColor32* d, int n) { kernel(s, d, n, opacity); });
}

void BlendRow(const TColor32* src, TColor32* dst, int n, BlendMode mode, int masterAlpha) {
    masterAlpha = Clamp0To255(masterAlpha);
    // Empty or negative rows return before a kernel is looked up.
    if (!IsBlendMode(mode) || masterAlpha == 0 || n <= 0) return;
    blend::RowAlphaKernel(mode)(src, dst, n, masterAlpha);
}

void BlendRowOpaque(const TColor32* src, TColor32* dst, int n, BlendMode mode, int opacity) {
    opacity = Clamp0To255(opacity);
    if (opacity == 0 || n <= 0) return;
    if (!IsBlendMode(mode))
        OpaqueUnknownRow(dst, n, opacity);
    else
        blend::RowOpaqueKernel(mode)(src, dst, n, opacity);
}

} // namespace pixmora
