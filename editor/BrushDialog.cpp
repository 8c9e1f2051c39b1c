/*
 * Implements the base of the retouch-brush dialogs. The constructor builds the work view and the
 * right-hand panel, then wires the view's mouse callbacks, the Brush/Eraser group, the zoom box
 * and the two gauges to a brush object owned through brush_. That brush writes straight into the
 * view's bitmap. A subclass calls LoadPicture, which keeps an untouched copy for Reset but leaves
 * no brush, and then CreateBrush, which asks the subclass's MakeBrush for one and loads it with
 * the current gauge values and tool mode. Until then every mouse and gauge handler does nothing to
 * the picture, because it checks brush_ first.
 */
#include "BrushDialog.h"

#include "Icons.h"
#include "ImageView.h"
#include "Language.h"
#include "PixelRect.h"
#include "QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace pixmora {

namespace {
// The language table is fixed; this message is in English.
const QString kBrushTooLarge = "The picture is too large for this brush.";
constexpr int kPreviewSide = 100; // the brush preview box, in control pixels
// Zoom items are (index+1)·25 %, so index 3 is 100 %.
constexpr int kDefaultZoomIndex = 3;

// The slider range and start value come from the parameter, truncated to int.
QSlider* Gauge(const char* name, const TAdjustParam& p) {
    auto* g = new QSlider(Qt::Horizontal);
    g->setObjectName(name);
    g->setRange(int(p.minimum), int(p.maximum));
    g->setValue(int(p.defaultValue));
    g->setPageStep(10);
    return g;
}
} // namespace

TBrushDialog::TBrushDialog(const char* objectName, const char* viewName, bool statusBar,
                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setSizeGripEnabled(true);

    view_ = new TImgView32;
    view_->setObjectName(viewName);
    view_->SetViewCursor(Qt::CrossCursor);
    view_->setMinimumSize(320, 240);
    // The filter catches the view's Leave event so the outline can be hidden.
    view_->installEventFilter(this);
    // The callbacks pass control coordinates; each handler converts them to bitmap pixels itself.
    view_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e.x, e.y, e.button); };
    view_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e.x, e.y); };
    view_->onMouseUp = [this](const TViewMouseEvent&) { MouseUp(); };

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(view_, 1);
    // Without a status bar, statusBar_ stays null and MouseMove skips the coordinate readout.
    if (statusBar) {
        statusBar_ = new QStatusBar;
        statusBar_->setObjectName("StatusBar");
        statusBar_->setSizeGripEnabled(false);
        left->addWidget(statusBar_);
    }

    // --- the right-hand panel ---
    auto* panel = new QWidget;
    panel->setObjectName("pnlRight");
    panel->setFixedWidth(230);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 0, 0, 0);

    const auto toolButton = [](const char* name, EditorIcon icon, const std::string& text) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setIcon(MakeEditorIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setText(Q(text));
        b->setToolTip(Q(text));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    btnBrush_ = toolButton("btnBrush", EditorIcon::Brush, lang::STR_BRUSH);
    btnEraser_ = toolButton("btnEraser", EditorIcon::Eraser, lang::STR_ERASER);
    // Exactly one of the two tools is checked. The toggle signal fires for both buttons, and the
    // handler below acts only on the one turned on.
    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    tools_->addButton(btnBrush_);
    tools_->addButton(btnEraser_);
    btnBrush_->setChecked(true);
    auto* toolRow = new QHBoxLayout;
    toolRow->addWidget(btnBrush_);
    toolRow->addWidget(btnEraser_);
    col->addLayout(toolRow);

    auto* group = new QGroupBox(Q(lang::STR_BRUSH));
    group->setObjectName("grpBrush");
    groupArea_ = new QVBoxLayout(group);
    lblBrushSize_ = new QLabel;
    lblBrushSize_->setObjectName("lblBrushSize");
    ggbrBrushSize_ = Gauge("ggbrBrushSize", brushparams::kBrushSize);
    lblFeather_ = new QLabel;
    lblFeather_->setObjectName("lblFeather");
    ggbrFeather_ = Gauge("ggbrFeather", brushparams::kFeather);
    groupArea_->addWidget(lblBrushSize_);
    groupArea_->addWidget(ggbrBrushSize_);
    groupArea_->addWidget(lblFeather_);
    groupArea_->addWidget(ggbrFeather_);
    col->addWidget(group);

    auto* previewBox = new QGroupBox(Q(lang::CHK_PREVIEW));
    previewBox->setObjectName("grpBrushPreview");
    auto* previewLayout = new QVBoxLayout(previewBox);
    imgvwBrushPreview_ = new TImage32;
    imgvwBrushPreview_->setObjectName("imgvwBrushPreview");
    imgvwBrushPreview_->setFixedSize(kPreviewSide + 4, kPreviewSide + 4);
    // Paints the whole box white, so a preview smaller than the box sits on white.
    imgvwBrushPreview_->SetBackgroundStage([](QPainter& p, const QRect&) {
        p.fillRect(QRect(0, 0, kPreviewSide + 4, kPreviewSide + 4), Qt::white);
    });
    previewLayout->addWidget(imgvwBrushPreview_, 0, Qt::AlignHCenter);
    col->addWidget(previewBox);

    // Left empty here; subclasses add their controls below the preview through ExtraArea().
    extraArea_ = new QVBoxLayout;
    extraArea_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(extraArea_);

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

    btnReset_ = new QPushButton(Q(lang::BTN_RESET));
    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnOK_->setObjectName("btnOK");
    btnCancel_->setObjectName("btnCancel");
    // The reset button's object name depends on which dialog variant this is, the one with a
    // status bar or the one without.
    btnReset_->setObjectName(statusBar ? "btnRestore" : "btnReset");
    btnOK_->setDefault(true);
    col->addWidget(btnReset_);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(btnOK_);
    okRow->addWidget(btnCancel_);
    col->addLayout(okRow);
    // Hidden until LoadPicture, so Reset, OK and Cancel are only offered once there is a picture.
    for (QPushButton* b : {btnReset_, btnOK_, btnCancel_})
        b->setVisible(false);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(panel);
    resize(1000, 680);

    // The gauges got their values before any connection existed, so the labels are filled here by
    // hand.
    UpdateSizeLabel();
    UpdateFeatherLabel();

    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnReset_, &QPushButton::clicked, this, &TBrushDialog::Reset);
    connect(tools_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on && brush_) brush_->SetBrushMode(BrushToolDown() ? kBrushPaint : kBrushErase);
    });
    connect(cmbbxZoom_, &QComboBox::currentIndexChanged, this, [this](int index) {
        view_->SetScale((index + 1) * 0.25);
        // The outline radius is in control pixels, so it must follow the new scale.
        if (brush_ && outline_) outline_->SetRadius(OutlineRadius(brush_->BrushSize()));
    });
    // Gauges act on release, and at once on keys and the wheel; while one is dragged
    // the label follows and the outline shows the coming size in the middle.
    connect(ggbrBrushSize_, &QSlider::valueChanged, this, [this](int v) {
        UpdateSizeLabel();
        // While the thumb is held, only the outline previews the size, in the view's centre. The
        // brush takes the value on release.
        if (ggbrBrushSize_->isSliderDown())
            CentreOutlinePreview(v);
        else
            ApplyBrushSize();
    });
    connect(ggbrBrushSize_, &QSlider::sliderReleased, this, &TBrushDialog::ApplyBrushSize);
    connect(ggbrFeather_, &QSlider::valueChanged, this, [this] {
        UpdateFeatherLabel();
        if (!ggbrFeather_->isSliderDown()) ApplyFeather();
    });
    connect(ggbrFeather_, &QSlider::sliderReleased, this, &TBrushDialog::ApplyFeather);
}

