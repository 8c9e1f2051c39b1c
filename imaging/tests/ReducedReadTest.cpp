/*
 * Tests the reduced picture loader against plain references. AreaReduce is compared with a
 * brute-force area-weighted average, FitSize with expected box fits, and LoadReducedPicture and
 * LoadJpegMemoryReduced with Qt's own decoder and with a full decode followed by averaging.
 * Helpers build random or four-coloured bitmaps, splice an EXIF orientation segment into an
 * encoded JPEG and write bytes into a temporary directory, so each reading test runs on real
 * files. The last test checks that pictures already inside the box keep their size and that
 * oversize, truncated, mislabelled or missing files give no picture.
 */
#include "ReducedRead.h"
#include "ImageIO.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace pixmora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The plain formula: every output pixel sums the source pixels it overlaps, weighted
// by the overlap area (in units of 1/dst per axis) and by alpha.
TBitmap32 ReferenceAreaReduce(const TBitmap32& src, int dw, int dh) {
    const int sw = src.Width(), sh = src.Height();
    TBitmap32 out(dw, dh);
    // Length of the overlap of the half-open ranges [a0, a1) and [b0, b1), or zero when they do
    // not meet.
    const auto overlap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
        return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X) {
            std::uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    // Both axes use a common unit: output positions are multiplied by the source
                    // size and source positions by the output size. For sw = 3 and dw = 2, output
                    // pixel 0 spans [0, 3) and source pixel 1 spans [2, 4), so they overlap by 1.
                    // The 64-bit products keep large sizes from overflowing.
                    const std::uint64_t w =
                        std::uint64_t(overlap(std::int64_t(X) * sw, std::int64_t(X + 1) * sw,
                                              std::int64_t(x) * dw, std::int64_t(x + 1) * dw)) *
                        std::uint64_t(overlap(std::int64_t(Y) * sh, std::int64_t(Y + 1) * sh,
                                              std::int64_t(y) * dh, std::int64_t(y + 1) * dh));
                    const TColor32 c = src.Pixel(x, y);
                    // Colour is weighted by alpha as well as by area, so a fully transparent pixel
                    // adds nothing to the colour sums.
                    const std::uint64_t wa = w * (c >> 24);
                    a += wa;
                    r += wa * ((c >> 16) & 0xFF);
                    g += wa * ((c >> 8) & 0xFF);
                    b += wa * (c & 0xFF);
                }
            // With no alpha at all the colour average has no divisor, so the pixel becomes 0.
            if (a == 0) {
                out.SetPixel(X, Y, 0);
                continue;
            }
            // Overlaps of one output pixel add up to sw × sh.
            const std::uint64_t area = std::uint64_t(sw) * sh;
            // Alpha is the area average and each colour is the alpha-weighted average, both
            // rounded half up. In the half-red test an 8 × 8 source reduced to 1 × 1 gives w = 1
            // for every pixel and a = 32 × 255 = 8160 over an area of 64, so alpha is (8160 + 32)
            // / 64 = 128 and red is 255.
            out.SetPixel(X, Y,
                         TColor32((a + area / 2) / area) << 24 | TColor32((r + a / 2) / a) << 16 |
                             TColor32((g + a / 2) / a) << 8 | TColor32((b + a / 2) / a));
        }
    return out;
}

TBitmap32 RandomImage(int w, int h, std::mt19937& rng, bool opaque) {
    TBitmap32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor32 c = rng();
            // Whole transparency and whole opacity are the cases that matter most.
            const unsigned pick = rng() % 4;
            // Pick 0 forces full opacity and pick 1 full transparency; picks 2 and 3 keep the
            // random alpha, unless opaque forces every pixel.
            if (opaque || pick == 0) c |= 0xFF000000u;
            if (!opaque && pick == 1) c &= 0x00FFFFFFu;
            img.SetPixel(x, y, c);
        }
    return img;
}

// Every source size up to 9 × 7 goes to every target size up to 9 × 7, so equal sizes and
// enlargements are covered along with reductions, once with mixed alpha and once fully opaque.
TEST(AreaReduce, MatchesTheFormulaForEverySmallSize) {
    std::mt19937 rng(7);
    for (bool opaque : {false, true})
        for (int sw = 1; sw <= 9; ++sw)
            for (int sh = 1; sh <= 7; ++sh) {
                const TBitmap32 src = RandomImage(sw, sh, rng, opaque);
                for (int dw = 1; dw <= 9; ++dw)
                    for (int dh = 1; dh <= 7; ++dh)
                        ASSERT_EQ(AreaReduce(src, dw, dh), ReferenceAreaReduce(src, dw, dh))
                            << sw << "x" << sh << " -> " << dw << "x" << dh;
            }
}

