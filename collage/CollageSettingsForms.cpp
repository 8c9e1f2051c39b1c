/*
 * Builds the popup settings forms of the collage pages and wires each control directly to the
 * tool, designer or selector the form holds by reference. Every form derives from TSettingsPopup,
 * which places a body layout above a Close button and calls the form's Fill on each show, so the
 * controls read the target's current values. Fill writes values under a QSignalBlocker or with
 * setChecked, which does not emit clicked, so filling never writes anything back. Changes go the
 * other way: sliders through MakeGauge, numeric edits through OnNumberEntered's commit filter, and
 * colours through a TColorGrid or a TSpectrumPicture. After a number is committed, the edits are
 * rewritten from the tool, so they show what the tool accepted.
 */
#include "CollageSettingsForms.h"

#include "AssetPacks.h"
#include "DebugLog.h"
#include "ImageIO.h"
#include "ImageSelector.h"
#include "Language.h"
#include "PickGrids.h"
#include "SysUtils.h"
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"
#include "TPatternPuzzleDesigner.h"
#include "TPatternPuzzleTool.h"
#include "TfrmDiverUraz.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace pixmora {

namespace {

// Fixed height, in logical pixels, of every colour grid view that MakeColorGrid creates.
constexpr int kGridHeight = 96;

// Scope guard: the override cursor is set on construction and restored on destruction, so it is
// also restored when the guarded code throws. Qt stacks override cursors, so each guard undoes
// only its own.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Enter and leaving an edit both commit it.
class CommitFilter : public QObject {
public:
    // Parented to the edit, so it is destroyed with it, and it installs itself here, so
    // constructing it is the only call a caller needs.
    CommitFilter(QLineEdit* edit, std::function<void()> commit)
        : QObject(edit), commit_(std::move(commit)) {
        edit->installEventFilter(this);
    }
    // A commit by Enter followed later by a focus-out calls commit_ twice, so commit_ must be
    // harmless when repeated.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) commit_();
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commit_();
                // Enter is consumed, so the key never reaches the edit or a default button.
                // Focus-out events are passed on untouched.
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> commit_;
};

// No validator is set, so any text can be typed; it is parsed only when committed.
QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(70);
    return e;
}

// The returned TGauge holds non-owning pointers; label and slider are parented to `parent`. The
// label text is recomputed on every value change, while `apply` runs only as described inside.
TGauge MakeGauge(QWidget* parent, QVBoxLayout* into, const char* name, int low, int high,
                 std::function<QString(int)> text, std::function<void(int)> apply) {
    TGauge g;
    g.label = new QLabel(parent);
    g.slider = new QSlider(Qt::Horizontal, parent);
    g.slider->setObjectName(name);
    g.slider->setRange(low, high);
    into->addWidget(g.label);
    into->addWidget(g.slider);
    // Copies of the raw pointers are captured, not `g`, because `g` is returned by value and the
    // local dies.
    QSlider* s = g.slider;
    QLabel* l = g.label;
    QObject::connect(s, &QSlider::valueChanged, parent, [s, l, text, apply](int v) {
        l->setText(text(v));
        // Keyboard and wheel steps apply at once; a drag applies on release.
        if (!s->isSliderDown()) apply(v);
    });
    // During a drag the valueChanged handler skips `apply`, so this release handler is the single
    // apply for the whole drag.
    QObject::connect(s, &QSlider::sliderReleased, parent, [s, apply] { apply(s->value()); });
    // The handlers were connected after setRange clamped the value, so the first text is set by
    // hand. For example, a 2..20 gauge starts at 2 and shows text(2).
    l->setText(text(s->value()));
    return g;
}

// A colour grid in its own view, `height` logical pixels high.
std::unique_ptr<TColorGrid> MakeColorGrid(QWidget* parent, QVBoxLayout* into, int width) {
    auto* view = new TImage32(parent);
    view->setObjectName("imgColorGrid");
    // The view is owned by `parent` through Qt; the grid object itself is owned by the returned
    // unique_ptr, that is, by the form.
    auto grid = std::make_unique<TColorGrid>(view);
    // The grid asks for room for its larger uses; the form gives it its own width.
    view->setMinimumSize(0, 0);
    view->setFixedSize(width, kGridHeight);
    into->addWidget(view);
    // Refresh runs after the fixed size is set, so it sees the view's final size.
    grid->Refresh();
    return grid;
}

} // namespace

