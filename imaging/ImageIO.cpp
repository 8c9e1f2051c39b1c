// The strict PNG and JPEG readers and writers, on libpng and libjpeg-turbo.
//
// Both libraries report errors by longjmp. Every call into them that can fail runs
// inside a small "phase" function that holds the setjmp and nothing with a
// destructor, so a jump never skips C++ cleanup; all buffers are owned by the
// callers of the phases, and the library state is destroyed by a guard object.
// Warnings are ignored; their default handlers (printing, exit) are never used.

#include "ImageIO.h"

#include "Blend32.h"
#include "DebugLog.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

namespace pixmora {

namespace {

// ---------------------------------------------------------------- names and files

std::string LowerExtension(const std::string& fileName) {
    // Returns the extension with its dot, lowercased: "dir/Photo.JPG" gives ".jpg". A name with no
    // dot, or whose last dot lies in a directory part such as "v1.2/photo", gives an empty string;
    // only '/' counts as a separator.
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// An empty name is false without asking the file system; directories are false too, because isFile
// is asked.
bool FileExists(const std::string& fileName) {
    return !fileName.empty() && QFileInfo(QString::fromStdString(fileName)).isFile();
}

void CheckJpegName(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    // Any extension other than .jpg or .jpeg, in any case, throws EAssertionFailed rather than
    // returning.
    if (ext != ".jpg" && ext != ".jpeg") throw EAssertionFailed();
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, bool& ok) {
    QFile file(QString::fromStdString(fileName));
    // ok tells only whether the file opened; the bytes are whatever readAll returned.
    ok = file.open(QIODevice::ReadOnly);
    if (!ok) return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

void WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    // Written beside the target and renamed over it, so a failed write never
    // leaves a damaged file behind.
    QSaveFile file(QString::fromStdString(fileName));
    // A failed open, a short write or a failed commit each throw EImageWriteError carrying Qt's
    // error text.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()) ||
        !file.commit())
        throw EImageWriteError("Cannot write " + fileName + ": " +
                               file.errorString().toStdString());
}

// ---------------------------------------------------------------- PNG reading

struct PngSource {
    // Memory input uses data, size and pos; when device is set it is read instead and the other
    // fields go unused.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    QIODevice* device = nullptr;
};

void PngReadData(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Both sources call png_error on a short read, which reaches PngFail and jumps back to the
    // setjmp of the running phase.
    if (src->device) {
        if (src->device->read(reinterpret_cast<char*>(out), qint64(count)) != qint64(count))
            png_error(png, "unexpected end of data");
        return;
    }
    // Comparing with the bytes left, rather than pos + count with size, cannot overflow; pos never
    // passes size.
    if (count > src->size - src->pos) png_error(png, "unexpected end of data");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

[[noreturn]] void PngFail(png_structp png, png_const_charp) {
    // The message is dropped; the jump lands in the setjmp of the current phase, which then
    // returns false.
    png_longjmp(png, 1);
}
void PngIgnoreWarning(png_structp, png_const_charp) {}

struct PngReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // The info struct is handed over only once it exists, so a failure between the two creations
    // still frees the read struct.
    ~PngReadGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Reads the header and sets up decoding to 8-bit BGRA (TColor32 in memory).
bool PngReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    // A libpng error anywhere below comes back here as false; nothing in this frame needs
    // destruction.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Together these transforms widen palette, 1–4-bit grey, 16-bit, grey with or without alpha
    // and tRNS transparency to four 8-bit channels.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // BGR order with an alpha or filler byte after it gives bytes B, G, R, A per pixel, the layout
    // the row pointers into the bitmap expect.
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER); // opaque when there is no alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms the transforms produced four 8-bit channels, since rows are written straight into
    // 32-bit pixels.
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4) return false;
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

bool PngReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// Reads up to the end chunk, so a stream is left after the picture. A damaged or
// missing tail after complete pixel data does not spoil the picture.
void PngReadTail(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return;
    png_read_end(png, info);
}

std::unique_ptr<TBitmap32> DecodePng(PngSource& source) {
    PngReadGuard guard;
    guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    if (!guard.png) return nullptr;
    guard.info = png_create_info_struct(guard.png);
    if (!guard.info) return nullptr;
    png_set_read_fn(guard.png, &source, PngReadData);
    // libpng refuses larger headers itself, before allocating anything.
    png_set_user_limits(guard.png, kMaxImageSide, kMaxImageSide);
    png_uint_32 width = 0, height = 0;
    if (!PngReadHeader(guard.png, guard.info, &width, &height)) return nullptr;
    // The size goes through ImageSizeAllowed before any pixel memory is allocated; a refused size
    // returns null.
    if (!ImageSizeAllowed(width, height)) return nullptr;
    auto bitmap = std::make_unique<TBitmap32>(int(width), int(height));
    // The row pointers lead straight into the bitmap, so libpng writes pixels in place. The bitmap
    // and this vector live in this frame, outside the phase that may jump.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(bitmap->ScanLine(int(y)));
    // On a failed read the unique_ptr frees the partly filled bitmap and the guard frees libpng's
    // state.
    if (!PngReadRows(guard.png, rows.data())) return nullptr;
    PngReadTail(guard.png, guard.info);
    return bitmap;
}

// ---------------------------------------------------------------- PNG writing

// The smallest layout that keeps every pixel: a palette for few colours, greyscale
// for grey pictures, else true colour with alpha only when some pixel needs it.
struct PngLayout {
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<TColor32> palette; // palette layouts: the colours, translucent first
    int translucentCount = 0;      // entries of the palette with alpha below 255
};

PngLayout ChoosePngLayout(const TBitmap32& bitmap) {
    // p[0] is read unconditionally, so the bitmap must not be empty; EncodePng refuses empty
    // pictures before reaching here.
    const TColor32* p = bitmap.Bits();
    const std::size_t n = bitmap.PixelCount();
    bool opaque = true, grey = true;
    // The scan stops once both a translucent pixel and a non-grey pixel have been seen.
    for (std::size_t i = 0; i < n && (opaque || grey); ++i) {
        const TColor32 c = p[i];
        opaque = opaque && (c >> 24) == 0xFF;
        grey = grey && ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
    }
    // Distinct colours, given up after 256 (a small open-addressing set).
    std::vector<TColor32> distinct;
    {
        // At most 257 colours ever go into 1024 slots, so the table never fills and each probe
        // ends at a free slot or at the colour itself.
        constexpr std::size_t kSlots = 1024;
        std::vector<TColor32> seen(kSlots);
        std::vector<bool> used(kSlots);
        // last starts as the complement of the first pixel, so that pixel is always looked up;
        // later runs of one colour skip the table.
        TColor32 last = ~p[0];
        for (std::size_t i = 0; i < n && distinct.size() <= 256; ++i) {
            const TColor32 c = p[i];
            if (c == last) continue;
            last = c;
            // Multiplicative hashing on 32 bits; the top 10 bits give a slot 0…1023.
            std::size_t h = (c * 2654435761u) >> 22;
            while (used[h] && seen[h] != c)
                h = (h + 1) & (kSlots - 1);
            if (!used[h]) {
                used[h] = true;
                seen[h] = c;
                distinct.push_back(c);
            }
        }
    }
    PngLayout layout;
    // distinct holds 257 entries once the search gave up, so fewColours is false exactly when the
    // picture has more than 256 colours.
    const bool fewColours = distinct.size() <= 256;
    // Grey pictures with 17 to 256 levels go to plain greyscale instead, which also takes one byte
    // per pixel without a palette; with 16 or fewer levels a palette packs below 8 bits.
    if (fewColours && (distinct.size() <= 16 || !grey)) {
        layout.colorType = PNG_COLOR_TYPE_PALETTE;
        const std::size_t count = distinct.size();
        // 2 colours give 1 bit, 3 or 4 give 2 bits, 5 to 16 give 4 bits and 17 to 256 give 8 bits.
        layout.bitDepth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
        // Translucent colours go first, in their original order, because tRNS stores alphas only
        // for the leading palette entries and the rest count as opaque.
        std::stable_partition(distinct.begin(), distinct.end(),
                              [](TColor32 c) { return (c >> 24) < 0xFF; });
        layout.translucentCount = int(std::count_if(distinct.begin(), distinct.end(),
                                                    [](TColor32 c) { return (c >> 24) < 0xFF; }));
        layout.palette = std::move(distinct);
    } else if (grey) {
        // In a grey picture the three colour channels are equal, so PackPngRow keeps only the blue
        // byte.
        layout.colorType = opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA;
    } else {
        layout.colorType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    }
    return layout;
}

struct PngSink {
    std::vector<std::uint8_t>* out = nullptr;
};

void PngWriteData(png_structp png, png_bytep data, png_size_t count) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + count);
    } catch (...) { // no C++ exception may cross libpng's frames
        png_error(png, "out of memory");
    }
}

