/*
 * Runs a modeless, always-on-top levels window over a copy of a source picture and reports each
 * adjusted picture through a callback. Open stores the source and callback. Initialise builds a
 * fresh TgmLevelsTool and histogram, and it runs either from Open itself or from the next show
 * after it. Until then tool_ is null and every handler returns early. Field edits, bar drags and
 * the reset and auto buttons change the current channel's entries in tool_->Levels(). UpdateParts
 * then redraws the fields, strips and arrows named by its flags, and Preview runs the tool into
 * result_ and hands it on; while a mouse button is held, only the bars are redrawn.
 */
#include "TfrmGimpLevelsTool.h"

#include "AdjustWidgets.h"
#include "Language.h"
#include "QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace pixmora {

namespace {
// A number field changed only through its up-down buttons.
class TUpDownField : public QSpinBox {
public:
    TUpDownField() {
        // With a read-only line edit nothing can be typed, so every value comes from stepping.
        lineEdit()->setReadOnly(true);
        setFixedWidth(64);
    }
};
} // namespace

// The gamma up-down runs 1..100 while its text shows the gamma itself, which dragging
// the gamma arrow sets to finer steps than the up-down has.
class TGammaSpinBox : public TUpDownField {
public:
    TGammaSpinBox() {
        setRange(1, 100);
        setValue(10);
    }
    // Callers block signals around this, because setValue would otherwise report the new position
    // back through valueChanged. The position is clamped to 1..100. Storing the exact text makes
    // textFromValue show the precise gamma at that position instead of the rounded step value.
    void ShowGamma(double gamma) {
        exactPosition_ = std::clamp(TgmLevelsBars::GammaPosition(gamma), 1, 100);
        exactText_ = QString::fromStdString(TgmLevelsBars::GammaText(gamma));
        setValue(exactPosition_);
        lineEdit()->setText(exactText_);
    }

protected:
    QString textFromValue(int v) const override {
        // Any other position shows the gamma of that step, which is what arrow steps land on.
        if (v == exactPosition_ && !exactText_.isEmpty()) return exactText_;
        return QString::fromStdString(TgmLevelsBars::GammaText(TgmLevelsBars::GammaOfPosition(v)));
    }

private:
    int exactPosition_ = 10;
    QString exactText_;
};

namespace {

// A level field covering the 0..255 range of one channel's input or output end.
QSpinBox* LevelField(const char* name) {
    auto* s = new TUpDownField;
    s->setObjectName(name);
    s->setRange(0, 255);
    return s;
}

// Callers put these checkable buttons in button groups or, for the pickers, release them by hand
// in PickerClicked.
QToolButton* Toggle(const char* name, AdjustGlyph glyph, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setCheckable(true);
    b->setIcon(MakeAdjustIcon(glyph));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    return b;
}

} // namespace

