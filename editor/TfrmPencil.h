#pragma once
// Pencil sketch dialog: one radius gauge (1 to 20); the sketch previews on release.
#include "FilterDialog.h"

#include "PencilSketch.h"

namespace pixmora {

class TfrmPencil : public TFilterDialog {
    Q_OBJECT
public:
    TfrmPencil(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    int Radius() const { return value_; }

protected:
    void Filter(TBitmap32& image) override;

private:
    int value_ = int(TPencilSketchParams::kRadius.defaultValue);
};

} // namespace pixmora
