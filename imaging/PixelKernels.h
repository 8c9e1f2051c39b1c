#pragma once
// Vectorised row kernels of the point operations (and the capture overlay's dimming), in
// one variant per instruction set (the one of simd::Current() runs). The colour-model
// kernels give exactly what the scalar model functions of ColorSpace.h give; src may
// equal dst.

#include "Color32.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pixmora::pixelkernels {

// HSL (model 2): hue + turn wrapped into [0, 1], saturation·sScale, lightness·lScale.
void ScaleHslRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double lScale);
// The same through HSV (model 2), value·vScale.
void ScaleHsvRow(const TColor32* src, TColor32* dst, int n, double turn, double sScale,
                 double vScale);
// HSV (model 2) with the value replaced by valueOfMax[max(R, G, B)].
void ReplaceHsvValueRow(const TColor32* src, TColor32* dst, int n, const double* valueOfMax);
// Integer HLS (model 4), the round trip that hue/saturation, AdjustHLS and the colour
// balance share: H, L, S of colours[i]; when lightSource is given, L = (max + min) div 2
// of lightSource[i] instead; H + dh clamped to 0..360, L + dl to 0..255, S + ds to
// 1..255; out[i] = HLSToColor(alpha of alphaSource[i], ...). `out` may be any input.
void HlsRow(const TColor32* colours, const TColor32* lightSource, const TColor32* alphaSource,
            TColor32* out, int n, int dh, int dl, int ds);
// Integer HSV (model 5): H + dh clamped to 0..360, S + ds and V + dv to 0..255.
void AdjustHsvRow(const TColor32* src, TColor32* dst, int n, int dh, int ds, int dv);
// Luma into all three channels, transparent and gray pixels kept.
void DesaturateRow(TColor32* row, int n);
// Each colour channel c becomes round(c × factor / 255) (factor 0..255), alpha 255:
// the picture at that opacity over black. src may equal dst.
void OverBlackRow(const TColor32* src, TColor32* dst, int n, unsigned factor);
// out = (m·fg + (255 − m)·bg) div 255 for red, green and blue, out alpha = fg alpha;
// `bg` may be `out`.
void MaskMixRow(const TColor32* fg, const TColor32* bg, const std::uint8_t* mask, TColor32* out,
                int n);

// The recursive Gaussian of the cartoon filter over `lanes` interleaved lines of n >= 1
// samples (lanes a multiple of 8, at most 64): x and out hold n rows of `lanes` values, k
// the coefficients np, nm, dp, dm, bdp, bdm, five of each. Per sample the forward and the
// backward sum add their terms in order j = 0…t (n·x − d·v), then the edge terms
// j = t + 1…4 of the first respectively last sample; out = forward + backward.
void IirLines(const double* k, const double* x, double* out, int n, int lanes);

// Byte-scale HSL of the cartoon filter (hue 42.5 per sixth, roundings ties to even): hue
// and saturation of src[i], lightness light[i] back to red, green and blue, each limited
// to 0…255, alpha kept. src may equal dst.
void HslIntRelightRow(const TColor32* src, const std::uint8_t* light, TColor32* dst, int n);

// One row of the image warp's remap: out[i] = the source pixel nearest to
// (x0 + i, y) + s·D[i], 0 outside the w × h source (w·h < 2^31). `field` holds D[i] as
// (x, y) pairs in 16.16 fixed point. The position goes to 16.16 rounded half away from
// zero, then to the pixel whose centre is nearest (halves upward): the pixels of Transform
// with a remap transformation and the nearest resampler. Prefetches where rows below will
// read (anything, a hint only).
void WarpNearestRow(const TColor32* src, int w, int h, const std::int32_t* field, int x0, int y,
                    int n, double s, TColor32* out);

// The tables of one integer-HLS saturation step by ds (what HlsSaturationTwiceTable is
// built from). Lightness and saturation
// depend only on a colour's largest and smallest channel, and HLSToColor puts one channel
// on a ramp between m1 and m2 and the other two at m1 and m2: so the bytes it can give are
// tabulated per (max, min) pair, and per hue where each of them goes.
class HlsSaturationTable {
public:
    explicit HlsSaturationTable(int ds);
    int Shift() const { return ds_; }
    // kPairBytes per pair at index max·(max + 1)/2 + min: the channel bytes of m2 and m1,
    // then those of the ramp at 0…60 degrees (read four bytes at a time: padded).
    static constexpr int kPairBytes = 64;
    const std::uint8_t* Pairs() const { return pairs_.data(); }
    // Per hue 0…360: the ramp position, then the shifts that place m2, m1 and the ramp
    // byte in a pixel, a byte each.
    const std::uint32_t* Hues() const { return hues_.data(); }

private:
    int ds_;
    std::vector<std::uint8_t> pairs_;
    std::array<std::uint32_t, 361> hues_;
};

// Two saturation steps by ds in one table. The first step's result depends only on the
// (max, min) pair and the hue, and so does the second's: per pair and ramp position t the
// table holds the bytes the second step gives to the first step's m2, m1 and ramp
// channels. Where the second step's hue rounds differently by the sector the first hue
// lies in, the ramp byte changes from sector `from` on by `delta`.
class HlsSaturationTwiceTable {
public:
    explicit HlsSaturationTwiceTable(int ds);
    int Shift() const { return ds_; }
    // Whether every colour's two steps fit the layout below (they do for the shifts tried).
    bool Exact() const { return exact_; }
    // kRowEntries per pair at index max·(max + 1)/2 + min, one per ramp position 0…60:
    // ramp byte, from | (delta + 16) << 3, m2 byte, m1 byte.
    static constexpr int kRowEntries = 64;
    const std::uint32_t* Entries() const { return entries_.data(); }
    // One colour by the tables, alpha kept.
    TColor32 Apply(TColor32 c) const;

private:
    int ds_;
    bool exact_ = true;
    std::vector<std::uint32_t> entries_;
    std::array<std::uint32_t, 361> hues_; // as HlsSaturationTable has them
};
// HlsRow with ds applied twice, by those tables. src may equal dst.
void SaturateHlsTwiceRow(const HlsSaturationTwiceTable& table, const TColor32* src, TColor32* dst,
                         int n);

} // namespace pixmora::pixelkernels
