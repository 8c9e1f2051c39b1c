/*
 * Connects the free collage canvas to an image view. The constructor installs the background
 * stage, the overlay that paints selection outlines and handles, the canvas callbacks and the
 * mouse handlers, and the destructor removes them all. A left press chooses a drag: dragging a
 * corner handle of the current photo, moving the selection, or drawing a rubber band when nothing
 * is selected. Moves update that drag, and the release finishes a band selection, updates the
 * current photo and reports the change. Mouse positions are mapped from view pixels to canvas
 * bitmap coordinates.
 */
#include "TFreeImagePuzzleTool.h"

#include "CollagePhotos.h"
#include "CollageViewPaint.h"

#include <QPainter>

#include <cmath>

namespace pixmora {

namespace {

const QColor kSinglePen(0, 0, 255);    // the current photo
const QColor kMultiPen(0xFF, 0xA5, 0); // each photo of a multiple selection

// Floor, unlike truncation, rounds negative coordinates down: −0.5 becomes −1.
TPoint Floor(TFloatPoint p) {
    return {int(std::floor(p.X)), int(std::floor(p.Y))};
}

} // namespace

TFreeImagePuzzleTool::TFreeImagePuzzleTool(TImgView32* view) : view_(view) {
    if (!view)
        throw ECollageError(
            "[Error] TFreeImagePuzzleTool.Create -- Parameter AImageControl is nil.");
    view_->SetBackgroundStage(CollageBackgroundStage());
    // The overlay's id is kept so that the destructor can remove exactly this stage.
    overlayId_ = view_->AddOverlayStage([this](QPainter& p, const QRect&) { PaintSelection(p); });
    // Canvas redraws go through Redraw, so the view's bitmap and its repaint follow every canvas
    // change.
    canvas_.onRedraw = [this] { Redraw(); };
    canvas_.onChange = [this] { Changed(); };
    canvas_.onRotate = [this](TPuzzleImage& photo, int angle) {
        if (OnRotate) OnRotate(photo, angle);
    };
    view_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    view_->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
}

TFreeImagePuzzleTool::~TFreeImagePuzzleTool() {
    // These handlers capture this, so they are cleared before the tool is gone and the view can no
    // longer call into it.
    view_->onMouseDown = nullptr;
    view_->onMouseMove = nullptr;
    view_->onMouseUp = nullptr;
    view_->RemoveOverlayStage(overlayId_);
    view_->SetBackgroundStage(nullptr);
}

void TFreeImagePuzzleTool::Changed() {
    if (OnChange) OnChange(*this);
}

void TFreeImagePuzzleTool::RandomLayout() {
    TRandomStream random(TRandomSource::FromClock());
    canvas_.RandomLayout(random);
}

void TFreeImagePuzzleTool::Redraw() {
    canvas_.Redraw(view_->Bitmap());
    view_->Changed();
}

TFloatPoint TFreeImagePuzzleTool::CanvasPoint(const TViewMouseEvent& e) const {
    // Adding 0.5 maps the centre of the view pixel, not its corner.
    const QPointF p = view_->ControlToBitmapF(QPointF(e.x + 0.5, e.y + 0.5));
    return {p.x(), p.y()};
}

// Handles are hit where they are drawn: within their half size in view pixels.
double TFreeImagePuzzleTool::HandleTolerance() const {
    // For example, scale 2 gives 1.5 bitmap pixels and scale 0.5 gives 6.
    return kHandleHalfSize / view_->Scale();
}

void TFreeImagePuzzleTool::PaintSelection(QPainter& p) {
    const int selected = canvas_.SelectedCount();
    if (selected == 0) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < canvas_.ImageCount(); ++i) {
        const TPuzzleImage& photo = *canvas_.Image(i);
        if (!photo.Selected()) continue;
        QPolygonF outline;
        for (const TPoint& c : photo.Corners())
            outline << view_->BitmapToControlF(QPointF(c.X + 0.5, c.Y + 0.5));
        p.setPen(QPen(selected == 1 ? kSinglePen : kMultiPen, 2));
        p.drawPolygon(outline);
        // Handles are drawn only when exactly one photo is selected. A multiple selection gets
        // outlines only.
        if (selected != 1) continue;
        // Antialiasing is switched off for crisp handle squares and switched back on for the next
        // outline.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::white);
        for (const QPointF& c : outline) {
            const QPoint q = c.toPoint();
            p.drawRect(QRect(q.x() - kHandleHalfSize, q.y() - kHandleHalfSize, 2 * kHandleHalfSize,
                             2 * kHandleHalfSize));
        }
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing, true);
    }
}

