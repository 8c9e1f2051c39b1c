/*
 * Implements the selection tools that sit on an image view. The base keeps the untouched
 * background, the processed copy and a mask at picture size, plus an outline the size of the
 * view's bitmap rectangle. The outline's border pixels are listed in border_ and coloured into a
 * transparent ARGB image, which an overlay stage paints and a timer recolours as marching ants.
 * The shape selection redraws mask and outline from its rectangle whenever the rubber band changes
 * it. The lasso grows its outline segment by segment while drawn, and once closed rebuilds outline
 * and mask whenever a key point changes. Constructors hook the view's callbacks, and destructors
 * put the saved ones back.
 */
#include "SelectionTools.h"

#include "AdjustParams.h"
#include "CheckerBackdrop.h"
#include "ImageView.h"
#include "QtBridge.h"
#include "ViewLayers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pixmora {

namespace {
// Fully opaque, so writing them raw into a premultiplied image needs no conversion.
constexpr std::uint32_t kAntBlack = 0xFF000000u, kAntWhite = 0xFFFFFFFFu;
// The ants repaint in bands of this many rows, each split where the border leaves a
// gap wider than this: a few dozen rectangles along the border instead of its box.
constexpr int kAntsBand = 16;
} // namespace

// --- common ----------------------------------------------------------------------------

TSelectionTool::TSelectionTool(TImage32* view) : view_(view) {
    // Checked first, because every member below reads the view.
    if (!view) throw std::invalid_argument("Error -- Parameter AImage32 is nil");
    // Both copies start as the view's current picture, and the mask starts all outside at the same
    // size.
    background_ = view->Bitmap();
    processed_ = view->Bitmap();
    mask_.SetSize(background_.Width(), background_.Height(), kMaskOutside);
    dim_ = std::make_unique<TDimTable>(kDimColor, kDimOpacity);
    timer_.setInterval(kAntsInterval);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { AntsTick(); });
    // Runs before the overlay stage is added, so ants_ exists by the first paint.
    ResetOutline();
    overlay_ = view->AddOverlayStage([this](QPainter& p, const QRect& bitmapRect) {
        PaintAnts(p, bitmapRect);
        PaintHandles(p, bitmapRect);
    });
    // The previous scroll and resize handlers are chained: each new handler calls the old one
    // first, then ViewMoved.
    oldScroll_ = view->onScroll;
    oldResize_ = view->onResize;
    view->onScroll = [this] {
        if (oldScroll_) oldScroll_();
        ViewMoved();
    };
    view->onResize = [this] {
        if (oldResize_) oldResize_();
        ViewMoved();
    };
}

// The timer stops first so no tick runs during teardown, then the view gets back the handlers
// saved in the constructor.
TSelectionTool::~TSelectionTool() {
    timer_.stop();
    view_->RemoveOverlayStage(overlay_);
    view_->onScroll = oldScroll_;
    view_->onResize = oldResize_;
}

