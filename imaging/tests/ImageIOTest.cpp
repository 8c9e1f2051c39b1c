/*
 * Tests the PNG and JPEG readers and writers declared in ImageIO.h against files built here
 * directly with libpng and libjpeg, so each PNG colour type, bit depth and interlace mode and
 * several JPEG colour spaces can be checked pixel by pixel. The fixture writers turn a PngFixture
 * or JpegFixture, whose callbacks give every sample, into encoded bytes. The tests decode those
 * bytes through the memory, file and stream entry points and compare them with values worked out
 * from the same callbacks. Other tests patch header sizes and flip or cut bytes to check that
 * oversized and damaged input is refused or survived, and that extensions decide which reader or
 * writer may run.
 */
#include "ImageIO.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

using namespace pixmora;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------- fixture writers
// Small files made with libpng and libjpeg directly, so every layout the readers
// must handle can be produced without shipping binary files. Fixtures are valid by
// construction: an error here is a bug of the test, and libpng's default handling
// (abort) is what it deserves.

struct PngFixture {
    // Defaults give a 4 by 3 RGB picture at 8 bits; each test changes only the fields that matter
    // to it.
    int width = 4, height = 3;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Written as a PLTE chunk only when non-empty; palette pictures need an entry for every index
    // the sample callback can return.
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;     // tRNS for palettes
    // When empty, no tRNS chunk is written for grey or RGB; otherwise its grey member, or its red,
    // green and blue members, name the one transparent colour.
    std::optional<png_color_16> trnsColour; // tRNS for grey / RGB
    // Samples of one pixel: channel c of pixel (x, y) at the fixture's bit depth.
    std::function<unsigned(int x, int y, int c)> sample;
};

// Samples per pixel for a PNG colour type: a palette pixel is one index, and the default branch
// counts RGB with alpha, like any other value, as four.
int Channels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// libpng write callback: png_set_write_fn stored the output vector as the io pointer, so the bytes
// libpng emits are appended in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Header, palette and tRNS must all be set before png_write_info, which writes them; the rows are
// then packed from f.sample and handed over pass by pass. No error handler or flush function is
// given, so a libpng error takes its default path.
Bytes MakePng(const PngFixture& f) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    if (f.trnsColour) {
        png_color_16 c = *f.trnsColour;
        png_set_tRNS(png, info, nullptr, 0, &c);
    }
    png_write_info(png, info);
    const int channels = Channels(f.colorType);
    // Bytes per packed row, rounded up: 13 grey pixels at 1 bit need (13 + 7) / 8 = 2 bytes, 13
    // RGB pixels at 16 bits need 78.
    const std::size_t rowBytes = (std::size_t(f.width) * channels * f.bitDepth + 7) / 8;
    // Rows start zeroed, which the OR packing of narrow samples below relies on.
    std::vector<Bytes> rows(f.height, Bytes(rowBytes));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = f.sample(x, y, c);
                // Bit offset of the sample within its row; the leftmost sample takes the high bits
                // of a byte, as PNG packs them.
                const std::size_t bit = (std::size_t(x) * channels + c) * f.bitDepth;
                // Sixteen-bit samples are stored big-endian, high byte first.
                if (f.bitDepth == 16) {
                    rows[y][bit / 8] = png_byte(v >> 8);
                    rows[y][bit / 8 + 1] = png_byte(v);
                } else {
                    // Shifts a narrow sample into its slot: at depth 2, grey pixel 1 has bit
                    // offset 2, so the value moves up by 8 − 2 − 2 = 4 into bits 5 and 4 of byte
                    // 0. A value of 2^depth or more would spill into the neighbouring sample.
                    rows[y][bit / 8] |= png_byte(v << (8 - f.bitDepth - bit % 8));
                }
            }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    // png_set_interlace_handling returns the number of passes, seven for Adam7 and one otherwise;
    // each pass is given all full rows and libpng picks out the pixels belonging to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (auto* p : pointers)
            png_write_row(png, p);
    png_write_end(png, info);
    // Frees both structures; the encoded bytes already live in out.
    png_destroy_write_struct(&png, &info);
    return out;
}

