/*
 * Holds the per-pixel math of each blend mode, written as templates so the mode is fixed at
 * compile time. ChannelX gives one colour channel of the blend result X from foreground f and
 * backdrop b. PixelX builds all three colour channels of X in one of three ways: through HSL
 * conversion, by copying whole channels, or by calling ChannelX per channel. Combine wraps X in
 * alpha-aware compositing with a master opacity, and OpacityMix does the plain opacity mix. The
 * lookup tables come from GetTables and are passed to every call.
 */
#pragma once
// Internal to the blend code: the per-pixel formulas of the 37 modes as inline templates,
// shared by the exported per-pixel functions and by the row kernels (for pixels the
// vector paths do not take). Not for use outside BlendModes*.cpp.

#include "BlendModes.h"
#include "ColorSpace.h"

namespace pixmora::blend {

struct Tables {
    // Indexed by f·b, whose largest value 255·255 = 65025 fits the 65536 entries.
    std::uint8_t sqrt[65536];
    int interpolation[256];
    std::uint16_t interpolation16[256]; // the same, for 16-bit table lookups
};
const Tables& GetTables();

// X of one colour channel for the per-channel modes (not HSL, not the channel modes).
template <BlendMode Mode> inline int ChannelX(int f, int b, const Tables& t) {
    if constexpr (Mode == bmNormal) {
        return f;
    } else if constexpr (Mode == bmMultiply) {
        return f * b / 255;
    } else if constexpr (Mode == bmScreen) {
        return 255 - (255 - f) * (255 - b) / 255;
    } else if constexpr (Mode == bmOverlay) {
        // The branch is chosen by the backdrop. For example, b = 64 and f = 200 gives (200·64) >>
        // 7 = 100.
        return b < 128 ? (f * b) >> 7 : 255 - (255 - b) * (255 - f) / 128;
    } else if constexpr (Mode == bmBrightLight) {
        return t.sqrt[f * b];
    } else if constexpr (Mode == bmSoftLight) {
        const int m = f * b / 255;
        const int s = 255 - (255 - f) * (255 - b) / 255;
        return m + b * (s - m) / 255;
    } else if constexpr (Mode == bmHardLight) {
        // Same formula as Overlay, but the branch is chosen by the foreground instead.
        return f < 128 ? (f * b) >> 7 : 255 - (255 - b) * (255 - f) / 128;
    } else if constexpr (Mode == bmColorDodge) {
        // This guard avoids dividing by zero. For example, b = 100 and f = 55 gives 25500 / 200 =
        // 127.
        if (f == 255) return 255;
        const int q = b * 255 / (255 - f);
        return q < 255 ? q : 255;
    } else if constexpr (Mode == bmColorBurn) {
        if (f == 0) return 0;
        const int q = 255 - 255 * (255 - b) / f;
        return q > 0 ? q : 0;
    } else if constexpr (Mode == bmDarken) {
        return f < b ? f : b;
    } else if constexpr (Mode == bmLighten) {
        return f > b ? f : b;
    } else if constexpr (Mode == bmDifference) {
        return b > f ? b - f : f - b;
    } else if constexpr (Mode == bmNegation) {
        const int d = 255 - f - b;
        return 255 - (d < 0 ? -d : d);
    } else if constexpr (Mode == bmExclusion) {
        // Stays in range. For example, f = b = 255 gives 510 − 65025/128 = 510 − 508 = 2.
        return f + b - f * b / 128;
    } else if constexpr (Mode == bmAverage) {
        return (f + b) / 2;
    } else if constexpr (Mode == bmInverseColorDodge) {
        if (b == 255) return 255;
        const int q = f * 255 / (255 - b);
        return q < 255 ? q : 255;
    } else if constexpr (Mode == bmInverseColorBurn) {
        if (b == 0) return 0;
        const int q = 255 - 255 * (255 - f) / b;
        return q > 0 ? q : 0;
    } else if constexpr (Mode == bmSoftColorDodge) {
        // The second branch is reached only when f + b ≥ 256, so b ≥ 1 there and the division
        // below is defined.
        if (f + b < 256) {
            if (f == 255) return 255;
            const int q = 128 * b / (255 - f);
            return q < 255 ? q : 255;
        }
        const int q = 255 - 128 * (255 - f) / b;
        return q > 0 ? q : 0;
    } else if constexpr (Mode == bmSoftColorBurn) {
        // As in SoftColorDodge, reaching the second branch means f ≥ 1, so dividing by f is
        // defined.
        if (f + b < 256) {
            if (b == 255) return 255;
            const int q = 128 * f / (255 - b);
            return q < 255 ? q : 255;
        }
        const int q = 255 - 128 * (255 - b) / f;
        return q > 0 ? q : 0;
    } else if constexpr (Mode == bmReflect) {
        if (f == 255) return 255;
        const int q = b * b / (255 - f);
        return q < 255 ? q : 255;
    } else if constexpr (Mode == bmGlow) {
        if (b == 255) return 255;
        const int q = f * f / (255 - b);
        return q < 255 ? q : 255;
    } else if constexpr (Mode == bmFreeze) {
        if (f == 0) return 0;
        const int q = 255 - (255 - b) * (255 - b) / f;
        return q > 0 ? q : 0;
    } else if constexpr (Mode == bmHeat) {
        if (b == 0) return 0;
        const int q = 255 - (255 - f) * (255 - f) / b;
        return q > 0 ? q : 0;
    } else if constexpr (Mode == bmAdditive) {
        return f + b < 255 ? f + b : 255;
    } else if constexpr (Mode == bmSubtractive) {
        // The sum wraps down by 256 when it reaches 256; below that the result is 0.
        return f + b >= 256 ? f + b - 256 : 0;
    } else if constexpr (Mode == bmInterpolation) {
        const int s = t.interpolation[f] + t.interpolation[b];
        return s < 255 ? s : 255;
    } else if constexpr (Mode == bmStamp) {
        // b + 2f − 255 ranges from −255 to 510, so it must be clamped.
        return Clamp255(b + 2 * f - 255);
    } else if constexpr (Mode == bmXor) {
        return f ^ b;
    } else if constexpr (Mode == bmAnd) {
        return f & b;
    } else if constexpr (Mode == bmOr) {
        return f | b;
    } else {
        // The condition depends on Mode, so it fails only when ChannelX is instantiated for a mode
        // without a formula here.
        static_assert(Mode < 0, "mode has no per-channel formula");
        return 0;
    }
}

// The colour channels of X for one pixel pair (alpha bits 0).
template <BlendMode Mode> inline TColor32 PixelX(TColor32 f, TColor32 b, const Tables& t) {
    // Each HSL mode takes some components from f and the rest from b. The final else branch takes
    // only lightness from f.
    if constexpr (IsHslBlendMode(Mode)) {
        const THSL32 hf = RGBToHSL32(f);
        const THSL32 hb = RGBToHSL32(b);
        TColor32 x;
        if constexpr (Mode == bmHue)
            x = HSLToRGB32(hf.h, hb.s, hb.l);
        else if constexpr (Mode == bmSaturation)
            x = HSLToRGB32(hb.h, hf.s, hb.l);
        else if constexpr (Mode == bmColor)
            x = HSLToRGB32(hf.h, hf.s, hb.l);
        else
            x = HSLToRGB32(hb.h, hb.s, hf.l);
        // Alpha is cleared here; Combine sets the result's alpha on its own.
        return x & 0x00FFFFFFu;
    } else if constexpr (Mode == bmRedChannel) {
        // Channel modes copy one channel from f and keep the other two from b.
        return (f & 0x00FF0000u) | (b & 0x0000FFFFu);
    } else if constexpr (Mode == bmGreenChannel) {
        return (f & 0x0000FF00u) | (b & 0x00FF00FFu);
    } else if constexpr (Mode == bmBlueChannel) {
        return (f & 0x000000FFu) | (b & 0x00FFFF00u);
    } else {
        const int r = ChannelX<Mode>(RedComponent(f), RedComponent(b), t);
        const int g = ChannelX<Mode>(GreenComponent(f), GreenComponent(b), t);
        const int bl = ChannelX<Mode>(BlueComponent(f), BlueComponent(b), t);
        return (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(bl);
    }
}

// The alpha-aware composition around X.
template <BlendMode Mode>
inline void Combine(TColor32 f, TColor32& b, TColor32 m, const Tables& t) {
    // The master m is clamped to 255 and scales f's alpha into a. When a is 0 the backdrop is left
    // untouched.
    const int master = m > 255 ? 255 : int(m);
    const int a = master * int(f >> 24) / 255;
    if (a == 0) return;
    const TColor32 bv = b;
    const int ba = int(bv >> 24);
    // Computes the union of the two alphas. Because a > 0, ra ≥ a > 0, so the divisions below are
    // safe.
    const int ra = ba + a - a * ba / 255;
    const TColor32 x = PixelX<Mode>(f, bv, t);
    TColor32 out = TColor32(ra) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int fc = int(f >> shift) & 0xFF;
        const int bc = int(bv >> shift) & 0xFF;
        const int xc = int(x >> shift) & 0xFF;
        // y moves from f toward X as backdrop alpha grows. For example, with ba = 0 and a = 128:
        // ra = 128, y = fc, and r = bc − bc + fc = fc, so on a transparent backdrop the result is
        // f's own colour.
        const int y = fc - ba * (fc - xc) / 255;
        const int r = bc - a * bc / ra + a * y / ra;
        out |= TColor32(Clamp255(r)) << shift;
    }
    b = out;
}

// Opacity mix of the opaque family: (B·(255 - o) + o·X) / 255 per colour channel.
inline TColor32 OpacityMix(TColor32 x, TColor32 b, int o) {
    // The backdrop's alpha is kept as it is.
    TColor32 out = b & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int bc = int(b >> shift) & 0xFF;
        const int xc = int(x >> shift) & 0xFF;
        // With o = 0 this returns b's channel; with o = 255 it returns X's channel exactly.
        out |= TColor32((bc * (255 - o) + o * xc) / 255) << shift;
    }
    return out;
}

} // namespace pixmora::blend