TEST(AreaReduce, LargeFactorsAgreeAndKeepFlatColours) {
    std::mt19937 rng(3);
    const TBitmap32 src = RandomImage(61, 47, rng, false);
    EXPECT_EQ(AreaReduce(src, 5, 4), ReferenceAreaReduce(src, 5, 4));
    // The same size gives a copy, where fully transparent pixels lose their colour.
    TBitmap32 copy = src;
    // The reference writes 0 wherever total alpha is 0, so the expected copy clears those pixels
    // too.
    for (int y = 0; y < copy.Height(); ++y)
        for (int x = 0; x < copy.Width(); ++x)
            if (copy.Pixel(x, y) >> 24 == 0) copy.SetPixel(x, y, 0);
    EXPECT_EQ(AreaReduce(src, 61, 47), copy);

    // Transparent pixels lend no colour: red at half coverage stays pure red.
    TBitmap32 half(8, 8, 0x000000FF);
    half.FillRectS(0, 0, 4, 8, 0xFFFF0000);
    const TBitmap32 one = AreaReduce(half, 1, 1);
    EXPECT_EQ(one.Pixel(0, 0), 0x80FF0000u);
}

TEST(FitSize, LongerSideFillsTheBox) {
    // The longer side of 4000 × 3000 becomes 100 and the other side scales by the same factor to
    // 75; 30 × 30 is scaled up to fill the box.
    EXPECT_EQ(FitSize(4000, 3000, 100, 100), (TPictureSize{100, 75}));
    EXPECT_EQ(FitSize(30, 30, 100, 100), (TPictureSize{100, 100}));
    // The short side scales to 0.5 and is expected as 1, not 0; a zero source side gives an empty
    // size.
    EXPECT_EQ(FitSize(1000, 5, 100, 100), (TPictureSize{100, 1}));
    EXPECT_EQ(FitSize(0, 5, 100, 100), (TPictureSize{}));
}

// A picture whose four quarters differ, so any turn or mirror shows.
TBitmap32 Quarters(int w, int h) {
    TBitmap32 img(w, h);
    img.FillRectS(0, 0, w / 2, h / 2, 0xFFFF0000);
    img.FillRectS(w / 2, 0, w, h / 2, 0xFF00FF00);
    img.FillRectS(0, h / 2, w / 2, h, 0xFF0000FF);
    img.FillRectS(w / 2, h / 2, w, h, 0xFFFFFFFF);
    return img;
}

// JPEG bytes with an EXIF block holding only the orientation tag.
Bytes WithOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
    Bytes tiff = bigEndian ? Bytes{'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                                   0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, std::uint8_t(orientation),
                                   0,    0,    0, 0,  0, 0}
                           : Bytes{'I',
                                   'I',
                                   42,
                                   0,
                                   8,
                                   0,
                                   0,
                                   0,
                                   1,
                                   0,
                                   0x12,
                                   0x01,
                                   3,
                                   0,
                                   1,
                                   0,
                                   0,
                                   0,
                                   std::uint8_t(orientation),
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0};
    Bytes seg{'E', 'x', 'i', 'f', 0, 0};
    seg.insert(seg.end(), tiff.begin(), tiff.end());
    // The APP1 length field counts its own two bytes along with the segment, hence the + 2, and is
    // written high byte first.
    const std::size_t len = seg.size() + 2;
    Bytes out{0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(len >> 8), std::uint8_t(len)};
    out.insert(out.end(), seg.begin(), seg.end());
    // The first two bytes of the source JPEG are its start-of-image marker, which out already
    // begins with, so only the rest is appended.
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    QFile f(QString::fromStdString(path));
    // The QFile closes when it leaves scope, so the bytes are on disk before the caller opens the
    // path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

TColor32 Near(TColor32 c) {
    // JPEG blurs edges a little: round each channel to full or none.
    TColor32 out = 0xFF000000u;
    // Shifts 0, 8 and 16 cover blue, green and red; alpha is set to full so both images compare
    // alike.
    for (int s = 0; s < 24; s += 8)
        if (((c >> s) & 0xFF) > 127) out |= 0xFFu << s;
    return out;
}

