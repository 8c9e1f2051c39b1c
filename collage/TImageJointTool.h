/*
 * Declares a tool that owns a joint strip and binds it to an image view supplied by the caller.
 * Most public methods forward straight to the strip. Only the selection colour, the drag layer and
 * the drag state belong to the tool itself. The forwarders do not redraw the view themselves.
 */
#pragma once
// The "Image Joint" page's tool: the joint strip shown in an image view, where a click
// selects a photo and dragging it onto another one swaps the two.
#include "ImageView.h"
#include "JointStrip.h"

#include <functional>

namespace pixmora {

class TImageJointTool {
public:
    // The view is required (ECollageError otherwise) and must outlive the tool.
    explicit TImageJointTool(TImgView32* view);
    ~TImageJointTool();
    // Copying is disabled because the view's callbacks capture the original object's this pointer.
    TImageJointTool(const TImageJointTool&) = delete;
    TImageJointTool& operator=(const TImageJointTool&) = delete;

    void AddImageFile(const std::string& name) { strip_.AddImageFile(name); }
    void AddImageFiles(const std::vector<std::string>& names) { strip_.AddImageFiles(names); }
    void UseImageFile(const std::string& name) { strip_.UseImageFile(name); }
    void ReplaceImageFile(const std::string& oldName, const std::string& newName) {
        strip_.ReplaceImageFile(oldName, newName);
    }
    void RemoveImageFile(const std::string& name) { strip_.RemoveImageFile(name); }
    void DeleteSelected() { strip_.DeleteSelected(); }
    void ClearImages() { strip_.ClearImages(); }
    void RotateSelectedCW() { strip_.RotateSelectedCW(); }
    void RotateSelectedCCW() { strip_.RotateSelectedCCW(); }
    // Unlike the drag-and-drop path in MouseUp, this neither moves the selection nor calls Show.
    void SwapImages(int i, int j) { strip_.SwapImages(i, j); }
    void SetArrangement(int a) { strip_.SetArrangement(a); }
    void SetBorderColor(TColor32 c) { strip_.SetBorderColor(c); }
    void SetBorderWidth(int w) { strip_.SetBorderWidth(w); }
    void SetCanvasWidth(int w) { strip_.SetCanvasWidth(w); }
    void SetCanvasHeight(int h) { strip_.SetCanvasHeight(h); }
    void SetSelectionColor(TColor32 c);
    int CanvasWidth() const { return strip_.CanvasWidth(); }
    int CanvasHeight() const { return strip_.CanvasHeight(); }
    int ImageCount() const { return strip_.ImageCount(); }
    int Arrangement() const { return strip_.Arrangement(); }
    int BorderWidth() const { return strip_.BorderWidth(); }
    int Selected() const { return strip_.Selected(); }
    TColor32 SelectionColor() const { return selectionColor_; }
    // Gives read-only access for inspection; edits go through the forwarders so the strip's
    // callbacks fire.
    const TJointStrip& Strip() const { return strip_; }
    // The view creates this layer in the constructor and has it removed in the destructor.
    TBitmapLayer* DragLayer() const { return dragLayer_; }
    bool Dragging() const { return dragging_; }

    // These are called with this tool whenever the strip reports a change; an empty function is
    // skipped.
    std::function<void(TImageJointTool&)> OnCanvasChange;
    std::function<void(TImageJointTool&)> OnImagesChange;

private:
    void Show();
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);
    void PaintSelection(QPainter& p);

    // The view is not owned.
    TImgView32* view_;
    TJointStrip strip_;
    TBitmapLayer* dragLayer_ = nullptr;
    // This is the id returned by AddOverlayStage and is needed to remove that overlay again.
    int overlayId_ = 0;
    TColor32 selectionColor_ = 0xFF0000FFu;
    bool dragging_ = false;
    // The pointer position at the previous drag event, in control coordinates.
    QPoint lastPoint_;
};

} // namespace pixmora