void TSelectionTool::SetAnts(bool on) {
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void TSelectionTool::ResetOutline() {
    const QRect r = view_->BitmapRect();
    outline_.SetSize(r.width(), r.height(), kMaskOutside);
    // At least 1×1, so the image is not null even for an empty bitmap rectangle.
    ants_ = QImage(std::max(r.width(), 1), std::max(r.height(), 1),
                   QImage::Format_ARGB32_Premultiplied);
    ants_.fill(0);
    border_.clear();
    antsRegion_ = QRegion();
}

// Writes each listed pixel's colour for the current phase straight into the image rows, skipping
// pixels beyond the image.
void TSelectionTool::RecolourAnts(const std::vector<TPoint>& pixels) {
    if (ants_.isNull()) return;
    uchar* bits = ants_.bits();
    const qsizetype stride = ants_.bytesPerLine();
    for (const TPoint& p : pixels) {
        if (p.X >= ants_.width() || p.Y >= ants_.height()) continue;
        reinterpret_cast<std::uint32_t*>(bits + p.Y * stride)[p.X] =
            AntsBlack(p.X, p.Y, antsPhase_) ? kAntBlack : kAntWhite;
    }
}

namespace {
// Covers the border with rectangles kAntsBand rows tall. Example with 16: pixels (10,3), (11,3),
// (40,3) and (5,20) fall into bands 0 and 1. In band 0 the gap from 11 to 40 is 29 > 16, so it
// splits into x 10–11 and x 40, each spanning rows 0–15. Band 1 gives x 5 over rows 16–31. An
// empty list gives an empty region.
QRegion BandRegion(const std::vector<TPoint>& pixels) {
    if (pixels.empty()) return {};
    int maxY = 0;
    for (const TPoint& p : pixels)
        maxY = std::max(maxY, p.Y);
    std::vector<std::vector<int>> bands(std::size_t(maxY / kAntsBand) + 1);
    for (const TPoint& p : pixels)
        bands[std::size_t(p.Y / kAntsBand)].push_back(p.X);
    std::vector<QRect> rects;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        std::vector<int>& xs = bands[b];
        if (xs.empty()) continue;
        std::sort(xs.begin(), xs.end());
        const int top = int(b) * kAntsBand;
        int from = xs.front(), to = xs.front();
        for (int x : xs) {
            // Gaps of up to kAntsBand pixels are bridged inside one rectangle.
            if (x - to > kAntsBand) {
                rects.emplace_back(from, top, to - from + 1, kAntsBand);
                from = x;
            }
            to = x;
        }
        rects.emplace_back(from, top, to - from + 1, kAntsBand);
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}
} // namespace

// If the bitmap rectangle changed size, the outline is rebuilt. Otherwise only the pixels in
// border_ are reset instead of the whole bitmap.
void TSelectionTool::ClearOutline() {
    const QRect r = view_->BitmapRect();
    if (outline_.Width() != r.width() || outline_.Height() != r.height()) {
        ResetOutline();
        return;
    }
    for (const TPoint& p : border_)
        outline_.SetPixel(p.X, p.Y, kMaskOutside);
}

void TSelectionTool::OutlineChanged(const TRect& area) {
    // The old border's ant pixels are made transparent one by one before border_ is replaced.
    if (!ants_.isNull()) {
        uchar* bits = ants_.bits();
        const qsizetype stride = ants_.bytesPerLine();
        for (const TPoint& p : border_)
            if (p.X < ants_.width() && p.Y < ants_.height())
                reinterpret_cast<std::uint32_t*>(bits + p.Y * stride)[p.X] = 0;
    }
    // border_, the ant colours and the cached region all come from the new outline; then the whole
    // view repaints.
    border_ = OutlinePixels(outline_, area);
    RecolourAnts(border_);
    antsRegion_ = BandRegion(border_);
    view_->update();
}

void TSelectionTool::OutlineGrew(const TRect& box) {
    const TRect r = IntersectRect(box, outline_.BoundsRect());
    if (r.IsEmpty() || ants_.isNull()) return;
    std::vector<TPoint> fresh;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const TColor32* row = outline_.ScanLine(y);
        const auto* ant = reinterpret_cast<const std::uint32_t*>(ants_.constScanLine(y));
        // A pixel inside the outline whose ant is still transparent is not yet in border_, which
        // keeps border_ free of duplicates.
        for (int x = r.Left; x < r.Right; ++x)
            if (MaskInside(row[x]) && ant[x] == 0) fresh.push_back({x, y});
    }
    RecolourAnts(fresh);
    border_.insert(border_.end(), fresh.begin(), fresh.end());
    // Clearing the cache lets AntsRegion rebuild it once on demand rather than on every segment.
    if (!fresh.empty()) antsRegion_ = QRegion(); // recomputed on the next tick
    const QPoint origin = view_->BitmapRect().topLeft();
    // Only the grown box repaints, shifted into control coordinates by the bitmap rectangle's
    // origin.
    view_->update(QRect(origin.x() + r.Left, origin.y() + r.Top, r.Width(), r.Height()));
}

QRegion TSelectionTool::AntsRegion() const {
    // Const, but fills the mutable cache; the result is in control coordinates.
    if (antsRegion_.isEmpty() && !border_.empty()) antsRegion_ = BandRegion(border_);
    return antsRegion_.translated(view_->BitmapRect().topLeft());
}

void TSelectionTool::AntsTick() {
    antsPhase_ = NextAntsPhase(antsPhase_);
    // The phase advances on every tick; with no border nothing is recoloured or repainted.
    if (border_.empty()) return;
    RecolourAnts(border_);
    view_->update(AntsRegion());
}

void TSelectionTool::PaintAnts(QPainter& p, const QRect& bitmapRect) {
    if (border_.empty()) return;
    // The whole ants image is drawn at the bitmap rectangle's origin; its clear pixels leave the
    // picture visible.
    p.drawImage(bitmapRect.topLeft(), ants_);
}

