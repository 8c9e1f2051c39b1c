#pragma once
// The brightness/contrast dialog: two gauges from -100 to 100 with number fields; the
// result (brightness added, then contrast tripled) previews on the canvas.
#include "Bitmap32.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace pixmora {

class TfrmBrightnessDlg : public QDialog {
    Q_OBJECT
public:
    using TPreview = std::function<void(const TBitmap32&)>;
    TfrmBrightnessDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);

    int Brightness() const { return brightness_; }
    int Contrast() const { return contrast_; }
    const TBitmap32& Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void GaugeChanged(QSlider* gauge, QLineEdit* field, int& stored);
    void FieldEdited(QSlider* gauge, QLineEdit* field);
    void FieldFinished(QLineEdit* field, int stored);
    void Recompute();

    TBitmap32 source_;
    TBitmap32 result_;
    TPreview onPreview_;
    int brightness_ = 0;
    int contrast_ = 0;
    bool typing_ = false;
    bool attached_ = false;

    QLabel* lblBrightness_;
    QLabel* lblContrast_;
    QLineEdit* edtBrightness_;
    QLineEdit* edtContrast_;
    QSlider* ggbrBrightness_;
    QSlider* ggbrContrast_;
    QCheckBox* chkPreview_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

} // namespace pixmora
