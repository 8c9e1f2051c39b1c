/*
 * Builds the shared parts of the preview dialogs: the OK/Cancel row, TParamRow, which couples a
 * number field to a slider, and TPreviewDialog's compute-and-preview cycle. A TParamRow's slider
 * holds the value minus the minimum. Typing moves the slider, a moved slider rewrites the field
 * unless the user is typing, and leaving the field rewrites it too. TPreviewDialog computes
 * result_ from the source on Recompute and passes it to the preview callback; FinishLayout wires
 * OK.
 */
#include "PreviewDialog.h"

#include "AdjustWidgets.h"
#include "Language.h"
#include "QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace pixmora {

QHBoxLayout* OkCancelRow(QPushButton*& btnOK, QPushButton*& btnCancel) {
    btnOK = new QPushButton(Q(lang::BTN_OK));
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel->setObjectName("btnCancel");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    return row;
}

// --- TParamRow -----------------------------------------------------------------------

TParamRow::TParamRow(const TAdjustParam& param, const QString& caption, const char* fieldName,
                     const char* gaugeName, QWidget* parent)
    : QObject(parent), param_(param) {
    // For example, minimum -100 and maximum 100 give a slider of 0..200. A default of 0 sits at
    // position 100, and Value() returns -100 + 100 = 0.
    const int span = int(std::lround(param_.maximum - param_.minimum));
    label = new QLabel(caption, parent);
    field = new QLineEdit(SignedText(int(std::lround(param_.defaultValue))), parent);
    field->setObjectName(fieldName);
    field->setFixedWidth(56);
    field->setAlignment(Qt::AlignRight);
    gauge = new QSlider(Qt::Horizontal, parent);
    gauge->setObjectName(gaugeName);
    gauge->setRange(0, span);
    gauge->setMinimumWidth(260);
    Reset();
    connect(gauge, &QSlider::valueChanged, this, [this] {
        // While a typed number moves the slider, the field keeps the text as typed instead of
        // being rewritten under the user.
        if (!typing_) field->setText(SignedText(Value()));
        emit ValueChanged(Value());
    });
    connect(field, &QLineEdit::textEdited, this, [this] {
        int value;
        if (!ReadInteger(field->text(), value)) return; // restored when editing finishes
        typing_ = true;
        SetValue(value);
        typing_ = false;
    });
    connect(field, &QLineEdit::editingFinished, this, [this] {
        field->setText(SignedText(Value()));
        emit EditingFinished();
    });
}

void TParamRow::AddTo(QGridLayout* grid, int row) {
    grid->addWidget(label, 2 * row, 0);
    grid->addWidget(field, 2 * row, 1, Qt::AlignRight);
    grid->addWidget(gauge, 2 * row + 1, 0, 1, 2);
}

int TParamRow::Value() const {
    return int(std::lround(param_.minimum)) + gauge->value();
}

void TParamRow::SetValue(int value) {
    // The value is clamped to the parameter's range before it becomes a slider position.
    gauge->setValue(int(std::lround(param_.Clamp(value) - param_.minimum)));
}

void TParamRow::Reset() {
    // Blocking the slider's signals keeps Reset from emitting ValueChanged, so the field is set by
    // hand.
    const QSignalBlocker quiet(gauge);
    gauge->setValue(int(std::lround(param_.defaultValue - param_.minimum)));
    field->setText(SignedText(Value()));
}

// --- TPreviewDialog ------------------------------------------------------------------

TPreviewDialog::TPreviewDialog(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : QDialog(parent), source_(source), onPreview_(std::move(onPreview)) {
    buttonRow_ = PreviewOkCancelRow(chkPreview_, btnOK_, btnCancel_);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Unticking shows the untouched picture again (so OK then keeps it unchanged).
    connect(chkPreview_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Recompute();
        else if (onPreview_)
            onPreview_(source_);
    });
}

void TPreviewDialog::Recompute(bool always) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Computations may read the result as their starting point (colour balance
        // works on it in place), so it starts as the source.
        if (!computed_) result_ = source_;
        computed_ = true;
        Compute(source_, result_);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // always bypasses the Preview tick; without it, an unticked dialog leaves the canvas on the
    // source.
    if (onPreview_ && (always || chkPreview_->isChecked())) onPreview_(result_);
}

void TPreviewDialog::FinishLayout(QLayout* content, TOkAction ok) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addSpacing(8);
    layout->addLayout(buttonRow_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK_, &QPushButton::clicked, this, [this, ok] {
        // Accept closes with whatever was last previewed. Compute recomputes and previews only
        // while Preview is ticked, and ComputeAndPreview previews in any case.
        if (ok != TOkAction::Accept) Recompute(ok == TOkAction::ComputeAndPreview);
        accept();
    });
}

} // namespace pixmora
