/*
 * Shows a photo fitted into a small view and lets the user move or resize a region of it,
 * reporting the result in photo pixels. SetImage keeps only a reduced copy of the photo, sized for
 * the view's device pixels. Layout redraws that copy centred with a margin and recomputes the
 * scale, the photo's rectangle and the region's rectangle in control coordinates from the stored
 * photo-pixel region. Dragging changes only the control-space rectangle and the shade layer.
 * MouseUp converts the rectangle back to photo pixels, stores it and fires OnRegionChange. drag_
 * is set on press and reset on release, and it ties the three mouse handlers together.
 */
#include "TImageRegionSelector.h"

#include "CollageError.h"
#include "QtBridge.h"
#include "ReducedRead.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// The check runs inside host_'s initializer, so a null view is rejected before any member uses it.
TImage32* RequireView(TImage32* view) {
    if (!view)
        throw ECollageError(
            "[Error] TImageRegionSelector.Create() -- Parameter AImageControl is nil.");
    return view;
}

} // namespace

TImageRegionSelector::TImageRegionSelector(TImage32* view) : host_(RequireView(view)) {
    view->setMinimumSize(kMinViewSize, kMinViewSize);
    view->SetAlign(TViewAlign::TopLeft);
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    view->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
    view->onDoubleClick = nullptr;
    // Every resize lays out again, because the scale and photo rectangle depend on the view size.
    view->onResize = [this] { Layout(); };
    shade_ = view->AddLayer<TBitmapLayer>();
    shade_->SetMasterAlpha(127);
    shade_->SetVisible(false);
    host_.AddOverlay([this](QPainter& p, const QRect&) { PaintOverlay(p); });
    // This runs even without a photo, so the view starts filled with the window colour.
    Layout();
}

TImageRegionSelector::~TImageRegionSelector() {
    // Only when the host still reports its view are the shade layer and the minimum size from the
    // constructor undone.
    if (TImage32* v = host_.View()) {
        v->RemoveLayer(shade_);
        v->setMinimumSize(0, 0);
    }
}

void TImageRegionSelector::SetImage(const TBitmap32& picture) {
    photoW_ = picture.Width();
    photoH_ = picture.Height();
    // The region resets to the whole photo. For example, a 4000×3000 photo gives {0,0,4000,3000};
    // Right and Bottom act as far edges, since width is Right − Left.
    region_ = {0, 0, photoW_, photoH_};
    // The old copy is cleared first, so an empty picture leaves nothing to draw and Layout takes
    // its no-photo branch.
    shown_.SetSize(0, 0);
    if (!picture.Empty()) {
        // Only a copy of the shown size is kept (at the screen's pixel density).
        TImage32* v = host_.View();
        // Without a view, a 140 × 140 view at ratio 1 is assumed.
        const double ratio = v ? v->devicePixelRatioF() : 1.0;
        const int cw = v ? v->width() : kMinViewSize, ch = v ? v->height() : kMinViewSize;
        // This is the fit scale inside the margins. For a 140 × 140 view and a 4000×3000 photo, s
        // = min(134/4000, 134/3000) = 0.0335. At ratio 2 this gives 268 × 201. The clamp never
        // enlarges a small photo: a 50×50 photo would give 268 and is clamped to 50.
        const double s =
            std::min(double(cw - 2 * kMargin) / photoW_, double(ch - 2 * kMargin) / photoH_);
        const int w = std::clamp(int(std::lround(photoW_ * s * ratio)), 1, photoW_);
        const int h = std::clamp(int(std::lround(photoH_ * s * ratio)), 1, photoH_);
        shown_ = AreaReduce(picture, w, h);
    }
    Layout();
}

void TImageRegionSelector::SetRegion(const TRect& r) {
    // An inverted rectangle is ignored silently; a zero-width or zero-height one is accepted.
    if (r.Right < r.Left || r.Bottom < r.Top) return;
    region_ = r;
    Layout();
}

