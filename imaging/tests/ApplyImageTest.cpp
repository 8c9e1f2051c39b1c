// Apply image and reversal film against their plain per-pixel forms.
#include "ApplyImage.h"
#include "ReversalFilm.h"

#include "BlendModes.h"
#include "BlurTestImages.h"
#include "ColorSpace.h"
#include "Levels.h"
#include "PixelOps.h"

#include <gtest/gtest.h>

namespace pixmora {
namespace {

using testimg::RandomImage;

// Reference for TgmApplyImage::Execute, one pixel at a time. It loops over the source size and
// reads the destination at the same coordinates, so dstIn must be at least as large as src.
// Destination pixels are always read from dstIn and never from dst, so a self-apply reference sees
// the pixels as they were before the call.
TBitmap32 RefApply(const TBitmap32& src, const TBitmap32& dstIn, const TgmApplyImage& t,
                   int flags) {
    TBitmap32 dst = dstIn;
    // Master alpha scales the blend weight only when the source channel is not alpha (see w and m
    // below).
    const int master = src.MasterAlpha();
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            TColor32 a = src.Pixel(x, y);
            const TColor32 p = dstIn.Pixel(x, y);
            const int r = RedComponent(a), g = GreenComponent(a), b = BlueComponent(a),
                      al = AlphaComponent(a);
            // Channel 0, or any value not listed, keeps the source colour. 1, 2 and 3 copy red,
            // green or blue into all three colour channels, and 4 copies alpha, always keeping the
            // pixel's alpha.
            switch (t.SourceChannel) {
            case 1:
                a = Color32(r, r, r, al);
                break;
            case 2:
                a = Color32(g, g, g, al);
                break;
            case 3:
                a = Color32(b, b, b, al);
                break;
            case 4:
                a = Color32(al, al, al, al);
                break;
            }
            // Inversion comes after the channel pick and leaves alpha as it is.
            if (t.InvertSource)
                a = Color32(255 - RedComponent(a), 255 - GreenComponent(a), 255 - BlueComponent(a),
                            AlphaComponent(a));
            const bool alphaCh = t.SourceChannel == 4;
            // With alpha as the source channel, the pixel is made opaque, so its own alpha no
            // longer weakens the blend and w is just the opacity.
            if (alphaCh) a |= 0xFF000000u;
            // Example: Opacity 200, source alpha 128, master 180 gives 128*180/255 = 90, then
            // 200*90/255 = 70.
            const int w =
                alphaCh ? t.Opacity : t.Opacity * (AlphaComponent(a) * master / 255) / 255;
            TColor32 out;
            // Bit 8 of flags overrides the colour bits. The opaque blend is reduced to its
            // Intensity and written as a gray that keeps the destination alpha.
            if (flags & 8) {
                const TColor32 xx = BlendPixelOpaque(a, p, w, t.Mode());
                const int i = Intensity(xx);
                out = Color32(i, i, i, AlphaComponent(p));
            } else {
                // The alpha-aware blend is used only when all three colour bits are set (7, and
                // also 15 when bit 8 is clear) and transparency is not preserved. Only this path
                // changes the destination alpha.
                const bool aware = (flags & 7) == 7 && !t.PreserveTransparency;
                // The aware path takes master times opacity, not the source alpha, because
                // BlendPixelAlpha applies the source alpha itself. Example: master 200, opacity
                // 150 gives 117.
                const int m = alphaCh ? t.Opacity : master * t.Opacity / 255;
                const TColor32 xx = aware ? BlendPixelAlpha(a, p, m, t.Mode())
                                          : BlendPixelOpaque(a, p, w, t.Mode());
                // Colour bits 1, 2 and 4 pick red, green and blue from the blend. An unpicked
                // channel keeps the destination value.
                out = Color32((flags & 1) ? RedComponent(xx) : RedComponent(p),
                              (flags & 2) ? GreenComponent(xx) : GreenComponent(p),
                              (flags & 4) ? BlueComponent(xx) : BlueComponent(p),
                              aware ? AlphaComponent(xx) : AlphaComponent(p));
            }
            dst.SetPixel(x, y, out);
        }
    return dst;
}

TEST(ApplyImage, MatchesThePlainFormulaForEveryBranch) {
    // One case per row: source channel, blend mode number, opacity, flags, master alpha, invert,
    // preserve transparency, and whether the source is built opaque. Between them they reach each
    // switch arm, the gray path (8), flags 15, opacity 0 and partial channel masks.
    struct {
        int channel, mode, opacity, flags, master;
        bool invert, preserve, opaqueSource;
    } cases[] = {
        {0, 1, 255, 7, 255, false, false, false}, {0, 3, 200, 7, 180, false, false, true},
        {0, 5, 255, 7, 255, false, true, false},  {1, 7, 130, 1, 255, true, false, false},
        {2, 14, 255, 6, 90, false, false, true},  {3, 0, 77, 8, 255, false, false, false},
        {4, 2, 150, 7, 200, false, false, false}, {4, 11, 255, 8, 255, true, false, false},
        {4, 16, 99, 3, 255, false, true, false},  {0, 36, 255, 15, 255, false, false, false},
        {0, 27, 0, 7, 255, false, false, false},  {2, 20, 255, 5, 40, true, true, true},
        {0, 5, 180, 7, 200, false, true, true},   {0, 9, 255, 7, 255, false, true, true},
    };
    for (const auto& c : cases) {
        // The seed depends on the mode, so each case uses its own pictures. The last argument
        // follows opaqueSource.
        TBitmap32 src = RandomImage(64, 64, unsigned(c.mode + 5), c.opaqueSource ? 0 : 1);
        src.SetMasterAlpha(std::uint8_t(c.master));
        const TBitmap32 dst = RandomImage(64, 64, unsigned(c.mode + 6));
        TgmApplyImage t;
        t.SourceChannel = c.channel;
        t.SetBlendMode(c.mode);
        t.Opacity = c.opacity;
        t.InvertSource = c.invert;
        t.PreserveTransparency = c.preserve;
        TBitmap32 out = dst;
        t.Execute(src, out, c.flags);
        EXPECT_TRUE(out == RefApply(src, dst, t, c.flags)) << c.channel << " " << c.mode;
        // One image as source and destination: as from a copy.
        TBitmap32 self = src;
        // The same bitmap as source and destination must give the result of applying a copy, so
        // the reference takes the unmodified src for both.
        t.Execute(self, self, c.flags);
        EXPECT_TRUE(self == RefApply(src, src, t, c.flags)) << "self " << c.mode;
    }
}

TEST(ApplyImage, AlphaOnlyChangesWhenAllColoursBlendAlphaAware) {
    const TBitmap32 src = RandomImage(32, 32, 50u), dst = RandomImage(32, 32, 51u);
    TgmApplyImage t;
    t.SetBlendMode(0);
    // Reports whether any destination alpha differs after Execute with the given flags.
    auto alphaChanged = [&](int flags) {
        TBitmap32 out = dst;
        t.Execute(src, out, flags);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (AlphaComponent(out.Pixel(x, y)) != AlphaComponent(dst.Pixel(x, y))) return true;
        return false;
    };
    // All three colour bits with transparency not preserved select the alpha-aware path, so some
    // alpha must change.
    EXPECT_TRUE(alphaChanged(7));
    t.PreserveTransparency = true;
    EXPECT_FALSE(alphaChanged(7));
    t.PreserveTransparency = false;
    // Flags 3 leave blue out, so the opaque path runs and alpha stays as it was.
    EXPECT_FALSE(alphaChanged(3));

    // A source one column narrower than the destination, and an empty source, must both leave the
    // destination untouched.
    TBitmap32 out = dst, small = RandomImage(31, 32, 52u), empty;
    t.Execute(small, out, 7);
    t.Execute(empty, out, 7);
    EXPECT_TRUE(out == dst);
}

// Reversal film: step 1 per pixel as written, then the named routines.
TBitmap32 RefFilm(const TBitmap32& src) {
    TBitmap32 dest = src;
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const TColor32 c = src.Pixel(x, y);
            const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
            // The red curve divides by r, so r = 0 is handled first. Example: r = 128 gives
            // (127*255)/128 = 253, then 255 - 253 = 2.
            const int r2 = r == 0 ? 0 : std::max(0, 255 - ((255 - r) * 255) / r);
            const int sg = g * (255 - g) / 255, sb = b * (255 - b) / 255;
            // Green mixes g with g(255-g)/255 at weight 51 of 255, and blue with weight 128.
            // Example: g = 128 gives sg = 64 and g2 = (204*128 + 51*64)/255 = 115.
            const int g2 = ((255 - 51) * g + 51 * sg) / 255;
            const int b2 = ((255 - 128) * b + 128 * sb) / 255;
            dest.SetPixel(x, y, Color32(r2, g2, b2, AlphaComponent(c)));
        }
    // Each SetChannel selects the channel (1, 2, 3) that the following three setters change. The
    // levels run once over all of RGB, and then the adjustments follow in this fixed order.
    TgmLevelsTool levels(dest);
    levels.SetChannel(1);
    levels.SetLowInput(50);
    levels.SetGamma(1.3);
    levels.SetHighInput(255);
    levels.SetChannel(2);
    levels.SetLowInput(40);
    levels.SetGamma(1.2);
    levels.SetHighInput(220);
    levels.SetChannel(3);
    levels.SetLowInput(25);
    levels.SetGamma(0.75);
    levels.SetHighInput(150);
    levels.Execute(dest, chRGB);
    BrightnessShift(dest, -5);
    Contrast(dest, 20, chRGB);
    AdjustSaturation(dest, 15);
    AdjustSaturation(dest, 15);
    return dest;
}

