// BMP reading and writing for TBitmap32.
//
// Reads the Windows and OS/2 core headers and the info headers up to version 5:
// 1, 4 and 8 bits with a palette (4 and 8 also run-length encoded), 16 and 32 bits
// plain or with bit fields, 24 bits; bottom-up and top-down rows. Every length and
// offset in the file is checked against the data before it is used.

#include "Bitmap32.h"
#include "PixelRect.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace pixmora {

namespace {

// Values of the info header's compression field; ReadHeader refuses any others.
enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Little-endian reads over the file bytes. U8, U16, U32 and At do not check bounds, so each caller
// first proves the range with Has.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool Has(std::size_t offset, std::size_t count) const {
        // Two comparisons instead of offset + count, so the test cannot wrap: with 100 bytes,
        // Has(90, 20) fails because 20 > 10.
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    std::uint32_t U8(std::size_t o) const { return data_[o]; }
    std::uint32_t U16(std::size_t o) const { return data_[o] | (data_[o + 1] << 8); }
    std::uint32_t U32(std::size_t o) const { return U16(o) | (U16(o + 2) << 16); }
    const std::uint8_t* At(std::size_t o) const { return data_.data() + o; }
    std::size_t Size() const { return data_.size(); }

private:
    std::span<const std::uint8_t> data_;
};

// One colour channel packed in a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    // shift is the lowest set bit and max the mask shifted down: 0x7C00 gives shift 10, max 31.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        max = m >> shift;
        // Masks with holes are not bit fields any reader agrees on.
        if ((max & (max + 1)) != 0) mask = 0;
    }
    bool Valid() const { return mask != 0; }
    std::uint32_t Get(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        // Scales with rounding to 0..255: a 5-bit value 16 gives (4080 + 15) / 31 = 132, and 31
        // gives 255.
        return max == 255 ? v : (v * 255 + max / 2) / max;
    }
};

// height is stored positive, with topDown holding the sign; paletteOffset points past any masks
// stored after the info header.
struct Header {
    std::int64_t width = 0, height = 0;
    bool topDown = false;
    std::uint32_t bpp = 0, compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteOffset = 0, paletteEntrySize = 4, dataOffset = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
};

std::optional<Header> ReadHeader(const Reader& r) {
    // 18 bytes cover the 14-byte file header and the info size field.
    if (!r.Has(0, 18) || r.U8(0) != 'B' || r.U8(1) != 'M') return std::nullopt;
    Header h;
    h.dataOffset = r.U32(10);
    const std::uint32_t infoSize = r.U32(14);
    // The whole info header must be present, so every fixed-offset read from it below stays in
    // range.
    if (infoSize < 12 || !r.Has(14, infoSize)) return std::nullopt;
    if (infoSize == 12) { // OS/2 and Windows core header
        // Core headers have 16-bit unsigned sides, no compression field (it stays kRgb) and 3-byte
        // palette entries.
        h.width = r.U16(18);
        h.height = r.U16(20);
        h.bpp = r.U16(24);
        h.paletteEntrySize = 3;
        h.paletteOffset = 14 + 12;
    } else {
        if (infoSize < 40) return std::nullopt;
        h.width = std::int32_t(r.U32(18));
        h.height = std::int32_t(r.U32(22));
        h.bpp = r.U16(28);
        h.compression = r.U32(30);
        h.colorsUsed = r.U32(46);
        h.paletteOffset = 14 + infoSize;
        // Headers of 52 bytes or more hold the colour masks at 54, 58 and 62; from 56 bytes the
        // alpha mask is at 66.
        if (infoSize >= 52) {
            for (int i = 0; i < 3; ++i)
                h.masks[i] = r.U32(54 + 4 * i);
            if (infoSize >= 56) h.masks[3] = r.U32(66);
        } else if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // Masks follow a plain info header.
            const int count = h.compression == kAlphaBitFields ? 4 : 3;
            if (!r.Has(h.paletteOffset, 4 * count)) return std::nullopt;
            for (int i = 0; i < count; ++i)
                h.masks[i] = r.U32(h.paletteOffset + 4 * i);
            // The palette starts after these masks.
            h.paletteOffset += 4 * count;
        }
    }
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    // A negative width turns into 0 and fails, because both sides must be positive; this runs
    // before any pixel buffer exists.
    if (!ImageSizeAllowed(std::uint64_t(std::max<std::int64_t>(h.width, 0)),
                          std::uint64_t(h.height)))
        return std::nullopt;
    switch (h.compression) {
    case kRgb:
        if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
            return std::nullopt;
        break;
    case kRle8:
        // Run-length data is only accepted bottom-up.
        if (h.bpp != 8 || h.topDown) return std::nullopt;
        break;
    case kRle4:
        if (h.bpp != 4 || h.topDown) return std::nullopt;
        break;
    case kBitFields:
    case kAlphaBitFields:
        if (h.bpp != 16 && h.bpp != 32) return std::nullopt;
        break;
    default:
        return std::nullopt; // JPEG or PNG inside a BMP, Huffman 1D...
    }
    return h;
}

