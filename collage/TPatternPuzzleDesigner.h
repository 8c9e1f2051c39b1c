#pragma once
// The "Pattern Designer" page: shapes of five kinds drawn on a white design canvas,
// moved, reshaped by their handles, recoloured, duplicated, flipped and turned, and
// saved as a pattern file for the pattern collage.
#include "ImageView.h"
#include "PatternPuzzle.h"
#include "ViewHost.h"

#include <functional>
#include <string>

namespace pixmora {

class TPatternPuzzleDesigner {
public:
    enum TMode { mdIdle = 0, mdDrawing = 1, mdMoving = 2, mdHandle = 3 };
    static constexpr int kHandleHalfSize = 3; // view pixels
    static constexpr int kMinCanvas = 100, kMaxCanvas = 2000;

    // The view is required (ECollageError otherwise). Call Refresh once after creating.
    explicit TPatternPuzzleDesigner(TImage32* view);
    ~TPatternPuzzleDesigner();
    TPatternPuzzleDesigner(const TPatternPuzzleDesigner&) = delete;
    TPatternPuzzleDesigner& operator=(const TPatternPuzzleDesigner&) = delete;

    void Refresh();
    void SetCanvasWidth(int w);
    void SetCanvasHeight(int h);
    int CanvasWidth() const { return canvasW_; }
    int CanvasHeight() const { return canvasH_; }
    // 1 rectangle, 2 polygon, 3 regular polygon, 4 closed curve, 5 ellipse.
    void SetShapeKind(int kind);
    int ShapeKind() const { return kind_; }
    void SetFillColor(TColor32 c);
    TColor32 FillColor() const { return fillColor_; }
    void SetPolygonEdgeCount(int n);
    void SetCurvePointCount(int n);
    int PolygonEdgeCount() const { return edges_; }
    int CurvePointCount() const { return curvePoints_; }

    void DeleteSelected();
    void ClearShapes();
    void DuplicateSelected();
    void FlipSelectedHorizontal();
    void FlipSelectedVertical();
    void RotateSelectedCW();
    void RotateSelectedCCW();
    void SetHandlePosition(int x, int y);
    // The selected handle's canvas position; false (p unchanged) when there is none.
    bool GetHandlePosition(TPoint& p) const;
    int SelectedHandle() const { return selectedHandle_; }

    bool SaveToFile(const std::string& fileName) const;
    // False (nothing changes, no event) when the file is missing or refused.
    TPatternLoadResult LoadFromFile(const std::string& fileName);

    TPatternPuzzle& Pattern() { return pattern_; }
    int Mode() const { return mode_; }

    std::function<void(int x, int y)> OnMouseDownCoord, OnMouseMoveCoord;
    std::function<void()> OnSelectionChange;
    std::function<void(int index, TPoint p)> OnHandleSelected;
    std::function<void(int width, int height)> OnCanvasSizeChange;

private:
    TPuzzleShape* Selected() const { return pattern_.SelectedShape(); }
    void HandleSelected();
    void SelectedChanged();
    void PaintBackground(QPainter& p, const QRect& canvas);
    void PaintOverlay(QPainter& p);
    void DrawPreview();
    int HandleAt(QPoint v) const;
    QPoint CanvasPoint(const TViewMouseEvent& e) const;
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);
    void MakeShape(TPoint s, TPoint e);

    TViewHost host_;
    TPatternPuzzle pattern_;
    int canvasW_ = 400, canvasH_ = 400;
    int kind_ = skRectangle;
    TColor32 fillColor_ = 0xFFFF99C2;
    int edges_ = 4, curvePoints_ = 2;
    int selectedHandle_ = -1;
    int mode_ = mdIdle;
    bool pressed_ = false;
    QPoint dragStart_, dragEnd_; // view coordinates
    TPoint lastPoint_;           // canvas coordinates
};

} // namespace pixmora
