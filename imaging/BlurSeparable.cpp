/*
 * Runs one pass of a separable kernel over a 32-bit image, along rows or along columns, with
 * mirrored edges. ConvolveRows copies each row into a float buffer padded on both sides with
 * mirrored pixels, so every tap becomes a plain shifted read. ConvolveColumns reads whole mirrored
 * source rows as bytes. Both add the weighted taps into a float accumulator piece by piece, then
 * round and store one output row. Rows run through ParallelRows, and the plain or AVX2 kernels are
 * chosen once per call.
 */
#include "BlurSeparable.h"

#include "BlurSimd.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pixmora::blurdetail {

namespace {

// 2048 floats are 8 KB, or 512 pixels; being a multiple of 4, a piece never splits a pixel.
constexpr int kPiece = 2048; // floats of a row summed at a time

// The inner loops, in a plain and an AVX2 form.
[[gnu::always_inline]] inline void AddFloatsBody(float* acc, const float* src, int count, float w,
                                                 bool first) {
    // The first tap assigns instead of adding, so the reused accumulator needs no zeroing between
    // rows.
    if (first)
        for (int j = 0; j < count; ++j)
            acc[j] = w * src[j];
    else
        for (int j = 0; j < count; ++j)
            acc[j] += w * src[j];
}

[[gnu::always_inline]] inline void AddBytesBody(float* acc, const std::uint8_t* src, int count,
                                                float w, bool first) {
    if (first)
        for (int j = 0; j < count; ++j)
            acc[j] = w * float(src[j]);
    else
        for (int j = 0; j < count; ++j)
            acc[j] += w * float(src[j]);
}

[[gnu::always_inline]] inline void FinishBody(const float* acc, int count, std::uint8_t* out,
                                              bool opaqueAlpha) {
    for (int j = 0; j < count; ++j)
        out[j] = RoundByte(acc[j]);
    // Bytes 3, 7, 11, … are the alpha of each pixel in blue, green, red, alpha order; they are
    // overwritten after rounding.
    if (opaqueAlpha)
        for (int j = 3; j < count; j += 4)
            out[j] = 255;
}

// Each body gets a Plain and an Avx2 function; PIXMORA_BLUR_PICK chooses between them.
PIXMORA_BLUR_KERNEL(AddFloats, (float* acc, const float* src, int count, float w, bool first),
                    (acc, src, count, w, first))
PIXMORA_BLUR_KERNEL(AddBytes, (float* acc, const std::uint8_t* src, int count, float w, bool first),
                    (acc, src, count, w, first))
PIXMORA_BLUR_KERNEL(Finish, (const float* acc, int count, std::uint8_t* out, bool opaqueAlpha),
                    (acc, count, out, opaqueAlpha))

} // namespace

void ConvolveRows(const TBitmap32& src, TBitmap32& dst, const SeparableTaps& taps,
                  bool opaqueAlpha) {
    const int w = src.Width();
    const int h = src.Height();
    // The resize happens before the empty check, so an empty src still leaves dst at its size.
    if (dst.Width() != w || dst.Height() != h) dst.SetSize(w, h);
    if (src.Empty()) return;
    const auto addFloats = PIXMORA_BLUR_PICK(AddFloats);
    const auto finish = PIXMORA_BLUR_PICK(Finish);
    // pad is the largest tap reach; offsets −2…2 give pad 2, and the extended row holds w + 4
    // pixels.
    int pad = 0;
    for (int off : taps.offset)
        pad = std::max(pad, std::abs(off));
    const int count = w * 4;
    const int ntaps = int(taps.weight.size());
    struct Scratch {
        std::vector<float> ext, acc;
    };
    ParallelRows(
        h, w,
        [&] {
            // The padded float row and the accumulator are allocated in each Scratch rather than
            // per row.
            return Scratch{std::vector<float>(std::size_t(w + 2 * pad) * 4),
                           std::vector<float>(static_cast<std::size_t>(count))};
        },
        [&](int y, Scratch& scratch) {
            std::vector<float>& ext = scratch.ext;
            std::vector<float>& acc = scratch.acc;
            const std::uint8_t* row = reinterpret_cast<const std::uint8_t*>(src.ScanLine(y));
            // Extended pixel i + pad holds source pixel MirrorIndex(i, w); for example, i = −1
            // reads pixel 1.
            for (int i = -pad; i < w + pad; ++i) {
                const std::uint8_t* p = row + std::size_t(MirrorIndex(i, w)) * 4;
                float* e = ext.data() + std::size_t(i + pad) * 4;
                e[0] = p[0];
                e[1] = p[1];
                e[2] = p[2];
                e[3] = p[3];
            }
            // In pieces that stay in the first-level cache while every tap is added.
            for (int j0 = 0; j0 < count; j0 += kPiece) {
                const int len = std::min(kPiece, count - j0);
                float* a = acc.data() + j0;
                for (int t = 0; t < ntaps; ++t) {
                    const float wt = taps.weight[std::size_t(t)];
                    // The shift is whole pixels (offset·4 floats), so each channel only meets the
                    // same channel.
                    const float* e =
                        ext.data() + std::size_t(taps.offset[std::size_t(t)] + pad) * 4 + j0;
                    addFloats(a, e, len, wt, t == 0);
                }
            }
            // Rounding waits until every piece has all its taps.
            finish(acc.data(), count, reinterpret_cast<std::uint8_t*>(dst.ScanLine(y)),
                   opaqueAlpha);
        });
}

// Mirroring is vertical here: each tap reads a whole source row, so no padded copy is needed.
void ConvolveColumns(const TBitmap32& src, TBitmap32& dst, const SeparableTaps& taps,
                     bool opaqueAlpha) {
    const int w = src.Width();
    const int h = src.Height();
    if (dst.Width() != w || dst.Height() != h) dst.SetSize(w, h);
    if (src.Empty()) return;
    const auto addBytes = PIXMORA_BLUR_PICK(AddBytes);
    const auto finish = PIXMORA_BLUR_PICK(Finish);
    const int count = w * 4;
    const int ntaps = int(taps.weight.size());
    ParallelRows(
        h, w, [&] { return std::vector<float>(static_cast<std::size_t>(count)); },
        [&](int y, std::vector<float>& acc) {
            for (int j0 = 0; j0 < count; j0 += kPiece) {
                const int len = std::min(kPiece, count - j0);
                float* a = acc.data() + j0;
                for (int t = 0; t < ntaps; ++t) {
                    const float wt = taps.weight[std::size_t(t)];
                    const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(
                        src.ScanLine(MirrorIndex(y + taps.offset[std::size_t(t)], h)));
                    addBytes(a, s + j0, len, wt, t == 0);
                }
            }
            finish(acc.data(), count, reinterpret_cast<std::uint8_t*>(dst.ScanLine(y)),
                   opaqueAlpha);
        });
}

} // namespace pixmora::blurdetail
