/*
 * Applies soft focus to a picture. The dialog loads an opaque copy into blur_ and the view, and
 * the user drags a rectangle on the view. On release, blur_.Render draws the effect into the
 * view's bitmap over that rectangle in image pixels. The shape radios only change blur_'s focus
 * shape. The blur type radios and the blur rate and feather gauges change blur_ and then put the
 * untouched source back in the view. The drag state (start_, end_ and dragging_, in view
 * coordinates) is shared by the mouse handlers, the overlay stage and RepaintOutline. The zoom
 * gauge counts in tenths.
 */
#include "TfrmSoftfocus.h"

#include "AdjustParams.h"
#include "EffectBrush.h"
#include "ImageView.h"
#include "Language.h"
#include "PixelRect.h"
#include "QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <new>
#include <utility>

namespace pixmora {

namespace {

// The language table is fixed; this message is in English.
const QString kTooLarge = "The picture is too large for soft focus.";
constexpr int kCornerEllipse = 45; // the rounded rectangle's corners, image pixels
constexpr int kDefaultZoom = 10;   // 100 %

// Restores the cursor on every way out of its scope, including exceptions.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

QSlider* Gauge(const char* name, int minimum, int maximum, int value) {
    auto* g = new QSlider(Qt::Horizontal);
    g->setObjectName(name);
    g->setRange(minimum, maximum);
    g->setValue(value);
    g->setPageStep(1);
    return g;
}

// The button's id is the enum value, so idToggled passes the shape or blur type straight through.
QRadioButton* Radio(const char* name, const std::string& text, QButtonGroup* group, int id) {
    auto* r = new QRadioButton(Q(text));
    r->setObjectName(name);
    group->addButton(r, id);
    return r;
}

} // namespace

TfrmSoftfocus::TfrmSoftfocus(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSoftfocus");
    setWindowTitle(Q(lang::STR_SOFT_FOCUS));
    setSizeGripEnabled(true);

    view_ = new TImgView32;
    view_->setObjectName("imgvwWorkArea");
    view_->SetViewCursor(Qt::CrossCursor);
    view_->setMinimumSize(320, 240);
    // The view passes control coordinates. MouseUp converts them to image pixels.
    view_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e.x, e.y, e.button); };
    view_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e.x, e.y); };
    view_->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e.x, e.y); };
    // The dragged outline inverts what lies under it; a repaint takes it away again.
    view_->AddOverlayStage([this](QPainter& p, const QRect&) {
        if (!dragging_) return;
        const QRect r = DragOutline();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        // Shrinks the box by one so the drawn outline covers exactly the pixels of r.
        const QRect box = r.adjusted(0, 0, -1, -1);
        switch (blur_.FocusShape()) {
        case fsRectangle:
            p.drawRect(box);
            break;
        case fsEllipse:
            p.drawEllipse(box);
            break;
        default: {
            // kCornerEllipse is the corner ellipse's full size in image pixels. Here it is scaled
            // to the view, rounded and halved into a radius: at 0.5 zoom, 22.5 rounds to 22,
            // giving 11.
            const double corner = RoundTiesEven(kCornerEllipse * view_->Scale()) / 2.0;
            // Clamped to half the box so a small drag still gives a valid rounded rectangle.
            p.drawRoundedRect(box, std::min(corner, box.width() / 2.0),
                              std::min(corner, box.height() / 2.0));
        }
        }
        p.restore();
    });

    // --- the right-hand panel ---
    auto* panel = new QWidget;
    panel->setObjectName("pnlRight");
    panel->setFixedWidth(210);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 0, 0, 0);

    auto* shapes = new QButtonGroup(this);
    auto* shapeBox = new QGroupBox;
    shapeBox->setObjectName("grpShape");
    auto* shapeCol = new QVBoxLayout(shapeBox);
    rdbtnRectangle_ = Radio("rdbtnRectangle", lang::STR_RECTANGLE, shapes, fsRectangle);
    rdbtnEllipse_ = Radio("rdbtnEllipse", lang::STR_ELLIPSE, shapes, fsEllipse);
    rdbtnRoundRect_ = Radio("rdbtnRoundRect", lang::STR_ROUNDRECT, shapes, fsRoundRect);
    for (QRadioButton* r : {rdbtnRectangle_, rdbtnEllipse_, rdbtnRoundRect_})
        shapeCol->addWidget(r);
    rdbtnEllipse_->setChecked(true);
    col->addWidget(shapeBox);

    auto* types = new QButtonGroup(this);
    auto* blurBox = new QGroupBox;
    blurBox->setObjectName("grpBlur");
    auto* blurCol = new QVBoxLayout(blurBox);
    rdbtnFastBlur_ = Radio("rdbtnFastBlur", lang::STR_FAST_BLUR, types, btFast);
    rdbtnGaussianBlur_ = Radio("rdbtnGaussianBlur", lang::STR_Gaussian_BLUR, types, btGaussian);
    rdbtnMotionBlur_ = Radio("rdbtnMotionBlur", lang::BTN_MOTION_BLUR, types, btMotion);
    for (QRadioButton* r : {rdbtnFastBlur_, rdbtnGaussianBlur_, rdbtnMotionBlur_})
        blurCol->addWidget(r);
    rdbtnFastBlur_->setChecked(true);

    lblBlurRate_ = new QLabel;
    lblBlurRate_->setObjectName("lblBlurRate");
    // The gauges start at blur_'s current settings.
    ggbrBlurRate_ = Gauge("ggbrBlurRate", kMinGauge, kMaxGauge, int(blur_.BlurRadius()));
    lblFeatherRadius_ = new QLabel;
    lblFeatherRadius_->setObjectName("lblFeatherRadius");
    ggbrFeatherRadius_ =
        Gauge("ggbrFeatherRadius", kMinGauge, kMaxGauge, int(blur_.FeatherRadius()));
    blurCol->addSpacing(6);
    blurCol->addWidget(lblBlurRate_);
    blurCol->addWidget(ggbrBlurRate_);
    blurCol->addWidget(lblFeatherRadius_);
    blurCol->addWidget(ggbrFeatherRadius_);
    col->addWidget(blurBox);

    lblScale_ = new QLabel;
    lblScale_->setObjectName("lblScale");
    // Values 1 to 20 stand for 10 % to 200 %.
    TrackScale_ = Gauge("TrackScale", 1, 20, kDefaultZoom);
    col->addWidget(lblScale_);
    col->addWidget(TrackScale_);
    col->addStretch(1);

    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(btnOK_);
    okRow->addWidget(btnCancel_);
    col->addLayout(okRow);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(panel);
    resize(1000, 680);
    // Called before the connections below so the labels show the starting values.
    UpdateLabels();

    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(shapes, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) SelectShape(id);
    });
    connect(types, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) SelectBlurType(id);
    });
    // Gauges act on release, and at once on keys and the wheel; the label follows.
    connect(ggbrBlurRate_, &QSlider::valueChanged, this, [this] {
        UpdateLabels();
        if (!ggbrBlurRate_->isSliderDown()) ApplyBlurRate();
    });
    connect(ggbrBlurRate_, &QSlider::sliderReleased, this, &TfrmSoftfocus::ApplyBlurRate);
    connect(ggbrFeatherRadius_, &QSlider::valueChanged, this, [this] {
        UpdateLabels();
        if (!ggbrFeatherRadius_->isSliderDown()) ApplyFeather();
    });
    connect(ggbrFeatherRadius_, &QSlider::sliderReleased, this, &TfrmSoftfocus::ApplyFeather);
    connect(TrackScale_, &QSlider::valueChanged, this, [this](int v) {
        view_->SetScale(v / 10.0);
        UpdateLabels();
    });
}

