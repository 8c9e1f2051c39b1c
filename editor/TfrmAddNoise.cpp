/*
 * Add noise filter dialog. The gauge callback stores the amount in value_, and toggling the
 * Monochromatic box recomputes the preview. Filter then calls AddMonoNoise when the box is checked
 * and AddNoise otherwise, both with value_.
 */
#include "TfrmAddNoise.h"

#include "Language.h"
#include "Noise.h"
#include "QtText.h"

#include <QCheckBox>
#include <QGridLayout>

namespace pixmora {

TfrmAddNoise::TfrmAddNoise(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TFilterDialog(source, std::move(onPreview), parent) {
    setObjectName("frmAddNoise");
    setWindowTitle(Q(lang::BTN_ADD_NOISE));
    auto* grid = new QGridLayout;
    AddGauge(grid, 0, TNoiseParams::kAmount, Q(lang::STR_VALUE), "edtAmount", "ggbrAmount",
             [this](int v) { value_ = v; });
    chkMono_ = new QCheckBox(Q(lang::CHK_MONO));
    chkMono_->setObjectName("chkMono");
    grid->addWidget(chkMono_, 2, 0, 1, 2);
    // Toggling the box changes what Filter produces, so the preview has to be recomputed.
    connect(chkMono_, &QCheckBox::toggled, this, [this] { Recompute(); });
    FinishLayout(grid);
}

bool TfrmAddNoise::Monochromatic() const {
    return chkMono_->isChecked();
}

void TfrmAddNoise::Filter(TBitmap32& image) {
    if (Monochromatic())
        AddMonoNoise(image, value_);
    else
        AddNoise(image, value_);
}

} // namespace pixmora
