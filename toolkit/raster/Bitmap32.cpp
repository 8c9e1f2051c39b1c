/*
 * Allocates pixel storage, sizes and fills images, and draws one image onto another. A draw clips
 * the source and destination rectangles, then hands each destination row to CombineRow, which
 * applies the source's draw mode, combine mode and master alpha. Resized draws first sample every
 * destination pixel from the source at a 16.16 fixed-point coordinate. Each whole-image change
 * ends in Changed, which calls the handler at once or, between BeginUpdate and EndUpdate, marks it
 * pending for the outermost EndUpdate.
 */
#include "Bitmap32.h"

#include "Blend32.h"
#include "Resample.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace pixmora {

namespace detail {

// Writes count pixels of `to` from `from` by src's drawing properties; both the one-to-one and the
// resized draws end here. In dmCustom the callback writes into to[i] through its reference
// parameter.
void CombineRow(const TBitmap32& src, const TColor32* from, TColor32* to, int count) {
    const std::uint32_t master = src.MasterAlpha();
    switch (src.DrawMode()) {
    case dmOpaque:
        std::memcpy(to, from, std::size_t(count) * sizeof(TColor32));
        break;
    case dmBlend:
        // A master alpha of 0 makes every weight 0, which leaves the destination unchanged, so the
        // loop is skipped.
        if (master == 0) break;
        if (src.CombineMode() == cmMerge) {
            for (int i = 0; i < count; ++i)
                to[i] = MergeRegEx(from[i], to[i], master);
        } else if (master == 255) {
            for (int i = 0; i < count; ++i)
                to[i] = BlendReg(from[i], to[i]);
        } else {
            for (int i = 0; i < count; ++i)
                to[i] = BlendRegEx(from[i], to[i], master);
        }
        break;
    case dmCustom:
        // Without a callback, dmCustom draws nothing.
        if (const auto& combine = src.OnPixelCombine())
            for (int i = 0; i < count; ++i)
                combine(from[i], to[i], std::uint8_t(master));
        break;
    }
}

} // namespace detail

namespace {

// Rows run in parallel only for work big enough to pay for the threads, and never
// through a caller's callback, which need not be thread-safe.
bool Parallel(const TBitmap32& src, const TRect& r) {
    // The product is taken in 64 bits so large rectangles cannot overflow int; 256 × 256 = 65536
    // is the smallest square that qualifies.
    return src.DrawMode() != dmCustom && std::int64_t(r.Width()) * r.Height() >= 65536;
}

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a buffer comes from the ordinary heap.
constexpr std::size_t kHugeThreshold = std::size_t(1) << 20;

std::size_t HugeBytes(std::size_t n) {
    // Rounds up to a whole number of 2 MiB pages, a size aligned_alloc accepts for that alignment:
    // 300000 pixels (1.2 MB) become 2 MiB.
    return (n * sizeof(TColor32) + kHugePage - 1) / kHugePage * kHugePage;
}
} // namespace

TColor32* TPixelAllocator::allocate(std::size_t n) {
    // Keeps n * sizeof(TColor32) and its rounding in HugeBytes from wrapping.
    if (n > std::size_t(-1) / sizeof(TColor32) / 2) throw std::bad_array_new_length();
    // deallocate repeats this test on n, so each buffer goes back to the allocator that gave it.
    if (n * sizeof(TColor32) < kHugeThreshold) return std::allocator<TColor32>().allocate(n);
    const std::size_t bytes = HugeBytes(n);
    void* p = std::aligned_alloc(kHugePage, bytes);
    if (!p) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE); // only advice: without it the buffer is just slower
    return static_cast<TColor32*>(p);
}

void TPixelAllocator::deallocate(TColor32* p, std::size_t n) noexcept {
    if (n * sizeof(TColor32) < kHugeThreshold)
        std::allocator<TColor32>().deallocate(p, n);
    else
        std::free(p);
}

void TBitmap32::SetSize(int width, int height, TColor32 fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A size like 5 × 0 becomes 0 × 0, so Width and Height agree with the empty buffer.
    if (width == 0 || height == 0) width = height = 0;
    width_ = width;
    height_ = height;
    // Every pixel becomes `fill`, even when the size is unchanged.
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
    Changed();
}

void TBitmap32::Clear(TColor32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    Changed();
}

void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 c) {
    const TRect r = IntersectRect({x1, y1, x2, y2}, BoundsRect());
    // Entirely outside the image: no fill and no change signal.
    if (r.IsEmpty()) return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill(ScanLine(y) + r.Left, ScanLine(y) + r.Right, c);
    Changed();
}

