/*
 * Checks BoxBlur against a slow reference that blurs every row and then every column k times. The
 * reference averages each window of 2r+1 pixels with the end pixel repeated and weights colour by
 * alpha. It is computed once per case and compared exactly with the real blur on each
 * instruction-set level and on one or two threads. Other tests cover wide images, zero or negative
 * radius, a single bright pixel, transparency and flat images.
 */
#include "BoxBlur.h"
#include "BlurTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace pixmora;
using namespace pixmora::testimg;

namespace {

// One blur of a line, summing each window directly.
std::vector<TColor32> RefLine(const std::vector<TColor32>& x, int r) {
    const int n = int(x.size());
    std::vector<TColor32> out(n);
    for (int i = 0; i < n; ++i) {
        long long a = 0, c[3] = {0, 0, 0};
        for (int t = i - r; t <= i + r; ++t) {
            // Clamping the index repeats the end pixel, so a window longer than the line, as with
            // radius 40 on 9 pixels, counts the end pixels many times.
            const TColor32 p = x[std::clamp(t, 0, n - 1)];
            const int pa = Channel(p, 3);
            a += pa;
            // Colour is weighted by alpha/255 with truncation, so a pixel with alpha 0 adds
            // nothing to any colour sum.
            for (int ch = 0; ch < 3; ++ch)
                c[ch] += Channel(p, ch) * pa / 255;
        }
        // A window with no alpha gives transparent black, which also avoids dividing by zero
        // below.
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        // Alpha is the plain window mean, and each colour sum is divided back by the alpha sum.
        // For pixel 0 in AlphaWeighting, a = 255+255+0 = 510, so alpha is 510/3 = 170 (0xAA) and
        // blue is 510·255/510 = 255.
        TColor32 o = TColor32(a / (2 * r + 1)) << 24;
        for (int ch = 0; ch < 3; ++ch)
            o |= TColor32(c[ch] * 255 / a) << (8 * ch);
        out[i] = o;
    }
    return out;
}

// Works on a copy taken by value. Every row gets all k passes before any column does, and each
// pass truncates, so this order is part of the expected result.
TBitmap32 RefBoxBlur(TBitmap32 b, int r, int k) {
    for (int y = 0; y < b.Height(); ++y) {
        std::vector<TColor32> line(b.ScanLine(y), b.ScanLine(y) + b.Width());
        for (int i = 0; i < k; ++i)
            line = RefLine(line, r);
        std::copy(line.begin(), line.end(), b.ScanLine(y));
    }
    for (int x = 0; x < b.Width(); ++x) {
        std::vector<TColor32> line(b.Height());
        for (int y = 0; y < b.Height(); ++y)
            line[y] = b.Pixel(x, y);
        for (int i = 0; i < k; ++i)
            line = RefLine(line, r);
        for (int y = 0; y < b.Height(); ++y)
            b.SetPixel(x, y, line[y]);
    }
    return b;
}

} // namespace

TEST(BoxBlur, MatchesReference) {
    struct Case {
        int w, h, r, k;
    };
    for (const Case& c :
         {Case{31, 27, 1, 1}, Case{40, 33, 2, 3}, Case{17, 64, 5, 2}, Case{9, 6, 40, 1},
          Case{9, 7, 16001, 1} /* 64-bit sums */, Case{1, 13, 3, 3}}) {
        const TBitmap32 src = RandomImage(c.w, c.h, unsigned(c.w * c.h));
        const TBitmap32 ref = RefBoxBlur(src, c.r, c.k);
        ForEachSimdLevel([&](const char* level) {
            TBitmap32 b = src;
            BoxBlur(b, c.r, c.k);
            EXPECT_TRUE(b == ref) << c.w << "x" << c.h << " r" << c.r << " k" << c.k << " "
                                  << level;
        });
    }
}

TEST(BoxBlur, WideImageSpansSeveralColumnStrips) {
    // Columns are blurred in strips of 256; a few rows keep the image small.
    const TBitmap32 src = RandomImage(600, 5, 4u);
    TBitmap32 b = src;
    BoxBlur(b, 2, 2);
    EXPECT_TRUE(b == RefBoxBlur(src, 2, 2));
}

TEST(BoxBlur, RadiusZeroAndSinglePixel) {
    const TBitmap32 src = RandomImage(10, 10, 2u);
    TBitmap32 b = src;
    // Both radius 0 and a negative radius are expected to leave the image unchanged.
    BoxBlur(b, 0, 3);
    BoxBlur(b, -2, 3);
    EXPECT_TRUE(b == src);

    // One bright pixel in a black opaque row: a third of it on itself and each neighbour.
    TBitmap32 row(7, 1, clBlack32);
    row.SetPixel(3, 0, 0xFFF09030u);
    BoxBlur(row, 1, 1);
    for (int x = 0; x < 7; ++x) {
        // Red 240·255/765 = 80 (0x50), green 144 gives 48 (0x30) and blue 48 gives 16 (0x10),
        // while alpha stays 765/3 = 255.
        const TColor32 want = (x >= 2 && x <= 4) ? 0xFF503010u : clBlack32;
        EXPECT_EQ(row.Pixel(x, 0), want) << x;
    }
}

TEST(BoxBlur, AlphaWeighting) {
    // Transparent red lends nothing; an all-transparent window gives transparent black.
    TBitmap32 b(9, 1, 0x00FF0000u);
    b.SetPixel(0, 0, 0xFF0000FFu);
    BoxBlur(b, 1, 1);
    EXPECT_EQ(b.Pixel(0, 0), 0xAA0000FFu); // window: itself twice (edge repeated) and red
    EXPECT_EQ(b.Pixel(1, 0), 0x550000FFu);
    EXPECT_EQ(b.Pixel(5, 0), 0x00000000u);
}

TEST(BoxBlur, OpaqueConstantImageStaysConstant) {
    // Opaque colour v is weighted as v·255/255 = v, so n equal pixels give n·v·255/(255·n) = v
    // with no rounding loss.
    const TBitmap32 flat(20, 20, 0xFF3A7FC2u);
    TBitmap32 f = flat;
    BoxBlur(f, 3, 3);
    EXPECT_TRUE(f == flat);
}

TEST(BoxBlur, SameResultWithOneOrTwoThreads) {
    const TBitmap32 src = RandomImage(64, 64, 6u);
    TBitmap32 one = src, two = src;
    // WithThreads sets MinParallelPixels to 0 for each run, so even 64×64 is split between the
    // threads.
    WithThreads(1, [&] { BoxBlur(one, 4, 3); });
    WithThreads(2, [&] { BoxBlur(two, 4, 3); });
    EXPECT_TRUE(one == two);
}
