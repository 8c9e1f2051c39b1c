/*
 * Tests of the undo history and of its snapshot format. TUndoHistory keeps one file per pushed
 * picture in a given folder and gives them back newest first through Pop, which deletes each file
 * as it is read; destroying the history deletes the files that remain. Photo builds deterministic
 * pictures with gradients, a hard colour edge and optional translucency, so both exact and
 * near-exact round trips can be checked. The codec test drives EncodeSnapshot and DecodeSnapshot
 * directly, with random pixels and damaged byte streams, and requires that a failed decode leaves
 * the target bitmap as it was.
 */
#include "UndoHistory.h"
#include "SnapshotCodec.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace pixmora;

namespace {

// A photo-like picture: smooth gradients, a sharp coloured edge and some texture.
TSceneBitmap Photo(int w, int h, uint8_t alpha = 255) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels to the right of the middle are a flat colour, which gives a hard step at x =
            // w/2 + 1 in red and blue.
            const bool edge = x > w / 2;
            // x * 4 wraps inside uint8_t once x reaches 64; at x = 39 it is 156, so the widths
            // used here never wrap.
            const uint8_t r = uint8_t(edge ? 230 : x * 4);
            const uint8_t g = uint8_t((y * 7 + x * 3) % 256);
            const uint8_t bl = uint8_t(edge ? 20 : 255 - y * 3);
            b.SetPixel(x, y, Color32(r, g, bl, alpha));
        }
    b.Changed();
    return b;
}

// Largest difference, in any one of the four bytes of a pixel, over the whole picture; b must be
// at least as large as a. For example 0xFF102030 against 0xFF102033 gives 3.
int MaxDifference(const TSceneBitmap& a, const TSceneBitmap& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((a.Pixel(x, y) >> shift) & 0xFF) -
                                                 int((b.Pixel(x, y) >> shift) & 0xFF)));
    return worst;
}

} // namespace

TEST(UndoHistory, PopsNewestFirstWithExactPixelsForTranslucentPictures) {
    QTemporaryDir dir;
    TUndoHistory history(dir.path().toStdString());
    const TSceneBitmap first = Photo(40, 30, 200);
    const TSceneBitmap second = Photo(24, 50, 128);
    ASSERT_TRUE(history.Push(first));
    ASSERT_TRUE(history.Push(second));
    EXPECT_EQ(history.Count(), 2);

    // Starts at a different size and colour, so each Pop must replace both the size and the
    // pixels.
    TSceneBitmap picture(3, 3, 0xFF00FF00);
    ASSERT_TRUE(history.Pop(picture));
    EXPECT_EQ(picture.Image(), second.Image());
    ASSERT_TRUE(history.Pop(picture));
    EXPECT_EQ(picture.Image(), first.Image());
    EXPECT_TRUE(history.Empty());
    // Popping an empty history fails and leaves the picture as the last successful Pop left it.
    EXPECT_FALSE(history.Pop(picture));
    EXPECT_EQ(picture.Image(), first.Image());
}

TEST(UndoHistory, SnapshotNamesAndFilesBelongToTheWindow) {
    QTemporaryDir dir;
    std::vector<std::string> paths;
    {
        TUndoHistory history(dir.path().toStdString());
        ASSERT_TRUE(history.Push(Photo(8, 8)));
        ASSERT_TRUE(history.Push(Photo(8, 8)));
        // Paths are ordered oldest first; the Pop below removes paths[1], the newest file.
        paths = history.Paths();
        ASSERT_EQ(paths.size(), 2u);
        EXPECT_NE(paths[0], paths[1]);
        // Every file name must be made of digit groups joined by hyphens and end in .pictemp.
        const QRegularExpression form("^\\d+-\\d+-\\d+-\\d+-\\d+-\\d+\\d+\\.pictemp$");
        for (const std::string& p : paths) {
            EXPECT_EQ(QFileInfo(QString::fromStdString(p)).absolutePath(), dir.path());
            EXPECT_TRUE(form.match(QFileInfo(QString::fromStdString(p)).fileName()).hasMatch())
                << p;
            EXPECT_TRUE(QFile::exists(QString::fromStdString(p)));
        }
        TSceneBitmap picture;
        ASSERT_TRUE(history.Pop(picture));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(paths[1])));
    }
    // Closing the window removes the rest.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(paths[0])));
}