// 8-bit value of a k-bit sample, as the PNG standard scales it.
unsigned To8(unsigned v, int depth) {
    // Sixteen-bit samples are rounded to nearest: 0x1234 (4660) scales to 18.13, so 18.
    if (depth == 16) return unsigned(std::lround(v * 255.0 / 65535.0));
    // For depths 1, 2, 4 and 8 the divisor (1, 3, 15, 255) divides 255, so the result is exact: a
    // 4-bit 5 gives 5 · 17 = 85.
    return v * 255 / ((1u << depth) - 1);
}

// Tests build these by aggregate initialisation in field order (width, height, input, stored,
// progressive, quality, pixel), so reordering or inserting fields changes what those initialisers
// mean.
struct JpegFixture {
    int width = 16, height = 16;
    J_COLOR_SPACE input = JCS_RGB;      // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    J_COLOR_SPACE stored = JCS_UNKNOWN; // set to JCS_YCCK to store CMYK that way
    bool progressive = false;
    int quality = 95;
    // Writes the input_components samples of pixel (x, y) to out.
    std::function<void(int x, int y, JSAMPLE* out)> pixel;
};

// Uses libjpeg's standard error manager, so a libjpeg error ends the process, as the note above
// intends. in_color_space and input_components must be set before jpeg_set_defaults, which picks
// the stored colour space from them; jpeg_set_colorspace then overrides that choice, and quality
// and progression follow before compression starts.
Bytes MakeJpeg(const JpegFixture& f) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output buffer itself and updates buffer and size as data is
    // written; the buffer is released with free once its bytes are copied out.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = f.width;
    cinfo.image_height = f.height;
    cinfo.input_components = f.input == JCS_GRAYSCALE ? 1 : f.input == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = f.input;
    jpeg_set_defaults(&cinfo);
    if (f.stored != JCS_UNKNOWN) jpeg_set_colorspace(&cinfo, f.stored);
    jpeg_set_quality(&cinfo, f.quality, TRUE);
    if (f.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(std::size_t(f.width) * cinfo.input_components);
    // next_scanline counts the rows written so far, so each round fills one row from the callback
    // and writes it.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < f.width; ++x)
            f.pixel(x, int(cinfo.next_scanline), &row[x * cinfo.input_components]);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// An opaque gradient, red rising left to right and green top to bottom, so rows or columns read in
// the wrong order show in comparisons.
TBitmap32 Colourful(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 255 / w, y * 255 / h, (x + y) * 4, 255));
    return b;
}

// ASSERT_TRUE returns from this function on failure, so nothing is written; the file closes when f
// leaves scope.
void WriteFile(const QString& path, const Bytes& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Overwrites the width and height of a PNG's header chunk, fixing its checksum.
const std::uint8_t kSof0[] = {0xFF, 0xC0};
const std::uint8_t kDqt[] = {0xFF, 0xDB};

// First occurrence of the marker, or b.end() when it is absent.
Bytes::const_iterator Find(const Bytes& b, const std::uint8_t (&marker)[2]) {
    return std::search(b.begin(), b.end(), std::begin(marker), std::end(marker));
}

// Overwrites the width and height of a PNG's header chunk and repairs its checksum. After the
// 8-byte signature, 4-byte length and 4-byte type, the big-endian width starts at offset 16 and
// the height at 20; each loop round writes the next byte down from the most significant.
Bytes WithPngSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = std::uint8_t(w >> (24 - 8 * i));
        png[20 + i] = std::uint8_t(h >> (24 - 8 * i));
    }
    // The chunk CRC covers the 4-byte type and the 13 data bytes, 17 bytes from offset 12, and is
    // stored at 29, right after the data.
    const std::uint32_t crc = std::uint32_t(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    return png;
}

} // namespace

// ------------------------------------------------------------- PNG reading

