#include "DrawObjectLayers.h"

#include "DrawObjects.h"
#include "ImageView.h"
#include "ScenePaint.h"
#include "SceneRender.h"
#include "SceneShapes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Picture-to-control map of a view.
QTransform ViewTransform(const TImage32& view) {
    const QRectF r = view.BitmapRectF();
    QTransform t;
    t.translate(r.left(), r.top());
    t.scale(view.Scale(), view.Scale());
    return t;
}

// The control rectangle `object` may paint into: its box with the stroke's overhang
// and the antialiased edge.
QRect ObjectControlBounds(const TImage32& view, const TSceneObject& object) {
    const double m = object.PaintMargin() + 2;
    const QRectF local = object.LocalRect().adjusted(-m, -m, m, m);
    return (object.LocalTransform() * ViewTransform(view))
        .mapRect(local)
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

// How far beyond the view a kept drawing reaches, in device pixels: small moves of
// an object that sticks out of the view keep using it.
constexpr int kDrawingReach = 256;
// Larger drawings are not kept (a huge object zoomed in): it is drawn directly.
constexpr qint64 kMaxDrawingPixels = qint64(4096) * 4096;

// Point kinds are edited by their points, the others by their box.
bool IsPointKind(const TSceneObject& object) {
    return !HandlePoints(object).empty();
}

// Local handle positions as fractions of the box: TL, T, TR, R, BR, B, BL, L.
constexpr double kHandleFx[8] = {0, 0.5, 1, 1, 1, 0.5, 0, 0};
constexpr double kHandleFy[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};

} // namespace

// --- object layer ---

TDrawObjectLayer::TDrawObjectLayer(TSceneObject* object) : object_(object) {
    SetMouseEvents(true);
}

void TDrawObjectLayer::Paint(QPainter& p) {
    if (!View() || !object_->Visible()) return;
    // The painter is in control coordinates here.
    const QTransform controlToDevice = p.deviceTransform();
    const QTransform pictureToDevice = ViewTransform(*View()) * controlToDevice;
    // Children would paint outside the box the drawing covers: draw them directly.
    if (object_->ChildCount() > 0) {
        drawing_ = QImage();
        p.save();
        p.setTransform(ViewTransform(*View()), true);
        PaintObject(p, *object_);
        p.restore();
        return;
    }
    const QRect needed =
        controlToDevice.mapRect(QRectF(ObjectControlBounds(*View(), *object_))).toAlignedRect() &
        controlToDevice.mapRect(QRectF(View()->rect()))
            .toAlignedRect()
            .adjusted(-kDrawingReach, -kDrawingReach, kDrawingReach, kDrawingReach);
    const QRect clip = p.hasClipping()
                           ? controlToDevice.mapRect(p.clipBoundingRect()).toAlignedRect()
                           : DevicePixelRect(p);
    if (!needed.intersects(clip)) return;

    const QTransform device = object_->LocalTransform() * pictureToDevice;
    bool keep = !drawing_.isNull() && drawingGeneration_ == object_->Generation() &&
                drawingDevice_.m11() == device.m11() && drawingDevice_.m12() == device.m12() &&
                drawingDevice_.m21() == device.m21() && drawingDevice_.m22() == device.m22() &&
                device.type() < QTransform::TxProject;
    if (keep) {
        // A move by whole device pixels shifts the drawing.
        const double sx = device.dx() - drawingDevice_.dx(), sy = device.dy() - drawingDevice_.dy();
        const QPoint shift(int(std::lround(sx)), int(std::lround(sy)));
        const QRect shifted = drawingArea_.translated(shift);
        keep = std::abs(sx - shift.x()) < 1e-9 && std::abs(sy - shift.y()) < 1e-9 &&
               shifted.contains(needed);
        if (keep) drawingDevice_ = device, drawingArea_ = shifted;
    }
    if (!keep) {
        drawing_ = QImage();
        if (qint64(needed.width()) * needed.height() > kMaxDrawingPixels) {
            p.save();
            p.setTransform(ViewTransform(*View()), true);
            PaintObject(p, *object_);
            p.restore();
            return;
        }
        QImage image(needed.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setTransform(pictureToDevice *
                            QTransform::fromTranslate(-needed.left(), -needed.top()));
            PaintObject(ip, *object_);
        }
        drawing_ = std::move(image);
        drawingArea_ = needed;
        drawingDevice_ = device;
        drawingGeneration_ = object_->Generation();
    }
    DrawDevicePixels(p, drawingArea_.topLeft(), drawing_);
}

