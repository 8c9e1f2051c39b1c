#pragma once
// The selection tools that live on an image view: the shape selection (ellipse,
// rectangle or rounded rectangle in a rubber band the user moves and sizes) and the
// lasso (a free-hand outline closed at its start point, whose key points can then be
// dragged, adopted and inserted). Both show the region by dimming the rest of the
// picture and by marching ants, keep an untouched copy of the picture (`Background`)
// and a copy a dialog may change (`Processed`), and commit or crop the region.
//
// A selection takes over the view's picture while it lives (the dialogs give the view
// its picture back) and hooks the view's events; destroying it unhooks them, putting
// back the handlers that were there before.
//
//   auto sel = std::make_unique<TEllipticalSelection>(view);
//   ... the user moves the ellipse ...
//   TBitmap32 cut;
//   sel->Crop(cut);
#include "Bitmap32.h"
#include "LassoPoints.h"
#include "Selection.h"

#include <QImage>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <memory>

namespace pixmora {

class TImage32;
class TRubberbandLayer;
struct TViewMouseEvent;

// What both selections share: the copies, the mask, the outline and the ants.
class TSelectionTool {
public:
    static constexpr int kAntsInterval = 120; // ms

    virtual ~TSelectionTool();
    TSelectionTool(const TSelectionTool&) = delete;
    TSelectionTool& operator=(const TSelectionTool&) = delete;

    TImage32* View() const { return view_; }
    // The picture as it was when the selection was made: shown dimmed outside.
    const TBitmap32& Background() const { return background_; }
    // The copy shown inside the region; a dialog may change it, then call UpdateView.
    TBitmap32& Processed() { return processed_; }
    const TBitmap32& Processed() const { return processed_; }
    // Inside where the blue byte is non-zero; the view picture's size.
    const TBitmap32& Mask() const { return mask_; }
    // The region's border in displayed pixels, the size of the view's bitmap rectangle.
    const TBitmap32& Outline() const { return outline_; }
    const TDimTable& DimTable() const { return *dim_; }

    // Composite (the processed copy inside, the dimmed background outside), repaint.
    virtual void UpdateView();
    // target := Background with the region's pixels taken from Processed (all 32 bits).
    // A null target is ignored.
    void Commit(TBitmap32* target) const;
    // target := the region's bounding rectangle, Processed inside, transparent outside.
    // False, and the target untouched, when there is nothing to crop.
    virtual bool Crop(TBitmap32& target) const = 0;

    // --- marching ants ---
    QTimer& AntsTimer() { return timer_; }
    bool AntsActive() const { return timer_.isActive(); }
    int AntsPhase() const { return antsPhase_; }
    // One timer step: the next phase, and a repaint of the border only.
    void AntsTick();
    // The control area the ants cover (the region one tick repaints).
    QRegion AntsRegion() const;

protected:
    // Throws std::invalid_argument "Error -- Parameter AImage32 is nil" without a view.
    explicit TSelectionTool(TImage32* view);
    void SetAnts(bool on);
    // The outline was drawn anew, its white pixels all within `area` (all when empty):
    // the ants follow it.
    void OutlineChanged(const TRect& area = {});
    // New outline pixels within `box` (outline coordinates): only they join the ants.
    void OutlineGrew(const TRect& box);
    // The outline sized to the view's bitmap rectangle and cleared to black.
    void ResetOutline();
    // The same, but when the size is right only the border pixels are cleared.
    void ClearOutline();
    // Composite of `area` only (all when empty).
    void Composite(const TRect& area = {});
    // The lasso's handles and the like, over the ants.
    virtual void PaintHandles(QPainter&, const QRect& bitmapRect) { (void)bitmapRect; }
    // Scrolling or resizing moved the bitmap rectangle.
    virtual void ViewMoved() {}

    TImage32* view_;
    TBitmap32 background_, processed_, mask_, outline_;

private:
    void RecolourAnts(const std::vector<TPoint>& pixels);
    void PaintAnts(QPainter& p, const QRect& bitmapRect);