TEST(PngRead, EveryColourTypeDepthAndInterlace) {
    struct Layout {
        int colorType;
        std::vector<int> depths;
    };
    // Every bit depth the PNG standard allows for each colour type: only grey and palette go below
    // 8, and palettes stop at 8.
    const Layout layouts[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                              {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                              {PNG_COLOR_TYPE_RGB, {8, 16}},
                              {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
                              {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}}};
    for (const Layout& layout : layouts)
        for (int depth : layout.depths)
            for (bool interlaced : {false, true}) {
                PngFixture f;
                f.width = 13; // odd sizes exercise the partial Adam7 passes
                f.height = 9;
                f.colorType = layout.colorType;
                f.bitDepth = depth;
                f.interlaced = interlaced;
                // Largest sample at this depth: 3 at depth 2, 65535 at depth 16.
                const unsigned maxv = (1u << depth) - 1;
                // Values in 0..maxv that vary with position and channel, so neighbouring pixels
                // and channels differ; maxv is held by reference and the lambda is only called
                // while this loop round lives.
                f.sample = [&](int x, int y, int c) {
                    return unsigned(x * 7 + y * 13 + c * 29) * 2654435761u % (maxv + 1);
                };
                // One entry for each of the 2^depth indices, so every sample is a valid index.
                if (layout.colorType == PNG_COLOR_TYPE_PALETTE)
                    for (unsigned i = 0; i <= maxv; ++i)
                        f.palette.push_back({png_byte(i * 3), png_byte(255 - i), png_byte(i * 7)});
                const auto bitmap = LoadPngMemory(MakePng(f));
                const std::string what = std::to_string(layout.colorType) + "/" +
                                         std::to_string(depth) + (interlaced ? " interlaced" : "");
                // what names the layout in every failure message.
                ASSERT_TRUE(bitmap) << what;
                ASSERT_EQ(bitmap->Width(), 13);
                ASSERT_EQ(bitmap->Height(), 9);
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 13; ++x) {
                        TColor32 want;
                        // Expected channel value, scaled to 8 bits as the reader must scale it.
                        const auto s = [&](int c) { return To8(f.sample(x, y, c), depth); };
                        switch (layout.colorType) {
                        case PNG_COLOR_TYPE_GRAY:
                            want = Color32(s(0), s(0), s(0));
                            break;
                        case PNG_COLOR_TYPE_GRAY_ALPHA:
                            want = Color32(s(0), s(0), s(0), s(1));
                            break;
                        case PNG_COLOR_TYPE_RGB:
                            want = Color32(s(0), s(1), s(2));
                            break;
                        case PNG_COLOR_TYPE_RGB_ALPHA:
                            want = Color32(s(0), s(1), s(2), s(3));
                            break;
                        default: {
                            // A palette pixel must come out as the entry its index selects; no
                            // tRNS is written here.
                            const png_color p = f.palette[f.sample(x, y, 0)];
                            want = Color32(p.red, p.green, p.blue);
                        }
                        }
                        ASSERT_EQ(bitmap->Pixel(x, y), want) << what << " at " << x << "," << y;
                    }
            }
}

