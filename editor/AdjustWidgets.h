#pragma once
// Small pieces the adjustment dialogs share: bitmap views for graphs and bars, drawn
// toggle icons, and number texts.
#include "Bitmap32.h"
#include "ImageView.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QSlider;

namespace pixmora {

// A fixed-size view of a white width × height bitmap at 100 % (the graphs and level
// bars); `stretched` shows the bitmap filling a widget of another size.
TImage32* MakeBitmapView(int width, int height, bool stretched = false);
// The bitmap position of a mouse event of such a view.
QPointF ViewBitmapPos(const TImage32& view, const TViewMouseEvent& e);

enum class AdjustGlyph {
    SmoothCurve,
    FreeCurve,
    LinearHistogram,
    LogHistogram,
    PickBlack,
    PickGray,
    PickWhite
};
QIcon MakeAdjustIcon(AdjustGlyph glyph);

// The bottom row of the modal adjustment dialogs: a ticked Preview box, then OK (the
// default) and Cancel on the right. Fills the three pointers.
QHBoxLayout* PreviewOkCancelRow(QCheckBox*& chkPreview, QPushButton*& btnOK,
                                QPushButton*& btnCancel);

// "+5", "0", "-3": how the dialogs show a shift.
QString SignedText(int value);
// A whole number from a field's text; false for anything else.
bool ReadInteger(const QString& text, int& value);

} // namespace pixmora