TEST(UndoHistory, UnreadableSnapshotLeavesThePictureAndIsDropped) {
    QTemporaryDir dir;
    TUndoHistory history(dir.path().toStdString());
    ASSERT_TRUE(history.Push(Photo(8, 8)));
    {
        // Overwrites the newest snapshot with bytes that are not a snapshot.
        QFile f(QString::fromStdString(history.Paths().back()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a picture");
    }
    const TSceneBitmap current = Photo(5, 5, 100);
    TSceneBitmap picture = current;
    // The failed Pop leaves the current picture alone but still drops the broken entry, so the
    // history ends up empty.
    EXPECT_FALSE(history.Pop(picture));
    EXPECT_EQ(picture.Image(), current.Image());
    EXPECT_TRUE(history.Empty());
}

TEST(UndoHistory, UnwritableFolderFailsThePush) {
    // The folder cannot be created, so the Push fails and nothing is recorded.
    TUndoHistory history("/proc/no-such-folder/");
    EXPECT_FALSE(history.Push(Photo(8, 8)));
    EXPECT_TRUE(history.Empty());
}

// Opaque pictures come back exactly too, sharp colour edges included (a JPEG
// snapshot at quality 100 moves pixels by a few levels).
TEST(UndoHistory, OpaqueSnapshotsComeBackExactly) {
    QTemporaryDir dir;
    TUndoHistory history(dir.path().toStdString());
    const TSceneBitmap original = Photo(64, 64);
    ASSERT_TRUE(history.Push(original));
    TSceneBitmap picture;
    ASSERT_TRUE(history.Pop(picture));
    // Both checks are run, so any deviation shows its size per byte as well as failing the image
    // comparison.
    EXPECT_EQ(MaxDifference(original, picture), 0);
    EXPECT_EQ(picture.Image(), original.Image());
}

// The snapshot format gives back every pixel: random values in every byte (so the
// left-neighbour differences wrap in every lane), one-pixel-wide pictures, and a
// picture large enough to be cut into several stripes.
TEST(SnapshotCodec, RoundTripsExactlyAndRefusesDamagedData) {
    std::uint32_t seed = 12345;
    // Linear congruential generator with a fixed seed, so each run produces the same pixels.
    auto random = [&] { return seed = seed * 1664525u + 1013904223u; };
    struct Case {
        int w, h;
    } cases[] = {{1, 1}, {1, 37}, {53, 1}, {64, 48}, {1200, 1000}};
    for (const Case& c : cases) {
        TSceneBitmap picture(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                picture.SetPixel(x, y, (x + y) % 3 ? random() : 0xFF000000u | (x * 3 + y));
        picture.Changed();
        const std::vector<std::uint8_t> bytes = EncodeSnapshot(picture);
        TSceneBitmap back;
        ASSERT_TRUE(DecodeSnapshot(bytes, back)) << c.w << " x " << c.h;
        EXPECT_EQ(back.Image(), picture.Image()) << c.w << " x " << c.h;
    }

    // The damaged inputs are one byte short, only the first 20 bytes, one byte flipped in the
    // middle, and three bytes that are only a format tag; each must be refused without touching
    // the target.
    const std::vector<std::uint8_t> good = EncodeSnapshot(Photo(40, 30, 200));
    TSceneBitmap untouched(2, 2, 0xFF123456u);
    const QImage before = untouched.Image();
    std::vector<std::uint8_t> damaged = good;
    damaged[damaged.size() / 2] ^= 0x5A;
    for (const std::vector<std::uint8_t>& bad :
         {std::vector<std::uint8_t>(good.begin(), good.end() - 1),
          std::vector<std::uint8_t>(good.begin(), good.begin() + 20), damaged,
          std::vector<std::uint8_t>{'P', 'N', 'G'}}) {
        EXPECT_FALSE(DecodeSnapshot(bad, untouched));
        EXPECT_EQ(untouched.Image(), before);
    }
}
