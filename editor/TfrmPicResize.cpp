/*
 * Keeps a working copy of one picture that the user can resize, rotate or crop, and hands it back
 * on OK. SetPicture drives the flow: it suggests a size within kLimit, sets the hint and calls
 * FitPreview, which picks a slider scale. ScaleChanged then derives previewScale_ and
 * previewOffset_, which DisplayedPicture, the preview painter and the crop mapping all share. The
 * two size fields derive each other while updating_ blocks the echo. The crop rectangle lives in
 * preview coordinates, is kept inside the displayed picture by SetCropRect and is mapped back to
 * picture pixels by ApplyCrop.
 */
#include "TfrmPicResize.h"

#include "Bitmap32.h"
#include "Language.h"
#include "PixelRect.h"
#include "QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {
// Rounds half away from zero; every size derived from a ratio or a scale goes through here.
int RoundInt(double v) {
    return int(std::lround(v));
}
} // namespace

// The preview area: the working picture at the preview scale, and the crop rectangle.
class TPicResizePreview : public QWidget {
public:
    explicit TPicResizePreview(TfrmPicResize* owner) : QWidget(owner), owner_(owner) {
        setFixedSize(TfrmPicResize::kPreviewWidth, TfrmPicResize::kPreviewHeight);
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A quiet checkerboard shows where the picture ends and where it is clear.
        p.fillRect(rect(), QColor(0x3A, 0x3D, 0x42));
        // Cells are 12 px; each second row starts one cell in, and x steps by 24, so the lighter
        // cells alternate like a checkerboard (row y=12 starts at x=12).
        for (int y = 0; y < height(); y += 12)
            for (int x = (y / 12) % 2 * 12; x < width(); x += 24)
                p.fillRect(x, y, 12, 12, QColor(0x42, 0x45, 0x4A));
        if (!owner_->picture_.IsEmpty()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Drawing into the DisplayedPicture rectangle scales the image by previewScale_, hence
            // the smooth hint.
            p.drawImage(owner_->DisplayedPicture(), owner_->picture_.Image());
        }
        if (owner_->cropping_) {
            // Dim what the cut leaves out.
            QPainterPath outside;
            outside.addRect(owner_->DisplayedPicture());
            outside.addRect(owner_->cropRect_);
            outside.setFillRule(Qt::OddEvenFill);
            p.fillPath(outside, QColor(0, 0, 0, 110));
            p.setPen(QPen(Qt::red, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(owner_->cropRect_);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // A drag starts only inside the crop rectangle; the rectangle can be moved but not resized
        // here.
        if (owner_->cropping_ && owner_->cropRect_.contains(e->position().toPoint())) {
            dragFrom_ = e->position().toPoint();
            dragging_ = true;
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        // Moves are applied as deltas from the previous event, and SetCropRect clamps each result,
        // so motion past an edge is dropped rather than stored.
        const QPoint d = e->position().toPoint() - dragFrom_;
        dragFrom_ = e->position().toPoint();
        owner_->SetCropRect(owner_->cropRect_.translated(d));
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    TfrmPicResize* owner_;
    QPoint dragFrom_;
    bool dragging_ = false;
};

TfrmPicResize::TfrmPicResize(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(lang::BTN_RESIZE));
    setModal(true);

    // The crop buttons are children of the preview, drawn over its top right corner and hidden
    // until ToggleCrop shows them.
    vgPreivew_ = new TPicResizePreview(this);
    vgPreivew_->setObjectName("vgPreivew");
    btnCropOk_ = new QPushButton(Q(lang::BTN_CROP), vgPreivew_);
    btnCropOk_->setObjectName("btnCropOk");
    // 480 − 270 = 210, so this button spans 210..340 and the cancel button 350..470, leaving a 10
    // px margin.
    btnCropOk_->setGeometry(kPreviewWidth - 270, 5, 130, 24);
    btnCropOk_->hide();
    btnCropCancel_ = new QPushButton(Q(lang::BTN_CANCEL), vgPreivew_);
    btnCropCancel_->setObjectName("btnCropCancel");
    btnCropCancel_->setGeometry(kPreviewWidth - 130, 5, 120, 24);
    btnCropCancel_->hide();

    txtResizeHint_ = new QLabel(this);
    txtResizeHint_->setObjectName("txtResizeHint");
    txtResizeHint_->setWordWrap(true);
    txtResizeHint_->setContentsMargins(10, 8, 10, 8);
    txtResizeHint_->setStyleSheet("QLabel#txtResizeHint { background: palette(alternate-base);"
                                  " border: 1px solid palette(mid); border-radius: 6px; }");

    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        // QSpinBox clamps values set from code too: a 4000 × 20 picture gets a suggested height of
        // round(1024·20/4000) = 5, shown as 16.
        s->setRange(16, 2048);
        s->setSingleStep(10);
        s->setSuffix(" px");
        s->setMinimumWidth(110);
        return s;
    };
    edtNewWidth_ = spin("edtNewWidth");
    edtNewHeight_ = spin("edtNewHeight");
    chkConstrainProperty_ = new QCheckBox(Q(lang::STR_CONSTRAIN_PROPERTY), this);
    chkConstrainProperty_->setObjectName("chkConstrainProperty");
    chkConstrainProperty_->setChecked(true);

    // Preview scale in percent; FitPreview's requests are clamped to 5..100 by the slider.
    trackScale_ = new QSlider(Qt::Horizontal, this);
    trackScale_->setObjectName("trackScale");
    trackScale_->setRange(5, 100);
    trackScale_->setValue(100);
    lblScale_ = new QLabel(this);
    lblScale_->setObjectName("lblScale");
    lblScale_->setMinimumWidth( // the slider stays put while the number changes
        lblScale_->fontMetrics().horizontalAdvance(Q(lang::STR_SCALE) + ": 100%") + 4);

    auto button = [this](const std::string& caption, const char* name) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(name);
        // Without auto-default a focused button does not take Enter; only OK is the default
        // button.
        b->setAutoDefault(false);
        return b;
    };
    auto* btnResize = button(lang::BTN_RESIZE, "btnResize");
    auto* btnRoateLeft = button(lang::BTN_ROTATE_LEFT, "btnRoateLeft");
    auto* btnRotateRight = button(lang::BTN_ROTATE_RIGHT, "btnRotateRight");
    auto* btnCropImage = button(lang::BTN_CROP, "btnCropImage");
    auto* btnOK = button(lang::BTN_OK, "btnOK");
    auto* btnCancel = button(lang::BTN_CANCEL, "btnCancel");

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(new QLabel(Q(lang::STR_WIDTH), this), 0, 0);
    fields->addWidget(edtNewWidth_, 0, 1);
    fields->addWidget(new QLabel(Q(lang::STR_HEIGHT), this), 1, 0);
    fields->addWidget(edtNewHeight_, 1, 1);
    fields->addWidget(chkConstrainProperty_, 2, 0, 1, 2);
    fields->addWidget(btnResize, 3, 0, 1, 2);
    fields->setRowMinimumHeight(4, 10);
    fields->addWidget(btnRoateLeft, 5, 0, 1, 2);
    fields->addWidget(btnRotateRight, 6, 0, 1, 2);
    fields->addWidget(btnCropImage, 7, 0, 1, 2);
    fields->setRowStretch(8, 1);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->addWidget(vgPreivew_);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(lblScale_);
    scaleRow->addWidget(trackScale_, 1);
    left->addLayout(scaleRow);
    top->addLayout(left);
    top->addLayout(fields);

    btnOK->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 12);
    main->setSpacing(12);
    main->addWidget(txtResizeHint_);
    main->addLayout(top);
    main->addWidget(buttons);

    // valueChanged also fires for values set from code, which is why SuggestSize and PresetOwnSize
    // raise updating_ around their writes.
    connect(edtNewWidth_, &QSpinBox::valueChanged, this, &TfrmPicResize::WidthChanged);
    connect(edtNewHeight_, &QSpinBox::valueChanged, this, &TfrmPicResize::HeightChanged);
    connect(trackScale_, &QSlider::valueChanged, this, &TfrmPicResize::ScaleChanged);
    connect(btnResize, &QPushButton::clicked, this, &TfrmPicResize::DoResize);
    connect(btnRoateLeft, &QPushButton::clicked, this, [this] { DoRotate(-90); });
    connect(btnRotateRight, &QPushButton::clicked, this, [this] { DoRotate(90); });
    connect(btnCropImage, &QPushButton::clicked, this, &TfrmPicResize::ToggleCrop);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPicResize::DoOk);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCropOk_, &QPushButton::clicked, this, &TfrmPicResize::ApplyCrop);
    connect(btnCropCancel_, &QPushButton::clicked, this, &TfrmPicResize::CancelCrop);

    txtResizeHint_->setText(Q(lang::STR_RESIZE_IMAGE));
    // With no picture yet, dw and dh are 0, so the offset becomes the preview centre (240, 180).
    ScaleChanged(trackScale_->value());
}

