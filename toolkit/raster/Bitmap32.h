#pragma once
#include "Color32.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace pixmora {

// A raster image: width × height TColor32 pixels, row-major, top row first, rows
// packed without padding. The image type of every pixel routine.
class TBitmap32 {
public:
    TBitmap32() = default;
    TBitmap32(int width, int height, TColor32 fill = clTransparent32) {
        SetSize(width, height, fill);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    std::size_t PixelCount() const { return std::size_t(width_) * std::size_t(height_); }

    // Resizes to width × height; the pixels become `fill`. Negative sizes count as 0.
    void SetSize(int width, int height, TColor32 fill = clTransparent32);
    void SetSizeFrom(const TBitmap32& other) { SetSize(other.width_, other.height_); }

    TColor32* Bits() { return pixels_.data(); }
    const TColor32* Bits() const { return pixels_.data(); }
    TColor32* ScanLine(int y) { return pixels_.data() + std::size_t(y) * width_; }
    const TColor32* ScanLine(int y) const { return pixels_.data() + std::size_t(y) * width_; }

    TColor32 Pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    void SetPixel(int x, int y, TColor32 c) { pixels_[std::size_t(y) * width_ + x] = c; }
    // Clipped read: outside the image gives the outer colour.
    TColor32 PixelS(int x, int y) const {
        return (x >= 0 && y >= 0 && x < width_ && y < height_) ? Pixel(x, y) : outerColor_;
    }
    TColor32 OuterColor() const { return outerColor_; }
    void SetOuterColor(TColor32 c) { outerColor_ = c; }

    void Clear(TColor32 c = clTransparent32);
    // Copies size, pixels and drawing properties; never the change handler.
    void Assign(const TBitmap32& other) {
        if (&other != this) *this = other;
        Changed();
    }

    // Change notification. Whole-image operations (set size, clear, fills, assign,
    // loads, being drawn on) signal it; code that writes pixels through ScanLine or
    // SetPixel calls Changed() itself. Between BeginUpdate and EndUpdate the signals
    // fold into one, sent by the outermost EndUpdate.
    using TChangeHandler = std::function<void(TBitmap32&)>;
    void SetOnChange(TChangeHandler handler) { change_.handler = std::move(handler); }
    void BeginUpdate() { ++change_.updateCount; }
    void EndUpdate();
    void Changed();

    bool operator==(const TBitmap32& o) const {
        return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    TColor32 outerColor_ = clTransparent32;
    std::vector<TColor32> pixels_;

    // The change handler belongs to one object: copies and moves start without it.
    struct ChangeState {
        TChangeHandler handler;
        int updateCount = 0;
        bool pending = false;
        ChangeState() = default;
        ChangeState(const ChangeState&) {}
        ChangeState& operator=(const ChangeState&) { return *this; }
    };
    ChangeState change_;
};

} // namespace pixmora
