/*
 * Pulls the EXIF, XMP and ICC blocks out of JPEG segments or PNG chunks held in memory, and reads,
 * resets or applies the EXIF orientation. ReadPhotoMetadata checks the signature, hands the bytes
 * to ReadJpeg or ReadPng, then caps each block at kMaxBlock and keeps EXIF only if its TIFF header
 * and first directory lie inside it. Tiff is a byte-order-aware view over an EXIF vector shared by
 * ExifOrientation and MetadataForSave, which writes through it into its own copy.
 * ApplyExifOrientation only remaps pixels.
 */
#include "PhotoMetadata.h"

#include "DebugLog.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace pixmora {
namespace {

// One block of any kind above this is refused: no camera writes such blocks, and the
// inflated PNG forms must not grow without bound.
constexpr std::size_t kMaxBlock = 16u << 20;

// Each id is matched together with the NUL bytes that follow its text, counted in the length given
// to StartsWith: 6, 29, 12 and 18 bytes.
const char kExifId[] = "Exif\0\0";                    // 6 bytes
const char kXmpId[] = "http://ns.adobe.com/xap/1.0/"; // + NUL: 29 bytes
const char kIccId[] = "ICC_PROFILE";                  // + NUL, seq, count: 14
const char kXmpKeyword[] = "XML:com.adobe.xmp";

bool StartsWith(std::span<const std::uint8_t> s, const char* id, std::size_t n) {
    return s.size() >= n && std::memcmp(s.data(), id, n) == 0;
}

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// ------------------------------------------------------------------ JPEG segments

TPhotoMetadata ReadJpeg(std::span<const std::uint8_t> f) {
    // Segments follow the two-byte start marker as FF, a marker byte and, for most markers, a
    // big-endian length that counts itself but not the marker. Only the first EXIF and first XMP
    // APP1 are kept; ICC APP2 chunks are gathered by sequence number and joined after the walk.
    TPhotoMetadata m;
    std::map<int, std::span<const std::uint8_t>> iccChunks;
    int iccCount = 0, iccLast = 0;
    bool iccBad = false;
    std::size_t pos = 2;
    while (pos + 4 <= f.size()) {
        if (f[pos] != 0xFF) {
            DebugLog("Metadata: JPEG segments end early");
            break;
        }
        const std::uint8_t marker = f[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // Start-of-image, TEM and the restart markers have no length field, so only their two
        // marker bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break; // the picture data: no metadata beyond
        const std::size_t length = std::size_t(f[pos + 2]) << 8 | f[pos + 3];
        // A length below 2 would give a negative payload size. Example: length 16 at pos 100 gives
        // 14 payload bytes from 104 and the next segment at 118.
        if (length < 2 || pos + 2 + length > f.size()) {
            DebugLog("Metadata: truncated JPEG segment");
            break;
        }
        const auto payload = f.subspan(pos + 4, length - 2);
        if (marker == 0xE1 && m.exif.empty() && StartsWith(payload, kExifId, 6)) {
            m.exif.assign(payload.begin() + 6, payload.end());
        } else if (marker == 0xE1 && m.xmp.empty() && StartsWith(payload, kXmpId, 29)) {
            m.xmp.assign(payload.begin() + 29, payload.end());
        } else if (marker == 0xE2 && StartsWith(payload, kIccId, 12) && payload.size() >= 14) {
            const int seq = payload[12], count = payload[13];
            // Chunks must come numbered 1..count, in order, with one count.
            if (seq != iccLast + 1 || count == 0 || (iccCount && count != iccCount)) iccBad = true;
            iccCount = count;
            iccLast = seq;
            iccChunks[seq] = payload.subspan(14);
        }
        pos += 2 + length;
    }
    if (!iccChunks.empty()) {
        // Example: chunks 1/3 and 2/3 alone leave iccLast at 2, not 3, so the profile is dropped;
        // a complete set is joined in ascending sequence order because the map iterates by key.
        if (iccBad || iccLast != iccCount || int(iccChunks.size()) != iccCount) {
            DebugLog("Metadata: ICC profile chunks incomplete or out of order, dropped");
        } else {
            for (const auto& [seq, chunk] : iccChunks)
                m.icc.insert(m.icc.end(), chunk.begin(), chunk.end());
        }
    }
    return m;
}

// ------------------------------------------------------------------ PNG chunks

// Inflates a zlib stream, refusing results above kMaxBlock.
bool Inflate(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    // Output is gathered 16 KiB at a time, and only Z_STREAM_END counts as success; `out` may hold
    // partial data on false, which the callers clear.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    out.clear();
    std::uint8_t buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        if (out.size() > kMaxBlock) rc = Z_MEM_ERROR;
        // Input used up with room left in the buffer means the stream stopped before its end;
        // making that an error ends the loop instead of calling inflate again with nothing to
        // read.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Chunks follow the 8-byte signature as a 4-byte big-endian length, a 4-byte type, the data and a
// 4-byte CRC, 12 bytes beyond the data. The first chunk of each wanted kind is used, and IEND
// stops the walk.
TPhotoMetadata ReadPng(std::span<const std::uint8_t> f) {
    TPhotoMetadata m;
    std::size_t pos = 8;
    while (pos + 12 <= f.size()) {
        const std::size_t length = Be32(&f[pos]);
        // Written as a subtraction: pos + 12 ≤ size is already known, so a huge length cannot
        // overflow.
        if (length > f.size() - pos - 12) {
            DebugLog("Metadata: truncated PNG chunk");
            break;
        }
        const std::string type(reinterpret_cast<const char*>(&f[pos + 4]), 4);
        const auto data = f.subspan(pos + 8, length);
        const bool wanted = type == "eXIf" || type == "iCCP" || type == "iTXt";
        // The CRC covers type and data, and is checked only for the three types read here.
        if (wanted && crc32(crc32(0, &f[pos + 4], 4), data.data(), uInt(data.size())) !=
                          Be32(&f[pos + 8 + length])) {
            DebugLog("Metadata: PNG " + type + " chunk with a wrong checksum, dropped");
        } else if (type == "eXIf" && m.exif.empty()) {
            m.exif.assign(data.begin(), data.end());
        } else if (type == "iCCP" && m.icc.empty()) {
            // name (1-79 bytes), NUL, method 0, then the deflated profile
            const auto nul = std::find(data.begin(), data.end(), 0);
            // Example: name "ICC" gives at = 3; method byte data[4] must be 0 and the deflated
            // profile starts at data[5].
            const std::size_t at = std::size_t(nul - data.begin());
            if (nul == data.end() || at == 0 || at > 79 || at + 2 > data.size() ||
                data[at + 1] != 0 || !Inflate(data.subspan(at + 2), m.icc)) {
                m.icc.clear();
                DebugLog("Metadata: malformed PNG colour profile, dropped");
            }
        } else if (type == "iTXt" && m.xmp.empty() && StartsWith(data, kXmpKeyword, 18)) {
            // keyword, NUL, compression flag and method, language NUL, translated NUL, text
            std::size_t at = 18;
            // A chunk too short for the two flag bytes ends the whole chunk walk.
            if (at + 2 > data.size()) break;
            const bool compressed = data[at] != 0;
            at += 2;
            // Skips the language tag and translated keyword, each NUL-terminated; a missing NUL
            // makes find return the end, leaving at = size + 1, which the next test rejects.
            for (int field = 0; field < 2 && at < data.size(); ++field)
                at = std::size_t(std::find(data.begin() + at, data.end(), 0) - data.begin()) + 1;
            if (at > data.size()) {
                DebugLog("Metadata: malformed PNG XMP text, dropped");
            } else if (compressed) {
                if (!Inflate(data.subspan(at), m.xmp)) {
                    m.xmp.clear();
                    DebugLog("Metadata: malformed PNG XMP text, dropped");
                }
            } else {
                m.xmp.assign(data.begin() + at, data.end());
            }
        } else if (type == "IEND") {
            break;
        }
        pos += 12 + length;
    }
    return m;
}

// ------------------------------------------------------------------ EXIF (TIFF) walking

struct Tiff {
    // The view refers to the caller's vector, so Put16 and Put32 change that vector; OpenTiff sets
    // `little`.
    std::vector<std::uint8_t>& b;
    bool little;

    bool Has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
    std::uint32_t U16(std::size_t at) const {
        return little ? b[at] | b[at + 1] << 8 : b[at] << 8 | b[at + 1];
    }
    std::uint32_t U32(std::size_t at) const {
        return little ? std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                            std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24
                      : Be32(&b[at]);
    }
    void Put16(std::size_t at, std::uint32_t v) {
        b[at + (little ? 0 : 1)] = std::uint8_t(v);
        b[at + (little ? 1 : 0)] = std::uint8_t(v >> 8);
    }
    void Put32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + (little ? i : 3 - i)] = std::uint8_t(v >> (8 * i));
    }
    // Offset of the directory at `at` after checking it lies inside; 0 when it does not.
    std::size_t Directory(std::size_t at) const {
        // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte link to the next;
        // with 3 entries, 42 bytes from `at` must lie inside. Offsets below 8 would fall in the
        // header.
        if (at < 8 || !Has(at, 2)) return 0;
        const std::size_t n = U16(at);
        return Has(at, 2 + 12 * n + 4) ? at : 0;
    }
};

// The TIFF view of an EXIF block and its first directory; false when malformed.
bool OpenTiff(std::vector<std::uint8_t>& exif, Tiff& tiff, std::size_t& ifd0) {
    // The four-byte comparison covers the byte-order mark and the number 42 in matching order;
    // bytes 4…7 hold the first directory's offset.
    if (exif.size() < 8) return false;
    if (std::memcmp(exif.data(), "II*\0", 4) == 0)
        tiff.little = true;
    else if (std::memcmp(exif.data(), "MM\0*", 4) == 0)
        tiff.little = false;
    else
        return false;
    ifd0 = tiff.Directory(tiff.U32(4));
    return ifd0 != 0;
}

// Position of a tag's entry in a directory, or 0.
std::size_t FindTag(const Tiff& t, std::size_t dir, std::uint32_t tag) {
    // An entry is tag (2 bytes), type (2), count (4) and value or offset (4); 0 can mean not found
    // because Directory never gives a position below 8.
    const std::size_t n = t.U16(dir);
    for (std::size_t i = 0; i < n; ++i)
        if (t.U16(dir + 2 + 12 * i) == tag) return dir + 2 + 12 * i;
    return 0;
}

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kThumbOffsetTag = 0x0201, kThumbLengthTag = 0x0202;

} // namespace