// The text is trimmed and then parsed: " 800 " gives 800, while "80a" or an empty edit give
// nullopt.
void OnNumberEntered(QLineEdit* edit, std::function<void(std::optional<int>)> apply) {
    new CommitFilter(edit, [edit, apply] {
        bool ok = false;
        const int v = edit->text().trimmed().toInt(&ok);
        apply(ok ? std::optional<int>(v) : std::nullopt);
    });
}

// Example: anchor bottom-right at (900, 40) with w = 212 gives (688, 40), which is then clamped
// into the screen's available area.
void PlacePopup(QWidget* form, QWidget* anchor, int widthForPlacing) {
    const QPoint corner = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    // A caller can pass the width to align by; otherwise the form's width before adjustSize is
    // used.
    const int w = widthForPlacing >= 0 ? widthForPlacing : form->width();
    QPoint at(corner.x() - w, corner.y());
    // adjustSize runs before clamping, so the clamp uses the size the form will actually show
    // with.
    form->adjustSize();
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - form->width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - form->height())));
    }
    form->move(at);
    form->show();
    form->raise();
    form->activateWindow();
}

// The Qt::Popup flag makes the frame its own top-level popup window. The width is fixed by the
// caller.
TSettingsPopup::TSettingsPopup(QWidget* owner, int width, const char* name)
    : QFrame(owner, Qt::Popup) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    // body_ is added to the outer layout before the Close row, so anything a subclass adds through
    // Body() sits above the button.
    body_ = new QVBoxLayout;
    body_->setSpacing(4);
    outer->addLayout(body_);
    btnClose = new QPushButton(Q(lang::BTN_CLOSE), this);
    btnClose->setObjectName("btnClose");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnClose);
    outer->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TSettingsPopup::showEvent(QShowEvent* e) {
    // Fill runs before the base showEvent, so the controls already hold the tool's values when
    // they appear. Calling Fill here rather than in the constructor lets the subclass override
    // run.
    Fill();
    QFrame::showEvent(e);
}

TBitmap32 TSpectrumPicture::LoadSpectrum() {
    const std::string file = GetDataFolder() + "GUI/ColorPicker.png";
    // A size of zero or less means the file is missing or empty; only then is the pack unpacked. A
    // failed unpack is logged, and loading is still tried.
    if (GetFileSize64(file) <= 0 && !UnpackPack("QRX_GUI", "ColorPicker", 32))
        DebugLog("The colour spectrum picture cannot be unpacked");
    try {
        // A read error is logged and, like a missing result, gives an empty bitmap.
        if (auto picture = LoadPngFile(file)) return std::move(*picture);
    } catch (const std::exception& e) {
        DebugLog(std::string("The colour spectrum picture cannot be read: ") + e.what());
    }
    return {};
}

TSpectrumPicture::TSpectrumPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("spectrum");
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    picture_ = new TImage32(this);
    picture_->setObjectName("imgColorPicker");
    picture_->SetAlign(TViewAlign::TopLeft);
    picture_->SetBitmap(LoadSpectrum());
    // The max keeps the view at least 1x1 when the picture is empty.
    picture_->setFixedSize(std::max(1, picture_->Bitmap().Width()),
                           std::max(1, picture_->Bitmap().Height()));
    picture_->setCursor(Qt::CrossCursor);
    panel_ = new QFrame(this);
    panel_->setObjectName("pnlHoverColor");
    panel_->setFrameShape(QFrame::Box);
    panel_->setFixedWidth(24);
    panel_->setAutoFillBackground(true);
    h->addWidget(picture_);
    h->addWidget(panel_);
    h->addStretch(1);
    // The picture is shown at one picture pixel per logical pixel; the view maps the
    // pointer to the picture's pixel whatever the screen's scaling.
    auto colourAt = [this](const TViewMouseEvent& e) -> std::optional<TColor32> {
        // A pointer outside the bitmap gives no colour, so the hover panel keeps its last colour
        // and a click picks nothing.
        const QPoint p = picture_->ControlToBitmap(QPoint(e.x, e.y));
        const TBitmap32& b = picture_->Bitmap();
        if (p.x() < 0 || p.y() < 0 || p.x() >= b.Width() || p.y() >= b.Height()) return {};
        // The alpha byte is forced to opaque, so a pixel 0x00336699 is picked as 0xFF336699.
        return b.Pixel(p.x(), p.y()) | 0xFF000000u;
    };
    picture_->onMouseMove = [this, colourAt](const TViewMouseEvent& e) {
        if (auto c = colourAt(e)) {
            QPalette pal = panel_->palette();
            pal.setColor(QPalette::Window, QColor::fromRgba(*c));
            panel_->setPalette(pal);
        }
    };
    picture_->onMouseDown = [this, colourAt](const TViewMouseEvent& e) {
        // A click with no OnPick handler set does nothing.
        if (auto c = colourAt(e); c && OnPick) OnPick(*c);
    };
    // Tracking is needed for move events to arrive without a pressed button, which the hover panel
    // relies on.
    picture_->setMouseTracking(true);
}