bool TfrmSoftfocus::LoadImage(const TBitmap32& picture) {
    try {
        // A picture over the brush pixel limit takes the same path as a failed allocation: a
        // message and false.
        if (picture.PixelCount() > MaxBrushPixels()) throw std::bad_alloc();
        TBitmap32 opaque = picture;
        // Only the copy is made opaque, and the caller's picture is unchanged.
        MakeOpaque(opaque);
        TBusyCursor busy;
        blur_.SetSource(opaque);
        // The view takes the copy itself: one picture-sized buffer less.
        TBitmap32& shown = view_->Bitmap();
        shown = std::move(opaque);
        // Tells the view that its bitmap has changed.
        shown.Changed();
    } catch (const std::bad_alloc&) {
        // Empty sources make ShowUntouched and MouseDown do nothing until a picture loads.
        blur_.SetSource(TBitmap32());
        view_->Bitmap().SetSize(0, 0);
        QMessageBox::warning(this, windowTitle(), kTooLarge);
        return false;
    }
    // A picture larger than the view is zoomed out to fit, by its more constraining side.
    if (layout()) layout()->activate();
    const double pw = picture.Width(), ph = picture.Height();
    // At least 1 pixel, so the ratios below never divide by zero.
    const double vw = std::max(1, view_->width()), vh = std::max(1, view_->height());
    int zoom = kDefaultZoom;
    if (pw > vw || ph > vh)
        zoom = int(RoundTiesEven(ph / vh >= pw / vw ? 10 * vh / ph : 10 * vw / pw));
    // A very wide picture can round to 0 and is then raised to 1 (10 %).
    zoom = std::clamp(zoom, TrackScale_->minimum(), TrackScale_->maximum());
    TrackScale_->setValue(zoom);
    // setValue emits nothing when the value is already the same, so the scale is set directly as
    // well.
    view_->SetScale(zoom / 10.0);
    UpdateLabels();
    return true;
}