void TImageRegionSelector::Layout() {
    TImage32* v = host_.View();
    if (!v) return;
    const int cw = v->width(), ch = v->height();
    // The bitmap holds device pixels, so the photo stays sharp on dense screens.
    const double ratio = host_.PixelRatio();
    TBitmap32& b = v->Bitmap();
    b.BeginUpdate();
    // The bitmap is at least 1 × 1 and is cleared to the palette's window colour. For example, a
    // 140 × 140 view at ratio 1.5 gets a 210 × 210 bitmap.
    b.SetSize(std::max(1, int(std::lround(cw * ratio))), std::max(1, int(std::lround(ch * ratio))),
              Color32FromQColor(v->palette().color(QPalette::Window)));
    // A scale of 1/ratio maps the device-pixel bitmap back onto the control's size.
    v->SetScale(1 / ratio);
    if (photoW_ > 0 && photoH_ > 0 && !shown_.Empty()) {
        // The scale is taken from the full photo size, not from shown_, so region arithmetic stays
        // in photo pixels.
        scale_ = std::min(double(cw - 2 * kMargin) / photoW_, double(ch - 2 * kMargin) / photoH_);
        // A view narrower than its margins gives a scale of zero or less. The tiny positive value
        // keeps MouseUp's division by scale_ finite.
        if (scale_ <= 0) scale_ = 1e-6;
        const double w = photoW_ * scale_, h = photoH_ * scale_;
        // The photo is centred. For a 140 × 140 view, a 4000×3000 photo and scale 0.0335, the
        // rectangle is 134 × 100.5 at (3, 19.75).
        photoRect_ = QRectF((cw - w) / 2, (ch - h) / 2, w, h);
        const auto dev = [ratio](double x) { return int(std::lround(x * ratio)); };
        // The reduced copy is drawn into photoRect_ converted to device pixels.
        shown_.DrawTo(b, TRect{dev(photoRect_.left()), dev(photoRect_.top()),
                               dev(photoRect_.right()), dev(photoRect_.bottom())});
        // Photo-pixel region edges become control coordinates. For example, region left 1000 maps
        // to 3 + 1000 × 0.0335 = 36.5.
        viewRegion_ = QRectF(
            photoRect_.left() + region_.Left * scale_, photoRect_.top() + region_.Top * scale_,
            (region_.Right - region_.Left) * scale_, (region_.Bottom - region_.Top) * scale_);
    } else {
        photoRect_ = viewRegion_ = QRectF();
    }
    b.Changed();
    b.EndUpdate();
    // The shade is rebuilt after the rectangles so it matches the new layout.
    UpdateShade();
}

// The photo darkened outside the region: a black layer at half strength with the
// region cut out.
void TImageRegionSelector::UpdateShade() {
    // Without a photo the shade is hidden rather than left showing an old layout.
    if (photoRect_.isEmpty()) {
        shade_->SetVisible(false);
        return;
    }
    const QRect pr = photoRect_.toRect();
    TBitmap32& s = shade_->Bitmap();
    s.SetSize(std::max(1, pr.width()), std::max(1, pr.height()), clBlack32);
    // The region is moved into the shade bitmap's own coordinates, whose origin is the photo's
    // top-left corner.
    const QRectF r = viewRegion_.translated(-pr.topLeft());
    // Filling with transparent cuts the region out of the black layer, so only the area outside
    // the region is darkened.
    s.FillRectS(int(std::lround(r.left())), int(std::lround(r.top())), int(std::lround(r.right())),
                int(std::lround(r.bottom())), clTransparent32);
    shade_->SetLocation(QRectF(pr));
    shade_->SetVisible(true);
    shade_->Changed();
}

// The order runs clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right
// middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. MouseMove's edge tests
// rely on this order.
std::array<QPointF, 8> TImageRegionSelector::Handles() const {
    const QRectF r = viewRegion_;
    const double mx = (r.left() + r.right()) / 2, my = (r.top() + r.bottom()) / 2;
    return {QPointF(r.left(), r.top()),     QPointF(mx, r.top()),
            QPointF(r.right(), r.top()),    QPointF(r.right(), my),
            QPointF(r.right(), r.bottom()), QPointF(mx, r.bottom()),
            QPointF(r.left(), r.bottom()),  QPointF(r.left(), my)};
}

int TImageRegionSelector::HandleAt(QPointF p) const {
    if (photoRect_.isEmpty()) return -1;
    const auto h = Handles();
    // Each handle is hit within ±kHandle pixels, a 7 × 7 box. Searching from 7 down means that
    // when handles overlap on a small region, the higher index wins.
    for (int i = 7; i >= 0; --i)
        if (std::abs(p.x() - h[std::size_t(i)].x()) <= kHandle &&
            std::abs(p.y() - h[std::size_t(i)].y()) <= kHandle)
            return i;
    return -1;
}