// --- free collage: canvas ---

TfrmFreePuzzleCanvasSettings::TfrmFreePuzzleCanvasSettings(QWidget* owner,
                                                           TFreeImagePuzzleTool& tool)
    : TSettingsPopup(owner, 212, "frmFreePuzzleCanvasSettings"), tool_(tool) {
    QVBoxLayout* v = Body();
    v->addWidget(new QLabel("Canvas Size:", this));
    auto* radios = new QHBoxLayout;
    rdbtnSuggested = new QRadioButton("Suggested", this);
    rdbtnSuggested->setObjectName("rdbtnSuggested");
    rdbtnCustom = new QRadioButton("Custom", this);
    rdbtnCustom->setObjectName("rdbtnCustom");
    // Suggested starts checked, matching page 0 of the stack.
    rdbtnSuggested->setChecked(true);
    radios->addWidget(rdbtnSuggested);
    radios->addWidget(rdbtnCustom);
    v->addLayout(radios);
    pages_ = new QStackedWidget(this);
    auto* suggested = new QWidget;
    auto* sv = new QVBoxLayout(suggested);
    sv->setContentsMargins(0, 0, 0, 0);
    cmbbxSuggestedSize = new QComboBox(suggested);
    cmbbxSuggestedSize->setObjectName("cmbbxSuggestedSize");
    // Each entry must read "WxH", because SelectSuggested splits it on 'x'.
    for (const char* s : {"640x480", "800x600", "1024x768", "1024x576", "1440x900", "1280x800",
                          "1366x768", "1280x1024"})
        cmbbxSuggestedSize->addItem(s);
    sv->addWidget(cmbbxSuggestedSize);
    sv->addStretch(1);
    auto* custom = new QWidget;
    auto* form = new QFormLayout(custom);
    form->setContentsMargins(0, 0, 0, 0);
    edtWidth = NumberEdit(custom, "edtWidth");
    edtHeight = NumberEdit(custom, "edtHeight");
    form->addRow("Width:", edtWidth);
    form->addRow("Height:", edtHeight);
    pages_->addWidget(suggested);
    pages_->addWidget(custom);
    v->addWidget(pages_);
    v->addWidget(new QLabel("Global Settings:", this));
    chckbxShadow = new QCheckBox("Shadow", this);
    chckbxShadow->setObjectName("chckbxShadow");
    chckbxBorder = new QCheckBox("Border", this);
    chckbxBorder->setObjectName("chckbxBorder");
    v->addWidget(chckbxShadow);
    v->addWidget(chckbxBorder);

    // Returning to Suggested applies the combo's current size at once.
    connect(rdbtnSuggested, &QRadioButton::clicked, this, [this] {
        pages_->setCurrentIndex(0);
        SelectSuggested(cmbbxSuggestedSize->currentIndex());
    });
    // Switching to Custom changes nothing in the tool; it only shows the tool's size in the edits.
    connect(rdbtnCustom, &QRadioButton::clicked, this, [this] {
        pages_->setCurrentIndex(1);
        ShowToolSize();
    });
    // activated fires only on a user choice, not on SelectSuggested's own setCurrentIndex, so the
    // two cannot loop.
    connect(cmbbxSuggestedSize, &QComboBox::activated, this,
            &TfrmFreePuzzleCanvasSettings::SelectSuggested);
    // The parsed value is ignored: ApplyCustom reads both edits, so committing either one applies
    // the pair.
    OnNumberEntered(edtWidth, [this](std::optional<int>) { ApplyCustom(); });
    OnNumberEntered(edtHeight, [this](std::optional<int>) { ApplyCustom(); });
    connect(chckbxShadow, &QCheckBox::clicked, this,
            [this](bool on) { tool_.SetShadowEnabled(on); });
    connect(chckbxBorder, &QCheckBox::clicked, this,
            [this](bool on) { tool_.SetBorderEnabled(on); });
}

// Example: "1024x768" becomes SetCanvasSize(1024, 768). An index outside the list is ignored.
void TfrmFreePuzzleCanvasSettings::SelectSuggested(int index) {
    if (index < 0 || index >= cmbbxSuggestedSize->count()) return;
    cmbbxSuggestedSize->setCurrentIndex(index);
    const QStringList wh = cmbbxSuggestedSize->itemText(index).split('x');
    tool_.SetCanvasSize(wh[0].toInt(), wh[1].toInt());
    ShowToolSize();
}

