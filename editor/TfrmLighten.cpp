/*
 * A fill light dialog. It keeps untouched_, the committed picture, and shows a working copy in the
 * view. Moving the intensity gauge reruns LightenGlow on a fresh copy of untouched_, either into
 * the whole view or into a closed selection's processed bitmap. Apply folds that preview into
 * untouched_, by committing the selection or copying the view, and returns to no selection.
 * Selections are built on the view by ChangeSelection, and each kind change drops the old one and
 * restores the view from untouched_; the destructor drops the selection while the view still
 * exists.
 */
#include "TfrmLighten.h"

#include "EffectBrush.h"
#include "FillLight.h"
#include "GradientMasks.h"
#include "ImageView.h"
#include "Language.h"
#include "PixelOps.h"
#include "QtBridge.h"
#include "QtText.h"
#include "SelectionTools.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstring>
#include <new>

namespace pixmora {

namespace {

// The language table is fixed; this message is in English.
const QString kTooLarge = "The picture is too large for fill light.";

// Restores the cursor when the scope ends, including on exceptions.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Resizes only when dimensions differ; an empty source skips the copy, but Changed is always
// signalled.
void CopyPixels(const TBitmap32& from, TBitmap32& to) {
    if (to.Width() != from.Width() || to.Height() != from.Height())
        to.SetSize(from.Width(), from.Height());
    if (!from.Empty()) std::memcpy(to.Bits(), from.Bits(), from.PixelCount() * sizeof(TColor32));
    to.Changed();
}

} // namespace

TfrmLighten::TfrmLighten(QWidget* parent) : QDialog(parent) {
    setObjectName("frmLighten");
    setWindowTitle(Q(lang::STR_FILL_LIGHT));
    setSizeGripEnabled(true);

    ImgvwWorkArea_ = new TImgView32;
    ImgvwWorkArea_->setObjectName("ImgvwWorkArea");
    ImgvwWorkArea_->SetViewCursor(Qt::CrossCursor);
    ImgvwWorkArea_->setMinimumSize(320, 240);
    ImgvwWorkArea_->SetBackgroundStage(
        [this](QPainter& p, const QRect& bitmapRect) { PaintBackground(p, bitmapRect); });

    // --- the right-hand panel ---
    auto* panel = new QWidget;
    panel->setObjectName("pnlRight");
    panel->setFixedWidth(200);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 0, 0, 0);

    kinds_ = new QButtonGroup(this);
    const auto radio = [&](const char* name, const std::string& text, TSelectionKind kind) {
        auto* r = new QRadioButton(Q(text));
        r->setObjectName(name);
        // The button id is the selection kind, so idToggled's id converts straight back to
        // TSelectionKind.
        kinds_->addButton(r, kind);
        col->addWidget(r);
        return r;
    };
    radio("rdbtnNone", lang::STR_NONE, skNone)->setChecked(true);
    radio("rdbtnElliptical", lang::STR_ELLIPSE, skEllipse);
    radio("rdbtnRectangular", lang::STR_RECTANGLE, skRectangle);
    radio("rdbtnRoundRect", lang::STR_ROUNDRECT, skRoundRect);
    radio("rdbtnLasso", lang::STR_Lasso, skLasso);
    btnLassoReset_ = new QPushButton(Q(lang::BTN_RESET));
    btnLassoReset_->setObjectName("btnLassoReset");
    // Shown only while the lasso kind is selected (see ChangeSelection).
    btnLassoReset_->setVisible(false);
    col->addWidget(btnLassoReset_);
    col->addSpacing(12);

    lblFillLightIntensity_ = new QLabel;
    lblFillLightIntensity_->setObjectName("lblFillLightIntensity");
    const TAdjustParam& p = TFillLightParams::kIntensity;
    ggbrFillLightIntensity_ = new QSlider(Qt::Horizontal);
    ggbrFillLightIntensity_->setObjectName("ggbrFillLightIntensity");
    ggbrFillLightIntensity_->setRange(int(p.minimum), int(p.maximum));
    ggbrFillLightIntensity_->setValue(int(p.defaultValue));
    ggbrFillLightIntensity_->setPageStep(10);
    col->addWidget(lblFillLightIntensity_);
    col->addWidget(ggbrFillLightIntensity_);
    col->addSpacing(12);

