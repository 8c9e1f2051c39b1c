#pragma once
// The image joint without widgets: photos joined side by side or one above the other,
// all at one common height (horizontal) or width (vertical), inside a border of one
// colour. TJointStrip owns the photos and the composed canvas; the window tool adds the
// view, the mouse and the drag preview.

#include "Bitmap32.h"
#include "PhotoSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pixmora {

// One photo of the strip: its source and its copy at the display size.
class TJointImage {
public:
    // From a bitmap (copied); nullptr raises ECollageError.
    explicit TJointImage(const TBitmap32* image);
    // From a file; missing, unsupported and unreadable files raise ECollageError.
    // `firstSize` gives the display size the photo gets first (see TPhotoSource).
    explicit TJointImage(const std::string& fileName,
                         const TPhotoSource::TFirstSize& firstSize = {});

    // Display width w (ignored for w <= 0); the height follows the aspect, rounded half
    // to even. SetHeight likewise.
    void SetWidth(int w);
    void SetHeight(int h);
    // Turn the source by a quarter; the display size is the caller's to set.
    void RotateCW();
    void RotateCCW();
    // Reads the file as the new source when it exists and is of an accepted type.
    void Reload(const std::string& fileName);

    const std::string& FileName() const { return fileName_; }
    // The source at full size, turned as the photo is (decoded for each call).
    TBitmap32 Source() const { return *source_.Picture(); }
    int SourceWidth() const { return source_.Width(); }
    int SourceHeight() const { return source_.Height(); }
    // The photo at its display size (drawn when first asked for after a size change).
    const TBitmap32& Scaled() const;
    // Whether the file's decode made when it was read is held for the display size.
    bool HoldsDecode() const { return source_.HoldsDecodeFor(width_, height_); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Aspect() const { return aspect_; }
    const TRect& Bounds() const { return bounds_; }
    void SetBounds(const TRect& r) { bounds_ = r; }

    // The height SetWidth(w) would give, and the width SetHeight(h) would give.
    std::int64_t HeightForWidth(std::int64_t w) const;
    std::int64_t WidthForHeight(std::int64_t h) const;

private:
    void TakeSource(TPhotoSource source);

    std::string fileName_;
    // A JPEG stays its file's bytes: only the display size is ever decoded.
    TPhotoSource source_;
    mutable TBitmap32 scaled_;
    mutable bool scaledValid_ = false;
    int width_ = 0;
    int height_ = 0;
    float aspect_ = 1;
    TRect bounds_;
};

class TJointStrip {
public:
    enum TArrangement { arHorizontal = 0, arVertical = 1 };
    // Neither side of the canvas exceeds kMaxImageSide, nor its area this many pixels.
    static constexpr std::int64_t kMaxCanvasPixels = 100'000'000;

    TJointStrip();

    // The operations of the joint; each that changes the strip recomposes the canvas
    // and calls onShow. File errors raise ECollageError after the strip is consistent.
    void AddImageFile(const std::string& fileName);
    void AddImageFiles(const std::vector<std::string>& fileNames);
    void AddImage(const TBitmap32& image); // a photo without a file (tests, demos)
    void UseImageFile(const std::string& fileName);
    void ReplaceImageFile(const std::string& oldName, const std::string& newName);
    void RemoveImageFile(const std::string& fileName);
    void DeleteSelected();
    void ClearImages();
    void RotateSelectedCW() { RotateSelected(true); }
    void RotateSelectedCCW() { RotateSelected(false); }
    void SwapImages(int i, int j);
    void SetArrangement(int arrangement);
    void SetBorderColor(TColor32 color);
    void SetBorderWidth(int width);
    void SetCanvasWidth(int width);
    void SetCanvasHeight(int height);

    int CanvasWidth() const { return canvasWidth_; }
    int CanvasHeight() const { return canvasHeight_; }
    int ImageCount() const { return int(photos_.size()); }
    int Arrangement() const { return arrangement_; }
    int BorderWidth() const { return borderWidth_; }
    TColor32 BorderColor() const { return borderColor_; }
    int CommonWidth() const { return commonWidth_; }
    int CommonHeight() const { return commonHeight_; }
    int Selected() const { return selected_; }
    void SetSelected(int index) { selected_ = index >= -1 && index < ImageCount() ? index : -1; }
    const TJointImage& Image(int i) const { return *photos_.at(std::size_t(i)); }
    // The first photo whose bounds hold the canvas point, else -1.
    int ImageAt(TPoint p) const;
    // The composed canvas; composed when first asked for after a change, so a series
    // of changes draws the photos once.
    const TBitmap32& Canvas() const;

    std::function<void()> onShow;         // the canvas should be shown again
    std::function<void()> onCanvasChange; // after every rebuild
    std::function<void()> onImagesChange; // photos were added or removed

private:
    void RotateSelected(bool clockwise);
    std::unique_ptr<TJointImage> NewPhoto(const std::string& fileName);
    void AppendPhoto(std::unique_ptr<TJointImage> photo);
    void SizeToCommon(TJointImage& photo) const;
    void SizeUsed(TJointImage& photo);
    void NaturalSizeWhenSingle();
    // After any change of photos, sizes or border: limits, places, pixels, then onShow.
    void Relayout();
    void FitLimits();
    void PlaceAll();
    void Rebuild();
    void Compose() const;
    void Show();
    void Fire(const std::function<void()>& f) {
        if (f) f();
    }

    std::vector<std::unique_ptr<TJointImage>> photos_;
    mutable TBitmap32 canvas_;
    mutable bool composed_ = true;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    int arrangement_ = arVertical;
    TColor32 borderColor_ = 0xFFFFFFFFu;
    int borderWidth_ = 10;
    int commonWidth_ = 0;
    int commonHeight_ = 0;
    int selected_ = -1;
};

} // namespace pixmora