// Qt::Tool plus WaitsOnTop keeps the window floating over the editor while the canvas stays
// usable.
TfrmGimpLevelsTool::TfrmGimpLevelsTool(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("frmGimpLevelsTool");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(Q(lang::STR_LEVELS));

    cmbbxChannel_ = new QComboBox;
    cmbbxChannel_->setObjectName("cmbbxChannel");
    // The activated index goes straight to SetChannel in ChannelChosen, so the item order must be
    // the tool's channel order. Initialise pairs index 0 with hcValue.
    for (const std::string* s :
         {&lang::STR_VALUE, &lang::STR_RED, &lang::STR_GREEN, &lang::STR_BLUE})
        cmbbxChannel_->addItem(Q(*s));
    btnResetChannel_ = new QPushButton(Q(lang::BTN_RESET_CHANNEL));
    btnResetChannel_->setObjectName("btnResetChannel");
    btnLinear_ = Toggle("btnLinear", AdjustGlyph::LinearHistogram, Q(lang::STR_LINER));
    btnLogarithmic_ = Toggle("btnLogarithmic", AdjustGlyph::LogHistogram, Q(lang::STR_Logarithmic));
    btnLinear_->setChecked(true);
    // The group makes the two toggles exclusive. Their ids 0 and 1 are passed unchanged to
    // SetHistogramScale, matching the 0 and 1 that Initialise derives from btnLogarithmic_.
    auto* scaleGroup = new QButtonGroup(this);
    scaleGroup->addButton(btnLinear_, 0);
    scaleGroup->addButton(btnLogarithmic_, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Q(lang::STR_CHANNEL)));
    top->addWidget(cmbbxChannel_);
    top->addWidget(btnResetChannel_);
    top->addStretch();
    top->addWidget(btnLinear_);
    top->addWidget(btnLogarithmic_);

    QFont bold = font();
    bold.setBold(true);
    lblInputLevels_ = new QLabel(Q(lang::STR_INPUT_LEVELS));
    lblInputLevels_->setFont(bold);
    lblOutputLevels_ = new QLabel(Q(lang::STR_OUTPUT_LEVELS));
    lblOutputLevels_->setFont(bold);
    spnLowInput_ = LevelField("spnLowInput");
    spnGamma_ = new TGammaSpinBox;
    spnGamma_->setObjectName("spnGamma");
    spnHighInput_ = LevelField("spnHighInput");
    spnLowOutput_ = LevelField("spnLowOutput");
    spnHighOutput_ = LevelField("spnHighOutput");
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(lblInputLevels_);
    inputRow->addStretch();
    inputRow->addWidget(spnLowInput_);
    inputRow->addWidget(spnGamma_);
    inputRow->addWidget(spnHighInput_);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(lblOutputLevels_);
    outputRow->addStretch();
    outputRow->addWidget(spnLowOutput_);
    outputRow->addWidget(spnHighOutput_);

    // The 256 × 256 histogram view shown stretched over the strip below it.
    imgHistogram_ = MakeBitmapView(256, 256, true);
    imgHistogram_->setObjectName("imgHistogram");
    // The 3-pixel side margins of the frame layout plus the box line bring the frame to roughly
    // the 320-pixel width of the bars below it.
    imgHistogram_->setFixedSize(312, 60);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(3, 1, 3, 1);
    frameLayout->addWidget(imgHistogram_);
    imgInputBar_ = MakeBitmapView(320, 20);
    imgInputBar_->setObjectName("imgInputBar");
    imgOutputBar_ = MakeBitmapView(320, 20);
    imgOutputBar_->setObjectName("imgOutputBar");

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addSpacing(4);
    left->addLayout(inputRow);
    left->addWidget(frame, 0, Qt::AlignLeft);
    left->addWidget(imgInputBar_);
    left->addSpacing(6);
    left->addLayout(outputRow);
    left->addWidget(imgOutputBar_);

    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnOK_->setObjectName("btnOK");
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    btnResetLevelsTool_ = new QPushButton(Q(lang::BTN_RESET));
    btnResetLevelsTool_->setObjectName("btnResetLevelsTool");
    btnAutoAdjustment_ = new QPushButton(Q(lang::BTN_AUTO));
    btnAutoAdjustment_->setObjectName("btnAutoAdjustment");
    btnAutoAdjustment_->setToolTip("Adjust levels automatically");
    const AdjustGlyph glyphs[3] = {AdjustGlyph::PickBlack, AdjustGlyph::PickGray,
                                   AdjustGlyph::PickWhite};
    const std::string* hints[3] = {&lang::STR_PICK_BLACK, &lang::STR_PICK_GRAY,
                                   &lang::STR_PICK_WHITE};
    const char* pickerNames[3] = {"btnPickBlack", "btnPickGray", "btnPickWhite"};
    auto* pickerRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        pickers_[i] = Toggle(pickerNames[i], glyphs[i], Q(*hints[i]));
        // Passing i + 1 gives the pickers the numbers 1 to 3 that ActivePicker reports, with 0
        // kept for none.
        connect(pickers_[i], &QToolButton::clicked, this, [this, i] { PickerClicked(i + 1); });
        pickerRow->addWidget(pickers_[i]);
    }
    chkPreview_ = new QCheckBox(Q(lang::CHK_PREVIEW));
    chkPreview_->setObjectName("chkPreview");
    chkPreview_->setChecked(true);
    auto* right = new QVBoxLayout;
    right->addWidget(btnOK_);
    right->addWidget(btnCancel_);
    right->addWidget(btnResetLevelsTool_);
    right->addWidget(btnAutoAdjustment_);
    right->addSpacing(8);
    right->addLayout(pickerRow);
    right->addStretch();
    right->addWidget(chkPreview_);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(6);
    layout->addLayout(right);
    // With SetFixedSize the window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmbbxChannel_, &QComboBox::activated, this, &TfrmGimpLevelsTool::ChannelChosen);
    connect(scaleGroup, &QButtonGroup::idClicked, this, [this](int scale) {
        // histogram_ exists only after Initialise, so a scale click before that is ignored.
        if (!histogram_) return;
        histogram_->SetHistogramScale(scale);
        DrawHistogram();
    });
    // resetThen wraps an action so it is skipped before Initialise and is always followed by a
    // full redraw and a preview. The auto action may dereference histogram_ because Initialise
    // creates it together with tool_.
    auto resetThen = [this](auto action) {
        return [this, action] {
            if (!tool_) return;
            action();
            UpdateParts(ufAll);
            Preview();
        };
    };
    connect(btnResetChannel_, &QPushButton::clicked, this,
            resetThen([this] { tool_->ResetChannel(); }));
    connect(btnResetLevelsTool_, &QPushButton::clicked, this,
            resetThen([this] { tool_->ResetAll(); }));
    connect(btnAutoAdjustment_, &QPushButton::clicked, this,
            resetThen([this] { tool_->AutoAdjust(*histogram_); }));
    connect(btnOK_, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(chkPreview_, &QCheckBox::toggled, this, [this](bool on) {
        // Turning preview off hands back the untouched source; turning it on recomputes result_
        // first.
        if (on)
            Preview();
        else if (onPreview_)
            onPreview_(&source_);
    });
    // The cast gives the initializer list one element type, QSpinBox*, since spnGamma_ is a
    // TGammaSpinBox*.
    for (QSpinBox* field : {spnLowInput_, static_cast<QSpinBox*>(spnGamma_), spnHighInput_,
                            spnLowOutput_, spnHighOutput_}) {
        connect(field, &QSpinBox::valueChanged, this,
                [this, field](int v) { FieldChanged(field, v); });
        // The preview follows when the up-down's button is released.
        field->installEventFilter(this);
        // Installing the filter on the children too lets releases over the internal line edit
        // reach eventFilter.
        for (QObject* child : field->children())
            child->installEventFilter(this);
    }
    // Press, move and release of the left button drive a bar (phase 0, 1, 2).
    const auto drive = [this](TImage32* bar, void (TfrmGimpLevelsTool::*mouse)(QPointF, int)) {
        // The bar and the member pointer are captured by value, so each handler stays tied to its
        // own bar. Press and release react only to the left button. Move events always pass
        // through, and the bar handlers ignore them unless a press set the held flag.
        bar->onMouseDown = [=, this](const TViewMouseEvent& e) {
            if (e.button == Qt::LeftButton) (this->*mouse)(ViewBitmapPos(*bar, e), 0);
        };
        bar->onMouseMove = [=, this](const TViewMouseEvent& e) {
            (this->*mouse)(ViewBitmapPos(*bar, e), 1);
        };
        bar->onMouseUp = [=, this](const TViewMouseEvent& e) {
            if (e.button == Qt::LeftButton) (this->*mouse)(ViewBitmapPos(*bar, e), 2);
        };
    };
    drive(imgInputBar_, &TfrmGimpLevelsTool::InputBarMouse);
    drive(imgOutputBar_, &TfrmGimpLevelsTool::OutputBarMouse);
}