void TFreeImagePuzzleTool::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton) return;
    pressed_ = true;
    const TFloatPoint p = CanvasPoint(e);
    // Handles are tested before photos, so a handle lying over another photo still wins.
    const int handle = canvas_.HandleAt(p, HandleTolerance());
    if (handle >= 0 && canvas_.CurrentImage()) {
        dragMode_ = dmCorner;
        handleIndex_ = handle;
        // The corner jumps to the pointer on the press itself, not only once the pointer moves.
        canvas_.CurrentImage()->DragCorner(handle, Floor(p));
        Redraw();
        Changed();
        return;
    }
    const int hit = canvas_.ImageAt(p);
    if (e.modifiers & Qt::ControlModifier) {
        canvas_.ToggleSelected(hit);
    } else if (hit < 0) {
        canvas_.DeselectAll();
    } else if (!canvas_.Image(hit)->Selected()) {
        canvas_.SelectOnly(hit);
    }
    canvas_.UpdateCurrent();
    // A band is started only when the click left nothing selected.
    if (canvas_.SelectedCount() == 0) {
        dragMode_ = dmBand;
        bandStart_ = QPoint(e.x, e.y);
        view_->DrawRubberBand(QRect(bandStart_, bandStart_));
    } else {
        dragMode_ = dmMove;
        // lastPoint_ is the baseline for the incremental moves that follow.
        lastPoint_ = Floor(p);
        view_->setCursor(Qt::SizeAllCursor);
    }
    view_->update();
    Changed();
}

void TFreeImagePuzzleTool::MouseMove(const TViewMouseEvent& e) {
    const TFloatPoint p = CanvasPoint(e);
    // Without a drag under way, only the cursor changes: a sizing cursor over a handle, a hand
    // over a photo, the default elsewhere.
    if (!pressed_ || !(e.buttons & Qt::LeftButton)) {
        if (canvas_.HandleAt(p, HandleTolerance()) >= 0)
            view_->setCursor(Qt::SizeAllCursor);
        else if (canvas_.ImageAt(p) >= 0)
            view_->setCursor(Qt::PointingHandCursor);
        else
            view_->unsetCursor();
        return;
    }
    switch (dragMode_) {
    case dmBand:
        view_->DrawRubberBand(QRect(bandStart_, QPoint(e.x, e.y)).normalized());
        break;
    case dmMove: {
        const TPoint q = Floor(p);
        // Moves are whole bitmap pixels. For example, with last (10, 10) and the pointer at (12.7,
        // 9.2), q is (12, 9), so dx is 2 and dy is −1.
        const int dx = q.X - lastPoint_.X, dy = q.Y - lastPoint_.Y;
        // Motion within the same bitmap pixel neither moves nor redraws anything.
        if (dx == 0 && dy == 0) break;
        canvas_.MoveSelected(dx, dy);
        lastPoint_ = q;
        Redraw();
        break;
    }
    case dmCorner:
        if (TPuzzleImage* current = canvas_.CurrentImage()) {
            current->DragCorner(handleIndex_, Floor(p));
            Redraw();
        }
        break;
    }
}

void TFreeImagePuzzleTool::MouseUp(const TViewMouseEvent& e) {
    // A release is ignored unless this tool handled the matching left press.
    if (!pressed_ || e.button != Qt::LeftButton) return;
    pressed_ = false;
    view_->unsetCursor();
    if (dragMode_ == dmBand) {
        // The band's size is judged in view pixels, while the selection itself uses bitmap
        // coordinates.
        const QRect band = QRect(bandStart_, QPoint(e.x, e.y)).normalized();
        view_->ClearRubberBand();
        const QPoint a = view_->ControlToBitmap(bandStart_),
                     b = view_->ControlToBitmap(QPoint(e.x, e.y));
        // A click without a drag is an empty band: it selects nothing.
        if (band.width() <= 1 || band.height() <= 1)
            canvas_.SelectBand({});
        else
            canvas_.SelectBand({a.x(), a.y(), b.x(), b.y()});
    }
    // The handle is cleared after every release, whichever drag mode ended.
    handleIndex_ = -1;
    canvas_.UpdateCurrent();
    view_->update();
    Changed();
}

} // namespace pixmora
