/*
 * Antialias filter dialog. The gauge callback stores the pass count in value_, and Filter passes
 * it to Antialias on every run.
 */
#include "TfrmAntialias.h"

#include "Language.h"
#include "NeighbourBlurs.h"
#include "QtText.h"

#include <QGridLayout>

namespace pixmora {

TfrmAntialias::TfrmAntialias(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TFilterDialog(source, std::move(onPreview), parent) {
    setObjectName("frmAntialias");
    setWindowTitle(Q(lang::BTN_ANTI_ALIAS));
    auto* grid = new QGridLayout;
    AddGauge(grid, 0, TAntialiasParams::kPasses, Q(lang::STR_VALUE), "edtAmount", "ggbrAmount",
             [this](int v) { value_ = v; });
    FinishLayout(grid);
}

void TfrmAntialias::Filter(TBitmap32& image) {
    Antialias(image, value_);
}

} // namespace pixmora
