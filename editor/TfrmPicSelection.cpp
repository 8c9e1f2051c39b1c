/*
 * Shows a copy of a picture in a zoomable view and lets the user place one selection tool on it,
 * chosen by five radio buttons and owned by selection_. Every change of kind restores the view's
 * bitmap from source_ before a new tool is built against the view, so a new tool always starts on
 * the uncut picture. Apply crops source_ through the current tool, shows the result and goes back
 * to None. OK does the same and then accepts. Until LoadImage runs, every control of the side
 * panel is hidden.
 */
#include "TfrmPicSelection.h"

#include "GradientMasks.h"
#include "ImageView.h"
#include "Language.h"
#include "QtBridge.h"
#include "QtText.h"
#include "SelectionTools.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <new>

namespace pixmora {

namespace {
// Matches the combo box items one to one, so index 1 is 0.5, the zoom LoadImage starts at.
constexpr std::array<double, 7> kScales{0.25, 0.5, 0.75, 1, 1.25, 1.5, 2};
constexpr int kSmallestSide = 16; // pictures this small or smaller get no selection
// The language table is fixed; this message is in English.
const char* const kTooLarge = "The picture is too large for a selection.";

} // namespace

TfrmPicSelection::TfrmPicSelection(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPicSelection");
    setWindowTitle(Q(lang::STR_PIC_SELECTION));
    setSizeGripEnabled(true);

    ImgvwWorkArea_ = new TImgView32;
    ImgvwWorkArea_->setObjectName("ImgvwWorkArea");
    ImgvwWorkArea_->SetResampler(TViewResampler::Nearest);
    ImgvwWorkArea_->SetScrollBarsVisible(true);
    ImgvwWorkArea_->SetScale(1);
    ImgvwWorkArea_->setMinimumSize(320, 240);
    // The view calls this stage to paint what lies behind the bitmap.
    ImgvwWorkArea_->SetBackgroundStage(
        [this](QPainter& p, const QRect& bitmapRect) { PaintBackground(p, bitmapRect); });

    auto* panel = new QWidget;
    panel->setObjectName("pnlRight");
    panel->setFixedWidth(185);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 0, 0, 0);

    lblImageScale_ = new QLabel(Q(lang::STR_SCALE));
    lblImageScale_->setObjectName("lblImageScale");
    cmbbxImageScale_ = new QComboBox;
    cmbbxImageScale_->setObjectName("cmbbxImageScale");
    for (const char* item : {"25%", "50%", "75%", "100%", "125%", "150%", "200%"})
        cmbbxImageScale_->addItem(item);
    col->addWidget(lblImageScale_);
    col->addWidget(cmbbxImageScale_);
    col->addSpacing(12);

