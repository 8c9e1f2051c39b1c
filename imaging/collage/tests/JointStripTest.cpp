// The joint strip: sizes, rounding, limits, the operations of the strip and its errors.
#include "JointStrip.h"
#include "CollagePhotos.h"
#include "CollageTestFiles.h"
#include "ImageIO.h"

#include <gtest/gtest.h>

namespace pixmora {
namespace {

using test::PhotoFile;
using test::QuadrantPicture;

// Tallies of the strip's three notifications; the fixture's hooks raise them, and tests compare
// them with how many events an operation should have caused.
struct Counts {
    int show = 0, canvas = 0, images = 0;
};

// Each test gets a fresh strip whose events are counted into its own Counts, so counts always
// start at zero.
class JointStrip : public ::testing::Test {
protected:
    // The hooks are installed before the test body runs, so even the first change to the strip is
    // counted.
    void SetUp() override {
        strip.onShow = [this] { ++counts.show; };
        strip.onCanvasChange = [this] { ++counts.canvas; };
        strip.onImagesChange = [this] { ++counts.images; };
    }
    TJointStrip strip;
    Counts counts;
};

// A new strip is vertical with a white border of width 10 and no selection. One 400 × 300 photo
// gives a canvas of 400 + 2 × 10 by 300 + 2 × 10 = 420 × 320. It also selects that photo and
// raises each of the three events exactly once.
TEST_F(JointStrip, NewStripAndFirstSizes) {
    EXPECT_EQ(strip.Arrangement(), TJointStrip::arVertical);
    EXPECT_EQ(strip.BorderWidth(), 10);
    EXPECT_EQ(strip.BorderColor(), 0xFFFFFFFFu);
    EXPECT_EQ(strip.Selected(), -1);
    strip.AddImageFile(PhotoFile(400, 300));
    EXPECT_EQ(strip.CanvasWidth(), 420);
    EXPECT_EQ(strip.CanvasHeight(), 320);
    EXPECT_EQ(strip.Selected(), 0);
    EXPECT_EQ(counts.images, 1);
    EXPECT_EQ(counts.show, 1);
    EXPECT_EQ(counts.canvas, 1);
}

// Horizontally every photo is scaled to the first photo's height of 300, so the 300 × 300 photo
// keeps width 300. The canvas is 10 + 400 + 10 + 300 + 10 = 730 wide and 300 + 20 = 320 high, and
// the last photo added becomes the selection.
TEST_F(JointStrip, HorizontalTakesTheFirstPhotosHeight) {
    strip.SetArrangement(TJointStrip::arHorizontal);
    strip.AddImageFiles({PhotoFile(400, 300), PhotoFile(300, 300)});
    EXPECT_EQ(strip.CommonHeight(), 300);
    EXPECT_EQ(strip.Image(1).Width(), 300);
    EXPECT_EQ(strip.CanvasWidth(), 730);
    EXPECT_EQ(strip.CanvasHeight(), 320);
    EXPECT_EQ(strip.Selected(), 1);
    EXPECT_EQ(counts.images, 1); // one event for the whole list
    // Bounds exclude right and bottom.
    EXPECT_EQ(strip.Image(0).Bounds(), (TRect{10, 10, 410, 310}));
    // The second photo starts after the first photo's 400 pixels and two borders of 10: 10 + 400 +
    // 10 = 420.
    EXPECT_EQ(strip.Image(1).Bounds(), (TRect{420, 10, 720, 310}));
    // (409, 309) is the last pixel inside the first photo because right and bottom are excluded.
    // Column 410 is the border between the photos, so no photo is hit there.
    EXPECT_EQ(strip.ImageAt({409, 309}), 0);
    EXPECT_EQ(strip.ImageAt({410, 100}), -1);
    EXPECT_EQ(strip.ImageAt({420, 100}), 1);
}

TEST_F(JointStrip, RoundingHalvesToEvenAndSingleRatios) {
    // 6 × 0.75 = 4.5 rounds to 4.
    strip.AddImageFile(PhotoFile(400, 300));
    // A canvas width of 26 leaves 26 − 20 = 6 for the photo. Its height is 6 × 0.75 = 4.5, which
    // rounds half to even to 4, so the canvas height is 4 + 20 = 24.
    strip.SetCanvasWidth(26);
    EXPECT_EQ(strip.Image(0).Height(), 4);
    EXPECT_EQ(strip.CanvasWidth(), 26);
    EXPECT_EQ(strip.CanvasHeight(), 24);

    // 1460 × (320 / 730 in single precision) = 639.99999, which rounds to 640.
    TJointStrip h;
    h.SetArrangement(TJointStrip::arHorizontal);
    h.AddImageFiles({PhotoFile(400, 300), PhotoFile(300, 300)});
    h.SetCanvasWidth(1460);
    // The canvas height of 640 leaves a common height of 620. The photo widths become 620 × 4/3 =
    // 826.67 → 827 and 620, so the width is 827 + 620 + 30 = 1477 rather than the 1460 asked for.
    EXPECT_EQ(h.CanvasWidth(), 1477);
    EXPECT_EQ(h.CanvasHeight(), 640);
    // The same height back does nothing.
    const int shows = counts.show;
    h.SetCanvasHeight(640);
    EXPECT_EQ(h.CanvasWidth(), 1477);
    EXPECT_EQ(counts.show, shows);
}

TEST_F(JointStrip, CanvasRequestsAreClampedToTheLimits) {
    // Two panoramas, 6030 × 60 side by side.
    strip.SetArrangement(TJointStrip::arHorizontal);
    // At the common height of 40 each panorama is 3000 wide, giving 3000 + 3000 + 30 = 6030 by 40
    // + 20 = 60. Each photo is 75 times as wide as it is high.
    strip.AddImageFiles({PhotoFile(3000, 40), PhotoFile(3000, 40, "b")});
    ASSERT_EQ(strip.CanvasWidth(), 6030);
    struct Row {
        bool width; // SetCanvasWidth, else SetCanvasHeight
        int request;
        int canvasWidth, canvasHeight; // afterwards
    };
    // Each row's expected sizes follow from the width-to-height factor of 75. A common height of
    // 199 gives 2 × 199 × 75 + 30 = 29880 by 219. A canvas height of 80 gives a common height of
    // 60 and 2 × 4500 + 30 = 9030.
    const Row rows[] = {
        {true, 0, 6030, 60}, // photos of no size are refused
        {true, -5, 6030, 60},
        {true, 1000000000, 29880, 219}, // the largest common height that fits: 199
        {false, 100000, 29880, 219},
        {false, 80, 9030, 80},
    };
    // The rows run in order on the same strip, so each one starts from the sizes the row before
    // left behind.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.request);
        if (r.width)
            strip.SetCanvasWidth(r.request);
        else
            strip.SetCanvasHeight(r.request);
        EXPECT_EQ(strip.CanvasWidth(), r.canvasWidth);
        EXPECT_EQ(strip.CanvasHeight(), r.canvasHeight);
    }
}

TEST_F(JointStrip, ManyPhotosInARowShrinkToFit) {
    strip.SetArrangement(TJointStrip::arHorizontal);
    // Fifteen panoramas at their own height would be 45160 pixels wide.
    std::vector<std::string> files(15, PhotoFile(3000, 40));
    // At height 40 the strip would be 15 × 3000 + 16 × 10 = 45160 wide. A common height of 26
    // gives 15 × 1950 + 160 = 29410, which falls within the bounds checked below.
    strip.AddImageFiles(files);
    EXPECT_LE(strip.CanvasWidth(), 30000);
    EXPECT_GT(strip.CanvasWidth(), 29000);
    EXPECT_EQ(strip.CommonHeight(), 26);
    for (int i = 0; i < strip.ImageCount(); ++i)
        EXPECT_EQ(strip.Image(i).Height(), strip.CommonHeight());
}

TEST_F(JointStrip, BorderWidthIsClamped) {
    // Requests outside 0 to 100 are held at the nearer end; values inside the range are kept as
    // given.
    for (auto [in, out] : {std::pair{150, 100}, {-5, 0}, {42, 42}}) {
        strip.SetBorderWidth(in);
        EXPECT_EQ(strip.BorderWidth(), out);
    }
}

TEST_F(JointStrip, RebuildKeepsPhotoAlphaAndBorderColourEqualsRebuild) {
    // The 40 × 30 picture sits at canvas x 10 to 49 and y 10 to 39, so canvas column 10 shows the
    // photo's transparent column 0.
    TBitmap32 half = QuadrantPicture(40, 30);
    for (int y = 0; y < 30; ++y)
        half.SetPixel(0, y, 0x00000000u); // a transparent column
    strip.AddImage(half);
    // The photo's transparent pixel replaces the border colour on the canvas instead of being
    // blended over it.
    EXPECT_EQ(strip.Canvas().Pixel(10, 15), 0u); // not the border colour
    EXPECT_EQ(strip.Canvas().Pixel(5, 15), 0xFFFFFFFFu);
    // (11, 11) lies in the picture's top-left quadrant, which is opaque red.
    EXPECT_EQ(strip.Canvas().Pixel(11, 11), 0xFFFF0000u);
    strip.SetBorderColor(0xFF102030u);
    TBitmap32 recoloured = strip.Canvas();
    EXPECT_EQ(recoloured.Pixel(5, 15), 0xFF102030u);
    EXPECT_EQ(recoloured.Pixel(10, 15), 0u);
    // The same as building it with that colour from the start.
    TJointStrip fresh;
    fresh.SetBorderColor(0xFF102030u);
    fresh.AddImage(half);
    // Recolouring an existing strip must give exactly the same pixels as a strip built with that
    // colour from the start.
    EXPECT_TRUE(fresh.Canvas() == recoloured);
}

TEST_F(JointStrip, SwapExchangesPhotos) {
    strip.SetArrangement(TJointStrip::arHorizontal);
    const std::string a = PhotoFile(400, 300), b = PhotoFile(300, 300);
    strip.AddImageFiles({a, b});
    strip.SwapImages(0, 1);
    EXPECT_EQ(strip.Image(0).FileName(), b);
    EXPECT_EQ(strip.Image(1).FileName(), a);
    // After the swap the 300 × 300 photo comes first, so its bounds end at 10 + 300. The total
    // width of 730 stays the same because the set of widths is unchanged.
    EXPECT_EQ(strip.Image(0).Bounds(), (TRect{10, 10, 310, 310}));
    EXPECT_EQ(strip.CanvasWidth(), 730);
    // Invalid or equal indices change nothing.
    const int shows = counts.show;
    // The pairs cover equal indices, a negative index and an index equal to the count. None of
    // them raises a show event.
    for (auto [i, j] : {std::pair{0, 0}, {-1, 1}, {0, 2}})
        strip.SwapImages(i, j);
    EXPECT_EQ(counts.show, shows);
}

TEST_F(JointStrip, DeletingAndRemoving) {
    const std::string a = PhotoFile(400, 300), b = PhotoFile(300, 300), c = PhotoFile(200, 100);
    strip.AddImageFiles({a, b, c});
    strip.SetSelected(0);
    // Deleting photo a leaves b and c and clears the selection instead of moving it to a
    // neighbour.
    strip.DeleteSelected();
    EXPECT_EQ(strip.Selected(), -1);
    EXPECT_EQ(strip.ImageCount(), 2);
    strip.DeleteSelected(); // no selection: nothing
    EXPECT_EQ(strip.ImageCount(), 2);
    strip.SetSelected(1);
    // Deleting c leaves b alone. It returns to its own 300 × 300 size, gets the selection, and the
    // canvas is 300 + 20 = 320 wide.
    strip.DeleteSelected();
    // The last photo gets its natural size and the selection.
    EXPECT_EQ(strip.ImageCount(), 1);
    EXPECT_EQ(strip.Selected(), 0);
    EXPECT_EQ(strip.Image(0).Width(), 300);
    EXPECT_EQ(strip.Image(0).Height(), 300);
    EXPECT_EQ(strip.CanvasWidth(), 320);

    // The list becomes b, a, a, c. Index 2 is the second a.
    strip.AddImageFiles({a, a, c}); // b, a, a, c; c selected
    strip.SetSelected(2);
    // Every photo with that file name goes, leaving b and c, and the selection moves to index 0.
    strip.RemoveImageFile(a);
    EXPECT_EQ(strip.ImageCount(), 2);
    EXPECT_EQ(strip.Selected(), 0);
    // Clearing leaves a canvas of width 0, not just the border.
    strip.ClearImages();
    EXPECT_EQ(strip.ImageCount(), 0);
    EXPECT_EQ(strip.CanvasWidth(), 0);
    EXPECT_EQ(strip.Selected(), -1);
}

TEST_F(JointStrip, RotationRescalesToTheTurnedPhotosHeight) {
    strip.SetArrangement(TJointStrip::arHorizontal);
    strip.AddImageFiles({PhotoFile(400, 300), PhotoFile(300, 300)});
    strip.SetSelected(0);
    // The 400 × 300 source turns to 300 × 400, and its new height of 400 becomes the common
    // height. The square photo grows to 400 × 400, giving a width of 10 + 300 + 10 + 400 + 10 =
    // 730.
    strip.RotateSelectedCW();
    EXPECT_EQ(strip.Image(0).Source().Width(), 300);
    EXPECT_EQ(strip.Image(0).Source().Height(), 400);
    EXPECT_EQ(strip.CommonHeight(), 400);
    EXPECT_EQ(strip.Image(1).Height(), 400);
    EXPECT_EQ(strip.Image(1).Width(), 400);
    EXPECT_EQ(strip.CanvasWidth(), 10 + 300 + 10 + 400 + 10);
    // Clockwise: the bottom-left quadrant (green) comes to the top left.
    EXPECT_EQ(strip.Image(0).Source().Pixel(0, 0), 0xFF00FF00u);
    // Turning back the other way returns the red top-left quadrant to pixel (0, 0).
    strip.RotateSelectedCCW();
    EXPECT_EQ(strip.Image(0).Source().Pixel(0, 0), 0xFFFF0000u);
}

TEST_F(JointStrip, ArrangementSwitchResizesToTheCommonSize) {
    // Vertically the common width is the first photo's 400, so the 200 × 200 photo becomes 400 ×
    // 400 and the height is 30 + 300 + 400 = 730.
    strip.AddImageFiles({PhotoFile(400, 300), PhotoFile(200, 200)});
    EXPECT_EQ(strip.Image(1).Width(), 400);
    EXPECT_EQ(strip.CanvasHeight(), 3 * 10 + 300 + 400);
    // Switching to horizontal makes the first photo's height of 300 the common size, so the square
    // becomes 300 × 300 and the width is 30 + 400 + 300 = 730.
    strip.SetArrangement(TJointStrip::arHorizontal);
    EXPECT_EQ(strip.Image(1).Height(), 300);
    EXPECT_EQ(strip.CanvasWidth(), 3 * 10 + 400 + 300);
}

TEST_F(JointStrip, UseAndReplace) {
    const std::string a = PhotoFile(400, 300), b = PhotoFile(300, 300);
    strip.UseImageFile(a); // no photos: added
    EXPECT_EQ(strip.ImageCount(), 1);
    strip.UseImageFile(b); // a different file: added and selected
    EXPECT_EQ(strip.ImageCount(), 2);
    EXPECT_EQ(strip.Selected(), 1);
    // The added 300 × 300 photo is scaled to the common width of 400.
    EXPECT_EQ(strip.Image(1).Width(), 400);
    // A file that does not exist adds nothing. The call must not throw, since this test catches
    // nothing.
    strip.UseImageFile(test::CollageTestDir() + "/missing.png");
    EXPECT_EQ(strip.ImageCount(), 2);
    // The new file keeps index 1 and its natural 400 × 300 size, which already matches the common
    // width of 400.
    strip.ReplaceImageFile(b, a);
    EXPECT_EQ(strip.Image(1).FileName(), a);
    EXPECT_EQ(strip.Image(1).Width(), 400);
    EXPECT_EQ(strip.Image(1).Height(), 300);
}

// The bad file sits second in the list. The error is raised there, the good photo before it stays,
// and the one after it is never added.
TEST_F(JointStrip, BadFilesRaiseTheirTextsAndKeepEarlierPhotos) {
    const std::string good = PhotoFile(40, 30);
    struct Row {
        std::string file, text;
    };
    const std::string dir = test::CollageTestDir();
    // Each bad file is paired with the exact text its error must carry.
    const Row rows[] = {
        {dir + "/none.png", "[Error] TJointImage.Create -- Image file is not exists."},
        {test::TextFile("notes.txt", "hello"),
         "[Error] TJointImage.Create -- Image file is not supported."},
        {test::TextFile("empty.png", ""),
         "[Error] TJointImage.Create -- Image file cannot be read."},
        {test::TextFile("corrupt.jpg", "\xFF\xD8\xFF\xE0 broken"),
         "[Error] TJointImage.Create -- Image file cannot be read."},
        // A header that declares 100000 × 100000 pixels.
        {test::TextFile(
             "huge.png",
             std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\x01\x86\xA0\0\x01\x86\xA0\x08\x06\0\0\0",
                         29)),
         "[Error] TJointImage.Create -- Image file cannot be read."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // A fresh strip per row, with its own show counter, so no row sees another row's photos.
        TJointStrip s;
        int shows = 0;
        s.onShow = [&] { ++shows; };
        try {
            s.AddImageFiles({good, r.file, good});
            // This line is reached only if the list was added without an exception.
            ADD_FAILURE() << "no error";
        } catch (const ECollageError& e) {
            EXPECT_EQ(std::string(e.what()), r.text);
        }
        EXPECT_EQ(s.ImageCount(), 1);
        EXPECT_EQ(s.Selected(), 0);
        EXPECT_EQ(shows, 1);
        // One 40 × 30 photo with a border of 10 on each side gives a width of 60.
        EXPECT_EQ(s.CanvasWidth(), 60);
    }
    // The cast chooses the constructor that takes a bitmap pointer. A null pointer is refused with
    // an exception.
    EXPECT_THROW(TJointImage(static_cast<const TBitmap32*>(nullptr)), ECollageError);
    // The message is checked separately because EXPECT_THROW does not look at the text.
    try {
        TJointImage image(static_cast<const TBitmap32*>(nullptr));
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(), "TPositionedImage.Create() -- Parameter AImage is nil.");
    }
}

