#include "TfrmImageFrame.h"

#include "Language.h"
#include "QtBridge.h"
#include "QtText.h"
#include "StyleWidgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pixmora {

namespace {

QPainterPath FramePath(const QRectF& r, TFrameCorner corner, double rx, double ry) {
    QPainterPath path;
    if (rx <= 0 || ry <= 0) {
        path.addRect(r);
        return path;
    }
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    const double l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();
    switch (corner) {
    case fcRound:
        path.addRoundedRect(r, rx, ry);
        break;
    case fcBevel:
        path.moveTo(l + rx, t);
        path.lineTo(ri - rx, t);
        path.lineTo(ri, t + ry);
        path.lineTo(ri, b - ry);
        path.lineTo(ri - rx, b);
        path.lineTo(l + rx, b);
        path.lineTo(l, b - ry);
        path.lineTo(l, t + ry);
        path.closeSubpath();
        break;
    case fcInnerRound:
        // Quarter arcs bowing inwards, centred on the corners.
        path.moveTo(l + rx, t);
        path.lineTo(ri - rx, t);
        path.arcTo(QRectF(ri - rx, t - ry, 2 * rx, 2 * ry), 180, 90);
        path.lineTo(ri, b - ry);
        path.arcTo(QRectF(ri - rx, b - ry, 2 * rx, 2 * ry), 90, 90);
        path.lineTo(l + rx, b);
        path.arcTo(QRectF(l - rx, b - ry, 2 * rx, 2 * ry), 0, 90);
        path.lineTo(l, t + ry);
        path.arcTo(QRectF(l - rx, t - ry, 2 * rx, 2 * ry), 270, 90);
        path.closeSubpath();
        break;
    case fcInnerLine:
        // Square notches cut out of the corners.
        path.moveTo(l + rx, t);
        path.lineTo(ri - rx, t);
        path.lineTo(ri - rx, t + ry);
        path.lineTo(ri, t + ry);
        path.lineTo(ri, b - ry);
        path.lineTo(ri - rx, b - ry);
        path.lineTo(ri - rx, b);
        path.lineTo(l + rx, b);
        path.lineTo(l + rx, b - ry);
        path.lineTo(l, b - ry);
        path.lineTo(l, t + ry);
        path.lineTo(l + rx, t + ry);
        path.closeSubpath();
        break;
    }
    return path;
}

Qt::PenStyle PenStyle(TFrameDash dash) {
    switch (dash) {
    case fdDash:
        return Qt::DashLine;
    case fdDot:
        return Qt::DotLine;
    case fdDashDot:
        return Qt::DashDotLine;
    case fdDashDotDot:
        return Qt::DashDotDotLine;
    case fdCustom:
        return Qt::CustomDashLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

TBitmap32 BuiltInTexture() {
    // A warm linen weave: alternating threads with a little shading.
    TBitmap32 t(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool warp = ((x / 4) + (y / 4)) % 2 == 0;
            const int shade = warp ? (x % 4 == 0 ? -18 : 6) : (y % 4 == 0 ? -18 : 0);
            const int r = 196 + shade, g = 164 + shade, b = 120 + shade;
            t.SetPixel(x, y, 0xFF000000u | TColor32(r << 16) | TColor32(g << 8) | TColor32(b));
        }
    return t;
}

QPixmap TilePreview(const TBitmap32& picture, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    if (!picture.Empty() && !size.isEmpty()) {
        QPainter p(&pm);
        p.fillRect(pm.rect(), QBrush(ToImage(picture)));
    }
    return pm;
}

TBitmap32 MakeFramedPicture(const TBitmap32& source, const TFrameOptions& o) {
    const int w = std::max(0, o.width);
    TBitmap32 result(source.Width() + w, source.Height() + w, clTransparent32);
    if (result.Empty()) return result;
    source.DrawTo(result, w / 2, w / 2); // opaque copy onto the transparent result
    if (w == 0) return result;
    QImage target = WrapImage(result);
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    QBrush brush;
    if (o.fillWithPicture && o.brush && !o.brush->Empty())
        brush = QBrush(ToImage(*o.brush));
    else
        brush = QBrush(QColorFromColor32(o.color | 0xFF000000u));
    QPen pen(brush, w, PenStyle(o.dash), Qt::FlatCap, Qt::MiterJoin);
    if (o.dash == fdCustom) pen.setDashPattern({4, 1, 1, 1, 1, 1});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(
        FramePath(QRectF(0, 0, result.Width(), result.Height()), o.corner, o.xRadius, o.yRadius));
    p.end();
    result.Changed();
    return result;
}

const char* TfrmImageFrame::PictureFilter() {
    // Qt's form of "All (*.png;*.jpg;*.jpeg;*.bmp)|...|Bitmaps (*.bmp)|*.bmp".
    return "All (*.png *.jpg *.jpeg *.bmp);;Portable Network Graphics (*.png);;"
           "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)";
}

TfrmImageFrame::TfrmImageFrame(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(lang::BTN_IMAGE_BOLDER));
    setModal(true);
    imgBrush_ = BuiltInTexture();

    edtBorderWidth_ = new QSpinBox(this);
    edtBorderWidth_->setObjectName("edtBorderWidth");
    edtBorderWidth_->setRange(1, 200);
    edtBorderWidth_->setValue(20);
    edtBorderWidth_->setSuffix(" px");
    cmbCornerStyle_ = new QComboBox(this);
    cmbCornerStyle_->setObjectName("cmbCornerStyle");
    cmbCornerStyle_->addItems({"Round", "Bevel", "InnerRound", "InnerLine"});
    cmbDashStyle_ = new QComboBox(this);
    cmbDashStyle_->setObjectName("cmbDashStyle");
    cmbDashStyle_->addItems({"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Custom"});
    auto radius = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(0, 500);
        s->setSuffix(" px");
        return s;
    };
    edtxRadius_ = radius("edtxRadius");
    edtyRadius_ = radius("edtyRadius");
    for (QWidget* w : std::initializer_list<QWidget*>{edtBorderWidth_, cmbCornerStyle_,
                                                      cmbDashStyle_, edtxRadius_, edtyRadius_})
        w->setMinimumWidth(170);
    chkColor_ = new QRadioButton(Q(lang::STR_FRAME_COLOR), this);
    chkColor_->setObjectName("chkColor");
    chkColor_->setChecked(true);
    chkImage_ = new QRadioButton(Q(lang::STR_FRAME_IMAGE), this);
    chkImage_->setObjectName("chkImage");
    BolderColor_ = new TColorButton(this, color_);
    BolderColor_->setObjectName("BolderColor");
    BolderColor_->SetDialogTitle(Q(lang::STR_FRAME_COLOR));
    imgBrushView_ = new QLabel(this);
    imgBrushView_->setObjectName("imgBrush");
    imgBrushView_->setFixedSize(44, 44);
    imgBrushView_->setFrameShape(QFrame::StyledPanel);
    auto* btnChange = new QPushButton(Q(lang::BTN_CHANGE), this);
    btnChange->setObjectName("btnChange");
    btnChange->setAutoDefault(false);
    auto* btnOK = new QPushButton(Q(lang::BTN_OK), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(Q(lang::BTN_CANCEL), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    form->addRow(Q(lang::STR_FRAME_WIDTH), edtBorderWidth_);
    form->addRow(Q(lang::STR_CORNER_STYLE), cmbCornerStyle_);
    form->addRow(Q(lang::STR_FRAME_STYLE), cmbDashStyle_);
    form->addRow(Q(lang::STR_CORNER_X), edtxRadius_);
    form->addRow(Q(lang::STR_CORNER_Y), edtyRadius_);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* fill = new QGridLayout;
    fill->setHorizontalSpacing(14);
    fill->setVerticalSpacing(8);
    fill->addWidget(chkColor_, 0, 0);
    fill->addWidget(BolderColor_, 0, 1, Qt::AlignLeft);
    fill->addWidget(chkImage_, 1, 0);
    auto* imageRow = new QHBoxLayout;
    imageRow->setSpacing(8);
    imageRow->addWidget(imgBrushView_);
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
    main->addLayout(form);
    main->addWidget(rule);
    main->addLayout(fill);
    main->addSpacing(4);
    main->addWidget(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto update = [this] { UpdateResult(); };
    connect(edtBorderWidth_, &QSpinBox::valueChanged, this, update);
    connect(edtxRadius_, &QSpinBox::valueChanged, this, update);
    connect(edtyRadius_, &QSpinBox::valueChanged, this, update);
    connect(cmbCornerStyle_, &QComboBox::currentIndexChanged, this, update);
    connect(cmbDashStyle_, &QComboBox::currentIndexChanged, this, update);
    connect(chkColor_, &QRadioButton::toggled, this, update); // one toggle per switch
    connect(BolderColor_, &TColorButton::colorChosen, this,
            [this](TColor32 c) { SetFrameColor(c); });
    connect(btnChange, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QString(), QString(), PictureFilter());
        if (!file.isEmpty()) LoadBrushPicture(file);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        UpdateResult();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateSwatches();
}

void TfrmImageFrame::UpdateSwatches() {
    BolderColor_->SetColor(color_);
    imgBrushView_->setPixmap(TilePreview(imgBrush_, imgBrushView_->contentsRect().size()));
}

void TfrmImageFrame::SetSource(const TBitmap32& source) {
    source_ = source;
}

TFrameOptions TfrmImageFrame::Options() const {
    TFrameOptions o;
    o.width = edtBorderWidth_->value();
    o.corner = TFrameCorner(cmbCornerStyle_->currentIndex());
    o.dash = TFrameDash(cmbDashStyle_->currentIndex());
    o.xRadius = edtxRadius_->value();
    o.yRadius = edtyRadius_->value();
    o.fillWithPicture = chkImage_->isChecked();
    o.color = color_;
    o.brush = &imgBrush_;
    return o;
}

void TfrmImageFrame::UpdateResult() {
    result_ = MakeFramedPicture(source_, Options());
    if (onPreview_) onPreview_(result_);
}

void TfrmImageFrame::SetFrameColor(TColor32 color) {
    color_ = color;
    UpdateSwatches();
    if (chkColor_->isChecked())
        UpdateResult();
    else
        chkColor_->setChecked(true); // the toggle recomputes
}

void TfrmImageFrame::SetBrushPicture(const TBitmap32& picture) {
    imgBrush_ = picture;
    UpdateSwatches();
    if (chkImage_->isChecked())
        UpdateResult();
    else
        chkImage_->setChecked(true);
}

bool TfrmImageFrame::LoadBrushPicture(const QString& fileName, bool showError) {
    TBitmap32 picture;
    if (!ReadChosenPicture(this, fileName, showError, picture)) return false;
    SetBrushPicture(picture);
    return true;
}

void TfrmImageFrame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    UpdateResult();
}

bool TfrmImageFrame::Execute(QWidget* parent, const TBitmap32& source, TBitmap32& result,
                             TPreviewCallback preview) {
    TfrmImageFrame dlg(parent);
    dlg.SetSource(source);
    dlg.SetPreviewCallback(std::move(preview));
    if (dlg.exec() != QDialog::Accepted) return false;
    result = dlg.Result();
    return true;
}

} // namespace pixmora
