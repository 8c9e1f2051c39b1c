/*
 * Builds the colour balance dialog on TPreviewDialog: three sliders (0..200, centred at 100),
 * read-only fields showing each signed offset, a shadows/midtones/highlights radio group and a
 * preserve-luminosity box. The TgmColorBalance tool is made from Source() on the first show and
 * destroyed in done, so every handler checks tool_ first. Slider moves, range changes and the
 * checkbox push settings into the tool and call Preview. Preview recomputes only when the preview
 * box is checked, and Compute runs the tool on the result bitmap.
 */
#include "TfrmColorBalance.h"

#include "AdjustWidgets.h"
#include "Language.h"
#include "QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace pixmora {

TfrmColorBalance::TfrmColorBalance(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TPreviewDialog(source, std::move(onPreview), parent) {
    setObjectName("frmColorBalance");
    setWindowTitle(Q(lang::STR_COLOR_BALANCE));

    auto* balance = new QGroupBox(Q(lang::STR_COLOR_BALANCE));
    auto* grid = new QGridLayout(balance);
    auto* levelsRow = new QHBoxLayout;
    levelsRow->addWidget(new QLabel(Q(lang::STR_COLOR_LEVELS)));
    const char* fieldNames[3] = {"edtCyanToRed", "edtMagentaToGreen", "edtYellowToBlue"};
    const char* barNames[3] = {"trckbrCyanToRed", "trckbrMagentaToGreen", "trckbrYellowToBlue"};
    const std::string* left[3] = {&lang::STR_CYAN, &lang::STR_MAGENTA, &lang::STR_YELLOW};
    const std::string* right[3] = {&lang::STR_RED, &lang::STR_GREEN, &lang::STR_BLUE};
    // Slider positions 0..200 stand for offsets -100..100, with 100 meaning no change; a tick
    // interval of 100 marks both ends and the centre.
    for (int c = 0; c < 3; ++c) {
        fields_[c] = new QLineEdit("0");
        fields_[c]->setObjectName(fieldNames[c]);
        fields_[c]->setReadOnly(true);
        fields_[c]->setFixedWidth(48);
        fields_[c]->setAlignment(Qt::AlignRight);
        levelsRow->addWidget(fields_[c]);
        bars_[c] = new QSlider(Qt::Horizontal);
        bars_[c]->setObjectName(barNames[c]);
        bars_[c]->setRange(0, 200);
        bars_[c]->setValue(100);
        bars_[c]->setTickPosition(QSlider::TicksBelow);
        bars_[c]->setTickInterval(100);
        bars_[c]->setMinimumWidth(220);
        grid->addWidget(new QLabel(Q(*left[c])), c + 1, 0);
        grid->addWidget(bars_[c], c + 1, 1);
        grid->addWidget(new QLabel(Q(*right[c])), c + 1, 2);
    }
    levelsRow->addStretch();
    grid->addLayout(levelsRow, 0, 0, 1, 3);

    auto* tone = new QGroupBox(Q(lang::STR_TONE_BALANCE));
    auto* toneLayout = new QHBoxLayout(tone);
    auto* group = new QButtonGroup(this);
    const std::string* rangeNames[3] = {&lang::STR_SHADOWS, &lang::STR_MIDTONES,
                                        &lang::STR_HIGHLIGHTS};
    const char* radioNames[3] = {"rdbtnShadows", "rdbtnMidtones", "rdbtnHighlights"};
    for (int r = 0; r < 3; ++r) {
        ranges_[r] = new QRadioButton(Q(*rangeNames[r]));
        ranges_[r]->setObjectName(radioNames[r]);
        // The button id is the range index, which RangeChosen passes unchanged to
        // SetTransferRange, so the radio order must match the tool's range numbering.
        group->addButton(ranges_[r], r);
        toneLayout->addWidget(ranges_[r]);
    }
    // Midtones is checked before any tool exists; showEvent reads this state when it creates the
    // tool.
    ranges_[TgmColorBalance::trMidtones]->setChecked(true);
    chkPreserveLuminosity_ = new QCheckBox(Q(lang::STR_PRESERVELUMINOSITY));
    chkPreserveLuminosity_->setObjectName("chkPreserveLuminosity");
    chkPreserveLuminosity_->setChecked(true);
    toneLayout->addSpacing(12);
    toneLayout->addWidget(chkPreserveLuminosity_);
    toneLayout->addStretch();

    auto* content = new QVBoxLayout;
    content->addWidget(balance);
    content->addWidget(tone);
    connect(group, &QButtonGroup::idClicked, this, &TfrmColorBalance::RangeChosen);
    connect(chkPreserveLuminosity_, &QCheckBox::toggled, this, [this](bool on) {
        if (!tool_) return;
        tool_->SetPreserveLuminosity(on);
        Preview();
    });
    FinishLayout(content, TOkAction::ComputeAndPreview);
}

TfrmColorBalance::~TfrmColorBalance() = default;

void TfrmColorBalance::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A repeated show while the tool exists changes nothing. done resets tool_, so the next show
    // builds a fresh tool from Source().
    if (tool_) return;
    tool_ = std::make_unique<TgmColorBalance>(Source());
    tool_->SetPreserveLuminosity(chkPreserveLuminosity_->isChecked());
    for (int r = 0; r < 3; ++r)
        if (ranges_[r]->isChecked()) tool_->SetTransferRange(r);
    // The bars start in the middle before their handlers listen, so showing does not
    // preview.
    for (int c = 0; c < 3; ++c) {
        bars_[c]->setValue(100);
        connect(bars_[c], &QSlider::valueChanged, this, [this, c] { BarChanged(c); });
    }
}

void TfrmColorBalance::done(int r) {
    QDialog::done(r);
    tool_.reset();
}

void TfrmColorBalance::BarChanged(int colour) {
    if (!tool_) return;
    // Turns the slider position into a signed offset: 130 gives +30 and 40 gives -60; SignedText
    // formats it for the read-only field.
    const int shift = bars_[colour]->value() - 100;
    fields_[colour]->setText(SignedText(shift));
    switch (colour) {
    case 0:
        tool_->SetCyanRed(shift);
        break;
    case 1:
        tool_->SetMagentaGreen(shift);
        break;
    // Index 2, or any other value, sets yellow–blue.
    default:
        tool_->SetYellowBlue(shift);
        break;
    }
    Preview();
}

void TfrmColorBalance::RangeChosen(int range) {
    if (!tool_) return;
    // The bars are loaded with the chosen range's stored offsets plus 100. For example, if
    // midtones has cyan–red at +20 and shadows is untouched, switching to shadows moves that bar
    // from 120 to 100.
    tool_->SetTransferRange(range);
    // A bar whose position changes previews through its own handler.
    bars_[0]->setValue(tool_->CyanRed(range) + 100);
    bars_[1]->setValue(tool_->MagentaGreen(range) + 100);
    bars_[2]->setValue(tool_->YellowBlue(range) + 100);
}

void TfrmColorBalance::Preview() {
    // Needs both a tool and a checked preview box; otherwise the canvas keeps its last image.
    if (tool_ && chkPreview_->isChecked()) Recompute();
}

void TfrmColorBalance::Compute(const TBitmap32&, TBitmap32& result) {
    // The source argument is ignored; the tool is applied in place to the result bitmap the base
    // class supplies.
    if (tool_) tool_->Execute(result);
}

} // namespace pixmora
