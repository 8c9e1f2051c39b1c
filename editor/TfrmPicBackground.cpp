#include "TfrmPicBackground.h"

#include "Language.h"
#include "QtBridge.h"
#include "TfrmImageFrame.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pixmora {

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

TfrmPicBackground::TfrmPicBackground(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(lang::BTN_NEW_IMAGE));
    setModal(true);
    imgFill_ = BuiltInTexture();

    chkEmpty_ = new QRadioButton(Q(lang::STR_NONE), this);
    chkEmpty_->setObjectName("chkEmpty");
    chkEmpty_->setChecked(true);
    chkImage_ = new QRadioButton(Q(lang::STR_FRAME_IMAGE), this);
    chkImage_->setObjectName("chkImage");
    chkColor_ = new QRadioButton(Q(lang::STR_FRAME_COLOR), this);
    chkColor_->setObjectName("chkColor");
    FillColor_ = new QPushButton(this);
    FillColor_->setObjectName("FillColor");
    FillColor_->setIconSize(QSize(32, 16));
    FillColor_->setAutoDefault(false);
    imgFillView_ = new QLabel(this);
    imgFillView_->setObjectName("imgFill");
    imgFillView_->setFixedSize(48, 48);
    imgFillView_->setFrameShape(QFrame::Box);
    auto* btnChange = new QPushButton(Q(lang::BTN_CHANGE), this);
    btnChange->setObjectName("btnChange");
    btnChange->setAutoDefault(false);
    auto spin = [this](const char* name, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(32, 1024);
        s->setSingleStep(10);
        s->setValue(value);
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

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Q(lang::STR_WIDTH), this), 0, 0);
    grid->addWidget(edtNewWidth_, 0, 1);
    grid->addWidget(new QLabel(Q(lang::STR_HEIGHT), this), 1, 0);
    grid->addWidget(edtNewHeight_, 1, 1);
    grid->addWidget(chkEmpty_, 2, 0, 1, 2);
    grid->addWidget(chkImage_, 3, 0);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(imgFillView_);
    imageRow->addWidget(btnChange);
    grid->addLayout(imageRow, 3, 1);
    grid->addWidget(chkColor_, 4, 0);
    grid->addWidget(FillColor_, 4, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(FillColor_, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(QColorFromColor32(color_), this, QString(),
                                                QColorDialog::ShowAlphaChannel);
        if (c.isValid()) SetFillColor(Color32FromQColor(c));
    });
    connect(btnChange, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          TfrmImageFrame::PictureFilter());
        if (!file.isEmpty()) LoadFillPicture(file);
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateSwatches();
}

void TfrmPicBackground::UpdateSwatches() {
    QImage img(32, 16, QImage::Format_ARGB32);
    img.fill(QColorFromColor32(color_));
    QPainter(&img).drawRect(0, 0, 31, 15);
    FillColor_->setIcon(QIcon(QPixmap::fromImage(img)));
    if (!imgFill_.Empty())
        imgFillView_->setPixmap(QPixmap::fromImage(ToImage(imgFill_).scaled(
            imgFillView_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

TfrmPicBackground::TFillKind TfrmPicBackground::Fill() const {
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

bool TfrmPicBackground::LoadFillPicture(const QString& fileName, bool showError) {
    QImageReader reader(fileName);
    const QImage img = reader.read();
    if (img.isNull()) {
        if (showError)
            QMessageBox::warning(
                this, windowTitle(),
                tr("Cannot open the picture %1: %2").arg(fileName, reader.errorString()));
        return false;
    }
    TBitmap32 picture;
    AssignFromImage(picture, img);
    SetFillPicture(picture);
    return true;
}

} // namespace pixmora
