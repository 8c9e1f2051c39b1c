#pragma once
// Layers of the image views: painted over the bitmap in order.
#include "Bitmap32.h"

#include <QRectF>
#include <Qt>

#include <functional>
#include <vector>

class QPainter;

namespace pixmora {

class TImage32;
struct TViewMouseEvent;

class TCustomLayer {
public:
    virtual ~TCustomLayer();
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Whether the layer takes part in mouse hit tests (LayerAt, event `layer`).
    bool MouseEvents() const { return mouseEvents_; }
    void SetMouseEvents(bool v) { mouseEvents_ = v; }
    TImage32* View() const { return view_; }
    void Changed();                         // repaints the view
    void Changed(const QRect& controlRect); // repaints that part of the view
    // Paints in control coordinates.
    virtual void Paint(QPainter& p) = 0;
    virtual bool HitTest(QPointF controlPos) const;
    // Interactive layers take the mouse themselves: return true to keep it until release.
    virtual bool MouseDown(const TViewMouseEvent&) { return false; }
    virtual void MouseMove(const TViewMouseEvent&) {}
    virtual void MouseUp(const TViewMouseEvent&) {}
    virtual Qt::CursorShape CursorAt(QPointF) const { return Qt::ArrowCursor; }

private:
    friend class TImage32;
    TImage32* view_ = nullptr;
    bool visible_ = true;
    bool mouseEvents_ = false;
};

// A layer with a floating-point location: in bitmap coordinates when Scaled() (it then
// moves and zooms with the bitmap), else in control coordinates.
class TPositionedLayer : public TCustomLayer {
public:
    QRectF Location() const { return location_; }
    void SetLocation(const QRectF& r);
    bool Scaled() const { return scaled_; }
    void SetScaled(bool s);
    // The location in control coordinates.
    QRectF ControlRect() const;
    // Paint handler, called with the painter in control coordinates.
    std::function<void(TPositionedLayer& layer, QPainter& p)> onPaint;
    void Paint(QPainter& p) override;
    bool HitTest(QPointF controlPos) const override;

private:
    QRectF location_;
    bool scaled_ = false;
};

// A bitmap shown stretched over its location with a master alpha (drag previews).
class TBitmapLayer : public TPositionedLayer {
public:
    TBitmap32& Bitmap() { return bitmap_; }
    int MasterAlpha() const { return masterAlpha_; }
    void SetMasterAlpha(int a); // 0..255
    void Paint(QPainter& p) override;

private:
    TBitmap32 bitmap_;
    int masterAlpha_ = 255;
};

// A frame with eight handles the user drags to move and size the location.
class TRubberbandLayer : public TPositionedLayer {
public:
    TRubberbandLayer();
    // Colours the frame cycles through, one per pixel of its dash; a single fully
    // transparent colour hides the frame and shows only the handles.
    void SetFrameStipple(std::vector<TColor32> colors);
    const std::vector<TColor32>& FrameStipple() const { return stipple_; }
    TColor32 HandleFill() const { return handleFill_; }
    TColor32 HandleFrame() const { return handleFrame_; }
    void SetHandleColors(TColor32 fill, TColor32 frame);
    int HandleSize() const { return handleSize_; } // half size in control pixels
    void SetHandleSize(int s);
    double MinSize() const { return minSize_; }
    void SetMinSize(double s) { minSize_ = s; }
    // Called while the user drags, with the proposed new location (may be changed).
    std::function<void(TRubberbandLayer&, const QRectF& oldLocation, QRectF& newLocation)>
        onResizing;
    // Called after every location change made by the user.
    std::function<void(TRubberbandLayer&)> onUserChange;

    void Paint(QPainter& p) override;
    bool HitTest(QPointF controlPos) const override;
    bool MouseDown(const TViewMouseEvent& e) override;
    void MouseMove(const TViewMouseEvent& e) override;
    void MouseUp(const TViewMouseEvent& e) override;
    Qt::CursorShape CursorAt(QPointF controlPos) const override;
    // 0 none, 1 move, 2..9 handles TL, T, TR, R, BR, B, BL, L.
    int PartAt(QPointF controlPos) const;

private:
    std::vector<TColor32> stipple_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u};
    TColor32 handleFill_ = 0xFFFFFFFFu, handleFrame_ = 0xFF000000u;
    int handleSize_ = 3;
    double minSize_ = 1;
    int drag_ = 0;
    QPointF dragStart_;
    QRectF dragLocation_;
};

// The outline of a round brush at the mouse: a closed polygon of alternately
// translucent black and white segments, so it shows on any picture.
class TBrushLayer : public TCustomLayer {
public:
    static constexpr TColor32 kDarkSegment = 0xA0000000u;
    static constexpr TColor32 kLightSegment = 0xA0FFFFFFu;
    // Where the outline is hidden.
    static constexpr int kHidden = -100;

    // The corners of the outline of radius r around (cx, cy): n = r + (r mod 2) + 4
    // segments, corner 0 at (cx + r, cy), corner i at (cx + rnd(r·cos 2πi/n),
    // cy + rnd(r·sin 2πi/n)); the last corner (i = n) closes the ring.
    static std::vector<QPoint> Outline(int cx, int cy, int r);

    QPoint Center() const { return center_; }
    int Radius() const { return radius_; }
    // In control coordinates; (kHidden, kHidden) hides the outline. Repaints only the
    // old and the new place.
    void MoveTo(int x, int y);
    void SetRadius(int r);
    // The square that the outline at (cx, cy) with radius r may touch, one pixel larger.
    static QRect Bounds(int cx, int cy, int r);
    bool Shown() const { return center_ != QPoint(kHidden, kHidden); }

    void Paint(QPainter& p) override;

private:
    void Place(QPoint center, int radius);
    QPoint center_{kHidden, kHidden};
    int radius_ = 0;
};

} // namespace pixmora
