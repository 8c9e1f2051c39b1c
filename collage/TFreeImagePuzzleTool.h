#pragma once
// The "Free Collage" page's tool: the free canvas shown in an image view, with
// selection outlines and corner handles painted over it and the mouse to select, move,
// turn and scale photos.
#include "FreePuzzle.h"
#include "ImageView.h"

#include <functional>

namespace pixmora {

class TFreeImagePuzzleTool {
public:
    enum TDragMode { dmBand = 0, dmMove = 1, dmCorner = 2 };
    static constexpr int kHandleHalfSize = 3; // view pixels, for drawing and hitting

    // The view is required (ECollageError otherwise) and must outlive the tool.
    explicit TFreeImagePuzzleTool(TImgView32* view);
    ~TFreeImagePuzzleTool();
    TFreeImagePuzzleTool(const TFreeImagePuzzleTool&) = delete;
    TFreeImagePuzzleTool& operator=(const TFreeImagePuzzleTool&) = delete;

    void AddImageFile(const std::string& name) { canvas_.AddImageFile(name); }
    void AddImageFiles(const std::vector<std::string>& names) { canvas_.AddImageFiles(names); }
    void ReplaceImageFile(const std::string& oldName, const std::string& newName) {
        canvas_.ReplaceImageFile(oldName, newName);
    }
    void RemoveImageFile(const std::string& name) { canvas_.RemoveImageFile(name); }
    void ClearImages() { canvas_.ClearImages(); }
    void SelectAll() { canvas_.SelectAll(); }
    void DeleteSelected() { canvas_.DeleteSelected(); }
    void BringForward() { canvas_.BringForward(); }
    void SendBackward() { canvas_.SendBackward(); }
    void DuplicateCurrent() { canvas_.DuplicateCurrent(); }
    // Clock-seeded unless a stream is given.
    void RandomLayout();
    void RandomLayout(TRandomStream& random) { canvas_.RandomLayout(random); }
    void SetBackgroundColor(TColor32 c) { canvas_.SetBackgroundColor(c); }
    void SetBackgroundImage(const TBitmap32& picture) { canvas_.SetBackgroundImage(picture); }
    void SetCanvasSize(int w, int h) { canvas_.SetCanvasSize(w, h); }
    void SetBorderColor(TColor32 c) { canvas_.SetBorderColor(c); }
    void SetBorderEnabled(bool b) { canvas_.SetBorderEnabled(b); }
    void SetBorderWidth(int w) { canvas_.SetBorderWidth(w); }
    void SetShadowEnabled(bool b) { canvas_.SetShadowEnabled(b); }
    int ImageCount() const { return canvas_.ImageCount(); }
    int SelectedCount() const { return canvas_.SelectedCount(); }
    TPuzzleImage* CurrentImage() const { return canvas_.CurrentImage(); }
    int CurrentIndex() const { return canvas_.CurrentIndex(); }
    int CanvasWidth() const { return canvas_.CanvasWidth(); }
    int CanvasHeight() const { return canvas_.CanvasHeight(); }
    bool BorderEnabled() const { return canvas_.BorderEnabled(); }
    bool ShadowEnabled() const { return canvas_.ShadowEnabled(); }
    int BorderWidth() const { return canvas_.BorderWidth(); }
    // Draws the collage into the view's bitmap and repaints.
    void Redraw();
    TFreeCanvas& Canvas() { return canvas_; }
    int DragMode() const { return dragMode_; }

    std::function<void(TFreeImagePuzzleTool&)> OnChange;
    // Given to every new photo: (photo, angle) after it turned.
    std::function<void(TPuzzleImage&, int)> OnRotate;

private:
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);
    void PaintSelection(QPainter& p);
    TFloatPoint CanvasPoint(const TViewMouseEvent& e) const;
    double HandleTolerance() const;
    void Changed();

    TImgView32* view_;
    TFreeCanvas canvas_;
    int overlayId_ = 0;
    int dragMode_ = dmBand;
    int handleIndex_ = -1;
    bool pressed_ = false;
    TPoint lastPoint_;
    QPoint bandStart_;
};

} // namespace pixmora
