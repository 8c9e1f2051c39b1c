// Photo metadata: the eight orientations, blocks kept through save, damaged blocks
// dropped without costing the picture.
#include "PhotoMetadata.h"
#include "ImageIO.h"
#include "MetadataFixtures.h"
#include "PictureCodec.h"

#include <QColorSpace>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using namespace pixmora;
using namespace pixmora::testfixtures;

namespace {

// Each pixel's colour depends on its x and y, so every flip and turn of a 4 × 2 or smaller picture
// gives a different bitmap.
TBitmap32 Numbered(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(40 * x, 60 * y, 7 * (x + 10 * y), 255));
    return b;
}

// ---------------------------------------------------------------- orientation

TEST(PhotoMetadata, EachOrientationShowsTheStoredPictureUpright) {
    // Which display side the stored picture's first row and first column lie on.
    enum Side { Top, Bottom, Left, Right };
    struct Case {
        int orientation;
        Side row0, column0;
    };
    const Case cases[] = {{1, Top, Left}, {2, Top, Right}, {3, Bottom, Right}, {4, Bottom, Left},
                          {5, Left, Top}, {6, Right, Top}, {7, Right, Bottom}, {8, Left, Bottom}};
    const TBitmap32 upright = Numbered(3, 2);
    for (const Case& c : cases) {
        // Orientations 5 to 8 swap the axes, so the stored bitmap has the upright picture's width
        // and height exchanged.
        const bool swap = c.orientation >= 5;
        const int w = swap ? upright.Height() : upright.Width();
        const int h = swap ? upright.Width() : upright.Height();
        TBitmap32 stored(w, h);
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx) {
                int dx, dy;
                // Without a swap, stored rows and columns map to display rows and columns,
                // mirrored when they start at the bottom or right. With a swap, a stored row runs
                // along a display column and a stored column along a display row.
                if (!swap) {
                    dy = c.row0 == Top ? sy : h - 1 - sy;
                    dx = c.column0 == Left ? sx : w - 1 - sx;
                } else {
                    dx = c.row0 == Left ? sy : h - 1 - sy;
                    dy = c.column0 == Top ? sx : w - 1 - sx;
                }
                stored.SetPixel(sx, sy, upright.Pixel(dx, dy));
            }
        // ApplyExifOrientation works in place and must turn the stored bitmap back into the
        // upright one.
        ApplyExifOrientation(stored, c.orientation);
        EXPECT_TRUE(stored == upright) << "orientation " << c.orientation;
    }
}

// ---------------------------------------------------------------- fixtures