// Photos added to a strip of a set size are decoded once, at that size: the strip is
// the one sized after all its photos arrived.
TEST(JointImage, SizedBeforeOrAfterAddingTheSameStrip) {
    std::vector<std::string> files;
    // The four sizes cover landscape, portrait and odd dimensions, so rounding differs from photo
    // to photo.
    for (auto [w, h] : {std::pair{640, 480}, {480, 640}, {601, 403}, {333, 500}}) {
        files.push_back(test::CollageTestDir() + "/joint" + std::to_string(w) + "x" +
                        std::to_string(h) + ".jpg");
        SaveJpegFile(files.back(), QuadrantPicture(w, h));
    }
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        // Only the dimension the photos share is fixed: the height for a horizontal strip, the
        // width for a vertical one.
        const auto size = [&](TJointStrip& s) {
            if (horizontal)
                s.SetCanvasHeight(137);
            else
                s.SetCanvasWidth(151);
        };
        TJointStrip after, before;
        for (TJointStrip* s : {&after, &before})
            s->SetArrangement(horizontal ? TJointStrip::arHorizontal : TJointStrip::arVertical);
        after.AddImageFiles(files);
        size(after);
        // The before strip is sized with a single photo and gets the rest afterwards. Its canvas
        // must match, pixel for pixel, the after strip that was sized once all the photos were in.
        before.AddImageFile(files.front());
        size(before);
        before.AddImageFiles({files.begin() + 1, files.end()});
        ASSERT_EQ(before.CanvasWidth(), after.CanvasWidth());
        ASSERT_EQ(before.CanvasHeight(), after.CanvasHeight());
        // Both canvases have the same size, checked above, so the raw pixel buffers can be
        // compared directly.
        EXPECT_TRUE(std::equal(before.Canvas().Bits(),
                               before.Canvas().Bits() + before.Canvas().PixelCount(),
                               after.Canvas().Bits()));
    }
}

