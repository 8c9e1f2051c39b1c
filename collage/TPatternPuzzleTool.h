#pragma once
// The "Pattern Collage" page's tool: the pattern collage shown in an image view, the
// selected shape framed, and the mouse to select shapes and drag a photo onto another
// shape to swap the two.
#include "ImageView.h"
#include "PatternCollage.h"
#include "ViewHost.h"

#include <functional>
#include <string>
#include <vector>

namespace pixmora {

class TPatternPuzzleTool {
public:
    static constexpr TColor32 kSelectionColor = 0xFF0000FF;
    static constexpr int kDragAlpha = 127;

    // The view is required (ECollageError otherwise). Shows the built-in pattern.
    explicit TPatternPuzzleTool(TImage32* view);
    ~TPatternPuzzleTool();
    TPatternPuzzleTool(const TPatternPuzzleTool&) = delete;
    TPatternPuzzleTool& operator=(const TPatternPuzzleTool&) = delete;

    // Raises ECollageError when the frame cannot be made (the previous one stays).
    void SetFramePieces(const TBitmap32& corner, const TBitmap32& edge);
    // Ignored (no event) without frame pieces or beyond 5000 pixels.
    void SetCanvasWidth(int w);
    void SetCanvasHeight(int h);
    int CanvasWidth() const { return collage_.CanvasWidth(); }
    int CanvasHeight() const { return collage_.CanvasHeight(); }
    void SetRoundedCorner(bool b);
    void SetShadow(bool b);
    bool RoundedCorner() const { return collage_.RoundedCorner(); }
    bool Shadow() const { return collage_.Shadow(); }
    void SetBackColor(TColor32 c);
    // Raises ECollageError for a missing or empty picture.
    void SetTexture(const TBitmap32* picture);
    // False (pattern unchanged, logged) when the file is missing or refused.
    TPatternLoadResult LoadPattern(const std::string& fileName);

    void PutImageFile(const std::string& fileName);
    void FillShapes(const std::vector<std::string>& files);
    void AddImageFiles(const std::vector<std::string>& files);
    void ReplaceImageFile(const std::string& oldName, const std::string& newName);
    void RemoveImageFile(const std::string& fileName);
    void ClearImages();
    void DeleteSelectedImage();
    void FlipImageHorizontal();
    void FlipImageVertical();
    void RotateImageCW();
    void RotateImageCCW();
    // The selected shape's region, in photo pixels.
    void SetImageRegion(const TRect& r);
    void SwapImages(int i, int j);
    TPuzzleShape* SelectedShape() const { return collage_.Pattern().SelectedShape(); }

    TPatternCollage& Collage() { return collage_; }
    TPatternPuzzle& Pattern() { return collage_.Pattern(); }
    // The finished collage.
    const TBitmap32& Canvas() const { return collage_.Canvas(); }
    TBitmapLayer* DragLayer() const { return dragLayer_; }

    std::function<void(TPatternPuzzleTool&)> OnCanvasChange, OnSelectionChange, OnImageChange;

private:
    void Rebuild();
    void Show();
    void ImageChanged();
    void PaintSelection(QPainter& p);
    TPoint PatternPoint(const TViewMouseEvent& e) const;
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);

    TViewHost host_;
    TPatternCollage collage_;
    TBitmapLayer* dragLayer_ = nullptr;
    bool pressed_ = false;
    QPointF lastPoint_;
};

} // namespace pixmora
