/*
 * A brush-based image warp dialog built around a TWarpEngine. LoadImage puts a copy of the picture
 * in the engine. Presses, moves and timer ticks on the view then call BeginStroke, Dab and Repeat,
 * and ShowRect copies each returned rectangle from the engine's image into the view's bitmap;
 * ShowAll copies the whole image after a rescale, undo or reset. The gauges feed RebuildBrush,
 * which pushes size, parameter and brush shape into the engine and redraws the outline and the
 * mesh preview. Each press first pushes an undo state, and release hands it the stroke's cells;
 * loaded_ gates strokes, rescaling and reset until a load succeeds.
 */
#include "TfrmImageWarp.h"

#include "CheckerBackdrop.h"
#include "EditorHost.h"
#include "EffectBrush.h"
#include "Icons.h"
#include "ImageView.h"
#include "Language.h"
#include "PicDocument.h"
#include "QtBridge.h"
#include "QtText.h"
#include "WarpMesh.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace pixmora {

namespace {

constexpr int kMeshSide = 150; // the mesh preview, in control pixels
// Index 3 maps through (index + 1) * 0.25 to a view scale of 1.0, the 100 % entry.
constexpr int kDefaultZoomIndex = 3;

// Range and start come from the parameter table, truncated to int; one page step moves the gauge
// by 10.
QSlider* Gauge(const char* name, const TAdjustParam& p) {
    auto* g = new QSlider(Qt::Horizontal);
    g->setObjectName(name);
    g->setRange(int(p.minimum), int(p.maximum));
    g->setValue(int(p.defaultValue));
    g->setPageStep(10);
    return g;
}

QLabel* Label(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    return l;
}

// Runs `work` behind the busy cursor.
template <class Work> void Busy(Work&& work) {
    // The cursor is restored on both the normal and the throwing path before rethrowing, so the
    // override-cursor stack stays balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace

TfrmImageWarp::TfrmImageWarp(QWidget* parent) : QDialog(parent) {
    using namespace warpparams;
    setObjectName("frmImageWarp");
    setWindowTitle(Q(lang::BTN_IMAGE_WRAP));
    setSizeGripEnabled(true);

    DstImg_ = new TImgView32;
    DstImg_->setObjectName("DstImg");
    // The brush outline is the cursor.
    DstImg_->SetViewCursor(Qt::BlankCursor);
    DstImg_->setMinimumSize(320, 240);
    // Enter and Leave on the view reach eventFilter, which hides the outline on leave and rebuilds
    // the brush on enter.
    DstImg_->installEventFilter(this);
    // Checker squares everywhere: gaps the warp pulls into the picture show through.
    DstImg_->SetBackgroundStage([](QPainter& p, const QRect& bitmapRect) {
        p.setBrushOrigin(bitmapRect.topLeft());
        p.fillRect(p.window(), CheckerTile());
    });
    // Coordinates arrive in control pixels; BrushCorner turns them into bitmap positions.
    DstImg_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e.x, e.y, e.button); };
    DstImg_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e.x, e.y); };
    DstImg_->onMouseUp = [this](const TViewMouseEvent&) { MouseUp(); };
    outline_ = DstImg_->AddLayer<TBrushLayer>();

    timer_ = new QTimer(this);
    timer_->setObjectName("tmrRepeat");
    // The interval is set by ApplyRate and MouseDown; only MouseDown starts the timer.
    connect(timer_, &QTimer::timeout, this, &TfrmImageWarp::TimerDab);

    // --- the right-hand panel ---
    auto* panel = new QWidget;
    panel->setObjectName("pnlRight");
    panel->setFixedWidth(250);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 0, 0, 0);

    auto* grpMode = new QGroupBox(Q(lang::STR_MODE));
    grpMode->setObjectName("grpMode");
    auto* modeGrid = new QGridLayout(grpMode);
    modeGrid->setSpacing(2);
    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    struct ToolDef {
        const char* name;
        EditorIcon icon;
        QString text;
    };
    // Row i becomes button id i, and Tool() casts that id straight to TWarpTool, so this order
    // must match the enum's order.
    const ToolDef defs[kWarpToolCount] = {
        {"btnWarp", EditorIcon::WarpPush, Q(lang::STR_WARP)},
        {"btnZoomIn", EditorIcon::WarpZoomIn, Q(lang::STR_ZOOMIN)},
        {"btnZoomOut", EditorIcon::WarpZoomOut, Q(lang::STR_ZOOMOUT)},
        {"btnTwirlCW", EditorIcon::WarpTwirlCW, Q(lang::STR_TWIRL) + " CW"},
        {"btnTwirlCCW", EditorIcon::WarpTwirlCCW, Q(lang::STR_TWIRL) + " CCW"},
        {"btnFlower", EditorIcon::WarpFlower, Q(lang::STR_FLOWER)},
    };
    for (int i = 0; i < kWarpToolCount; ++i) {
        auto* b = new QToolButton;
        b->setObjectName(defs[i].name);
        b->setIcon(MakeEditorIcon(defs[i].icon));
        b->setIconSize(QSize(24, 24));
        b->setText(defs[i].text);
        b->setToolTip(defs[i].text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools_->addButton(b, i);
        // Two columns: six tools fill three rows, e.g. tool 3 lands at row 1, column 1.
        modeGrid->addWidget(b, i / 2, i % 2);
        toolButtons_[i] = b;
    }
    // This is checked before idToggled is connected, so ToolChanged is called by hand at the end
    // of the constructor.
    toolButtons_[0]->setChecked(true);
    col->addWidget(grpMode);

    const auto row = [](QVBoxLayout* layout, QLabel* label, QSlider* gauge) {
        layout->addWidget(label);
        layout->addWidget(gauge);
    };
    lblParam_ = Label("lblParam");
    ggbrParam_ = Gauge("ggbrParam", kParam);
    lblRate_ = Label("lblRate");
    ggbrRate_ = Gauge("ggbrRate", kRate);
    lblScale_ = Label("lblResampleScale");
    ggbrScale_ = Gauge("ggbrScale", kScale);
    row(col, lblParam_, ggbrParam_);
    row(col, lblRate_, ggbrRate_);
    row(col, lblScale_, ggbrScale_);

    auto* grpBrush = new QGroupBox(Q(lang::STR_BRUSH));
    grpBrush->setObjectName("grpBrush");
    auto* brushCol = new QVBoxLayout(grpBrush);
    lblSize_ = Label("lblSize");
    ggbrSize_ = Gauge("ggbrSize", kSize);
    lblPressure_ = Label("lblPressure");
    ggbrPressure_ = Gauge("ggbrPressure", kPressure);
    lblFeather_ = Label("lblFeather");
    ggbrFeather_ = Gauge("ggbrFeather", kFeather);
    lblPinch_ = Label("lblPinch");
    ggbrPinch_ = Gauge("ggbrPinch", kPinch);
    row(brushCol, lblSize_, ggbrSize_);
    row(brushCol, lblPressure_, ggbrPressure_);
    row(brushCol, lblFeather_, ggbrFeather_);
    row(brushCol, lblPinch_, ggbrPinch_);
    auto* lblMesh = new QLabel(Q(lang::STR_MESH));
    lblMesh->setObjectName("lblMesh");
    brushCol->addWidget(lblMesh);
    BrushMeshPreview_ = new TImage32;
    BrushMeshPreview_->setObjectName("BrushMeshPreview");
    BrushMeshPreview_->setFixedSize(kMeshSide, kMeshSide);
    BrushMeshPreview_->installEventFilter(this);
    brushCol->addWidget(BrushMeshPreview_, 0, Qt::AlignHCenter);
    col->addWidget(grpBrush);
    col->addStretch(1);

    // --- the bottom bar ---
    auto* bottom = new QHBoxLayout;
    auto* lblZoom = new QLabel(Q(lang::STR_SCALE));
    lblZoom->setObjectName("lblScale");
    cmbbxZoom_ = new QComboBox;
    cmbbxZoom_->setObjectName("cmbbxZoom");
    for (int i = 1; i <= 8; ++i)
        cmbbxZoom_->addItem(QString("%1%").arg(i * 25));
    cmbbxZoom_->setCurrentIndex(kDefaultZoomIndex);
    btnUndo_ = new QPushButton(Q(lang::BTN_UNDO));
    btnUndo_->setObjectName("btnUndo");
    btnReset_ = new QPushButton(Q(lang::BTN_RESET));
    btnReset_->setObjectName("btnReset");
    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    bottom->addWidget(lblZoom);
    bottom->addWidget(cmbbxZoom_);
    bottom->addStretch(1);
    for (QPushButton* b : {btnUndo_, btnReset_, btnOK_, btnCancel_})
        bottom->addWidget(b);
    // Stays off until the first stroke pushes an undo state.
    btnUndo_->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(DstImg_, 1);
    top->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(1200, 800);

    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUndo_, &QPushButton::clicked, this, &TfrmImageWarp::Undo);
    connect(btnReset_, &QPushButton::clicked, this, &TfrmImageWarp::Reset);
    // idToggled fires for the button turning off as well as the one turning on; only the latter
    // rebuilds.
    connect(tools_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) ToolChanged();
    });
    connect(cmbbxZoom_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // For example, index 5 gives scale 1.5; the brush is rebuilt so the outline radius follows
        // the zoom.
        DstImg_->SetScale((index + 1) * 0.25);
        RebuildBrush();
    });
    // Size, parameter, rate and scale act on release (and at once on keys and the
    // wheel); while the size is dragged the outline shows it in the middle.
    connect(ggbrSize_, &QSlider::valueChanged, this, [this](int v) {
        UpdateLabels();
        // A keyboard or wheel change rebuilds at once. A drag only resizes the outline, centered
        // in the view, until sliderReleased rebuilds.
        if (!ggbrSize_->isSliderDown()) {
            RebuildBrush();
            return;
        }
        const QRect vp = DstImg_->rect();
        outline_->SetRadius(OutlineRadius(v));
        outline_->MoveTo(vp.center().x(), vp.center().y());
    });
    for (QSlider* g : {ggbrParam_, ggbrRate_}) {
        connect(g, &QSlider::valueChanged, this, [this, g] {
            UpdateLabels();
            if (!g->isSliderDown()) RebuildBrush();
        });
    }
    // Completes the rebuild deferred while these gauges were dragged.
    for (QSlider* g : {ggbrSize_, ggbrParam_, ggbrRate_})
        connect(g, &QSlider::sliderReleased, this, &TfrmImageWarp::RebuildBrush);
    connect(ggbrScale_, &QSlider::valueChanged, this, [this] {
        UpdateLabels();
        if (!ggbrScale_->isSliderDown()) ApplyScale();
    });
    connect(ggbrScale_, &QSlider::sliderReleased, this, &TfrmImageWarp::ApplyScale);
    // Pressure, feather and pinch rebuild on every change, dragging included.
    for (QSlider* g : {ggbrPressure_, ggbrFeather_, ggbrPinch_}) {
        connect(g, &QSlider::valueChanged, this, [this] {
            UpdateLabels();
            RebuildBrush();
        });
    }

    UpdateLabels();
    // Sets the enabled state of the parameter and rate gauges and builds the brush, even before a
    // picture is loaded.
    ToolChanged();
}

