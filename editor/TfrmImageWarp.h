#pragma once
// The image warp dialog: push, swell, pinch, twirl and "flower" the photo with a round
// brush over a displacement field (imaging/ImageWarp.h). Each stroke first saves an
// undo state; a held button keeps dabbing on a timer for every tool but Warp.
#include "ImageWarp.h"
#include "WarpUndo.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace pixmora {

class TBrushLayer;
class TEditorHost;
class TImage32;
class TImgView32;

class TfrmImageWarp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImageWarp(QWidget* parent = nullptr);
    ~TfrmImageWarp() override;

    // Takes the photo as it is. False, after saying why, when the picture is too large
    // for the field or the memory runs out; the caller keeps its picture.
    bool LoadImage(const TBitmap32& picture);
    // The visible picture (what OK hands back).
    const TBitmap32& WorkImage() const;

    TImgView32* View() const { return DstImg_; }
    TBrushLayer* Outline() const { return outline_; }
    TWarpEngine& Engine() { return engine_; }
    const TWarpUndoList& UndoList() const { return undo_; }
    QTimer* RepeatTimer() const { return timer_; }
    TImage32* MeshPreview() const { return BrushMeshPreview_; }

    TWarpTool Tool() const;
    void SelectTool(TWarpTool tool);
    // 0 … 7 for 25 % … 200 %.
    void SetZoomIndex(int index);
    // The newest undo state back: picture, field and scale.
    void Undo();
    // The source again, a zero field and scale 100.
    void Reset();
    // B, the outline and the mesh from the gauges as they are now.
    void RebuildBrush();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MouseDown(int x, int y, Qt::MouseButton button);
    void MouseMove(int x, int y);
    void MouseUp();
    void TimerDab();
    void ApplyScale();
    void ApplyRate();
    void ToolChanged();
    void UpdateLabels();
    void ShowRect(const TRect& r);
    void ShowAll();
    QPoint BrushCorner(int x, int y) const;
    int OutlineRadius(int size) const;

    TWarpEngine engine_;
    TWarpUndoList undo_;
    bool loaded_ = false;
    TImgView32* DstImg_;
    TBrushLayer* outline_ = nullptr;
    QTimer* timer_;
    QButtonGroup* tools_;
    QToolButton* toolButtons_[kWarpToolCount];
    QLabel* lblParam_;
    QSlider* ggbrParam_;
    QLabel* lblRate_;
    QSlider* ggbrRate_;
    QLabel* lblScale_;
    QSlider* ggbrScale_;
    QLabel* lblSize_;
    QSlider* ggbrSize_;
    QLabel* lblPressure_;
    QSlider* ggbrPressure_;
    QLabel* lblFeather_;
    QSlider* ggbrFeather_;
    QLabel* lblPinch_;
    QSlider* ggbrPinch_;
    TImage32* BrushMeshPreview_;
    QComboBox* cmbbxZoom_;
    QPushButton* btnUndo_;
    QPushButton* btnReset_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

// The Image Warp command: the dialog on the editor's picture, which OK replaces.
void RunImageWarp(TEditorHost& host);

} // namespace pixmora
