/*
 * Exercises the picture-file helpers without the editor window. SavePictureName decides the final
 * file name from the name typed and the chosen filter. SavePictureReplacing writes the format the
 * extension names and, on failure, leaves the old file and an error text. CutPicture turns a
 * screen rectangle into picture pixels through the canvas offset and zoom. ReadAll and Gradient
 * give the tests raw bytes to check and pictures whose pixels differ by position, so a shifted cut
 * or a wrong size shows.
 */
#include "EditorFiles.h"
#include "PictureCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// An unreadable path gives an empty array, so comparisons against it fail instead of throwing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Red runs 0..255 across x and green 0..255 down y: for w = 20, x = 19 gives 19 * 255 / 19 = 255;
// max(1, w - 1) keeps a 1-pixel side from dividing by zero. Translucent alpha is 40 + x cut to 8
// bits, so in a 400-wide picture x = 300 gives 340 mod 256 = 84.
TSceneBitmap Gradient(int w, int h, bool translucent = false) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(uint8_t(x * 255 / std::max(1, w - 1)),
                               uint8_t(y * 255 / std::max(1, h - 1)), 90,
                               translucent ? uint8_t(40 + x) : 255));
    b.Changed();
    return b;
}

} // namespace

TEST(SavePictureName, ExtensionRules) {
    struct Case {
        const char* chosen;
        int filter;
        const char* expected;
    } cases[] = {
        {"/d/photo", 2, "/d/photo.jpg"},         {"/d/photo.jpeg", 1, "/d/photo.jpeg.png"},
        {"/d/PHOTO.JPG", 3, "/d/PHOTO.JPG"},     {"/d/photo.png", 2, "/d/photo.png"},
        {"/d/photo.bmp", 3, "/d/photo.bmp"},     {"/d/photo.BMP", 3, "/d/photo.BMP"},
        {"/d/photo.bmp", 1, "/d/photo.bmp.png"}, {"/d.x/photo", 1, "/d.x/photo.png"},
        {"/d/photo", 3, "/d/photo.bmp"},
    };
    // The chosen name and filter are streamed so a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(SavePictureName(c.chosen, c.filter), c.expected) << c.chosen << " " << c.filter;
}

// Each format is recognised by its leading magic bytes and must load back at 20 × 10; the final
// count of exactly four files, hidden ones included, shows nothing extra was left in the folder.
TEST(SavePictureReplacing, WritesTheFormatOfTheExtensionAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const TSceneBitmap pic = Gradient(20, 10);
    struct Case {
        const char* name;
        QByteArray magic;
    } cases[] = {{"a.png", "\x89PNG"},
                 {"a.jpg", "\xFF\xD8\xFF"},
                 {"a.jpeg", "\xFF\xD8\xFF"},
                 {"a.bmp", "BM"}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        std::string error;
        ASSERT_TRUE(SavePictureReplacing(pic, path.toStdString(), &error)) << error;
        EXPECT_TRUE(ReadAll(path).startsWith(c.magic)) << c.name;
        TSceneBitmap back;
        ASSERT_TRUE(LoadPictureFile(path.toStdString(), back));
        EXPECT_EQ(back.Width(), 20);
        EXPECT_EQ(back.Height(), 10);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Three failing saves: an extension with no writer (webp), a target path taken by a folder, and a
// parent folder that does not exist; each must return false, and none may leave a file behind or
// touch the existing one.
TEST(SavePictureReplacing, FailureKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.webp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    std::string error;
    EXPECT_FALSE(SavePictureReplacing(Gradient(8, 8), path.toStdString(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), "old contents");

    // A folder in the way of the rename: the write succeeds, the replace fails.
    const QString blocked = dir.filePath("blocked.png");
    // mkpath makes blocked.png a folder with something inside, so it cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked.png/inside"));
    EXPECT_FALSE(SavePictureReplacing(Gradient(8, 8), blocked.toStdString(), &error));
    // The folder no/ does not exist, so the save fails before anything is written.
    EXPECT_FALSE(
        SavePictureReplacing(Gradient(8, 8), dir.filePath("no/such/x.png").toStdString(), &error));
    // Nothing half-written stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.webp"});
}

// Worked numbers: screen x 70 less canvas 20 is 50, divided by zoom 0.5 gives picture x 100; width
// 100 / 0.5 = 200; likewise y (40 - 10) / 0.5 = 60 and height 120, so the last cut pixel (199,
// 119) is rendering pixel (299, 179).
TEST(CutPicture, MapsTheScreenRectangleThroughTheZoom) {
    TSceneBitmap rendering = Gradient(400, 300, true);
    // Canvas at (20, 10), zoom 50 %: a 100 × 60 rectangle on screen at (70, 40) covers
    // 200 × 120 picture pixels starting at (100, 60).
    const TSceneBitmap cut = CutPicture(rendering, QRectF(70, 40, 100, 60), QPointF(20, 10), 0.5);
    ASSERT_EQ(cut.Width(), 200);
    ASSERT_EQ(cut.Height(), 120);
    EXPECT_EQ(cut.Pixel(0, 0), rendering.Pixel(100, 60));
    EXPECT_EQ(cut.Pixel(199, 119), rendering.Pixel(299, 179));
}

// Rows 8..11 of a 10-row rendering: rows 10 and 11 fall outside and stay 0, as does column 0 at x
// = -1. A rectangle of width 0 gives back the whole rendering; the default QPointF is (0, 0).
TEST(CutPicture, PartsOutsideTheRenderingStayTransparentAndSizesRoundHalfToEven) {
    TSceneBitmap rendering = Gradient(10, 10);
    // 2.5 × 3.5 rounds to 2 × 4; the source starts at (-1, 8): column 0 and rows
    // below the rendering are left transparent.
    const TSceneBitmap cut = CutPicture(rendering, QRectF(-1, 8, 2.5, 3.5), QPointF(0, 0), 1.0);
    ASSERT_EQ(cut.Width(), 2);
    ASSERT_EQ(cut.Height(), 4);
    EXPECT_EQ(cut.Pixel(0, 0), 0u);
    EXPECT_EQ(cut.Pixel(1, 0), rendering.Pixel(0, 8));
    EXPECT_EQ(cut.Pixel(1, 1), rendering.Pixel(0, 9));
    EXPECT_EQ(cut.Pixel(1, 2), 0u);
    // Without a usable rectangle the cut is the whole rendering.
    EXPECT_EQ(CutPicture(rendering, QRectF(0, 0, 0, 5), {}, 1.0).Image(), rendering.Image());
}
