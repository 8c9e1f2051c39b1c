/*
 * Builds the split blur dialog with a single distance gauge whose moves are stored in value_; when
 * the base dialog calls Filter, SplitBlur runs on the given image with that stored distance.
 */
#include "TfrmSplitBlur.h"

#include "Language.h"
#include "NeighbourBlurs.h"
#include "QtText.h"

#include <QGridLayout>

namespace pixmora {

TfrmSplitBlur::TfrmSplitBlur(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TFilterDialog(source, std::move(onPreview), parent) {
    setObjectName("frmSplitBlur");
    setWindowTitle(Q(lang::BTN_SPLIT_BLUR));
    auto* grid = new QGridLayout;
    AddGauge(grid, 0, TSplitBlurParams::kDistance, Q(lang::STR_VALUE), "edtAmount", "ggbrAmount",
             [this](int v) { value_ = v; });
    FinishLayout(grid);
}

void TfrmSplitBlur::Filter(TBitmap32& image) {
    SplitBlur(image, value_);
}

} // namespace pixmora
