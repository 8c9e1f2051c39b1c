#pragma once
// Skin polish: paints a Gaussian-blurred copy of the photo into it; the pressure is the
// blur radius.
#include "BrushDialog.h"

class QLabel;
class QSlider;

namespace pixmora {

class TfrmSkinPolish : public TBrushDialog {
    Q_OBJECT
public:
    explicit TfrmSkinPolish(QWidget* parent = nullptr);
    // Size 10, feather 4, pressure 7, the Brush tool and a brush.
    void LoadImage(const TBitmap32& picture);

protected:
    std::unique_ptr<TEffectBrush> MakeBrush(TBitmap32* target) override;

private:
    void ApplyPressure();
    QLabel* lblPressure_;
    QSlider* ggbrPressure_;
};

} // namespace pixmora