TfrmImageWarp::~TfrmImageWarp() = default;

bool TfrmImageWarp::LoadImage(const TBitmap32& picture) {
    QString failure;
    Busy([&] {
        try {
            // Exceptions are caught inside Busy, so the cursor is back to normal before the
            // warning shows.
            engine_.Load(picture);
        } catch (const TBrushTooLarge& e) {
            failure = QString::fromStdString(e.what());
        } catch (const std::bad_alloc&) {
            failure = "There is not enough memory to warp this picture.";
        }
    });
    loaded_ = failure.isEmpty();
    if (!loaded_) {
        // The warning is parented to the caller's window when there is one.
        QMessageBox::warning(parentWidget() ? parentWidget() : this, windowTitle(), failure);
        return false;
    }
    DstImg_->SetBitmap(engine_.Image());
    // Signals are blocked because loaded_ is already true: a valueChanged here would run
    // ApplyScale on the fresh engine.
    ggbrScale_->blockSignals(true);
    ggbrScale_->setValue(int(warpparams::kScale.defaultValue));
    ggbrScale_->blockSignals(false);
    UpdateLabels();
    RebuildBrush();
    return true;
}

const TBitmap32& TfrmImageWarp::WorkImage() const {
    return DstImg_->Bitmap();
}

TWarpTool TfrmImageWarp::Tool() const {
    // checkedId is -1 when no button is checked; that falls back to id 0, the first tool.
    return TWarpTool(std::max(tools_->checkedId(), 0));
}