void TBitmap32::SetPixelTS(int x, int y, TColor32 c) {
    // Writes outside the image are dropped; this method sends no change signal.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    TColor32& p = pixels_[std::size_t(y) * width_ + x];
    p = combineMode_ == cmMerge ? MergeReg(c, p) : BlendReg(c, p);
}

void TBitmap32::DrawTo(TBitmap32& dst, int x, int y) const {
    DrawTo(dst, x, y, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dst, int x, int y, const TRect& srcRect) const {
    TRect s = IntersectRect(srcRect, BoundsRect());
    if (s.IsEmpty()) return;
    // Shift the source rectangle by what the clipping cut off its top-left corner.
    x += s.Left - srcRect.Left;
    y += s.Top - srcRect.Top;
    const TRect d = IntersectRect({x, y, x + s.Width(), y + s.Height()}, dst.BoundsRect());
    if (d.IsEmpty()) return;
    // The source start advances by whatever the destination clip cut off.
    const int sx = s.Left + (d.Left - x), sy = s.Top + (d.Top - y);
    const int n = d.Width();
#pragma omp parallel for schedule(static) if (Parallel(*this, d))
    // Rows are independent, so threads can take them in fixed blocks.
    for (int row = 0; row < d.Height(); ++row)
        detail::CombineRow(*this, ScanLine(sy + row) + sx, dst.ScanLine(d.Top + row) + d.Left, n);
    dst.Changed();
}

void TBitmap32::DrawTo(TBitmap32& dst, const TRect& dstRect) const {
    DrawTo(dst, dstRect, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const {
    if (dstRect.IsEmpty() || srcRect.IsEmpty()) return;
    // Equal sizes need no resampling; the one-to-one draw handles clipping.
    if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height()) {
        DrawTo(dst, dstRect.Left, dstRect.Top, srcRect);
        return;
    }
    const TRect s = IntersectRect(srcRect, BoundsRect());
    const TRect d = IntersectRect(dstRect, dst.BoundsRect());
    if (s.IsEmpty() || d.IsEmpty()) return;
    // Destination pixel centres map onto the source rectangle (not its clipped part,
    // so clipping never shifts the picture); samples come from the clipped part.
    const std::int64_t dw = dstRect.Width(), dh = dstRect.Height();
    const std::int64_t sw = srcRect.Width(), sh = srcRect.Height();
    // Gives the 16.16 source coordinate of destination pixel i's centre, minus half a pixel so its
    // integer part is a pixel index. With srcSize 2 and dstSize 4, i = 0 gives -16384 (-0.25), i =
    // 1 gives 16384 (0.25), i = 3 gives 81920 (1.25).
    const auto map = [](std::int64_t i, std::int64_t srcSize, std::int64_t dstSize, int srcStart) {
        return (((2 * i + 1) * srcSize) << 16) / (2 * dstSize) - 32768 +
               (std::int64_t(srcStart) << 16);
    };
    // Column coordinates are the same for every row, so they are computed once; indexes count from
    // dstRect, so clipped-off columns do not move the rest.
    std::vector<std::int64_t> xs(d.Width());
    for (int i = 0; i < d.Width(); ++i)
        xs[i] = map(d.Left - dstRect.Left + i, sw, dw, srcRect.Left);
    const TResamplerKind kind = resampler_;
#pragma omp parallel if (Parallel(*this, d))
    {
        // Declared inside the parallel region so each thread fills its own row buffer.
        std::vector<TColor32> row(d.Width());
#pragma omp for schedule(static)
        for (int y = d.Top; y < d.Bottom; ++y) {
            const std::int64_t y16 = map(y - dstRect.Top, sh, dh, srcRect.Top);
            for (int i = 0; i < d.Width(); ++i)
                row[i] = detail::Sample(*this, s, kind, xs[i], y16);
            detail::CombineRow(*this, row.data(), dst.ScanLine(y) + d.Left, d.Width());
        }
    }
    dst.Changed();
}

void TBitmap32::EndUpdate() {
    // An EndUpdate with no open update does nothing; the handler runs only when a change arrived
    // while updates were open.
    if (change_.updateCount > 0 && --change_.updateCount == 0 && change_.pending) {
        change_.pending = false;
        if (change_.handler) change_.handler(*this);
    }
}

void TBitmap32::Changed() {
    // Inside an update only the flag is set; EndUpdate delivers one signal for all of them.
    if (change_.updateCount > 0) {
        change_.pending = true;
        return;
    }
    if (change_.handler) change_.handler(*this);
}

} // namespace pixmora
