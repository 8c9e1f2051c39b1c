// Writes a small starting corpus for the fuzz targets: valid files of the layouts
// the readers handle, made by our own writers and by the codec libraries, one folder
// per target. Text seeds (scene text, SVG paths, INI texts) live in fuzz/corpus.
#include "Bitmap32.h"
#include "Curves.h"
#include "ImageIO.h"
#include "PackedStream.h"
#include "ZipWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace pixmora;

namespace {

// Creates the target's folder on demand; the program exits with status 1 if a file cannot be
// opened.
void Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(1);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TBitmap32 Picture(int w, int h, int colours, bool alpha) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // k takes `colours` different values, so the number of distinct pixels is set by the
            // caller; colours = 1 gives a single-colour picture. When alpha is false every pixel
            // is opaque.
            const int k = (x * 7 + y * 3) % colours;
            b.SetPixel(x, y,
                       Color32(k * 40, 255 - k * 9, (k * 77) & 255, alpha ? (k * 31) & 255 : 255));
        }
    return b;
}

// Encodes a generated w × h picture in the given colour space with libjpeg into memory; the buffer
// libjpeg allocates is copied out and then released with free.
std::vector<std::uint8_t> Jpeg(int w, int h, J_COLOR_SPACE in, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = w;
    c.image_height = h;
    // The sample count per pixel has to match the colour space: 1 for grey, 4 for CMYK, 3
    // otherwise.
    c.input_components = in == JCS_GRAYSCALE ? 1 : in == JCS_CMYK ? 4 : 3;
    c.in_color_space = in;
    jpeg_set_defaults(&c);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(w) * c.input_components);
    while (c.next_scanline < c.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE(i * 5 + c.next_scanline * 3);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> out(buf, buf + size);
    std::free(buf);
    return out;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A picture in one of Qt's formats.
std::vector<std::uint8_t> QtFile(const TBitmap32& picture, const char* format) {
    // The QImage wraps the bitmap's pixels without copying, with a stride of four bytes per pixel,
    // so `picture` must outlive the write.
    const QImage image(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(),
                       picture.Height(), picture.Width() * 4, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // Any format the Qt build cannot write ends the program with status 1 instead of saving an
    // empty seed.
    if (!QImageWriter(&out, format).write(image)) std::exit(1);
    return {bytes.begin(), bytes.end()};
}

// One seed per format the picture open path handles: TIFF, ICO and GIF for Qt's readers, PNG and
// BMP from our writers, and JPEG from libjpeg.
void PictureSeeds(const std::string& dir) {
    Save(dir + "/picture/a.tif", QtFile(Picture(6, 5, 300, true), "tiff"));
    Save(dir + "/picture/a.ico", QtFile(Picture(16, 16, 5, true), "ico"));
    Save(dir + "/picture/a.png", EncodePng(Picture(5, 3, 300, true)));
    Save(dir + "/picture/a.jpg", Jpeg(9, 7, JCS_RGB, false));
    Save(dir + "/picture/a.bmp", Picture(5, 4, 300, false).SaveToMemory(false));
    // Two frames of 2 × 1 over a four-colour table.
    Save(dir + "/picture/a.gif",
         {'G',  'I', 'F', '8', '9', 'a',  2,    0, 1,    0,    0xF1, 0, 0,    255,  0, 0,
          0,    255, 0,   0,   0,   255,  0,    0, 0,    0x2C, 0,    0, 0,    0,    2, 0,
          1,    0,   0,   2,   2,   0x44, 0x0A, 0, 0x21, 0xF9, 4,    0, 10,   0,    0, 0,
          0x2C, 0,   0,   0,   0,   2,    0,    1, 0,    0,    2,    2, 0x0C, 0x0A, 0, 0x3B});
}

void CurvesSeeds(const std::string& dir) {
    // The one-pixel picture only serves to construct the tool; the seeds come from the curve
    // settings.
    TgmCurvesTool tool(TBitmap32(1, 1));
    tool.SetSmoothPoints(hcValue, {{0, 10}, {128, 150}, {255, 240}});
    tool.SetSmoothPoints(hcBlue, {{0, 0}, {60, 90}, {255, 255}});
    Save(dir + "/curves/smooth.gcv", tool.SaveToBytes());
    std::array<std::uint8_t, 256> table;
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = std::uint8_t(255 - i);
    // The free red curve is a falling table, 255 at 0 down to 0 at 255; red is selected before the
    // second save.
    tool.SetFreeCurve(hcRed, table);
    tool.SetChannel(hcRed);
    Save(dir + "/curves/free.gcv", tool.SaveToBytes());
}

void PackedSeeds(const std::string& dir) {
    Save(dir + "/packed_stream/text", Bytes(PackBytes("[language]\nBTN_OK=OK\n")));
    // The second seed packs a single NUL byte, a short non-text content.
    Save(dir + "/packed_stream/empty", Bytes(PackBytes(std::string(1, '\0'))));
}

void PackSeeds(const std::string& dir) {
    // Copies a string's bytes into the byte type the pack builder takes.
    const auto text = [](std::string_view t) { return assetgen::Bytes(t.begin(), t.end()); };
    // Includes a name with a back slash beside the forward-slash names.
    Save(dir + "/pack_unzip/pack.zip",
         assetgen::BuildPack("Frames/", {{"Frames/a.txt", text("one")},
                                         {"Frames/sub/b.txt", text("two two two")},
                                         {"Frames\\c.txt", text("back slash")}}));
    // Names that try to leave the folder.
    Save(dir + "/pack_unzip/escape.zip",
         assetgen::BuildPack("x/", {{"../up.txt", text("up")},
                                    {"/abs.txt", text("absolute")},
                                    {"x/../../y.txt", text("climb")}}));
}

} // namespace

int main(int argc, char** argv) {
    // Expects exactly one argument, the corpus root; anything else returns 2.
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    Save(dir + "/png/two.png", EncodePng(Picture(9, 5, 2, false)));
    Save(dir + "/png/sixteen.png", EncodePng(Picture(7, 6, 16, true)));
    Save(dir + "/png/grey.png", EncodePng(Picture(20, 3, 1, false)));
    Save(dir + "/png/rgba.png", EncodePng(Picture(23, 11, 300, true)));
    Save(dir + "/jpeg/rgb.jpg", Jpeg(17, 9, JCS_RGB, false));
    Save(dir + "/jpeg/progressive.jpg", Jpeg(24, 16, JCS_RGB, true));
    Save(dir + "/jpeg/grey.jpg", Jpeg(8, 8, JCS_GRAYSCALE, false));
    Save(dir + "/jpeg/cmyk.jpg", Jpeg(8, 9, JCS_CMYK, false));
    Save(dir + "/bmp/alpha.bmp", Picture(5, 4, 300, true).SaveToMemory(true));
    Save(dir + "/bmp/rgb.bmp", Picture(6, 3, 300, false).SaveToMemory(false));
    // An 8-bit run-length file, 4 × 2, three palette entries.
    std::vector<std::uint8_t> rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0};
    // Each 32-bit value is appended as four bytes, lowest byte first.
    const std::uint32_t info[] = {40, 4, 2, 0x00080001u, 1, 0, 0, 0, 3, 0};
    for (std::uint32_t v : info)
        for (int i = 0; i < 4; ++i)
            rle.push_back(std::uint8_t(v >> (8 * i)));
    const std::uint8_t tail[] = {
        0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0,  // palette
        4, 1, 0, 0, 0,   3, 2, 0, 1, 0,   0, 1}; // run, line end, literal, end
    rle.insert(rle.end(), std::begin(tail), std::end(tail));
    // Written only after every byte is appended, so it holds the final length: 14 + 40 + 24 = 78,
    // which fits in this one byte.
    rle[2] = std::uint8_t(rle.size());
    Save(dir + "/bmp/rle8.bmp", rle);
    PictureSeeds(dir);
    CurvesSeeds(dir);
    PackedSeeds(dir);
    PackSeeds(dir);
    return 0;
}