void TfrmFreePuzzleCanvasSettings::ApplyCustom() {
    bool okW = false, okH = false;
    const int w = edtWidth->text().trimmed().toInt(&okW);
    const int h = edtHeight->text().trimmed().toInt(&okH);
    // If either edit is not a number, neither value is applied. ShowToolSize then puts the tool's
    // size back into both edits.
    if (okW && okH) tool_.SetCanvasSize(w, h);
    ShowToolSize();
}

void TfrmFreePuzzleCanvasSettings::ShowToolSize() {
    edtWidth->setText(QString::number(tool_.CanvasWidth()));
    edtHeight->setText(QString::number(tool_.CanvasHeight()));
}

// The radios and the visible page keep whatever state they had when the form last closed.
void TfrmFreePuzzleCanvasSettings::Fill() {
    ShowToolSize();
    chckbxShadow->setChecked(tool_.ShadowEnabled());
    chckbxBorder->setChecked(tool_.BorderEnabled());
}

// --- free collage: background ---

TfrmFreePuzzleBackSettings::TfrmFreePuzzleBackSettings(QWidget* owner, TFreeImagePuzzleTool& tool,
                                                       TImageSelector& backgrounds)
    : TSettingsPopup(owner, 212, "frmFreePuzzleBackSettings"), tool_(tool),
      backgrounds_(backgrounds) {
    QVBoxLayout* v = Body();
    pnlSelectImage = new QPushButton("Select an image as background", this);
    pnlSelectImage->setObjectName("pnlSelectImage");
    v->addWidget(pnlSelectImage);
    grid_ = MakeColorGrid(this, v, 200);
    spectrum = new TSpectrumPicture(this);
    v->addWidget(spectrum);
    connect(pnlSelectImage, &QPushButton::clicked, this, &TfrmFreePuzzleBackSettings::SelectImage);
    // A negative index, which is a deselection, is ignored. A grid colour replaces any chosen
    // background picture, so the selector's selection is cleared.
    grid_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index < 0) return;
        tool_.SetBackgroundColor(grid_->Item(index).color);
        backgrounds_.ClearSelection();
    };
    // A spectrum colour clears both the selector and the grid, so no swatch looks picked for a
    // colour that did not come from the grid.
    spectrum->OnPick = [this](TColor32 c) {
        tool_.SetBackgroundColor(c);
        backgrounds_.ClearSelection();
        grid_->SelectItem(-1);
    };
}

// Defined here, where TColorGrid is complete, as unique_ptr's deleter requires.
TfrmFreePuzzleBackSettings::~TfrmFreePuzzleBackSettings() = default;

void TfrmFreePuzzleBackSettings::SelectImage() {
    const auto files = TfrmDiverUraz::Dialogs().openPictures(
        parentWidget(), "All Files (*.bmp *.jpg *.png)", false);
    if (files.empty()) return;
    // Only the first chosen file is used. Its suffix is lower-cased, so "PNG" passes.
    const std::string ext = QFileInfo(Q(files.front())).suffix().toLower().toStdString();
    // Any other extension returns silently, without a warning.
    if (ext != "bmp" && ext != "jpg" && ext != "png") return;
    std::unique_ptr<TBitmap32> picture;
    try {
        // A load exception is logged and then handled like an unreadable picture.
        picture = LoadImageByExtension(files.front());
    } catch (const std::exception& e) {
        DebugLog(std::string("Background picture: ") + e.what());
    }
    if (!picture) {
        TfrmDiverUraz::Dialogs().warning(parentWidget(),
                                         "The picture " + files.front() + " cannot be read.");
        return;
    }
    // The picture is set to blend mode before it is handed to the tool.
    picture->SetDrawMode(dmBlend);
    tool_.SetBackgroundImage(*picture);
    backgrounds_.ClearSelection();
    grid_->SelectItem(-1);
}

// --- free collage: photo ---