// Output goes to memory, so there is nothing to flush.
void PngFlush(png_structp) {}

struct PngWriteGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteGuard() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Packs one row into the chosen layout; `indexOf` maps colours to palette entries.
void PackPngRow(const TColor32* row, int width, const PngLayout& layout,
                const std::vector<std::pair<TColor32, std::uint8_t>>& indexOf, png_bytep out) {
    // rowBuffer must hold width bytes for grey, 2·width for grey with alpha, and width divided by
    // pixels per byte, rounded up, for a palette.
    switch (layout.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        for (int x = 0; x < width; ++x)
            out[x] = png_byte(row[x] & 0xFF);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (int x = 0; x < width; ++x) {
            out[2 * x] = png_byte(row[x] & 0xFF);
            out[2 * x + 1] = png_byte(row[x] >> 24);
        }
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        const int depth = layout.bitDepth, perByte = 8 / depth;
        // Indices are ORed into place, so the bytes must start at zero.
        std::memset(out, 0, std::size_t(width + perByte - 1) / perByte);
        TColor32 lastColour = 0;
        std::uint8_t lastIndex = 0;
        bool haveLast = false;
        for (int x = 0; x < width; ++x) {
            if (!haveLast || row[x] != lastColour) {
                // indexOf is sorted by colour, so pairing with index 0 lands lower_bound on the
                // colour's own pair; that pair exists because every colour of the picture is in
                // the palette. The last lookup is reused across a run of one colour.
                const auto it = std::lower_bound(indexOf.begin(), indexOf.end(),
                                                 std::make_pair(row[x], std::uint8_t(0)));
                lastColour = row[x];
                lastIndex = it->second;
                haveLast = true;
            }
            // Pixels fill each byte from the high bits down: at 2 bits, x = 0 shifts by 6, x = 3
            // by 0, and x = 4 starts the next byte.
            const int shift = 8 - depth * (x % perByte + 1);
            out[x / perByte] |= png_byte(lastIndex << shift);
        }
        break;
    }
    default:
        break; // true colour rows go to libpng as they are
    }
}

