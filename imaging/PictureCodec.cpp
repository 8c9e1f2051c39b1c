/*
 * Loads and saves pictures through Qt's image I/O, with paths of its own where Qt's do not suit.
 * Loading reads the whole stream once: BMP bytes go to the toolkit decoder, others to a
 * QImageReader bounded by the program's size limits, and the same bytes are parsed for metadata so
 * ApplyExifOrientation can turn the pixels. SavePictureFile picks the encoder from the extension
 * and SavePictureStream from the alpha; GIF is written by the palette builder and LZW coder here,
 * JPEG and PNG with metadata by EncodeJpeg and EncodePng, the rest by QImageWriter.
 */
#include "PictureCodec.h"

#include "ImageIO.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace pixmora {

namespace {

// Quality of SavePictureFile's JPEGs when the options name none.
constexpr int kDefaultJpegQuality = 90;

// QFileInfo::suffix is the text after the last dot; "photo.JPG" gives "jpg".
std::string LowerExtension(const std::string& fileName) {
    std::string ext = QFileInfo(QString::fromStdString(fileName)).suffix().toStdString();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Qt's format name of the encoder for a lower-case extension, or null.
const char* EncoderFor(const std::string& ext) {
    // A null result makes SavePictureFile fail before the target is opened.
    if (ext == "jpg" || ext == "jpeg") return "jpeg";
    if (ext == "bmp") return "bmp";
    if (ext == "png") return "png";
    if (ext == "tif" || ext == "tiff") return "tiff";
    if (ext == "gif") return "gif";
    return nullptr;
}

// Items are whitespace-separated name=value pairs with a case-insensitive name; each quality in
// 0…100 replaces the one before and invalid ones are ignored. Example: "Quality=75 quality=abc"
// gives 75; no item gives 90.
int QualityFromOptions(const std::string& options) {
    int quality = kDefaultJpegQuality;
    std::istringstream items(options);
    std::string item;
    while (items >> item) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string name = item.substr(0, eq);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (name != "quality") continue;
        bool ok = false;
        const int value = QString::fromStdString(item.substr(eq + 1)).toInt(&ok);
        if (ok && value >= 0 && value <= 100) quality = value;
    }
    return quality;
}

// Decodes whatever the reader holds; refuses oversized pictures before reading them.
bool Decode(QImageReader& reader, QImage& out) {
    // The same limit as the strict readers; Qt's own default would refuse
    // pictures our readers accept.
    static const bool limitSet = [] {
        // Qt's limit is in MiB, hence the shift; the static initialiser runs once and the limit
        // holds for every reader.
        QImageReader::setAllocationLimit(int(kMaxImageBytes >> 20));
        return true;
    }();
    (void)limitSet;
    reader.setDecideFormatFromContent(true);
    // JPEG and PNG orientations are applied by ApplyExifOrientation, as on every other
    // reading path; Qt keeps the TIFF tag's.
    const QByteArray format = reader.format();
    // LoadPictureStream turns JPEG and PNG itself; Qt turning them too would apply the orientation
    // twice.
    reader.setAutoTransform(format != "jpeg" && format != "png");
    // A size known from the header is checked before pixel memory is allocated; the decoded
    // picture is checked again for readers that report none.
    const QSize size = reader.size();
    if (size.isValid() && !ImageSizeAllowed(size.width(), size.height())) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    if (!ImageSizeAllowed(image.width(), image.height())) return false;
    out = std::move(image);
    return true;
}

// BMP goes through the raster toolkit's reader, the one BMP reader of the program: Qt's
// widens 5- and 6-bit channels by shifting, so a white 16-bit picture would open as grey.
bool IsBmp(const QByteArray& bytes) {
    return bytes.startsWith("BM");
}

bool DecodeBmp(const QByteArray& bytes, TSceneBitmap& bitmap) {
    TBitmap32 pixels;
    if (!pixels.LoadFromMemory(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}))
        return false;
    bitmap.AssignFrom(pixels);
    return true;
}