TEST(ReducedRead, ExifOrientationsComeOutAsQtShowsThem) {
    QTemporaryDir dir;
    const Bytes plain = EncodeJpeg(Quarters(64, 32), 95, true);
    for (bool bigEndian : {false, true})
        for (int o = 1; o <= 8; ++o) {
            const Bytes bytes = WithOrientation(plain, o, bigEndian);
            // The orientation is read back from each variant, in both byte orders, before any
            // decoding.
            EXPECT_EQ(JpegExifOrientation(bytes), o);
            const std::string path =
                WriteFile(dir, "o" + std::to_string(o) + (bigEndian ? "m" : "i") + ".jpg", bytes);
            QImageReader reader(QString::fromStdString(path));
            // Qt applies the EXIF orientation itself here, so its image serves as the expected
            // upright result.
            reader.setAutoTransform(true);
            const QImage qt = reader.read().convertToFormat(QImage::Format_ARGB32);
            TPictureSize upright;
            // Full size, and reduced by the DCT to a quarter.
            for (int box : {64, 16}) {
                auto mine = LoadReducedPicture(
                    path, [box](int w, int h) { return FitSize(w, h, box, box); }, &upright);
                ASSERT_TRUE(mine) << o;
                EXPECT_EQ(upright, (TPictureSize{qt.width(), qt.height()})) << o;
                // Cross-multiplied sizes check that the reduced picture keeps the aspect ratio of
                // Qt's upright picture whichever way it was turned.
                ASSERT_EQ(mine->Width() * qt.height(), mine->Height() * qt.width()) << o;
                // The centres of the four quarters, sampled at the same fractions in both images,
                // tell every turn and mirror apart because each quarter has its own colour.
                for (auto [fx, fy] : std::initializer_list<std::pair<double, double>>{
                         {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}})
                    EXPECT_EQ(Near(mine->Pixel(int(fx * mine->Width()), int(fy * mine->Height()))),
                              Near(qt.pixel(int(fx * qt.width()), int(fy * qt.height()))))
                        << "orientation " << o << " box " << box;
            }
        }
    EXPECT_EQ(JpegExifOrientation(plain), 1);
    // A segment whose length field runs past the end of the data falls back to orientation 1.
    EXPECT_EQ(JpegExifOrientation(Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF}), 1); // cut short
}

TEST(ReducedRead, JpegIsScaledByTheDecoderThenAveraged) {
    std::mt19937 rng(5);
    TBitmap32 photo(640, 480);
    // A smooth gradient keeps JPEG loss and the differences between scaling paths small.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            photo.SetPixel(x, y, Color32(std::uint8_t(x / 3), std::uint8_t(y / 2), 90));
    const Bytes jpeg = EncodeJpeg(photo, 92);
    // 1/8 would give 80 × 60, too small for 100 × 75: a quarter covers it.
    auto reduced = LoadJpegMemoryReduced(jpeg, 100, 75);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->Width(), 160);
    EXPECT_EQ(reduced->Height(), 120);
    // A width of 641 exceeds the picture, so no reduced scale can cover it.
    auto whole = LoadJpegMemoryReduced(jpeg, 641, 1);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Width(), 640); // nothing smaller covers: the full size

    QTemporaryDir dir;
    const std::string path = WriteFile(dir, "photo.JPG", jpeg);
    auto thumb = LoadReducedPicture(path, [](int w, int h) { return FitSize(w, h, 100, 100); });
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->Width(), 100);
    ASSERT_EQ(thumb->Height(), 75);
    // Close to averaging the fully decoded picture.
    const TBitmap32 reference = AreaReduce(*LoadJpegMemory(jpeg), 100, 75);
    int worst = 0;
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 100; ++x)
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst, std::abs(int((thumb->Pixel(x, y) >> s) & 0xFF) -
                                                 int((reference.Pixel(x, y) >> s) & 0xFF)));
    EXPECT_LE(worst, 6);
}

TEST(ReducedRead, SmallPicturesKeepTheirSizeAndBadFilesGiveNone) {
    QTemporaryDir dir;
    TBitmap32 small = Quarters(30, 30);
    const std::string png = dir.filePath("small.PNG").toStdString();
    // PNG is lossless, so the loaded picture can be compared for exact equality.
    SavePngFile(png, small);
    auto same = LoadReducedPicture(png, [](int w, int h) { return FitSize(w, h, 100, 100); });
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, small); // enlarging is left to the display

    const Bytes jpeg = EncodeJpeg(Quarters(16, 16), 90);
    Bytes huge = jpeg;
    // The frame header declares 40000 × 40000: over the limits, refused unread.
    for (std::size_t i = 2; i + 9 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // After the frame marker come two length bytes and one precision byte, so +5 and +6
            // hold the height and +7 and +8 the width, high byte first.
            huge[i + 5] = huge[i + 7] = 40000 >> 8;
            huge[i + 6] = huge[i + 8] = 40000 & 0xFF;
            break;
        }
    const auto fit = [](int w, int h) { return FitSize(w, h, 100, 100); };
    EXPECT_FALSE(LoadReducedPicture(WriteFile(dir, "huge.jpg", huge), fit));
    EXPECT_FALSE(
        LoadReducedPicture(WriteFile(dir, "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + 40)), fit));
    // Two bytes named .png give no picture, and valid JPEG bytes named .gif are expected to give
    // none either.
    EXPECT_FALSE(LoadReducedPicture(WriteFile(dir, "text.png", Bytes{'h', 'i'}), fit));
    EXPECT_FALSE(LoadReducedPicture(WriteFile(dir, "photo.gif", jpeg), fit));
    EXPECT_FALSE(LoadReducedPicture(dir.filePath("missing.jpg").toStdString(), fit));
}

} // namespace