TfrmGimpLevelsTool::~TfrmGimpLevelsTool() {
    // nullptr tells the receiver that no further pictures will come.
    if (onPreview_) onPreview_(nullptr);
}

// Clearing initialised_ means the new source is picked up either here, when the window is already
// visible and no show event will follow, or by showEvent after show().
void TfrmGimpLevelsTool::Open(const TBitmap32& source, TPreview onPreview) {
    source_ = source;
    onPreview_ = std::move(onPreview);
    initialised_ = false;
    if (isVisible()) {
        Initialise();
        raise();
        activateWindow();
    } else {
        show();
    }
}

void TfrmGimpLevelsTool::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show after Open rebuilds. Re-showing a hidden window keeps its current
    // levels.
    if (!initialised_) Initialise();
}

// The tool, result_ and histogram are all rebuilt from the new source and the channel goes back to
// value. The scale toggle keeps its state and the pickers are released. No preview is sent here,
// so the canvas keeps its picture until the first change.
void TfrmGimpLevelsTool::Initialise() {
    initialised_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cmbbxChannel_->setCurrentIndex(0);
    tool_ = std::make_unique<TgmLevelsTool>(source_);
    tool_->SetChannel(hcValue);
    result_ = source_;
    histogram_ = std::make_unique<TgmGimpHistogram>();
    histogram_->Compute(source_);
    // Black columns (the alpha is set so the view shows them).
    histogram_->SetBarColor(0xFF000000u);
    histogram_->SetHistogramScale(btnLogarithmic_->isChecked() ? 1 : 0);
    DrawHistogram();
    UpdateParts(ufAll);
    picker_ = 0;
    for (QToolButton* p : pickers_)
        p->setChecked(false);
    QApplication::restoreOverrideCursor();
}

