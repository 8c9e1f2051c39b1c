/*
 * TImage32 is a widget that shows one 32-bit bitmap, scaled and placed by BitmapRectF, with owned
 * layers, a replaceable background stage, overlay stages and a rubber band painted over it.
 * paintEvent composes each dirty rectangle into an offscreen image through RenderArea and
 * PaintView, then blits it. Mapping between control and bitmap pixels always goes through
 * BitmapRectF and ScaleX/ScaleY. A mouse press goes first to the topmost hit layer; if that layer
 * accepts, it captures moves until release, and otherwise the on* callbacks run. TImgView32
 * overrides the viewport and scroll hooks, and its LayoutChanged sizes the scroll bars while
 * updating_ mutes their valueChanged handler.
 */
#include "ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {
// The QImage shares the bitmap's buffer without copying, so it is valid only while that buffer
// stays alive and unchanged; PaintView uses it at once.
QImage Wrap(const TBitmap32& b) {
    // Read-only view of the pixels: TColor32 rows are Format_ARGB32 rows.
    return QImage(reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(),
                  qsizetype(b.Width()) * 4, QImage::Format_ARGB32);
}
} // namespace

TImage32::TImage32(QWidget* parent) : QWidget(parent) {
    // Qt skips clearing the widget before paintEvent, since the composed buffers are drawn over
    // the update area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a button held, which the per-layer cursor and onMouseMove need.
    setMouseTracking(true);
    // Edits made through Bitmap() that fire the bitmap's notification re-lay out and repaint the
    // view.
    bitmap_.SetOnChange([this](TBitmap32&) { Changed(); });
}

TImage32::~TImage32() {
    // The layers are destroyed after this body; clearing view_ first makes any Changed call from a
    // dying layer a no-op instead of touching this widget.
    for (auto& l : layers_)
        l->view_ = nullptr;
}

void TImage32::SetBitmap(const TBitmap32& b) {
    bitmap_.Assign(b);
    Changed();
}

void TImage32::Changed() {
    LayoutChanged();
    update();
}

// Floors the near edges and ceils the far ones, then widens by one pixel. Example: bitmap at x 10,
// scale 2, Left 3, Right 5 gives left 15 and right 21.
QRect TImage32::BitmapRectToControl(const TRect& r) const {
    const QRectF b = BitmapRectF();
    const int left = int(std::floor(b.left() + r.Left * ScaleX())) - 1;
    const int top = int(std::floor(b.top() + r.Top * ScaleY())) - 1;
    const int right = int(std::ceil(b.left() + r.Right * ScaleX())) + 1;
    const int bottom = int(std::ceil(b.top() + r.Bottom * ScaleY())) + 1;
    // QRect corners are inclusive, so the exclusive right and bottom edges step back by one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TImage32::Changed(const TRect& bitmapRect) {
    if (bitmapRect.IsEmpty()) return;
    // Clipped to the viewport so the area under scroll bars is not invalidated.
    const QRect area = BitmapRectToControl(bitmapRect) & ViewportRect();
    if (!area.isEmpty()) update(area);
}

void TImage32::SetScale(double s) {
    // The negated test also rejects NaN; an unchanged value returns early, so onScaleChange fires
    // only on a real change.
    if (!(s > 0) || !std::isfinite(s) || s == scale_) return;
    scale_ = s;
    LayoutChanged();
    update();
    if (onScaleChange) onScaleChange();
}

void TImage32::SetAlign(TViewAlign a) {
    align_ = a;
    update();
}

void TImage32::SetResampler(TViewResampler r) {
    resampler_ = r;
    update();
}

void TImage32::SetViewCursor(Qt::CursorShape shape) {
    viewCursor_ = shape;
    setCursor(shape);
}

void TImage32::SetBackgroundStage(TPaintStage stage) {
    background_ = std::move(stage);
    update();
}

int TImage32::AddOverlayStage(TPaintStage stage) {
    overlays_.emplace_back(nextStageId_, std::move(stage));
    update();
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    return nextStageId_++;
}

void TImage32::RemoveOverlayStage(int id) {
    // An unknown id removes nothing.
    std::erase_if(overlays_, [id](const auto& s) { return s.first == id; });
    update();
}

double TImage32::ScaleX() const {
    // Under Stretch each axis scales on its own: a 400-pixel viewport over a 100-pixel bitmap
    // gives 4. An empty bitmap falls back to scale_, avoiding a division by zero.
    if (align_ != TViewAlign::Stretch || bitmap_.Width() <= 0) return scale_;
    return double(ViewportRect().width()) / bitmap_.Width();
}
double TImage32::ScaleY() const {
    if (align_ != TViewAlign::Stretch || bitmap_.Height() <= 0) return scale_;
    return double(ViewportRect().height()) / bitmap_.Height();
}