TEST(ReversalFilm, MatchesTheStepsOnEveryLevel) {
    // Four rows of 256 pixels sweep every level of each component, with alpha fixed or varying by
    // row.
    TBitmap32 levels(256, 4);
    for (int i = 0; i < 256; ++i) {
        levels.SetPixel(i, 0, Color32(i, i, i, 255));
        levels.SetPixel(i, 1, Color32(i, 255 - i, i * 7, i));
        levels.SetPixel(i, 2, Color32(i * 3, i, 255 - i, 0));
        levels.SetPixel(i, 3, Color32(255 - i, i * 5, i, 128));
    }
    for (const TBitmap32& src : {levels, RandomImage(64, 64, 60u)}) {
        TBitmap32 out;
        TgmRFNDFilter().Execute(src, out);
        EXPECT_TRUE(out == RefFilm(src));
        TBitmap32 same = src;
        // Running in place must give the same result as running into a separate bitmap.
        TgmRFNDFilter().Execute(same, same);
        EXPECT_TRUE(same == out);
        TBitmap32 threaded;
        // Two threads must give the same pixels as one.
        testimg::WithThreads(2, [&] { TgmRFNDFilter().Execute(src, threaded); });
        EXPECT_TRUE(threaded == out);
    }
    // An empty source must leave an existing destination as it was.
    TBitmap32 empty, untouched(2, 2, clWhite32);
    TgmRFNDFilter().Execute(empty, untouched);
    EXPECT_EQ(untouched.Pixel(0, 0), clWhite32);
}

} // namespace
} // namespace pixmora
