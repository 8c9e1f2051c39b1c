/*
 * Tests MotionBlur against RefMotionBlur, a plain loop over every pixel. The cases cover many
 * angles, radii larger than the image, one-pixel-wide and one-row images, and one against two
 * threads. Further tests check that a dot becomes a line, that radius 0 copies, that rejected
 * angles, radii or mismatched sizes leave the output alone, and that in-place use matches blurring
 * from a copy. In the reference, each pixel averages itself and 2·radius samples taken in pairs on
 * opposite sides of it, with coordinates clamped to the image.
 */
#include "MotionBlur.h"

#include "BlurTestImages.h"
#include "ParallelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pixmora {
namespace {

using testimg::RandomImage;
using testimg::WithThreads;

// The plain loop: per pixel and step, the two samples of the branch the end offsets
// choose, summed per channel and divided.
TBitmap32 RefMotionBlur(const TBitmap32& src, int a, int angle) {
    TBitmap32 out = src;
    if (a == 0) return out;
    const double t = angle * std::numbers::pi / 180.0;
    // Using |sin| keeps the first sample of each pair above or level with the pixel. The sign of
    // the angle moves into s and mirrors the x offsets.
    const double cosT = std::cos(t), sinT = std::fabs(std::sin(t));
    auto dx = [&](int m) { return int(std::nearbyint(m * cosT)); };
    auto dy = [&](int m) { return int(std::nearbyint(m * sinT)); };
    const int w = src.Width(), h = src.Height();
    auto at = [&](int x, int y) {
        return src.Pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    };
    const int s = angle >= 0 ? 1 : -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            long sum[4] = {};
            auto add = [&](TColor32 c) {
                for (int ch = 0; ch < 4; ++ch)
                    sum[ch] += (c >> (8 * ch)) & 255;
            };
            add(src.Pixel(x, y));
            for (int m = 1; m <= a; ++m) {
                // The branch is chosen once per pixel from the end offsets at step a. Equal
                // offsets take exact diagonal steps; a shallow line steps x by one and rounds y; a
                // steep line steps y by one and rounds x. For example, a = 10 at 30° gives dx 9
                // and dy 5, so the shallow branch.
                if (dx(a) == dy(a)) {
                    add(at(x + s * m, y - m));
                    add(at(x - s * m, y + m));
                } else if (dy(a) < dx(a)) {
                    add(at(x + s * m, y - dy(m)));
                    add(at(x - s * m, y + dy(m)));
                } else {
                    add(at(x + s * dx(m), y - m));
                    add(at(x - s * dx(m), y + m));
                }
            }
            TColor32 c = 0;
            for (int ch = 0; ch < 4; ++ch)
                c |= TColor32(std::min<long>(255, sum[ch] / (2 * a + 1))) << (8 * ch);
            out.SetPixel(x, y, c);
        }
    return out;
}

TBitmap32 Blurred(const TBitmap32& src, int a, int angle) {
    TBitmap32 out(src.Width(), src.Height());
    MotionBlur(src, out, a, angle);
    return out;
}

struct MotionCase {
    const char* name;
    int w, h, radius, angle;
};

class MotionBlurMatchesReference : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionBlurMatchesReference, OnRandomImagesWithAlpha) {
    const MotionCase& p = GetParam();
    // The seed depends on the radius and angle, so each case blurs a different image.
    const TBitmap32 src = RandomImage(p.w, p.h, unsigned(p.radius * 181 + p.angle + 1000));
    EXPECT_TRUE(Blurred(src, p.radius, p.angle) == RefMotionBlur(src, p.radius, p.angle));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MotionBlurMatchesReference,
    ::testing::Values(
        MotionCase{"Horizontal", 64, 64, 10, 0},
        MotionCase{"HorizontalWiderThanImage", 13, 9, 30, 0}, MotionCase{"Vertical", 64, 64, 7, 90},
        MotionCase{"VerticalDown", 64, 64, 7, -90},
        MotionCase{"VerticalTallerThanImage", 9, 13, 40, 90}, MotionCase{"Diagonal", 64, 64, 9, 45},
        MotionCase{"DiagonalDown", 64, 64, 9, -45},
        MotionCase{"ThirtyDegreesHalfwayOffsets", 64, 64, 10, 30},
        MotionCase{"SixtyDegrees", 64, 64, 11, 60}, MotionCase{"SteepNegative", 64, 64, 12, -75},
        MotionCase{"ShallowNegative", 64, 64, 5, -10},
        MotionCase{"OneDegreeIsHorizontal", 40, 30, 20, 1},
        MotionCase{"LargeRadiusWideSums", 40, 37, 150, 30},
        MotionCase{"LargeRadiusVertical", 20, 37, 300, -90},
        MotionCase{"OnePixelWide", 1, 30, 6, 20}, MotionCase{"OneRow", 30, 1, 6, 70}),
    [](const auto& info) { return std::string(info.param.name); });