    std::unique_ptr<TDimTable> dim_;
    QTimer timer_;
    int antsPhase_ = kAntsPeriod;
    QImage ants_;                // the outline's pixels in their ant colours, else clear
    std::vector<TPoint> border_; // the outline's pixels
    mutable QRegion antsRegion_; // bitmap-rectangle coordinates, made when first asked for
    int overlay_ = 0;
    std::function<void()> oldScroll_, oldResize_;
};

// The shape selection: a figure in the rectangle TopLeft–BottomRight (image pixels,
// right and bottom exclusive), moved and sized by a rubber band.
class TShapeSelection : public TSelectionTool {
public:
    ~TShapeSelection() override;
    TShapeKind Kind() const { return kind_; }
    TPoint TopLeft() const { return {rect_.Left, rect_.Top}; }
    TPoint BottomRight() const { return {rect_.Right, rect_.Bottom}; }
    TRect ShapeRect() const { return rect_; }
    // Moves the figure (the rule of the rubber band applies) and redraws.
    void SetShapeRect(const TRect& r);
    TRubberbandLayer* RubberBand() const { return band_; }

    // The mask and the outline drawn anew, the band placed over the rectangle.
    virtual void DrawShape();
    // DrawShape, then composite. Call after the view's scale changed.
    void Redraw();
    bool Crop(TBitmap32& target) const override;

protected:
    TShapeSelection(TImage32* view, TShapeKind kind);
    void ViewMoved() override;

private:
    void PlaceRubberBand();
    void BandResizing(const QRectF& proposed, QRectF& location);

    TShapeKind kind_;
    TRect rect_;
    TRect drawn_; // where the mask's figure was drawn last
    TRubberbandLayer* band_ = nullptr;
};

class TEllipticalSelection : public TShapeSelection {
public:
    explicit TEllipticalSelection(TImage32* view) : TShapeSelection(view, TShapeKind::Ellipse) {}
};
class TRectangularSelection : public TShapeSelection {
public:
    explicit TRectangularSelection(TImage32* view) : TShapeSelection(view, TShapeKind::Rectangle) {}
};
class TRoundRectangularSelection : public TShapeSelection {
public:
    explicit TRoundRectangularSelection(TImage32* view)
        : TShapeSelection(view, TShapeKind::RoundRect) {}
};

// The lasso: drawn with the left button, closed by releasing inside the start point's
// handle, then edited by dragging, adopting and inserting key points.
class TLassoSelection : public TSelectionTool {
public:
    explicit TLassoSelection(TImage32* view);
    ~TLassoSelection() override;

    bool Closed() const { return closed_; }
    const TLassoPoints& Points() const { return points_; }
    TPoint StartPoint() const { return start_; }
    int SelectedPoint() const { return selected_; }
    bool Pressed() const { return pressed_; }

    void UpdateView() override;
    bool Crop(TBitmap32& target) const override;
    // Back to an empty outline: no ants, no dimming, the untouched picture.
    void Reset();
    // Follows a new view scale. Call after the view's scale changed.
    void Rescale();

    // The mouse handlers (control coordinates), as the view calls them.
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);

protected:
    void PaintHandles(QPainter& p, const QRect& bitmapRect) override;

private:
    TPoint ImagePos(const TViewMouseEvent& e) const;
    TPoint ClampToImage(TPoint p) const;
    bool InImage(TPoint p) const;
    // Outline, mask, composite and repaint from the points.
    void Rebuild();
    // The view points' bounding rectangle (outline pixels).
    TRect ViewBounds() const;
    void AppendWhileDrawing(TPoint pos, bool key);
    void RepaintHandles();

    TLassoPoints points_;
    TPoint start_{-100, -100};
    TPoint lastKey_{-100, -100};
    int selected_ = -1;
    bool closed_ = false;
    bool pressed_ = false;
    double lastScale_ = 0;
    std::function<void(const TViewMouseEvent&)> oldDown_, oldMove_, oldUp_;
};

// The work view behind the selection dialogs' picture: grey 0xFFC0C0C0 over `viewRect`,
// 8-pixel checker squares under the picture and a black frame one pixel outside it.
void PaintSelectionBackdrop(QPainter& p, const QRect& viewRect, const QRect& bitmapRect,
                            bool hasPicture);

} // namespace pixmora
