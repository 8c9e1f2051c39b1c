#pragma once
#include "Color32.h"
#include "ObjectEffects.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;

namespace pixmora {

class TSceneShape;
class TColorButton;

// Modal "Property..." dialog of a shape: stroke, fill, dash, opacity and size on the
// first page, the six effects with the shadow, glow and inner-glow colours on the
// second. Every change goes straight into the shape; the editor restores the shape
// unless the dialog ends with OK. The editor keeps one for its whole life, so the
// three effect colours carry over from one use to the next.
class TfrmChangeShape : public QDialog {
    Q_OBJECT
public:
    static constexpr TColor32 kShadowColor = 0xFF5F5E5Eu;
    static constexpr TColor32 kGlowColor = 0xFFC81616u;
    static constexpr TColor32 kInnerGlowColor = 0xFF0990D6u;

    explicit TfrmChangeShape(QWidget* parent = nullptr);

    // Fills the controls from `shape` (busy: nothing is written back) and shows the
    // first page.
    void SetShape(TSceneShape* shape);
    TSceneShape* Shape() const { return shape_; }
    bool Busy() const { return busy_; }

    QCheckBox* EffectBox(TEffectKind kind) const { return boxes_[std::size_t(kind)]; }

private:
    void EffectChanged(TEffectKind kind);
    void SizeChanged();

    TSceneShape* shape_ = nullptr;
    bool busy_ = false;
    QTabWidget* pages_ = nullptr;
    QSpinBox* edtStrokeThickNess_ = nullptr;
    TColorButton* edtStrokeColor_ = nullptr;
    TColorButton* edtFillColor_ = nullptr;
    QComboBox* cmbStrokeDash_ = nullptr;
    QDoubleSpinBox* edtOpacity_ = nullptr;
    QSpinBox* edtWidth_ = nullptr;
    QSpinBox* edtHeight_ = nullptr;
    std::array<QCheckBox*, 6> boxes_{};
    TColorButton* ShadowColor_ = nullptr;
    TColorButton* GlowColor_ = nullptr;
    TColorButton* InterGlowColor_ = nullptr;
};

} // namespace pixmora