void TfrmImageWarp::SelectTool(TWarpTool tool) {
    toolButtons_[std::clamp(int(tool), 0, kWarpToolCount - 1)]->setChecked(true);
}

void TfrmImageWarp::SetZoomIndex(int index) {
    cmbbxZoom_->setCurrentIndex(std::clamp(index, 0, cmbbxZoom_->count() - 1));
}

void TfrmImageWarp::ToolChanged() {
    const TWarpTool tool = Tool();
    // The Warp tool only moves with the mouse, so its parameter and rate gauges are disabled and
    // any repeat stops.
    const bool repeats = tool != TWarpTool::Warp;
    ggbrParam_->setEnabled(repeats);
    lblParam_->setEnabled(repeats);
    ggbrRate_->setEnabled(repeats);
    lblRate_->setEnabled(repeats);
    if (!repeats) timer_->stop();
    UpdateLabels();
    RebuildBrush();
}

void TfrmImageWarp::UpdateLabels() {
    // The Warp tool keeps the generic parameter label.
    const std::string* param = &lang::STR_Param;
    switch (Tool()) {
    case TWarpTool::ZoomIn:
    case TWarpTool::ZoomOut:
        param = &lang::STR_Softness;
        break;
    case TWarpTool::TwirlCW:
    case TWarpTool::TwirlCCW:
        param = &lang::STR_Strength;
        break;
    case TWarpTool::Flower:
        param = &lang::STR_Leaves;
        break;
    case TWarpTool::Warp:
        break;
    }
    lblParam_->setText(Q(*param) + QString(": %1").arg(ggbrParam_->value()));
    lblRate_->setText(Q(lang::STR_RATE) + QString(": %1").arg(ggbrRate_->value()));
    lblScale_->setText(Q(lang::STR_RESAMPLE_SCALE) + QString(": %1 %").arg(ggbrScale_->value()));
    lblSize_->setText(Q(lang::STR_SIZE) + QString(": %1 px").arg(ggbrSize_->value()));
    lblPressure_->setText(Q(lang::STR_PRESSURE) + QString(": %1").arg(ggbrPressure_->value()));
    lblFeather_->setText(Q(lang::STR_FEATHER) + QString(": %1").arg(ggbrFeather_->value()));
    lblPinch_->setText(Q(lang::STR_PINCH) + QString(": %1").arg(ggbrPinch_->value()));
}