int TfrmGimpLevelsTool::Channel() const {
    // 0 stands in for the channel until a tool exists.
    return tool_ ? tool_->Channel() : 0;
}

void TfrmGimpLevelsTool::DrawHistogram() {
    // This needs histogram_. Each caller reaches it only after Initialise, through its tool_ or
    // histogram_ guard.
    histogram_->DrawView(Channel());
    imgHistogram_->Bitmap() = histogram_->View();
    imgHistogram_->Changed();
}

// The transfers are recalculated first so that strips and arrows draw from the current levels. For
// example, ufInputStrip | ufInputArrows (160) redraws only the input strip and its arrows and
// leaves every field alone. Both bars are marked changed whatever the flags.
void TfrmGimpLevelsTool::UpdateParts(int flags) {
    if (!tool_) return;
    TgmLevels& levels = tool_->Levels();
    levels.CalculateTransfers();
    const int ch = Channel();
    // OR-ing in 0xFF000000 forces the palette's button colour to full alpha.
    const TColor32 face = palette().color(QPalette::Button).rgb() | 0xFF000000u;
    auto setField = [](QSpinBox* field, int value) {
        // Blocking keeps the programmatic setValue from re-entering FieldChanged.
        const QSignalBlocker block(field);
        field->setValue(value);
    };
    if (flags & ufLowInput) setField(spnLowInput_, levels.LowInput[ch]);
    if (flags & ufHighInput) setField(spnHighInput_, levels.HighInput[ch]);
    if (flags & ufLowOutput) setField(spnLowOutput_, levels.LowOutput[ch]);
    if (flags & ufHighOutput) setField(spnHighOutput_, levels.HighOutput[ch]);
    if (flags & ufGamma) {
        const QSignalBlocker block(spnGamma_);
        spnGamma_->ShowGamma(levels.Gamma[ch]);
    }
    if (flags & ufInputStrip)
        TgmLevelsBars::DrawInputStrip(imgInputBar_->Bitmap(), levels, ch, face);
    if (flags & ufOutputStrip) TgmLevelsBars::DrawOutputStrip(imgOutputBar_->Bitmap(), ch, face);
    // A redrawn strip fills its whole bar, so the arrows follow it.
    if (flags & (ufInputArrows | ufInputStrip))
        TgmLevelsBars::DrawInputArrows(imgInputBar_->Bitmap(), levels, ch, face);
    if (flags & (ufOutputArrows | ufOutputStrip))
        TgmLevelsBars::DrawOutputArrows(imgOutputBar_->Bitmap(), levels, ch, face);
    imgInputBar_->Changed();
    imgOutputBar_->Changed();
}