// A white dot on black: the blur draws a line of 2·radius + 1 pixels through it in the
// direction of the angle.
TEST(MotionBlur, DotBecomesALineAlongTheAngle) {
    struct {
        // At −45° the sign s is −1, so the first sample moves left and up. At ±90° dx is 0, so
        // only −m on y is left and both signs give (0, −1).
        int angle, ox, oy; // direction of the first sample's offset for step 1
    } cases[] = {{0, 1, 0}, {45, 1, -1}, {-45, -1, -1}, {90, 0, -1}, {-90, 0, -1}};
    for (const auto& c : cases) {
        TBitmap32 dot(21, 21, clBlack32);
        dot.SetPixel(10, 10, clWhite32);
        const TBitmap32 out = Blurred(dot, 3, c.angle);
        int lit = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if (out.Pixel(x, y) != clBlack32) {
                    ++lit;
                    // A radius of 3 averages 7 samples, one of them white.
                    EXPECT_EQ(out.Pixel(x, y), Color32(36, 36, 36)) << c.angle; // 255 div 7
                }
        EXPECT_EQ(lit, 7) << c.angle;
        for (int m = -3; m <= 3; ++m)
            EXPECT_NE(out.Pixel(10 + m * c.ox, 10 + m * c.oy), clBlack32) << c.angle << " " << m;
    }
}

TEST(MotionBlur, RadiusZeroCopiesAndBadInputChangesNothing) {
    const TBitmap32 src = RandomImage(17, 11, 3u);
    EXPECT_TRUE(Blurred(src, 0, 33) == src);

    const TBitmap32 before = RandomImage(17, 11, 4u);
    // Angles beyond ±90 and a negative radius are rejected.
    for (auto [radius, angle] : {std::pair{5, 91}, {5, -91}, {-1, 0}}) {
        TBitmap32 out = before;
        MotionBlur(src, out, radius, angle);
        EXPECT_TRUE(out == before) << radius << " " << angle;
    }
    TBitmap32 other = RandomImage(16, 11, 5u);
    const TBitmap32 otherBefore = other;
    // The destination is one column narrower than the source, and MotionBlur leaves it as it was.
    MotionBlur(src, other, 5, 0);
    EXPECT_TRUE(other == otherBefore);
    TBitmap32 empty;
    MotionBlur(empty, empty, 5, 0);
    EXPECT_TRUE(empty.Empty());
}

TEST(MotionBlur, InPlaceWorksAsFromACopy) {
    const TBitmap32 src = RandomImage(30, 25, 8u);
    for (int angle : {0, 90, 30}) {
        TBitmap32 img = src;
        // Source and destination are the same bitmap, and the result must still equal the
        // reference blur of an untouched copy.
        MotionBlur(img, img, 6, angle);
        EXPECT_TRUE(img == RefMotionBlur(src, 6, angle)) << angle;
    }
}

TEST(MotionBlur, SamePixelsOnOneAndTwoThreads) {
    const TBitmap32 src = RandomImage(64, 61, 12u);
    const int saved = MinParallelPixels();
    // A threshold of one pixel lets even this image be split across threads.
    MinParallelPixels() = 1;
    for (int angle : {0, 90, 30}) {
        TBitmap32 one, two;
        WithThreads(1, [&] { one = Blurred(src, 9, angle); });
        WithThreads(2, [&] { two = Blurred(src, 9, angle); });
        EXPECT_TRUE(one == two) << angle;
        EXPECT_TRUE(two == RefMotionBlur(src, 9, angle)) << angle;
    }
    MinParallelPixels() = saved;
}

} // namespace
} // namespace pixmora