    // Each radio button is added to the column when it is made, so the order of the calls below is
    // the order on screen.
    const auto radio = [&](const char* name, const std::string& text) {
        auto* r = new QRadioButton(Q(text));
        r->setObjectName(name);
        col->addWidget(r);
        return r;
    };
    rdbtnNone_ = radio("rdbtnNone", lang::STR_NONE);
    rdbtnElliptical_ = radio("rdbtnElliptical", lang::STR_ELLIPSE);
    rdbtnRectangular_ = radio("rdbtnRectangular", lang::STR_RECTANGLE);
    rdbtnRoundRect_ = radio("rdbtnRoundRect", lang::STR_ROUNDRECT);
    rdbtnLasso_ = radio("rdbtnLasso", lang::STR_Lasso);
    rdbtnNone_->setChecked(true);
    // The group makes the five buttons exclusive. Its buttonToggled signal fires for the button
    // going off as well as the one going on.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r :
         {rdbtnNone_, rdbtnElliptical_, rdbtnRectangular_, rdbtnRoundRect_, rdbtnLasso_})
        group->addButton(r);

    btnLassoReset_ = new QPushButton(Q(lang::BTN_RESET));
    btnLassoReset_->setObjectName("btnLassoReset");
    col->addWidget(btnLassoReset_);
    col->addStretch(1);

    btnCommit_ = new QPushButton(Q(lang::BTN_APPLY));
    btnCommit_->setObjectName("btnCommit");
    btnSave_ = new QPushButton(Q(lang::BTN_OK));
    btnSave_->setObjectName("btnSave");
    btnSave_->setDefault(true);
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    col->addWidget(btnCommit_);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(btnSave_);
    okRow->addWidget(btnCancel_);
    col->addLayout(okRow);

    // The panel starts empty. LoadImage shows all of these except the lasso reset button, whose
    // visibility only ChangeSelection sets.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblImageScale_, cmbbxImageScale_, rdbtnNone_, rdbtnElliptical_, rdbtnRectangular_,
             rdbtnRoundRect_, rdbtnLasso_, btnLassoReset_, btnCommit_, btnSave_, btnCancel_})
        w->setVisible(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ImgvwWorkArea_, 1);
    layout->addWidget(panel);
    resize(900, 620);

    // Reacting only to the button that turns on runs ChangeSelection once per change, not twice.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on) ChangeSelection();
    });
    connect(cmbbxImageScale_, &QComboBox::currentIndexChanged, this,
            [this] { cmbbxImageScaleChange(); });
    connect(btnCommit_, &QPushButton::clicked, this, [this] { btnCommitClick(); });
    connect(btnSave_, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLassoReset_, &QPushButton::clicked, this, [this] {
        // For any kind other than the lasso the cast gives null, so the button does nothing.
        if (TLassoSelection* lasso = LassoSelection()) lasso->Reset();
    });
}

TfrmPicSelection::~TfrmPicSelection() {
    // The selection holds the view's handlers: it goes before the view.
    selection_.reset();
}

void TfrmPicSelection::PaintBackground(QPainter& p, const QRect& bitmapRect) {
    // Passes the whole view area, the bitmap's place in it, and whether a picture is loaded.
    PaintSelectionBackdrop(p, ImgvwWorkArea_->rect(), bitmapRect,
                           !ImgvwWorkArea_->Bitmap().Empty());
}

const TBitmap32& TfrmPicSelection::WorkImage() const {
    return ImgvwWorkArea_->Bitmap();
}

TShapeSelection* TfrmPicSelection::ShapeSelection() const {
    // Null when there is no tool or when the tool is of another kind. Callers test the pointer.
    return dynamic_cast<TShapeSelection*>(selection_.get());
}

TLassoSelection* TfrmPicSelection::LassoSelection() const {
    return dynamic_cast<TLassoSelection*>(selection_.get());
}

// Reads the radio buttons, not selection_, so it reports the chosen kind even when ChangeSelection
// made no tool.
TfrmPicSelection::TKind TfrmPicSelection::Kind() const {
    if (rdbtnElliptical_->isChecked()) return skElliptical;
    if (rdbtnRectangular_->isChecked()) return skRectangular;
    if (rdbtnRoundRect_->isChecked()) return skRoundRect;
    if (rdbtnLasso_->isChecked()) return skLasso;
    return skNone;
}

void TfrmPicSelection::SelectKind(TKind kind) {
    QRadioButton* const buttons[] = {rdbtnNone_, rdbtnElliptical_, rdbtnRectangular_,
                                     rdbtnRoundRect_, rdbtnLasso_};
    // Indexing by kind relies on the enum order matching this array, with skNone as 0 through
    // skLasso as 4.
    QRadioButton* b = buttons[kind];
    // setChecked on a button that is already checked emits no toggle, so the selection is rebuilt
    // directly in that case.
    if (b->isChecked())
        ChangeSelection();
    else
        b->setChecked(true); // its toggle runs the selection change
}

void TfrmPicSelection::SetZoomIndex(int index) {
    // Out-of-range indexes are pulled to the ends, for example 9 becomes 6 (200 %) and -1 becomes
    // 0 (25 %).
    cmbbxImageScale_->setCurrentIndex(std::clamp(index, 0, int(kScales.size()) - 1));
}