void TSelectionTool::Composite(const TRect& area) {
    CompositeSelection(view_->Bitmap(), background_, processed_, mask_, *dim_, area);
}

void TSelectionTool::UpdateView() {
    Composite();
    view_->update();
}

void TSelectionTool::Commit(TBitmap32* target) const {
    if (target) CommitSelection(*target, background_, processed_, mask_);
}

// --- shape -----------------------------------------------------------------------------

TShapeSelection::TShapeSelection(TImage32* view, TShapeKind kind)
    : TSelectionTool(view), kind_(kind) {
    rect_ = InitialShapeRect(background_.Width(), background_.Height());
    band_ = view->AddLayer<TRubberbandLayer>();
    // Only the handles show: the border comes from the ants.
    band_->SetFrameStipple({0u});
    band_->onResizing = [this](TRubberbandLayer&, const QRectF& old, QRectF& location) {
        BandResizing(old, location);
    };
    PlaceRubberBand();
    Redraw();
    // Ants start only after the first outline exists.
    SetAnts(true);
}

TShapeSelection::~TShapeSelection() {
    view_->RemoveLayer(band_);
}

void TShapeSelection::PlaceRubberBand() {
    const QPoint tl = view_->BitmapToControl(QPoint(rect_.Left, rect_.Top));
    const QPoint br = view_->BitmapToControl(QPoint(rect_.Right, rect_.Bottom));
    band_->SetLocation(QRectF(QPointF(tl), QPointF(br)));
}

void TShapeSelection::DrawShape() {
    // The figures stay inside their rectangles: only the last one needs clearing.
    if (drawn_.IsEmpty()) {
        DrawShapeMask(mask_, kind_, rect_);
    } else {
        mask_.FillRectS(drawn_, kMaskOutside);
        DrawShapeMask(mask_, kind_, rect_, false);
    }
    // Remembered so the next call clears only this rectangle.
    drawn_ = rect_;
    // The mask is in image pixels and the outline in displayed pixels, so the rectangle and corner
    // radius are scaled by the view's scale.
    const double s = view_->Scale();
    const TRect span = ScaleRect(rect_, s);
    ClearOutline();
    PlaceRubberBand();
    const int corner = int(RoundTiesEven(kRoundRectCorner * s));
    DrawShapeOutline(outline_, kind_, span, corner, false);
    // The new border is looked for in the span widened by one pixel on every side.
    OutlineChanged({span.Left - 1, span.Top - 1, span.Right + 1, span.Bottom + 1});
}

void TShapeSelection::Redraw() {
    DrawShape();
    UpdateView();
}

void TShapeSelection::SetShapeRect(const TRect& r) {
    // false selects the sizing rule of ClampShapeRect, not the move rule.
    rect_ = ClampShapeRect(r, rect_, background_.Width(), background_.Height(), false);
    Redraw();
}

void TShapeSelection::BandResizing(const QRectF& old, QRectF& location) {
    // The band moves a rectangle by translating it and sizes it by moving one edge, so
    // an unchanged size tells a move from a handle drag.
    const bool move = location.size() == old.size();
    // The ants pause during each drag step and restart at its end.
    SetAnts(false);
    const QPoint tl = view_->ControlToBitmap(
        QPoint(int(std::lround(location.left())), int(std::lround(location.top()))));
    const QPoint br = view_->ControlToBitmap(
        QPoint(int(std::lround(location.right())), int(std::lround(location.bottom()))));
    const TRect before = rect_;
    rect_ = ClampShapeRect({tl.x(), tl.y(), br.x(), br.y()}, before, background_.Width(),
                           background_.Height(), move);
    DrawShape();
    // Only where the figure was or is now changes.
    Composite({std::min(before.Left, rect_.Left), std::min(before.Top, rect_.Top),
               std::max(before.Right, rect_.Right), std::max(before.Bottom, rect_.Bottom)});
    view_->update();
    // DrawShape placed the band over the clamped rectangle; returning that as location keeps the
    // band on the figure, not where the mouse proposed.
    location = band_->Location();
    SetAnts(true);
}

bool TShapeSelection::Crop(TBitmap32& target) const {
    return CropShape(target, processed_, mask_, rect_);
}

void TShapeSelection::ViewMoved() {
    // Only the band's control position depends on scrolling; mask and outline are relative to the
    // bitmap rectangle.
    PlaceRubberBand();
}

