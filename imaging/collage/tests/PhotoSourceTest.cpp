// Photos kept as their JPEG bytes: turned and mirrored as a decoded picture would be, and
// decoded reduced only where that shows the same picture.
#include "PhotoSource.h"

#include "CollagePhotos.h"
#include "CollageTestFiles.h"
#include "FreePuzzle.h"
#include "GradientMasks.h"
#include "ImageIO.h"
#include "JointStrip.h"
#include "ReducedRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace pixmora {
namespace {

// Smooth colour ramps with a soft ripple, quadrants told apart: a photo's kind of
// detail, which the decoder's reduction and an area average agree on.
TBitmap32 SmoothPhoto(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ripple = 30 * std::sin(x / 23.0) * std::cos(y / 31.0);
            const int r = std::clamp(int(255.0 * x / w + ripple), 0, 255);
            const int g = std::clamp(int(255.0 * y / h - ripple), 0, 255);
            const int q = (x < w / 2 ? 0 : 1) + (y < h / 2 ? 0 : 2);
            b.SetPixel(x, y, Color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(60 * q + 40)));
        }
    return b;
}

std::string JpegFile(int w, int h) {
    const std::string name =
        test::CollageTestDir() + "/smooth" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
    if (!std::filesystem::exists(name)) SaveJpegFile(name, SmoothPhoto(w, h));
    return name;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

// How far two pictures of one size differ, over every channel: the largest difference
// and the mean one.
struct Difference {
    int most = 0;
    double mean = 0;
};

Difference Compare(const TBitmap32& a, const TBitmap32& b) {
    Difference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return {255, 255};
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < a.PixelCount(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int diff =
                std::abs(int((a.Bits()[i] >> shift) & 0xFF) - int((b.Bits()[i] >> shift) & 0xFF));
            d.most = std::max(d.most, diff);
            sum += diff;
        }
    d.mean = double(sum) / (4.0 * double(std::max<std::size_t>(1, a.PixelCount())));
    return d;
}

// The decoder's reduction works on the coded blocks, with the colour at half resolution:
// at the sharp quadrant edges it differs from an exact area average by a few levels,
// elsewhere by rounding.
void ExpectClose(const TBitmap32& got, const TBitmap32& want) {
    const Difference d = Compare(got, want);
    EXPECT_LE(d.most, 16);
    EXPECT_LE(d.mean, 0.5);
}

TEST(PhotoSource, TurnsAndMirrorsMatchTheDecodedPicture) {
    const std::string file = JpegFile(64, 48);
    const auto decoded = LoadJpegFile(file);
    ASSERT_TRUE(decoded);
    enum Op { cw, ccw, mirrorH, mirrorV };
    const std::vector<std::vector<Op>> rows = {
        {},        {cw},          {ccw},          {cw, cw},          {mirrorH},
        {mirrorV}, {cw, mirrorH}, {mirrorV, ccw}, {cw, mirrorV, cw}, {mirrorH, cw, mirrorV, ccw},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        TPhotoSource kept = TPhotoSource::FromFile(file, "TJointImage");
        TPhotoSource held(std::make_shared<TBitmap32>(*decoded));
        TBitmap32 expected(*decoded);
        for (Op op : rows[r]) {
            switch (op) {
            case cw:
            case ccw:
                kept.Turn(op == cw);
                held.Turn(op == cw);
                expected = RotateQuarter(expected, op == cw);
                break;
            default:
                kept.Mirror(op == mirrorH ? fdHorizontal : fdVertical);
                held.Mirror(op == mirrorH ? fdHorizontal : fdVertical);
                FlipImage(expected, op == mirrorH ? fdHorizontal : fdVertical);
                break;
            }
        }
        EXPECT_TRUE(kept.IsEncoded());
        EXPECT_EQ(kept.Width(), expected.Width());
        EXPECT_EQ(kept.Height(), expected.Height());
        EXPECT_TRUE(SamePixels(*kept.Picture(), expected));
        EXPECT_TRUE(SamePixels(*held.Picture(), expected));
    }
}

TEST(PhotoSource, ReducesOnlyToAtMostHalfAndMatchesTheAreaAverage) {
    const std::string file = JpegFile(800, 600);
    TPhotoSource source = TPhotoSource::FromFile(file, "TJointImage");
    const auto full = LoadJpegFile(file);
    // A quarter: the decoder reduces; the result, brought to the size by the area
    // average, is the full picture's area average within a few levels.
    const auto quarter = source.Picture(200, 150);
    EXPECT_EQ(quarter->Width(), 200);
    EXPECT_EQ(quarter->Height(), 150);
    ExpectClose(*quarter, AreaReduce(*full, 200, 150));
    const auto odd = source.Picture(180, 120); // 2/8 is the smallest that reaches it
    EXPECT_EQ(odd->Width(), 200);
    EXPECT_EQ(odd->Height(), 150);
    ExpectClose(AreaReduce(*odd, 180, 120), AreaReduce(*full, 180, 120));
    // More than half, or no size: the full picture.
    EXPECT_EQ(source.Picture(401, 150)->Width(), 800);
    EXPECT_EQ(source.Picture()->Width(), 800);
    // Turned, the size asked for is the turned one.
    source.Turn(true);
    const auto turned = source.Picture(150, 200);
    EXPECT_EQ(turned->Width(), 150);
    EXPECT_EQ(turned->Height(), 200);
    EXPECT_TRUE(SamePixels(*turned, RotateQuarter(*quarter, true)));
}

// The check a file gets when read is a decode at the first size asked for; that decode
// is the first picture, equal to a decode of its own, and is not held after it.
TEST(PhotoSource, TheCheckDecodeServesTheFirstPictureAtItsScale) {
    const std::string file = JpegFile(800, 600);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    struct Row {
        const char* name;
        int firstW, firstH; // the first size; 0: none given
        int askW, askH;     // the first picture asked for
        int heldW, heldH;   // the decode held after reading
        bool served;
    };
    const Row rows[] = {
        {"the size itself", 200, 150, 200, 150, 200, 150, true},
        {"a size between two scales", 180, 120, 200, 150, 200, 150, true},
        {"another size at the same scale", 200, 150, 190, 140, 200, 150, true},
        {"a larger size", 200, 150, 400, 300, 200, 150, false},
        {"no first size: the smallest", 0, 0, 100, 75, 100, 75, true},
        {"a full size is not held", 800, 600, 100, 75, 100, 75, true},
        {"more than half is the full size", 500, 300, 500, 300, 100, 75, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TPhotoSource::TFirstSize first;
        if (r.firstW > 0) first = [&](int, int) { return std::pair{r.firstW, r.firstH}; };
        TPhotoSource source = TPhotoSource::FromFile(file, "TJointImage", first);
        EXPECT_TRUE(source.HoldsDecodeFor(r.heldW, r.heldH));
        EXPECT_EQ(source.HoldsDecodeFor(r.askW, r.askH), r.served);
        const auto picture = source.Picture(r.askW, r.askH);
        const auto fresh = 2 * r.askW <= 800 && 2 * r.askH <= 600
                               ? LoadJpegMemoryReduced(bytes, r.askW, r.askH)
                               : LoadJpegMemory(bytes);
        EXPECT_TRUE(SamePixels(*picture, *fresh));
        EXPECT_FALSE(source.HoldsDecodeFor(r.heldW, r.heldH));
    }
    // The held decode is of the stored picture: a turn or mirror applies to it.
    TPhotoSource turned = TPhotoSource::FromFile(file, "TJointImage", [](int, int) {
        return std::pair{200, 150};
    });
    turned.Turn(true);
    EXPECT_TRUE(turned.HoldsDecodeFor(150, 200));
    EXPECT_TRUE(SamePixels(*turned.Picture(150, 200),
                           RotateQuarter(*LoadJpegMemoryReduced(bytes, 200, 150), true)));
}

TEST(PhotoSource, DamagedJpegsFailWhenRead) {
    const std::string good = JpegFile(64, 48);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = test::TextFile("cut.jpg", bytes.substr(0, bytes.size() / 2));
    // With a first size too: the check is that decode.
    const TPhotoSource::TFirstSize firstSizes[] = {{}, [](int w, int h) {
                                                       return std::pair{w / 4, h / 4};
                                                   }};
    for (const std::string& f : {cut, test::TextFile("header.jpg", bytes.substr(0, 200))})
        for (const auto& first : firstSizes) {
            try {
                TPhotoSource::FromFile(f, "TPuzzleImage", first);
                ADD_FAILURE() << f;
            } catch (const ECollageError& e) {
                EXPECT_STREQ(e.what(), "[Error] TPuzzleImage.Create -- Image file cannot be read.");
            }
        }
}

// A photo shown small is decoded small, and looks as the full photo reduced does.
TEST(PhotoSource, ReducedPhotosShowAsTheFullPhotoReduced) {
    const std::string file = JpegFile(1600, 1200);
    const auto full = LoadJpegFile(file);

    TJointStrip strip;
    strip.SetArrangement(TJointStrip::arHorizontal);
    strip.SetBorderWidth(0);
    strip.AddImageFiles({file});
    strip.SetCanvasHeight(300);
    ASSERT_EQ(strip.CanvasWidth(), 400);
    ExpectClose(strip.Canvas(), AreaReduce(*full, 400, 300));

    TFreeCanvas canvas;
    canvas.SetCanvasSize(1280, 1024);
    canvas.SetBorderEnabled(false);
    canvas.AddImageFile(file);
    canvas.AddImage(*full);
    for (int i = 0; i < 2; ++i)
        canvas.Image(i)->ScaleToLongerSide(190);
    const TBitmap32& fromFile = canvas.Image(0)->Framed();
    const TBitmap32& fromPixels = canvas.Image(1)->Framed();
    ASSERT_EQ(fromFile.Width(), fromPixels.Width());
    ASSERT_EQ(fromFile.Width(), 200); // an eighth
    ExpectClose(fromFile, fromPixels);
}

} // namespace
} // namespace pixmora
