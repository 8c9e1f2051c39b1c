/*
 * Binds a joint strip to an image view so the strip's canvas is shown, the selected photo is
 * outlined, and photos can be rearranged with the mouse. A left press on a photo selects it and
 * fills a half-transparent drag layer with that photo's scaled bitmap. Moves shift the layer by
 * the pointer delta. A release over a different photo swaps the two in the strip and redraws. The
 * strip's own callbacks are forwarded to OnCanvasChange and OnImagesChange with the tool as
 * argument. The destructor removes every hook the constructor installed, so the view must still
 * exist when the tool is destroyed.
 */
#include "TImageJointTool.h"

#include "CollagePhotos.h"
#include "CollageViewPaint.h"
#include "QtBridge.h"

#include <QPainter>

namespace pixmora {

// Each lambda captures this and is stored in the view. The overlay id and layer pointer are kept
// so the destructor can remove exactly what was added here.
TImageJointTool::TImageJointTool(TImgView32* view) : view_(view) {
    if (!view)
        throw ECollageError("TImageSplitJointTool.Create() -- Parameter AImageControl is nil.");
    view_->SetBackgroundStage(CollageBackgroundStage());
    overlayId_ = view_->AddOverlayStage([this](QPainter& p, const QRect&) { PaintSelection(p); });
    dragLayer_ = view_->AddLayer<TBitmapLayer>();
    dragLayer_->SetVisible(false);
    dragLayer_->SetMasterAlpha(127);
    // The strip asks for a redraw through onShow, and Show pushes its current canvas into the
    // view.
    strip_.onShow = [this] { Show(); };
    strip_.onCanvasChange = [this] {
        if (OnCanvasChange) OnCanvasChange(*this);
    };
    strip_.onImagesChange = [this] {
        if (OnImagesChange) OnImagesChange(*this);
    };
    view_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    view_->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
}

TImageJointTool::~TImageJointTool() {
    // The callbacks are cleared first so that no event can reach the tool while it is being torn
    // down.
    view_->onMouseDown = nullptr;
    view_->onMouseMove = nullptr;
    view_->onMouseUp = nullptr;
    view_->RemoveOverlayStage(overlayId_);
    view_->RemoveLayer(dragLayer_);
    view_->SetBackgroundStage(nullptr);
}

void TImageJointTool::SetSelectionColor(TColor32 c) {
    selectionColor_ = c;
    view_->update();
}

void TImageJointTool::Show() {
    view_->SetBitmap(strip_.Canvas());
    view_->update();
}

void TImageJointTool::PaintSelection(QPainter& p) {
    const int sel = strip_.Selected();
    // Nothing is outlined when no photo is selected (a negative index) or when the index lies past
    // the last photo.
    if (sel < 0 || sel >= strip_.ImageCount()) return;
    const TRect& b = strip_.Image(sel).Bounds();
    // Bounds are inclusive, so Right + 1 and Bottom + 1 give the far edges. For example, a photo
    // covering bitmap pixels 0..99 is outlined 100 bitmap pixels wide before view scaling.
    const QRectF r(view_->BitmapToControlF(QPointF(b.Left, b.Top)),
                   view_->BitmapToControlF(QPointF(b.Right + 1, b.Bottom + 1)));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColorFromColor32(selectionColor_), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void TImageJointTool::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton) return;
    // Hit testing uses bitmap coordinates, while lastPoint_ stays in control coordinates because
    // the drag layer is placed in control coordinates.
    const QPoint c = view_->ControlToBitmap(QPoint(e.x, e.y));
    const int hit = strip_.ImageAt({c.x(), c.y()});
    if (hit < 0) return;
    strip_.SetSelected(hit);
    // A half-transparent copy of the photo follows the pointer.
    const TJointImage& photo = strip_.Image(hit);
    const TRect& b = photo.Bounds();
    dragLayer_->Bitmap() = photo.Scaled();
    dragLayer_->SetLocation(QRectF(view_->BitmapToControlF(QPointF(b.Left, b.Top)),
                                   view_->BitmapToControlF(QPointF(b.Right, b.Bottom))));
    dragLayer_->SetVisible(true);
    lastPoint_ = QPoint(e.x, e.y);
    dragging_ = true;
    view_->update();
}

void TImageJointTool::MouseMove(const TViewMouseEvent& e) {
    if (dragging_) {
        // Only the delta since the previous event moves the layer. For example, a pointer going
        // from (10,10) to (14,7) shifts it by (4,-3).
        const QPoint d = QPoint(e.x, e.y) - lastPoint_;
        dragLayer_->SetLocation(dragLayer_->Location().translated(d));
        lastPoint_ = QPoint(e.x, e.y);
        return;
    }
    const QPoint c = view_->ControlToBitmap(QPoint(e.x, e.y));
    if (strip_.ImageAt({c.x(), c.y()}) >= 0)
        view_->setCursor(Qt::PointingHandCursor);
    else
        view_->unsetCursor();
}

void TImageJointTool::MouseUp(const TViewMouseEvent& e) {
    // A release of any other button leaves the drag running.
    if (!dragging_ || e.button != Qt::LeftButton) return;
    dragging_ = false;
    dragLayer_->SetVisible(false);
    // This frees the copied photo; the next press fills the layer again.
    dragLayer_->Bitmap().SetSize(0, 0);
    const QPoint c = view_->ControlToBitmap(QPoint(e.x, e.y));
    const int target = strip_.ImageAt({c.x(), c.y()});
    // from is the photo selected by the press that started this drag.
    const int from = strip_.Selected();
    // A drop outside every photo, or back on the same photo, only ends the drag.
    if (target >= 0 && target != from) {
        strip_.SwapImages(from, target);
        // The selection follows the dragged photo to its new slot.
        strip_.SetSelected(target);
        Show();
    }
    view_->update();
}

} // namespace pixmora
