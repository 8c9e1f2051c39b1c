#pragma once
// The property row (stroke thickness, stroke colour, fill colour, dash, opacity,
// rotation) and the effect row (six effect boxes) of the editor's top bar. They show
// the selected object's style and change it; the object keeps its style, the rows
// keep nothing.
#include "ObjectEffects.h"

#include <QObject>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace pixmora {

class TEditorHost;
class TSceneObject;
class TColorButton;

class TObjectStyleRows : public QObject {
    Q_OBJECT
public:
    // Puts its controls into the two row widgets (each with an empty QHBoxLayout).
    // `picture` and `background` are the canvas's own objects, styled only in part.
    TObjectStyleRows(TEditorHost& host, QWidget* propertyRow, QWidget* effectRow,
                     const TSceneObject* picture, const TSceneObject* background, QObject* parent);

    // Shows the style of `selected` (nullptr: nothing). The busy flag is set while
    // the controls are filled, so no change handler writes back.
    void Sync(TSceneObject* selected);
    bool Busy() const { return busy_; }
    // Captions from the language table (again after a translation).
    void SetTexts();

    QSlider* TrackThickness() const { return TrackThickness_; }
    TColorButton* StrokeColor() const { return StrokeColor_; }
    TColorButton* FillColor() const { return FillColor_; }
    QComboBox* Dash() const { return cmbDash_; }
    QSlider* TrackOpacity() const { return TrackOpacity_; }
    QSlider* TrackRotate() const { return TrackRotate_; }
    QCheckBox* EffectBox(TEffectKind kind) const { return boxes_[std::size_t(kind)]; }

private:
    void BuildPropertyRow();
    void BuildEffectRow();
    void UpdateValueLabels();
    // The selected object when a change may be written (not busy), else nullptr.
    TSceneObject* Target() const;
    bool IsShape(const TSceneObject* s) const;
    bool IsImage(const TSceneObject* s) const;
    void ThicknessChanged(int value);
    void StrokeColorChosen(TColor32 c);
    void FillColorChosen(TColor32 c);
    void DashChosen(int index);
    void OpacityChanged(int value);
    void RotateChanged(int value);
    void EffectToggled(TEffectKind kind, bool on);

    TEditorHost& host_;
    QWidget* propertyRow_;
    QWidget* effectRow_;
    const TSceneObject* picture_;
    const TSceneObject* background_;
    bool busy_ = false;
    QLabel* lblThickness_ = nullptr;
    QLabel* lblStrokeColor_ = nullptr;
    QLabel* lblFillColor_ = nullptr;
    QLabel* lblDash_ = nullptr;
    QLabel* lblOpacity_ = nullptr;
    QLabel* lblRotate_ = nullptr;
    QSlider* TrackThickness_ = nullptr;
    QLabel* valThickness_ = nullptr;
    TColorButton* StrokeColor_ = nullptr;
    TColorButton* FillColor_ = nullptr;
    QComboBox* cmbDash_ = nullptr;
    QSlider* TrackOpacity_ = nullptr;
    QLabel* valOpacity_ = nullptr;
    QSlider* TrackRotate_ = nullptr;
    QLabel* valRotate_ = nullptr;
    std::array<QCheckBox*, 6> boxes_{};
};

} // namespace pixmora
