#pragma once
#include "Bitmap32.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pixmora {

class TColorButton;

// Modal "New Image" dialog: the size of the new picture and what it starts with.
class TfrmPicBackground : public QDialog {
    Q_OBJECT
public:
    enum TFillKind { fkEmpty, fkImage, fkColor };

    explicit TfrmPicBackground(QWidget* parent = nullptr);

    TFillKind Fill() const;
    void SetFill(TFillKind kind);
    int NewWidth() const;
    int NewHeight() const;
    void SetNewSize(int width, int height); // clamped to 32..1024
    TColor32 FillColor() const { return color_; }
    void SetFillColor(TColor32 color); // and choose the colour option
    const TBitmap32& FillPicture() const { return imgFill_; }
    void SetFillPicture(const TBitmap32& picture); // and choose the picture option
    // False (picture kept, message shown when `showError`) when unreadable.
    bool LoadFillPicture(const QString& fileName, bool showError = true);

private:
    void UpdateSwatches();

    TBitmap32 imgFill_;
    TColor32 color_ = clWhite32;
    QRadioButton* chkEmpty_ = nullptr;
    QRadioButton* chkImage_ = nullptr;
    QRadioButton* chkColor_ = nullptr;
    TColorButton* FillColor_ = nullptr;
    QLabel* imgFillView_ = nullptr;
    QSpinBox* edtNewWidth_ = nullptr;
    QSpinBox* edtNewHeight_ = nullptr;
};

} // namespace pixmora
