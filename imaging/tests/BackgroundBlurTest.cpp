/*
 * Checks TBackgroundBlur against a plain whole-image reference: blur a copy of the source (type 1
 * box, 2 Gaussian, 3 motion), draw the focus shape (0 rectangle, 1 ellipse, 2 rounded rectangle)
 * white into a mask, feather that mask, then mix source and blurred copy through it. Each test
 * drives the object through its setters, SetSource and Render, and compares the result with
 * Reference built from the same settings. The cases cover each instruction set, two threads,
 * shapes on and past the edges, far from the origin, and repeated renders on one object, whose
 * kept mask must follow every change. Setter limits, the blurred copy alone, and tiny or empty
 * pictures are checked on their own.
 */
#include "BackgroundBlur.h"

#include "BlurTestImages.h"
#include "BoxBlur.h"
#include "Canvas32.h"
#include "GaussianBlurReflect.h"
#include "MotionBlur.h"
#include "SimdLevel.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pixmora {
namespace {

using testimg::RandomImage;

// The plain whole-image form: blurred copy, a source-sized mask cleared to transparent
// black with the shape drawn in white, the whole mask feathered, then per pixel and
// colour channel (m·s + (255 − m)·b) div 255 with the source alpha.
TBitmap32 Reference(const TBitmap32& src, int type, double radius, double feather, int shape,
                    TRect r) {
    // nearbyint rounds halves to even under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4. All three blurs take this rounded radius.
    const int k = int(std::nearbyint(radius));
    TBitmap32 blurred = src;
    if (type == 1) BoxBlur(blurred, k, 3);
    if (type == 2) GaussianBlurReflect(blurred, k);
    // Motion blur writes from src into blurred, at angle 0.
    if (type == 3) MotionBlur(src, blurred, k, 0);

    // The mask has the source size and starts transparent black, so pixels outside the shape take
    // the blurred copy.
    TBitmap32 mask(src.Width(), src.Height(), 0);
    TCanvas32 canvas(mask);
    // Pen and brush are both white, so the outline and the fill both count as inside. Reversed,
    // empty and off-picture rectangles go to the canvas unchanged.
    canvas.Pen.Color = clWhite32;
    canvas.Brush.Color = clWhite32;
    if (shape == 0) canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    if (shape == 1) canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    if (shape == 2) canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 45, 45);
    // Only the box type makes the mask alpha opaque before feathering, and it feathers with the
    // rounded radius. The Gaussian feathers with the unrounded value, and the motion type keeps a
    // hard edge.
    if (type == 1) {
        for (std::size_t i = 0; i < mask.PixelCount(); ++i)
            mask.Bits()[i] |= 0xFF000000u;
        BoxBlur(mask, int(std::nearbyint(feather)), 3);
    }
    if (type == 2) GaussianBlurReflect(mask, feather);

    TBitmap32 out(src.Width(), src.Height());
    for (std::size_t i = 0; i < src.PixelCount(); ++i) {
        const TColor32 s = src.Bits()[i], b = blurred.Bits()[i], m = mask.Bits()[i];
        // Output alpha is always the source alpha. Only the three colour channels are mixed.
        TColor32 c = s & 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) {
            const int mc = testimg::Channel(m, ch);
            // Example: mask 128, source 200, blurred 100 gives (25600 + 12700)/255 = 150. A mask
            // of 255 gives the source exactly, and 0 gives the blurred value.
            c |= TColor32((mc * testimg::Channel(s, ch) + (255 - mc) * testimg::Channel(b, ch)) /
                          255)
                 << (8 * ch);
        }
        out.Bits()[i] = c;
    }
    return out;
}

TBitmap32 Rendered(const TBitmap32& src, int type, double radius, double feather, int shape,
                   TRect r) {
    // Each call uses a new object, so nothing carries over from an earlier render.
    TBackgroundBlur blur;
    blur.SetBlurType(type);
    blur.SetBlurRadius(radius);
    blur.SetFeatherRadius(feather);
    blur.SetFocusShape(shape);
    blur.SetSource(src);
    TBitmap32 dest;
    // Render takes left, top, right and bottom, and sizes dest itself, which starts empty here.
    blur.Render(dest, r.Left, r.Top, r.Right, r.Bottom);
    return dest;
}

struct RenderCase {
    const char* name;
    int type;
    double radius, feather;
    int shape;
    TRect rect;
};

