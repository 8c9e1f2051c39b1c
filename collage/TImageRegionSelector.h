#pragma once
// The small view beside the pattern collage that shows the selected shape's photo,
// darkens what the shape does not show, and lets the user move and size the part
// shown.
#include "ImageView.h"
#include "ViewHost.h"

#include <QRectF>

#include <array>

#include <functional>

namespace pixmora {

class TImageRegionSelector {
public:
    static constexpr int kMargin = 3;     // view pixels around the photo
    static constexpr int kHandle = 3;     // half size of a handle square
    static constexpr int kMinRegion = 12; // view pixels
    static constexpr int kMinViewSize = 140;

    // The view is required (ECollageError otherwise); its minimum size becomes 140 × 140.
    explicit TImageRegionSelector(TImage32* view);
    ~TImageRegionSelector();
    TImageRegionSelector(const TImageRegionSelector&) = delete;
    TImageRegionSelector& operator=(const TImageRegionSelector&) = delete;

    // Shows the photo fitted into the view; only a copy of the shown size is kept.
    // An empty picture clears the view.
    void SetImage(const TBitmap32& picture);
    // In photo pixels; accepted when right ≥ left and bottom ≥ top.
    void SetRegion(const TRect& r);
    TRect Region() const { return region_; }
    // Where the photo and the region lie in the view (control coordinates).
    QRectF PhotoRect() const { return photoRect_; }
    QRectF RegionRect() const { return viewRegion_; }
    double Scale() const { return scale_; }
    // 0..7 in the order of the rectangle handles, −1 for none.
    int HandleAt(QPointF p) const;

    // After the user moved or resized the region, when it changed (photo pixels).
    std::function<void(const TRect&)> OnRegionChange;

private:
    void Layout();
    void UpdateShade();
    void PaintOverlay(QPainter& p);
    std::array<QPointF, 8> Handles() const;
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);

    TViewHost host_;
    TBitmapLayer* shade_ = nullptr;
    TBitmap32 shown_; // the photo at the shown size
    int photoW_ = 0, photoH_ = 0;
    double scale_ = 1;
    QRectF photoRect_;
    TRect region_{};
    QRectF viewRegion_;
    int drag_ = -2; // −2 none, −1 moving, 0..7 a handle
    QPointF last_;
    QRectF pressRegion_;
};

} // namespace pixmora
