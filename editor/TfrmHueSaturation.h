#pragma once
// The hue/saturation dialog: hue, saturation and lightness (HSL) or value (HSV) shifts
// of the source picture, previewed on the canvas.
#include "Bitmap32.h"
#include "HueSaturation.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace pixmora {

class TfrmHueSaturation : public QDialog {
    Q_OBJECT
public:
    using TPreview = std::function<void(const TBitmap32&)>;
    TfrmHueSaturation(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);

    TgmHueSaturation::Model Mode() const { return mode_; }
    int Hue() const { return values_[0]; }
    int Saturation() const { return values_[1]; }
    int LightnessOrValue() const { return values_[2]; }
    const TBitmap32& Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Gauge i: 0 hue, 1 saturation, 2 lightness or value.
    void GaugeMoved(int i);
    void GaugeReleased(int i);
    void FieldEdited(int i);
    void FieldFinished(int i);
    void ModeChosen(TgmHueSaturation::Model mode);
    void SetThirdLabel();
    void Recompute();

    TBitmap32 source_;
    TBitmap32 result_;
    TPreview onPreview_;
    TgmHueSaturation::Model mode_ = TgmHueSaturation::HLS;
    int values_[3] = {0, 0, 0};
    bool moving_ = false;

    QSlider* gauges_[3];
    QLineEdit* fields_[3];
    QLabel* lblThird_;
    QRadioButton* rdbtnHSL_;
    QRadioButton* rdbtnHSV_;
    QCheckBox* chkPreview_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

} // namespace pixmora