// Every type and the rounding of both radii (2.5 → 2, 3.5 → 4; the Gaussian feather
// unrounded), shapes in the middle, on every edge, past the edges and covering it all.
const RenderCase kCases[] = {
    {"box middle ellipse", 1, 5, 5, 1, {20, 15, 50, 40}},
    {"box radii halve to even", 1, 2.5, 3.5, 0, {10, 12, 40, 30}},
    {"box feather rounds up", 1, 3.5, 2.5, 1, {0, 0, 30, 25}},
    {"box past the right edge", 1, 4, 6, 1, {45, 20, 90, 50}},
    {"box whole picture", 1, 3, 3, 0, {0, 0, 64, 48}},
    {"box wider than the picture", 1, 3, 9, 1, {-10, -5, 80, 60}},
    {"gauss middle rectangle", 2, 5, 5, 0, {22, 14, 44, 36}},
    {"gauss unrounded feather", 2, 2.5, 2.7, 1, {18, 10, 46, 38}},
    {"gauss top-left corner", 2, 3, 4.4, 1, {-6, -4, 20, 16}},
    {"gauss bottom edge", 2, 6, 8, 0, {10, 30, 50, 48}},
    {"motion hard edge", 3, 5, 5, 1, {20, 15, 50, 40}},
    {"motion on the left edge", 3, 7.5, 1, 0, {0, 5, 12, 44}},
    {"reversed corners", 1, 5, 5, 1, {50, 40, 20, 15}},
    {"empty rectangle", 2, 5, 5, 1, {30, 30, 30, 40}},
    {"box rounded rectangle", 1, 5, 5, 2, {4, 3, 60, 44}},
    {"gauss rounded rectangle on the edges", 2, 4, 3, 2, {-3, 10, 64, 48}},
    {"motion small rounded rectangle", 3, 5, 5, 2, {10, 10, 30, 24}},
    {"outside the picture", 1, 5, 5, 1, {100, 100, 140, 120}},
    {"box feather wider than the picture", 1, 3, 130, 1, {20, 15, 50, 40}},
    {"gauss feather wider than the picture", 2, 3, 40, 2, {5, 6, 58, 41}},
    {"one pixel", 1, 5, 5, 0, {31, 20, 32, 21}},
    {"gauss ellipse smaller than the feather", 2, 3, 9, 1, {30, 20, 33, 22}},
    {"motion one-pixel ellipse", 3, 5, 5, 1, {31, 20, 32, 21}},
    {"box rectangle narrower than the feather, top to bottom", 1, 2, 6, 0, {31, 0, 34, 48}},
    {"gauss flat ellipse past both sides", 2, 5, 5, 1, {-20, 20, 84, 26}},
    {"box rounded rectangle smaller than its corners", 1, 4, 4, 2, {40, 30, 60, 47}},
    {"motion ellipse filling the picture", 3, 3, 1, 1, {0, 0, 64, 48}},
    {"gauss ellipse on the bottom-right corner", 2, 4, 5.5, 1, {40, 30, 64, 48}},
};

// At each instruction set of the feathering kernels.
TEST(BackgroundBlur, RenderEqualsTheWholeImageReference) {
    const TBitmap32 src = RandomImage(64, 48, 7);
    // The feathering kernels run at each instruction set this processor supports. The last line
    // switches back to the best set for later tests.
    for (const std::string& set : test::SimdLevelsToTest()) {
        simd::SetLevel(set.c_str());
        for (const RenderCase& c : kCases) {
            const TBitmap32 want = Reference(src, c.type, c.radius, c.feather, c.shape, c.rect);
            const TBitmap32 got = Rendered(src, c.type, c.radius, c.feather, c.shape, c.rect);
            ASSERT_EQ(got.Width(), 64) << c.name;
            EXPECT_TRUE(got == want) << c.name << " " << set;
        }
    }
    simd::SetLevel("best");
}

TEST(BackgroundBlur, ThreadedRenderOnALargerPictureEqualsTheReference) {
    // 200x140 source with last argument 0, rendered with two threads.
    const TBitmap32 src = RandomImage(200, 140, 11, 0);
    testimg::WithThreads(2, [&] {
        for (int type = 1; type <= 3; ++type)
            for (int shape = 0; shape <= 2; ++shape) {
                // The rectangle moves with type and shape. Example: type 1, shape 0 gives {67, 40,
                // 150, 101}.
                const TRect r{60 + 7 * type, 40 + 5 * shape, 150 - shape, 100 + type};
                EXPECT_TRUE(Rendered(src, type, 5, 5, shape, r) ==
                            Reference(src, type, 5, 5, shape, r))
                    << type << " " << shape;
            }
    });
}

