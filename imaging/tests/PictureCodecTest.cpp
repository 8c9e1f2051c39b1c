#include "PictureCodec.h"
#include "ImageIO.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pixmora;

namespace {

TSceneBitmap Gradient(int w, int h, std::uint8_t alpha = 255) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 8, y * 8, 128, alpha));
    return b;
}

QByteArray StreamBytes(const TSceneBitmap& b) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SavePictureStream(b, buffer));
    return bytes;
}

} // namespace

TEST(PictureCodec, FileTypes) {
    EXPECT_EQ(PictureFileTypes(), "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico");
}

TEST(PictureCodec, StreamPicksJpegForOpaqueAndPngForAnyTransparency) {
    TSceneBitmap b = Gradient(16, 16);
    EXPECT_TRUE(StreamBytes(b).startsWith("\xFF\xD8"));
    b.SetPixel(15, 15, SetAlpha(b.Pixel(15, 15), 254));
    EXPECT_TRUE(StreamBytes(b).startsWith("\x89PNG"));
}

TEST(PictureCodec, StreamRoundTrip) {
    // Transparent pictures go through PNG: every value comes back.
    TSceneBitmap t = Gradient(16, 8, 0x7F);
    t.SetPixel(0, 0, 0x00FF0000u);
    QByteArray bytes = StreamBytes(t);
    bytes.prepend("junk"); // the reader starts at the stream's position
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    in.seek(4);
    TSceneBitmap back;
    int changes = 0;
    back.SetOnChange([&](TSceneBitmap&) { ++changes; });
    ASSERT_TRUE(LoadPictureStream(back, in));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(back.Width(), 16);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(back.Pixel(x, y), t.Pixel(x, y));

    // Opaque pictures go through JPEG at quality 100: opaque, and close.
    const TSceneBitmap o = Gradient(16, 16);
    QByteArray jpeg = StreamBytes(o);
    QBuffer jin(&jpeg);
    jin.open(QIODevice::ReadOnly);
    ASSERT_TRUE(LoadPictureStream(back, jin));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const TColor32 a = o.Pixel(x, y), b = back.Pixel(x, y);
            ASSERT_EQ(AlphaComponent(b), 255);
            EXPECT_NEAR(RedComponent(a), RedComponent(b), 8);
            EXPECT_NEAR(GreenComponent(a), GreenComponent(b), 8);
            EXPECT_NEAR(BlueComponent(a), BlueComponent(b), 8);
        }
}

TEST(PictureCodec, SaveByExtensionAndLoadBack) {
    QTemporaryDir dir;
    const TSceneBitmap b = Gradient(8, 4, 0x80);
    // What each format keeps: PNG everything; BMP (24-bit) the colour; TIFF the alpha
    // exactly and the colour up to its premultiplied storage.
    struct Case {
        const char* name;
        bool alphaKept;
        int colourTolerance;
    };
    for (const Case& c : {Case{"a.PNG", true, 0}, Case{"a.bmp", false, 0}, Case{"a.tiff", true, 1},
                          Case{"a.tif", true, 1}}) {
        const std::string path = dir.filePath(c.name).toStdString();
        ASSERT_TRUE(SavePictureFile(b, path)) << c.name;
        TSceneBitmap back;
        ASSERT_TRUE(LoadPictureFile(path, back)) << c.name;
        ASSERT_EQ(back.Width(), 8) << c.name;
        const TColor32 want = b.Pixel(3, 2), got = back.Pixel(3, 2);
        EXPECT_EQ(AlphaComponent(got), c.alphaKept ? AlphaComponent(want) : 255) << c.name;
        EXPECT_NEAR(RedComponent(got), RedComponent(want), c.colourTolerance) << c.name;
        EXPECT_NEAR(GreenComponent(got), GreenComponent(want), c.colourTolerance) << c.name;
        EXPECT_NEAR(BlueComponent(got), BlueComponent(want), c.colourTolerance) << c.name;
    }
    // No encoder: nothing written, nothing reported.
    const std::string webp = dir.filePath("a.webp").toStdString();
    EXPECT_FALSE(SavePictureFile(b, webp));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(webp)));
}

TEST(PictureCodec, JpegQualityOption) {
    QTemporaryDir dir;
    TSceneBitmap b(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            b.SetPixel(x, y, Color32(x * 37 % 256, y * 91 % 256, (x ^ y) * 8));
    const auto size = [&](const char* options) {
        const QString path = dir.filePath("q.jpg");
        EXPECT_TRUE(SavePictureFile(b, path.toStdString(), options));
        return QFileInfo(path).size();
    };
    EXPECT_LT(size("QUALITY=5"), size("x=1 quality=100"));
    EXPECT_EQ(size("quality=100"), size("junk QuAlItY=100 other=7"));
}

TEST(PictureCodec, MissingOrBadFileLeavesBitmap) {
    QTemporaryDir dir;
    TSceneBitmap b = Gradient(2, 2);
    EXPECT_FALSE(LoadPictureFile(dir.filePath("none.png").toStdString(), b));
    const QString bad = dir.filePath("bad.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\nnot really");
    f.close();
    EXPECT_FALSE(LoadPictureFile(bad.toStdString(), b));
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Pixel(1, 1), Gradient(2, 2).Pixel(1, 1));
}
