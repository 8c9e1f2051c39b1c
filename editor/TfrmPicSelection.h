#pragma once
// The picture-selection dialog: cut the picture to an ellipse, a rectangle, a rounded
// rectangle or a free-hand lasso outline; outside the region the picture becomes
// transparent. Apply cuts and lets the user select again; OK cuts and closes.
#include "Bitmap32.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pixmora {

class TImgView32;
class TLassoSelection;
class TSelectionTool;
class TShapeSelection;

class TfrmPicSelection : public QDialog {
    Q_OBJECT
public:
    enum TKind { skNone, skElliptical, skRectangular, skRoundRect, skLasso };

    explicit TfrmPicSelection(QWidget* parent = nullptr);
    ~TfrmPicSelection() override;

    // Takes the picture's values unchanged (alpha included), selects None, 50 %.
    void LoadImage(const TBitmap32& picture);
    // The view's picture: after OK, the cut picture.
    const TBitmap32& WorkImage() const;
    // The picture the selections cut (Apply replaces it with the cut).
    const TBitmap32& Source() const { return source_; }
    TImgView32* View() const { return ImgvwWorkArea_; }
    // The current selection, if any.
    TSelectionTool* Selection() const { return selection_.get(); }
    TShapeSelection* ShapeSelection() const;
    TLassoSelection* LassoSelection() const;

    TKind Kind() const;
    void SelectKind(TKind kind);
    // 0 … 6 for 25 % … 200 %.
    void SetZoomIndex(int index);

    void ChangeSelection();
    void cmbbxImageScaleChange();
    void btnCommitClick();
    void btnSaveClick();

private:
    void PaintBackground(QPainter& p, const QRect& bitmapRect);

    TBitmap32 source_;
    std::unique_ptr<TSelectionTool> selection_;
    TImgView32* ImgvwWorkArea_;
    QLabel* lblImageScale_;
    QComboBox* cmbbxImageScale_;
    QRadioButton* rdbtnNone_;
    QRadioButton* rdbtnElliptical_;
    QRadioButton* rdbtnRectangular_;
    QRadioButton* rdbtnRoundRect_;
    QRadioButton* rdbtnLasso_;
    QPushButton* btnLassoReset_;
    QPushButton* btnCommit_;
    QPushButton* btnSave_;
    QPushButton* btnCancel_;
};

} // namespace pixmora