// Shapes tall enough that whole strips of rows are drawn only near their edges, one of
// them wider than the picture and one flush with its bottom.
TEST(BackgroundBlur, LargeShapesEqualTheReference) {
    const TBitmap32 src = RandomImage(240, 200, 29, 0);
    // The second rectangle reaches past both sides of the 240-wide picture. The third ends at 200,
    // the picture's height.
    const TRect rects[] = {{20, 10, 230, 190}, {-40, 30, 280, 170}, {90, 50, 201, 200}};
    for (int type = 1; type <= 3; ++type)
        for (int shape = 0; shape <= 2; ++shape)
            for (const TRect& r : rects)
                EXPECT_TRUE(Rendered(src, type, 4, 6.5, shape, r) ==
                            Reference(src, type, 4, 6.5, shape, r))
                    << type << " " << shape << " " << r.Left;
}

// The shape is drawn into a cut-out at shifted coordinates: far from the origin it must
// still land on the same pixels as on the whole picture.
TEST(BackgroundBlur, ShapesFarFromTheOriginLandOnTheSamePixels) {
    const TBitmap32 src = RandomImage(1500, 1000, 13, 0);
    for (int shape = 0; shape <= 2; ++shape) {
        const TRect r{701 + shape, 433, 1411, 871 - shape};
        // Type 3 has no feather, so the comparison is on the hard shape edge itself, where an
        // off-by-one placement would show.
        EXPECT_TRUE(Rendered(src, 3, 1, 1, shape, r) == Reference(src, 3, 1, 1, shape, r)) << shape;
    }
}

// One object rendering again and again: the mask kept from the last call must follow
// every change of shape, box, feather, type and picture size.
TEST(BackgroundBlur, RenderAgainFollowsEveryChange) {
    // The second picture swaps the dimensions, 70x90 against 90x70.
    const TBitmap32 src = RandomImage(90, 70, 17), other = RandomImage(70, 90, 19);
    TBackgroundBlur blur;
    blur.SetSource(src);
    // The reference is built from the object's current getters, so each setting changed between
    // calls is taken into account.
    const auto expect = [&](const TRect& r, const char* what) {
        TBitmap32 got;
        blur.Render(got, r.Left, r.Top, r.Right, r.Bottom);
        EXPECT_TRUE(got == Reference(blur.Source(), blur.BlurType(), blur.BlurRadius(),
                                     blur.FeatherRadius(), blur.FocusShape(), r))
            << what;
    };
    // moved shifts both sides one pixel right. wider moves only the right edge, two pixels.
    const TRect a{20, 15, 70, 55}, moved{21, 15, 71, 55}, wider{20, 15, 72, 55};
    expect(a, "first");
    expect(a, "same again");
    expect(moved, "moved");
    expect(wider, "wider");
    expect(a, "back");
    blur.SetFeatherRadius(8);
    expect(a, "feather");
    blur.SetFeatherRadius(8.4); // the same box feather: rounds to 8
    expect(a, "feather rounding alike");
    blur.SetBlurType(btGaussian);
    expect(a, "Gaussian");
    blur.SetFeatherRadius(8.2); // the Gaussian takes the feather unrounded
    expect(a, "Gaussian feather");
    blur.SetBlurType(btMotion);
    expect(a, "motion");
    blur.SetFocusShape(fsRoundRect);
    expect(a, "shape kind");
    // The type goes back to the first kind at the same time as the picture size changes.
    blur.SetBlurType(btFast);
    blur.SetSource(other);
    expect(a, "another picture size");
    blur.SetSource(src);
    expect(a, "the first size again");
}

// A new shape each call on one object, growing and shrinking through sizes below and
// above the feather's reach: nothing left from the last mask may show.
TEST(BackgroundBlur, EllipsesOfEverySizeEqualTheReference) {
    const TBitmap32 src = RandomImage(64, 48, 23);
    for (int type = 1; type <= 3; ++type) {
        TBackgroundBlur blur;
        blur.SetBlurType(type);
        blur.SetFeatherRadius(3);
        blur.SetSource(src);
        // The widths and heights alternate large and small, so each mask is followed by one of a
        // very different size.
        for (int w : {34, 1, 13, 2, 21, 3, 8, 5})
            for (int h : {1, 21, 2, 34, 5, 13, 3, 8}) {
                // Centred near (30, 24). Example: w = 34 gives left 13 and right 47.
                const TRect r{30 - w / 2, 24 - h / 2, 30 - w / 2 + w, 24 - h / 2 + h};
                TBitmap32 got;
                blur.Render(got, r.Left, r.Top, r.Right, r.Bottom);
                // Radius 5 in the reference is the default blur radius, never changed here.
                EXPECT_TRUE(got == Reference(src, type, 5, 3, 1, r))
                    << type << " " << w << "x" << h;
            }
    }
}

