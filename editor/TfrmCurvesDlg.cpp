/*
 * Builds the curves dialog, a 256 by 256 graph with two strips beside it, and sends mouse work on
 * the graph to a TgmCurvesTool. The tool is built from the copied source_ when the dialog is shown
 * and dropped in done, so every handler checks tool_ first. Presses, moves and releases are mapped
 * to 0..255 graph coordinates and passed to the tool. While the button is held, the graph and X
 * strip are redrawn; on release, the curves run over result_ and it goes to onPreview_. Channel,
 * curve type, scale and reset controls change the tool and redraw what they affect.
 */
#include "TfrmCurvesDlg.h"

#include "AdjustWidgets.h"
#include "Language.h"
#include "QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace pixmora {

namespace {

// Makes a checkable 16-pixel icon button; callers put each pair in an exclusive QButtonGroup, so
// one of the pair stays checked.
QToolButton* Toggle(const char* name, AdjustGlyph glyph, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setIcon(MakeAdjustIcon(glyph));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    return b;
}
} // namespace

TfrmCurvesDlg::TfrmCurvesDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : QDialog(parent), source_(source), result_(source), onPreview_(std::move(onPreview)) {
    setObjectName("frmCurvesDlg");
    setWindowTitle(Q(lang::STR_CURVES));

    cmbbxCurvesChannel_ = new QComboBox;
    cmbbxCurvesChannel_->setObjectName("cmbbxCurvesChannel");
    for (const std::string* s :
         {&lang::STR_VALUE, &lang::STR_RED, &lang::STR_GREEN, &lang::STR_BLUE})
        cmbbxCurvesChannel_->addItem(Q(*s));
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(new QLabel(Q(lang::STR_CHANNEL)));
    channelRow->addWidget(cmbbxCurvesChannel_);
    channelRow->addStretch();

    img32Graph_ = MakeBitmapView(256, 256);
    img32Graph_->setObjectName("img32Graph");
    img32Graph_->SetViewCursor(Qt::CrossCursor);
    img32YRange_ = MakeBitmapView(12, 256);
    img32YRange_->setObjectName("img32YRange");
    img32XRange_ = MakeBitmapView(256, 12);
    img32XRange_->setObjectName("img32XRange");
    auto* graph = new QGridLayout;
    graph->setSpacing(3);
    graph->addWidget(img32YRange_, 0, 0);
    graph->addWidget(img32Graph_, 0, 1);
    graph->addWidget(img32XRange_, 1, 1);

    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnOK_->setObjectName("btnOK");
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    btnCurveChannelRest_ = new QPushButton(Q(lang::BTN_RESET_CHANNEL));
    btnCurveChannelRest_->setObjectName("btnCurveChannelRest");
    btnCurvesResetAllChannels_ = new QPushButton(Q(lang::BTN_RESET));
    btnCurvesResetAllChannels_->setObjectName("btnCurvesResetAllChannels");

    auto* typeBox = new QGroupBox(Q(lang::STR_CURVES_TYPE));
    auto* typeLayout = new QHBoxLayout(typeBox);
    btnSmooth_ = Toggle("btnSmooth", AdjustGlyph::SmoothCurve, QString());
    btnFree_ = Toggle("btnFree", AdjustGlyph::FreeCurve, QString());
    auto* typeGroup = new QButtonGroup(this);
    // The group ids are the tool's curve type constants, passed unchanged to SetCurveType.
    typeGroup->addButton(btnSmooth_, TgmCurves::ctSmooth);
    typeGroup->addButton(btnFree_, TgmCurves::ctFree);
    typeLayout->addWidget(btnSmooth_);
    typeLayout->addWidget(btnFree_);
    typeLayout->addStretch();

    btnLinear_ = Toggle("btnLinear", AdjustGlyph::LinearHistogram, Q(lang::STR_LINER));
    btnLogarithmic_ = Toggle("btnLogarithmic", AdjustGlyph::LogHistogram, Q(lang::STR_Logarithmic));
    auto* scaleGroup = new QButtonGroup(this);
    // Id 0 (linear) and id 1 (logarithmic) go straight to SetHistogramScale.
    scaleGroup->addButton(btnLinear_, 0);
    scaleGroup->addButton(btnLogarithmic_, 1);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(btnLinear_);
    scaleRow->addWidget(btnLogarithmic_);
    scaleRow->addStretch();

    lblX_ = new QLabel;
    lblX_->setObjectName("lblX");
    lblY_ = new QLabel;
    lblY_->setObjectName("lblY");
    lblX_->setMinimumWidth(60);

    auto* side = new QVBoxLayout;
    side->addWidget(btnOK_);
    side->addWidget(btnCancel_);
    side->addSpacing(8);
    side->addWidget(btnCurveChannelRest_);
    side->addWidget(btnCurvesResetAllChannels_);
    side->addSpacing(8);
    side->addWidget(typeBox);
    side->addLayout(scaleRow);
    side->addStretch();
    side->addWidget(lblX_);
    side->addWidget(lblY_);

    auto* left = new QVBoxLayout;
    left->addLayout(channelRow);
    left->addLayout(graph);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(6);
    layout->addLayout(side);
    // The dialog is held at its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK keeps the last previewed picture; it needs no handler of its own.
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbbxCurvesChannel_, &QComboBox::activated, this, &TfrmCurvesDlg::ChannelChosen);
    connect(typeGroup, &QButtonGroup::idClicked, this, [this](int type) {
        if (!tool_) return;
        tool_->SetCurveType(type);
        Draw(dfAll);
    });
    connect(scaleGroup, &QButtonGroup::idClicked, this, [this](int scale) {
        if (!tool_) return;
        tool_->SetHistogramScale(scale);
        // A scale change redraws only the graph view, while a type change redraws all three.
        Draw(dfGraph);
    });
    connect(btnCurveChannelRest_, &QPushButton::clicked, this, [this] {
        if (!tool_) return;
        // Resets preview at once, unlike point edits, which preview only on release.
        tool_->ResetChannel();
        Draw(dfAll);
        Preview();
    });
    connect(btnCurvesResetAllChannels_, &QPushButton::clicked, this, [this] {
        if (!tool_) return;
        tool_->ResetAllChannels();
        Draw(dfAll);
        Preview();
    });
    // The view callbacks turn widget positions into bitmap positions; Map then scales those to
    // 0..255.
    img32Graph_->onMouseDown = [this](const TViewMouseEvent& e) {
        GraphPressed(ViewBitmapPos(*img32Graph_, e), e.button);
    };
    img32Graph_->onMouseMove = [this](const TViewMouseEvent& e) {
        GraphMoved(ViewBitmapPos(*img32Graph_, e), e.buttons);
    };
    img32Graph_->onMouseUp = [this](const TViewMouseEvent& e) {
        GraphReleased(ViewBitmapPos(*img32Graph_, e), e.button);
    };
}