TfrmFreePuzzleImageSettings::TfrmFreePuzzleImageSettings(QWidget* owner, TFreeImagePuzzleTool& tool)
    : TSettingsPopup(owner, 229, "frmFreePuzzleImageSettings"), tool_(tool) {
    QVBoxLayout* v = Body();
    auto* radios = new QHBoxLayout;
    rdbtnImage = new QRadioButton("Image", this);
    rdbtnBorder = new QRadioButton("Border", this);
    rdbtnImage->setChecked(true);
    radios->addWidget(rdbtnImage);
    radios->addWidget(rdbtnBorder);
    v->addLayout(radios);
    auto* pages = new QStackedWidget(this);
    auto* image = new QWidget;
    auto* iv = new QVBoxLayout(image);
    iv->setContentsMargins(0, 0, 0, 0);
    // Border width runs from 2 to 20 pixels and applies to the tool, not to one image.
    borderWidth = MakeGauge(
        image, iv, "TrackBorderWidth", 2, 20,
        [](int n) { return QString("Border Width: %1 pixels").arg(n); },
        [this](int n) { tool_.SetBorderWidth(n); });
    opacity = MakeGauge(
        image, iv, "TrackOpacity", 0, 100, [](int n) { return QString("Opacity: %1%").arg(n); },
        [this](int n) {
            // The percentage becomes a byte by integer arithmetic, for example 100 gives 255 and
            // 50 gives 127. Nothing happens when no image is current.
            if (TPuzzleImage* p = tool_.CurrentImage()) p->SetOpacity(std::uint8_t(n * 255 / 100));
        });
    // The slider is offset by 180: slider 0 is -180 degrees, 180 is 0 degrees and 360 is 180
    // degrees.
    rotate = MakeGauge(
        image, iv, "TrackRotate", 0, 360,
        [](int n) { return QString("Rotate: %1 degrees").arg(n - 180); },
        [this](int n) {
            if (TPuzzleImage* p = tool_.CurrentImage()) p->SetAngle(n - 180);
        });
    auto* styles = new QHBoxLayout;
    // Each button's id in the group is its style number, 0 to 2.
    auto* group = new QButtonGroup(this);
    // Captures locals by reference, so it is used only while this constructor runs.
    auto style = [&](const char* name, const char* text, int s) {
        auto* b = new QToolButton(image);
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(true);
        group->addButton(b, s);
        styles->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, s] { SetStyle(s); });
        return b;
    };
    spdbtnBorderNone = style("spdbtnBorderNone", "None", 0);
    spdbtnStandardBorder = style("spdbtnStandardBorder", "Standard", 1);
    spdbtnFixedRatioBorder = style("spdbtnFixedRatioBorder", "Fixed Ratio", 2);
    iv->addLayout(styles);
    auto* border = new QWidget;
    auto* bv = new QVBoxLayout(border);
    bv->setContentsMargins(0, 0, 0, 0);
    grid_ = MakeColorGrid(border, bv, 215);
    spectrum = new TSpectrumPicture(border);
    bv->addWidget(spectrum);
    pages->addWidget(image);
    pages->addWidget(border);
    v->addWidget(pages);
    connect(rdbtnImage, &QRadioButton::clicked, pages, [pages] { pages->setCurrentIndex(0); });
    connect(rdbtnBorder, &QRadioButton::clicked, pages, [pages] { pages->setCurrentIndex(1); });
    // Unlike the background form, picking a border colour clears no other selection.
    grid_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index >= 0) tool_.SetBorderColor(grid_->Item(index).color);
    };
    spectrum->OnPick = [this](TColor32 c) { tool_.SetBorderColor(c); };
}

TfrmFreePuzzleImageSettings::~TfrmFreePuzzleImageSettings() = default;

// Does nothing without a current image.
void TfrmFreePuzzleImageSettings::SetStyle(int style) {
    TPuzzleImage* p = tool_.CurrentImage();
    if (!p) return;
    p->SetBorderStyle(style);
    // The rotate slider is re-read from the image's angle under a blocker, so setting it does not
    // call SetAngle again. Because the blocked signal also skipped the label update, Labels is
    // called afterwards.
    const QSignalBlocker block(rotate.slider);
    rotate.slider->setValue(p->Angle() + 180);
    Labels();
}

// The formats must stay the same as the text lambdas in the constructor, or the labels change
// wording after Fill or SetStyle.
void TfrmFreePuzzleImageSettings::Labels() {
    borderWidth.label->setText(QString("Border Width: %1 pixels").arg(borderWidth.slider->value()));
    opacity.label->setText(QString("Opacity: %1%").arg(opacity.slider->value()));
    rotate.label->setText(QString("Rotate: %1 degrees").arg(rotate.slider->value() - 180));
}

