/*
 * Lets the user draw, select, move and reshape puzzle shapes on a fixed-size design canvas shown
 * in an image view. Edits go to a pattern object that holds the shapes. Refresh rebuilds the
 * view's bitmap from the pattern at the current canvas size and is called after edits that change
 * the picture. The background paints grey around a framed canvas, and the overlay paints the
 * selected shape's handles plus a dotted preview while drawing. The mouse handlers share mode_,
 * pressed_ and the drag points: a press on a handle reshapes, a press on a shape moves it, and a
 * press elsewhere starts drawing a shape of kind_.
 */
#include "TPatternPuzzleDesigner.h"

#include "CollageError.h"
#include "GradientMasks.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <filesystem>

namespace pixmora {

namespace {

// Called in host_'s initializer, so a null view is rejected before any member uses it.
TImage32* RequireView(TImage32* view) {
    if (!view)
        throw ECollageError(
            "[Error] TPatternPuzzleDesigner.Create() -- Parameter AImageControl is nil.");
    return view;
}

} // namespace

TPatternPuzzleDesigner::TPatternPuzzleDesigner(TImage32* view) : host_(RequireView(view)) {
    // The pattern learns the starting canvas size, so shapes built later use it.
    pattern_.SetDesignSize(canvasW_, canvasH_);
    host_.SetBackground([this](QPainter& p, const QRect& r) { PaintBackground(p, r); });
    host_.AddOverlay([this](QPainter& p, const QRect&) { PaintOverlay(p); });
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    view->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
    view->onDoubleClick = nullptr;
}

TPatternPuzzleDesigner::~TPatternPuzzleDesigner() = default;

// The bitmap is resized to the canvas and cleared to white. The pattern is then rebuilt at its
// design size and drawn flat. BeginUpdate and EndUpdate make the view see one change.
void TPatternPuzzleDesigner::Refresh() {
    TImage32* v = host_.View();
    if (!v) return;
    TBitmap32& b = v->Bitmap();
    b.BeginUpdate();
    b.SetSize(canvasW_, canvasH_, clWhite32);
    pattern_.BuildAtDesignSize();
    pattern_.DrawFlat(b);
    b.Changed();
    b.EndUpdate();
}

void TPatternPuzzleDesigner::SetCanvasWidth(int w) {
    // The width is clamped to the allowed range, and an unchanged size skips the rebuild.
    w = std::clamp(w, kMinCanvas, kMaxCanvas);
    if (w == canvasW_) return;
    canvasW_ = w;
    pattern_.SetDesignSize(canvasW_, canvasH_);
    Refresh();
}

void TPatternPuzzleDesigner::SetCanvasHeight(int h) {
    // The same clamping and skipping as SetCanvasWidth, applied to the height.
    h = std::clamp(h, kMinCanvas, kMaxCanvas);
    if (h == canvasH_) return;
    canvasH_ = h;
    pattern_.SetDesignSize(canvasW_, canvasH_);
    Refresh();
}

void TPatternPuzzleDesigner::SetShapeKind(int kind) {
    // Out-of-range kinds are ignored. No redraw is needed, because only shapes drawn later use the
    // kind.
    if (kind >= skRectangle && kind <= skEllipse) kind_ = kind;
}

void TPatternPuzzleDesigner::SetFillColor(TColor32 c) {
    fillColor_ = c;
    // The colour is stored for new shapes and also applied to the selected one, so a redraw
    // follows.
    pattern_.SetSelectedFill(c);
    Refresh();
}

void TPatternPuzzleDesigner::SetPolygonEdgeCount(int n) {
    // Only shapes drawn later use this count, kept within 3..100.
    edges_ = std::clamp(n, 3, 100);
}

void TPatternPuzzleDesigner::SetCurvePointCount(int n) {
    // The lowest value, 2, gets its own preview in PaintOverlay.
    curvePoints_ = std::clamp(n, 2, 100);
}

// After the selection may have vanished, the handle index is reset, and listeners get −1 with
// (0,0) before the general selection notice.
void TPatternPuzzleDesigner::SelectedChanged() {
    Refresh();
    selectedHandle_ = -1;
    if (OnHandleSelected) OnHandleSelected(-1, {0, 0});
    if (OnSelectionChange) OnSelectionChange();
}

void TPatternPuzzleDesigner::DeleteSelected() {
    pattern_.DeleteSelected();
    SelectedChanged();
}

void TPatternPuzzleDesigner::ClearShapes() {
    pattern_.Clear();
    SelectedChanged();
}

void TPatternPuzzleDesigner::DuplicateSelected() {
    pattern_.DuplicateSelected();
    // Only a redraw follows. Selection after duplicating is left to the pattern, and no selection
    // callbacks fire.
    Refresh();
}

void TPatternPuzzleDesigner::HandleSelected() {
    if (!OnHandleSelected) return;
    // p stays (0,0) when there is no selected shape or handle, because GetHandlePosition then
    // leaves it untouched.
    TPoint p{0, 0};
    GetHandlePosition(p);
    OnHandleSelected(selectedHandle_, p);
}

// Generates four methods that apply one transform to the selected shape, redraw, and report the
// selected handle again, since its position has changed.
#define PIXMORA_DESIGNER_TURN(Name, Call)                                                          \
    void TPatternPuzzleDesigner::Name() {                                                          \
        TPuzzleShape* s = Selected();                                                              \
        if (!s) return;                                                                            \
        s->Call();                                                                                 \
        Refresh();                                                                                 \
        if (selectedHandle_ >= 0) HandleSelected();                                                \
    }
PIXMORA_DESIGNER_TURN(FlipSelectedHorizontal, FlipHorizontal)
PIXMORA_DESIGNER_TURN(FlipSelectedVertical, FlipVertical)
PIXMORA_DESIGNER_TURN(RotateSelectedCW, RotateCW)
PIXMORA_DESIGNER_TURN(RotateSelectedCCW, RotateCCW)
#undef PIXMORA_DESIGNER_TURN

void TPatternPuzzleDesigner::SetHandlePosition(int x, int y) {
    TPuzzleShape* s = Selected();
    if (!s || selectedHandle_ < 0) return;
    // The shape returns the handle index that should stay selected, and it replaces the old one.
    selectedHandle_ = s->MoveHandle(selectedHandle_, {x, y});
    Refresh();
}

bool TPatternPuzzleDesigner::GetHandlePosition(TPoint& p) const {
    const TPuzzleShape* s = Selected();
    if (!s || selectedHandle_ < 0) return false;
    const auto handles = s->GetHandles();
    // An index past the shape's handle count returns false and leaves p unchanged.
    if (selectedHandle_ >= int(handles.size())) return false;
    p = handles[std::size_t(selectedHandle_)];
    return true;
}

bool TPatternPuzzleDesigner::SaveToFile(const std::string& fileName) const {
    return pattern_.SaveToFile(fileName);
}

TPatternLoadResult TPatternPuzzleDesigner::LoadFromFile(const std::string& fileName) {
    std::error_code ec;
    // The error_code overload does not throw, so a failed check counts as a missing file.
    if (!std::filesystem::exists(fileName, ec)) return {false, "the file does not exist"};
    const TPatternLoadResult r = pattern_.LoadFromFile(fileName);
    if (!r.ok) return r;
    // A successful load adopts the canvas size stored in the file and clears the handle selection.
    canvasW_ = pattern_.DesignWidth();
    canvasH_ = pattern_.DesignHeight();
    selectedHandle_ = -1;
    Refresh();
    // Listeners are told the new size so that size controls can follow the file.
    if (OnCanvasSizeChange) OnCanvasSizeChange(canvasW_, canvasH_);
    return r;
}

// --- painting ---

void TPatternPuzzleDesigner::PaintBackground(QPainter& p, const QRect& canvas) {
    // The whole viewport turns grey, and the canvas, when not empty, gets a 1-pixel black frame.
    p.fillRect(p.viewport(), QColor(0xC0, 0xC0, 0xC0));
    if (canvas.isEmpty()) return;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen draws one pixel beyond the right and bottom edges of a QRect. Growing only the
    // left and top therefore puts the frame one pixel outside the canvas on every side.
    p.drawRect(canvas.adjusted(-1, -1, 0, 0));
}

void TPatternPuzzleDesigner::PaintOverlay(QPainter& p) {
    TImage32* v = host_.View();
    if (!v) return;
    if (const TPuzzleShape* s = Selected()) {
        // Handle points are mapped to control coordinates, joined as a blue outline, and then
        // marked with squares. The selected handle's square is red.
        QPolygonF handles;
        for (const TPoint& h : s->GetHandles())
            handles << v->BitmapToControlF(QPointF(h.X, h.Y));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::blue, 2));
        p.drawPolygon(handles);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::white);
        for (int i = 0; i < handles.size(); ++i) {
            const QPoint c = handles[i].toPoint();
            p.setPen(QPen(i == selectedHandle_ ? Qt::red : Qt::blue, 1));
            p.drawRect(QRect(c.x() - kHandleHalfSize, c.y() - kHandleHalfSize, 2 * kHandleHalfSize,
                             2 * kHandleHalfSize));
        }
    }
    // The preview appears only while drawing and only on the raster paint engine, the engine on
    // which Qt's raster-operation composition modes are supported.
    if (mode_ != mdDrawing || !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster)
        return;
    // The shape being drawn, inverting what lies under it.
    p.save();
    // With a black pen this mode inverts every destination pixel it touches, so the dotted outline
    // shows on any colour.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The drag points are in control coordinates, so the preview is drawn directly, while
    // MakeShape receives canvas coordinates.
    const QPoint s = dragStart_, e = dragEnd_;
    const auto polygon = [&](int corners) {
        QPolygon poly;
        for (const TPoint& q : RegularPolygonPoints({s.x(), s.y()}, {e.x(), e.y()}, corners))
            poly << QPoint(q.X, q.Y);
        p.drawPolyline(poly);
    };
    switch (kind_) {
    case skRectangle:
        p.drawRect(QRect(s, e).normalized());
        break;
    case skPolygon:
    case skRegularPolygon:
        polygon(edges_);
        break;
    case skClosedCurve:
        if (curvePoints_ == 2) {
            // With 2 points the preview is a rectangle centred on the start. For example, start
            // (50,50) and end (60,45) give a 20 × 10 rectangle at (40,45).
            const int dx = std::abs(e.x() - s.x()), dy = std::abs(e.y() - s.y());
            p.drawRect(QRect(s.x() - dx, s.y() - dy, 2 * dx, 2 * dy));
        } else {
            polygon(curvePoints_);
        }
        break;
    case skEllipse:
        p.drawEllipse(QRect(s, e).normalized());
        // The ellipse's bounding rectangle is drawn too.
        p.drawRect(QRect(s, e).normalized());
        break;
    }
    p.restore();
}

