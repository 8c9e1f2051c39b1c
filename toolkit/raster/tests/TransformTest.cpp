/*
 * Checks that Transform resamples a source TBitmap32 into a target through affine, projective and
 * remap transformations. Each source is built by Numbered, so a pixel's colour tells where it came
 * from and a moved pixel can be traced back to its origin. The tests cover identity, a quarter
 * turn, samples that fall outside the source, draw modes, degenerate projective corners, remap
 * fields with a scale, and bilinear averaging.
 */
#include "Bitmap32.h"
#include "Transforms.h"

#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// Red is x*20, green is y*20 and blue is 99, so every pixel differs at these small sizes.
TBitmap32 Numbered(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 20, y * 20, 99));
    return b;
}

} // namespace

TEST(Transform, AffineQuarterTurnAndIdentity) {
    const TBitmap32 src = Numbered(4, 3);
    TAffineTransformation t;
    TBitmap32 dst(4, 3);
    Transform(dst, src, t);
    // A default TAffineTransformation is expected to leave every pixel where it is.
    EXPECT_EQ(dst, src);

    // Turn clockwise by 90° about the origin, then move back into view: (x, y) lands
    // on (2 - y, x) for a 3-row source.
    t.Rotate(0, 0, 90);
    // After the turn, (x, y) lies at (-y, x); the shift by 2 brings it into view. Source (3, 2)
    // goes to (-2, 3) and then to (0, 3).
    t.Translate(2, 0);
    // Width and height swap, so the 4×3 source needs a 3×4 target.
    TBitmap32 turned(3, 4);
    Transform(turned, src, t);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(turned.Pixel(2 - y, x), src.Pixel(x, y)) << x << "," << y;
}

TEST(Transform, OutsideSamplesAreTransparent) {
    const TBitmap32 src = Numbered(4, 4);
    TAffineTransformation t;
    t.Translate(2, 0);
    TBitmap32 dst(4, 4, 0xFFFFFFFFu);
    Transform(dst, src, t, dst.BoundsRect()); // opaque mode writes every target pixel
    // Target (0, 0) reads source x = -2, which lies outside the source, so it is written as
    // transparent zero over the white fill.
    EXPECT_EQ(dst.Pixel(0, 0), 0u);
    EXPECT_EQ(dst.Pixel(2, 1), src.Pixel(0, 1));

    TBitmap32 kept(4, 4, 0xFFFFFFFFu);
    // A copy of the source whose draw mode is changed to blending.
    TBitmap32 blended = src;
    blended.SetDrawMode(dmBlend);
    Transform(kept, blended, t, kept.BoundsRect()); // blend mode leaves them
    EXPECT_EQ(kept.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(Transform, ProjectiveOntoItsOwnRectangleIsIdentity) {
    const TBitmap32 src = Numbered(5, 4);
    TProjectiveTransformation t;
    t.SetSourceRect({0, 0, 5, 4});
    // The corners, clockwise from top-left, are exactly the source rectangle, so the mapping is
    // the identity.
    t.SetCorners({{{0, 0}, {5, 0}, {5, 4}, {0, 4}}});
    ASSERT_TRUE(t.Valid());
    TBitmap32 dst(5, 4);
    Transform(dst, src, t);
    EXPECT_EQ(dst, src);

    // A real perspective maps the corners where asked and back.
    t.SetCorners({{{1, 1}, {20, 3}, {18, 15}, {2, 12}}});
    TFloatPoint p;
    // Source (5, 4) is the bottom-right corner, so it lands on the third corner, (18, 15).
    ASSERT_TRUE(t.Transform({5, 4}, p));
    EXPECT_NEAR(p.X, 18, 1e-9);
    EXPECT_NEAR(p.Y, 15, 1e-9);
    const TFloatPoint back = t.ReverseTransform({18, 15});
    EXPECT_NEAR(back.X, 5, 1e-9);
    EXPECT_NEAR(back.Y, 4, 1e-9);

    // All four corners coincide, so no projection can be built.
    t.SetCorners({{{0, 0}, {0, 0}, {0, 0}, {0, 0}}});
    EXPECT_FALSE(t.Valid());
    Transform(dst, src, t); // nothing to draw, nothing breaks
}

TEST(Transform, RemapFieldShiftsAndScales) {
    const TBitmap32 src = Numbered(4, 2);
    TRemapTransformation t;
    t.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            t.Vector(x, y) = {0.5, 0};
    // The vector (0.5, 0) times 2 gives a one-pixel offset to the right.
    t.SetScale(2); // every pixel takes its right neighbour
    TBitmap32 dst(4, 2, 0xFFFFFFFFu);
    Transform(dst, src, t);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dst.Pixel(x, 1), src.Pixel(x + 1, 1));
    // Target x = 3 reads source x = 4, which lies beyond the edge, so it becomes zero.
    EXPECT_EQ(dst.Pixel(3, 1), 0u);
    // A query outside the field still gives 0.5, since every vector in this field is the same.
    EXPECT_DOUBLE_EQ(t.VectorAt(-5, 0.5).X, 0.5);
}

TEST(Transform, BilinearHalfPixelShiftAverages) {
    TBitmap32 src(2, 1);
    src.SetPixel(0, 0, Color32(0, 0, 0));
    src.SetPixel(1, 0, Color32(200, 100, 50));
    src.SetResampler(rkBilinear);
    TAffineTransformation t;
    // Target pixel 0 samples source x = 0.5, halfway between the two pixels: (0+200)/2 = 100,
    // (0+100)/2 = 50, (0+50)/2 = 25.
    t.Translate(-0.5, 0);
    TBitmap32 dst(1, 1);
    Transform(dst, src, t, dst.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), Color32(100, 50, 25));
}
