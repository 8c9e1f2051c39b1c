#pragma once
// The layers of the Draw Object window's view: one TDrawObjectLayer per drawing
// object (it paints the object through the view's bitmap-to-control map) and one
// TObjectDesigner per selected object (the frame, eight handles and the body, or one
// handle per point for the point kinds).
//
// Objects live in picture coordinates: an object without a parent, whose
// LocalTransform() maps its box into the picture. Point kinds (HandlePoints) get a
// handle per point instead of the box handles.
#include "ViewLayers.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <vector>

namespace pixmora {

class TSceneObject;

//
// The layer keeps its object's drawing in device pixels and paints that, so a repaint
// does not draw every object again: the drawing is made anew when the object's look
// (its generation) or the turn and scale of the view change, and shifted when the
// object or the view moves by whole device pixels.
class TDrawObjectLayer : public TCustomLayer {
public:
    explicit TDrawObjectLayer(TSceneObject* object);
    TSceneObject* Object() const { return object_; }
    void Paint(QPainter& p) override;
    bool HitTest(QPointF controlPos) const override;
    // The control rectangle the object may paint into (for partial repaints).
    QRect ControlBounds() const;
    // Drops the kept drawing; the next paint draws the object again.
    void ForgetDrawing() { drawing_ = QImage(); }

private:
    TSceneObject* object_;
    // The kept drawing: premultiplied, covering `drawingArea_` of the device as
    // `drawingDevice_` (object to device) mapped it for `drawingGeneration_`.
    QImage drawing_;
    QRect drawingArea_;
    QTransform drawingDevice_;
    std::uint64_t drawingGeneration_ = 0;
};

// The selection handles of one object. A left press without Ctrl on the body or a
// handle takes the mouse: the body moves the object, a handle sizes it in its own
// (rotated) frame, a point handle moves that point.
class TObjectDesigner : public TCustomLayer {
public:
    // Parts under a control point.
    static constexpr int kNone = 0, kBody = 1, kFirstHandle = 2, kFirstPoint = 10;
    static constexpr int kHandleSize = 3; // half size in control pixels

    explicit TObjectDesigner(TSceneObject* object);
    TSceneObject* Object() const { return object_; }

    void Paint(QPainter& p) override;
    bool HitTest(QPointF controlPos) const override;
    bool MouseDown(const TViewMouseEvent& e) override;
    void MouseMove(const TViewMouseEvent& e) override;
    void MouseUp(const TViewMouseEvent& e) override;
    Qt::CursorShape CursorAt(QPointF controlPos) const override;
    int PartAt(QPointF controlPos) const;
    bool Dragging() const { return part_ != kNone; }

    // The object's outline corners in control coordinates (TL, TR, BR, BL).
    QPolygonF ControlFrame() const;
    // The control rectangle the object and its handles may paint into.
    QRect ControlBounds() const;
    // Handle centres in control coordinates: the eight box handles (TL, T, TR, R, BR,
    // B, BL, L) or the points of a point kind.
    std::vector<QPointF> HandleCentres() const;

    // While the body is dragged: the total offset from the press, in picture pixels.
    std::function<void(TObjectDesigner&, QPointF totalOffset)> onMove;
    // After a handle changed the object's size or a point.
    std::function<void(TObjectDesigner&)> onReshape;
    // The drag ended.
    std::function<void(TObjectDesigner&)> onDragEnd;

private:
    QPointF ToPicture(const TViewMouseEvent& e) const;
    // Repaints where the object and its handles were (`before`) and are.
    void Repaint(const QRect& before);

    TSceneObject* object_;
    int part_ = kNone;
    QPointF pressPicture_;
    QPointF startPosition_;
    double startWidth_ = 0, startHeight_ = 0;
    QTransform startTransform_;
};

} // namespace pixmora
