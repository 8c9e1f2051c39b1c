/*
 * Builds BMP files byte by byte and checks that the reader decodes each supported layout: palettes
 * of 1, 4 and 8 bits, the 12-byte core header, 16, 24 and 32 bits, bit fields, RLE8 and RLE4. It
 * also covers round trips through memory, file and stream, the refusal of malformed headers with
 * the old image left untouched, and survival of truncated or randomly damaged input. Each Case
 * lists its expected pixels top row first, whatever the stored row order.
 */
#include "Bitmap32.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace pixmora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both writers are little-endian, low byte first. Put32 writes 0x12345678 as 78 56 34 12.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A small BMP writer for fixtures: headers as given, palette, extra (masks) and data.
struct BmpSpec {
    // A size of 12 selects the core header in MakeBmp; any other size writes the 40-byte layout,
    // zero-padded up to this size. A negative height marks a top-down file.
    std::uint32_t infoSize = 40;
    std::int32_t width = 0, height = 0;
    // The compression codes follow the BMP format: 0 plain, 1 RLE8, 2 RLE4, 3 bit fields, 4 JPEG.
    std::uint32_t bpp = 24, compression = 0, colorsUsed = 0;
    std::vector<TColor32> palette;
    Bytes extra; // bit-field masks after a 40-byte header
    Bytes data;
};

// Data bytes are written as given, so each fixture supplies its own row padding.
Bytes MakeBmp(const BmpSpec& s) {
    Bytes h;
    const bool core = s.infoSize == 12;
    const std::size_t paletteBytes = s.palette.size() * (core ? 3 : 4);
    // The data start follows the 14-byte file header, the info header, the masks and the palette.
    // The 8-bit core case gives 14 + 12 + 0 + 3·3 = 35.
    const std::uint32_t offset = std::uint32_t(14 + s.infoSize + s.extra.size() + paletteBytes);
    h.push_back('B');
    h.push_back('M');
    Put32(h, std::uint32_t(offset + s.data.size()));
    Put32(h, 0);
    Put32(h, offset);
    Put32(h, s.infoSize);
    if (core) {
        // The core header holds only 16-bit sizes, so the width and height are truncated here.
        Put16(h, s.width);
        Put16(h, s.height);
        Put16(h, 1);
        Put16(h, s.bpp);
    } else {
        Put32(h, std::uint32_t(s.width));
        Put32(h, std::uint32_t(s.height));
        Put16(h, 1);
        Put16(h, s.bpp);
        Put32(h, s.compression);
        // The image size field holds the exact data length given.
        Put32(h, std::uint32_t(s.data.size()));
        Put32(h, 0);
        Put32(h, 0);
        Put32(h, s.colorsUsed);
        Put32(h, 0);
        // The fields written so far fill exactly 40 bytes. A larger infoSize gets zeros for the
        // remaining fields.
        h.resize(14 + s.infoSize, 0);
    }
    h.insert(h.end(), s.extra.begin(), s.extra.end());
    for (TColor32 c : s.palette) {
        h.push_back(BlueComponent(c));
        h.push_back(GreenComponent(c));
        h.push_back(RedComponent(c));
        if (!core) h.push_back(0);
    }
    h.insert(h.end(), s.data.begin(), s.data.end());
    return h;
}

constexpr TColor32 R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, K = 0xFF000000u,
                   W = 0xFFFFFFFFu;

struct Case {
    const char* name;
    BmpSpec spec;
    int w, h;
    std::vector<TColor32> pixels; // top row first
};

