#pragma once
// The free collage without widgets: photos scattered on a canvas over a colour or a
// picture, each framed, shadowed, partly transparent, moved, turned and scaled by its
// corners, and stacked. TFreeCanvas owns the photos and the background and draws the
// collage into a bitmap; the window tool adds the view and the mouse.

#include "Bitmap32.h"
#include "PhotoSource.h"
#include "RandomSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pixmora {

class TFreeCanvas;

enum TPuzzleBorderStyle { bsNone = 0, bsStandard = 1, bsFixedRatio = 2 };

// One placed photo. Geometry is in canvas pixels; the framed picture is kept at the
// resolution the photo is shown at (never above its own), and a JPEG is decoded only at
// that resolution, so a 12-megapixel photo shown at 400 pixels costs its file's bytes and
// little more.
class TPuzzleImage {
public:
    TPuzzleImage(TFreeCanvas* owner, bool shadowEnabled, bool borderEnabled, int borderWidth,
                 TColor32 borderColor, const std::string& fileName);
    // A photo from a bitmap (copied), with the same settings.
    TPuzzleImage(TFreeCanvas* owner, bool shadowEnabled, bool borderEnabled, int borderWidth,
                 TColor32 borderColor, const TBitmap32& image);
    TPuzzleImage(const TPuzzleImage&) = default;
    TPuzzleImage& operator=(const TPuzzleImage&) = default;

    void SetOpacity(std::uint8_t opacity);
    void SetAngle(int degrees);
    void SetBorderStyle(int style);
    void SetBorderWidth(int width);
    void SetBorderEnabled(bool enabled);
    void SetBorderColor(TColor32 color);
    void SetShadowEnabled(bool enabled) { shadowEnabled_ = enabled; }
    void FlipHorizontal();
    void FlipVertical();
    void ReplaceFile(const std::string& fileName, bool redraw);

    // Corner k (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) to p: turns and
    // scales the photo about its centre.
    void DragCorner(int k, TPoint p, bool fireRotate = true);
    void Move(int dx, int dy);
    // Scales about the centre so that the longer side of the frame shows `side` pixels long.
    void ScaleToLongerSide(int side);
    // Scales about the centre by s (corners rounded to whole pixels).
    void ScaleBy(double s);

    // Brings the rendered picture up to date for the part of the photo that lies in
    // `clip` (canvas pixels); cheap when nothing changed.
    void RenderFor(const TRect& clip);
    // Whether RenderFor(clip) has pixels to draw.
    bool NeedsRender(const TRect& clip) const;
    // Draws shadow and photo onto `canvas` (whose pixel (0,0) is canvas pixel (0,0)),
    // only inside `clip` when given.
    void DrawOn(TBitmap32& canvas, const TRect* clip = nullptr);

    bool Contains(TFloatPoint p) const;
    const std::string& FileName() const { return fileName_; }
    const TPhotoSource& Source() const { return source_; }
    const TBitmap32& Framed() const {
        EnsureFramed();
        return *framed_;
    }
    // The framed picture's size at full resolution (the geometry's reference).
    int FramedWidth() const { return framedW_; }
    int FramedHeight() const { return framedH_; }
    const TBitmap32& Rendered() const { return rendered_; }
    TPoint RenderedOrigin() const { return {renderRect_.Left, renderRect_.Top}; }
    const TBitmap32& Mask() const { return mask_; }
    std::uint8_t Opacity() const { return opacity_; }
    int Angle() const { return angle_; }
    int BorderStyle() const { return borderStyle_; }
    int BorderWidth() const { return borderWidth_; }
    int FixedFrameWidth() const { return fixedFrameWidth_; }
    TColor32 BorderColor() const { return borderColor_; }
    bool BorderEnabled() const { return borderEnabled_; }
    bool ShadowEnabled() const { return shadowEnabled_; }
    bool Selected() const { return selected_; }
    void SetSelected(bool s) { selected_ = s; }
    float Aspect() const { return aspect_; }
    const std::array<TPoint, 4>& Corners() const { return corners_; }
    const std::array<std::array<TPoint, 2>, 4>& ShadowSegments() const { return segments_; }
    TFloatPoint Centre() const { return {centreX_, centreY_}; }
    float Radius() const { return radius_; }
    TPoint Origin() const { return origin_; }
    // The rectangle the corners span (right and bottom exclusive).
    TRect CornerBounds() const;