QRectF TImage32::BitmapRectF() const {
    const QRect vp = ViewportRect();
    if (align_ == TViewAlign::Stretch) return QRectF(vp);
    // The size is the scaled size rounded to whole control pixels.
    const double w = std::round(bitmap_.Width() * scale_),
                 h = std::round(bitmap_.Height() * scale_);
    const QPointF off = ScrollOffset();
    double x = vp.left(), y = vp.top();
    // Scrolling wins over centring; TopLeft keeps the viewport origin. Example: viewport 300 wide,
    // bitmap 101 wide at scale 2: w is 202 and x moves by floor(98 / 2) = 49. A bitmap wider than
    // the view gets a negative shift and is cut on both sides.
    if (ScrollsX())
        x -= off.x();
    else if (align_ == TViewAlign::Center)
        x += std::floor((vp.width() - w) / 2);
    if (ScrollsY())
        y -= off.y();
    else if (align_ == TViewAlign::Center)
        y += std::floor((vp.height() - h) / 2);
    return {x, y, w, h};
}

QRect TImage32::BitmapRect() const {
    return BitmapRectF().toRect();
}

QPointF TImage32::ControlToBitmapF(QPointF p) const {
    const QRectF r = BitmapRectF();
    return {(p.x() - r.left()) / ScaleX(), (p.y() - r.top()) / ScaleY()};
}
QPoint TImage32::ControlToBitmap(QPoint p) const {
    const QPointF b = ControlToBitmapF(QPointF(p));
    // Floor rather than truncation, so -0.5 maps to pixel -1, left of the bitmap, not to pixel 0.
    return {int(std::floor(b.x())), int(std::floor(b.y()))};
}
QPointF TImage32::BitmapToControlF(QPointF p) const {
    const QRectF r = BitmapRectF();
    return {p.x() * ScaleX() + r.left(), p.y() * ScaleY() + r.top()};
}
QPoint TImage32::BitmapToControl(QPoint p) const {
    const QPointF c = BitmapToControlF(QPointF(p));
    return {int(std::lround(c.x())), int(std::lround(c.y()))};
}

void TImage32::DrawRubberBand(const QRect& r) {
    // Normalized, so a band dragged toward the upper left still has a positive size.
    rubberBand_ = r.normalized();
    update();
}
void TImage32::ClearRubberBand() {
    rubberBand_ = QRect();
    update();
}

void TImage32::AdoptLayer(std::unique_ptr<TCustomLayer> layer) {
    // Layers need view_ to repaint themselves and to map their location to control coordinates.
    layer->view_ = this;
    layers_.push_back(std::move(layer));
    update();
}
void TImage32::RemoveLayer(TCustomLayer* layer) {
    // The capture is dropped before deletion, so later mouse events cannot reach the freed layer.
    if (mouseLayer_ == layer) mouseLayer_ = nullptr;
    std::erase_if(layers_, [layer](const auto& l) { return l.get() == layer; });
    update();
}
void TImage32::ClearLayers() {
    mouseLayer_ = nullptr;
    layers_.clear();
    update();
}
TCustomLayer* TImage32::LayerAt(QPointF pos) const {
    // Layers paint in list order, so walking from the end finds the topmost one first.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->Visible() && (*it)->MouseEvents() && (*it)->HitTest(pos)) return it->get();
    return nullptr;
}

void TImage32::PaintView(QPainter& p) {
    const QRect bmpRect = BitmapRect();
    // Each stage is wrapped in save/restore so pen, clip or transform changes do not leak into the
    // next stage.
    p.save();
    if (background_)
        background_(p, bmpRect);
    else
        p.fillRect(rect(), palette().window());
    p.restore();

    if (!bitmap_.Empty()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, resampler_ == TViewResampler::Linear);
        // Only the visible part is handed to the painter: large pictures stay fast.
        const QRectF target = BitmapRectF();
        const QRectF visible = target & QRectF(ViewportRect());
        if (!visible.isEmpty()) {
            const double sx = ScaleX(), sy = ScaleY();
            // Maps the visible part back to bitmap pixels. Example: target left -50 after
            // scrolling, visible left 0, scale 2: the source starts at bitmap x 25.
            const QRectF src((visible.left() - target.left()) / sx,
                             (visible.top() - target.top()) / sy, visible.width() / sx,
                             visible.height() / sy);
            // Narrows the clip RenderArea set, keeping the bitmap off the scroll bars.
            p.setClipRect(ViewportRect(), Qt::IntersectClip);
            p.drawImage(visible, Wrap(bitmap_), src);
        }
        p.restore();
    }
    for (auto& l : layers_)
        if (l->Visible()) {
            p.save();
            l->Paint(p);
            p.restore();
        }
    for (auto& [id, stage] : overlays_) {
        p.save();
        stage(p, bmpRect);
        p.restore();
    }
    // Raster operations work only on the raster engine, which is what a QImage painter uses.
    if (!rubberBand_.isNull() && p.paintEngine() &&
        p.paintEngine()->type() == QPaintEngine::Raster) {
        // Not-xor with black inverts what is under the frame: visible on any picture.
        p.save();
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Shrinking by one makes a 1-pixel pen cover exactly the band's width and height.
        p.drawRect(rubberBand_.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

QImage TImage32::RenderArea(const QRect& area) {
    // Composed in an image first so the rubber band can invert the pixels under it.
    const double dpr = devicePixelRatioF();
    // The buffer is sized in device pixels: a 100 by 50 area at ratio 1.5 gives 150 by 75. Setting
    // the ratio lets painting use logical coordinates.
    QImage buffer(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))),
                  QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(dpr);
    QPainter bp(&buffer);
    // Shifts the painter so the area's top-left corner lands at the buffer origin; the clip keeps
    // all stages inside the area.
    bp.translate(-area.topLeft());
    bp.setClipRect(area);
    PaintView(bp);
    return buffer;
}