// The palette as opaque colours; indexes past its end read as black.
std::array<TColor32, 256> ReadPalette(const Reader& r, const Header& h) {
    std::array<TColor32, 256> palette;
    // Black fills unused entries, so an index past the stored palette still gives a colour; above
    // 8 bits the palette is not used.
    palette.fill(clBlack32);
    if (h.bpp > 8) return palette;
    // colorsUsed 0 means the full 2^bpp entries; the cap keeps a large count inside the array.
    std::size_t count = h.colorsUsed ? h.colorsUsed : (std::size_t(1) << h.bpp);
    count = std::min<std::size_t>(count, 256);
    // The palette ends where the pixels start (when that offset makes sense).
    std::size_t end = h.dataOffset > h.paletteOffset ? h.dataOffset : r.Size();
    end = std::min(end, r.Size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t o = h.paletteOffset + i * h.paletteEntrySize;
        // A partial entry stops the loop and the rest stays black.
        if (o + 3 > end) break;
        palette[i] =
            Color32(std::uint8_t(r.U8(o + 2)), std::uint8_t(r.U8(o + 1)), std::uint8_t(r.U8(o)));
    }
    return palette;
}

bool DecodeRle(const Reader& r, const Header& h, const std::array<TColor32, 256>& palette,
               TBitmap32& out) {
    const int w = int(h.width), ht = int(h.height);
    // Pixels no code reaches, skipped by a move or after an early end, keep palette[0].
    out.SetSize(w, ht, palette[0]);
    std::size_t p = h.dataOffset;
    int x = 0, row = 0; // row counts from the bottom
    const bool four = h.compression == kRle4;
    auto put = [&](std::uint32_t index) {
        // Pixels past the image are dropped, but x still advances so the rest of the run lands
        // where it belongs.
        if (x < w && row < ht) out.SetPixel(x, ht - 1 - row, palette[index & 0xFF]);
        ++x;
    };
    // Running out of data without an end marker keeps what was decoded and still succeeds.
    while (r.Has(p, 2) && row < ht) {
        const std::uint32_t count = r.U8(p), value = r.U8(p + 1);
        p += 2;
        if (count > 0) { // a run
            for (std::uint32_t i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move right and up
            if (!r.Has(p, 2)) break;
            x += int(r.U8(p));
            row += int(r.U8(p + 1));
            p += 2;
        } else { // `value` literal pixels, padded to 16 bits
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            // A literal that runs past the data fails the whole load, unlike a cut-off code pair.
            if (!r.Has(p, bytes)) return false;
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint32_t b = r.U8(p + (four ? i / 2 : i));
                put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
            }
            // Rounded up to an even byte count: an 8-bit literal of 3 reads 3 bytes and skips 4; a
            // 4-bit literal of 3 reads 2 and skips 2.
            p += (bytes + 1) & ~std::size_t(1);
        }
    }
    return true;
}

bool DecodeRows(const Reader& r, const Header& h, const std::array<TColor32, 256>& palette,
                TBitmap32& out) {
    const int w = int(h.width), ht = int(h.height);
    // Rows pad to 4 bytes: width 3 at 24 bits is 72 bits, a stride of 12 bytes and a last row of
    // 9, so 12·(ht−1)+9 bytes are needed.
    const std::size_t stride = ((std::size_t(w) * h.bpp + 31) / 32) * 4;
    // The last row need not carry its padding.
    const std::size_t lastRow = (std::size_t(w) * h.bpp + 7) / 8;
    // ReadHeader guarantees ht ≥ 1; this one check covers every pixel read below.
    if (!r.Has(h.dataOffset, stride * (ht - 1) + lastRow)) return false;

    Channel red, green, blue, alpha;
    bool explicitAlpha = false; // a bit-field file that names an alpha mask means it
    if (h.bpp == 16 || h.bpp == 32) {
        std::uint32_t m[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
        const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
        // Files without bit fields, or with all-zero colour masks, get 5-5-5 with no alpha at 16
        // bits, and 8-8-8 with the top byte as alpha at 32 bits.
        if (!fields || (m[0] | m[1] | m[2]) == 0) {
            if (h.bpp == 16) {
                m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F, m[3] = 0;
            } else {
                m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF, m[3] = 0xFF000000u;
            }
        } else {
            explicitAlpha = m[3] != 0;
        }
        red = Channel(m[0]), green = Channel(m[1]), blue = Channel(m[2]), alpha = Channel(m[3]);
        // A missing or holed colour mask fails the load; an invalid alpha mask only makes every
        // pixel's alpha 255.
        if (!red.Valid() || !green.Valid() || !blue.Valid()) return false;
    }

    out.SetSize(w, ht);
    bool anyAlpha = false;
    for (int y = 0; y < ht; ++y) {
        const std::uint8_t* src = r.At(h.dataOffset + stride * std::size_t(y));
        // Bottom-up files store the last scanline first.
        TColor32* dst = out.ScanLine(h.topDown ? y : ht - 1 - y);
        switch (h.bpp) {
        case 1:
            for (int x = 0; x < w; ++x)
                dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                dst[x] = palette[src[x]];
            break;
        case 24:
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = Color32(src[2], src[1], src[0]);
            break;
        case 16:
        case 32:
            for (int x = 0; x < w; ++x) {
                std::uint32_t v;
                if (h.bpp == 16) {
                    v = src[0] | (src[1] << 8);
                    src += 2;
                } else {
                    v = std::uint32_t(src[0]) | (std::uint32_t(src[1]) << 8) |
                        (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[3]) << 24);
                    src += 4;
                }
                const std::uint32_t a = alpha.Valid() ? alpha.Get(v) : 255;
                anyAlpha |= a != 0;
                dst[x] = Color32(std::uint8_t(red.Get(v)), std::uint8_t(green.Get(v)),
                                 std::uint8_t(blue.Get(v)), std::uint8_t(a));
            }
            break;
        }
    }
    // Plain 32-bit files often leave the fourth byte 0: that means "no alpha".
    if (alpha.Valid() && !anyAlpha && !explicitAlpha)
        MakeOpaque(std::span<TColor32>(out.Bits(), out.PixelCount()));
    return true;
}

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

} // namespace

