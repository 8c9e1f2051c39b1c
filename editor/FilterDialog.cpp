/*
 * Implements the filter dialog base. Compute copies the source into the result and hands it to the
 * subclass's Filter, counting each run. AddGauge wires a parameter row so a value change updates
 * its number field and callback, then filters unless the slider is held. showEvent calls
 * FirstShown a single time per dialog.
 */
#include "FilterDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

namespace pixmora {

TFilterDialog::TFilterDialog(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TPreviewDialog(source, std::move(onPreview), parent) {}

void TFilterDialog::Compute(const TBitmap32& source, TBitmap32& result) {
    // Copying first makes each run start from the untouched source, so settings never stack on an
    // earlier result.
    result = source;
    Filter(result);
    ++filterRuns_;
}

TParamRow* TFilterDialog::AddGauge(QGridLayout* grid, int row, const TAdjustParam& param,
                                   const QString& caption, const char* fieldName,
                                   const char* gaugeName, std::function<void(int)> changed) {
    auto* gauge = new TParamRow(param, caption, fieldName, gaugeName, this);
    gauge->AddTo(grid, row);
    gauge->field->setReadOnly(true);
    gauge->field->setText(QString::number(gauge->Value()));
    gauge->label->setBuddy(gauge->gauge);
    connect(gauge, &TParamRow::ValueChanged, this, [this, gauge, changed](int v) {
        gauge->field->setText(QString::number(v));
        if (changed) changed(v);
        // During a drag only the number follows, and sliderReleased below then filters once.
        // Keyboard or wheel steps leave the slider up, so they filter right away.
        if (!gauge->gauge->isSliderDown()) Recompute();
    });
    connect(gauge->gauge, &QSlider::sliderReleased, this, [this] { Recompute(); });
    return gauge;
}

void TFilterDialog::HidePreviewBox() {
    chkPreview_->setChecked(true);
    chkPreview_->hide();
}

void TFilterDialog::showEvent(QShowEvent* event) {
    TPreviewDialog::showEvent(event);
    // shown_ limits FirstShown to the first show, so hiding and showing the dialog again does not
    // filter again.
    if (shown_) return;
    shown_ = true;
    FirstShown();
}

} // namespace pixmora
