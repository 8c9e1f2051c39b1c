/*
 * Runs a preview dialog that shifts hue, saturation and lightness or value over the source
 * picture. Three TParamRow rows feed values_, which holds the shifts the picture really uses.
 * Released copies a row's value into values_ and recomputes only when that value differs, and
 * Compute applies values_ with the chosen mode.
 */
#include "TfrmHueSaturation.h"

#include "Language.h"
#include "QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace pixmora {

TfrmHueSaturation::TfrmHueSaturation(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TPreviewDialog(source, std::move(onPreview), parent) {
    setObjectName("frmHueSaturation");
    setWindowTitle(Q(lang::BTN_HUE));
    auto* grid = new QGridLayout;
    using T = TgmHueSaturation;
    rows_[0] = new TParamRow(T::kHue, Q(lang::STR_HUE), "edtHue", "ggbrHue", this);
    rows_[1] = new TParamRow(T::kSaturation, Q(lang::STR_SATURATION), "edtSaturation",
                             "ggbrSaturation", this);
    rows_[2] = new TParamRow(T::kLightness, Q(lang::STR_LIGHTNESS), "edtLightnessOrValue",
                             "ggbrLightnessOrValue", this);
    rows_[2]->label->setObjectName("lblLightnessOrValue");
    for (int i = 0; i < 3; ++i) {
        TParamRow* row = rows_[i];
        row->gauge->setMinimumWidth(280);
        row->AddTo(grid, i);
        // ValueChanged commits at once only for changes that are neither typed nor made while
        // dragging the slider. Drags commit on sliderReleased and typing commits on
        // EditingFinished.
        connect(row, &TParamRow::ValueChanged, this, [this, row, i] {
            if (!row->Typing() && !row->gauge->isSliderDown()) Released(i);
        });
        connect(row->gauge, &QSlider::sliderReleased, this, [this, i] { Released(i); });
        connect(row, &TParamRow::EditingFinished, this, [this, i] { Released(i); });
    }
    rdbtnHSL_ = new QRadioButton("HSL");
    rdbtnHSL_->setObjectName("rdbtnHSL");
    rdbtnHSV_ = new QRadioButton("HSV");
    rdbtnHSV_->setObjectName("rdbtnHSV");
    rdbtnHSL_->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(rdbtnHSL_);
    modes->addWidget(rdbtnHSV_);
    modes->addStretch();
    auto* content = new QVBoxLayout;
    content->addLayout(grid);
    content->addLayout(modes);
    connect(rdbtnHSL_, &QRadioButton::clicked, this, [this] { ModeChosen(TgmHueSaturation::HLS); });
    connect(rdbtnHSV_, &QRadioButton::clicked, this, [this] { ModeChosen(TgmHueSaturation::HSV); });
    FinishLayout(content, TOkAction::Compute);
}

void TfrmHueSaturation::showEvent(QShowEvent* event) {
    // Each show puts the controls back: the radio button of the current mode, preview on and every
    // gauge at its default, all with signals blocked so that no recompute runs.
    QDialog::showEvent(event);
    (mode_ == TgmHueSaturation::HLS ? rdbtnHSL_ : rdbtnHSV_)->setChecked(true);
    {
        const QSignalBlocker quiet(chkPreview_);
        chkPreview_->setChecked(true);
    }
    for (TParamRow* row : rows_) {
        const QSignalBlocker quiet(row->gauge);
        row->SetValue(int(row->Param().defaultValue));
    }
    SetThirdLabel();
    btnOK_->setFocus();
}

void TfrmHueSaturation::SetThirdLabel() {
    rows_[2]->label->setText(
        Q(mode_ == TgmHueSaturation::HLS ? lang::STR_LIGHTNESS : lang::STR_VALUE));
}

void TfrmHueSaturation::Released(int i) {
    const int value = rows_[i]->Value();
    // The repeated-value check keeps duplicate commits from the three connections from recomputing
    // twice.
    if (value == values_[i]) return;
    values_[i] = value;
    Recompute();
}

void TfrmHueSaturation::ModeChosen(TgmHueSaturation::Model mode) {
    // Choosing the mode already active changes nothing.
    if (mode == mode_) return;
    mode_ = mode;
    SetThirdLabel();
    // The gauges go back to the middle; the shifts follow them so that what the
    // controls show is what the picture gets.
    for (int i = 0; i < 3; ++i) {
        rows_[i]->Reset();
        values_[i] = 0;
    }
    Recompute();
}

void TfrmHueSaturation::Compute(const TBitmap32& source, TBitmap32& result) {
    TgmHueSaturation::Execute(source, result, mode_, values_[0], values_[1], values_[2]);
}

} // namespace pixmora
