#pragma once
#include "Color32.h"

#include <QImage>

#include <functional>

namespace pixmora {

class TBitmap32;

// The bitmap of the vector scene and of the editor's picture codec: 32-bit pixels
// with straight alpha (QImage::Format_ARGB32, i.e. TColor32 rows), width × height.
// Width and height are kept as given even when one of them is 0 (the bitmap is then
// empty and has no rows).
//
// Every operation that changes the pixels or the size signals the change callback;
// code that edits rows directly calls Changed() when done. BeginUpdate/EndUpdate
// fold a burst of changes into one signal.
class TSceneBitmap {
public:
    using TChangeHandler = std::function<void(TSceneBitmap&)>;

    TSceneBitmap() = default;
    TSceneBitmap(int width, int height, TColor32 fill = clTransparent32);
    // Copies take the pixels, never the change handler.
    TSceneBitmap(const TSceneBitmap& other);
    TSceneBitmap& operator=(const TSceneBitmap& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return qint64(width_) * height_ == 0; }

    // New size; every pixel becomes `fill`. Negative sizes count as 0.
    void SetSize(int width, int height, TColor32 fill = clTransparent32);

    TColor32* ScanLine(int y) { return reinterpret_cast<TColor32*>(image_.scanLine(y)); }
    const TColor32* ScanLine(int y) const {
        return reinterpret_cast<const TColor32*>(image_.constScanLine(y));
    }
    TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }

    // The pixels as a QImage (Format_ARGB32; a null image when empty), for painting
    // and for the image codecs.
    const QImage& Image() const { return image_; }
    // Takes the picture of any QImage format, converted to straight ARGB32.
    void AssignImage(const QImage& image);

    void Assign(const TSceneBitmap& other);
    // Copy to and from the raster image, value for value (both are straight ARGB).
    void AssignFrom(const TBitmap32& source);
    void AssignTo(TBitmap32& dest) const;

    // Quarter turns; +90 turns clockwise as seen on screen, -90 counter-clockwise.
    // Other multiples of 90 are accepted too; anything else is ignored.
    void Rotate(int degrees);
    // Horizontal mirrors left and right; vertical turns the picture upside down.
    void FlipHorizontal();
    void FlipVertical();

    // Brush fills: a solid colour, or a bitmap tiled from the top-left corner (an
    // empty pattern leaves the pixels as they are).
    void Fill(TColor32 color);
    void FillTiled(const TSceneBitmap& pattern);

    void SetOnChange(TChangeHandler handler) { onChange_ = std::move(handler); }
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    void Changed();

private:
    int width_ = 0;
    int height_ = 0;
    QImage image_;
    TChangeHandler onChange_;
    int updateCount_ = 0;
    bool pendingChange_ = false;
};

} // namespace pixmora