// ---------------------------------------------------------------- GIF writing
// Qt reads GIF but cannot write it. A GIF holds one palette of up to 256 colours:
// pictures with few colours keep them exactly; others are reduced by median cut.
// Pixels with alpha below 128 become the one transparent entry.

struct GifPalette {
    // colours holds RGB with alpha cleared; only one of exact and lookup is filled, and EncodeGif
    // picks by whether lookup is empty.
    std::vector<TColor32> colours; // opaque RGB entries
    int transparentIndex = -1;
    std::vector<std::uint8_t> lookup; // 15-bit RGB -> index, for reduced palettes
    std::unordered_map<TColor32, std::uint8_t> exact;
};

GifPalette BuildGifPalette(const TBitmap32& b) {
    GifPalette pal;
    bool anyTransparent = false;
    std::unordered_map<TColor32, std::uint32_t> counts;
    for (std::size_t i = 0; i < b.PixelCount(); ++i) {
        const TColor32 c = b.Bits()[i];
        if ((c >> 24) < 128) {
            anyTransparent = true;
            continue;
        }
        // Counting stops adding colours once 257 are seen, which already proves the exact palette
        // cannot hold them; afterwards only the keys are used.
        if (counts.size() <= 256) ++counts[c & 0xFFFFFFu];
    }
    // One index stays free for the transparent entry.
    const std::size_t room = anyTransparent ? 255 : 256;
    if (counts.size() <= room) {
        for (const auto& [c, n] : counts) {
            pal.exact[c] = std::uint8_t(pal.colours.size());
            pal.colours.push_back(c);
        }
    } else {
        // Median cut over a 5-bit-per-channel histogram.
        std::vector<std::uint32_t> histogram(32768);
        for (std::size_t i = 0; i < b.PixelCount(); ++i) {
            const TColor32 c = b.Bits()[i];
            if ((c >> 24) < 128) continue;
            // The top 5 bits of red, green and blue become bits 10–14, 5–9 and 0–4. Example:
            // 0xFF8040 gives 31, 16 and 8, index 32264.
            ++histogram[((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F)];
        }
        // Each occupied cell once; a box is a range of this vector.
        std::vector<std::uint16_t> cells;
        for (std::uint32_t i = 0; i < 32768; ++i)
            if (histogram[i]) cells.push_back(std::uint16_t(i));
        struct Box {
            std::size_t begin, end;
        };
        const auto channel = [](std::uint16_t cell, int ch) {
            return (cell >> (10 - 5 * ch)) & 31;
        };
        std::vector<Box> boxes{{0, cells.size()}};
        // Cells are distinct, so a box of two or more differs in some channel; the loop ends with
        // `room` boxes or when every box is one cell.
        while (boxes.size() < room) {
            // Split the box with the widest channel range that can still be split.
            int best = -1, bestCh = 0, bestRange = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].end - boxes[i].begin < 2) continue;
                for (int ch = 0; ch < 3; ++ch) {
                    int lo = 31, hi = 0;
                    for (std::size_t k = boxes[i].begin; k < boxes[i].end; ++k) {
                        lo = std::min(lo, channel(cells[k], ch));
                        hi = std::max(hi, channel(cells[k], ch));
                    }
                    if (hi - lo > bestRange) best = int(i), bestCh = ch, bestRange = hi - lo;
                }
            }
            if (best < 0) break;
            Box& box = boxes[best];
            std::sort(cells.begin() + box.begin, cells.begin() + box.end,
                      [&](std::uint16_t x, std::uint16_t y) {
                          return channel(x, bestCh) < channel(y, bestCh);
                      });
            // Cut where half of the box's pixels lie on each side.
            std::uint64_t total = 0, run = 0;
            for (std::size_t k = box.begin; k < box.end; ++k)
                total += histogram[cells[k]];
            // The cut keeps at least one cell on each side. Example: weights 1, 1, 6 total 8; half
            // is not reached before the last cell, so the cut falls before the 6.
            std::size_t cut = box.begin + 1;
            for (std::size_t k = box.begin; k < box.end - 1; ++k) {
                run += histogram[cells[k]];
                cut = k + 1;
                if (run * 2 >= total) break;
            }
            // box is not read after push_back, which may move the vector's storage; the end is set
            // through boxes[best].
            boxes.push_back({cut, box.end});
            boxes[best].end = cut;
        }
        for (const Box& box : boxes) {
            std::uint64_t n = 0, r = 0, g = 0, bl = 0;
            for (std::size_t k = box.begin; k < box.end; ++k) {
                const std::uint64_t w = histogram[cells[k]];
                n += w;
                // Each 5-bit value is widened to 0…255 and weighted by its pixel count.
                r += w * (channel(cells[k], 0) * 255 / 31);
                g += w * (channel(cells[k], 1) * 255 / 31);
                bl += w * (channel(cells[k], 2) * 255 / 31);
            }
            pal.colours.push_back(
                n ? Color32(std::uint8_t(r / n), std::uint8_t(g / n), std::uint8_t(bl / n)) &
                        0xFFFFFFu
                  : 0u);
        }
        // Each of the 32768 cells maps to its nearest palette colour by squared distance weighted
        // 3:4:2 on red, green and blue.
        pal.lookup.resize(32768);
        for (std::uint32_t i = 0; i < 32768; ++i) {
            const int r = int((i >> 10) & 31) * 255 / 31, g = int((i >> 5) & 31) * 255 / 31,
                      bl = int(i & 31) * 255 / 31;
            int best = 0, bestDist = 1 << 30;
            for (std::size_t k = 0; k < pal.colours.size(); ++k) {
                const TColor32 c = pal.colours[k];
                const int dr = r - int(RedComponent(c)), dg = g - int(GreenComponent(c)),
                          db = bl - int(BlueComponent(c));
                const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (d < bestDist) best = int(k), bestDist = d;
            }
            pal.lookup[i] = std::uint8_t(best);
        }
    }
    // Appended last; room 255 keeps its index at most 255.
    if (anyTransparent) {
        pal.transparentIndex = int(pal.colours.size());
        pal.colours.push_back(0);
    }
    // Reached only by a picture with no pixels: the table gets one black entry.
    if (pal.colours.empty()) pal.colours.push_back(0);
    return pal;
}