// --- mouse ---

QPoint TPatternPuzzleDesigner::CanvasPoint(const TViewMouseEvent& e) const {
    TImage32* v = host_.View();
    // Without a view the control point is returned unchanged.
    return v ? v->ControlToBitmap(QPoint(e.x, e.y)) : QPoint(e.x, e.y);
}

// The point is in control coordinates because handle boxes are measured in screen pixels.
// Searching from the last handle down lets a later handle win where boxes overlap.
int TPatternPuzzleDesigner::HandleAt(QPoint v) const {
    const TPuzzleShape* s = Selected();
    TImage32* view = host_.View();
    if (!s || !view) return -1;
    const auto handles = s->GetHandles();
    for (int i = int(handles.size()) - 1; i >= 0; --i) {
        const QPointF h =
            view->BitmapToControlF(QPointF(handles[std::size_t(i)].X, handles[std::size_t(i)].Y));
        if (std::abs(v.x() - h.x()) <= kHandleHalfSize &&
            std::abs(v.y() - h.y()) <= kHandleHalfSize)
            return i;
    }
    return -1;
}

void TPatternPuzzleDesigner::MouseDown(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v || e.button != Qt::LeftButton) return;
    // pressed_ confines drag handling in MouseMove and MouseUp to presses that started here.
    pressed_ = true;
    const QPoint p = CanvasPoint(e);
    // The handle test takes the raw control point, while the shape hit test below uses the canvas
    // point.
    const int handle = HandleAt({e.x, e.y});
    if (handle >= 0) {
        mode_ = mdHandle;
        selectedHandle_ = handle;
    } else {
        const int hit = pattern_.HitTest({p.x(), p.y()});
        selectedHandle_ = -1;
        if (hit >= 0) {
            mode_ = mdMoving;
            pattern_.Select(hit);
            lastPoint_ = {p.x(), p.y()};
        } else {
            pattern_.DeselectAll();
            mode_ = mdDrawing;
            // The start is kept in control coordinates for the preview and converted only in
            // MouseUp.
            dragStart_ = dragEnd_ = QPoint(e.x, e.y);
        }
    }
    v->update();
    if (OnMouseDownCoord) OnMouseDownCoord(p.x(), p.y());
    // Reports the newly pressed handle, or −1 when a shape or empty space was pressed.
    HandleSelected();
}