void TImage32::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // A part must start on a whole device pixel to land where the whole view would put
    // it; at fractional ratios paint everything.
    const double dpr = devicePixelRatioF();
    // At a fractional ratio, the whole widget is redrawn in one buffer.
    if (dpr != std::floor(dpr)) {
        p.drawImage(0, 0, RenderArea(rect()));
        return;
    }
    // Each rectangle of the dirty region gets its own buffer, so only that part is composed.
    for (const QRect& r : e->region()) {
        const QRect area = r & rect();
        if (!area.isEmpty()) p.drawImage(area.topLeft(), RenderArea(area));
    }
}

void TImage32::resizeEvent(QResizeEvent*) {
    // Recomputes the scroll bars for the new size before callers hear of it.
    LayoutChanged();
    if (onResize) onResize();
}

QSize TImage32::sizeHint() const {
    // At least 100 by 100; the scaled size is truncated.
    return QSize(std::max(100, int(bitmap_.Width() * scale_)),
                 std::max(100, int(bitmap_.Height() * scale_)));
}

TViewMouseEvent TImage32::MakeEvent(QMouseEvent* e, Qt::MouseButton button) const {
    TViewMouseEvent ev;
    ev.button = button;
    ev.buttons = e->buttons();
    ev.modifiers = e->modifiers();
    // Coordinates are floored to whole control pixels, but the hit test uses the exact position.
    ev.x = int(std::floor(e->position().x()));
    ev.y = int(std::floor(e->position().y()));
    ev.layer = LayerAt(e->position());
    return ev;
}

void TImage32::mousePressEvent(QMouseEvent* e) {
    TViewMouseEvent ev = MakeEvent(e, e->button());
    // A layer that accepts the press captures the mouse, and onMouseDown is skipped; if it
    // declines, the callback still receives that layer in ev.layer.
    if (ev.layer && ev.layer->MouseDown(ev)) {
        mouseLayer_ = ev.layer;
        return;
    }
    if (onMouseDown) onMouseDown(ev);
}

void TImage32::mouseMoveEvent(QMouseEvent* e) {
    TViewMouseEvent ev = MakeEvent(e, Qt::NoButton);
    // During a capture, moves go only to that layer: the cursor stays unchanged and onMouseMove is
    // not called.
    if (mouseLayer_) {
        mouseLayer_->MouseMove(ev);
        return;
    }
    if (ev.layer)
        setCursor(ev.layer->CursorAt(e->position()));
    else if (viewCursor_ != Qt::ArrowCursor)
        setCursor(viewCursor_);
    else
        unsetCursor();
    if (onMouseMove) onMouseMove(ev);
}

void TImage32::mouseReleaseEvent(QMouseEvent* e) {
    TViewMouseEvent ev = MakeEvent(e, e->button());
    // The capture ends before MouseUp runs, so it ends whatever the layer's handler does.
    if (TCustomLayer* l = mouseLayer_) {
        mouseLayer_ = nullptr;
        l->MouseUp(ev);
        return;
    }
    if (onMouseUp) onMouseUp(ev);
}

void TImage32::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e); // the second press of a double click arrives only as this event
    // onDoubleClick runs even when a layer took the press, with a freshly built event.
    if (onDoubleClick) onDoubleClick(MakeEvent(e, e->button()));
}

// --- TImgView32 ---