int TfrmImageWarp::OutlineRadius(int size) const {
    // The size is halved with integer division before scaling, e.g. size 51 at 150 % gives 25 *
    // 1.5 = 37.5, rounded to 38.
    return int(std::lround((size / 2) * DstImg_->Scale()));
}

void TfrmImageWarp::RebuildBrush() {
    // Engine settings go in before engine_.RebuildBrush, and the outline then reads the engine's
    // brush size, not the gauge's.
    engine_.SetTool(Tool());
    engine_.SetBrushSize(ggbrSize_->value());
    engine_.SetParam(ggbrParam_->value());
    // Percent gauges become fractions, e.g. 35 becomes 0.35.
    engine_.Brush().SetPressure(float(ggbrPressure_->value()) / 100);
    engine_.Brush().SetFeather(float(ggbrFeather_->value()) / 100);
    engine_.Brush().SetPinch(float(ggbrPinch_->value()) / 100);
    engine_.RebuildBrush();
    ApplyRate();
    outline_->SetRadius(OutlineRadius(engine_.BrushSize()));
    // The mesh is drawn at the preview's current width; a Resize seen by eventFilter rebuilds it.
    BrushMeshPreview_->SetBitmap([&] {
        TBitmap32 mesh;
        AssignFromImage(mesh, WarpMeshImage(engine_.Brush(), engine_.Tool(), engine_.Param(),
                                            engine_.BrushSize(), BrushMeshPreview_->width()));
        return mesh;
    }());
    // Repaints the view so the new outline radius shows.
    DstImg_->update();
}