TEST(JointImage, SizesFollowTheAspect) {
    const TBitmap32 src = QuadrantPicture(400, 300);
    TJointImage image(&src);
    // The aspect is height over width: 300 / 400 = 0.75.
    EXPECT_FLOAT_EQ(image.Aspect(), 0.75f);
    image.SetWidth(6);
    // 6 × 0.75 = 4.5, which rounds half to even to 4.
    EXPECT_EQ(image.Height(), 4);
    image.SetHeight(3);
    // 3 / 0.75 = 4.
    EXPECT_EQ(image.Width(), 4);
    // A zero width and a negative height are ignored, so the 4 × 3 size stays and the scaled
    // bitmap has it.
    image.SetWidth(0);
    image.SetHeight(-5);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Scaled().Width(), 4);
    EXPECT_EQ(image.Scaled().Height(), 3);
}

TEST(CollagePhotos, SmoothReductionAveragesInsteadOfAliasing) {
    // One-pixel black and white stripes reduced 8×: grey everywhere, no moiré.
    TBitmap32 stripes(800, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 800; ++x)
            stripes.SetPixel(x, y, (x % 2) ? 0xFFFFFFFFu : 0xFF000000u);
    TBitmap32 out(100, 10);
    // Reducing 800 columns to 100 folds 8 neighbouring columns, four black and four white, into
    // each pixel. The green channel therefore averages to about 128.
    StretchSmooth(out, out.BoundsRect(), stripes);
    for (int x = 0; x < 100; ++x) {
        const int g = GreenComponent(out.Pixel(x, 5));
        EXPECT_NEAR(g, 128, 2) << x;
    }
}

TEST(CollagePhotos, BoxReduceWeighsColourByAlpha) {
    TBitmap32 src(2, 1);
    src.SetPixel(0, 0, 0xFFFF0000u);
    src.SetPixel(1, 0, 0x0000FF00u); // transparent green lends no colour
    // The alpha averages 255 and 0 to 0x80. Colour is weighted by alpha, so the fully transparent
    // green adds nothing and the red stays at full strength.
    const TBitmap32 r = BoxReduce(src, src.BoundsRect(), 2, 1);
    EXPECT_EQ(r.Pixel(0, 0), 0x80FF0000u);
}

} // namespace
} // namespace pixmora