std::vector<Case> Cases() {
    // The 1-bit rows are padded to 4 bytes. The bottom row's 0xA0 gives bits 1, 0, 1, which is W K
    // W, and the top row's 0x40 gives K W K. In the 4-bit case, 0x01 0x20 gives indices 0, 1, 2 (R
    // G B) and 0x22 0x10 gives B B G. The 5-5-5 bytes read as 0x7C00 (red) and 0x001F (blue). The
    // 24-bit rows are blue and then red, bottom first.
    std::vector<Case> cases;
    // 1 bit, bottom-up: the first stored row is the bottom one.
    cases.push_back({"1-bit",
                     {40, 3, 2, 1, 0, 0, {K, W}, {}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
                     3,
                     2,
                     {K, W, K, W, K, W}});
    // 4 bits, top-down, with a palette shorter than 16 entries.
    cases.push_back({"4-bit top-down",
                     {40, 3, -2, 4, 0, 3, {R, G, B}, {}, {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0}},
                     3,
                     2,
                     {R, G, B, B, B, G}});
    // 8 bits, OS/2 core header with three-byte palette entries.
    cases.push_back({"8-bit core", {12, 2, 1, 8, 0, 0, {R, G, B}, {}, {2, 1, 0, 0}}, 2, 1, {B, G}});
    // 24 bits with row padding.
    cases.push_back(
        {"24-bit", {40, 1, 2, 24, 0, 0, {}, {}, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}}, 1, 2, {R, B}});
    // 16 bits, default 5-5-5 layout.
    cases.push_back(
        {"16-bit 555", {40, 2, 1, 16, 0, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, 2, 1, {R, B}});
    // 16 bits, 5-6-5 bit fields after a plain header.
    {
        // These masks give red the top 5 bits, green the middle 6 bits and blue the low 5 bits.
        Bytes masks;
        Put32(masks, 0xF800);
        Put32(masks, 0x07E0);
        Put32(masks, 0x001F);
        // Read little-endian, the pixel words are 0x07E0, which is green, and 0xF800, which is
        // red.
        cases.push_back({"16-bit 565",
                         {40, 2, 1, 16, 3, 0, {}, masks, {0xE0, 0x07, 0x00, 0xF8}},
                         2,
                         1,
                         {G, R}});
    }
    // 32 bits whose fourth bytes are all 0: no alpha, so opaque.
    cases.push_back({"32-bit no alpha",
                     {40, 1, 1, 32, 0, 0, {}, {}, {0x30, 0x20, 0x10, 0x00}},
                     1,
                     1,
                     {0xFF102030u}});
    // 32 bits with alpha in use.
    cases.push_back({"32-bit alpha",
                     {40, 2, 1, 32, 0, 0, {}, {}, {0x30, 0x20, 0x10, 0x00, 1, 2, 3, 0x80}},
                     2,
                     1,
                     {0x00102030u, 0x80030201u}});
    // RLE8: a run, an absolute run, end of line, a delta, end of bitmap. Skipped
    // pixels take palette entry 0.
    // clang-format off
    cases.push_back(
        {"RLE8",
         {40, 4, 3, 8, 1, 0, {K, R, G, B}, {}, {3, 1, 0, 0, // bottom row: R R R, end of line
                                                0, 3, 2, 3, 1,
                                                0, 0, 0, // row 1: absolute G B R (padded), end of
                                                         // line
                                                0, 2, 2, 0,   // delta: 2 right on the top row
                                                2, 3, 0, 1}}, // B B, end of bitmap
         4,
         3,
         {K, K, B, B, G, B, R, K, R, R, R, K}});
    // clang-format on
    // RLE4: runs alternate the two nibbles.
    cases.push_back(
        {"RLE4", {40, 5, 1, 4, 2, 0, {K, R, G}, {}, {5, 0x12, 0, 1}}, 5, 1, {R, G, R, G, R}});
    // In the 32-bit alpha case, one fourth byte is 0x80, so alpha counts and the 0 in the other
    // pixel is kept. In RLE4, count 5 with byte 0x12 alternates indices 1 and 2, and 0 1 ends the
    // bitmap.
    return cases;
}

} // namespace

TEST(Bmp, ReadsEveryLayout) {
    for (const Case& c : Cases()) {
        TBitmap32 b;
        ASSERT_TRUE(b.LoadFromMemory(MakeBmp(c.spec))) << c.name;
        ASSERT_EQ(b.Width(), c.w) << c.name;
        ASSERT_EQ(b.Height(), c.h) << c.name;
        // Bits() must hold the rows top first with no gaps, so the flat list matches.
        EXPECT_EQ(std::vector<TColor32>(b.Bits(), b.Bits() + b.PixelCount()), c.pixels) << c.name;
    }
}

