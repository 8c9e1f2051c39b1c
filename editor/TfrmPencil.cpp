/*
 * Pencil sketch dialog with a single radius gauge; the gauge stores its value in value_, and
 * Filter sketches the image in place with that radius.
 */
#include "TfrmPencil.h"

#include "Language.h"
#include "PencilSketch.h"
#include "QtText.h"

#include <QGridLayout>

namespace pixmora {

TfrmPencil::TfrmPencil(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TFilterDialog(source, std::move(onPreview), parent) {
    setObjectName("frmPencil");
    setWindowTitle(Q(lang::BTN_PENCIL_TOOL));
    auto* grid = new QGridLayout;
    // Each gauge change only stores the radius; the filtering is left to the base dialog.
    AddGauge(grid, 0, TPencilSketchParams::kRadius, Q(lang::STR_RADIUS), "edtRadius", "ggbrRadius",
             [this](int v) { value_ = v; });
    HidePreviewBox();
    FinishLayout(grid);
}

void TfrmPencil::Filter(TBitmap32& image) {
    PencilSketch(image, image, value_);
}

} // namespace pixmora