bool PngWriteAll(png_structp png, png_infop info, const TBitmap32* bitmap, const PngLayout* layout,
                 const std::vector<std::pair<TColor32, std::uint8_t>>* indexOf, png_bytep rowBuffer,
                 const TPhotoMetadata* metadata, png_textp xmpText) {
    // Takes only pointers and plain values, so a longjmp out of libpng skips no destructor; a
    // failure in any call below returns false.
    if (setjmp(png_jmpbuf(png))) return false;
    const int width = bitmap->Width(), height = bitmap->Height();
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout->bitDepth,
                 layout->colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The colour and alpha tables are filled up to the palette size; tRNS receives only the
    // leading translucentCount alphas.
    if (layout->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[256];
        png_byte alphas[256];
        for (std::size_t i = 0; i < layout->palette.size(); ++i) {
            const TColor32 c = layout->palette[i];
            colours[i] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
            alphas[i] = png_byte(c >> 24);
        }
        png_set_PLTE(png, info, colours, int(layout->palette.size()));
        if (layout->translucentCount > 0)
            png_set_tRNS(png, info, alphas, layout->translucentCount, nullptr);
    }
    if (metadata) {
        // The blocks are passed on as they are; if libpng refuses one with an error, this phase
        // returns false and EncodePng retries without metadata.
        if (!metadata->icc.empty())
            png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, metadata->icc.data(),
                         png_uint_32(metadata->icc.size()));
        if (!metadata->exif.empty())
            png_set_eXIf_1(png, info, png_uint_32(metadata->exif.size()),
                           const_cast<png_bytep>(metadata->exif.data()));
        if (xmpText) png_set_text(png, info, xmpText, 1);
    }
    png_write_info(png, info);
    const bool trueColour =
        layout->colorType == PNG_COLOR_TYPE_RGB || layout->colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    // The row transforms are set after png_write_info and before the first row.
    if (trueColour) {
        png_set_bgr(png);
        // Opaque pictures: the alpha byte of each pixel is dropped on the way.
        if (layout->colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    for (int y = 0; y < height; ++y) {
        const TColor32* row = bitmap->ScanLine(y);
        if (trueColour) {
            // True colour rows go out straight from the bitmap: png_set_bgr swaps the order back,
            // and for opaque pictures the fourth byte is stripped as filler.
            png_write_row(png, reinterpret_cast<png_const_bytep>(row));
        } else {
            PackPngRow(row, width, *layout, *indexOf, rowBuffer);
            png_write_row(png, rowBuffer);
        }
    }
    png_write_end(png, info);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegErrorManager {
    // mgr must stay the first member: cinfo->err points at it, and JpegFail casts that pointer
    // back to the whole struct to reach jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
    // Serves as error_exit and for refused warnings; the jump lands in the setjmp of the running
    // phase.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}
void JpegSilent(j_common_ptr) {}

// Warnings are ignored, except that the data ended early (the file ends, or a marker
// comes before the picture is complete): a file cut short, or a tiny file declaring
// a huge picture, is not decoded into a mostly grey picture.
// Running out while the last rows of blocks are decoded (the upsampler reads one
// row of blocks ahead) is only a missing end marker.
void JpegMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    // Negative levels are warnings; other warnings and trace messages (level 0 and up) are
    // ignored.
    if (level >= 0 || (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER)) return;
    if (cinfo->is_decompressor) {
        const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        // With 2 × 2 chroma sampling, max_v_samp_factor 2 and DCTSIZE 8 give 32 rows, so in a
        // 1000-row picture running out at row 970 or later passes. output_height stays 0 until an
        // output size is computed, so running out before that always fails.
        const JDIMENSION lastRows = 2 * JDIMENSION(d->max_v_samp_factor) * DCTSIZE;
        if (d->output_height > 0 && d->output_scanline + lastRows >= d->output_height) return;
    }
    JpegFail(cinfo);
}

// Progressive files may hold any number of scans; a few hundred already mean a file
// built to waste time.
constexpr int kMaxJpegScans = 500;

void JpegProgress(j_common_ptr cinfo) {
    // libjpeg calls this while it works; a file past 500 scans fails through the same jump as an
    // error.
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        JpegFail(cinfo);
}

void SetUpJpegErrors(JpegErrorManager& errors) {
    // libjpeg's defaults are filled in first, then exit, printing and message handling are
    // replaced, so no default handler runs.
    jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JpegFail;
    errors.mgr.output_message = JpegSilent;
    errors.mgr.emit_message = JpegMessage;
}

struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    ~JpegDecoder() {
        // Destroyed only if jpeg_create_decompress ran; a jump out of the create leaves created
        // false.
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

bool JpegCreateDecoder(JpegDecoder* d) {
    SetUpJpegErrors(d->errors);
    // The error manager is in place before jpeg_create_decompress, which can already report
    // errors.
    d->cinfo.err = &d->errors.mgr;
    if (setjmp(d->errors.jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->progress.progress_monitor = JpegProgress;
    d->cinfo.progress = &d->progress;
    // Coefficient buffers of progressive files count against this; libjpeg-turbo has
    // no backing store, so a larger need fails cleanly.
    d->cinfo.mem->max_memory_to_use = 2L * 1024 * 1024 * 1024;
    return true;
}

bool JpegReadHeader(JpegDecoder* d, const std::uint8_t* data, std::size_t size, bool* cmyk,
                    bool* inverted) {
    if (setjmp(d->errors.jump)) return false;
    // jpeg_mem_src reads the caller's buffer in place, so data must stay valid until decoding
    // ends.
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    // With TRUE, a stream without a picture is an error, caught by the jump.
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) return false;
    *cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    // Adobe's CMYK files store the inks inverted.
    *inverted = *cmyk && d->cinfo.saw_Adobe_marker;
    // Output has four channels either way: BGRA straight into the pixels, or CMYK (libjpeg turns
    // YCCK into it) for conversion below.
    d->cinfo.out_color_space = *cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // Sets output_width and output_height now, so the caller can size the bitmap before decoding
    // starts.
    jpeg_calc_output_dimensions(&d->cinfo);
    return true;
}

bool JpegDecodeRows(JpegDecoder* d, TColor32* pixels, int width, int height, bool cmyk,
                    bool inverted, std::uint8_t* cmykRow) {
    if (setjmp(d->errors.jump)) return false;
    jpeg_start_decompress(&d->cinfo);
    // A disagreement with the allocated bitmap's size, or a component count other than four,
    // refuses the file instead of writing past the bitmap.
    if (int(d->cinfo.output_width) != width || int(d->cinfo.output_height) != height ||
        d->cinfo.output_components != 4)
        return false;
    while (int(d->cinfo.output_scanline) < height) {
        const int y = int(d->cinfo.output_scanline);
        // Rows are addressed at y × width from the start of the pixel block, so the bitmap's rows
        // must be contiguous without padding.
        TColor32* out = pixels + std::size_t(y) * width;
        JSAMPROW row = cmyk ? cmykRow : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) return false;
        if (!cmyk) continue;
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = cmykRow[4 * x], m = cmykRow[4 * x + 1], yl = cmykRow[4 * x + 2],
                          k = cmykRow[4 * x + 3];
            // From here on, 255 means no ink for every file: Adobe files already store it that
            // way, and others are flipped.
            if (!inverted) c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
            // Here 255 means no ink: each colour is what its ink and black let through.
            out[x] = Color32(std::uint8_t(Div255(c * k)), std::uint8_t(Div255(m * k)),
                             std::uint8_t(Div255(yl * k)));
        }
    }
    // The rest of the file (end marker, trailing bytes) is not needed.
    jpeg_abort_decompress(&d->cinfo);
    return true;
}

// Picks the smallest scale M/8 whose output still covers minWidth × minHeight; the
// DCT does the reduction, far cheaper than decoding every pixel and averaging.
bool JpegChooseScale(JpegDecoder* d, int minWidth, int minHeight) {
    if (setjmp(d->errors.jump)) return false;
    // Tries 1/8, 2/8, … 8/8 and stops at the first that covers both minimums; if none does, 8/8
    // stays. E.g. 4000 × 3000 with minimum 500 × 500: 1/8 gives 500 × 375, too short, so 2/8 gives
    // 1000 × 750.
    for (unsigned m = 1; m <= 8; ++m) {
        d->cinfo.scale_num = m;
        d->cinfo.scale_denom = 8;
        jpeg_calc_output_dimensions(&d->cinfo);
        if (int(d->cinfo.output_width) >= minWidth && int(d->cinfo.output_height) >= minHeight)
            break;
    }
    return true;
}

std::unique_ptr<TBitmap32> DecodeJpeg(std::span<const std::uint8_t> bytes, int minWidth = 0,
                                      int minHeight = 0) {
    if (bytes.empty()) return nullptr;
    JpegDecoder decoder;
    if (!JpegCreateDecoder(&decoder)) return nullptr;
    bool cmyk = false, inverted = false;
    if (!JpegReadHeader(&decoder, bytes.data(), bytes.size(), &cmyk, &inverted)) return nullptr;
    if (minWidth > 0 || minHeight > 0) {
        // A picture over the limits is refused whatever size it would be read at.
        if (!ImageSizeAllowed(decoder.cinfo.image_width, decoder.cinfo.image_height))
            return nullptr;
        if (!JpegChooseScale(&decoder, minWidth, minHeight)) return nullptr;
    }
    // The size after any scaling; the bitmap gets it, and JpegDecodeRows checks the decoder
    // against it.
    const std::uint64_t w = decoder.cinfo.output_width, h = decoder.cinfo.output_height;
    if (!ImageSizeAllowed(w, h)) return nullptr;
    auto bitmap = std::make_unique<TBitmap32>(int(w), int(h));
    // Only CMYK files need the intermediate row; for others cmykRow.data() may be null and is
    // never used.
    std::vector<std::uint8_t> cmykRow(cmyk ? std::size_t(w) * 4 : 0);
    if (!JpegDecodeRows(&decoder, bitmap->Bits(), int(w), int(h), cmyk, inverted, cmykRow.data()))
        return nullptr;
    // Grey and colour rows arrive as BGRA with alpha 255 already.
    return bitmap;
}

struct JpegEncoder {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    // libjpeg's memory destination allocates and grows this with malloc, so the destructor frees
    // it with free after destroying the compressor.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
    ~JpegEncoder() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

// Writes the metadata segments right after the JFIF header: EXIF and XMP in one APP1
// each (left out when too large for one), the ICC profile in numbered APP2 chunks.
void JpegWriteMetadata(j_compress_ptr cinfo, const TPhotoMetadata& m) {
    // A segment's 16-bit length counts its own two bytes, leaving 65535 − 2 for identifier and
    // payload.
    constexpr std::size_t kSegment = 65533; // payload bytes one segment holds
    auto write = [&](int marker, const char* id, std::size_t idLength,
                     const std::vector<std::uint8_t>& block, const char* what) {
        if (block.empty()) return;
        // A block that does not fit is left out with a log line; the picture is still written.
        if (block.size() + idLength > kSegment) {
            DebugLog(std::string("Metadata: ") + what +
                     " block too large for a JPEG segment, left out");
            return;
        }
        jpeg_write_m_header(cinfo, marker, unsigned(idLength + block.size()));
        for (std::size_t i = 0; i < idLength; ++i)
            jpeg_write_m_byte(cinfo, static_cast<unsigned char>(id[i]));
        for (std::uint8_t b : block)
            jpeg_write_m_byte(cinfo, b);
    };
    // The identifiers include their zero bytes: six for EXIF, and the 28-character XMP namespace
    // plus one.
    write(JPEG_APP0 + 1, "Exif\0\0", 6, m.exif, "EXIF");
    write(JPEG_APP0 + 1, "http://ns.adobe.com/xap/1.0/", 29, m.xmp, "XMP");
    if (!m.icc.empty()) {
        // Each ICC chunk has 14 header bytes: "ICC_PROFILE" with its zero byte, the chunk's number
        // counting from 1, and the chunk count. The count must fit in one byte, so at most 255
        // chunks.
        constexpr std::size_t kChunk = kSegment - 14;
        const std::size_t count = (m.icc.size() + kChunk - 1) / kChunk;
        if (count > 255) {
            DebugLog("Metadata: ICC profile too large for JPEG, left out");
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            // E.g. a 140 000-byte profile becomes 3 chunks of 65 519, 65 519 and 8 962 bytes.
            const std::size_t at = i * kChunk, n = std::min(kChunk, m.icc.size() - at);
            jpeg_write_m_header(cinfo, JPEG_APP0 + 2, unsigned(14 + n));
            for (char c : std::string("ICC_PROFILE", 12))
                jpeg_write_m_byte(cinfo, static_cast<unsigned char>(c));
            jpeg_write_m_byte(cinfo, int(i + 1));
            jpeg_write_m_byte(cinfo, int(count));
            for (std::size_t k = 0; k < n; ++k)
                jpeg_write_m_byte(cinfo, m.icc[at + k]);
        }
    }
}

bool JpegEncodeAll(JpegEncoder* e, const TBitmap32* bitmap, int quality, bool fullChroma,
                   const TPhotoMetadata* metadata) {
    // Errors are set up before the compressor is created, and the jump is armed before any call
    // that can fail.
    SetUpJpegErrors(e->errors);
    e->cinfo.err = &e->errors.mgr;
    if (setjmp(e->errors.jump)) return false;
    jpeg_create_compress(&e->cinfo);
    e->created = true;
    jpeg_mem_dest(&e->cinfo, &e->buffer, &e->size);
    e->cinfo.image_width = JDIMENSION(bitmap->Width());
    e->cinfo.image_height = JDIMENSION(bitmap->Height());
    e->cinfo.input_components = 4;
    // in_color_space is set before jpeg_set_defaults, which chooses the colour conversion from it.
    e->cinfo.in_color_space = JCS_EXT_BGRX; // the alpha byte is skipped
    jpeg_set_defaults(&e->cinfo);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&e->cinfo, quality, TRUE);
    // Sampling factor 1 for every component keeps colour at full resolution (4:4:4); otherwise the
    // defaults subsample it.
    if (fullChroma)
        for (int i = 0; i < e->cinfo.num_components; ++i)
            e->cinfo.comp_info[i].h_samp_factor = e->cinfo.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&e->cinfo, TRUE);
    // Markers go between jpeg_start_compress and the first scanline.
    if (metadata) JpegWriteMetadata(&e->cinfo, *metadata);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<TColor32*>(bitmap->ScanLine(int(e->cinfo.next_scanline))));
        jpeg_write_scanlines(&e->cinfo, &row, 1);
    }
    // Completes the stream; buffer and size then describe the whole file.
    jpeg_finish_compress(&e->cinfo);
    return true;
}