// result_ is recomputed even when the preview box is off; only the callback waits on it. Finish
// relies on this to hand over the final levels.
void TfrmGimpLevelsTool::Preview() {
    if (!tool_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tool_->Execute(result_, chRGB);
    QApplication::restoreOverrideCursor();
    if (chkPreview_->isChecked() && onPreview_) onPreview_(&result_);
}

void TfrmGimpLevelsTool::ChannelChosen(int channel) {
    if (!tool_) return;
    tool_->SetChannel(channel);
    UpdateParts(ufAll);
    // The histogram is redrawn because it shows the newly chosen channel.
    DrawHistogram();
}

// Each change goes to the current channel's entry. A gamma position is first turned back into a
// gamma and then redisplayed through ShowGamma. Input changes redraw the input strip and arrows,
// while output changes move only the output arrows. With a mouse button down, the preview is left
// to the release caught by eventFilter.
void TfrmGimpLevelsTool::FieldChanged(QSpinBox* field, int value) {
    if (!tool_) return;
    TgmLevels& levels = tool_->Levels();
    const int ch = Channel();
    if (field == spnGamma_) {
        levels.Gamma[ch] = TgmLevelsBars::GammaOfPosition(value);
        const QSignalBlocker block(spnGamma_);
        spnGamma_->ShowGamma(levels.Gamma[ch]);
        UpdateParts(ufInputStrip | ufInputArrows);
    } else if (field == spnLowInput_ || field == spnHighInput_) {
        (field == spnLowInput_ ? levels.LowInput : levels.HighInput)[ch] = value;
        UpdateParts(ufInputStrip | ufInputArrows);
    } else {
        (field == spnLowOutput_ ? levels.LowOutput : levels.HighOutput)[ch] = value;
        UpdateParts(ufOutputArrows);
    }
    // Keys change the value without a button release: they preview at once.
    if (QApplication::mouseButtons() == Qt::NoButton) Preview();
}

bool TfrmGimpLevelsTool::eventFilter(QObject* watched, QEvent* event) {
    // Any release over a level field or its children previews the change. The event is passed on
    // unchanged, so the spin box still handles it.
    if (event->type() == QEvent::MouseButtonRelease && tool_) Preview();
    return QWidget::eventFilter(watched, event);
}

void TfrmGimpLevelsTool::InputBarMouse(QPointF pos, int phase) {
    if (!tool_) return;
    // The bitmap's own width is passed to the bar logic, and the bitmap position is truncated to
    // whole pixels.
    const int x = int(pos.x()), w = imgInputBar_->Bitmap().Width();
    TgmLevels& levels = tool_->Levels();
    if (phase == 0) {
        inputHeld_ = true;
        // The held flag makes later move and release events count only after a press on this bar.
        bars_.InputPress(levels, Channel(), x, w);
    } else if (phase == 1) {
        if (!inputHeld_) return;
        bars_.InputMove(levels, Channel(), x, w);
    } else {
        if (!inputHeld_) return;
        inputHeld_ = false;
        // The end of a drag does a full update, because the fields still show the values from
        // before the drag, and then previews once.
        UpdateParts(ufAll);
        Preview();
        return;
    }
    UpdateParts(ufInputStrip | ufInputArrows);
}

void TfrmGimpLevelsTool::OutputBarMouse(QPointF pos, int phase) {
    if (!tool_) return;
    const int x = int(pos.x()), w = imgOutputBar_->Bitmap().Width();
    TgmLevels& levels = tool_->Levels();
    if (phase == 0) {
        outputHeld_ = true;
        // The output bar works like the input bar, but only its arrows are redrawn while it is
        // moving.
        bars_.OutputPress(levels, Channel(), x, w);
    } else if (phase == 1) {
        if (!outputHeld_) return;
        bars_.OutputMove(levels, Channel(), x, w);
    } else {
        if (!outputHeld_) return;
        outputHeld_ = false;
        UpdateParts(ufAll);
        Preview();
        return;
    }
    UpdateParts(ufOutputArrows);
}

// picker is 1..3. Unchecking the only pressed toggle leaves picker_ at 0.
void TfrmGimpLevelsTool::PickerClicked(int picker) {
    // Exclusive toggles that may all be up: a pressed one releases the others.
    picker_ = pickers_[picker - 1]->isChecked() ? picker : 0;
    for (int i = 0; i < 3; ++i)
        if (i != picker - 1) pickers_[i]->setChecked(false);
}

// OK runs a last Preview so result_ holds the final levels. Cancel restores the untouched source
// on the canvas before closing.
void TfrmGimpLevelsTool::Finish(bool ok) {
    if (ok)
        Preview(); // with Preview off the picture keeps the untouched source
    else if (onPreview_)
        onPreview_(&source_);
    close();
}

} // namespace pixmora
