/*
 * Turns a picture into a self-describing byte block and back. Each row is differenced byte-wise
 * against its left neighbour. Rows are grouped into stripes of about 4 MiB, each compressed with
 * zstd on its own, so OpenMP can process stripes in parallel. The layout is the magic text, then
 * width, height and stripe count as little-endian 32-bit values, then each stripe's row count,
 * compressed size and bytes. Decoding checks the whole layout before touching pixels, and assigns
 * to the target only when every stripe succeeded.
 */
#include "SnapshotCodec.h"

#include "Bitmap32.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pixmora {

namespace {

constexpr std::string_view kMagic = "PXSNAP1\n";
constexpr int kLevel = 1;
// Stripes small enough to share the work between cores, large enough to compress well.
constexpr std::size_t kStripeBytes = std::size_t(1) << 22;

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Byte-wise difference from the left neighbour, and back.
void Difference(const TColor32* row, int width, TColor32* out) {
    // Starting at zero makes each row stand alone: its first pixel is stored as itself.
    TColor32 left = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x];
        // Four byte lanes subtracted without borrows between them.
        out[x] = ((p | 0x80808080u) - (left & 0x7F7F7F7Fu)) ^ ((p ^ ~left) & 0x80808080u);
        left = p;
    }
}

void Undifference(TColor32* row, int width) {
    TColor32 left = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 d = row[x];
        // Four byte lanes added without carries between them.
        left = ((d & 0x7F7F7F7Fu) + (left & 0x7F7F7F7Fu)) ^ ((d ^ left) & 0x80808080u);
        row[x] = left;
    }
}

} // namespace

std::vector<std::uint8_t> EncodeSnapshot(const TSceneBitmap& picture) {
    const int w = picture.IsEmpty() ? 0 : picture.Width();
    const int h = picture.IsEmpty() ? 0 : picture.Height();
    const std::size_t rowBytes = std::size_t(w) * 4;
    // Whole rows per stripe, at least one. Example: width 1920 makes 7680-byte rows, and 4194304 /
    // 7680 = 546. So 1080 rows make 2 stripes, of 546 and 534 rows.
    const int rowsPerStripe = rowBytes ? int(std::max<std::size_t>(1, kStripeBytes / rowBytes)) : 1;
    const int stripes = h ? (h + rowsPerStripe - 1) / rowsPerStripe : 0;

    std::vector<std::vector<std::uint8_t>> packed(static_cast<std::size_t>(stripes));
    // A failing stripe is or-ed into failed across threads; the other stripes still run.
    bool failed = false;
#pragma omp parallel for schedule(dynamic) reduction(|| : failed)
    for (int s = 0; s < stripes; ++s)
        try {
            const int y0 = s * rowsPerStripe, y1 = std::min(h, y0 + rowsPerStripe);
            std::vector<TColor32> diff(std::size_t(y1 - y0) * std::size_t(w));
            for (int y = y0; y < y1; ++y)
                Difference(picture.ScanLine(y), w, diff.data() + std::size_t(y - y0) * w);
            const std::size_t rawSize = diff.size() * 4;
            std::vector<std::uint8_t>& out = packed[std::size_t(s)];
            out.resize(ZSTD_compressBound(rawSize));
            // With a checksum a damaged file is refused instead of giving wrong pixels.
            ZSTD_CCtx* cctx = ZSTD_createCCtx();
            ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, kLevel);
            ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
            const std::size_t n =
                cctx ? ZSTD_compress2(cctx, out.data(), out.size(), diff.data(), rawSize) : 0;
            ZSTD_freeCCtx(cctx);
            // A missing context or a zstd error fails the whole snapshot; only a good result trims
            // the buffer to size.
            if (!cctx) failed = true;
            if (ZSTD_isError(n))
                failed = true;
            else if (cctx)
                out.resize(n);
        } catch (...) { // nothing may leave a parallel loop: out of memory fails the snapshot
            failed = true;
        }
    // Failure is an empty vector, distinct from any result, which always holds at least the
    // header.
    if (failed) return {};

    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    std::size_t at = out.size();
    out.resize(at + 12);
    Put32(out, at, std::uint32_t(w));
    Put32(out, at + 4, std::uint32_t(h));
    Put32(out, at + 8, std::uint32_t(stripes));
    for (int s = 0; s < stripes; ++s) {
        // The last stripe may be shorter, so each stripe stores its real row count.
        const int rows = std::min(h - s * rowsPerStripe, rowsPerStripe);
        const std::vector<std::uint8_t>& p = packed[std::size_t(s)];
        at = out.size();
        out.resize(at + 8);
        Put32(out, at, std::uint32_t(rows));
        Put32(out, at + 4, std::uint32_t(p.size()));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

bool DecodeSnapshot(std::span<const std::uint8_t> bytes, TSceneBitmap& picture) {
    const std::size_t head = kMagic.size() + 12;
    if (bytes.size() < head || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        return false;
    const std::uint8_t* p = bytes.data() + kMagic.size();
    const std::uint32_t w = Get32(p), h = Get32(p + 4), stripes = Get32(p + 8);
    // Rejects a zero in only one dimension, a size ImageSizeAllowed refuses, and more stripes than
    // rows, since each stripe needs one row.
    if ((w == 0) != (h == 0) || (w && !ImageSizeAllowed(w, h)) || stripes > h) return false;

    // Where each stripe starts, checked before any pixel is touched.
    struct Stripe {
        std::size_t offset, size;
        int y0, rows;
    };
    std::vector<Stripe> list;
    std::size_t at = head;
    int y = 0;
    for (std::uint32_t s = 0; s < stripes; ++s) {
        // at never exceeds bytes.size() here, and subtracting rather than adding keeps huge values
        // in the file from overflowing the test.
        if (bytes.size() - at < 8) return false;
        const std::uint32_t rows = Get32(bytes.data() + at), size = Get32(bytes.data() + at + 4);
        at += 8;
        if (rows == 0 || rows > h - std::uint32_t(y) || size > bytes.size() - at) return false;
        list.push_back({at, size, y, int(rows)});
        at += size;
        y += int(rows);
    }
    // The stripes must cover exactly h rows and end exactly at the last byte.
    if (std::uint32_t(y) != h || at != bytes.size()) return false;

    TSceneBitmap result(static_cast<int>(w), static_cast<int>(h));
    // Rows of the bitmap are contiguous (32-bit pixels need no padding); the threads
    // write through one pointer taken here.
    TColor32* pixels = h ? result.ScanLine(0) : nullptr;
    bool failed = false;
#pragma omp parallel for schedule(dynamic) reduction(|| : failed)
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Stripe& s = list[i];
        const std::size_t expected = std::size_t(s.rows) * w * 4;
        TColor32* rows = pixels + std::size_t(s.y0) * w;
        const std::size_t n = ZSTD_decompress(rows, expected, bytes.data() + s.offset, s.size);
        // Decoded straight into the bitmap; any size other than the stripe's rows × width fails.
        if (ZSTD_isError(n) || n != expected) {
            failed = true;
            continue;
        }
        // Each row is undone separately because Difference restarted at zero for each row.
        for (int r = 0; r < s.rows; ++r)
            Undifference(rows + std::size_t(r) * w, int(w));
    }
    // On failure the caller's picture is left as it was.
    if (failed) return false;
    result.Changed();
    picture.Assign(result);
    return true;
}

} // namespace pixmora