TfrmCurvesDlg::~TfrmCurvesDlg() = default;

void TfrmCurvesDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A repeated show while the tool exists does nothing; after done, the next show builds a new
    // tool from source_, so curves start fresh on each use.
    if (tool_) return;
    lblX_->clear();
    lblY_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tool_ = std::make_unique<TgmCurvesTool>(source_);
    tool_->Histogram(); // counted once, now, behind the busy cursor
    QApplication::restoreOverrideCursor();
    // Setting these in code does not emit activated or idClicked, so these lines change only the
    // controls and not the tool.
    cmbbxCurvesChannel_->setCurrentIndex(0);
    btnLinear_->setChecked(true);
    btnSmooth_->setChecked(true);
    Draw(dfAll);
}

void TfrmCurvesDlg::done(int r) {
    QDialog::done(r);
    tool_.reset();
}

// Each flag bit redraws one view into its bitmap and marks it changed; dfAll (7) redraws all
// three.
void TfrmCurvesDlg::Draw(int flags) {
    if (!tool_) return;
    if (flags & dfGraph) {
        tool_->DrawGraph(img32Graph_->Bitmap());
        img32Graph_->Changed();
    }
    if (flags & dfXRange) {
        tool_->DrawXRange(img32XRange_->Bitmap());
        img32XRange_->Changed();
    }
    if (flags & dfYRange) {
        tool_->DrawYRange(img32YRange_->Bitmap());
        img32YRange_->Changed();
    }
}