void TfrmPicSelection::LoadImage(const TBitmap32& picture) {
    source_.Assign(picture);
    source_.SetDrawMode(dmBlend);
    selection_.reset();
    ImgvwWorkArea_->Bitmap().Assign(source_);
    // Going to None rebuilds through ChangeSelection, which copies source_ into the view again.
    SelectKind(skNone);
    // setCurrentIndex emits no change when the index is already 1, so the scale is applied
    // directly in that case. Either way the view ends at 0.5.
    if (cmbbxImageScale_->currentIndex() == 1)
        cmbbxImageScaleChange();
    else
        SetZoomIndex(1);
    // The lasso reset button is left out here because ChangeSelection decides its visibility.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblImageScale_, cmbbxImageScale_, rdbtnNone_, rdbtnElliptical_, rdbtnRectangular_,
             rdbtnRoundRect_, rdbtnLasso_, btnCommit_, btnSave_, btnCancel_})
        w->setVisible(true);
}

void TfrmPicSelection::ChangeSelection() {
    // Restoring the picture and dropping the old tool first means each tool starts on the uncut
    // picture.
    ImgvwWorkArea_->Bitmap().Assign(source_);
    selection_.reset();
    const TKind kind = Kind();
    const TBitmap32& image = ImgvwWorkArea_->Bitmap();
    // Both sides must exceed the limit, so a 17 × 400 picture gets a tool and a 16 × 400 picture
    // does not.
    if (kind != skNone && image.Width() > kSmallestSide && image.Height() > kSmallestSide) {
        try {
            switch (kind) {
            case skElliptical:
                selection_ = std::make_unique<TEllipticalSelection>(ImgvwWorkArea_);
                break;
            case skRectangular:
                selection_ = std::make_unique<TRectangularSelection>(ImgvwWorkArea_);
                break;
            case skRoundRect:
                selection_ = std::make_unique<TRoundRectangularSelection>(ImgvwWorkArea_);
                break;
            case skLasso:
                selection_ = std::make_unique<TLassoSelection>(ImgvwWorkArea_);
                break;
            case skNone:
                break;
            }
        } catch (const std::bad_alloc&) {
            selection_.reset();
            ImgvwWorkArea_->Bitmap().Assign(source_);
            QMessageBox::warning(this, windowTitle(), kTooLarge);
        }
    }
    // Follows the chosen kind, so the button also shows when no lasso could be made.
    btnLassoReset_->setVisible(kind == skLasso);
}

void TfrmPicSelection::cmbbxImageScaleChange() {
    // currentIndex can be -1 when the box has no current item, so the index is clamped before it
    // indexes kScales.
    const int i = std::clamp(cmbbxImageScale_->currentIndex(), 0, int(kScales.size()) - 1);
    ImgvwWorkArea_->SetScale(kScales[std::size_t(i)]);
    try {
        // An existing tool follows the new zoom: shapes redraw and the lasso rescales.
        if (TShapeSelection* shape = ShapeSelection()) shape->Redraw();
        if (TLassoSelection* lasso = LassoSelection()) lasso->Rescale();
    } catch (const std::bad_alloc&) {
        // The outline at this zoom does not fit: no selection rather than a broken one.
        SelectKind(skNone);
        QMessageBox::warning(this, windowTitle(), kTooLarge);
    }
}

void TfrmPicSelection::btnCommitClick() {
    // Without a tool source_ stays as it is. In both cases the view then shows source_, and None
    // rebuilds from it.
    if (selection_) selection_->Crop(source_);
    ImgvwWorkArea_->Bitmap().Assign(source_);
    SelectKind(skNone);
}

void TfrmPicSelection::btnSaveClick() {
    // OK is Apply followed by accept, so after the dialog closes WorkImage holds the cut picture.
    btnCommitClick();
    accept();
}

} // namespace pixmora