TEST(PngRead, TransparencyChunks) {
    // Palette entries with alpha; entries past the tRNS list stay opaque.
    PngFixture pal;
    pal.colorType = PNG_COLOR_TYPE_PALETTE;
    pal.bitDepth = 2;
    pal.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Alpha for indices 0 and 1 only; index 2 has no tRNS entry.
    pal.paletteAlpha = {0, 128};
    // Index x mod 3 across the 4-pixel rows, so column 3 repeats index 0.
    pal.sample = [](int x, int, int) { return unsigned(x % 3); };
    auto b = LoadPngMemory(MakePng(pal));
    ASSERT_TRUE(b);
    // Expected values hold alpha in the top byte, then red, green and blue: index 0 is red at
    // alpha 0.
    EXPECT_EQ(b->Pixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(b->Pixel(1, 0), 0x8000FF00u);
    EXPECT_EQ(b->Pixel(2, 0), 0xFF0000FFu);

    // One grey level (16-bit) and one RGB colour marked transparent.
    PngFixture grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 16;
    // png_color_16 lists index, red, green, blue and gray, so only grey level 0x1234 is marked
    // transparent.
    grey.trnsColour = png_color_16{0, 0, 0, 0, 0x1234};
    grey.sample = [](int x, int, int) { return x == 0 ? 0x1234u : 0xFFFFu; };
    b = LoadPngMemory(MakePng(grey));
    ASSERT_TRUE(b);
    EXPECT_EQ(AlphaComponent(b->Pixel(0, 0)), 0);
    // 0xFFFF scales to 255: opaque white.
    EXPECT_EQ(b->Pixel(1, 0), 0xFFFFFFFFu);

    PngFixture rgb;
    // The transparent colour is red 10, green 20, blue 30, which column 2 produces on every row.
    rgb.trnsColour = png_color_16{0, 10, 20, 30, 0};
    rgb.sample = [](int x, int, int c) { return x == 2 ? unsigned(10 + 10 * c) : 200u; };
    b = LoadPngMemory(MakePng(rgb));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Pixel(2, 1), 0x000A141Eu);
    // Every other pixel is opaque grey 200 (0xC8).
    EXPECT_EQ(b->Pixel(1, 1), 0xFFC8C8C8u);
}

TEST(PngRead, FilesStreamsAndNames) {
    // The directory and its files are removed when dir leaves scope.
    QTemporaryDir dir;
    const TBitmap32 image = Colourful(6, 5);
    const auto png = EncodePng(image);
    // A mixed-case extension is accepted.
    const QString mixed = dir.filePath("a.Png");
    WriteFile(mixed, png);
    auto b = LoadPngFile(mixed.toStdString());
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, image);

    // A missing file yields nullptr, not an exception.
    EXPECT_EQ(LoadPngFile(dir.filePath("missing.png").toStdString()), nullptr);
    EXPECT_EQ(LoadPngFile(dir.filePath("missing.jpg").toStdString()),
              nullptr); // no check without a file
    const QString wrong = dir.filePath("a.jpg");
    WriteFile(wrong, png);
    // An existing file whose name does not end in png raises EAssertionFailed; reaching the next
    // line means nothing was thrown.
    try {
        LoadPngFile(wrong.toStdString());
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Assertion failure");
    }
    // The rule is on the last three characters: "xpng" passes.
    const QString bare = dir.filePath("axpng");
    WriteFile(bare, png);
    EXPECT_TRUE(LoadPngFile(bare.toStdString()));

    // Streams: decoding starts at the position and stops after the picture.
    QByteArray bytes("head");
    bytes.append(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    bytes.append("tail");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Starts the reader on the PNG signature, just past "head".
    buffer.seek(4);
    b = LoadPngStream(buffer);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, image);
    // Only "tail" is left, so the reader consumed the PNG exactly and read no further.
    EXPECT_EQ(buffer.readAll(), QByteArray("tail"));

    QByteArray junk("this is not a PNG at all");
    QBuffer junkBuffer(&junk);
    junkBuffer.open(QIODevice::ReadOnly);
    // Data without a PNG signature yields nullptr, not an exception.
    EXPECT_EQ(LoadPngStream(junkBuffer), nullptr);
}

