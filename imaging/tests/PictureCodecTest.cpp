/*
 * Exercises the picture load and save functions through real encoders. Stream saves pick JPEG or
 * PNG by whether any pixel is translucent, file saves pick the format from the extension, and a
 * failed load must leave the target bitmap untouched. Two helpers build a gradient bitmap and
 * capture a stream save as bytes. The tests build their inputs with libjpeg, zlib's crc32, Qt's
 * image writer or hand-written byte tables. They cover EXIF orientation, GIF and ICO reading,
 * 16-bit BMP widening, GIF palette writing, size limits, and truncated or corrupted files of each
 * type.
 */
#include "PictureCodec.h"
#include "ImageIO.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <jpeglib.h>
#include <zlib.h>

using namespace pixmora;

namespace {

// Red rises 8 per column and green 8 per row, with blue fixed at 128, so every pixel differs from
// its neighbours. Color32 gets x * 8 and y * 8 unclamped, so every use here is at most 32 wide or
// high, which keeps each value at or below 248.
TSceneBitmap Gradient(int w, int h, std::uint8_t alpha = 255) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 8, y * 8, 128, alpha));
    return b;
}

// The save's success is only EXPECTed, so a failed save still returns whatever bytes were written
// and the calling test goes on.
QByteArray StreamBytes(const TSceneBitmap& b) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SavePictureStream(b, buffer));
    return bytes;
}

} // namespace

// The whole filter string is compared exactly, order included, so adding a readable format means
// updating this string.
TEST(PictureCodec, FileTypes) {
    EXPECT_EQ(PictureFileTypes(), "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico");
}

// FF D8 is the JPEG start-of-image marker and 89 'PNG' the PNG signature. Lowering only the last
// pixel's alpha from 255 to 254 must be enough to switch the output from JPEG to PNG.
TEST(PictureCodec, StreamPicksJpegForOpaqueAndPngForAnyTransparency) {
    TSceneBitmap b = Gradient(16, 16);
    EXPECT_TRUE(StreamBytes(b).startsWith("\xFF\xD8"));
    b.SetPixel(15, 15, SetAlpha(b.Pixel(15, 15), 254));
    EXPECT_TRUE(StreamBytes(b).startsWith("\x89PNG"));
}

TEST(PictureCodec, StreamRoundTrip) {
    // Transparent pictures go through PNG: every value comes back.
    TSceneBitmap t = Gradient(16, 8, 0x7F);
    // Alpha 0 with red 255 checks that colour under full transparency survives the PNG path
    // exactly instead of being zeroed.
    t.SetPixel(0, 0, 0x00FF0000u);
    QByteArray bytes = StreamBytes(t);
    bytes.prepend("junk"); // the reader starts at the stream's position
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // Four is the length of the prepended junk, so reading begins exactly at the PNG signature.
    in.seek(4);
    TSceneBitmap back;
    int changes = 0;
    // A successful load must fire exactly one change notification, not one per row or per pixel.
    back.SetOnChange([&](TSceneBitmap&) { ++changes; });
    ASSERT_TRUE(LoadPictureStream(back, in));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(back.Width(), 16);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(back.Pixel(x, y), t.Pixel(x, y));

    // Opaque pictures go through JPEG at quality 100 with full-resolution colour:
    // opaque, and within JPEG rounding.
    const TSceneBitmap o = Gradient(16, 16);
    QByteArray jpeg = StreamBytes(o);
    QBuffer jin(&jpeg);
    jin.open(QIODevice::ReadOnly);
    // back still holds the 16 × 8 picture, so this load must replace both its size and its
    // contents.
    ASSERT_TRUE(LoadPictureStream(back, jin));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const TColor32 a = o.Pixel(x, y), b = back.Pixel(x, y);
            // JPEG carries no alpha, so every pixel must come back at 255. Each colour channel may
            // drift by up to 2 from lossy coding.
            ASSERT_EQ(AlphaComponent(b), 255);
            EXPECT_NEAR(RedComponent(a), RedComponent(b), 2);
            EXPECT_NEAR(GreenComponent(a), GreenComponent(b), 2);
            EXPECT_NEAR(BlueComponent(a), BlueComponent(b), 2);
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
    // Each case gives the file name, whether alpha survives, and the per-channel colour tolerance.
    // The upper-case PNG extension checks that matching ignores case, and both TIFF spellings are
    // tried.
    for (const Case& c : {Case{"a.PNG", true, 0}, Case{"a.bmp", false, 0}, Case{"a.tiff", true, 1},
                          Case{"a.tif", true, 1}}) {
        const std::string path = dir.filePath(c.name).toStdString();
        ASSERT_TRUE(SavePictureFile(b, path)) << c.name;
        TSceneBitmap back;
        ASSERT_TRUE(LoadPictureFile(path, back)) << c.name;
        ASSERT_EQ(back.Width(), 8) << c.name;
        // Pixel (3, 2) of the gradient has red 24, green 16, blue 128 and alpha 0x80.
        const TColor32 want = b.Pixel(3, 2), got = back.Pixel(3, 2);
        // BMP drops alpha, so the loaded pixel must read 255 instead of 0x80.
        EXPECT_EQ(AlphaComponent(got), c.alphaKept ? AlphaComponent(want) : 255) << c.name;
        EXPECT_NEAR(RedComponent(got), RedComponent(want), c.colourTolerance) << c.name;
        EXPECT_NEAR(GreenComponent(got), GreenComponent(want), c.colourTolerance) << c.name;
        EXPECT_NEAR(BlueComponent(got), BlueComponent(want), c.colourTolerance) << c.name;
    }
    // No encoder: nothing written, nothing reported.
    const std::string webp = dir.filePath("a.webp").toStdString();
    EXPECT_FALSE(SavePictureFile(b, webp));
    // Checking for the file catches a writer that creates it before finding it cannot encode.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(webp)));
}