TImgView32::TImgView32(QWidget* parent)
    : TImage32(parent), hbar_(new QScrollBar(Qt::Horizontal, this)),
      vbar_(new QScrollBar(Qt::Vertical, this)) {
    // The bars stay hidden until LayoutChanged decides they are needed.
    hbar_->hide();
    vbar_->hide();
    for (QScrollBar* bar : {hbar_, vbar_})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Programmatic range and value changes set updating_ and repaint on their own, so they
            // cause no extra repaint or onScroll here.
            if (updating_) return;
            update();
            if (onScroll) onScroll();
        });
}

void TImgView32::SetScrollBarsVisible(bool v) {
    scrollBars_ = v;
    LayoutChanged();
    update();
}

QRect TImgView32::ViewportRect() const {
    QRect r = rect();
    // isVisibleTo answers correctly even before the view itself is shown.
    if (hbar_->isVisibleTo(this)) r.setBottom(r.bottom() - hbar_->sizeHint().height());
    if (vbar_->isVisibleTo(this)) r.setRight(r.right() - vbar_->sizeHint().width());
    return r;
}

QPointF TImgView32::ScrollOffset() const {
    return {double(hbar_->value()), double(vbar_->value())};
}
bool TImgView32::ScrollsX() const {
    // A visible bar with a maximum of 0 has nothing to scroll, and alignment applies again.
    return hbar_->isVisibleTo(this) && hbar_->maximum() > 0;
}
bool TImgView32::ScrollsY() const {
    return vbar_->isVisibleTo(this) && vbar_->maximum() > 0;
}

QPoint TImgView32::ScrollPosition() const {
    return {hbar_->value(), vbar_->value()};
}

void TImgView32::ScrollTo(QPoint p) {
    // Guarding both setValue calls yields one repaint and one onScroll instead of one per bar.
    updating_ = true;
    hbar_->setValue(std::clamp(p.x(), hbar_->minimum(), hbar_->maximum()));
    vbar_->setValue(std::clamp(p.y(), vbar_->minimum(), vbar_->maximum()));
    updating_ = false;
    update();
    if (onScroll) onScroll();
}

void TImgView32::ScrollToCenter(QPoint b) {
    const QRect vp = ViewportRect();
    // Puts a bitmap point at the viewport centre. Example: point (100, 50), scale 2, viewport 300
    // by 200 gives a scroll position of (50, 0).
    ScrollTo(QPoint(int(std::lround(b.x() * Scale())) - vp.width() / 2,
                    int(std::lround(b.y() * Scale())) - vp.height() / 2));
}

void TImgView32::LayoutChanged() {
    updating_ = true;
    const int sw = int(std::lround(Bitmap().Width() * Scale()));
    const int sh = int(std::lround(Bitmap().Height() * Scale()));
    const int bw = vbar_->sizeHint().width(), bh = hbar_->sizeHint().height();
    bool needH = false, needV = false;
    if (scrollBars_) {
        // Showing one bar takes room from the other direction: settle in two rounds.
        for (int round = 0; round < 2; ++round) {
            // Example: widget 400 by 300, bars 16 thick, scaled size 390 by 310. Round one needs
            // only the vertical bar; round two then needs the horizontal one too, since 390 > 384.
            needH = sw > width() - (needV ? bw : 0);
            needV = sh > height() - (needH ? bh : 0);
        }
    }
    hbar_->setVisible(needH);
    vbar_->setVisible(needV);
    const int vw = width() - (needV ? bw : 0), vh = height() - (needH ? bh : 0);
    // Geometry is set even for hidden bars, so a bar is already placed when it appears.
    hbar_->setGeometry(0, height() - bh, vw, bh);
    vbar_->setGeometry(width() - bw, 0, bw, vh);
    // The range is the overflow beyond the viewport, and a page is one viewport, at least 1.
    hbar_->setRange(0, std::max(0, sw - vw));
    hbar_->setPageStep(std::max(1, vw));
    hbar_->setSingleStep(20);
    vbar_->setRange(0, std::max(0, sh - vh));
    vbar_->setPageStep(std::max(1, vh));
    vbar_->setSingleStep(20);
    updating_ = false;
}

void TImgView32::resizeEvent(QResizeEvent* e) {
    TImage32::resizeEvent(e);
}

void TImgView32::wheelEvent(QWheelEvent* e) {
    // Ignoring the event lets it travel to the parent.
    if (e->modifiers() & Qt::ControlModifier) {
        e->ignore(); // zooming is the caller's business
        return;
    }
    const QPoint d = e->angleDelta();
    // Shift, or a purely sideways wheel, scrolls horizontally.
    const bool horizontal = (e->modifiers() & Qt::ShiftModifier) || d.y() == 0;
    // One notch of 120 moves 60 pixels, negated so turning the wheel away from the user scrolls
    // toward the start.
    const int delta = -(d.y() != 0 ? d.y() : d.x()) / 2;
    if (horizontal)
        Scroll(delta, 0);
    else
        Scroll(0, delta);
    e->accept();
}

} // namespace pixmora
