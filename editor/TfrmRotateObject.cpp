/*
 * A small tool window that rotates the owner's object from a vertical slider running from -180 to
 * 180. Each slider value goes straight to the owner's RotateTo and then into the caption and the
 * label. OK and Cancel only accept or reject the dialog.
 */
#include "TfrmRotateObject.h"

#include "DrawObjectWindow.h"
#include "Language.h"
#include "QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace pixmora {

TfrmRotateObject::TfrmRotateObject(TfrmSpecialObj& owner, QWidget* parent)
    : QDialog(parent, Qt::Tool), owner_(owner) {
    setObjectName("frmRotateObject");
    // The name is chosen once, from whether the owner's rotation has an angle, and ShowValue adds
    // the number to it.
    name_ = Q(owner.RotateHasAngle() ? lang::STR_ANGLE : lang::BTN_ROTATE);
    setFixedSize(kWidth, kHeight);

    slider_ = new QSlider(Qt::Vertical);
    slider_->setObjectName("TrackAngle");
    slider_->setRange(-180, 180);
    slider_->setPageStep(15);
    slider_->setTickPosition(QSlider::TicksBothSides);
    slider_->setTickInterval(90);
    // Set before the valueChanged connection below, so the start value does not call RotateTo. The
    // call at the end of the constructor shows it.
    slider_->setValue(owner.RotateStartValue());
    // The title bar of an 86-pixel window cuts the caption: the value shows here too.
    lblValue_ = new QLabel;
    lblValue_->setObjectName("lblValue");
    lblValue_->setAlignment(Qt::AlignCenter);

    auto* ok = new QPushButton(Q(lang::BTN_OK));
    ok->setObjectName("btnOK");
    auto* cancel = new QPushButton(Q(lang::BTN_CANCEL));
    cancel->setObjectName("btnCancel");
    for (QPushButton* b : {ok, cancel})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addStretch();
    sliderRow->addWidget(slider_);
    sliderRow->addStretch();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(3);
    col->addWidget(lblValue_);
    col->addLayout(sliderRow, 1);
    col->addWidget(ok);
    col->addWidget(cancel);

    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        owner_.RotateTo(v);
        ShowValue(v);
    });
    ShowValue(slider_->value());
}

void TfrmRotateObject::ShowValue(int value) {
    setWindowTitle(name_ + " (" + QString::number(value) + ")");
    // Adds the degree sign, for example 45 shows as "45°".
    lblValue_->setText(QString::number(value) + QChar(0x00B0));
}

} // namespace pixmora