TEST(PictureCodec, JpegQualityOption) {
    QTemporaryDir dir;
    TSceneBitmap b(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            b.SetPixel(x, y, Color32(x * 37 % 256, y * 91 % 256, (x ^ y) * 8));
    // Every call overwrites the same path and returns the resulting size. The options string goes
    // straight to the file save.
    const auto size = [&](const char* options) {
        const QString path = dir.filePath("q.jpg");
        EXPECT_TRUE(SavePictureFile(b, path.toStdString(), options));
        return QFileInfo(path).size();
    };
    // Upper-case QUALITY=5 must give a smaller file than quality=100 placed after an unknown x=1.
    // So the key is matched regardless of case, and other tokens are skipped.
    EXPECT_LT(size("QUALITY=5"), size("x=1 quality=100"));
    // Equal sizes show that mixed case and surrounding unknown tokens such as other=7 change
    // nothing about the encoding.
    EXPECT_EQ(size("quality=100"), size("junk QuAlItY=100 other=7"));
}

// Two failures in turn, a missing path and a genuine PNG signature followed by garbage, must both
// return false and keep the 2 × 2 gradient.
TEST(PictureCodec, MissingOrBadFileLeavesBitmap) {
    QTemporaryDir dir;
    TSceneBitmap b = Gradient(2, 2);
    EXPECT_FALSE(LoadPictureFile(dir.filePath("none.png").toStdString(), b));
    const QString bad = dir.filePath("bad.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The eight signature bytes make the file look like PNG, so the failure must come from
    // decoding the body.
    f.write("\x89PNG\r\n\x1a\nnot really");
    f.close();
    EXPECT_FALSE(LoadPictureFile(bad.toStdString(), b));
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Pixel(1, 1), Gradient(2, 2).Pixel(1, 1));
}

namespace {

// Each integer is truncated to a char, so hand-built file images can be written as a plain list of
// byte values.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

bool LoadBytes(const QByteArray& bytes, TSceneBitmap& bitmap) {
    // The copy is needed because QBuffer takes a non-const array pointer, while the caller's bytes
    // are const.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return LoadPictureStream(bitmap, buffer);
}

// A JPEG carrying an EXIF orientation tag.
QByteArray JpegWithOrientation(int width, int height, int orientation) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest lets libjpeg allocate and grow buf itself and reports the final length in
    // size.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // "Exif", a little-endian TIFF header and one IFD entry: Orientation (0x0112), SHORT.
    const unsigned char exif[] = {'E', 'x',  'i', 'f', 0,
                                  0,   'I',  'I', 42,  0,
                                  8,   0,    0,   0,   1,
                                  0,   0x12, 1,   3,   0,
                                  1,   0,    0,   0,   (unsigned char)orientation,
                                  0,   0,    0,   0,   0,
                                  0,   0};
    // The APP1 marker is written after jpeg_start_compress has emitted the file header and before
    // any scanline, which is where libjpeg accepts markers.
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    while (c.next_scanline < c.image_height) {
        // Left half red, right half blue; the top row green.
        for (int x = 0; x < width; ++x) {
            // The green band is the first four scanlines, thick enough to read back after lossy
            // compression.
            const bool top = c.next_scanline < 4;
            // Below the band, red fills x < width / 2 and blue the rest. With width 32, columns
            // 0–15 are red and 16–31 blue.
            row[3 * x] = JSAMPLE(!top && x < width / 2 ? 255 : 0);
            row[3 * x + 1] = JSAMPLE(top ? 255 : 0);
            row[3 * x + 2] = JSAMPLE(!top && x >= width / 2 ? 255 : 0);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The bytes are copied into the QByteArray before buf is released with free, which pairs with
    // jpeg_mem_dest's allocation.
    QByteArray out(reinterpret_cast<const char*>(buf), qsizetype(size));
    std::free(buf);
    return out;
}

} // namespace

TEST(PictureCodec, ExifOrientationComesOutUpright) {
    TSceneBitmap b;
    // Orientation 6: the camera was turned clockwise; the stored picture is shown
    // turned 90° clockwise.
    ASSERT_TRUE(LoadBytes(JpegWithOrientation(32, 16, 6), b));
    // A 32 × 16 stored picture turned a quarter must come out 16 wide and 32 high.
    ASSERT_EQ(b.Width(), 16);
    ASSERT_EQ(b.Height(), 32);
    // x = 15 is the last column of the 16-wide result, checked halfway down at y = 16.
    EXPECT_GT(GreenComponent(b.Pixel(15, 16)), 200); // the stored top row is now on the right
    EXPECT_GT(RedComponent(b.Pixel(4, 4)), 200);     // the stored left half is now on top
    // Orientation 1 means no transform, so the stored 32 × 16 size must stay.
    ASSERT_TRUE(LoadBytes(JpegWithOrientation(32, 16, 1), b));
    EXPECT_EQ(b.Width(), 32);
}

TEST(PictureCodec, ReadsGifIcoAndTheFirstFrameOfAnAnimation) {
    // Two frames of 2 × 1 over a four-colour table (red, green, blue, black).
    const QByteArray gif =
        Bytes({'G',  'I', 'F', '8', '9', 'a',  2,    0, 1,    0,    0xF1, 0, 0,    255,  0, 0,
               0,    255, 0,   0,   0,   255,  0,    0, 0,    0x2C, 0,    0, 0,    0,    2, 0,
               1,    0,   0,   2,   2,   0x44, 0x0A, 0, 0x21, 0xF9, 4,    0, 10,   0,    0, 0,
               0x2C, 0,   0,   0,   0,   2,    0,    1, 0,    0,    2,    2, 0x0C, 0x0A, 0, 0x3B});
    TSceneBitmap b;
    ASSERT_TRUE(LoadBytes(gif, b));
    // Exact ARGB values are required: palette colours must come through with full alpha, and only
    // the first frame counts.
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(1, 0), 0xFF00FF00u);

    // Qt's own ICO writer makes a 16 × 16 icon filled with half-transparent green. The load must
    // keep both its size and its alpha of 0x80.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(0x8000FF00u);
    QByteArray ico;
    QBuffer out(&ico);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&out, "ico").write(icon));
    ASSERT_TRUE(LoadBytes(ico, b));
    EXPECT_EQ(b.Width(), 16);
    EXPECT_EQ(AlphaComponent(b.Pixel(3, 3)), 0x80);
}