void TfrmFreePuzzleImageSettings::Fill() {
    // Blockers keep these setValue calls from applying the values back to the tool.
    const QSignalBlocker b1(borderWidth.slider), b2(opacity.slider), b3(rotate.slider);
    borderWidth.slider->setValue(tool_.BorderWidth());
    // Without a current image, opacity, rotation and style keep the values they last showed.
    if (TPuzzleImage* p = tool_.CurrentImage()) {
        // Reverses the byte scale by integer arithmetic, for example 255 gives 100 and 128 gives
        // 50.
        opacity.slider->setValue(p->Opacity() * 100 / 255);
        rotate.slider->setValue(p->Angle() + 180);
        // A border style other than 0 or 1 is shown as Fixed Ratio.
        for (QToolButton* b : {spdbtnBorderNone, spdbtnStandardBorder, spdbtnFixedRatioBorder})
            b->setChecked(false);
        (p->BorderStyle() == 0   ? spdbtnBorderNone
         : p->BorderStyle() == 1 ? spdbtnStandardBorder
                                 : spdbtnFixedRatioBorder)
            ->setChecked(true);
    }
    Labels();
}

// --- image joint: border ---

TfrmImageJointBorderSettings::TfrmImageJointBorderSettings(QWidget* owner, TImageJointTool& tool)
    : TSettingsPopup(owner, 212, "frmImageJointBorderSettings"), tool_(tool) {
    QVBoxLayout* v = Body();
    // Here the range is 0 to 100, unlike the free collage's 2 to 20.
    borderWidth = MakeGauge(
        this, v, "TrackBorderWidth", 0, 100,
        [](int n) { return QString("Border Width: %1 pixels").arg(n); },
        [this](int n) { tool_.SetBorderWidth(n); });
    {
        // The starting value of 10 is set under a blocker, so constructing the form does not call
        // SetBorderWidth. The label is therefore set by hand.
        const QSignalBlocker block(borderWidth.slider);
        borderWidth.slider->setValue(10);
        borderWidth.label->setText("Border Width: 10 pixels");
    }
    grid_ = MakeColorGrid(this, v, 200);
    spectrum = new TSpectrumPicture(this);
    v->addWidget(spectrum);
    grid_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index >= 0) tool_.SetBorderColor(grid_->Item(index).color);
    };
    spectrum->OnPick = [this](TColor32 c) { tool_.SetBorderColor(c); };
}

TfrmImageJointBorderSettings::~TfrmImageJointBorderSettings() = default;

// Only the border width is refreshed. The grid selection and the spectrum's hover colour stay as
// they were.
void TfrmImageJointBorderSettings::Fill() {
    const QSignalBlocker block(borderWidth.slider);
    borderWidth.slider->setValue(tool_.BorderWidth());
    borderWidth.label->setText(QString("Border Width: %1 pixels").arg(tool_.BorderWidth()));
}

// --- image joint: canvas ---

TfrmImageJointCanvasSettings::TfrmImageJointCanvasSettings(QWidget* owner, TImageJointTool& tool)
    : TSettingsPopup(owner, 212, "frmImageJointCanvasSettings"), tool_(tool) {
    // Neither radio is checked at construction; Fill checks one before the form first shows.
    QVBoxLayout* v = Body();
    v->addWidget(new QLabel("Arrange Style:", this));
    rdbtnHorizontal = new QRadioButton("Horizontal Arrangement", this);
    rdbtnHorizontal->setObjectName("rdbtnHorizontal");
    rdbtnVertical = new QRadioButton("Vertical Arrangement", this);
    rdbtnVertical->setObjectName("rdbtnVertical");
    v->addWidget(rdbtnHorizontal);
    v->addWidget(rdbtnVertical);
    auto* form = new QFormLayout;
    edtCanvasWidth = NumberEdit(this, "edtCanvasWidth");
    edtCanvasHeight = NumberEdit(this, "edtCanvasHeight");
    form->addRow("Canvas Width:", edtCanvasWidth);
    form->addRow("CanvasHeight:", edtCanvasHeight);
    v->addLayout(form);
    // Arrangement 0 is horizontal and 1 is vertical, the same mapping Fill reads.
    connect(rdbtnHorizontal, &QRadioButton::clicked, this, [this] { tool_.SetArrangement(0); });
    connect(rdbtnVertical, &QRadioButton::clicked, this, [this] { tool_.SetArrangement(1); });
    // Text that is not a number leaves the tool as it is, and ShowCanvasSize restores the tool's
    // values.
    OnNumberEntered(edtCanvasWidth, [this](std::optional<int> n) {
        if (n) tool_.SetCanvasWidth(*n);
        ShowCanvasSize();
    });
    OnNumberEntered(edtCanvasHeight, [this](std::optional<int> n) {
        if (n) tool_.SetCanvasHeight(*n);
        ShowCanvasSize();
    });
}

void TfrmImageJointCanvasSettings::ShowCanvasSize() {
    edtCanvasWidth->setText(QString::number(tool_.CanvasWidth()));
    edtCanvasHeight->setText(QString::number(tool_.CanvasHeight()));
}