TEST(PngRead, RefusesHugePicturesAndSurvivesDamage) {
    const Bytes png = EncodePng(Colourful(9, 7));
    // The true size must still load, so the refusals below come from the size alone and not from
    // the rewrite.
    ASSERT_TRUE(LoadPngMemory(WithPngSize(png, 9, 7)));
    // A width of 30001 is refused even with a single row.
    EXPECT_EQ(LoadPngMemory(WithPngSize(png, 30001, 1)), nullptr);
    EXPECT_EQ(LoadPngMemory(WithPngSize(png, 20000, 20000)), nullptr); // 1.6 GB of pixels
    // A zero dimension is refused too.
    EXPECT_EQ(LoadPngMemory(WithPngSize(png, 0, 7)), nullptr);

    PngFixture interlaced;
    interlaced.interlaced = true;
    interlaced.width = 11;
    // Rows of 11 pixels over the default 3 rows give partial Adam7 passes for the damage loops.
    interlaced.sample = [](int x, int y, int c) { return unsigned(x * y * 17 + c) & 255; };
    std::mt19937 rng(5);
    // Damage runs on the encoder's own output and on an interlaced file written by libpng.
    for (const Bytes& file : {png, MakePng(interlaced)}) {
        for (std::size_t n = 0; n < file.size(); ++n)
            LoadPngMemory({file.data(), n});
        for (int i = 0; i < 500; ++i) {
            Bytes damaged = file;
            // Offsets start at 8 so the signature survives and the damage reaches the chunk
            // parser; XOR with 1..255 always changes the byte.
            damaged[8 + rng() % (damaged.size() - 8)] ^= std::uint8_t(1 + rng() % 255);
            LoadPngMemory(damaged);
        }
    }
}

// ------------------------------------------------------------- PNG writing

TEST(PngWrite, KeepsEveryPixelInTheSmallestLayout) {
    // Each case names the colour type and bit depth EncodePng must choose for its pixels.
    struct Case {
        const char* name;
        int w, h;
        std::function<TColor32(int x, int y)> pixel;
        int colorType, bitDepth;
    };
    // Two opaque colours, and a red diagonal on transparent black, fit a 1-bit palette; twelve
    // colours need 4 bits; 200 distinct colours (20 × 10) still fit an 8-bit palette, while the
    // 400 of the colour cases do not. The grey cases keep grey types at 8 bits although their
    // levels would fit a palette.
    const Case cases[] = {
        {"two colours", 20, 10, [](int x, int) { return x & 1 ? 0xFFFFFFFFu : 0xFF000000u; },
         PNG_COLOR_TYPE_PALETTE, 1},
        {"transparent background", 20, 10,
         [](int x, int y) { return x == y ? 0xFFFF0000u : 0x00000000u; }, PNG_COLOR_TYPE_PALETTE,
         1},
        {"twelve colours", 3, 4, [](int x, int y) { return Color32(x * 20, 0, y, 255 - y * 10); },
         PNG_COLOR_TYPE_PALETTE, 4},
        {"grey", 20, 10, [](int x, int y) { return Color32(x * 8 + y, x * 8 + y, x * 8 + y); },
         PNG_COLOR_TYPE_GRAY, 8},
        {"grey alpha", 20, 10, [](int x, int y) { return Color32(x * 8, x * 8, x * 8, y * 20); },
         PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"200 colours", 20, 10, [](int x, int y) { return Color32(x * 9, y * 9, 50); },
         PNG_COLOR_TYPE_PALETTE, 8},
        {"colour", 20, 20, [](int x, int y) { return Color32(x * 9, y * 9, x * y); },
         PNG_COLOR_TYPE_RGB, 8},
        {"colour alpha", 20, 20, [](int x, int y) { return Color32(x * 9, y * 9, x * y, x + y); },
         PNG_COLOR_TYPE_RGB_ALPHA, 8},
    };
    for (const Case& c : cases) {
        const int w = c.w, h = c.h;
        TBitmap32 image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(x, y, c.pixel(x, y));
        const Bytes png = EncodePng(image);
        // IHDR data starts at offset 16 with width and height, so the bit depth sits at 24, the
        // colour type at 25 and the interlace method at 28.
        EXPECT_EQ(png[25], c.colorType) << c.name;
        EXPECT_EQ(png[24], c.bitDepth) << c.name;
        EXPECT_EQ(png[28], 0) << c.name; // not interlaced
        const auto back = LoadPngMemory(png);
        ASSERT_TRUE(back) << c.name;
        // Whatever layout was chosen, decoding must give back every pixel, alpha included.
        EXPECT_EQ(*back, image) << c.name;
    }
}

