/*
 * Brightness/contrast dialog built on TPreviewDialog. Two TParamRow controls hold the values, a
 * change in either calls Recompute, and Compute runs TgmBrightnessContrast::Execute from source
 * into result.
 */
#include "TfrmBrightnessDlg.h"

#include "BrightnessContrast.h"
#include "Language.h"
#include "QtText.h"

#include <QGridLayout>

namespace pixmora {

TfrmBrightnessDlg::TfrmBrightnessDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TPreviewDialog(source, std::move(onPreview), parent) {
    setObjectName("frmBrightnessDlg");
    setWindowTitle(Q(lang::BTN_BRIGHT));
    auto* grid = new QGridLayout;
    brightness_ = new TParamRow(TgmBrightnessContrast::kBrightness, Q(lang::STR_BRIGHTNESS),
                                "edtBrightness", "ggbrBrightness", this);
    contrast_ = new TParamRow(TgmBrightnessContrast::kContrast, Q(lang::STR_CONTRAST),
                              "edtContrast", "ggbrContrast", this);
    brightness_->AddTo(grid, 0);
    contrast_->AddTo(grid, 1);
    // Both rows share one handler, because Compute reads both values afresh each time.
    for (TParamRow* row : {brightness_, contrast_})
        connect(row, &TParamRow::ValueChanged, this, [this] { Recompute(); });
    FinishLayout(grid);
}

int TfrmBrightnessDlg::Brightness() const {
    return brightness_->Value();
}

int TfrmBrightnessDlg::Contrast() const {
    return contrast_->Value();
}

// The values come straight from the rows, so the dialog keeps no copy of them.
void TfrmBrightnessDlg::Compute(const TBitmap32& source, TBitmap32& result) {
    TgmBrightnessContrast::Execute(source, result, Brightness(), Contrast());
}

} // namespace pixmora