// A 3-pixel border on each side is left out. With a 256-wide bitmap, x = 3 maps to 0, x = 253 to
// 255, and x = 128 to 125 / 250 × 255 = 127.5, which rounds to 128. Positions in the border clamp
// to 0 or 255.
void TfrmCurvesDlg::Map(QPointF pos, int& x, int& y) const {
    const double w = img32Graph_->Bitmap().Width(), h = img32Graph_->Bitmap().Height();
    x = std::clamp(int(std::nearbyint((pos.x() - 3) / (w - 6) * 255)), 0, 255);
    y = std::clamp(int(std::nearbyint((pos.y() - 3) / (h - 6) * 255)), 0, 255);
}

void TfrmCurvesDlg::GraphPressed(QPointF pos, Qt::MouseButton button) {
    if (!tool_ || button != Qt::LeftButton) return;
    int x, y;
    Map(pos, x, y);
    tool_->MouseDown(x, y);
    // held_ marks a drag the tool has started, so moves go to MouseMove and only a matching
    // release calls MouseUp.
    held_ = true;
    // The Y strip is not redrawn during a drag.
    Draw(dfGraph | dfXRange);
}

void TfrmCurvesDlg::GraphMoved(QPointF pos, Qt::MouseButtons) {
    if (!tool_) return;
    int x, y;
    Map(pos, x, y);
    // Without a held button, a move only updates the cursor, and only for smooth curves; on a free
    // curve the cursor stays as it is.
    if (held_) {
        tool_->MouseMove(x, y);
        Draw(dfGraph | dfXRange);
    } else if (tool_->Curves().CurveType[tool_->Channel()] == TgmCurves::ctSmooth) {
        // An empty slot under the mouse: a press there adds a point.
        img32Graph_->SetViewCursor(tool_->SlotUnderIsEmpty(x) ? Qt::SizeAllCursor
                                                              : Qt::CrossCursor);
    }
    // The labels show the mapped coordinates on every move, held or not.
    lblX_->setText(QString::asprintf("X: %d", x));
    lblY_->setText(QString::asprintf("Y: %d", y));
}

void TfrmCurvesDlg::GraphReleased(QPointF, Qt::MouseButton button) {
    // A release of another button, or one with no press before it, is ignored, so Preview runs
    // once per drag.
    if (!tool_ || button != Qt::LeftButton || !held_) return;
    held_ = false;
    tool_->MouseUp();
    img32Graph_->SetViewCursor(Qt::CrossCursor);
    Preview();
}

void TfrmCurvesDlg::ChannelChosen(int channel) {
    if (!tool_) return;
    tool_->SetChannel(channel);
    // The channel takes the tool's curve type, without picking points.
    auto& types = tool_->Curves().CurveType;
    if (types[channel] != tool_->CurveType()) types[channel] = tool_->CurveType();
    // The histogram view is redrawn for the new channel before the views are drawn from it.
    tool_->Histogram().DrawView(channel);
    Draw(dfAll);
}

void TfrmCurvesDlg::Preview() {
    // There is no tool_ check here; every caller checks tool_ before calling. The whole result_ is
    // recomputed over the RGB channels on each call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tool_->Execute(result_, chRGB);
    QApplication::restoreOverrideCursor();
    // With no callback, the result is only kept in result_ for Result().
    if (onPreview_) onPreview_(result_);
}

} // namespace pixmora
