#include "TfrmHueSaturation.h"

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
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace pixmora {

namespace {
constexpr int kMiddle[3] = {180, 128, 128};
constexpr int kRange[3] = {360, 256, 256};
} // namespace

TfrmHueSaturation::TfrmHueSaturation(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : QDialog(parent), source_(source), result_(source), onPreview_(std::move(onPreview)) {
    setObjectName("frmHueSaturation");
    setWindowTitle(Q(lang::BTN_HUE));
    auto* grid = new QGridLayout;
    const char* gaugeNames[3] = {"ggbrHue", "ggbrSaturation", "ggbrLightnessOrValue"};
    const char* fieldNames[3] = {"edtHue", "edtSaturation", "edtLightnessOrValue"};
    QLabel* labels[3] = {new QLabel(Q(lang::STR_HUE)), new QLabel(Q(lang::STR_SATURATION)),
                         new QLabel(Q(lang::STR_LIGHTNESS))};
    lblThird_ = labels[2];
    lblThird_->setObjectName("lblLightnessOrValue");
    for (int i = 0; i < 3; ++i) {
        gauges_[i] = new QSlider(Qt::Horizontal);
        gauges_[i]->setObjectName(gaugeNames[i]);
        gauges_[i]->setRange(0, kRange[i]);
        gauges_[i]->setValue(kMiddle[i]);
        gauges_[i]->setMinimumWidth(280);
        fields_[i] = new QLineEdit("0");
        fields_[i]->setObjectName(fieldNames[i]);
        fields_[i]->setFixedWidth(56);
        fields_[i]->setAlignment(Qt::AlignRight);
        grid->addWidget(labels[i], 2 * i, 0);
        grid->addWidget(fields_[i], 2 * i, 1, Qt::AlignRight);
        grid->addWidget(gauges_[i], 2 * i + 1, 0, 1, 2);
        connect(gauges_[i], &QSlider::valueChanged, this, [this, i] { GaugeMoved(i); });
        connect(gauges_[i], &QSlider::sliderReleased, this, [this, i] { GaugeReleased(i); });
        connect(fields_[i], &QLineEdit::textEdited, this, [this, i] { FieldEdited(i); });
        connect(fields_[i], &QLineEdit::editingFinished, this, [this, i] { FieldFinished(i); });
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

    auto* buttons = PreviewOkCancelRow(chkPreview_, btnOK_, btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(modes);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(rdbtnHSL_, &QRadioButton::clicked, this, [this] { ModeChosen(TgmHueSaturation::HLS); });
    connect(rdbtnHSV_, &QRadioButton::clicked, this, [this] { ModeChosen(TgmHueSaturation::HSV); });
    connect(chkPreview_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Recompute();
        else if (onPreview_)
            onPreview_(source_); // the untouched picture while Preview is off
    });
    connect(btnOK_, &QPushButton::clicked, this, [this] {
        Recompute();
        accept();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmHueSaturation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    (mode_ == TgmHueSaturation::HLS ? rdbtnHSL_ : rdbtnHSV_)->setChecked(true);
    chkPreview_->blockSignals(true);
    chkPreview_->setChecked(true);
    chkPreview_->blockSignals(false);
    moving_ = true;
    for (int i = 0; i < 3; ++i)
        gauges_[i]->setValue(kMiddle[i]);
    moving_ = false;
    SetThirdLabel();
    btnOK_->setFocus();
}

void TfrmHueSaturation::SetThirdLabel() {
    lblThird_->setText(Q(mode_ == TgmHueSaturation::HLS ? lang::STR_LIGHTNESS : lang::STR_VALUE));
}

void TfrmHueSaturation::GaugeMoved(int i) {
    if (moving_) return;
    fields_[i]->setText(SignedText(gauges_[i]->value() - kMiddle[i]));
    // Keys and the wheel move a gauge without a press: they count as a release.
    if (!gauges_[i]->isSliderDown()) GaugeReleased(i);
}

void TfrmHueSaturation::GaugeReleased(int i) {
    const int value = gauges_[i]->value() - kMiddle[i];
    fields_[i]->setText(SignedText(value));
    if (value == values_[i]) return;
    values_[i] = value;
    Recompute();
}

void TfrmHueSaturation::FieldEdited(int i) {
    int value;
    if (!ReadInteger(fields_[i]->text(), value)) return; // restored when editing finishes
    value = std::clamp(value, -kMiddle[i], kRange[i] - kMiddle[i]);
    moving_ = true;
    gauges_[i]->setValue(kMiddle[i] + value);
    moving_ = false;
}

void TfrmHueSaturation::FieldFinished(int i) {
    int value;
    if (!ReadInteger(fields_[i]->text(), value)) {
        fields_[i]->setText(SignedText(values_[i]));
        return;
    }
    // A typed value takes effect like a released gauge.
    GaugeReleased(i);
}

void TfrmHueSaturation::ModeChosen(TgmHueSaturation::Model mode) {
    if (mode == mode_) return;
    mode_ = mode;
    SetThirdLabel();
    // The gauges go back to the middle; the shifts follow them so that what the
    // controls show is what the picture gets.
    moving_ = true;
    for (int i = 0; i < 3; ++i) {
        gauges_[i]->setValue(kMiddle[i]);
        fields_[i]->setText("0");
        values_[i] = 0;
    }
    moving_ = false;
    Recompute();
}

void TfrmHueSaturation::Recompute() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TgmHueSaturation::Execute(source_, result_, mode_, values_[0], values_[1], values_[2]);
    QApplication::restoreOverrideCursor();
    if (onPreview_ && chkPreview_->isChecked()) onPreview_(result_);
}

} // namespace pixmora