int TfrmPicResize::NewWidth() const {
    return edtNewWidth_->value();
}
int TfrmPicResize::NewHeight() const {
    return edtNewHeight_->value();
}
void TfrmPicResize::SetNewWidth(int w) {
    edtNewWidth_->setValue(w);
}
void TfrmPicResize::SetNewHeight(int h) {
    edtNewHeight_->setValue(h);
}
QString TfrmPicResize::Hint() const {
    return txtResizeHint_->text();
}

void TfrmPicResize::WidthChanged(int w) {
    // Set before the guard, so any change, including values written by SuggestSize or
    // PresetOwnSize, counts as an edit; QSpinBox emits only when the value really changes.
    sizeEdited_ = true;
    if (updating_ || !chkConstrainProperty_->isChecked() || picture_.IsEmpty()) return;
    updating_ = true;
    // Keeps the aspect ratio: for 1600 × 1200 a width of 800 gives round(800·1200/1600) = 600.
    edtNewHeight_->setValue(RoundInt(double(w) * picture_.Height() / picture_.Width()));
    updating_ = false;
}

void TfrmPicResize::HeightChanged(int h) {
    sizeEdited_ = true;
    if (updating_ || !chkConstrainProperty_->isChecked() || picture_.IsEmpty()) return;
    updating_ = true;
    edtNewWidth_->setValue(RoundInt(double(h) * picture_.Width() / picture_.Height()));
    updating_ = false;
}