bool TBitmap32::LoadFromMemory(std::span<const std::uint8_t> bytes) {
    const Reader r(bytes);
    const auto header = ReadHeader(r);
    if (!header) return false;
    const auto palette = ReadPalette(r, *header);
    // Decoding goes into a separate image, so a failure leaves this one as it was; on success only
    // size and pixels are taken, and drawing properties, outer colour and the change handler stay.
    TBitmap32 decoded;
    const bool ok = header->compression == kRle8 || header->compression == kRle4
                        ? DecodeRle(r, *header, palette, decoded)
                        : DecodeRows(r, *header, palette, decoded);
    if (!ok) return false;
    width_ = decoded.width_;
    height_ = decoded.height_;
    pixels_ = std::move(decoded.pixels_);
    Changed();
    return true;
}

bool TBitmap32::LoadFromStream(QIODevice& stream) {
    // Everything from the stream's current position to its end becomes the input.
    const QByteArray data = stream.readAll();
    return LoadFromMemory(
        {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())});
}

bool TBitmap32::LoadFromFile(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return LoadFromStream(file);
}

std::vector<std::uint8_t> TBitmap32::SaveToMemory(bool withAlpha) const {
    const std::uint32_t bpp = withAlpha ? 32 : 24;
    // A 108-byte version 4 header carries the four masks; the 24-bit file uses the plain 40-byte
    // header.
    const std::uint32_t infoSize = withAlpha ? 108 : 40; // version 4 header carries the alpha mask
    const std::size_t stride = ((std::size_t(width_) * bpp + 31) / 32) * 4;
    const std::size_t dataSize = stride * std::size_t(height_);
    const std::size_t offset = 14 + infoSize;
    std::vector<std::uint8_t> b;
    b.reserve(offset + dataSize);
    b.push_back('B');
    b.push_back('M');
    Put32(b, std::uint32_t(offset + dataSize));
    Put32(b, 0);
    Put32(b, std::uint32_t(offset));
    Put32(b, infoSize);
    Put32(b, std::uint32_t(width_));
    // A positive height means bottom-up, so rows are written from the last scanline up.
    Put32(b, std::uint32_t(height_)); // bottom-up, as most readers expect
    Put16(b, 1);
    Put16(b, bpp);
    // Bit fields with explicit masks make readers take the fourth byte as alpha.
    Put32(b, withAlpha ? kBitFields : kRgb);
    Put32(b, std::uint32_t(dataSize));
    Put32(b, 2835); // 72 dpi
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    if (withAlpha) {
        Put32(b, 0x00FF0000u);
        Put32(b, 0x0000FF00u);
        Put32(b, 0x000000FFu);
        Put32(b, 0xFF000000u);
        Put32(b, 0x73524742u);         // 'sRGB' colour space
        // 40 bytes of basic header, 16 of masks, 4 of colour space and these 48 give the 108
        // declared.
        b.insert(b.end(), 36 + 12, 0); // end points and gamma, unused with sRGB
    }
    for (int y = height_ - 1; y >= 0; --y) {
        const TColor32* row = ScanLine(y);
        const std::size_t start = b.size();
        if (withAlpha) {
            for (int x = 0; x < width_; ++x)
                Put32(b, row[x]);
        } else {
            for (int x = 0; x < width_; ++x) {
                b.push_back(BlueComponent(row[x]));
                b.push_back(GreenComponent(row[x]));
                b.push_back(RedComponent(row[x]));
            }
        }
        // Each row is zero-padded to the stride: width 3 at 24 bits writes 9 bytes and 3 of
        // padding.
        b.resize(start + stride, 0);
    }
    return b;
}

bool TBitmap32::SaveToStream(QIODevice& stream, bool withAlpha) const {
    const auto bytes = SaveToMemory(withAlpha);
    // Succeeds only when every byte was written.
    return stream.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
}

bool TBitmap32::SaveToFile(const std::string& fileName, bool withAlpha) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file untouched.
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!SaveToStream(file, withAlpha)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace pixmora