void TfrmImageWarp::ApplyRate() {
    const int rate = ggbrRate_->value();
    if (rate <= 0 || Tool() == TWarpTool::Warp) {
        timer_->stop();
        return;
    }
    // This only changes the interval, e.g. rate 100 repeats every 300 ms; a running timer keeps
    // going, and a stopped one waits for the next press.
    timer_->setInterval(400 - rate);
}

void TfrmImageWarp::ApplyScale() {
    // Before a successful load there is nothing to rescale; an unchanged scale skips the costly
    // resample.
    if (!loaded_) return;
    const float s = float(ggbrScale_->value()) / 100;
    if (s == engine_.Scale()) return;
    Busy([&] { engine_.SetScale(s); });
    // A rescale changes the whole engine image, so every pixel is copied to the view.
    ShowAll();
}

// Gives the dab's top-left corner in bitmap pixels, e.g. size 40 at bitmap (100, 80) gives (80,
// 60).
QPoint TfrmImageWarp::BrushCorner(int x, int y) const {
    const QPoint p = DstImg_->ControlToBitmap(QPoint(x, y));
    const int half = engine_.BrushSize() / 2;
    return {p.x() - half, p.y() - half};
}

void TfrmImageWarp::MouseDown(int x, int y, Qt::MouseButton button) {
    if (!loaded_ || (button != Qt::LeftButton && button != Qt::RightButton)) return;
    // A second button pressed during a stroke is ignored.
    if (engine_.Pressed()) return;
    std::string error;
    // The undo state is saved before the engine changes anything; if it cannot be saved, the
    // stroke never starts.
    if (!undo_.Push(engine_, error)) {
        QMessageBox::warning(this, windowTitle(),
                             "The stroke cannot start: its undo state was not saved.\n" +
                                 QString::fromStdString(error));
        return;
    }
    btnUndo_->setEnabled(true);
    const QPoint at = BrushCorner(x, y);
    // A press dabs at once, so a plain click zooms or twirls.
    ShowRect(engine_.BeginStroke(at.x(), at.y()));
    // Repeats start only for repeating tools with a positive rate, at 400 - rate ms.
    if (Tool() != TWarpTool::Warp && ggbrRate_->value() > 0) {
        timer_->setInterval(400 - ggbrRate_->value());
        timer_->start();
    }
}

void TfrmImageWarp::MouseMove(int x, int y) {
    // The outline follows the mouse whether or not a stroke is running.
    outline_->MoveTo(x, y);
    if (!engine_.Pressed()) return;
    const QPoint at = BrushCorner(x, y);
    ShowRect(engine_.Dab(at.x(), at.y()));
}

void TfrmImageWarp::MouseUp() {
    // The stroke is ended and the timer stopped before the undo state takes the changed cells.
    engine_.EndStroke();
    timer_->stop();
    // The stroke's undo state takes the cells it changed now, not at the next press.
    undo_.EndStroke(engine_);
}