// --- lasso -----------------------------------------------------------------------------

TLassoSelection::TLassoSelection(TImage32* view) : TSelectionTool(view) {
    // lastScale_ stays 0, so the first Rescale call always redraws.
    points_.Rescale(view->Scale());
    // Mouse handlers are replaced, not chained; the old ones are kept only for the destructor to
    // restore.
    oldDown_ = view->onMouseDown;
    oldMove_ = view->onMouseMove;
    oldUp_ = view->onMouseUp;
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    view->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
}

TLassoSelection::~TLassoSelection() {
    view_->onMouseDown = oldDown_;
    view_->onMouseMove = oldMove_;
    view_->onMouseUp = oldUp_;
    view_->SetViewCursor(Qt::ArrowCursor);
}

TPoint TLassoSelection::ImagePos(const TViewMouseEvent& e) const {
    const QPoint p = view_->ControlToBitmap(QPoint(e.x, e.y));
    return {p.x(), p.y()};
}

bool TLassoSelection::InImage(TPoint p) const {
    return PtInRect(background_.BoundsRect(), p);
}

TPoint TLassoSelection::ClampToImage(TPoint p) const {
    // The max with 0 keeps clamp's bounds ordered for an empty picture, where every point becomes
    // (0,0).
    return {std::clamp(p.X, 0, std::max(background_.Width() - 1, 0)),
            std::clamp(p.Y, 0, std::max(background_.Height() - 1, 0))};
}

void TLassoSelection::AppendWhileDrawing(TPoint pos, bool key) {
    points_.Append(pos, key);
    const int n = points_.Count();
    // A single point has no segment yet, so only the start handle repaints.
    if (n < 2) {
        RepaintHandles();
        return;
    }
    // Only the newest segment is drawn. The ants grow over its two view points' box, right and
    // bottom exclusive.
    points_.DrawOutlineSegment(outline_, n - 1);
    const TLassoPoint &a = points_.ViewPoints()[std::size_t(n) - 2],
                      &b = points_.ViewPoints()[std::size_t(n) - 1];
    OutlineGrew(
        {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1});
}

// While drawing, only the first point's handle repaints; once closed, each key point's does. The
// box is one pixel wider than the circle on every side.
void TLassoSelection::RepaintHandles() {
    const QPoint o = view_->BitmapRect().topLeft();
    for (const TLassoPoint& p : points_.ViewPoints())
        if (!closed_ || p.IsKey) {
            view_->update(QRect(o.x() + p.X - kLassoHandle - 1, o.y() + p.Y - kLassoHandle - 1,
                                2 * kLassoHandle + 3, 2 * kLassoHandle + 3));
            if (!closed_) break; // only the start handle shows while drawing
        }
}

void TLassoSelection::Rebuild() {
    // Runs in this order because OutlineChanged reads the fresh outline and Composite reads the
    // fresh mask.
    ClearOutline();
    points_.DrawOutline(outline_);
    OutlineChanged(ViewBounds());
    points_.DrawMask(mask_);
    Composite();
    view_->update();
}

TRect TLassoSelection::ViewBounds() const {
    if (points_.Empty()) return {};
    // Example: view points (3,4) and (10,2) give {3, 2, 11, 5}. No points gives an empty
    // rectangle, which OutlineChanged treats as everything.
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TLassoPoint& p : points_.ViewPoints())
        r = {std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X + 1),
             std::max(r.Bottom, p.Y + 1)};
    return r;
}

void TLassoSelection::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton) return;
    const TPoint pos = ImagePos(e);
    if (!InImage(pos)) return;
    if (!closed_) {
        // Only the stroke's first press sets the start. A later press on an open lasso continues
        // it with a new key point.
        if (points_.Empty()) start_ = pos;
        AppendWhileDrawing(pos, true);
        lastKey_ = pos;
        SetAnts(true);
        pressed_ = true;
        return;
    }
    // A key handle wins, then a plain point (made a key), then a segment (a key is inserted).
    // After the points change, the index is found again at pos.
    selected_ = points_.KeyHandleAt(pos);
    if (selected_ >= 0) {
        if (!points_.ImagePoints()[std::size_t(selected_)].Straightened) {
            points_.Straighten(selected_);
            selected_ = points_.KeyHandleAt(pos);
            Rebuild();
        }
    } else if (const int point = points_.PointHandleAt(pos); point >= 0) {
        points_.MakeKey(point);
        points_.Straighten(point);
        selected_ = points_.KeyHandleAt(pos);
        view_->SetViewCursor(Qt::SizeAllCursor);
        Rebuild();
    } else if (const int at = points_.SegmentAt(pos); at >= 0) {
        points_.Insert(at, pos, true);
        points_.Straighten(at);
        selected_ = points_.KeyHandleAt(pos);
        view_->SetViewCursor(Qt::SizeAllCursor);
        Rebuild();
    }
    // Set even when nothing was hit; MouseMove then ignores the drag because selected_ is -1.
    pressed_ = true;
}

