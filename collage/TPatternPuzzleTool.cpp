/*
 * Keeps a TPatternCollage and shows its canvas in an image view. The selected shape gets a frame
 * in kSelectionColor, and a see-through drag layer is used for moving a photo. Each change to the
 * collage follows the same order: change the collage, Rebuild, Show, then raise OnCanvasChange,
 * OnImageChange or OnSelectionChange as fits. A press selects the shape under the pointer, a drag
 * carries a copy of that shape's photo, and a release over another shape swaps the two photos.
 */
#include "TPatternPuzzleTool.h"

#include "CollageError.h"
#include "CollageViewPaint.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace pixmora {

namespace {

// Used in the initialiser list, so a null view throws before host_ exists.
TImage32* RequireView(TImage32* view) {
    if (!view)
        throw ECollageError(
            "[Error] TPatternPuzzleTool.Create() -- Parameter AImageControl is nil.");
    return view;
}

// Reading photos and composing the collage take a moment: the busy cursor shows it.
struct BusyCursor {
    // Qt stacks override cursors, so each BusyCursor pushes one and its destructor pops it, also
    // when an exception leaves the scope.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// host_ is built from the checked view first, so the body can use view without testing it.
TPatternPuzzleTool::TPatternPuzzleTool(TImage32* view) : host_(RequireView(view)) {
    host_.SetBackground(CollageBackgroundStage());
    host_.AddOverlay([this](QPainter& p, const QRect&) { PaintSelection(p); });
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    view->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
    view->onDoubleClick = nullptr;
    // The drag layer scales with the bitmap and is drawn at kDragAlpha out of 255. It stays hidden
    // until a press on a shape that has a photo.
    dragLayer_ = view->AddLayer<TBitmapLayer>();
    dragLayer_->SetScaled(true);
    dragLayer_->SetMasterAlpha(kDragAlpha);
    dragLayer_->SetVisible(false);
    // The collage is built once before the first Show, so the view never receives an unbuilt
    // canvas.
    Rebuild();
    Show();
}

TPatternPuzzleTool::~TPatternPuzzleTool() {
    // Removes only the drag layer added in the constructor, and only while the host still has a
    // view.
    if (TImage32* v = host_.View()) v->RemoveLayer(dragLayer_);
}

void TPatternPuzzleTool::Rebuild() {
    collage_.Rebuild();
}

void TPatternPuzzleTool::Show() {
    TImage32* v = host_.View();
    if (!v) return;
    v->SetBitmap(collage_.Canvas());
}

// Rebuild comes before Show so the view receives the new canvas, and the event comes last so
// listeners read the finished state.
void TPatternPuzzleTool::ImageChanged() {
    Rebuild();
    Show();
    if (OnImageChange) OnImageChange(*this);
}

void TPatternPuzzleTool::SetFramePieces(const TBitmap32& corner, const TBitmap32& edge) {
    BusyCursor busy;
    collage_.SetFramePieces(corner, edge);
    Rebuild();
    Show();
    if (OnCanvasChange) OnCanvasChange(*this);
}

void TPatternPuzzleTool::SetCanvasWidth(int w) {
    BusyCursor busy;
    // A refused size leaves everything unchanged and raises no OnCanvasChange; the busy cursor
    // still shows for the call.
    if (!collage_.SetCanvasWidth(w)) return;
    Rebuild();
    Show();
    if (OnCanvasChange) OnCanvasChange(*this);
}

void TPatternPuzzleTool::SetCanvasHeight(int h) {
    BusyCursor busy;
    if (!collage_.SetCanvasHeight(h)) return;
    Rebuild();
    Show();
    if (OnCanvasChange) OnCanvasChange(*this);
}

void TPatternPuzzleTool::SetRoundedCorner(bool b) {
    // An unchanged value returns before any rebuild.
    if (b == collage_.RoundedCorner()) return;
    collage_.SetRoundedCorner(b);
    Rebuild();
    Show();
}

void TPatternPuzzleTool::SetShadow(bool b) {
    if (b == collage_.Shadow()) return;
    collage_.SetShadow(b);
    Rebuild();
    Show();
}

void TPatternPuzzleTool::SetBackColor(TColor32 c) {
    collage_.SetBackColor(c);
    Rebuild();
    Show();
}

void TPatternPuzzleTool::SetTexture(const TBitmap32* picture) {
    collage_.SetTexture(picture);
    Rebuild();
    Show();
}

TPatternLoadResult TPatternPuzzleTool::LoadPattern(const std::string& fileName) {
    BusyCursor busy;
    const TPatternLoadResult r = collage_.LoadPattern(fileName);
    // A failed load returns its result as it is, with no rebuild and no selection event.
    if (!r.ok) return r;
    Rebuild();
    Show();
    if (OnSelectionChange) OnSelectionChange(*this);
    return r;
}

void TPatternPuzzleTool::PutImageFile(const std::string& fileName) {
    TPuzzleShape* s = SelectedShape();
    if (!s) return;
    BusyCursor busy;
    s->SetPhotoFile(fileName);
    ImageChanged();
}

void TPatternPuzzleTool::FillShapes(const std::vector<std::string>& files) {
    TPatternPuzzle& p = Pattern();
    if (files.empty() || p.Count() == 0) return;
    BusyCursor busy;
    // Files go to shapes by index up to the smaller count: 3 files on 5 shapes fill shapes 0 to 2,
    // and 7 files on 5 shapes use only the first 5.
    const int n = std::min(int(files.size()), p.Count());
    for (int i = 0; i < n; ++i)
        p.SetPhotoFile(i, files[std::size_t(i)]);
    Rebuild();
    Show();
    // OnImageChange is raised only while a shape is selected, since only then is there a selected
    // photo to refresh.
    if (SelectedShape() && OnImageChange) OnImageChange(*this);
}

void TPatternPuzzleTool::AddImageFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    BusyCursor busy;
    Pattern().AddImageFiles(files);
    Rebuild();
    Show();
    if (SelectedShape() && OnImageChange) OnImageChange(*this);
}

void TPatternPuzzleTool::ReplaceImageFile(const std::string& oldName, const std::string& newName) {
    BusyCursor busy;
    Pattern().ReplaceImageFile(oldName, newName);
    ImageChanged();
}

void TPatternPuzzleTool::RemoveImageFile(const std::string& fileName) {
    Pattern().RemoveImageFile(fileName);
    ImageChanged();
}

void TPatternPuzzleTool::ClearImages() {
    if (Pattern().Count() == 0) return;
    Pattern().ClearPhotos();
    ImageChanged();
}

void TPatternPuzzleTool::DeleteSelectedImage() {
    TPuzzleShape* s = SelectedShape();
    if (!s) return;
    s->ClearPhoto();
    ImageChanged();
}

void TPatternPuzzleTool::FlipImageHorizontal() {
    TPuzzleShape* s = SelectedShape();
    if (!s || !s->HasPhoto()) return;
    s->FlipPhoto(true);
    ImageChanged();
}

void TPatternPuzzleTool::FlipImageVertical() {
    TPuzzleShape* s = SelectedShape();
    if (!s || !s->HasPhoto()) return;
    s->FlipPhoto(false);
    ImageChanged();
}

void TPatternPuzzleTool::RotateImageCW() {
    TPuzzleShape* s = SelectedShape();
    if (!s || !s->HasPhoto()) return;
    s->RotatePhoto(true);
    ImageChanged();
}

void TPatternPuzzleTool::RotateImageCCW() {
    TPuzzleShape* s = SelectedShape();
    if (!s || !s->HasPhoto()) return;
    s->RotatePhoto(false);
    ImageChanged();
}

void TPatternPuzzleTool::SetImageRegion(const TRect& r) {
    TPuzzleShape* s = SelectedShape();
    if (!s || !s->SetRegion(r)) return;
    Rebuild();
    Show();
}

void TPatternPuzzleTool::SwapImages(int i, int j) {
    TPatternPuzzle& p = Pattern();
    // Indices outside the pattern, or two equal indices, change nothing.
    if (i < 0 || j < 0 || i >= p.Count() || j >= p.Count() || i == j || p.Count() < 2) return;
    p.Shape(i)->SwapPhoto(*p.Shape(j));
    Rebuild();
    Show();
}

void TPatternPuzzleTool::PaintSelection(QPainter& p) {
    TImage32* v = host_.View();
    const TPuzzleShape* s = SelectedShape();
    // Nothing is framed without a view, a selected shape, or when that shape has not been built.
    if (!v || !s || !s->Built()) return;
    const TRect inner = collage_.InnerRect();
    const TRect b = s->Bounds();
    const QPointF tl = v->BitmapToControlF(QPointF(inner.Left + b.Left, inner.Top + b.Top));
    // Bounds are inclusive, so one is added to Right and Bottom to reach the far edge. The inner
    // rect's offset moves pattern coordinates onto the canvas bitmap.
    const QPointF br =
        v->BitmapToControlF(QPointF(inner.Left + b.Right + 1, inner.Top + b.Bottom + 1));
    p.setBrush(Qt::NoBrush);
    p.setPen(
        QPen(QColor::fromRgba(kSelectionColor), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(tl, br));
}

TPoint TPatternPuzzleTool::PatternPoint(const TViewMouseEvent& e) const {
    TImage32* v = host_.View();
    // Without a view the control point is taken as the origin, so the result is the inner offset
    // negated.
    const QPoint c = v ? v->ControlToBitmap(QPoint(e.x, e.y)) : QPoint();
    const TRect inner = collage_.InnerRect();
    return {c.x() - inner.Left, c.y() - inner.Top};
}

void TPatternPuzzleTool::MouseDown(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v || e.button != Qt::LeftButton) return;
    TPatternPuzzle& p = Pattern();
    // HitTest works in pattern coordinates, so the pointer is mapped through the view and then the
    // inner rect first.
    const int hit = p.HitTest(PatternPoint(e));
    if (hit >= 0) {
        p.Select(hit);
        TPuzzleShape& s = *p.Shape(hit);
        if (s.HasPhoto()) {
            // A see-through copy of the shape follows the pointer until it is dropped.
            dragLayer_->Bitmap() = s.Face();
            // The layer is placed over the shape's visible rect in canvas-bitmap coordinates, the
            // same space lastPoint_ uses.
            const TRect inner = collage_.InnerRect();
            const TRect vis = s.VisibleRect();
            dragLayer_->SetLocation(
                QRectF(inner.Left + vis.Left, inner.Top + vis.Top, vis.Width(), vis.Height()));
            dragLayer_->SetVisible(true);
        }
        // lastPoint_ is in bitmap coordinates, matching the layer's location, so MouseMove can
        // shift the layer by the raw difference.
        lastPoint_ = v->ControlToBitmapF(QPointF(e.x, e.y));
    } else {
        // A press beside every shape clears the selection. pressed_ is still set, so the release
        // raises OnSelectionChange.
        p.DeselectAll();
    }
    v->update();
    pressed_ = true;
}

void TPatternPuzzleTool::MouseMove(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v) return;
    // Without the left button, a move only switches the cursor to a pointing hand over a shape.
    if (!(e.buttons & Qt::LeftButton)) {
        if (Pattern().HitTest(PatternPoint(e)) >= 0)
            v->setCursor(Qt::PointingHandCursor);
        else
            v->unsetCursor();
        return;
    }
    // The layer moves only after a press that showed it, that is, a press on a shape with a photo.
    if (!pressed_ || !dragLayer_->Visible()) return;
    const QPointF q = v->ControlToBitmapF(QPointF(e.x, e.y));
    // Example: a move from (100,80) to (110,75) shifts the layer by (10,-5).
    dragLayer_->SetLocation(dragLayer_->Location().translated(q - lastPoint_));
    lastPoint_ = q;
}

void TPatternPuzzleTool::MouseUp(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (dragLayer_->Visible()) {
        dragLayer_->SetVisible(false);
        // Clearing the layer's bitmap frees the copied face once the drop is done.
        dragLayer_->Bitmap().SetSize(0, 0);
        TPatternPuzzle& p = Pattern();
        const int target = p.HitTest(PatternPoint(e));
        const int from = p.SelectedIndex();
        // Dropped on its own shape or beside the shapes: nothing changes.
        if (target >= 0 && from >= 0 && target != from) {
            BusyCursor busy;
            // SwapImages already rebuilds and shows. The selection then moves to the target so it
            // follows the dragged photo, and the rebuild and show repeat for the new selection.
            SwapImages(from, target);
            p.Select(target);
            Rebuild();
            Show();
        }
    }
    // Every left release after a press raises the event, including after a press that missed all
    // shapes.
    if (OnSelectionChange) OnSelectionChange(*this);
}

} // namespace pixmora