bool TDrawObjectLayer::HitTest(QPointF controlPos) const {
    if (!View()) return false;
    const QPointF pic = View()->ControlToBitmapF(controlPos);
    const QTransform inv = object_->LocalTransform().inverted();
    const QPointF local = inv.map(pic);
    if (object_->HitLocal(local)) return true;
    // Thin lines: a few control pixels either side count as on the line.
    if (object_->As<TLineObject>()) {
        const auto pts = HandlePoints(*object_);
        const QPointF a = ViewTransform(*View()).map(pts[0]);
        const QPointF b = ViewTransform(*View()).map(pts[1]);
        const QPointF d = b - a;
        const double len2 = QPointF::dotProduct(d, d);
        const double t =
            len2 > 0 ? std::clamp(QPointF::dotProduct(controlPos - a, d) / len2, 0.0, 1.0) : 0;
        const QPointF q = a + t * d - controlPos;
        return std::hypot(q.x(), q.y()) <= 4;
    }
    return false;
}

QRect TDrawObjectLayer::ControlBounds() const {
    return View() ? ObjectControlBounds(*View(), *object_) : QRect();
}

// --- designer ---

TObjectDesigner::TObjectDesigner(TSceneObject* object) : object_(object) {
    SetMouseEvents(true);
}

QPolygonF TObjectDesigner::ControlFrame() const {
    if (!View()) return {};
    return (object_->LocalTransform() * ViewTransform(*View()))
        .map(QPolygonF(object_->LocalRect()));
}

QRect TObjectDesigner::ControlBounds() const {
    if (!View()) return {};
    QRect r = ObjectControlBounds(*View(), *object_);
    const int reach = kHandleSize + 2;
    for (const QPointF& c : HandleCentres())
        r |= QRect(int(std::floor(c.x())) - reach, int(std::floor(c.y())) - reach, 2 * reach + 2,
                   2 * reach + 2);
    if (!IsPointKind(*object_))
        r |= ControlFrame().boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    return r;
}

std::vector<QPointF> TObjectDesigner::HandleCentres() const {
    std::vector<QPointF> out;
    if (!View()) return out;
    if (IsPointKind(*object_)) {
        const QTransform v = ViewTransform(*View());
        for (const QPointF& p : HandlePoints(*object_))
            out.push_back(v.map(p));
        return out;
    }
    const QTransform t = object_->LocalTransform() * ViewTransform(*View());
    const QRectF r = object_->LocalRect();
    for (int i = 0; i < 8; ++i)
        out.push_back(t.map(
            QPointF(r.left() + kHandleFx[i] * r.width(), r.top() + kHandleFy[i] * r.height())));
    return out;
}

void TObjectDesigner::Paint(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!IsPointKind(*object_)) {
        // A dashed black-on-white frame shows on any picture.
        const QPolygonF frame = ControlFrame();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        p.drawPolygon(frame);
        QPen dash(Qt::black, 1, Qt::DashLine);
        p.setPen(dash);
        p.drawPolygon(frame);
    }
    const int s = kHandleSize;
    for (const QPointF& c : HandleCentres()) {
        const QRect h(int(std::lround(c.x())) - s, int(std::lround(c.y())) - s, 2 * s + 1,
                      2 * s + 1);
        p.fillRect(h, Qt::black);
        p.fillRect(h.adjusted(1, 1, -1, -1), Qt::white);
    }
    p.restore();
}

int TObjectDesigner::PartAt(QPointF pos) const {
    const auto centres = HandleCentres();
    const double reach = kHandleSize + 1;
    // The last handle drawn is on top.
    for (int i = int(centres.size()) - 1; i >= 0; --i) {
        const QPointF d = pos - centres[std::size_t(i)];
        if (std::abs(d.x()) <= reach && std::abs(d.y()) <= reach)
            return (IsPointKind(*object_) ? kFirstPoint : kFirstHandle) + i;
    }
    if (!View()) return kNone;
    if (IsPointKind(*object_)) {
        // The line itself is the body.
        for (int i = 0; i < View()->LayerCount(); ++i) {
            const auto* l = dynamic_cast<const TDrawObjectLayer*>(View()->Layer(i));
            if (l && l->Object() == object_) return l->HitTest(pos) ? kBody : kNone;
        }
        return kNone;
    }
    return ControlFrame().containsPoint(pos, Qt::OddEvenFill) ? kBody : kNone;
}