void TImageRegionSelector::PaintOverlay(QPainter& p) {
    if (photoRect_.isEmpty()) return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(viewRegion_);
    p.setBrush(Qt::white);
    // Each handle is a 6 × 6 white square centred on its point, in control coordinates.
    for (const QPointF& h : Handles())
        p.drawRect(QRectF(h.x() - kHandle, h.y() - kHandle, 2 * kHandle, 2 * kHandle));
}

void TImageRegionSelector::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton || photoRect_.isEmpty()) return;
    const QPointF p(e.x, e.y);
    // Handles are tested before the interior, so a press on a corner resizes instead of moving.
    const int h = HandleAt(p);
    if (h >= 0)
        drag_ = h;
    else if (viewRegion_.contains(p))
        drag_ = -1;
    else
        return;
    // A press outside both returned early and left drag_ unchanged, so the following moves only
    // update the cursor.
    last_ = p;
    // This snapshot lets MouseUp recognise a press that changed nothing.
    pressRegion_ = viewRegion_;
}

void TImageRegionSelector::MouseMove(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v) return;
    const QPointF p(e.x, e.y);
    // With no button held or no active drag, only the hover cursor is updated.
    if (!(e.buttons & Qt::LeftButton) || drag_ == -2) {
        if (HandleAt(p) >= 0)
            v->setCursor(Qt::SizeAllCursor);
        else if (viewRegion_.contains(p))
            v->setCursor(Qt::PointingHandCursor);
        else
            v->unsetCursor();
        return;
    }
    QRectF r = viewRegion_;
    if (drag_ == -1) {
        // Moved by the pointer, kept inside the photo.
        r.translate(p - last_);
        // The left edge is held within [photo left, photo right − width]. For example, with a
        // photo spanning 3..137 and a region 40 wide dragged to left 120, the region lands at 97.
        r.moveLeft(std::clamp(r.left(), photoRect_.left(), photoRect_.right() - r.width()));
        r.moveTop(std::clamp(r.top(), photoRect_.top(), photoRect_.bottom() - r.height()));
    } else {
        const int h = drag_;
        // The pointer is clamped to the photo, so an edge can never leave it.
        const double x = std::clamp(p.x(), photoRect_.left(), photoRect_.right());
        const double y = std::clamp(p.y(), photoRect_.top(), photoRect_.bottom());
        // Handles 0, 6 and 7 move the left edge, 2 to 4 the right, 0 to 2 the top, and 4 to 6 the
        // bottom. An edge stops kMinRegion short of the opposite one. For example, with the right
        // edge at 80, dragging the left edge to 75 sets it to 68.
        if (h == 0 || h == 6 || h == 7) r.setLeft(std::min(x, r.right() - kMinRegion));
        if (h >= 2 && h <= 4) r.setRight(std::max(x, r.left() + kMinRegion));
        if (h <= 2) r.setTop(std::min(y, r.bottom() - kMinRegion));
        if (h >= 4 && h <= 6) r.setBottom(std::max(y, r.top() + kMinRegion));
        // The minimum-size push can pass the photo's border, so the result is cut back to the
        // photo.
        r = r.intersected(photoRect_);
    }
    last_ = p;
    viewRegion_ = r;
    UpdateShade();
    v->update();
}

void TImageRegionSelector::MouseUp(const TViewMouseEvent& e) {
    // A release without an active drag is ignored.
    if (e.button != Qt::LeftButton || drag_ == -2) return;
    drag_ = -2;
    // A click that moved nothing keeps the region exactly: no rounding, no event.
    if (viewRegion_ == pressRegion_) return;
    const auto toPhoto = [&](double v, double origin, int limit) {
        // A control coordinate becomes a photo pixel. For example, (36.5 − 3) / 0.0335 = 1000,
        // clamped to 0..limit.
        return std::clamp(int(std::lround((v - origin) / scale_)), 0, limit);
    };
    const TRect r{toPhoto(viewRegion_.left(), photoRect_.left(), photoW_),
                  toPhoto(viewRegion_.top(), photoRect_.top(), photoH_),
                  toPhoto(viewRegion_.right(), photoRect_.left(), photoW_),
                  toPhoto(viewRegion_.bottom(), photoRect_.top(), photoH_)};
    // An unchanged or collapsed result fires no event, and region_ keeps its previous value.
    if (r == region_ || r.Right <= r.Left || r.Bottom <= r.Top) return;
    region_ = r;
    if (OnRegionChange) OnRegionChange(r);
}

} // namespace pixmora