TEST(PngWrite, NamesAndWriteErrors) {
    QTemporaryDir dir;
    const TBitmap32 image = Colourful(4, 4);
    SavePngFile("", image); // nothing happens
    // A non-PNG extension throws before any file is made, as the exists check below confirms.
    EXPECT_THROW(SavePngFile(dir.filePath("a.jpg").toStdString(), image), EAssertionFailed);
    // The writer also refuses "apng", although the reader accepted "axpng" above.
    EXPECT_THROW(SavePngFile(dir.filePath("apng").toStdString(), image), EAssertionFailed);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.jpg")));
    SavePngFile(dir.filePath("b.PNG").toStdString(), image);
    EXPECT_EQ(*LoadPngFile(dir.filePath("b.PNG").toStdString()), image);
    // A path in a missing directory fails while writing and throws EImageWriteError, not
    // EAssertionFailed.
    EXPECT_THROW(SavePngFile(dir.filePath("no/dir/c.png").toStdString(), image), EImageWriteError);
    // An empty bitmap cannot be encoded.
    EXPECT_THROW(EncodePng(TBitmap32()), EImageWriteError);
}

// ------------------------------------------------------------- JPEG

TEST(Jpeg, ColourSpacesAndProgressiveFiles) {
    // Red and green step by 16 a pixel across the 16 by 16 picture; blue stays 128.
    const auto rgb = [](int x, int y, JSAMPLE* out) {
        out[0] = JSAMPLE(x * 16), out[1] = JSAMPLE(y * 16), out[2] = 128;
    };
    struct Case {
        const char* name;
        JpegFixture fixture;
        std::function<TColor32(int x, int y)> want;
    };
    const auto colourWant = [](int x, int y) { return Color32(x * 16, y * 16, 128); };
    // Fixtures in JpegFixture field order: size, input space, stored space, progressive, quality,
    // pixel callback.
    const Case cases[] = {
        {"baseline", {16, 16, JCS_RGB, JCS_UNKNOWN, false, 95, rgb}, colourWant},
        {"progressive", {16, 16, JCS_RGB, JCS_UNKNOWN, true, 95, rgb}, colourWant},
        {"grey",
         {16, 16, JCS_GRAYSCALE, JCS_UNKNOWN, false, 95,
          [](int x, int, JSAMPLE* o) { o[0] = JSAMPLE(x * 16); }},
         [](int x, int) { return Color32(x * 16, x * 16, x * 16); }},
        // Adobe CMYK stores inverted inks: 0 means full ink. Full magenta and yellow: red.
        {"cmyk",
         {16, 16, JCS_CMYK, JCS_UNKNOWN, false, 95,
          [](int x, int, JSAMPLE* o) {
              // Cyan at 255 (no ink), magenta and yellow at 0 (full ink), black ink growing with
              // x: red fades from 255 by 8 a column.
              o[0] = 255, o[1] = 0, o[2] = 0, o[3] = JSAMPLE(255 - x * 8);
          }},
         [](int x, int) { return Color32(255 - x * 8, 0, 0); }},
        {"ycck",
         {16, 16, JCS_CMYK, JCS_YCCK, false, 95,
          [](int, int y, JSAMPLE* o) {
              // Stored as YCCK: cyan ink grows down the picture as its value falls, so red falls
              // while green and blue stay full.
              o[0] = JSAMPLE(255 - y * 8), o[1] = 255, o[2] = 255, o[3] = 255;
          }},
         [](int, int y) { return Color32(255 - y * 8, 255, 255); }},
    };
    for (const Case& c : cases) {
        const auto b = LoadJpegMemory(MakeJpeg(c.fixture));
        ASSERT_TRUE(b) << c.name;
        ASSERT_EQ(b->Width(), 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Colour is stored at half resolution, so sharp corners drift a little.
                const TColor32 got = b->Pixel(x, y), want = c.want(x, y);
                // JPEG has no alpha, so every decoded pixel must be opaque; channels may be off by
                // up to 10.
                ASSERT_EQ(AlphaComponent(got), 255) << c.name;
                ASSERT_NEAR(RedComponent(got), RedComponent(want), 10)
                    << c.name << " " << x << "," << y;
                ASSERT_NEAR(GreenComponent(got), GreenComponent(want), 10)
                    << c.name << " " << x << "," << y;
                ASSERT_NEAR(BlueComponent(got), BlueComponent(want), 10)
                    << c.name << " " << x << "," << y;
            }
    }
}

