/*
 * Runs the crop interaction on the scene. The two buttons are created once, hidden, and shown
 * again for each crop. Start adds a selection rectangle limited to the shown canvas, and a
 * non-null rect_ marks a crop in progress. Apply cuts the canvas rendering to the rectangle and
 * moves the canvas there. Cancel removes the rectangle, hides the buttons and turns design mode
 * back on. SetActive stores the state and tells the owner through activeChanged.
 */
#include "CropTool.h"

#include "EditorFiles.h"
#include "EditorHost.h"
#include "Language.h"
#include "Scene.h"
#include "SceneObjects.h"

namespace pixmora {

TCropTool::TCropTool(TParts parts) : parts_(std::move(parts)) {
    // The two buttons wait hidden on the background.
    btnOk_ = parts_.designerRoot.Add<TButtonObject>();
    btnOk_->SetName("btnCrop");
    btnCancel_ = parts_.designerRoot.Add<TButtonObject>();
    btnCancel_->SetName("btnCropCancel");
    for (TButtonObject* b : {btnOk_, btnCancel_})
        b->SetVisible(false);
    btnOk_->onClick = [this](TSceneObject&) { Apply(); };
    btnCancel_->onClick = [this](TSceneObject&) { Cancel(); };
}

void TCropTool::Start() {
    TEditorHost& host = parts_.host;
    if (!host.PrepareEdit()) return;
    const TSceneBitmap& pic = host.RootBitmap();
    if (pic.Width() <= 15 || pic.Height() <= 15) return;
    if (rect_) {
        Cancel();
        return;
    }
    // Zooming first means BoundsInParent gives the canvas as it is now shown, so the limit matches
    // what the user sees. The rectangle starts at the canvas's top left, half its width and half
    // its height.
    host.AutoZoomCanvas();
    const QRectF shown = parts_.canvas.BoundsInParent();
    rect_ = parts_.designerRoot.Add<TSelectionObject>();
    rect_->SetName("CropRect");
    rect_->SetLine(0xFFFF0000u, 2);
    rect_->SetLimit(shown);
    rect_->SetBounds(shown.x(), shown.y(), shown.width() / 2, shown.height() / 2);
    rect_->KeepInside();
    SetTexts();
    const double bw = parts_.viewSize().width();
    // The buttons are placed from the view's right edge. On a 1000-wide view, Crop spans 730 to
    // 860 and Cancel spans 870 to 990.
    btnOk_->SetBounds(bw - 270, 5, 130, 24);
    btnCancel_->SetBounds(bw - 130, 5, 120, 24);
    for (TButtonObject* b : {btnOk_, btnCancel_}) {
        b->SetVisible(true);
        b->BringToFront();
    }
    host.Select(nullptr);
    parts_.scene.SetDesignMode(false);
    SetActive(true);
}

void TCropTool::Apply() {
    if (!rect_) return;
    TEditorHost& host = parts_.host;
    // The buttons run outside the tool's command lock.
    active_ = false;
    const bool prepared = host.PrepareEdit();
    // active_ is restored before the early return, so a refused PrepareEdit leaves the crop
    // running.
    active_ = true;
    if (!prepared) return;
    const QRectF rect = rect_->BoundsInParent();
    const TSceneBitmap rendering = parts_.renderCanvas();
    const TSceneBitmap cut =
        CutPicture(rendering, rect, parts_.canvas.Position(), host.Document().Zoom());
    host.RootBitmap().Assign(cut);
    // The canvas takes the rectangle's bounds, so the cut picture sits where the rectangle was.
    parts_.canvas.SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
    host.AutoZoomCanvas();
    Cancel();
}

void TCropTool::Cancel() {
    if (rect_) {
        TSceneObject* rect = rect_;
        // rect_ is cleared before RemoveChild, so Rectangle() already reports no crop while the
        // object is being removed.
        rect_ = nullptr;
        parts_.designerRoot.RemoveChild(rect);
    }
    for (TButtonObject* b : {btnOk_, btnCancel_})
        b->SetVisible(false);
    SetActive(false);
    parts_.scene.SetDesignMode(true);
    parts_.scene.Repaint();
}

void TCropTool::SetTexts() {
    btnOk_->SetText(lang::BTN_CROP);
    btnCancel_->SetText(lang::BTN_CANCEL);
}

void TCropTool::SetActive(bool on) {
    active_ = on;
    if (parts_.activeChanged) parts_.activeChanged();
}

} // namespace pixmora
