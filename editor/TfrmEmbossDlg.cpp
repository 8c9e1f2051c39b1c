/*
 * Builds the emboss dialog on TFilterDialog. Two lists and three sliders write their values
 * straight into the member filter_, and no filtering happens while they change. Apply calls
 * Recompute, and OK uses the ComputeAndPreview action and closes. Filter runs filter_ with its
 * current settings over the image it is given.
 */
#include "TfrmEmbossDlg.h"

#include "Language.h"
#include "QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace pixmora {

TfrmEmbossDlg::TfrmEmbossDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TFilterDialog(source, std::move(onPreview), parent) {
    setObjectName("frmEmbossDlg");
    setWindowTitle(Q(lang::STR_EMBOSS));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);

    cmbChannel_ = new QComboBox;
    cmbChannel_->setObjectName("cmbChannel");
    // The item index is the channel number stored in filter_.Channel: 0 red up to 3 grayscale.
    cmbChannel_->addItems({"Red", "Green", "Blue", "Grayscale"});
    cmbChannel_->setCurrentIndex(filter_.Channel);
    cmbFunction_ = new QComboBox;
    cmbFunction_->setObjectName("cmbFunction");
    // Index 0 bumpmap and 1 emboss, stored as EmbossFunction.
    cmbFunction_->addItems({"Bumpmap", "Emboss"});
    cmbFunction_->setCurrentIndex(filter_.EmbossFunction);
    auto* lblChannel = new QLabel(Q(lang::STR_CHANNEL));
    lblChannel->setBuddy(cmbChannel_);
    auto* lblFunction = new QLabel(Q(lang::STR_EMBOESS_STYLE));
    lblFunction->setBuddy(cmbFunction_);
    grid->addWidget(lblChannel, 0, 0);
    grid->addWidget(cmbChannel_, 0, 1);
    grid->addWidget(lblFunction, 1, 0);
    grid->addWidget(cmbFunction_, 1, 1);
    connect(cmbChannel_, &QComboBox::currentIndexChanged, this,
            [this](int i) { filter_.Channel = i; });
    connect(cmbFunction_, &QComboBox::currentIndexChanged, this,
            [this](int i) { filter_.EmbossFunction = i; });

    // Gauges whose captions carry their value: "Azimuth:30".
    auto gauge = [&](int row, const std::string& caption, const char* name, const TAdjustParam& p,
                     double value, auto store) {
        // Each gauge is a caption row over a slider row, both spanning two columns. Its range
        // comes from the filter's limit constants, and the start value is truncated to int, so
        // 45.7 shows as 45.
        auto* label = new QLabel;
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(name);
        slider->setRange(int(p.minimum), int(p.maximum));
        slider->setValue(int(value));
        slider->setMinimumWidth(260);
        label->setBuddy(slider);
        const QString text = Q(caption) + ":";
        label->setText(text + QString::number(int(value)));
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(slider, row + 1, 0, 1, 2);
        // label, text and store are captured by value because the builder's locals are gone by the
        // time a slider moves. Each move renames the label and stores the value, but does not
        // preview.
        connect(slider, &QSlider::valueChanged, this, [label, text, store](int v) {
            label->setText(text + QString::number(v));
            store(v);
        });
    };
    // Gauges take rows 2, 4 and 6 for captions and 3, 5 and 7 for sliders, leaving row 8 for
    // Apply.
    gauge(2, lang::STR_AZIMUTH, "ggbrAzimuth", TgmEmbossFilter::kAzimuth, filter_.Azimuth,
          [this](int v) { filter_.Azimuth = v; });
    gauge(4, lang::STR_ELEVATION, "ggbrElevation", TgmEmbossFilter::kElevation, filter_.Elevation,
          [this](int v) { filter_.Elevation = v; });
    gauge(6, lang::STR_DEPTH, "ggbrDepth", TgmEmbossFilter::kDepth, filter_.Depth,
          [this](int v) { filter_.Depth = std::int16_t(v); });

    // Apply previews the settings as they are; OK does the same and closes.
    btnDoIt_ = new QPushButton(Q(lang::BTN_APPLY));
    btnDoIt_->setObjectName("btnDoIt");
    btnDoIt_->setAutoDefault(false);
    grid->addWidget(btnDoIt_, 8, 0, Qt::AlignLeft);
    connect(btnDoIt_, &QPushButton::clicked, this, [this] { Recompute(); });
    // The preview box is hidden, so previews come only from Apply and OK.
    HidePreviewBox();
    FinishLayout(grid, TOkAction::ComputeAndPreview);
}

// Runs filter_ in place with its current settings on the image the base class passes in.
void TfrmEmbossDlg::Filter(TBitmap32& image) {
    filter_.Execute(image);
}

} // namespace pixmora