void TLassoSelection::MouseMove(const TViewMouseEvent& e) {
    const TPoint raw = ImagePos(e);
    if (!closed_) {
        if (!pressed_) return;
        // No cursor confinement here: the stroke stays on the picture instead.
        const TPoint pos = ClampToImage(raw);
        view_->SetViewCursor(InLassoHandle(start_, pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A key point is added only once the stroke is far from the last one.
        const bool key = FarFromKey(lastKey_, pos);
        AppendWhileDrawing(pos, key);
        if (key) lastKey_ = pos;
        return;
    }
    if (pressed_) {
        if (selected_ < 0) return;
        points_.Move(selected_, ClampToImage(raw), true);
        Rebuild();
        return;
    }
    // The hover cursor shows what a press would do.
    if (points_.KeyHandleAt(raw) >= 0)
        view_->SetViewCursor(Qt::SizeAllCursor);
    else if (points_.PointHandleAt(raw) >= 0 || points_.SegmentAt(raw) >= 0)
        view_->SetViewCursor(Qt::CrossCursor);
    else
        view_->SetViewCursor(Qt::ArrowCursor);
}

void TLassoSelection::MouseUp(const TViewMouseEvent& e) {
    if (!pressed_) return;
    pressed_ = false;
    if (closed_) return;
    const TPoint pos = ClampToImage(ImagePos(e));
    // Released elsewhere, or refused by CanClose, the lasso stays open for the next press to
    // continue.
    if (!InLassoHandle(start_, pos) || !points_.CanClose()) return;
    closed_ = true;
    points_.Close();
    // Closing draws only the mask, because the outline already holds every segment.
    points_.DrawMask(mask_);
    Composite();
    view_->update();
}

void TLassoSelection::UpdateView() {
    // Before closing the mask is still all outside, so nothing is composited.
    if (closed_) Composite();
    view_->update();
}

bool TLassoSelection::Crop(TBitmap32& target) const {
    return closed_ && CropLasso(target, processed_, mask_);
}

void TLassoSelection::Reset() {
    SetAnts(false);
    closed_ = false;
    pressed_ = false;
    selected_ = -1;
    points_.Clear();
    mask_.Clear(kMaskOutside);
    outline_.Clear(kMaskOutside);
    // With an empty area, border_ and the ants are rebuilt from the cleared outline, leaving none.
    OutlineChanged();
    view_->Bitmap().Assign(background_);
}

void TLassoSelection::Rescale() {
    SetAnts(false);
    const double s = view_->Scale();
    // The outline is rebuilt at the new displayed size only when the scale really changed.
    if (s != lastScale_) {
        lastScale_ = s;
        ResetOutline();
        points_.Rescale(s);
        points_.DrawOutline(outline_);
        OutlineChanged();
    }
    SetAnts(true);
}

void TLassoSelection::PaintHandles(QPainter& p, const QRect& bitmapRect) {
    if (points_.Empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    const auto circle = [&](const TLassoPoint& v) {
        p.drawEllipse(QRect(bitmapRect.left() + v.X - kLassoHandle,
                            bitmapRect.top() + v.Y - kLassoHandle, 2 * kLassoHandle,
                            2 * kLassoHandle));
    };
    if (!closed_) {
        p.setBrush(Qt::red);
        circle(points_.ViewPoints().front());
    } else {
        p.setBrush(Qt::white);
        for (const TLassoPoint& v : points_.ViewPoints())
            if (v.IsKey) circle(v);
    }
    p.restore();
}

void PaintSelectionBackdrop(QPainter& p, const QRect& viewRect, const QRect& bitmapRect,
                            bool hasPicture) {
    // With no picture, an empty rectangle is passed for it.
    PaintCheckerBackdrop(p, viewRect, hasPicture ? bitmapRect : QRect());
}

} // namespace pixmora
