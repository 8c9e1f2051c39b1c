#pragma once
// Add noise dialog: an amount gauge (0 to 400) and a Monochromatic box.
#include "FilterDialog.h"

class QCheckBox;

namespace pixmora {

class TfrmAddNoise : public TFilterDialog {
    Q_OBJECT
public:
    TfrmAddNoise(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    int Amount() const { return value_; }
    bool Monochromatic() const;

protected:
    void Filter(TBitmap32& image) override;

private:
    int value_ = 0;
    QCheckBox* chkMono_;
};

} // namespace pixmora