    std::function<void(TPuzzleImage& photo, int angle)> onRotate;

private:
    void TakeSource(TPhotoSource source);
    void SetupBorder(int borderWidth);
    void BuildFramed();
    void EnsureFramed() const;
    std::array<TFloatPoint, 4> OuterPolygon(double dx, double dy) const;
    void ResetGeometry();
    void PlaceForAngle(int degrees, bool fireRotate);
    void UpdateSegments();
    void MoveCentreTo(float x, float y);
    void KeepPlacement(const std::function<void()>& rebuild);
    void InvalidateRender() { renderValid_ = false; }
    void Redraw();
    double DisplayScale() const;
    void UpdateShadow(const TRect& reach);

    // What DrawOn puts on a canvas, for the canvas's check that a photo looks as it
    // did at the last redraw.
    struct TLook {
        const TPuzzleImage* photo = nullptr;
        std::uint64_t rendering = 0;
        TRect renderRect;
        std::array<TPoint, 4> corners{};
        std::array<std::array<TPoint, 2>, 4> segments{};
        std::uint8_t opacity = 255;
        bool shadow = false;
        bool operator==(const TLook&) const = default;
    };
    TLook Look() const;

    // One pass of the shadow lines: the weight each touched pixel is blended with.
    struct TShadowDot {
        std::int32_t x, y; // in the shadow's reach
        std::uint8_t weight;
    };
    struct TShadowPass {
        TColor32 color;
        std::vector<TShadowDot> dots;
    };

    TFreeCanvas* owner_;
    std::string fileName_;
    TPhotoSource source_;
    mutable std::shared_ptr<const TBitmap32> framed_; // may be the source itself; null: to draw
    int framedW_ = 0, framedH_ = 0;                   // full-resolution size of the framed picture
    int framedStyle_ = bsStandard;                    // the style drawn (none when too small)
    mutable double framedScale_ = 1;                  // framed_ is about framedW_ × this wide
    TBitmap32 rendered_;
    TBitmap32 mask_;
    TRect renderRect_;
    bool renderValid_ = false;
    std::uint64_t rendering_ = 0; // which rendering rendered_ and mask_ hold
    // The shadow lines as weights, for the lines' place in their reach and its size:
    // moving the photo moves them without drawing them again.
    std::vector<TShadowPass> shadowPasses_;
    std::array<std::array<TPoint, 2>, 4> shadowKey_{};
    TRect shadowReach_{0, 0, -1, -1};
    std::uint8_t opacity_ = 255;
    int borderWidth_ = 8;
    int fixedFrameWidth_ = 200;
    TColor32 borderColor_ = 0xFFFFFFFFu;
    int borderStyle_ = bsStandard;
    float aspect_ = 1;
    bool selected_ = false;
    bool borderEnabled_ = true;
    bool shadowEnabled_ = true;
    std::array<TPoint, 4> corners_{};
    std::array<std::array<TPoint, 2>, 4> segments_{};
    float restAngle_ = 0;
    float centreX_ = 0, centreY_ = 0;
    TPoint origin_;
    float offset1_ = 0, offset2_ = 0;
    float radius_ = 0;
    int angle_ = 0;

    friend class TFreeCanvas;
};

class TFreeCanvas {
public:
    static constexpr int kMinCanvasSide = 50;
    static constexpr int kMaxCanvasSide = 10000;

    TFreeCanvas();
    TFreeCanvas(const TFreeCanvas&) = delete;
    TFreeCanvas& operator=(const TFreeCanvas&) = delete;