// Puts a raw segment right after the JPEG's SOI marker.
Bytes WithSegment(Bytes jpeg, int marker, const Bytes& payload) {
    // The two length bytes are big-endian and count themselves as well as the payload.
    Bytes segment = {0xFF, std::uint8_t(marker), std::uint8_t((payload.size() + 2) >> 8),
                     std::uint8_t(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    // Inserting right after the two-byte SOI puts each new segment ahead of the ones inserted
    // before it.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

Bytes Concat(const std::string& id, const Bytes& tail) {
    Bytes b(id.begin(), id.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

std::string WriteTemp(const QTemporaryDir& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// ---------------------------------------------------------------- round trips

TEST(PhotoMetadata, JpegAndPngKeepEveryBlockThroughTheEncoders) {
    const TPhotoMetadata m = FullMetadata(6);
    const TBitmap32 pixels = Numbered(4, 2);
    // Reading back an encoded picture must give the same EXIF, XMP and ICC blocks. Without a
    // metadata pointer, the encoders write none.
    EXPECT_EQ(ReadPhotoMetadata(EncodeJpeg(pixels, 90, false, &m)), m);
    EXPECT_EQ(ReadPhotoMetadata(EncodePng(pixels, &m)), m);
    EXPECT_TRUE(ReadPhotoMetadata(EncodeJpeg(pixels)).Empty());
    EXPECT_TRUE(ReadPhotoMetadata(EncodePng(pixels)).Empty());
    EXPECT_EQ(ExifOrientation(m.exif), 6);
}

TEST(PhotoMetadata, SavedEditResetsOrientationAndDropsTheThumbnail) {
    // MetadataForSave must produce the hand-built EXIF block and carry the XMP and ICC blocks over
    // unchanged.
    const TPhotoMetadata saved = MetadataForSave(FullMetadata(6));
    EXPECT_EQ(saved.exif, ExpectedSavedExif(6));
    EXPECT_EQ(ExifOrientation(saved.exif), 1);
    EXPECT_EQ(saved.xmp, FullMetadata(6).xmp);
    EXPECT_EQ(saved.icc, FullMetadata(6).icc);
}

TEST(PhotoMetadata, CodecOpensUprightAndSavesTheBlocks) {
    QTemporaryDir dir;
    const TPhotoMetadata m = FullMetadata(6);
    for (const char* name : {"photo.jpg", "photo.png"}) {
        const bool jpeg = std::string(name).ends_with(".jpg");
        const Bytes file =
            jpeg ? EncodeJpeg(Numbered(4, 2), 100, true, &m) : EncodePng(Numbered(4, 2), &m);
        const std::string path = WriteTemp(dir, name, file);
        TSceneBitmap picture;
        TPhotoMetadata read;
        ASSERT_TRUE(LoadPictureFile(path, picture, &read)) << name;
        // Orientation 6 is applied on load, so the 4 × 2 picture opens 2 wide and 4 high.
        EXPECT_EQ(picture.Width(), 2) << name; // stored 4 x 2, shown turned
        EXPECT_EQ(picture.Height(), 4) << name;
        EXPECT_EQ(read, m) << name;
        const TPhotoMetadata forSave = MetadataForSave(read);
        const std::string out = dir.filePath(jpeg ? "out.jpg" : "out.png").toStdString();
        // Saving with MetadataForSave writes orientation 1, so the next load shows the picture
        // without turning it.
        ASSERT_TRUE(SavePictureFile(picture, out, {}, &forSave)) << name;
        EXPECT_EQ(ReadPhotoMetadataFile(out), forSave) << name;
        TSceneBitmap again;
        ASSERT_TRUE(LoadPictureFile(out, again));
        EXPECT_EQ(again.Width(), 2) << name; // orientation 1 now: not turned twice
    }
    // A format without room for the blocks saves the picture without them.
    TSceneBitmap picture;
    ASSERT_TRUE(LoadPictureFile(WriteTemp(dir, "p.png", EncodePng(Numbered(4, 2), &m)), picture));
    const std::string bmp = dir.filePath("p.bmp").toStdString();
    // BMP has no place for the blocks, yet the save with metadata still succeeds.
    EXPECT_TRUE(SavePictureFile(picture, bmp, {}, &m));
}

TEST(PhotoMetadata, DamagedBlocksAreDroppedAndThePictureStillOpens) {
    const TPhotoMetadata good = FullMetadata(1);
    const Bytes plain = EncodeJpeg(Numbered(4, 2));
    const Bytes icc = good.icc;
    const std::size_t half = icc.size() / 2;
    // Each ICC chunk starts with a 14-byte header: the identifier and its zero byte, then the
    // chunk number and the chunk count (2).
    const Bytes icc1 =
        Concat(std::string("ICC_PROFILE\0\1\2", 14), Bytes(icc.begin(), icc.begin() + half));
    const Bytes icc2 =
        Concat(std::string("ICC_PROFILE\0\2\2", 14), Bytes(icc.begin() + half, icc.end()));
    Bytes badIfd = good.exif;
    // The first-directory offset points past the end of the block.
    Put32(badIfd, 4, 5000); // first directory beyond the block
    struct Case {
        const char* name;
        Bytes file;
        bool exif, icc;
    };
    const Case cases[] = {
        // segments are inserted after SOI, so the last one inserted comes first
        {"icc in order", WithSegment(WithSegment(plain, 0xE2, icc2), 0xE2, icc1), false, true},
        {"icc out of order", WithSegment(WithSegment(plain, 0xE2, icc1), 0xE2, icc2), false, false},
        {"icc chunk missing", WithSegment(plain, 0xE2, icc1), false, false},
        {"exif not tiff",
         WithSegment(plain, 0xE1, Concat(std::string("Exif\0\0", 6), Bytes(20, 7))), false, false},
        {"exif directory outside",
         WithSegment(plain, 0xE1, Concat(std::string("Exif\0\0", 6), badIfd)), false, false},
        {"exif good", WithSegment(plain, 0xE1, Concat(std::string("Exif\0\0", 6), good.exif)), true,
         false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const TPhotoMetadata m = ReadPhotoMetadata(c.file);
        EXPECT_EQ(!m.exif.empty(), c.exif) << c.name;
        EXPECT_EQ(!m.icc.empty(), c.icc) << c.name;
        if (c.icc) {
            EXPECT_EQ(m.icc, icc) << c.name;
        }
        TSceneBitmap picture;
        TPhotoMetadata read;
        // In every case, damaged or not, the picture must load at its stored width of 4 and save
        // again with the metadata it was read with.
        ASSERT_TRUE(LoadPictureFile(WriteTemp(dir, "d.jpg", c.file), picture, &read)) << c.name;
        EXPECT_EQ(picture.Width(), 4) << c.name;
        const TPhotoMetadata forSave = MetadataForSave(read);
        EXPECT_TRUE(SavePictureFile(picture, dir.filePath("d-out.jpg").toStdString(), {}, &forSave))
            << c.name;
    }
    // PNG chunks with a wrong checksum or a profile that does not inflate.
    Bytes png = EncodePng(Numbered(4, 2), &good);
    const TPhotoMetadata before = ReadPhotoMetadata(png);
    ASSERT_EQ(before, good);
    // The scan starts after the 8-byte PNG signature. The chunk type follows the 4-byte length,
    // and byte i + 8 starts the chunk data.
    for (std::size_t i = 8; i + 8 < png.size(); ++i)
        if (std::equal(png.begin() + i + 4, png.begin() + i + 8, "iCCP")) {
            png[i + 8 + 20] ^= 0x55; // inside the deflated profile: checksum no longer fits
            break;
        }
    // Only the damaged ICC block is dropped; EXIF and XMP read as before.
    const TPhotoMetadata damaged = ReadPhotoMetadata(png);
    EXPECT_TRUE(damaged.icc.empty());
    EXPECT_EQ(damaged.exif, good.exif);
    EXPECT_EQ(damaged.xmp, good.xmp);
}

TEST(PhotoMetadata, BlocksTooLargeForOneSegmentAreLeftOutOfJpeg) {
    TPhotoMetadata m = FullMetadata(1);
    // A JPEG segment's length field holds at most 65535, so a 70000-byte EXIF block cannot fit in
    // one segment.
    m.exif.resize(70000); // still valid TIFF: the directory is at its start
    const TPhotoMetadata read = ReadPhotoMetadata(EncodeJpeg(Numbered(4, 2), 90, false, &m));
    // Only the oversized block is left out; XMP and ICC are still written.
    EXPECT_TRUE(read.exif.empty());
    EXPECT_EQ(read.xmp, m.xmp);
    EXPECT_EQ(read.icc, m.icc);
    // PNG has room for it.
    EXPECT_EQ(ReadPhotoMetadata(EncodePng(Numbered(4, 2), &m)).exif, m.exif);
}

} // namespace
