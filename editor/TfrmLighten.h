#pragma once
// Fill light: brightens the whole photo, or only the inside of a selection (ellipse,
// rectangle, rounded rectangle or lasso), at an intensity of 0–100 %. Apply makes the
// result the new untouched picture; OK applies and hands that picture back.
#include "Bitmap32.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace pixmora {

class TImgView32;
class TLassoSelection;
class TSelectionTool;
class TShapeSelection;

class TfrmLighten : public QDialog {
    Q_OBJECT
public:
    // The selection kinds in the order of their radio buttons.
    enum TSelectionKind { skNone, skEllipse, skRectangle, skRoundRect, skLasso };
    static constexpr int kDefaultZoomIndex = 3; // 100 %

    explicit TfrmLighten(QWidget* parent = nullptr);
    ~TfrmLighten() override;

    // The picture becomes the untouched image and is shown; no selection, 100 %. False
    // (with a message) when it is too large for the dialog's copies.
    bool LoadImage(const TBitmap32& picture);
    // What OK hands back: the untouched image, with everything applied.
    const TBitmap32& WorkImage() const { return untouched_; }
    const TBitmap32& Untouched() const { return untouched_; }
    TImgView32* View() const { return ImgvwWorkArea_; }

    TSelectionKind Kind() const { return kind_; }
    // Checks the kind's radio button: the view gets the untouched image back and a new
    // selection of that kind is made on it.
    void SelectKind(TSelectionKind kind);
    TSelectionTool* Selection() const { return selection_.get(); }
    TShapeSelection* ShapeSelection() const;
    TLassoSelection* LassoSelection() const;

    // 0 … 7 for 25 % … 200 %.
    void SetZoomIndex(int index);
    int Intensity() const;
    // Commits what the preview shows into the untouched image; the selection returns to
    // None.
    void Apply();

private:
    void ChangeSelection(TSelectionKind kind);
    void ChangeZoom(int index);
    void ApplyIntensity();
    void UpdateLabel(bool moving);
    void PaintBackground(QPainter& p, const QRect& bitmapRect);
    bool ClosedSelection() const;

    TBitmap32 untouched_;
    std::unique_ptr<TSelectionTool> selection_;
    TSelectionKind kind_ = skNone;
    TImgView32* ImgvwWorkArea_;
    QButtonGroup* kinds_;
    QPushButton* btnLassoReset_;
    QLabel* lblFillLightIntensity_;
    QSlider* ggbrFillLightIntensity_;
    QComboBox* cmbbxZoom_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QPushButton* btnApply_;
};

} // namespace pixmora