std::span<const std::uint8_t> AsSpan(const QByteArray& data) {
    // A view only: the QByteArray must outlive every use. LoadJpegStream's temporary lasts until
    // DecodeJpeg returns, because both are in one full expression.
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

} // namespace

// ---------------------------------------------------------------- public functions

std::unique_ptr<TBitmap32> LoadPngMemory(std::span<const std::uint8_t> bytes) {
    // The bytes are read in place, not copied; source lives across the whole decode.
    PngSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    return DecodePng(source);
}

std::unique_ptr<TBitmap32> LoadPngStream(QIODevice& stream) {
    // libpng pulls from the device as it needs; after success the stream stands after the end
    // chunk, or wherever a damaged tail stopped the read.
    PngSource source;
    source.device = &stream;
    return DecodePng(source);
}

std::unique_ptr<TBitmap32> LoadPngFile(const std::string& fileName) {
    // A missing file returns null; an existing one must end in "png" in any case, or
    // EAssertionFailed is thrown. Only the last three characters are compared.
    if (!FileExists(fileName)) return nullptr;
    std::string tail = fileName.size() >= 3 ? fileName.substr(fileName.size() - 3) : fileName;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (tail != "PNG") throw EAssertionFailed();
    bool ok = false;
    const auto bytes = ReadWholeFile(fileName, ok);
    return ok ? LoadPngMemory(bytes) : nullptr;
}