TEST(PictureCodec, SixteenBitBmpKeepsFullWhite) {
    // 2 × 1, 5-5-5: white and pure red. Widening 5 bits by a shift would give F8.
    // clang-format off
    const QByteArray bmp = Bytes({'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,   // file header
                                  40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, // info header
                                  0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0,
                                  0xFF, 0x7F, 0x00, 0x7C});                         // pixels
    // clang-format on
    TSceneBitmap b;
    ASSERT_TRUE(LoadBytes(bmp, b));
    // Each 5-bit field of all ones must widen to 0xFF, and alpha must come back 255.
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(1, 0), 0xFFFF0000u);

    QTemporaryDir dir;
    // The upper-case .BMP file name sends the same bytes through the file loader, which must widen
    // them the same way.
    const QString name = dir.filePath("white.BMP");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmp);
    f.close();
    TSceneBitmap fromFile;
    ASSERT_TRUE(LoadPictureFile(name.toStdString(), fromFile));
    EXPECT_EQ(fromFile.Pixel(0, 0), 0xFFFFFFFFu);
    // A damaged BMP leaves the bitmap as it was.
    ASSERT_FALSE(LoadBytes(bmp.left(30), fromFile));
    EXPECT_EQ(fromFile.Width(), 2);
}

TEST(PictureCodec, GifWriterKeepsPalettesAndTransparency) {
    QTemporaryDir dir;
    // 64 × 64 random pixels of 200 colours fill the code table more than once.
    TSceneBitmap b(64, 64);
    // The fixed seed keeps the 200 colours and their placement the same on every run, so a failure
    // reproduces.
    std::mt19937 rng(1);
    std::vector<TColor32> colours;
    for (int i = 0; i < 200; ++i)
        colours.push_back(0xFF000000u | (rng() & 0xFFFFFF));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            b.SetPixel(x, y, (x + y) % 17 == 0 ? 0x00123456u : colours[rng() % 200]);
    const std::string path = dir.filePath("a.gif").toStdString();
    ASSERT_TRUE(SavePictureFile(b, path));
    TSceneBitmap back;
    ASSERT_TRUE(LoadPictureFile(path, back));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const TColor32 want = b.Pixel(x, y), got = back.Pixel(x, y);
            // For transparent pixels only the alpha is compared; their colour is not. Every other
            // pixel must match exactly.
            if (AlphaComponent(want) == 0)
                ASSERT_EQ(AlphaComponent(got), 0) << x << "," << y;
            else
                ASSERT_EQ(got, want) << x << "," << y;
        }

    // Many colours: reduced to a palette, close to the original.
    const TSceneBitmap many = Gradient(32, 32);
    ASSERT_TRUE(SavePictureFile(many, path));
    ASSERT_TRUE(LoadPictureFile(path, back));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_NEAR(RedComponent(back.Pixel(x, y)), RedComponent(many.Pixel(x, y)), 12);
            ASSERT_NEAR(GreenComponent(back.Pixel(x, y)), GreenComponent(many.Pixel(x, y)), 12);
        }
}