TEST(Bmp, WritesAndReadsBack) {
    TBitmap32 b(5, 3);
    std::mt19937 rng(3);
    for (std::size_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = rng();
    TBitmap32 back;
    // SaveToMemory(true) keeps alpha, so every random pixel comes back exactly.
    ASSERT_TRUE(back.LoadFromMemory(b.SaveToMemory(true)));
    EXPECT_EQ(back, b);

    ASSERT_TRUE(back.LoadFromMemory(b.SaveToMemory(false)));
    // Without alpha, the pixels read back opaque with their colour kept.
    for (std::size_t i = 0; i < b.PixelCount(); ++i)
        ASSERT_EQ(back.Bits()[i], b.Bits()[i] | 0xFF000000u);

    QTemporaryDir dir;
    const std::string path = dir.filePath("x.bmp").toStdString();
    ASSERT_TRUE(b.SaveToFile(path));
    TBitmap32 fromFile;
    int changes = 0;
    fromFile.SetOnChange([&](TBitmap32&) { ++changes; });
    ASSERT_TRUE(fromFile.LoadFromFile(path));
    EXPECT_EQ(fromFile, b);
    // A successful load from a file signals exactly one change.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fromFile.LoadFromFile(dir.filePath("missing.bmp").toStdString()));
    EXPECT_FALSE(b.SaveToFile(dir.filePath("no/such/dir/x.bmp").toStdString()));

    // A stream read starts at the stream's position.
    QByteArray bytes("xyz");
    // With no argument, the saved image still keeps alpha, since the stream copy equals b exactly.
    const auto bmp = b.SaveToMemory();
    bytes.append(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(3);
    TBitmap32 fromStream;
    // The load begins at offset 3, after the "xyz" prefix.
    ASSERT_TRUE(fromStream.LoadFromStream(buffer));
    EXPECT_EQ(fromStream, b);
}

TEST(Bmp, RefusesBadFilesAndKeepsTheImage) {
    const TBitmap32 original(2, 2, 0xFF445566u);
    std::vector<std::pair<const char*, Bytes>> bad;
    bad.push_back({"empty", {}});
    bad.push_back({"not BMP", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    // A width of 30001 is refused even with a single row.
    bad.push_back({"too wide", MakeBmp({40, 30001, 1, 24, 0, 0, {}, {}, {}})});
    // A 20000 × 20000 image is refused, since the pixel count alone is too large.
    bad.push_back({"too many pixels", MakeBmp({40, 20000, -20000, 24, 0, 0, {}, {}, {}})});
    bad.push_back({"zero width", MakeBmp({40, 0, 1, 24, 0, 0, {}, {}, {}})});
    bad.push_back({"negative width", MakeBmp({40, -4, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}})});
    bad.push_back({"bad depth", MakeBmp({40, 1, 1, 7, 0, 0, {}, {}, {0, 0, 0, 0}})});
    bad.push_back({"JPEG inside", MakeBmp({40, 1, 1, 24, 4, 0, {}, {}, {0, 0, 0, 0}})});
    bad.push_back({"short data", MakeBmp({40, 4, 4, 24, 0, 0, {}, {}, {1, 2, 3}})});
    // RLE data with a negative (top-down) height is refused.
    bad.push_back({"top-down RLE", MakeBmp({40, 4, -1, 8, 1, 0, {K}, {}, {0, 1}})});
    for (const auto& [name, bytes] : bad) {
        TBitmap32 b = original;
        EXPECT_FALSE(b.LoadFromMemory(bytes)) << name;
        // A failed load must leave the previous size and pixels in place.
        EXPECT_EQ(b, original) << name;
    }
}

TEST(Bmp, TruncatedAndDamagedFilesNeverCrash) {
    std::vector<Bytes> files;
    for (const Case& c : Cases())
        files.push_back(MakeBmp(c.spec));
    TBitmap32 big(7, 5, 0x80FF8040u);
    // The writer's own output, alpha included, is damaged as well.
    files.push_back(big.SaveToMemory(true));
    std::mt19937 rng(11);
    for (const Bytes& file : files) {
        for (std::size_t n = 0; n < file.size(); ++n) {
            TBitmap32 b;
            // Every proper prefix is tried. The result is ignored, because the check is only that
            // the call returns.
            b.LoadFromMemory({file.data(), n});
        }
        for (int i = 0; i < 300; ++i) {
            Bytes damaged = file;
            for (int k = 0; k < 3; ++k)
                damaged[14 + rng() % (damaged.size() - 14)] = std::uint8_t(rng());
            TBitmap32 b;
            if (b.LoadFromMemory(damaged)) {
                EXPECT_GT(b.Width(), 0);
                // Any image accepted from damaged bytes must have a consistent, non-empty size.
                EXPECT_EQ(b.PixelCount(), std::size_t(b.Width()) * b.Height());
            }
        }
    }
}
