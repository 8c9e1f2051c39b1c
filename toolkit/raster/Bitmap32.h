#pragma once
#include "Color32.h"
#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class QIODevice;

namespace pixmora {

// Pictures larger than this are refused by every reader, before any allocation, as
// if they could not be decoded.
constexpr int kMaxImageSide = 30000;
constexpr std::uint64_t kMaxImageBytes = std::uint64_t(1) << 30; // at 4 bytes per pixel

// True when a picture of that size may be decoded into a TBitmap32.
constexpr bool ImageSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= std::uint64_t(kMaxImageSide) &&
           height <= std::uint64_t(kMaxImageSide) && width * height * 4 <= kMaxImageBytes;
}

// Pixel storage. Large buffers are asked for in transparent huge pages: touching a
// fresh 48 MB picture page by page costs hundreds of milliseconds in page faults on
// virtual machines, with huge pages a few.
struct TPixelAllocator {
    using value_type = TColor32;
    template <class U> struct rebind {
        static_assert(std::is_same_v<U, TColor32>);
        using other = TPixelAllocator;
    };
    TPixelAllocator() = default;
    static TColor32* allocate(std::size_t n);
    static void deallocate(TColor32* p, std::size_t n) noexcept;
    bool operator==(const TPixelAllocator&) const = default;
};

// How an image is drawn onto another (see Blend32.h for the arithmetic).
enum TDrawMode {
    dmOpaque, // the source pixels replace the destination's
    dmBlend,  // weighted by source alpha × master alpha / 255, in the combine mode
    dmCustom, // the image's pixel combine callback decides
};

enum TCombineMode {
    cmBlend, // the destination is an opaque background
    cmMerge, // both alphas are composited
};

// How a resized or transformed image is sampled.
enum TResamplerKind {
    rkNearest,  // the nearest pixel
    rkBilinear, // interpolated between four pixels; the edge pixels extend half a pixel
    rkLinear,   // interpolated, pixels outside read as transparent: the edges fade out
};

// F is the source pixel, B the destination pixel to overwrite, M the master alpha.
using TPixelCombineEvent = std::function<void(TColor32 f, TColor32& b, std::uint8_t m)>;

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
    TRect BoundsRect() const { return {0, 0, width_, height_}; }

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
    // Clipped write that blends `c` by its alpha in this image's combine mode.
    void SetPixelTS(int x, int y, TColor32 c);

    void Clear(TColor32 c = clTransparent32);
    // Fills the part of the rectangle (x1, y1)-(x2, y2), right and bottom exclusive,
    // that lies inside the image with `c`; no blending.
    void FillRectS(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectS(const TRect& r, TColor32 c) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, c); }

    // Copies size, pixels and drawing properties; never the change handler.
    void Assign(const TBitmap32& other) {
        if (&other != this) *this = other;
        Changed();
    }

    // Drawing properties: they apply when this image is drawn onto another one.
    TDrawMode DrawMode() const { return drawMode_; }
    void SetDrawMode(TDrawMode mode) { drawMode_ = mode; }
    TCombineMode CombineMode() const { return combineMode_; }
    void SetCombineMode(TCombineMode mode) { combineMode_ = mode; }
    std::uint8_t MasterAlpha() const { return masterAlpha_; }
    void SetMasterAlpha(std::uint8_t alpha) { masterAlpha_ = alpha; }
    TResamplerKind Resampler() const { return resampler_; }
    void SetResampler(TResamplerKind kind) { resampler_ = kind; }
    const TPixelCombineEvent& OnPixelCombine() const { return onPixelCombine_; }
    void SetOnPixelCombine(TPixelCombineEvent handler) { onPixelCombine_ = std::move(handler); }

    // Draws this image onto `dst` by its draw mode, clipped to dst. Resized draws
    // (destination rectangle and source rectangle of different sizes) sample through
    // this image's resampler. Source rectangles are clipped to this image.
    void DrawTo(TBitmap32& dst, int x, int y) const;
    void DrawTo(TBitmap32& dst, int x, int y, const TRect& srcRect) const;
    void DrawTo(TBitmap32& dst, const TRect& dstRect) const;
    void DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const;
    // The same seen from the destination.
    void Draw(int x, int y, const TBitmap32& src) { src.DrawTo(*this, x, y); }
    void Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src) {
        src.DrawTo(*this, dstRect, srcRect);
    }

    // BMP files: 1, 4, 8 (also RLE), 16, 24 and 32 bits, bottom-up and top-down.
    // A failed load leaves the image as it was and gives false. 32-bit files whose
    // alpha bytes are all zero, and files of fewer bits, load opaque.
    bool LoadFromFile(const std::string& fileName);
    bool LoadFromStream(QIODevice& stream); // from the current position
    bool LoadFromMemory(std::span<const std::uint8_t> bytes);
    // Writes 32 bits with alpha, or 24 bits without. False when it cannot write.
    bool SaveToFile(const std::string& fileName, bool withAlpha = true) const;
    bool SaveToStream(QIODevice& stream, bool withAlpha = true) const;
    std::vector<std::uint8_t> SaveToMemory(bool withAlpha = true) const;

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
    std::vector<TColor32, TPixelAllocator> pixels_;
    TDrawMode drawMode_ = dmOpaque;
    TCombineMode combineMode_ = cmBlend;
    std::uint8_t masterAlpha_ = 255;
    TResamplerKind resampler_ = rkNearest;
    TPixelCombineEvent onPixelCombine_;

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