void TfrmPicResize::SuggestSize() {
    if (picture_.IsEmpty()) return;
    // The longer side gets kLimit: 3000 × 2000 gives 1024 × 683, and 2000 × 3000 first gives h =
    // 1536, so it becomes 683 × 1024. A smaller picture is also suggested at 1024 on its longer
    // side.
    int w = kLimit;
    int h = RoundInt(double(kLimit) * picture_.Height() / picture_.Width());
    if (h > kLimit) {
        h = kLimit;
        w = RoundInt(double(kLimit) * picture_.Width() / picture_.Height());
    }
    // Both fields are set as suggested, not one derived from the other.
    updating_ = true;
    edtNewWidth_->setValue(w);
    edtNewHeight_->setValue(h);
    updating_ = false;
    // Marks the suggestion as an edit so that OK resizes to it.
    sizeEdited_ = true;
}

void TfrmPicResize::SetPicture(const TSceneBitmap& picture) {
    picture_ = picture;
    SuggestSize();
    // The hint names the incoming size, with "WxH" put in place of %s.
    if (picture_.Width() > kLimit || picture_.Height() > kLimit) {
        QString hint = Q(lang::STR_RESIZE_HINT);
        hint.replace("%s", QString("%1x%2").arg(picture_.Width()).arg(picture_.Height()));
        txtResizeHint_->setText(hint);
    } else {
        txtResizeHint_->setText(Q(lang::STR_RESIZE_IMAGE));
    }
    FitPreview();
}

void TfrmPicResize::PresetOwnSize() {
    updating_ = true;
    edtNewWidth_->setValue(picture_.Width());
    edtNewHeight_->setValue(picture_.Height());
    updating_ = false;
    txtResizeHint_->setText(Q(lang::STR_RESIZE_IMAGE));
}

void TfrmPicResize::FitPreview() {
    // The scale is lowered only for a picture larger than the preview; otherwise the slider keeps
    // its current value. For 960 × 360, the width ratio 2 beats the height ratio 1, so zoom =
    // 480/960 = 0.5 and the slider goes to 50.
    if (!picture_.IsEmpty() &&
        (picture_.Width() > kPreviewWidth || picture_.Height() > kPreviewHeight)) {
        const double zx = double(kPreviewWidth) / picture_.Width();
        const double zy = double(kPreviewHeight) / picture_.Height();
        // The side that overflows more decides the zoom.
        const double widthRatio = double(picture_.Width()) / kPreviewWidth;
        const double heightRatio = double(picture_.Height()) / kPreviewHeight;
        const double zoom = widthRatio > heightRatio ? zx : zy;
        trackScale_->setValue(RoundInt(100 * zoom));
    }
    // Called even when the slider value did not change (no valueChanged then), so the offset
    // follows the new picture size.
    ScaleChanged(trackScale_->value());
}

void TfrmPicResize::ScaleChanged(int v) {
    previewScale_ = v / 100.0;
    const int dw = RoundInt(picture_.Width() * previewScale_);
    const int dh = RoundInt(picture_.Height() * previewScale_);
    // Centred when it fits (dw = 240 gives x = 120), otherwise pinned 5 px from the top-left.
    previewOffset_.setX(dw > kPreviewWidth ? 5 : (kPreviewWidth - dw) / 2);
    previewOffset_.setY(dh > kPreviewHeight ? 5 : (kPreviewHeight - dh) / 2);
    lblScale_->setText(Q(lang::STR_SCALE) + ": " + QString::number(v) + "%");
    // The crop rectangle is clamped into the new displayed picture, not scaled with it.
    if (cropping_) SetCropRect(cropRect_);
    vgPreivew_->update();
}