void TPatternPuzzleDesigner::MouseMove(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v) return;
    const QPoint p = CanvasPoint(e);
    // The drag branch needs both a press that began here and the left button still held. Otherwise
    // the cursor follows what lies under the pointer.
    if (pressed_ && (e.buttons & Qt::LeftButton)) {
        switch (mode_) {
        case mdDrawing:
            dragEnd_ = QPoint(e.x, e.y);
            v->update();
            break;
        case mdMoving: {
            // Moves use whole canvas pixels. lastPoint_ advances only after a real move, so small
            // steps that round to no change do not get lost.
            const int dx = p.x() - lastPoint_.X, dy = p.y() - lastPoint_.Y;
            if (dx || dy) {
                pattern_.MoveSelected(dx, dy);
                lastPoint_ = {p.x(), p.y()};
                Refresh();
            }
            break;
        }
        case mdHandle:
            if (TPuzzleShape* s = Selected()) {
                // The handle follows the canvas point, and the index the shape returns stays
                // selected.
                selectedHandle_ = s->MoveHandle(selectedHandle_, {p.x(), p.y()});
                Refresh();
                HandleSelected();
            }
            break;
        default:
            break;
        }
    } else if (HandleAt({e.x, e.y}) >= 0) {
        v->setCursor(Qt::SizeAllCursor);
    } else if (pattern_.HitTest({p.x(), p.y()}) >= 0) {
        v->setCursor(Qt::PointingHandCursor);
    } else {
        v->unsetCursor();
    }
    if (OnMouseMoveCoord) OnMouseMoveCoord(p.x(), p.y());
}

