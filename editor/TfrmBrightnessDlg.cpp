#include "TfrmBrightnessDlg.h"

#include "AdjustWidgets.h"
#include "BrightnessContrast.h"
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

namespace pixmora {

TfrmBrightnessDlg::TfrmBrightnessDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : QDialog(parent), source_(source), result_(source), onPreview_(std::move(onPreview)) {
    setObjectName("frmBrightnessDlg");
    setWindowTitle(Q(lang::BTN_BRIGHT));
    auto* grid = new QGridLayout;
    auto makeRow = [&](int row, const std::string& caption, const char* fieldName,
                       const char* gaugeName, QLabel*& label, QLineEdit*& field, QSlider*& gauge) {
        label = new QLabel(Q(caption));
        field = new QLineEdit("0");
        field->setObjectName(fieldName);
        field->setFixedWidth(56);
        field->setAlignment(Qt::AlignRight);
        gauge = new QSlider(Qt::Horizontal);
        gauge->setObjectName(gaugeName);
        gauge->setRange(0, 200);
        gauge->setValue(100);
        gauge->setMinimumWidth(260);
        grid->addWidget(label, row * 2, 0);
        grid->addWidget(field, row * 2, 1, Qt::AlignRight);
        grid->addWidget(gauge, row * 2 + 1, 0, 1, 2);
    };
    makeRow(0, lang::STR_BRIGHTNESS, "edtBrightness", "ggbrBrightness", lblBrightness_,
            edtBrightness_, ggbrBrightness_);
    makeRow(1, lang::STR_CONTRAST, "edtContrast", "ggbrContrast", lblContrast_, edtContrast_,
            ggbrContrast_);

    auto* buttons = PreviewOkCancelRow(chkPreview_, btnOK_, btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Unticking shows the untouched picture again (so OK then keeps it unchanged).
    connect(chkPreview_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Recompute();
        else if (onPreview_)
            onPreview_(source_);
    });
    connect(edtBrightness_, &QLineEdit::textEdited, this,
            [this] { FieldEdited(ggbrBrightness_, edtBrightness_); });
    connect(edtContrast_, &QLineEdit::textEdited, this,
            [this] { FieldEdited(ggbrContrast_, edtContrast_); });
    connect(edtBrightness_, &QLineEdit::editingFinished, this,
            [this] { FieldFinished(edtBrightness_, brightness_); });
    connect(edtContrast_, &QLineEdit::editingFinished, this,
            [this] { FieldFinished(edtContrast_, contrast_); });
}

void TfrmBrightnessDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (attached_) return;
    // The gauges start in the middle before their handlers listen, so showing does not
    // preview.
    ggbrBrightness_->setValue(100);
    ggbrContrast_->setValue(100);
    connect(ggbrBrightness_, &QSlider::valueChanged, this,
            [this] { GaugeChanged(ggbrBrightness_, edtBrightness_, brightness_); });
    connect(ggbrContrast_, &QSlider::valueChanged, this,
            [this] { GaugeChanged(ggbrContrast_, edtContrast_, contrast_); });
    attached_ = true;
}

void TfrmBrightnessDlg::GaugeChanged(QSlider* gauge, QLineEdit* field, int& stored) {
    const int value = gauge->value() - 100;
    if (!typing_) field->setText(SignedText(value));
    stored = value;
    Recompute();
}

void TfrmBrightnessDlg::FieldEdited(QSlider* gauge, QLineEdit* field) {
    int value;
    if (!ReadInteger(field->text(), value)) return; // restored when editing finishes
    value = std::clamp(value, -100, 100);
    typing_ = true;
    gauge->setValue(100 + value);
    typing_ = false;
}

void TfrmBrightnessDlg::FieldFinished(QLineEdit* field, int stored) {
    int value;
    if (!ReadInteger(field->text(), value) || std::clamp(value, -100, 100) != value)
        field->setText(SignedText(stored));
}

void TfrmBrightnessDlg::Recompute() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TgmBrightnessContrast::Execute(source_, result_, brightness_, contrast_);
    QApplication::restoreOverrideCursor();
    if (onPreview_ && chkPreview_->isChecked()) onPreview_(result_);
}

} // namespace pixmora
