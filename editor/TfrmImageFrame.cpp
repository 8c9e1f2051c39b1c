/*
 * Runs a modal dialog that frames a source picture with a colour or picture border and passes each
 * new result to a preview callback. Every control change reaches UpdateResult, which frames
 * source_ with the options read from the controls into result_. The brush picture starts as the
 * built-in texture and is replaced through LoadBrushPicture or SetBrushPicture. Execute sets the
 * source and callback, runs the dialog and copies the result only on OK.
 */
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
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pixmora {

TBitmap32 BuiltInTexture() {
    // A warm linen weave: alternating threads with a little shading.
    TBitmap32 t(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The 32×32 tile is a checker of 4×4 blocks. In warp blocks every fourth column is
            // darkened by 18 and the rest lifted by 6; in the other blocks every fourth row is
            // darkened. At (0, 0) the shade is -18, giving 178, 146, 102.
            const bool warp = ((x / 4) + (y / 4)) % 2 == 0;
            const int shade = warp ? (x % 4 == 0 ? -18 : 6) : (y % 4 == 0 ? -18 : 0);
            const int r = 196 + shade, g = 164 + shade, b = 120 + shade;
            // The channels stay between 102 and 202, so the shifts never leave the byte.
            t.SetPixel(x, y, 0xFF000000u | TColor32(r << 16) | TColor32(g << 8) | TColor32(b));
        }
    return t;
}

QPixmap TilePreview(const TBitmap32& picture, QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    // An empty picture or size leaves the pixmap fully transparent. Otherwise the image brush
    // tiles the picture from the top-left corner.
    if (!picture.Empty() && !size.isEmpty()) {
        QPainter p(&pm);
        p.fillRect(pm.rect(), QBrush(ToImage(picture)));
    }
    return pm;
}

const char* TfrmImageFrame::PictureFilter() {
    // Qt's form of "All (*.png;*.jpg;*.jpeg;*.bmp)|...|Bitmaps (*.bmp)|*.bmp".
    return "All (*.png *.jpg *.jpeg *.bmp);;Portable Network Graphics (*.png);;"
           "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)";
}

TfrmImageFrame::TfrmImageFrame(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(lang::BTN_IMAGE_BOLDER));
    setModal(true);
    // The built-in texture is the brush until a picture is loaded or set.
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
    // A shared minimum width lines up all the form's fields.
    for (QWidget* w : std::initializer_list<QWidget*>{edtBorderWidth_, cmbCornerStyle_,
                                                      cmbDashStyle_, edtxRadius_, edtyRadius_})
        w->setMinimumWidth(170);
    chkColor_ = new QRadioButton(Q(lang::STR_FRAME_COLOR), this);
    chkColor_->setObjectName("chkColor");
    chkColor_->setChecked(true);
    chkImage_ = new QRadioButton(Q(lang::STR_FRAME_IMAGE), this);
    chkImage_->setObjectName("chkImage");
    // color_ is already white here because member initialisers run before the constructor body.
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
    // Only chkColor_ is connected because switching between the two radio buttons toggles it
    // exactly once.
    connect(chkColor_, &QRadioButton::toggled, this, update); // one toggle per switch
    connect(BolderColor_, &TColorButton::colorChosen, this,
            [this](TColor32 c) { SetFrameColor(c); });
    connect(btnChange, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QString(), QString(), PictureFilter());
        if (!file.isEmpty()) LoadBrushPicture(file);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Recomputing before accept makes Result match the final controls.
        UpdateResult();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateSwatches();
}

void TfrmImageFrame::UpdateSwatches() {
    BolderColor_->SetColor(color_);
    // The content rectangle inside the panel frame sets the swatch size, so the tiles are not
    // drawn under the border.
    imgBrushView_->setPixmap(TilePreview(imgBrush_, imgBrushView_->contentsRect().size()));
}

void TfrmImageFrame::SetSource(const TBitmap32& source) {
    source_ = source;
}

// The combo indexes are cast straight to the enums, so the item order must follow their order.
// brush points into this dialog and stays valid only while it lives.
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
    // If colour fill is already chosen, the picture is recomputed here. Otherwise checking the
    // button raises toggled, so either way it is recomputed once.
    if (chkColor_->isChecked())
        UpdateResult();
    else
        chkColor_->setChecked(true); // the toggle recomputes
}

void TfrmImageFrame::SetBrushPicture(const TBitmap32& picture) {
    imgBrush_ = picture;
    UpdateSwatches();
    // Checking chkImage_ unchecks its auto-exclusive partner chkColor_, whose toggled connection
    // recomputes.
    if (chkImage_->isChecked())
        UpdateResult();
    else
        chkImage_->setChecked(true);
}

bool TfrmImageFrame::LoadBrushPicture(const QString& fileName, bool showError) {
    TBitmap32 picture;
    // On a failed read the current brush picture and fill choice stay as they were.
    if (!ReadChosenPicture(this, fileName, showError, picture)) return false;
    SetBrushPicture(picture);
    return true;
}

void TfrmImageFrame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The first result is computed on show, because the source is set only after construction.
    UpdateResult();
}

bool TfrmImageFrame::Execute(QWidget* parent, const TBitmap32& source, TBitmap32& result,
                             TPreviewCallback preview) {
    // The source and callback are set before exec so that the show event already frames the right
    // picture.
    TfrmImageFrame dlg(parent);
    dlg.SetSource(source);
    dlg.SetPreviewCallback(std::move(preview));
    if (dlg.exec() != QDialog::Accepted) return false;
    result = dlg.Result();
    return true;
}

} // namespace pixmora
