#pragma once
// The brightness/contrast dialog: two gauges from -100 to 100 with number fields; the
// result (brightness added, then contrast tripled) previews on the canvas.
#include "PreviewDialog.h"

namespace pixmora {

class TfrmBrightnessDlg : public TPreviewDialog {
    Q_OBJECT
public:
    TfrmBrightnessDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);

    int Brightness() const;
    int Contrast() const;

protected:
    void Compute(const TBitmap32& source, TBitmap32& result) override;

private:
    TParamRow* brightness_;
    TParamRow* contrast_;
};

} // namespace pixmora
