/*
 * The modal "New Image" dialog: two size spin boxes and three mutually exclusive start options,
 * which are none, a tiled picture or a colour. Choosing a colour or loading a picture also checks
 * the matching option. UpdateSwatches keeps the colour button and the tiled preview in step with
 * color_ and imgFill_. Callers read Fill, the size, FillColor and FillPicture after the dialog is
 * accepted.
 */
#include "TfrmPicBackground.h"

#include "Language.h"
#include "QtBridge.h"
#include "QtText.h"
#include "StyleWidgets.h"
#include "TfrmImageFrame.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pixmora {

TfrmPicBackground::TfrmPicBackground(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(lang::BTN_NEW_IMAGE));
    setModal(true);
    // The picture option starts with a built-in texture, so it has a picture even before one is
    // chosen.
    imgFill_ = BuiltInTexture();

    // All three radio buttons have the dialog as parent, so Qt's auto-exclusivity lets only one of
    // them be checked.
    chkEmpty_ = new QRadioButton(Q(lang::STR_NONE), this);
    chkEmpty_->setObjectName("chkEmpty");
    chkEmpty_->setChecked(true);
    chkImage_ = new QRadioButton(Q(lang::STR_FRAME_IMAGE), this);
    chkImage_->setObjectName("chkImage");
    chkColor_ = new QRadioButton(Q(lang::STR_FRAME_COLOR), this);
    chkColor_->setObjectName("chkColor");
    FillColor_ = new TColorButton(this, color_);
    FillColor_->setObjectName("FillColor");
    FillColor_->SetDialogTitle(Q(lang::STR_FRAME_COLOR));
    imgFillView_ = new QLabel(this);
    imgFillView_->setObjectName("imgFill");
    imgFillView_->setFixedSize(44, 44);
    imgFillView_->setFrameShape(QFrame::StyledPanel);
    auto* btnChange = new QPushButton(Q(lang::BTN_CHANGE), this);
    btnChange->setObjectName("btnChange");
    // Without autoDefault, pressing Enter triggers OK instead of the Change button.
    btnChange->setAutoDefault(false);
    auto spin = [this](const char* name, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        // QSpinBox clamps setValue to this range, so SetNewSize(2000, 10) shows 1024 and 32.
        s->setRange(32, 1024);
        s->setSingleStep(10);
        s->setValue(value);
        s->setSuffix(" px");
        s->setMinimumWidth(120);
        return s;
    };
    edtNewWidth_ = spin("edtNewWidth", 800);
    edtNewHeight_ = spin("edtNewHeight", 500);
    auto* btnOK = new QPushButton(Q(lang::BTN_OK), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(Q(lang::BTN_CANCEL), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);

    auto* size = new QFormLayout;
    size->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    size->setHorizontalSpacing(14);
    size->setVerticalSpacing(8);
    size->addRow(Q(lang::STR_WIDTH), edtNewWidth_);
    size->addRow(Q(lang::STR_HEIGHT), edtNewHeight_);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* fill = new QGridLayout;
    fill->setHorizontalSpacing(14);
    fill->setVerticalSpacing(8);
    fill->addWidget(chkEmpty_, 0, 0);
    fill->addWidget(chkImage_, 1, 0);
    fill->addWidget(chkColor_, 2, 0);
    fill->addWidget(FillColor_, 2, 1, Qt::AlignLeft);
    auto* imageRow = new QHBoxLayout;
    imageRow->setSpacing(8);
    imageRow->addWidget(imgFillView_);
    imageRow->addWidget(btnChange);
    imageRow->addStretch(1);
    fill->addLayout(imageRow, 1, 1);
    fill->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(18, 18, 18, 14);
    main->setSpacing(12);
    main->addLayout(size);
    main->addWidget(rule);
    main->addLayout(fill);
    main->addSpacing(4);
    main->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // A chosen colour becomes color_ and also checks the colour option.
    connect(FillColor_, &TColorButton::colorChosen, this, [this](TColor32 c) { SetFillColor(c); });
    connect(btnChange, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          TfrmImageFrame::PictureFilter());
        // An empty name means the file dialog was cancelled, and the current picture stays.
        if (!file.isEmpty()) LoadFillPicture(file);
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Draws the swatches once with the starting colour and texture.
    UpdateSwatches();
}

void TfrmPicBackground::UpdateSwatches() {
    FillColor_->SetColor(color_);
    // The texture is tiled into the label's inner area, which is 44 by 44 minus the styled frame,
    // so the preview fits inside the border.
    imgFillView_->setPixmap(TilePreview(imgFill_, imgFillView_->contentsRect().size()));
}

TfrmPicBackground::TFillKind TfrmPicBackground::Fill() const {
    // The picture option is checked before colour; with neither checked, the result is empty.
    if (chkImage_->isChecked()) return fkImage;
    if (chkColor_->isChecked()) return fkColor;
    return fkEmpty;
}

void TfrmPicBackground::SetFill(TFillKind kind) {
    (kind == fkImage ? chkImage_ : kind == fkColor ? chkColor_ : chkEmpty_)->setChecked(true);
}

int TfrmPicBackground::NewWidth() const {
    return edtNewWidth_->value();
}
int TfrmPicBackground::NewHeight() const {
    return edtNewHeight_->value();
}
void TfrmPicBackground::SetNewSize(int width, int height) {
    edtNewWidth_->setValue(width);
    edtNewHeight_->setValue(height);
}

void TfrmPicBackground::SetFillColor(TColor32 color) {
    color_ = color;
    UpdateSwatches();
    SetFill(fkColor);
}

void TfrmPicBackground::SetFillPicture(const TBitmap32& picture) {
    imgFill_ = picture;
    UpdateSwatches();
    SetFill(fkImage);
}

// If the file cannot be read, imgFill_ and the checked option stay as they were and the result is
// false.
bool TfrmPicBackground::LoadFillPicture(const QString& fileName, bool showError) {
    TBitmap32 picture;
    if (!ReadChosenPicture(this, fileName, showError, picture)) return false;
    SetFillPicture(picture);
    return true;
}

} // namespace pixmora
