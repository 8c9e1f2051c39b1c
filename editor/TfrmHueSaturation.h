#pragma once
// The hue/saturation dialog: hue, saturation and lightness (HSL) or value (HSV) shifts
// of the source picture, previewed on the canvas.
#include "HueSaturation.h"
#include "PreviewDialog.h"

class QRadioButton;

namespace pixmora {

class TfrmHueSaturation : public TPreviewDialog {
    Q_OBJECT
public:
    TfrmHueSaturation(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);

    TgmHueSaturation::Model Mode() const { return mode_; }
    int Hue() const { return values_[0]; }
    int Saturation() const { return values_[1]; }
    int LightnessOrValue() const { return values_[2]; }

protected:
    void showEvent(QShowEvent* event) override;
    void Compute(const TBitmap32& source, TBitmap32& result) override;

private:
    // Row i: 0 hue, 1 saturation, 2 lightness or value. The picture takes a row's
    // value when its gauge is released (keys and the wheel count as a release) or
    // its field is left.
    void Released(int i);
    void ModeChosen(TgmHueSaturation::Model mode);
    void SetThirdLabel();

    TgmHueSaturation::Model mode_ = TgmHueSaturation::HLS;
    int values_[3] = {0, 0, 0};
    TParamRow* rows_[3];
    QRadioButton* rdbtnHSL_;
    QRadioButton* rdbtnHSV_;
};

} // namespace pixmora