    void AddImageFile(const std::string& fileName);
    void AddImageFiles(const std::vector<std::string>& fileNames);
    void AddImage(const TBitmap32& image); // a photo without a file (tests, demos)
    void ReplaceImageFile(const std::string& oldName, const std::string& newName);
    void RemoveImageFile(const std::string& fileName);
    void ClearImages();
    void SelectAll();
    void DeleteSelected();
    void BringForward();
    void SendBackward();
    void DuplicateCurrent();
    void RandomLayout(TRandomStream& random);
    void SetBackgroundColor(TColor32 color);
    void SetBackgroundImage(const TBitmap32& picture);
    void SetCanvasSize(int width, int height);
    void SetBorderColor(TColor32 color);
    void SetBorderEnabled(bool enabled);
    void SetBorderWidth(int width);
    void SetShadowEnabled(bool enabled);

    int ImageCount() const { return int(photos_.size()); }
    int SelectedCount() const;
    TPuzzleImage* Image(int i) const { return photos_.at(std::size_t(i)).get(); }
    TPuzzleImage* CurrentImage() const { return current_ >= 0 ? Image(current_) : nullptr; }
    int CurrentIndex() const { return current_; }
    int CanvasWidth() const { return canvasWidth_; }
    int CanvasHeight() const { return canvasHeight_; }
    bool BorderEnabled() const { return borderEnabled_; }
    bool ShadowEnabled() const { return shadowEnabled_; }
    int BorderWidth() const { return borderWidth_; }
    TColor32 BorderColor() const { return borderColor_; }
    int BackgroundMode() const { return backgroundMode_; }
    TColor32 BackgroundColor() const { return backgroundColor_; }
    const TBitmap32& Background() const { return background_; }

    // Selection and hit tests, in canvas coordinates.
    int ImageAt(TFloatPoint p) const;                    // topmost photo under p, else -1
    int HandleAt(TFloatPoint p, double tolerance) const; // corner of the single selection
    void DeselectAll();
    void SelectOnly(int index);
    void ToggleSelected(int index);
    void UpdateCurrent(); // current := the only selected photo, else none
    // Selects every photo the band (normalised here) meets; an empty band selects none.
    void SelectBand(TRect band);
    void MoveSelected(int dx, int dy);

    // The collage: the background and every photo with its shadow, lowest first.
    void Redraw(TBitmap32& out);
    // Asks the owner of the view to redraw (photos call it after their changes).
    void RequestRedraw();

    std::function<void()> onRedraw; // redraw the view
    std::function<void()> onChange;
    std::function<void(TPuzzleImage& photo, int angle)> onRotate; // given to new photos

private:
    void Append(std::unique_ptr<TPuzzleImage> photo);
    void RebuildBackground();
    void Fire(const std::function<void()>& f) {
        if (f) f();
    }

    std::vector<std::unique_ptr<TPuzzleImage>> photos_;
    int current_ = -1;
    int canvasWidth_ = 640;
    int canvasHeight_ = 480;
    int backgroundMode_ = 0;
    TColor32 backgroundColor_ = 0xFF87CEFAu;
    TBitmap32 backgroundPicture_;
    TBitmap32 background_;
    bool borderEnabled_ = true;
    bool shadowEnabled_ = true;
    int borderWidth_ = 8;
    TColor32 borderColor_ = 0xFFFFFFFFu;
    std::uint64_t backgroundVersion_ = 0;
    // The last redraw's photos as drawn, and the canvas with the lowest `belowCount_` of
    // them: while photos above those change (a drag), redraws start from it.
    std::vector<TPuzzleImage::TLook> drawn_;
    std::uint64_t drawnBackground_ = 0;
    TBitmap32 composed_; // the last redraw's collage; only what changed is drawn again
    TBitmap32 below_;
    std::size_t belowCount_ = 0;
};

} // namespace pixmora