TPhotoMetadata ReadPhotoMetadata(std::span<const std::uint8_t> file) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    TPhotoMetadata m;
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8)
        m = ReadJpeg(file);
    else if (file.size() >= 8 && std::memcmp(file.data(), kPng, 8) == 0)
        m = ReadPng(file);
    // JPEG blocks are not capped while read, so every block is capped here.
    for (auto* block : {&m.exif, &m.xmp, &m.icc})
        if (block->size() > kMaxBlock) block->clear();
    if (!m.exif.empty()) {
        Tiff t{m.exif, true};
        std::size_t ifd0 = 0;
        if (!OpenTiff(m.exif, t, ifd0)) {
            DebugLog("Metadata: malformed EXIF block, dropped");
            m.exif.clear();
        }
    }
    return m;
}

TPhotoMetadata ReadPhotoMetadataFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return {};
    // Metadata sits in front of the picture data in JPEG files and mostly in PNG ones;
    // the whole file is read because eXIf may follow the pixels.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return ReadPhotoMetadata(bytes);
}

int ExifOrientation(std::span<const std::uint8_t> exif) {
    std::vector<std::uint8_t> copy(exif.begin(), exif.end());
    Tiff t{copy, true};
    std::size_t ifd0 = 0;
    if (!OpenTiff(copy, t, ifd0)) return 1;
    const std::size_t entry = FindTag(t, ifd0, kOrientationTag);
    // A SHORT value sits in the first two bytes of the value field at entry + 8; any other type,
    // and values outside 1…8, give 1.
    if (!entry || t.U16(entry + 2) != 3 /* SHORT */) return 1;
    const int value = int(t.U16(entry + 8));
    return value >= 1 && value <= 8 ? value : 1;
}

