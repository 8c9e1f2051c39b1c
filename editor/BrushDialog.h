#pragma once
// What the retouch-brush dialogs share: the work view with the brush outline, and the
// right-hand panel (Brush and Eraser, size and feather gauges, the brush preview, zoom,
// Reset, OK and Cancel). Each dialog adds its own controls to the panel and says which
// brush it paints with.
//
// Zooming only rescales the view: the brush, its mask and its source stay, so the
// eraser still reaches back to before the zoom.
#include "Bitmap32.h"
#include "EffectBrush.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QStatusBar;
class QToolButton;
class QVBoxLayout;

namespace pixmora {

class TBrushLayer;
class TImage32;
class TImgView32;

class TBrushDialog : public QDialog {
    Q_OBJECT
public:
    ~TBrushDialog() override;

    // The picture being edited (what OK hands back).
    const TBitmap32& WorkImage() const;
    TImgView32* View() const { return view_; }
    TEffectBrush* Brush() const { return brush_.get(); }
    TBrushLayer* Outline() const { return outline_; }
    const TBitmap32& Untouched() const { return untouched_; }

    // The Brush tool (true) or the Eraser.
    bool BrushToolDown() const;
    void SelectBrushTool(bool brush);
    // 0 … 7 for 25 % … 200 %.
    void SetZoomIndex(int index);
    // Reset (Restore): the untouched picture back, a fresh brush, the Brush tool.
    void Reset();
    // Frees the brush and makes a new one on the picture as it is now (painted parts
    // become its source). A picture too large for a brush leaves no brush and says so.
    void CreateBrush();

protected:
    TBrushDialog(const char* objectName, const char* viewName, bool statusBar, QWidget* parent);

    // The picture made opaque becomes the untouched copy and the view's image; the
    // outline layer appears, the Brush tool is selected and the buttons show.
    void LoadPicture(const TBitmap32& picture);
    // The dialog's brush on `target`.
    virtual std::unique_ptr<TEffectBrush> MakeBrush(TBitmap32* target) = 0;
    // Where a dialog adds its own controls: inside the Brush group, and below it.
    QVBoxLayout* GroupArea() const { return groupArea_; }
    QVBoxLayout* ExtraArea() const { return extraArea_; }
    void SetGauges(int size, int feather);
    // Runs `work` behind the busy cursor.
    static void Busy(const std::function<void()>& work);
    QSlider* ggbrBrushSize_;
    QSlider* ggbrFeather_;

private:
    void ApplyBrushSize();
    void ApplyFeather();
    void UpdateSizeLabel();
    void UpdateFeatherLabel();
    void DrawBrushPreview();
    void CentreOutlinePreview(int size);
    int OutlineRadius(int size) const;
    void MouseDown(int x, int y, Qt::MouseButton button);
    void MouseMove(int x, int y);
    void MouseUp();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TBitmap32 untouched_;
    std::unique_ptr<TEffectBrush> brush_;
    TImgView32* view_;
    TBrushLayer* outline_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QToolButton* btnBrush_;
    QToolButton* btnEraser_;
    QButtonGroup* tools_;
    QLabel* lblBrushSize_;
    QLabel* lblFeather_;
    TImage32* imgvwBrushPreview_;
    QComboBox* cmbbxZoom_;
    QVBoxLayout* groupArea_;
    QVBoxLayout* extraArea_;
    QPushButton* btnReset_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

} // namespace pixmora
