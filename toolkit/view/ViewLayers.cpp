/*
 * Defines the layers a TImage32 paints over its bitmap. The view sets each layer's view_, which
 * Changed uses to repaint and positioned layers use to map their location from bitmap to control
 * coordinates when scaled. TRubberbandLayer turns the view's press, move and release calls into
 * moves and resizes of its location through its handles. TBrushLayer draws a polygon outline
 * around a centre and invalidates both its old and new bounds whenever it moves.
 */
#include "ViewLayers.h"

#include "ImageView.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace pixmora {

namespace {
QColor ToQColor(TColor32 c) {
    // TColor32 holds alpha in the top byte, then red, green and blue.
    return QColor(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255), int(c >> 24));
}
} // namespace

TCustomLayer::~TCustomLayer() = default;

void TCustomLayer::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed();
}
void TCustomLayer::Changed() {
    // A layer not yet adopted by a view repaints nothing.
    if (view_) view_->update();
}
void TCustomLayer::Changed(const QRect& controlRect) {
    if (view_ && !controlRect.isEmpty()) view_->update(controlRect);
}
bool TCustomLayer::HitTest(QPointF) const {
    // By default a layer never receives the mouse.
    return false;
}

void TPositionedLayer::SetLocation(const QRectF& r) {
    if (r == location_) return;
    location_ = r;
    Changed();
}
void TPositionedLayer::SetScaled(bool s) {
    scaled_ = s;
    Changed();
}
QRectF TPositionedLayer::ControlRect() const {
    // Unscaled or detached layers keep their location in control coordinates as given.
    if (!scaled_ || !View()) return location_;
    return QRectF(View()->BitmapToControlF(location_.topLeft()),
                  View()->BitmapToControlF(location_.bottomRight()));
}
void TPositionedLayer::Paint(QPainter& p) {
    if (onPaint) onPaint(*this, p);
}
bool TPositionedLayer::HitTest(QPointF pos) const {
    return ControlRect().contains(pos);
}

void TBitmapLayer::SetMasterAlpha(int a) {
    // Out-of-range values are clamped; 0 skips painting entirely.
    a = std::clamp(a, 0, 255);
    if (a == masterAlpha_) return;
    masterAlpha_ = a;
    Changed();
}
void TBitmapLayer::Paint(QPainter& p) {
    if (bitmap_.Empty() || masterAlpha_ == 0) return;
    const QImage img(reinterpret_cast<const uchar*>(bitmap_.Bits()), bitmap_.Width(),
                     bitmap_.Height(), qsizetype(bitmap_.Width()) * 4, QImage::Format_ARGB32);
    // The master alpha becomes painter opacity: 128 is about 0.5.
    p.setOpacity(masterAlpha_ / 255.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform,
                    View() && View()->Resampler() == TViewResampler::Linear);
    p.drawImage(ControlRect(), img);
}

// --- rubber band ---

TRubberbandLayer::TRubberbandLayer() {
    SetMouseEvents(true);
}

void TRubberbandLayer::SetFrameStipple(std::vector<TColor32> colors) {
    stipple_ = std::move(colors);
    Changed();
}
void TRubberbandLayer::SetHandleColors(TColor32 fill, TColor32 frame) {
    handleFill_ = fill, handleFrame_ = frame;
    Changed();
}
void TRubberbandLayer::SetHandleSize(int s) {
    handleSize_ = std::max(1, s);
    Changed();
}

namespace {
// The order TL, T, TR, R, BR, B, BL, L fixes part numbers 2 to 9 for PartAt, CursorAt and
// MouseMove.
std::array<QPointF, 8> HandleCentres(const QRectF& r) {
    return {r.topLeft(),     QPointF(r.center().x(), r.top()),
            r.topRight(),    QPointF(r.right(), r.center().y()),
            r.bottomRight(), QPointF(r.center().x(), r.bottom()),
            r.bottomLeft(),  QPointF(r.left(), r.center().y())};
}
} // namespace

void TRubberbandLayer::Paint(QPainter& p) {
    const QRect r = ControlRect().toRect();
    if (!stipple_.empty() && r.width() > 0 && r.height() > 0) {
        // Walk the frame pixel by pixel, one stipple colour each, in runs of one colour.
        std::vector<QPoint> ring;
        // Each frame pixel appears once, corners not repeated: a 3 by 2 rectangle gives 3 + 1 + 2
        // + 0 = 6 pixels, its perimeter.
        for (int x = r.left(); x < r.left() + r.width(); ++x)
            ring.emplace_back(x, r.top());
        for (int y = r.top() + 1; y < r.top() + r.height(); ++y)
            ring.emplace_back(r.left() + r.width() - 1, y);
        for (int x = r.left() + r.width() - 2; x >= r.left(); --x)
            ring.emplace_back(x, r.top() + r.height() - 1);
        for (int y = r.top() + r.height() - 2; y > r.top(); --y)
            ring.emplace_back(r.left(), y);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const TColor32 c = stipple_[i % stipple_.size()];
            // Fully transparent entries leave gaps, so the stipple can form dashes.
            if ((c >> 24) == 0) continue;
            p.fillRect(QRect(ring[i], QSize(1, 1)), ToQColor(c));
        }
    }
    const int s = handleSize_;
    for (const QPointF& c : HandleCentres(QRectF(r))) {
        // A square of 2s+1 pixels centred on the handle, filled with the frame colour, then inset
        // by one and filled with the fill colour.
        const QRect h(int(std::lround(c.x())) - s, int(std::lround(c.y())) - s, 2 * s + 1,
                      2 * s + 1);
        p.fillRect(h, ToQColor(handleFrame_));
        p.fillRect(h.adjusted(1, 1, -1, -1), ToQColor(handleFill_));
    }
}