void TfrmImageJointCanvasSettings::Fill() {
    (tool_.Arrangement() == 0 ? rdbtnHorizontal : rdbtnVertical)->setChecked(true);
    ShowCanvasSize();
    // With no images in the tool, the arrangement and size controls are disabled.
    const bool any = tool_.ImageCount() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{rdbtnHorizontal, rdbtnVertical,
                                                      edtCanvasWidth, edtCanvasHeight})
        w->setEnabled(any);
}

// --- pattern collage: canvas ---

TfrmPatternPuzzleCanvasSettings::TfrmPatternPuzzleCanvasSettings(QWidget* owner,
                                                                 TPatternPuzzleTool& tool)
    : TSettingsPopup(owner, 174, "frmPatternPuzzleCanvasSettings"), tool_(tool) {
    QVBoxLayout* v = Body();
    v->addWidget(new QLabel("Custom Canvas Settings:", this));
    auto* form = new QFormLayout;
    edtCanvasWidth = NumberEdit(this, "edtCanvasWidth");
    edtCanvasHeight = NumberEdit(this, "edtCanvasHeight");
    form->addRow("Canvas Width:", edtCanvasWidth);
    form->addRow("Canvas Height:", edtCanvasHeight);
    v->addLayout(form);
    chckbxRoundedCorner = new QCheckBox("Rounded Corner", this);
    chckbxRoundedCorner->setObjectName("chckbxRoundedCorner");
    chckbxShadow = new QCheckBox("Shadow", this);
    chckbxShadow->setObjectName("chckbxShadow");
    v->addWidget(chckbxRoundedCorner);
    v->addWidget(chckbxShadow);
    // Same commit rule as the image joint form: only a valid number reaches the tool, and the
    // edits always end up showing the tool's size.
    OnNumberEntered(edtCanvasWidth, [this](std::optional<int> n) {
        if (n) tool_.SetCanvasWidth(*n);
        ShowCanvasSize();
    });
    OnNumberEntered(edtCanvasHeight, [this](std::optional<int> n) {
        if (n) tool_.SetCanvasHeight(*n);
        ShowCanvasSize();
    });
    connect(chckbxRoundedCorner, &QCheckBox::clicked, this,
            [this](bool on) { tool_.SetRoundedCorner(on); });
    connect(chckbxShadow, &QCheckBox::clicked, this, [this](bool on) { tool_.SetShadow(on); });
}

void TfrmPatternPuzzleCanvasSettings::ShowCanvasSize() {
    edtCanvasWidth->setText(QString::number(tool_.CanvasWidth()));
    edtCanvasHeight->setText(QString::number(tool_.CanvasHeight()));
}

void TfrmPatternPuzzleCanvasSettings::Fill() {
    ShowCanvasSize();
    chckbxRoundedCorner->setChecked(tool_.RoundedCorner());
    chckbxShadow->setChecked(tool_.Shadow());
}

// --- pattern collage: background ---

std::vector<std::string> TfrmPatternPuzzleBackSettings::TextureFiles() {
    // The texture pack writes its pictures under "textures" (lower case).
    const std::string folder = GetDataFolder() + "textures";
    // Full paths, in the order they will appear in the texture grid.
    std::vector<std::string> files;
    const QDir dir(Q(folder));
    // Only *.jpg files directly in the folder are listed, sorted by name.
    for (const QFileInfo& info : dir.entryInfoList({"*.jpg"}, QDir::Files, QDir::Name))
        files.push_back(info.absoluteFilePath().toStdString());
    // When the folder already holds textures, nothing is unpacked.
    if (!files.empty()) return files;
    std::vector<std::filesystem::path> targets;
    // On failure the error is logged, and whatever paths `targets` holds are still returned,
    // possibly none. Unpacked paths are not filtered to .jpg.
    if (!UnpackPack("QRX_TEXTURES", "textures", 1024, &targets))
        DebugLog("The textures of the pattern collage cannot be unpacked");
    for (const auto& t : targets)
        files.push_back(t.string());
    return files;
}