// Works on a copy; an EXIF block with a malformed header or first directory is dropped.
TPhotoMetadata MetadataForSave(const TPhotoMetadata& metadata) {
    TPhotoMetadata m = metadata;
    if (m.exif.empty()) return m;
    Tiff t{m.exif, true};
    std::size_t ifd0 = 0;
    if (!OpenTiff(m.exif, t, ifd0)) {
        m.exif.clear();
        return m;
    }
    if (const std::size_t entry = FindTag(t, ifd0, kOrientationTag); entry && t.U16(entry + 2) == 3)
        t.Put16(entry + 8, 1);
    // The second directory describes the thumbnail: unlink it and wipe its picture.
    const std::size_t link = ifd0 + 2 + 12 * t.U16(ifd0);
    // `link` is the next-directory field after IFD0's entries, inside the bounds Directory
    // checked. The thumbnail offset and length are read as 32-bit values from their entries.
    if (const std::size_t ifd1 = t.Directory(t.U32(link))) {
        const std::size_t off = FindTag(t, ifd1, kThumbOffsetTag);
        const std::size_t len = FindTag(t, ifd1, kThumbLengthTag);
        if (off && len) {
            const std::size_t at = t.U32(off + 8), n = t.U32(len + 8);
            // Only a thumbnail wholly inside the block and past the header is touched: one at the
            // very end is cut off, elsewhere its bytes are zeroed so other offsets stay valid.
            if (t.Has(at, n) && at >= 8) {
                if (at + n == m.exif.size())
                    m.exif.resize(at);
                else
                    std::fill_n(m.exif.begin() + std::ptrdiff_t(at), n, 0);
            }
        }
    }
    // Cleared whether or not a thumbnail was found, so readers see no second directory.
    t.Put32(link, 0);
    return m;
}

// Orientations 5…8 swap width and height. Example for 6: a stored 4×3 picture becomes 3×4, and
// display (0, 0) takes stored (0, 2), the bottom-left pixel, turning the picture a quarter
// clockwise.
void ApplyExifOrientation(TBitmap32& bitmap, int orientation) {
    if (orientation < 2 || orientation > 8 || bitmap.Empty()) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    const bool swap = orientation >= 5;
    TBitmap32 out(swap ? h : w, swap ? w : h);
    // Each case says which stored pixel shows at display position (x, y).
    for (int y = 0; y < out.Height(); ++y) {
        TColor32* row = out.ScanLine(y);
        for (int x = 0; x < out.Width(); ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y, sy = x;
                break;
            }
            row[x] = bitmap.Pixel(sx, sy);
        }
    }
    // The result is built apart because an in-place remap would overwrite stored pixels still to
    // be read.
    bitmap.SetSize(out.Width(), out.Height());
    std::copy_n(out.Bits(), out.PixelCount(), bitmap.Bits());
    bitmap.Changed();
}

} // namespace pixmora
