#pragma once
// The pixel arithmetic of drawing one TColor32 onto another.
//
// All of it is integer arithmetic on straight (not premultiplied) 0..255 channels,
// every division rounded to nearest (the divisor 255 is odd, so there are no ties).
//
// Weight: w = round(Fa · M / 255), where Fa is the source alpha and M the master
// alpha. With M = 255 the weight is Fa itself.
//
// Blend (the destination is taken as an opaque background):
//   C = round((F·w + B·(255 − w)) / 255)            for red, green and blue
//   A = round((255·w + Ba·(255 − w)) / 255)         the destination gains coverage
// so w = 0 leaves the destination exactly as it was and w = 255 replaces it.
//
// Merge (both alphas composited, "source over" in straight alpha):
//   bw = Ba·(255 − w)                 the destination's share, scaled by 255
//   R  = 255·w + bw                   the result alpha, scaled by 255
//   C  = round((F·w·255 + B·bw) / R)  for red, green and blue
//   A  = round(R / 255)
// with w = 0 giving the destination unchanged and Ba = 0 giving the source colour at
// alpha w. On an opaque destination merge gives exactly what blend gives.

#include "Color32.h"

#include <cstdint>

namespace pixmora {

// round(x / 255) for 0 <= x <= 65535, without a division.
constexpr std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// w = round(alpha · master / 255).
constexpr std::uint32_t SourceWeight(TColor32 f, std::uint32_t master) {
    return Div255((f >> 24) * master);
}

// Blend with an explicit weight 0..255 (the source's alpha is not looked at).
constexpr TColor32 BlendWeighted(TColor32 f, TColor32 b, std::uint32_t w) {
    if (w == 0) return b;
    if (w >= 255) return (f & 0x00FFFFFFu) | 0xFF000000u;
    const std::uint32_t iw = 255 - w;
    const std::uint32_t r = Div255(((f >> 16) & 0xFF) * w + ((b >> 16) & 0xFF) * iw);
    const std::uint32_t g = Div255(((f >> 8) & 0xFF) * w + ((b >> 8) & 0xFF) * iw);
    const std::uint32_t bl = Div255((f & 0xFF) * w + (b & 0xFF) * iw);
    const std::uint32_t a = Div255(255 * w + (b >> 24) * iw);
    return (a << 24) | (r << 16) | (g << 8) | bl;
}

// Merge with an explicit weight 0..255 standing for the source's alpha.
constexpr TColor32 MergeWeighted(TColor32 f, TColor32 b, std::uint32_t w) {
    if (w == 0) return b;
    const std::uint32_t ba = b >> 24;
    if (w >= 255 || ba == 0) return (f & 0x00FFFFFFu) | (std::uint32_t(w > 255 ? 255 : w) << 24);
    const std::uint32_t bw = ba * (255 - w);
    const std::uint32_t fw = w * 255;
    const std::uint32_t total = fw + bw;
    const std::uint32_t half = total / 2;
    const std::uint32_t r = (((f >> 16) & 0xFF) * fw + ((b >> 16) & 0xFF) * bw + half) / total;
    const std::uint32_t g = (((f >> 8) & 0xFF) * fw + ((b >> 8) & 0xFF) * bw + half) / total;
    const std::uint32_t bl = ((f & 0xFF) * fw + (b & 0xFF) * bw + half) / total;
    const std::uint32_t a = Div255(total);
    return (a << 24) | (r << 16) | (g << 8) | bl;
}

constexpr TColor32 BlendReg(TColor32 f, TColor32 b) {
    return BlendWeighted(f, b, f >> 24);
}
constexpr TColor32 BlendRegEx(TColor32 f, TColor32 b, std::uint32_t master) {
    return BlendWeighted(f, b, SourceWeight(f, master));
}
constexpr TColor32 MergeReg(TColor32 f, TColor32 b) {
    return MergeWeighted(f, b, f >> 24);
}
constexpr TColor32 MergeRegEx(TColor32 f, TColor32 b, std::uint32_t master) {
    return MergeWeighted(f, b, SourceWeight(f, master));
}

// Mixes all four channels: round((X·W + Y·(255 − W)) / 255), W = 0..255.
constexpr TColor32 CombineReg(TColor32 x, TColor32 y, std::uint32_t w) {
    const std::uint32_t iw = 255 - w;
    TColor32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Div255(((x >> shift) & 0xFF) * w + ((y >> shift) & 0xFF) * iw) << shift;
    return out;
}

} // namespace pixmora
