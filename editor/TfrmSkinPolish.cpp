/*
 * Brush dialog for the skin polish brush. It adds a pressure label and gauge to the base's group
 * area and makes each brush at the gauge's value. Moving the gauge updates the label at once, but
 * the pressure reaches the existing brush only when the handle is not being dragged, or when it is
 * released. A drag therefore costs one update.
 */
#include "TfrmSkinPolish.h"

#include "Language.h"
#include "QtText.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace pixmora {

TfrmSkinPolish::TfrmSkinPolish(QWidget* parent)
    : TBrushDialog("frmSkinPolish", "imgvwWorkArea", true, parent) {
    setWindowTitle(Q(lang::STR_SKIN_POLISH));
    lblPressure_ = new QLabel;
    lblPressure_->setObjectName("lblPressure");
    ggbrPressure_ = new QSlider(Qt::Horizontal);
    ggbrPressure_->setObjectName("ggbrPressure");
    ggbrPressure_->setRange(int(brushparams::kPressure.minimum),
                            int(brushparams::kPressure.maximum));
    ggbrPressure_->setValue(int(brushparams::kPressure.defaultValue));
    ggbrPressure_->setPageStep(10);
    GroupArea()->addWidget(lblPressure_);
    GroupArea()->addWidget(ggbrPressure_);
    const auto label = [this] {
        lblPressure_->setText(Q(lang::STR_PRESSURE) + ": " +
                              QString::number(ggbrPressure_->value()));
    };
    label();
    connect(ggbrPressure_, &QSlider::valueChanged, this, [this, label] {
        label();
        // While the handle is held, valueChanged fires on every step. Only keys, the wheel and the
        // release apply the value.
        if (!ggbrPressure_->isSliderDown()) ApplyPressure();
    });
    connect(ggbrPressure_, &QSlider::sliderReleased, this, &TfrmSkinPolish::ApplyPressure);
}

void TfrmSkinPolish::LoadImage(const TBitmap32& picture) {
    LoadPicture(picture);
    SetGauges(10, 4);
    // Reset before CreateBrush so that MakeBrush reads the default pressure.
    ggbrPressure_->setValue(int(brushparams::kPressure.defaultValue));
    SelectBrushTool(true);
    CreateBrush();
}

std::unique_ptr<TEffectBrush> TfrmSkinPolish::MakeBrush(TBitmap32* target) {
    // Made at the gauge's pressure directly: the same pixels as a brush at 10 moved to
    // the gauge, with one blur of the whole photo instead of two.
    return std::make_unique<TSkinPolishEffectBrush>(target, ggbrPressure_->value());
}

void TfrmSkinPolish::ApplyPressure() {
    auto* polish = dynamic_cast<TSkinPolishEffectBrush*>(Brush());
    // Nothing happens without a polish brush or when the value is unchanged, for example after a
    // release with no move.
    if (!polish || polish->Pressure() == ggbrPressure_->value()) return;
    Busy([&] { polish->SetPressure(ggbrPressure_->value()); });
}

} // namespace pixmora