std::unique_ptr<TBitmap32> LoadJpegMemory(std::span<const std::uint8_t> bytes) {
    return DecodeJpeg(bytes);
}

std::unique_ptr<TBitmap32> LoadJpegMemoryReduced(std::span<const std::uint8_t> bytes, int minWidth,
                                                 int minHeight) {
    // Minimums of at least 1 send DecodeJpeg down the reduced path every time, with its check of
    // the full size.
    return DecodeJpeg(bytes, std::max(1, minWidth), std::max(1, minHeight));
}

// Reads only the header; sizes past int range are capped at 0x7FFFFFFF, and a false result leaves
// width and height untouched.
bool ReadJpegSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    if (bytes.empty()) return false;
    JpegDecoder decoder;
    if (!JpegCreateDecoder(&decoder)) return false;
    bool cmyk = false, inverted = false;
    if (!JpegReadHeader(&decoder, bytes.data(), bytes.size(), &cmyk, &inverted)) return false;
    width = int(std::min<JDIMENSION>(decoder.cinfo.image_width, 0x7FFFFFFF));
    height = int(std::min<JDIMENSION>(decoder.cinfo.image_height, 0x7FFFFFFF));
    return true;
}

std::unique_ptr<TBitmap32> LoadJpegStream(QIODevice& stream) {
    return DecodeJpeg(AsSpan(stream.readAll()));
}