TfrmPatternPuzzleBackSettings::TfrmPatternPuzzleBackSettings(QWidget* owner,
                                                             TPatternPuzzleTool& tool)
    : TSettingsPopup(owner, 212, "frmPatternPuzzleBackSettings"), tool_(tool) {
    QVBoxLayout* v = Body();
    auto* radios = new QHBoxLayout;
    rdbtnTexture = new QRadioButton("Texture", this);
    rdbtnTexture->setObjectName("rdbtnTexture");
    rdbtnColor = new QRadioButton("Color", this);
    rdbtnColor->setObjectName("rdbtnColor");
    rdbtnTexture->setChecked(true);
    radios->addWidget(rdbtnTexture);
    radios->addWidget(rdbtnColor);
    v->addLayout(radios);
    notebook = new QStackedWidget(this);
    notebook->setObjectName("ntbkBackground");
    auto* texturesPage = new QWidget;
    texturesPage->setObjectName("Textures");
    auto* tv = new QVBoxLayout(texturesPage);
    tv->setContentsMargins(0, 0, 0, 0);
    auto* textureView = new TImage32(texturesPage);
    textureView->setObjectName("imgTextures");
    textures_ = std::make_unique<TImageGrid>(textureView);
    textureView->setMinimumSize(0, 0);
    // The texture view is fixed at 200x200, larger than the colour grids' 96 pixel height.
    textureView->setFixedSize(200, 200);
    tv->addWidget(textureView);
    auto* colorsPage = new QWidget;
    colorsPage->setObjectName("Colors");
    auto* cv = new QVBoxLayout(colorsPage);
    cv->setContentsMargins(0, 0, 0, 0);
    grid_ = MakeColorGrid(colorsPage, cv, 200);
    spectrum = new TSpectrumPicture(colorsPage);
    cv->addWidget(spectrum);
    cv->addStretch(1);
    notebook->addWidget(texturesPage);
    notebook->addWidget(colorsPage);
    v->addWidget(notebook);
    {
        // The wait cursor covers listing, any unpacking and adding the files. It is restored
        // before Refresh runs.
        WaitCursor wait;
        for (const std::string& f : TextureFiles())
            textures_->AddFile(f);
    }
    textures_->Refresh();
    connect(rdbtnTexture, &QRadioButton::clicked, this, [this] { notebook->setCurrentIndex(0); });
    connect(rdbtnColor, &QRadioButton::clicked, this, [this] { notebook->setCurrentIndex(1); });
    // A negative index, which is a deselection, is ignored.
    textures_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index >= 0) UseTexture(index);
    };
    // A grid colour clears the texture selection, so the grid never shows a texture as in use.
    grid_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index < 0) return;
        tool_.SetBackColor(grid_->Item(index).color);
        textures_->SelectItem(-1);
    };
    // A spectrum colour clears both grids, since it matches neither a texture nor a swatch.
    spectrum->OnPick = [this](TColor32 c) {
        tool_.SetBackColor(c);
        textures_->SelectItem(-1);
        grid_->SelectItem(-1);
    };
}

TfrmPatternPuzzleBackSettings::~TfrmPatternPuzzleBackSettings() = default;

void TfrmPatternPuzzleBackSettings::UseTexture(int index) {
    const TSubImage& item = textures_->Item(index);
    // A grid item without a picture only warns; the tool keeps its current background.
    if (!item.picture) {
        TfrmDiverUraz::Dialogs().warning(parentWidget(),
                                         "The texture " + item.fileName + " cannot be read.");
        return;
    }
    // The wait cursor lives inside the try, so it is restored before the catch shows its warning.
    try {
        WaitCursor wait;
        // The tool gets the address of the picture held by the grid item.
        tool_.SetTexture(&*item.picture);
    } catch (const std::exception& e) {
        TfrmDiverUraz::Dialogs().warning(parentWidget(), e.what());
        return;
    }
    // The colour grid is deselected only after the texture was applied; on any failure it keeps
    // its selection.
    grid_->SelectItem(-1);
}

// --- pattern designer: fill colour ---

TfrmPuzzleDesignerColorPicker::TfrmPuzzleDesignerColorPicker(QWidget* owner,
                                                             TPatternPuzzleDesigner& designer)
    : TSettingsPopup(owner, 212, "frmPuzzleDesignerColorPicker"), designer_(designer) {
    QVBoxLayout* v = Body();
    v->addWidget(new QLabel("Fill Color:", this));
    grid_ = MakeColorGrid(this, v, 200);
    spectrum = new TSpectrumPicture(this);
    v->addWidget(spectrum);
    grid_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index >= 0) Pick(grid_->Item(index).color);
    };
    spectrum->OnPick = [this](TColor32 c) { Pick(c); };
}

TfrmPuzzleDesignerColorPicker::~TfrmPuzzleDesignerColorPicker() = default;

// The designer takes the colour before OnColorChange runs, so the handler sees the new fill
// colour.
void TfrmPuzzleDesignerColorPicker::Pick(TColor32 c) {
    designer_.SetFillColor(c);
    if (OnColorChange) OnColorChange();
}

} // namespace pixmora
