#pragma once
// The antialias dialog: one gauge, the number of four-neighbour smoothing passes.
#include "FilterDialog.h"

namespace pixmora {

class TfrmAntialias : public TFilterDialog {
    Q_OBJECT
public:
    TfrmAntialias(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    int Amount() const { return value_; }

protected:
    void Filter(TBitmap32& image) override;

private:
    int value_ = 0;
};

} // namespace pixmora
