#pragma once
// The split blur dialog: one gauge, the distance of the four diagonal samples.
#include "FilterDialog.h"

namespace pixmora {

class TfrmSplitBlur : public TFilterDialog {
    Q_OBJECT
public:
    TfrmSplitBlur(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    int Amount() const { return value_; }

protected:
    void Filter(TBitmap32& image) override;

private:
    int value_ = 0;
};

} // namespace pixmora