TBrushDialog::~TBrushDialog() {
    // The brush writes into the view's image: let it go first.
    brush_.reset();
}

const TBitmap32& TBrushDialog::WorkImage() const {
    return view_->Bitmap();
}

// Restores the cursor before rethrowing, so an exception never leaves the wait cursor set.
void TBrushDialog::Busy(const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TBrushDialog::LoadPicture(const TBitmap32& picture) {
    // The brush is dropped before the view's bitmap is replaced, because it writes into that
    // bitmap. After this call brush_ stays null until CreateBrush.
    brush_.reset();
    untouched_ = picture;
    MakeOpaque(untouched_);
    view_->Bitmap().Assign(untouched_);
    // The outline layer is added only once and reused on later loads.
    if (!outline_) outline_ = view_->AddLayer<TBrushLayer>();
    SelectBrushTool(true);
    for (QPushButton* b : {btnReset_, btnOK_, btnCancel_})
        b->setVisible(true);
}

bool TBrushDialog::BrushToolDown() const {
    return btnBrush_->isChecked();
}

void TBrushDialog::SelectBrushTool(bool brush) {
    (brush ? btnBrush_ : btnEraser_)->setChecked(true);
}

void TBrushDialog::SetZoomIndex(int index) {
    cmbbxZoom_->setCurrentIndex(std::clamp(index, 0, cmbbxZoom_->count() - 1));
}

void TBrushDialog::SetGauges(int size, int feather) {
    ggbrBrushSize_->setValue(size);
    ggbrFeather_->setValue(feather);
}

void TBrushDialog::Reset() {
    // An empty untouched copy means no picture was loaded, so there is nothing to restore.
    if (untouched_.Empty()) return;
    brush_.reset();
    TBitmap32& work = view_->Bitmap();
    // Copies untouched_ over the work image, relying on both having the same pixel count.
    // Changed() then tells the view the pixels are new.
    std::memcpy(work.Bits(), untouched_.Bits(), untouched_.PixelCount() * sizeof(TColor32));
    work.Changed();
    // A fresh brush is made so that its source is the restored picture and not the painted one.
    CreateBrush();
    SelectBrushTool(true);
}

void TBrushDialog::CreateBrush() {
    brush_.reset();
    if (view_->Bitmap().Empty()) return;
    QString failure;
    // A too-large picture and a failed allocation give the same message. Any other exception
    // passes through Busy to the caller.
    Busy([&] {
        try {
            brush_ = MakeBrush(&view_->Bitmap());
        } catch (const TBrushTooLarge&) {
            failure = kBrushTooLarge;
        } catch (const std::bad_alloc&) {
            failure = kBrushTooLarge;
        }
    });
    if (!brush_) {
        // MakeBrush returning null without throwing leaves `failure` empty, so no message is
        // shown, but the preview is still cleared.
        if (!failure.isEmpty()) QMessageBox::warning(this, windowTitle(), failure);
        DrawBrushPreview();
        return;
    }
    // The new brush takes the gauges' current values and the mode of the selected tool.
    brush_->SetBrushSize(ggbrBrushSize_->value());
    brush_->SetFeather(ggbrFeather_->value());
    DrawBrushPreview();
    if (outline_) outline_->SetRadius(OutlineRadius(brush_->BrushSize()));
    brush_->SetBrushMode(BrushToolDown() ? kBrushPaint : kBrushErase);
}

int TBrushDialog::OutlineRadius(int size) const {
    // Halves with integer division, then scales: size 25 at 75 % gives 12 × 0.75 = 9.
    return int(std::lround((size / 2) * view_->Scale()));
}

void TBrushDialog::UpdateSizeLabel() {
    lblBrushSize_->setText(Q(lang::STR_BRUSH_SIZE) +
                           QString(": %1 px").arg(ggbrBrushSize_->value()));
}

void TBrushDialog::UpdateFeatherLabel() {
    lblFeather_->setText(Q(lang::STR_FEATHER) + QString(": %1 px").arg(ggbrFeather_->value()));
}

void TBrushDialog::CentreOutlinePreview(int size) {
    if (!outline_) return;
    const QRect vp = view_->rect();
    outline_->SetRadius(OutlineRadius(size));
    outline_->MoveTo(vp.center().x(), vp.center().y());
}

void TBrushDialog::ApplyBrushSize() {
    if (!brush_) return;
    brush_->SetBrushSize(ggbrBrushSize_->value());
    if (outline_) outline_->SetRadius(OutlineRadius(brush_->BrushSize()));
    DrawBrushPreview();
}

void TBrushDialog::ApplyFeather() {
    if (!brush_) return;
    brush_->SetFeather(ggbrFeather_->value());
    DrawBrushPreview();
}

void TBrushDialog::DrawBrushPreview() {
    TBitmap32& preview = imgvwBrushPreview_->Bitmap();
    if (!brush_) {
        preview.SetSize(0, 0);
        return;
    }
    // The stamp as grey levels on white: black where it paints fully.
    const int side = 2 * brush_->BrushSize();
    TBitmap32 disc(side, side, clWhite32);
    SoftDisc(disc, float(std::min(brush_->Feather(), brush_->BrushSize())),
             float(brush_->BrushSize()) / 2.0f, float(side / 2), float(side / 2));
    for (std::size_t i = 0; i < disc.PixelCount(); ++i) {
        // Full alpha turns black and zero alpha turns white, so the preview shows the stamp's
        // strength.
        const std::uint8_t g = std::uint8_t(255 - AlphaComponent(disc.Bits()[i]));
        disc.Bits()[i] = Color32(g, g, g);
    }
    // Shrinks only: size 80 gives a side of 160 and a scale of 0.625, which fills the 100 px box,
    // while size 40 stays at scale 1.
    imgvwBrushPreview_->SetScale(std::min(1.0, double(kPreviewSide) / side));
    preview.Assign(disc);
}

void TBrushDialog::MouseDown(int x, int y, Qt::MouseButton button) {
    // Only the left button starts a stroke, and only once a brush exists.
    if (!brush_ || button != Qt::LeftButton) return;
    const QPoint p = view_->ControlToBitmap(QPoint(x, y));
    // What the brush returns for the stroke is handed to the view's Changed, as in MouseMove.
    view_->Changed(brush_->MouseDown(p.x(), p.y()));
}

void TBrushDialog::MouseMove(int x, int y) {
    // The outline follows the pointer even without a brush. A stroke continues only while the
    // brush reports it is drawing.
    if (outline_) outline_->MoveTo(x, y);
    const QPoint p = view_->ControlToBitmap(QPoint(x, y));
    if (statusBar_) statusBar_->showMessage(QString::asprintf("X: %d, Y: %d", p.x(), p.y()));
    if (brush_ && brush_->Drawing()) view_->Changed(brush_->MouseMove(p.x(), p.y()));
}

void TBrushDialog::MouseUp() {
    if (brush_) brush_->MouseUp();
}

bool TBrushDialog::eventFilter(QObject* watched, QEvent* event) {
    // Moving the outline to the hidden position takes it off the view when the pointer leaves. The
    // event is still passed on.
    if (watched == view_ && event->type() == QEvent::Leave && outline_)
        outline_->MoveTo(TBrushLayer::kHidden, TBrushLayer::kHidden);
    return QDialog::eventFilter(watched, event);
}

} // namespace pixmora