TEST(PictureCodec, RefusesHugeDeclaredSizes) {
    // A valid PNG whose header claims 30001 × 1 pixels.
    TBitmap32 small(2, 1, 0xFFFFFFFFu);
    auto png = EncodePng(small);
    // PNG stores the IHDR width big-endian at bytes 16–19, after the 8-byte signature and the
    // chunk's length and type.
    png[16] = 0, png[17] = 0, png[18] = 0x75, png[19] = 0x31;
    // The chunk CRC covers the 4-byte type plus 13 data bytes starting at offset 12, and is
    // written big-endian at bytes 29–32. Recomputing it makes the file fail only the size check,
    // not its checksum.
    const std::uint32_t crc = std::uint32_t(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    TSceneBitmap b = Gradient(2, 2);
    EXPECT_FALSE(
        LoadBytes(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())), b));
    // The refusal must leave the 2 × 2 bitmap in place.
    EXPECT_EQ(b.Width(), 2);
}

// One valid file is built for each readable type. PNG, BMP, TIFF and ICO come from Qt's writer,
// JPEG from the stream save and GIF from the file save. Each file then goes through every prefix
// in steps of three bytes and 100 single-byte corruptions.
TEST(PictureCodec, DamagedFilesOfEveryTypeNeverCrash) {
    const TSceneBitmap picture = Gradient(12, 9, 200);
    std::vector<QByteArray> files;
    for (const char* format : {"png", "bmp", "tiff", "ico"}) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&out, format).write(picture.Image())) << format;
        files.push_back(bytes);
    }
    files.push_back(StreamBytes(Gradient(12, 9))); // JPEG
    {
        QTemporaryDir dir;
        const QString gif = dir.filePath("x.gif");
        ASSERT_TRUE(SavePictureFile(picture, gif.toStdString()));
        QFile f(gif);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files.push_back(f.readAll());
    }
    std::mt19937 rng(2);
    for (const QByteArray& file : files) {
        for (qsizetype n = 0; n < file.size(); n += 3) {
            TSceneBitmap b;
            // Each prefix starts from zero length, and the result is ignored; only a crash or hang
            // would fail here.
            LoadBytes(file.left(n), b);
        }
        for (int i = 0; i < 100; ++i) {
            QByteArray damaged = file;
            // One random position gets a random byte. The fixed seed makes the 100 damaged copies
            // the same on every run.
            damaged[qsizetype(rng() % damaged.size())] = char(rng());
            TSceneBitmap b;
            // A corruption may still decode, for instance one inside pixel data. Then the result
            // must be a real picture, not an empty bitmap reported as success.
            if (LoadBytes(damaged, b)) {
                EXPECT_FALSE(b.IsEmpty());
            }
        }
    }
}