TEST(Jpeg, WriterDropsAlphaAndReaderIsOpaque) {
    QTemporaryDir dir;
    // The fill colour has alpha 0.
    TBitmap32 red(16, 16, 0x00FF0000u); // transparent red is written red
    const std::string path = dir.filePath("red.JPEG").toStdString();
    // An upper-case ".JPEG" name is accepted.
    SaveJpegFile(path, red);
    const auto back = LoadJpegFile(path);
    ASSERT_TRUE(back);
    for (std::size_t i = 0; i < back->PixelCount(); ++i) {
        const TColor32 c = back->Bits()[i];
        ASSERT_EQ(AlphaComponent(c), 255);
        // Lossy coding allows a small drift from pure red.
        ASSERT_GE(RedComponent(c), 250);
        ASSERT_LE(GreenComponent(c), 5);
    }
    // Baseline, quality 90 (the luminance table's first entry at quality 90 is 3).
    const Bytes bytes = EncodeJpeg(red);
    EXPECT_NE(Find(bytes, kSof0), bytes.end());
    // After the two marker bytes come a 2-byte length and one byte of precision and table number,
    // so the table's first entry lies 5 bytes past the marker.
    const auto dqt = Find(bytes, kDqt);
    ASSERT_NE(dqt, bytes.end());
    EXPECT_EQ(*(dqt + 5), 3);
}

