#pragma once
// Skin whitening: paints the Soft Light of a colour over the photo. A preset swatch tints
// the whole photo at once; the eraser then brings back the picture from before it.
#include "BrushDialog.h"

#include <array>

class QPushButton;

namespace pixmora {

class TColorSwatch;

class TfrmSkinWhite : public TBrushDialog {
    Q_OBJECT
public:
    static constexpr std::array<TColor32, 5> kPresetColors = {0xFFA17F71u, 0xFFC0AEA1u, 0xFFB5A9B7u,
                                                              0xFF766452u, 0xFFFFFFFFu};
    // The colour the brush is first made with before it takes the current one.
    static constexpr TColor32 kCreationColor = 0xFFB7A9B5u;

    explicit TfrmSkinWhite(QWidget* parent = nullptr);
    // Size 20, feather 4, the Brush tool and a brush.
    void LoadImage(const TBitmap32& picture);

    TColor32 CurrentColor() const { return current_; }
    // A preset swatch released: that colour, a new brush, then the whole photo tinted.
    void ChoosePreset(int index);
    // The colour dialog's choice: that colour and a new brush.
    void ChooseColor(TColor32 color);

protected:
    std::unique_ptr<TEffectBrush> MakeBrush(TBitmap32* target) override;

private:
    void SetCurrent(TColor32 color);

    TColor32 current_ = clWhite32;
    TColorSwatch* shpCurrentWhitenColor_;
    QPushButton* btnOtherWhitenColor_;
};

} // namespace pixmora