QRect TfrmPicResize::DisplayedPicture() const {
    return QRect(previewOffset_, QSize(RoundInt(picture_.Width() * previewScale_),
                                       RoundInt(picture_.Height() * previewScale_)));
}

void TfrmPicResize::DoRotate(int degrees) {
    if (picture_.IsEmpty()) return;
    picture_.Rotate(degrees);
    // Rotation can swap the sides, so the suggestion and preview are redone.
    SuggestSize();
    FitPreview();
}

void TfrmPicResize::DoResize() {
    if (picture_.IsEmpty()) return;
    const int w = NewWidth(), h = NewHeight();
    // The working picture is resampled bilinearly into a fresh w × h bitmap.
    TBitmap32 src, dst(w, h);
    picture_.AssignTo(src);
    src.SetResampler(rkBilinear);
    src.DrawTo(dst, TRect{0, 0, w, h});
    TSceneBitmap result;
    result.AssignFrom(dst);
    SetPicture(result);
    // SetPicture's suggestion has just marked the fields as edited; clearing the flag lets the
    // next OK accept this result as it is.
    sizeEdited_ = false;
    // A result above kLimit on either side keeps the dialog open, now with the over-size hint.
    if (w <= kLimit && h <= kLimit) accept();
}

void TfrmPicResize::DoOk() {
    // OK resizes while the picture is still over the limit or the fields were changed; otherwise
    // it accepts the picture unchanged.
    if (picture_.Width() > kLimit || picture_.Height() > kLimit || sizeEdited_)
        DoResize();
    else
        accept();
}

void TfrmPicResize::SetCropRect(const QRect& r) {
    const QRect shown = DisplayedPicture();
    QRect c = r;
    // Shrinks first, then slides the rectangle inside, so the moves below keep its size.
    c.setWidth(std::min(c.width(), shown.width()));
    c.setHeight(std::min(c.height(), shown.height()));
    if (c.left() < shown.left()) c.moveLeft(shown.left());
    if (c.top() < shown.top()) c.moveTop(shown.top());
    if (c.right() > shown.right()) c.moveRight(shown.right());
    if (c.bottom() > shown.bottom()) c.moveBottom(shown.bottom());
    cropRect_ = c;
    vgPreivew_->update();
}

void TfrmPicResize::ToggleCrop() {
    if (cropping_) {
        CancelCrop();
        return;
    }
    if (picture_.IsEmpty()) return;
    cropping_ = true;
    const QRect shown = DisplayedPicture();
    // Cropping starts with the top-left quarter of the displayed picture, at least 1 × 1.
    SetCropRect(QRect(shown.topLeft(),
                      QSize(std::max(1, shown.width() / 2), std::max(1, shown.height() / 2))));
    btnCropOk_->show();
    btnCropCancel_->show();
}

void TfrmPicResize::CancelCrop() {
    cropping_ = false;
    btnCropOk_->hide();
    btnCropCancel_->hide();
    vgPreivew_->update();
}

void TfrmPicResize::ApplyCrop() {
    if (!cropping_) return;
    // Preview to picture pixels: remove the offset, divide by the scale. At scale 0.5 and offset
    // (5, 5), a rectangle at (105, 55) of 200 × 100 gives x0 = 200, y0 = 100, x1 = 600, y1 = 300;
    // left + width gives an exclusive end.
    const QRect c = cropRect_.translated(-previewOffset_);
    const int x0 = std::clamp(RoundInt(c.left() / previewScale_), 0, picture_.Width());
    const int y0 = std::clamp(RoundInt(c.top() / previewScale_), 0, picture_.Height());
    const int x1 =
        std::clamp(RoundInt((c.left() + c.width()) / previewScale_), x0, picture_.Width());
    const int y1 =
        std::clamp(RoundInt((c.top() + c.height()) / previewScale_), y0, picture_.Height());
    // Ends crop mode before SetPicture, so its ScaleChanged does not clamp the old rectangle
    // against the new picture.
    CancelCrop();
    // A cut with no area leaves the picture as it was.
    if (x1 <= x0 || y1 <= y0) return;
    SetPicture(CutRect(picture_, {x0, y0, x1, y1}));
}

// The caller's picture changes only on Accepted; ownSize overrides the suggested size and hint
// that SetPicture set.
bool TfrmPicResize::Execute(QWidget* parent, TSceneBitmap& picture, bool ownSize) {
    TfrmPicResize dlg(parent);
    dlg.SetPicture(picture);
    if (ownSize) dlg.PresetOwnSize();
    if (dlg.exec() != QDialog::Accepted) return false;
    picture = dlg.Picture();
    return true;
}

} // namespace pixmora