TEST(BackgroundBlur, InsideSharpOutsideBlurredAlphaKept) {
    const TBitmap32 src = RandomImage(80, 60, 3);
    TBackgroundBlur blur;
    blur.SetBlurType(btMotion); // no feather: a hard edge
    blur.SetFocusShape(fsRectangle);
    blur.SetSource(src);
    TBitmap32 dest;
    // The inside test below treats right and bottom as exclusive: columns 20..59, rows 20..39.
    blur.Render(dest, 20, 20, 60, 40);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inside = x >= 20 && x < 60 && y >= 20 && y < 40;
            const TColor32 want = inside ? src.Pixel(x, y) : blur.Blurred().Pixel(x, y);
            // Colour (low 24 bits) follows the sharp or blurred picture, and alpha always comes
            // from the source.
            ASSERT_EQ(dest.Pixel(x, y) & 0xFFFFFFu, want & 0xFFFFFFu) << x << "," << y;
            ASSERT_EQ(dest.Pixel(x, y) >> 24, src.Pixel(x, y) >> 24) << x << "," << y;
        }
}

TEST(BackgroundBlur, SettersIgnoreWhatTheyShould) {
    TBackgroundBlur blur;
    // Defaults: type 1, both radii 5, shape 1.
    EXPECT_EQ(blur.BlurType(), 1);
    EXPECT_EQ(blur.BlurRadius(), 5.0);
    EXPECT_EQ(blur.FeatherRadius(), 5.0);
    EXPECT_EQ(blur.FocusShape(), 1);
    // Radii below 1, types 4 and 0, and shape 3 are all ignored, and the earlier values stay.
    blur.SetBlurRadius(0.99);
    blur.SetFeatherRadius(0.5);
    blur.SetBlurType(4);
    blur.SetBlurType(0);
    blur.SetFocusShape(3);
    EXPECT_EQ(blur.BlurRadius(), 5.0);
    EXPECT_EQ(blur.FeatherRadius(), 5.0);
    EXPECT_EQ(blur.BlurType(), 1);
    EXPECT_EQ(blur.FocusShape(), 1);
    // 1 is accepted for both radii.
    blur.SetBlurRadius(1);
    blur.SetFeatherRadius(1);
    EXPECT_EQ(blur.BlurRadius(), 1.0);
    EXPECT_EQ(blur.FeatherRadius(), 1.0);
}

TEST(BackgroundBlur, BlurredCopyFollowsTypeAndRoundedRadius) {
    const TBitmap32 src = RandomImage(40, 30, 5);
    TBackgroundBlur blur;
    blur.SetSource(src);
    TBitmap32 want = src;
    // The blurred copy must equal the same BoxBlur call that Reference uses for type 1 at the
    // default radius 5.
    BoxBlur(want, 5, 3);
    EXPECT_TRUE(blur.Blurred() == want);
    blur.SetBlurRadius(2.5); // k = 2
    want = src;
    BoxBlur(want, 2, 3);
    EXPECT_TRUE(blur.Blurred() == want);
    blur.SetBlurType(btGaussian);
    want = src;
    GaussianBlurReflect(want, 2);
    EXPECT_TRUE(blur.Blurred() == want);
    blur.SetBlurType(btMotion);
    // MotionBlur writes want from src, so want needs no reset first.
    MotionBlur(src, want, 2, 0);
    EXPECT_TRUE(blur.Blurred() == want);
}

TEST(BackgroundBlur, TinyAndEmptyPictures) {
    // Pictures thinner than the blur and feather radii, including single pixels and single rows or
    // columns.
    for (const auto& [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {16, 16}}) {
        const TBitmap32 src = RandomImage(w, h, unsigned(w * 31 + h));
        for (int type = 1; type <= 3; ++type) {
            const TRect r{0, 0, w, h};
            EXPECT_TRUE(Rendered(src, type, 5, 5, 1, r) == Reference(src, type, 5, 5, 1, r))
                << w << "x" << h << " type " << type;
        }
    }
    TBackgroundBlur blur;
    // With an empty source, Render leaves dest empty even though it started at 3x3.
    blur.SetSource(TBitmap32());
    TBitmap32 dest(3, 3);
    blur.Render(dest, 0, 0, 3, 3);
    EXPECT_TRUE(dest.Empty());
}

} // namespace
} // namespace pixmora
