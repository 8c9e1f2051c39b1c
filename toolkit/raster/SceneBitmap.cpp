/*
 * Keeps a scene bitmap's pixels in a Format_ARGB32 QImage and tracks width and height on the side;
 * these can hold a nonzero value while the image is null because the other one is 0. Each editing
 * method works on the rows through ScanLine and ends with Changed(). Changed() either calls the
 * change handler at once or, while an update count is open, marks a pending change that the
 * outermost EndUpdate delivers. Copies share the QImage's data, and the first write through the
 * non-const ScanLine makes the image detach first.
 */
#include "SceneBitmap.h"

#include "Bitmap32.h"

#include <algorithm>
#include <cstring>

namespace pixmora {

TSceneBitmap::TSceneBitmap(int width, int height, TColor32 fill) {
    BeginUpdate();
    SetSize(width, height, fill);
    // Clearing the flag means EndUpdate finds nothing pending, so construction never signals.
    pendingChange_ = false;
    EndUpdate();
}

// Width, height and the shared image are copied; the handler, update count and pending flag stay
// at their defaults.
TSceneBitmap::TSceneBitmap(const TSceneBitmap& other)
    : width_(other.width_), height_(other.height_), image_(other.image_) {}

// Assign keeps this object's own handler and calls it.
TSceneBitmap& TSceneBitmap::operator=(const TSceneBitmap& other) {
    Assign(other);
    return *this;
}

void TSceneBitmap::SetSize(int width, int height, TColor32 fill) {
    // Each side is clamped separately and kept even when the other is 0, so SetSize(5, -2) leaves
    // width 5, height 0 and a null image.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (IsEmpty()) {
        image_ = QImage();
    } else {
        image_ = QImage(width_, height_, QImage::Format_ARGB32);
        image_.fill(fill);
    }
    Changed();
}

void TSceneBitmap::AssignImage(const QImage& image) {
    if (image.isNull()) {
        width_ = height_ = 0;
        image_ = QImage();
    } else {
        // An image already in ARGB32 is shared, not converted.
        image_ = image.format() == QImage::Format_ARGB32
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32);
        width_ = image_.width();
        height_ = image_.height();
    }
    Changed();
}

void TSceneBitmap::Assign(const TSceneBitmap& other) {
    if (&other == this) return;
    width_ = other.width_;
    height_ = other.height_;
    image_ = other.image_;
    Changed();
}

void TSceneBitmap::AssignFrom(const TBitmap32& source) {
    // A same-size buffer nobody else holds is written over instead of allocating
    // another one (a dialog's every preview lands here). One that another image holds
    // is left alone; a read-only one is copied by the first write, as always.
    const bool reuse = !image_.isNull() && image_.isDetached() && width_ == source.Width() &&
                       height_ == source.Height();
    width_ = source.Width();
    height_ = source.Height();
    // The size is recorded before this check, so a 4 × 0 source leaves width 4, height 0.
    if (source.Empty()) {
        image_ = QImage();
    } else {
        // With reuse, the current buffer is written over; since it is detached, ScanLine makes no
        // copy.
        if (!reuse) image_ = QImage(width_, height_, QImage::Format_ARGB32);
        for (int y = 0; y < height_; ++y)
            std::memcpy(ScanLine(y), source.ScanLine(y), std::size_t(width_) * 4);
    }
    Changed();
}

void TSceneBitmap::AssignTo(TBitmap32& dest) const {
    dest.SetSize(width_, height_);
    // An empty result returns before the explicit Changed() on dest.
    if (dest.Empty()) return;
    for (int y = 0; y < height_; ++y)
        std::memcpy(dest.ScanLine(y), ScanLine(y), std::size_t(width_) * 4);
    dest.Changed();
}

void TSceneBitmap::Rotate(int degrees) {
    if (degrees % 90 != 0) return;
    // Brings any multiple of 90 to 0..3 clockwise quarter turns: -90 gives ((-1) % 4 + 4) % 4 = 3,
    // and 450 gives 1.
    const int turns = ((degrees / 90) % 4 + 4) % 4;
    if (turns == 0) return;
    if (IsEmpty()) {
        // An empty bitmap still swaps its recorded sides on quarter turns, so 5 × 0 becomes 0 × 5.
        if (turns != 2) std::swap(width_, height_);
        Changed();
        return;
    }
    const int w = width_, h = height_;
    const bool swap = turns != 2;
    QImage out(swap ? h : w, swap ? w : h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const TColor32* src = ScanLine(y);
        for (int x = 0; x < w; ++x) {
            int dx, dy;
            switch (turns) {
            case 1:
                // In a 3-wide, 2-high picture, the top-left (0, 0) lands at (1, 0), the top-right
                // of the 2-wide result.
                dx = h - 1 - y, dy = x;
                break; // clockwise
            case 2:
                dx = w - 1 - x, dy = h - 1 - y;
                break; // half turn
            default:
                // The same top-left (0, 0) lands at (0, 2), the bottom-left of the result.
                dx = y, dy = w - 1 - x;
                break; // counter-clockwise
            }
            reinterpret_cast<TColor32*>(out.scanLine(dy))[dx] = src[x];
        }
    }
    image_ = std::move(out);
    width_ = image_.width();
    height_ = image_.height();
    Changed();
}

void TSceneBitmap::FlipHorizontal() {
    // The bound is 0 when empty because height_ may be nonzero while the image has no rows.
    for (int y = 0; y < (IsEmpty() ? 0 : height_); ++y)
        std::reverse(ScanLine(y), ScanLine(y) + width_);
    Changed();
}

void TSceneBitmap::FlipVertical() {
    if (!IsEmpty()) {
        // Rows swap from both ends toward the middle; with an odd height the middle row stays.
        for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(ScanLine(top), ScanLine(top) + width_, ScanLine(bottom));
    }
    Changed();
}

void TSceneBitmap::Fill(TColor32 color) {
    // Changed() fires even when there are no pixels to fill.
    if (!IsEmpty()) image_.fill(color);
    Changed();
}

void TSceneBitmap::FillTiled(const TSceneBitmap& pattern) {
    if (IsEmpty() || pattern.IsEmpty()) return;
    const TSceneBitmap copy(pattern); // the pattern may be this bitmap itself
    for (int y = 0; y < height_; ++y) {
        // Rows and columns wrap by modulo, so the pattern's top-left sits at (0, 0) and repeats
        // every pattern width and height.
        const TColor32* src = copy.ScanLine(y % copy.height_);
        TColor32* dst = ScanLine(y);
        for (int x = 0; x < width_; ++x)
            dst[x] = src[x % copy.width_];
    }
    Changed();
}

void TSceneBitmap::EndUpdate() {
    // An EndUpdate with the count already 0 does nothing; the handler runs only when the outermost
    // pair closes after a change came in.
    if (updateCount_ > 0 && --updateCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        if (onChange_) onChange_(*this);
    }
}

void TSceneBitmap::Changed() {
    // Inside an update the change is only recorded, so that EndUpdate can signal it once.
    if (updateCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    if (onChange_) onChange_(*this);
}

} // namespace pixmora