    auto* zoomRow = new QHBoxLayout;
    auto* lblScale = new QLabel(Q(lang::STR_SCALE));
    lblScale->setObjectName("lblScale");
    cmbbxZoom_ = new QComboBox;
    cmbbxZoom_->setObjectName("cmbbxZoom");
    for (int i = 1; i <= 8; ++i)
        cmbbxZoom_->addItem(QString("%1%").arg(i * 25));
    cmbbxZoom_->setCurrentIndex(kDefaultZoomIndex);
    zoomRow->addWidget(lblScale);
    zoomRow->addWidget(cmbbxZoom_, 1);
    col->addLayout(zoomRow);
    col->addStretch(1);

    btnApply_ = new QPushButton(Q(lang::BTN_APPLY));
    btnApply_->setObjectName("btnApply");
    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    col->addWidget(btnApply_);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(btnOK_);
    okRow->addWidget(btnCancel_);
    col->addLayout(okRow);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ImgvwWorkArea_, 1);
    layout->addWidget(panel);
    resize(1000, 680);
    // Before any gauge movement the label reads 0%.
    UpdateLabel(false);

    connect(btnOK_, &QPushButton::clicked, this, [this] {
        // The preview is what the user accepts: apply it, hand back the untouched image.
        Apply();
        accept();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply_, &QPushButton::clicked, this, &TfrmLighten::Apply);
    connect(btnLassoReset_, &QPushButton::clicked, this, [this] {
        // Does nothing unless the current selection is a lasso.
        if (TLassoSelection* lasso = LassoSelection()) lasso->Reset();
    });
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) ChangeSelection(TSelectionKind(id));
    });
    connect(cmbbxZoom_, &QComboBox::currentIndexChanged, this, &TfrmLighten::ChangeZoom);
    // The gauge acts on release, and at once on keys and the wheel; the label follows.
    connect(ggbrFillLightIntensity_, &QSlider::valueChanged, this, [this] {
        UpdateLabel(true);
        if (!ggbrFillLightIntensity_->isSliderDown()) ApplyIntensity();
    });
    connect(ggbrFillLightIntensity_, &QSlider::sliderReleased, this, &TfrmLighten::ApplyIntensity);
}

TfrmLighten::~TfrmLighten() {
    // The selection hooks the view's events: let it go while the view is there.
    selection_.reset();
}

bool TfrmLighten::LoadImage(const TBitmap32& picture) {
    // The old selection is dropped before its pixels are replaced.
    selection_.reset();
    try {
        // An oversize picture takes the same path as a real allocation failure. Both bitmaps end
        // up empty, which makes ApplyIntensity, Apply and ChangeSelection do nothing.
        if (picture.PixelCount() > MaxBrushPixels()) throw std::bad_alloc();
        CopyPixels(picture, untouched_);
        CopyPixels(picture, ImgvwWorkArea_->Bitmap());
    } catch (const std::bad_alloc&) {
        untouched_.SetSize(0, 0);
        ImgvwWorkArea_->Bitmap().SetSize(0, 0);
        QMessageBox::warning(this, windowTitle(), kTooLarge);
        return false;
    }
    {
        // The blocker restores signals at the end of the block, so zeroing the gauge does not run
        // ApplyIntensity.
        const QSignalBlocker quiet(ggbrFillLightIntensity_);
        ggbrFillLightIntensity_->setValue(0);
    }
    UpdateLabel(false);
    // Also copies untouched_ into the view and removes any selection.
    SelectKind(skNone);
    SetZoomIndex(kDefaultZoomIndex);
    // Called directly because setCurrentIndex emits nothing when the index is already 3.
    ChangeZoom(kDefaultZoomIndex);
    return true;
}

void TfrmLighten::PaintBackground(QPainter& p, const QRect& bitmapRect) {
    PaintSelectionBackdrop(p, ImgvwWorkArea_->rect(), bitmapRect,
                           !ImgvwWorkArea_->Bitmap().Empty());
}

TShapeSelection* TfrmLighten::ShapeSelection() const {
    // Null when there is no selection or it is a lasso.
    return dynamic_cast<TShapeSelection*>(selection_.get());
}