// Packs codes least significant bit first into sub-blocks of up to 255 bytes, each preceded by its
// length. Fewer than 8 bits stay pending between calls, so a 12-bit code fits acc_; Finish writes
// the last partial byte, the pending block and a zero-length terminator.
class GifBitWriter {
public:
    explicit GifBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(std::uint32_t code, int bits) {
        acc_ |= code << count_;
        count_ += bits;
        while (count_ >= 8) {
            Byte(std::uint8_t(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish() {
        if (count_ > 0) Byte(std::uint8_t(acc_));
        if (!block_.empty()) Flush();
        out_.push_back(0); // block terminator
    }

private:
    void Byte(std::uint8_t b) {
        block_.push_back(b);
        if (block_.size() == 255) Flush();
    }
    void Flush() {
        out_.push_back(std::uint8_t(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

std::vector<std::uint8_t> EncodeGif(const TBitmap32& b) {
    const GifPalette pal = BuildGifPalette(b);
    // The smallest power of two holding the palette: 5 colours give 3 bits and 8 entries, 3 of
    // them black padding.
    int tableBits = 1;
    while ((1u << tableBits) < pal.colours.size())
        ++tableBits;
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    const auto put16 = [&](int v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    put16(b.Width());
    put16(b.Height());
    // Global table present (0x80), 8-bit colour resolution (0x70) and the table size, then
    // background index 0 and aspect 0.
    out.push_back(std::uint8_t(0x80 | 0x70 | (tableBits - 1)));
    out.push_back(0);
    out.push_back(0);
    for (std::size_t i = 0; i < (std::size_t(1) << tableBits); ++i) {
        const TColor32 c = i < pal.colours.size() ? pal.colours[i] : 0;
        out.push_back(RedComponent(c));
        out.push_back(GreenComponent(c));
        out.push_back(BlueComponent(c));
    }
    if (pal.transparentIndex >= 0) {
        // Graphic control extension: size 4, flag 1 for a transparent index, delay 0, the index,
        // terminator.
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(pal.transparentIndex), 0});
    }
    out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(b.Width());
    put16(b.Height());
    out.push_back(0);

    // GIF requires a minimum code size of at least 2. With 8: clear 256, end 257, codes start at 9
    // bits.
    const int minCodeSize = std::max(2, tableBits);
    out.push_back(std::uint8_t(minCodeSize));
    const std::uint32_t clear = 1u << minCodeSize, end = clear + 1;
    // (prefix code, next index) -> code; 0 means none.
    std::vector<std::uint16_t> table(std::size_t(4096) * 256);
    GifBitWriter bits(out);
    int codeSize = minCodeSize + 1;
    std::uint32_t maxCode = end;
    bits.Put(clear, codeSize);
    const auto indexOf = [&](TColor32 c) -> std::uint32_t {
        if ((c >> 24) < 128) return std::uint32_t(pal.transparentIndex);
        if (pal.lookup.empty()) return pal.exact.at(c & 0xFFFFFFu);
        return pal.lookup[((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F)];
    };
    // Encode refuses empty pictures, so pixel 0 exists.
    std::uint32_t prefix = indexOf(b.Bits()[0]);
    for (std::size_t i = 1; i < b.PixelCount(); ++i) {
        const std::uint32_t k = indexOf(b.Bits()[i]);
        // While prefix plus k already has a code the string grows; otherwise prefix is written,
        // prefix plus k gets the next code and k starts a new string. New codes start after end,
        // so 0 never marks one.
        std::uint16_t& next = table[std::size_t(prefix) * 256 + k];
        if (next) {
            prefix = next;
            continue;
        }
        bits.Put(prefix, codeSize);
        // 4095 is the largest 12-bit code; once reached, a clear code is sent and the table
        // restarts instead.
        if (maxCode < 4095) {
            next = std::uint16_t(++maxCode);
            // With minimum 8 the width goes from 9 to 10 bits when maxCode reaches 512.
            if (maxCode >= (1u << codeSize)) ++codeSize;
        } else {
            // The table is full: start a new one.
            bits.Put(clear, codeSize);
            std::fill(table.begin(), table.end(), 0);
            codeSize = minCodeSize + 1;
            maxCode = end;
        }
        prefix = k;
    }
    // The last string, the end code and the 0x3B trailer close the file.
    bits.Put(prefix, codeSize);
    bits.Put(end, codeSize);
    bits.Finish();
    out.push_back(0x3B);
    return out;
}

// JPEGs at high quality keep the colour at full resolution: the stream form serves
// undo snapshots, which should come back as close to the picture as JPEG allows.
constexpr int kFullChromaQuality = 90;

bool WriteAll(QIODevice& device, const std::vector<std::uint8_t>& bytes) {
    return device.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
}

// `metadata` (EXIF, XMP, ICC) goes into JPEG and PNG files; other formats drop it.
bool Encode(const TSceneBitmap& bitmap, QIODevice& device, const char* format, int quality,
            const TPhotoMetadata* metadata = nullptr) {
    // GIF and JPEG always use the encoders here, PNG only when there is metadata to embed, the
    // rest QImageWriter; an EImageWriteError becomes false.
    if (bitmap.IsEmpty()) return false;
    if (std::strcmp(format, "gif") == 0) {
        TBitmap32 pixels;
        bitmap.AssignTo(pixels);
        return WriteAll(device, EncodeGif(pixels));
    }
    if (std::strcmp(format, "jpeg") == 0) {
        TBitmap32 pixels;
        bitmap.AssignTo(pixels);
        try {
            return WriteAll(device, EncodeJpeg(pixels, quality, quality >= kFullChromaQuality,
                                               metadata));
        } catch (const EImageWriteError&) {
            return false;
        }
    }
    if (std::strcmp(format, "png") == 0 && metadata && !metadata->Empty()) {
        TBitmap32 pixels;
        bitmap.AssignTo(pixels);
        try {
            return WriteAll(device, EncodePng(pixels, metadata));
        } catch (const EImageWriteError&) {
            return false;
        }
    }
    QImageWriter writer(&device, format);
    if (quality >= 0) writer.setQuality(quality);
    // Formats without alpha (24-bit BMP) get the colour values as stored.
    return writer.write(bitmap.Image());
}

} // namespace

std::string PictureFileTypes() {
    return "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico";
}

bool LoadPictureFile(const std::string& fileName, TSceneBitmap& bitmap,
                     TPhotoMetadata* metadata) {
    const QString name = QString::fromStdString(fileName);
    // Rejects empty names and anything that is not a regular file, such as a folder.
    if (fileName.empty() || !QFileInfo(name).isFile()) return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return LoadPictureStream(bitmap, file, metadata);
}

std::string PictureLoadFailure(const std::string& fileName) {
    const QFileInfo info(QString::fromStdString(fileName));
    // Checks go from the most basic cause on and the first failing one is reported; a file passing
    // all is called damaged.
    if (fileName.empty() || !info.exists()) return "the file does not exist";
    if (info.isDir()) return "it is a folder";
    if (!info.isReadable()) return "the file cannot be read";
    QImageReader reader(info.filePath());
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return "it is not a picture of a type this program opens";
    const QSize size = reader.size();
    if (size.isValid() && !ImageSizeAllowed(size.width(), size.height()))
        return "it is too large (" + std::to_string(size.width()) + " x " +
               std::to_string(size.height()) + " pixels)";
    return "the file is damaged";
}

bool SavePictureFile(const TSceneBitmap& bitmap, const std::string& fileName,
                     const std::string& options, const TPhotoMetadata* metadata) {
    const std::string ext = LowerExtension(fileName);
    const char* format = EncoderFor(ext);
    if (!format) return false;
    // QSaveFile replaces the target only on commit, so after cancelWriting a failed encode leaves
    // an existing file as it was.
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Only JPEG takes a quality; others get −1, which keeps Qt's default.
    const int quality = std::string(format) == "jpeg" ? QualityFromOptions(options) : -1;
    if (!Encode(bitmap, file, format, quality, metadata)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SavePictureStream(const TSceneBitmap& bitmap, QIODevice& stream) {
    bool transparent = false;
    // Stops at the first pixel with alpha below 255; an empty bitmap skips the scan and Encode
    // then refuses it.
    for (int y = 0; y < bitmap.Height() && !transparent && !bitmap.IsEmpty(); ++y) {
        const TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (AlphaComponent(row[x]) < 255) {
                transparent = true;
                break;
            }
        }
    }
    // Transparency needs PNG; opaque pictures go to JPEG at 100, which keeps the colour at full
    // resolution.
    return transparent ? Encode(bitmap, stream, "png", -1) : Encode(bitmap, stream, "jpeg", 100);
}

bool LoadPictureStream(TSceneBitmap& bitmap, QIODevice& stream, TPhotoMetadata* metadata) {
    QByteArray bytes = stream.readAll();
    // BMP returns here without filling metadata or applying an orientation.
    if (IsBmp(bytes)) return DecodeBmp(bytes, bitmap);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!Decode(reader, image)) return false;
    // Metadata comes from the same bytes Qt decoded, so the orientation belongs to these pixels.
    const TPhotoMetadata found = ReadPhotoMetadata(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    const int orientation = ExifOrientation(found.exif);
    // Only orientations above 1 go through TBitmap32, the form ApplyExifOrientation works on;
    // metadata is written only after the picture loaded.
    if (orientation > 1) {
        TBitmap32 pixels;
        TSceneBitmap decoded;
        decoded.AssignImage(image);
        decoded.AssignTo(pixels);
        ApplyExifOrientation(pixels, orientation);
        bitmap.AssignFrom(pixels);
    } else {
        bitmap.AssignImage(image);
    }
    if (metadata) *metadata = found;
    return true;
}

} // namespace pixmora