std::unique_ptr<TBitmap32> LoadJpegFile(const std::string& fileName) {
    if (!FileExists(fileName)) return nullptr;
    CheckJpegName(fileName);
    bool ok = false;
    const auto bytes = ReadWholeFile(fileName, ok);
    return ok ? DecodeJpeg(bytes) : nullptr;
}

// Dispatches on the lowercased extension; .bmp is read by the bitmap itself, and any other
// extension, or a .bmp that is missing or fails to load, gives null.
std::unique_ptr<TBitmap32> LoadImageByExtension(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    if (ext == ".jpg" || ext == ".jpeg") return LoadJpegFile(fileName);
    if (ext == ".png") return LoadPngFile(fileName);
    if (ext == ".bmp") {
        auto bitmap = std::make_unique<TBitmap32>();
        if (FileExists(fileName) && bitmap->LoadFromFile(fileName)) return bitmap;
    }
    return nullptr;
}

namespace {

std::vector<std::uint8_t> EncodePngOnce(const TBitmap32& bitmap, const TPhotoMetadata* metadata,
                                        int zlibLevel) {
    const PngLayout layout = ChoosePngLayout(bitmap);
    std::vector<std::pair<TColor32, std::uint8_t>> indexOf;
    // Sorted (colour, index) pairs let PackPngRow find a colour's palette entry by binary search.
    for (std::size_t i = 0; i < layout.palette.size(); ++i)
        indexOf.emplace_back(layout.palette[i], std::uint8_t(i));
    std::sort(indexOf.begin(), indexOf.end());
    // Two bytes per pixel covers the widest packed layout, grey with alpha; true colour rows never
    // pass through this buffer.
    std::vector<png_byte> rowBuffer(std::size_t(bitmap.Width()) * 2 + 8);
    std::vector<std::uint8_t> out;
    out.reserve(bitmap.PixelCount() / 2 + 1024);
    PngSink sink{&out};
    PngWriteGuard guard;
    guard.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    if (guard.png) guard.info = png_create_info_struct(guard.png);
    if (!guard.png || !guard.info) throw EImageWriteError("Cannot start the PNG encoder");
    png_set_write_fn(guard.png, &sink, PngWriteData, PngFlush);
    // A negative level keeps libpng's default; levels above 9 are capped at 9.
    if (zlibLevel >= 0) png_set_compression_level(guard.png, std::min(zlibLevel, 9));
    std::string xmp;
    png_text xmpText{};
    // XMP goes into one uncompressed iTXt chunk under the key XML:com.adobe.xmp; xmp and xmpText
    // stay alive in this frame until the chunk is written.
    if (metadata && !metadata->xmp.empty()) {
        xmp.assign(metadata->xmp.begin(), metadata->xmp.end());
        xmpText.compression = PNG_ITXT_COMPRESSION_NONE;
        xmpText.key = const_cast<char*>("XML:com.adobe.xmp");
        xmpText.text = xmp.data();
        xmpText.itxt_length = xmp.size();
        xmpText.lang = const_cast<char*>("");
        xmpText.lang_key = const_cast<char*>("");
    }
    // Any libpng error, including a refused metadata block, becomes EImageWriteError here.
    if (!PngWriteAll(guard.png, guard.info, &bitmap, &layout, &indexOf, rowBuffer.data(), metadata,
                     xmp.empty() ? nullptr : &xmpText))
        throw EImageWriteError("Cannot encode the PNG image");
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const TBitmap32& bitmap, const TPhotoMetadata* metadata,
                                    int zlibLevel) {
    if (bitmap.Empty()) throw EImageWriteError("Cannot encode an empty image");
    // The first attempt carries the metadata; if it throws EImageWriteError, the picture is
    // encoded again without any.
    if (metadata && !metadata->Empty()) {
        // libpng checks the blocks (a profile that does not fit the picture, say);
        // a refused block must not cost the picture.
        try {
            return EncodePngOnce(bitmap, metadata, zlibLevel);
        } catch (const EImageWriteError&) {
            DebugLog("Metadata: PNG encoder refused the photo's metadata, saved without it");
        }
    }
    // Without metadata, an EImageWriteError from this call reaches the caller.
    return EncodePngOnce(bitmap, nullptr, zlibLevel);
}

std::vector<std::uint8_t> EncodeJpeg(const TBitmap32& bitmap, int quality, bool fullChroma,
                                     const TPhotoMetadata* metadata) {
    if (bitmap.Empty()) throw EImageWriteError("Cannot encode an empty image");
    JpegEncoder encoder;
    // Quality is clamped to 0..100, and empty metadata is passed on as none.
    if (!JpegEncodeAll(&encoder, &bitmap, std::clamp(quality, 0, 100), fullChroma,
                       metadata && !metadata->Empty() ? metadata : nullptr))
        throw EImageWriteError("Cannot encode the JPEG image");
    // The bytes are copied out of libjpeg's buffer, which the encoder frees when it goes out of
    // scope.
    return {encoder.buffer, encoder.buffer + encoder.size};
}

void SavePngFile(const std::string& fileName, const TBitmap32& bitmap,
                 const TPhotoMetadata* metadata, int zlibLevel) {
    // An empty name writes nothing and reports nothing; a name not ending in .png throws before
    // any encoding.
    if (fileName.empty()) return;
    if (LowerExtension(fileName) != ".png") throw EAssertionFailed();
    // Encoding finishes before the file is opened, so a failed encode leaves any existing file as
    // it was.
    WriteWholeFile(fileName, EncodePng(bitmap, metadata, zlibLevel));
}

void SaveJpegFile(const std::string& fileName, const TBitmap32& bitmap,
                  const TPhotoMetadata* metadata) {
    if (fileName.empty()) return;
    CheckJpegName(fileName);
    // JPEG files are written at quality 90 with the default, subsampled chroma.
    WriteWholeFile(fileName, EncodeJpeg(bitmap, 90, false, metadata));
}

} // namespace pixmora