TLassoSelection* TfrmLighten::LassoSelection() const {
    return dynamic_cast<TLassoSelection*>(selection_.get());
}

bool TfrmLighten::ClosedSelection() const {
    if (ShapeSelection()) return true;
    const TLassoSelection* lasso = LassoSelection();
    return lasso && lasso->Closed(); // an open lasso counts as no selection
}

void TfrmLighten::SelectKind(TSelectionKind kind) {
    // The id is skipped if no button has it.
    QAbstractButton* b = kinds_->button(kind);
    if (!b) return;
    // Re-checking a checked button emits no toggle, so the selection is rebuilt directly to still
    // discard it and restore the view.
    if (b->isChecked())
        ChangeSelection(kind);
    else
        b->setChecked(true); // the button's toggle changes the selection
}

void TfrmLighten::ChangeSelection(TSelectionKind kind) {
    kind_ = kind;
    selection_.reset();
    // Any preview not yet applied is discarded here.
    CopyPixels(untouched_, ImgvwWorkArea_->Bitmap());
    btnLassoReset_->setVisible(kind == skLasso);
    // No selection is created on an empty picture.
    if (untouched_.Empty()) return;
    TImage32* view = ImgvwWorkArea_;
    switch (kind) {
    case skEllipse:
        selection_ = std::make_unique<TEllipticalSelection>(view);
        break;
    case skRectangle:
        selection_ = std::make_unique<TRectangularSelection>(view);
        break;
    case skRoundRect:
        selection_ = std::make_unique<TRoundRectangularSelection>(view);
        break;
    case skLasso:
        selection_ = std::make_unique<TLassoSelection>(view);
        break;
    case skNone:
        break;
    }
}

void TfrmLighten::SetZoomIndex(int index) {
    cmbbxZoom_->setCurrentIndex(std::clamp(index, 0, cmbbxZoom_->count() - 1));
}

void TfrmLighten::ChangeZoom(int index) {
    // Same mapping as the list: index 0 gives 0.25, index 7 gives 2.0.
    ImgvwWorkArea_->SetScale((index + 1) * 0.25);
    // The selection's outline is redrawn at the new scale.
    if (TShapeSelection* shape = ShapeSelection()) shape->Redraw();
    if (TLassoSelection* lasso = LassoSelection()) lasso->Rescale();
}

int TfrmLighten::Intensity() const {
    return ggbrFillLightIntensity_->value();
}

void TfrmLighten::UpdateLabel(bool moving) {
    // The texts of the original: "0%" at the start, "N %" once the gauge moved.
    lblFillLightIntensity_->setText(
        Q(lang::STR_FILL_LIGHT) +
        (moving ? QString(": %1 %").arg(ggbrFillLightIntensity_->value()) : QString(": 0%")));
}

void TfrmLighten::ApplyIntensity() {
    if (untouched_.Empty()) return;
    // Each call starts again from untouched_, so repeated changes never stack glow; at 0 the
    // untouched pixels show.
    const int p = Intensity();
    TBusyCursor busy;
    if (ClosedSelection()) {
        // Inside a closed selection only the processed bitmap is relit, and the selection updates
        // the view.
        TBitmap32& processed = selection_->Processed();
        CopyPixels(untouched_, processed);
        if (p > 0) LightenGlow(processed, p);
        selection_->UpdateView();
        return;
    }
    // No selection (or an open lasso): the whole picture; at 0 the untouched one.
    TBitmap32& view = ImgvwWorkArea_->Bitmap();
    view.BeginUpdate();
    CopyPixels(untouched_, view);
    if (p > 0) LightenGlow(view, p);
    view.EndUpdate();
}

void TfrmLighten::Apply() {
    // Returns at once when nothing is loaded.
    if (untouched_.Empty()) return;
    // Commit writes the selection's processed pixels into untouched_; otherwise the whole view
    // bitmap becomes the new untouched_.
    if (ClosedSelection())
        selection_->Commit(&untouched_);
    else
        CopyPixels(ImgvwWorkArea_->Bitmap(), untouched_);
    // Dropping the selection shows untouched_, now lit, in the view; the gauge keeps its value.
    SelectKind(skNone);
}

} // namespace pixmora