void TPatternPuzzleDesigner::MakeShape(TPoint s, TPoint e) {
    std::unique_ptr<TPuzzleShape> shape;
    // The box is normalised. For example, s (50,80) and e (20,30) give {20,30,50,80}.
    const TRect box{std::min(s.X, e.X), std::min(s.Y, e.Y), std::max(s.X, e.X), std::max(s.Y, e.Y)};
    switch (kind_) {
    case skRectangle: {
        auto r = std::make_unique<TRectPuzzleShape>(canvasW_, canvasH_);
        r->SetRect(box);
        shape = std::move(r);
        break;
    }
    case skEllipse: {
        auto r = std::make_unique<TEllipsePuzzleShape>(canvasW_, canvasH_);
        r->SetRect(box);
        shape = std::move(r);
        break;
    }
    case skPolygon: {
        // The corners of a regular polygon become the starting points of a freely editable
        // polygon.
        auto pts = RegularPolygonPoints(s, e, edges_);
        if (!pts.empty()) pts.pop_back(); // the closing point is not a corner of its own
        auto r = std::make_unique<TPolygonPuzzleShape>(canvasW_, canvasH_);
        r->SetPoints(std::move(pts));
        shape = std::move(r);
        break;
    }
    case skRegularPolygon: {
        auto r = std::make_unique<TRegularPolygonPuzzleShape>(canvasW_, canvasH_);
        // The start, end and edge count are handed over, so the shape keeps its regular geometry.
        r->SetGeometry(s, e, edges_);
        shape = std::move(r);
        break;
    }
    case skClosedCurve: {
        auto r = std::make_unique<TClosedCurvePuzzleShape>(canvasW_, canvasH_);
        r->SetGeometry(s, e, curvePoints_);
        shape = std::move(r);
        break;
    }
    }
    // A shape without area would be invisible and swallow a photo.
    if (!shape || !shape->HasArea()) return;
    shape->SetFillColor(fillColor_);
    pattern_.Add(std::move(shape));
    // The new shape is appended last and selected, so its handles appear at once.
    pattern_.Select(pattern_.Count() - 1);
    Refresh();
}

void TPatternPuzzleDesigner::MouseUp(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v || e.button != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (mode_ == mdDrawing) {
        dragEnd_ = QPoint(e.x, e.y);
        // Both ends are converted to canvas coordinates, so the new shape lands where it was
        // drawn.
        const QPoint s = v->ControlToBitmap(dragStart_), t = v->ControlToBitmap(dragEnd_);
        // 64-bit arithmetic keeps the squared distance from overflowing on large coordinates.
        const std::int64_t dx = t.x() - s.x(), dy = t.y() - s.y();
        mode_ = mdIdle;
        // A drag shorter than 10 pixels makes nothing.
        if (dx * dx + dy * dy >= 100) MakeShape({s.x(), s.y()}, {t.x(), t.y()});
        v->update();
    }
    // The mode is also reset after moving or handle drags, so the next move only updates the
    // cursor.
    mode_ = mdIdle;
    // This fires on every left release that ended a press, whatever the mode was.
    if (OnSelectionChange) OnSelectionChange();
}

} // namespace pixmora