void TfrmImageWarp::TimerDab() {
    // A guard for ticks that arrive after the stroke ended or the tool switched to Warp.
    if (!engine_.Pressed() || Tool() == TWarpTool::Warp) {
        timer_->stop();
        return;
    }
    ShowRect(engine_.Repeat());
}

// Only rows Top to Bottom - 1 and columns Left to Right - 1 are copied. This relies on the view
// bitmap having the engine image's size; Changed(r) repaints just that area.
void TfrmImageWarp::ShowRect(const TRect& r) {
    if (r.IsEmpty()) return;
    TBitmap32& shown = DstImg_->Bitmap();
    for (int y = r.Top; y < r.Bottom; ++y)
        std::memcpy(shown.ScanLine(y) + r.Left, engine_.Image().ScanLine(y) + r.Left,
                    std::size_t(r.Width()) * sizeof(TColor32));
    DstImg_->Changed(r);
}

void TfrmImageWarp::ShowAll() {
    // One flat copy of the whole buffer, again relying on equal sizes.
    TBitmap32& shown = DstImg_->Bitmap();
    std::memcpy(shown.Bits(), engine_.Image().Bits(),
                engine_.Image().PixelCount() * sizeof(TColor32));
    DstImg_->Changed(shown.BoundsRect());
}

void TfrmImageWarp::Undo() {
    // Any running stroke is ended first so the state is not popped mid-stroke.
    timer_->stop();
    engine_.EndStroke();
    if (undo_.Count() == 0) return;
    Busy([&] { undo_.Pop(engine_); });
    ggbrScale_->blockSignals(true);
    // The gauge shows the restored scale, e.g. 0.75 becomes 75, with signals blocked so ApplyScale
    // does not resample again.
    ggbrScale_->setValue(int(std::lround(engine_.Scale() * 100)));
    ggbrScale_->blockSignals(false);
    UpdateLabels();
    // Undo turns off once the list is empty.
    btnUndo_->setEnabled(undo_.Count() > 0);
    ShowAll();
}

void TfrmImageWarp::Reset() {
    if (!loaded_) return;
    timer_->stop();
    engine_.EndStroke();
    std::string error;
    bool reset = false;
    // If the reset fails, the picture and gauges are left as they were.
    Busy([&] { reset = undo_.Reset(engine_, error); });
    if (!reset) {
        QMessageBox::warning(this, windowTitle(),
                             "The picture cannot be reset: the undo state was not saved.\n" +
                                 QString::fromStdString(error));
        return;
    }
    ggbrScale_->blockSignals(true);
    ggbrScale_->setValue(int(warpparams::kScale.defaultValue));
    ggbrScale_->blockSignals(false);
    UpdateLabels();
    ShowAll();
}

void TfrmImageWarp::done(int result) {
    // done runs for both OK and Cancel, so the repeat timer and any stroke end here either way.
    timer_->stop();
    engine_.EndStroke();
    // Every undo state goes with the dialog.
    undo_.Clear();
    QDialog::done(result);
}

bool TfrmImageWarp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DstImg_ && event->type() == QEvent::Leave)
        outline_->MoveTo(TBrushLayer::kHidden, TBrushLayer::kHidden);
    // Entering rebuilds the brush, which also sets the outline radius from the current gauges.
    if (watched == DstImg_ && event->type() == QEvent::Enter) RebuildBrush();
    if (watched == BrushMeshPreview_ && event->type() == QEvent::Resize) RebuildBrush();
    return QDialog::eventFilter(watched, event);
}

void RunImageWarp(TEditorHost& host) {
    // The lambda returns true only after copying the warped picture into work; a failed load or
    // Cancel leaves work unchanged.
    host.Document().RunWorkImageDialog([&](TBitmap32& work) {
        TfrmImageWarp dialog(host.DialogParent());
        if (!dialog.LoadImage(work)) return false;
        if (dialog.exec() != QDialog::Accepted) return false;
        work.Assign(dialog.WorkImage());
        return true;
    });
}

} // namespace pixmora