TEST(Jpeg, NamesMissingFilesAndErrors) {
    QTemporaryDir dir;
    const TBitmap32 image = Colourful(8, 8);
    // An empty name returns without writing or throwing.
    SaveJpegFile("", image);
    EXPECT_THROW(SaveJpegFile(dir.filePath("a.png").toStdString(), image), EAssertionFailed);
    // ".jpe" is refused by the writer.
    EXPECT_THROW(SaveJpegFile(dir.filePath("a.jpe").toStdString(), image), EAssertionFailed);
    EXPECT_EQ(LoadJpegFile(dir.filePath("none.jpg").toStdString()), nullptr);
    const QString png = dir.filePath("x.png");
    WriteFile(png, MakeJpeg({8, 8, JCS_RGB, JCS_UNKNOWN, false, 90,
                             [](int, int, JSAMPLE* o) { o[0] = o[1] = o[2] = 9; }}));
    // Valid JPEG content under a ".png" name: the name check throws before any decoding.
    EXPECT_THROW(LoadJpegFile(png.toStdString()), EAssertionFailed);
    const QString garbage = dir.filePath("g.jpg");
    // A start marker and an unfinished header segment: refused with nullptr, not an exception.
    WriteFile(garbage, {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
    EXPECT_EQ(LoadJpegFile(garbage.toStdString()), nullptr);
    EXPECT_THROW(SaveJpegFile(dir.filePath("no/dir/c.jpg").toStdString(), image), EImageWriteError);

    QByteArray bytes("x");
    const Bytes jpeg = EncodeJpeg(image);
    bytes.append(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // One byte of prefix is skipped; the reader must start at the stream's position.
    buffer.seek(1);
    EXPECT_TRUE(LoadJpegStream(buffer));
}

TEST(Jpeg, RefusesHugePicturesAndSurvivesDamage) {
    // The encoder's baseline output at 24 by 16.
    Bytes jpeg = EncodeJpeg(Colourful(24, 16));
    const auto sof = Find(jpeg, kSof0);
    ASSERT_NE(sof, jpeg.end());
    const std::size_t at = std::size_t(sof - jpeg.begin()) + 5; // height, then width, big-endian
    // Copies the file with a new big-endian height and width written into the frame header; no
    // other byte changes.
    const auto withSize = [&](unsigned w, unsigned h) {
        Bytes b = jpeg;
        b[at] = std::uint8_t(h >> 8), b[at + 1] = std::uint8_t(h);
        b[at + 2] = std::uint8_t(w >> 8), b[at + 3] = std::uint8_t(w);
        return b;
    };
    // The true size must load, so the later refusals come from the size alone.
    EXPECT_TRUE(LoadJpegMemory(withSize(24, 16)));
    EXPECT_EQ(LoadJpegMemory(withSize(30001, 16)), nullptr);
    EXPECT_EQ(LoadJpegMemory(withSize(65000, 65000)), nullptr);
    // A file cut short (or declaring more picture than it holds) is refused, not
    // decoded into grey.
    const Bytes tall = EncodeJpeg(Colourful(24, 96));
    // Only the first half of a 24 by 96 file.
    EXPECT_EQ(LoadJpegMemory({tall.data(), tall.size() / 2}), nullptr);
    // Declares 160 rows where the data holds 16.
    EXPECT_EQ(LoadJpegMemory(withSize(24, 160)), nullptr);
    // Only the end marker missing: the picture is all there.
    EXPECT_TRUE(LoadJpegMemory({tall.data(), tall.size() - 2}));

    const Bytes progressive =
        MakeJpeg({24, 16, JCS_RGB, JCS_UNKNOWN, true, 80, [](int x, int y, JSAMPLE* o) {
                      o[0] = JSAMPLE(x * 10), o[1] = JSAMPLE(y * 15), o[2] = JSAMPLE(x ^ y);
                  }});
    std::mt19937 rng(9);
    for (const Bytes& file : {jpeg, progressive}) {
        for (std::size_t n = 0; n < file.size(); ++n)
            LoadJpegMemory({file.data(), n});
        for (int i = 0; i < 500; ++i) {
            Bytes damaged = file;
            // Offsets from 2 keep the start marker; XOR with 1..255 always changes the byte.
            damaged[2 + rng() % (damaged.size() - 2)] ^= std::uint8_t(1 + rng() % 255);
            // A damaged file may still decode, but what comes back must be opaque.
            if (auto b = LoadJpegMemory(damaged)) {
                for (std::size_t k = 0; k < b->PixelCount(); ++k)
                    ASSERT_EQ(AlphaComponent(b->Bits()[k]), 255);
            }
        }
    }
}

TEST(ImageIO, ReaderChosenByExtension) {
    QTemporaryDir dir;
    const TBitmap32 image = Colourful(5, 4);
    // Upper- and mixed-case extensions.
    const std::string png = dir.filePath("a.PNG").toStdString(),
                      bmp = dir.filePath("b.Bmp").toStdString();
    SavePngFile(png, image);
    // The BMP is written by the bitmap's own SaveToFile.
    ASSERT_TRUE(image.SaveToFile(bmp));
    SaveJpegFile(dir.filePath("c.jpeg").toStdString(), image);
    EXPECT_EQ(*LoadImageByExtension(png), image);
    EXPECT_EQ(*LoadImageByExtension(bmp), image);
    // JPEG is lossy, so only success is checked.
    EXPECT_TRUE(LoadImageByExtension(dir.filePath("c.jpeg").toStdString()));
    // PNG bytes under a ".gif" name: no reader is chosen for that extension, so nullptr.
    QFile::copy(QString::fromStdString(png), dir.filePath("d.gif"));
    EXPECT_EQ(LoadImageByExtension(dir.filePath("d.gif").toStdString()), nullptr);
    EXPECT_EQ(LoadImageByExtension(dir.filePath("none.png").toStdString()), nullptr);
}