bool TObjectDesigner::HitTest(QPointF pos) const {
    return PartAt(pos) != kNone;
}

Qt::CursorShape TObjectDesigner::CursorAt(QPointF pos) const {
    const int part = PartAt(pos);
    if (part == kBody) return Qt::SizeAllCursor;
    if (part >= kFirstPoint) return Qt::CrossCursor;
    if (part >= kFirstHandle) {
        // The handle's direction from the centre, turned with the object.
        const double a = std::fmod(std::fmod(object_->Rotation(), 180) + 180, 180);
        static constexpr Qt::CursorShape byIndex[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int steps = int(std::lround(a / 45));
        return byIndex[(part - kFirstHandle + steps) % 8];
    }
    return Qt::ArrowCursor;
}

QPointF TObjectDesigner::ToPicture(const TViewMouseEvent& e) const {
    return View() ? View()->ControlToBitmapF(QPointF(e.x, e.y)) : QPointF(e.x, e.y);
}

bool TObjectDesigner::MouseDown(const TViewMouseEvent& e) {
    // Ctrl deselects (the window does it); other buttons leave the selection as it is.
    if (e.button != Qt::LeftButton || (e.modifiers & Qt::ControlModifier)) return false;
    part_ = PartAt(QPointF(e.x, e.y));
    if (part_ == kNone) part_ = kBody; // pressed on the object's own layer
    pressPicture_ = ToPicture(e);
    startPosition_ = object_->Position();
    startWidth_ = object_->Width();
    startHeight_ = object_->Height();
    startTransform_ = object_->LocalTransform();
    return true;
}

void TObjectDesigner::MouseMove(const TViewMouseEvent& e) {
    if (part_ == kNone) return;
    const QPointF m = ToPicture(e);
    const QRect before = ControlBounds();
    if (part_ == kBody) {
        const QPointF d = m - pressPicture_;
        object_->SetPosition(startPosition_ + d);
        Repaint(before);
        if (onMove) onMove(*this, d);
        return;
    }
    if (part_ >= kFirstPoint) {
        MoveHandlePoint(*object_, part_ - kFirstPoint, m);
    } else {
        // Size in the object's frame at the press: the opposite side stays in place.
        const int i = part_ - kFirstHandle;
        // The side moves by the mouse's way since the press, so grabbing a handle
        // off its centre does not make the object jump.
        bool invertible = false;
        const QTransform inv = startTransform_.inverted(&invertible);
        if (!invertible) return;
        const QPointF d = inv.map(m) - inv.map(pressPicture_);
        QRectF r(0, 0, std::abs(startWidth_), std::abs(startHeight_));
        if (kHandleFx[i] == 0) r.setLeft(std::min(d.x(), r.right() - 1));
        if (kHandleFx[i] == 1) r.setRight(std::max(r.right() + d.x(), r.left() + 1));
        if (kHandleFy[i] == 0) r.setTop(std::min(d.y(), r.bottom() - 1));
        if (kHandleFy[i] == 1) r.setBottom(std::max(r.bottom() + d.y(), r.top() + 1));
        const QPointF centre = startTransform_.map(r.center());
        const double w = startWidth_ < 0 ? -r.width() : r.width();
        const double h = startHeight_ < 0 ? -r.height() : r.height();
        object_->SetSize(w, h);
        object_->SetPosition(centre - QPointF(r.width() * object_->ScaleX() / 2,
                                              r.height() * object_->ScaleY() / 2));
    }
    Repaint(before);
    if (onReshape) onReshape(*this);
}

void TObjectDesigner::MouseUp(const TViewMouseEvent&) {
    if (part_ == kNone) return;
    part_ = kNone;
    if (onDragEnd) onDragEnd(*this);
}

void TObjectDesigner::Repaint(const QRect& before) {
    // Only where the object and its handles were and are now.
    const QRect after = ControlBounds();
    if (before.intersects(after)) {
        Changed(before | after);
    } else {
        Changed(before);
        Changed(after);
    }
}

} // namespace pixmora