int TRubberbandLayer::PartAt(QPointF pos) const {
    const QRectF r = ControlRect();
    const auto centres = HandleCentres(r);
    // Handles are checked before the body, so a point near a corner resizes rather than moves. The
    // tolerance of handleSize_ + 1 reaches slightly outside the rectangle.
    for (int i = 0; i < 8; ++i)
        if (std::abs(pos.x() - centres[std::size_t(i)].x()) <= handleSize_ + 1 &&
            std::abs(pos.y() - centres[std::size_t(i)].y()) <= handleSize_ + 1)
            return 2 + i;
    return r.contains(pos) ? 1 : 0;
}
bool TRubberbandLayer::HitTest(QPointF pos) const {
    return PartAt(pos) != 0;
}

Qt::CursorShape TRubberbandLayer::CursorAt(QPointF pos) const {
    // Parts 2 and 6 are the top-left and bottom-right corners, 4 and 8 the other two, 3 and 7 the
    // top and bottom edges, and 5 and 9 the right and left edges.
    switch (PartAt(pos)) {
    case 1:
        return Qt::SizeAllCursor;
    case 2:
    case 6:
        return Qt::SizeFDiagCursor;
    case 4:
    case 8:
        return Qt::SizeBDiagCursor;
    case 3:
    case 7:
        return Qt::SizeVerCursor;
    case 5:
    case 9:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool TRubberbandLayer::MouseDown(const TViewMouseEvent& e) {
    // Declining lets the view pass the press on to onMouseDown.
    if (e.button != Qt::LeftButton) return false;
    drag_ = PartAt(QPointF(e.x, e.y));
    if (drag_ == 0) return false;
    dragStart_ = QPointF(e.x, e.y);
    // Every move is computed from this snapshot and the press point, so rounding does not build up
    // over a drag.
    dragLocation_ = Location();
    return true;
}

void TRubberbandLayer::MouseMove(const TViewMouseEvent& e) {
    if (drag_ == 0) return;
    QPointF d = QPointF(e.x, e.y) - dragStart_;
    // Control pixels become bitmap units: a 10-pixel drag at scale 2 moves 5.
    if (Scaled() && View()) d /= View()->Scale();
    QRectF r = dragLocation_;
    if (drag_ == 1) {
        r.translate(d);
    } else {
        const int h = drag_ - 2; // TL, T, TR, R, BR, B, BL, L
        // An edge stops minSize_ short of the opposite edge, so a drag cannot turn the rectangle
        // inside out.
        if (h == 0 || h == 6 || h == 7) r.setLeft(std::min(r.left() + d.x(), r.right() - minSize_));
        if (h == 2 || h == 3 || h == 4)
            r.setRight(std::max(r.right() + d.x(), r.left() + minSize_));
        if (h == 0 || h == 1 || h == 2) r.setTop(std::min(r.top() + d.y(), r.bottom() - minSize_));
        if (h == 4 || h == 5 || h == 6)
            r.setBottom(std::max(r.bottom() + d.y(), r.top() + minSize_));
    }
    // onResizing sees the old and new location before the change is applied.
    if (onResizing) onResizing(*this, Location(), r);
    SetLocation(r);
    if (onUserChange) onUserChange(*this);
}

void TRubberbandLayer::MouseUp(const TViewMouseEvent&) {
    drag_ = 0;
}

// --- brush outline ---

std::vector<QPoint> TBrushLayer::Outline(int cx, int cy, int r) {
    r = std::max(r, 0);
    // The vertex count is always even: radius 5 gives 10 vertices. The last point, at angle 2π,
    // closes the polygon, so n + 1 points are stored.
    const int n = r + r % 2 + 4;
    std::vector<QPoint> corners;
    corners.reserve(std::size_t(n) + 1);
    corners.emplace_back(cx + r, cy);
    for (int i = 1; i <= n; ++i) {
        const double t = 2 * M_PI * i / n;
        corners.emplace_back(cx + int(std::nearbyint(r * std::cos(t))),
                             cy + int(std::nearbyint(r * std::sin(t))));
    }
    return corners;
}

QRect TBrushLayer::Bounds(int cx, int cy, int r) {
    r = std::max(r, 0);
    // The outline's square plus a pixel of margin: radius 0 gives 3 by 3 around the centre.
    return QRect(cx - r - 1, cy - r - 1, 2 * r + 3, 2 * r + 3);
}

void TBrushLayer::Place(QPoint center, int radius) {
    if (center == center_ && radius == radius_) return;
    // The old and new bounds are both invalidated, so the previous outline is erased; when not
    // shown, the empty rectangle is ignored by Changed.
    const QRect before = Shown() ? Bounds(center_.x(), center_.y(), radius_) : QRect();
    center_ = center;
    radius_ = std::max(radius, 0);
    const QRect after = Shown() ? Bounds(center_.x(), center_.y(), radius_) : QRect();
    Changed(before);
    Changed(after);
}

void TBrushLayer::MoveTo(int x, int y) {
    Place(QPoint(x, y), radius_);
}

void TBrushLayer::SetRadius(int r) {
    Place(center_, r);
}

void TBrushLayer::Paint(QPainter& p) {
    if (!Shown()) return;
    const std::vector<QPoint> corners = Outline(center_.x(), center_.y(), radius_);
    // Without antialiasing and with cosmetic pens, each segment stays one crisp pixel wide at any
    // transform.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen dark(ToQColor(kDarkSegment), 1), light(ToQColor(kLightSegment), 1);
    dark.setCosmetic(true);
    light.setCosmetic(true);
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        // Alternating colours keep the outline visible over both dark and light pixels.
        p.setPen(i % 2 == 0 ? dark : light);
        p.drawLine(corners[i], corners[i + 1]);
    }
}

} // namespace pixmora