const TBitmap32& TfrmSoftfocus::WorkImage() const {
    return view_->Bitmap();
}

int TfrmSoftfocus::ZoomPosition() const {
    // In tenths: 10 means 100 %.
    return TrackScale_->value();
}

QRect TfrmSoftfocus::DragOutline() const {
    // Normalised, so a drag in any direction gives a positive width and height.
    return QRect(start_, end_).normalized();
}

void TfrmSoftfocus::UpdateLabels() {
    lblBlurRate_->setText(Q(lang::STR_BLUR_RATE) + QString(": %1").arg(ggbrBlurRate_->value()));
    lblFeatherRadius_->setText(Q(lang::STR_FEATHERS_RADIUS) +
                               QString(": %1").arg(ggbrFeatherRadius_->value()));
    // Tenths times ten give the percent, for example 7 shows as "70%".
    lblScale_->setText(Q(lang::STR_SCALE) + QString(": %1%").arg(TrackScale_->value() * 10));
}

void TfrmSoftfocus::SelectShape(int shape) {
    // Takes effect at the next Render and leaves the view as it is.
    blur_.SetFocusShape(shape);
}

void TfrmSoftfocus::SelectBlurType(int type) {
    {
        TBusyCursor busy;
        blur_.SetBlurType(type);
    }
    // A new blur type drops any rendered effect from the view.
    ShowUntouched();
}

void TfrmSoftfocus::ApplyBlurRate() {
    {
        TBusyCursor busy;
        blur_.SetBlurRadius(ggbrBlurRate_->value());
    }
    ShowUntouched();
}

void TfrmSoftfocus::ApplyFeather() {
    // The feather change runs without the busy cursor.
    blur_.SetFeatherRadius(ggbrFeatherRadius_->value());
    ShowUntouched();
}

void TfrmSoftfocus::ShowUntouched() {
    // Does nothing while no picture is loaded.
    if (blur_.Source().Empty()) return;
    view_->Bitmap().Assign(blur_.Source());
}

void TfrmSoftfocus::MouseDown(int x, int y, Qt::MouseButton button) {
    if (button != Qt::LeftButton || blur_.Source().Empty()) return;
    // A press while a drag is still marked clears that old outline too.
    const QRect before = dragging_ ? DragOutline() : QRect();
    dragging_ = true;
    // The new outline starts with no size.
    start_ = end_ = QPoint(x, y);
    RepaintOutline(before);
}

void TfrmSoftfocus::MouseMove(int x, int y) {
    if (!dragging_) return;
    const QRect before = DragOutline();
    end_ = QPoint(x, y);
    RepaintOutline(before);
}

void TfrmSoftfocus::MouseUp(int x, int y) {
    if (!dragging_) return;
    const QRect before = DragOutline();
    end_ = QPoint(x, y);
    dragging_ = false;
    RepaintOutline(before);
    // Either corner may come first: the rectangle is normalised in image pixels.
    const QPoint a = view_->ControlToBitmap(start_), b = view_->ControlToBitmap(end_);
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    // The limit is measured in image pixels. A drag whose width or height does not exceed
    // kIgnoredDrag, a plain click for example, renders nothing.
    if (right - left <= kIgnoredDrag || bottom - top <= kIgnoredDrag) return;
    TBusyCursor busy;
    // The outline has already been cleared by the repaint above, before the render.
    blur_.Render(view_->Bitmap(), left, top, right, bottom); // repaints the view
}

void TfrmSoftfocus::RepaintOutline(const QRect& before) {
    QRegion dirty;
    // Two pixels around each rectangle cover its outline. A repaint of the old area removes the
    // inverted outline, and the new area gets the current one.
    if (!before.isNull()) dirty += before.adjusted(-2, -2, 2, 2);
    if (dragging_) dirty += DragOutline().adjusted(-2, -2, 2, 2);
    // Nothing is repainted when there was no outline before and none now.
    if (!dirty.isEmpty()) view_->update(dirty);
}

} // namespace pixmora
