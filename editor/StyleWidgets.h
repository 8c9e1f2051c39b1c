#pragma once
// Small controls shared by the styling rows and the editor dialogs: a colour button
// that opens the system colour chooser (with alpha) and the five stroke-dash samples.
#include "Bitmap32.h"
#include "Color32.h"

#include <QIcon>
#include <QToolButton>

class QComboBox;

namespace pixmora {

// Shows its colour as a swatch over a checkerboard (so translucent colours read as
// such); a click opens QColorDialog with the alpha channel.
class TColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr, TColor32 color = 0xFFFFFFFFu);

    TColor32 Color() const { return color_; }
    // Shows `color` without telling anyone (synchronising from an object).
    void SetColor(TColor32 color);
    // As if the user picked `color`: shows it and emits colorChosen.
    void ChooseColor(TColor32 color);
    // Title of the colour chooser window.
    void SetDialogTitle(const QString& title) { dialogTitle_ = title; }

signals:
    void colorChosen(TColor32 color);

private:
    void Pick();
    void UpdateSwatch();

    TColor32 color_;
    QString dialogTitle_;
};

// Reads a picture the user chose through the editor's codec into `picture`; when it
// cannot be read, says so in a message box over `owner` if `showError`.
bool ReadChosenPicture(QWidget* owner, const QString& fileName, bool showError, TBitmap32& picture);

// A swatch of `color` over a checkerboard, `size` logical pixels.
QIcon ColorSwatchIcon(TColor32 color, QSize size);
// A sample of stroke dash 0..4 (solid, dash, dot, dash-dot, dash-dot-dot).
QIcon DashSampleIcon(int dash, QSize size);
// Fills `combo` with the five dash samples (items 0..4), none chosen.
void FillDashCombo(QComboBox& combo);

} // namespace pixmora
