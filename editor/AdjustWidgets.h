#pragma once
// Small pieces the adjustment dialogs share: a view of a TBitmap32 that reports the
// mouse in bitmap coordinates, drawn toggle icons, and number texts.
#include "Bitmap32.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QSlider;

namespace pixmora {

// Shows a bitmap scaled to the widget (no smoothing) and reports the mouse in bitmap
// pixels (fractions kept, so callers round as they need).
class TBitmapView : public QWidget {
    Q_OBJECT
public:
    TBitmapView(int width, int height, QWidget* parent = nullptr);

    TBitmap32& Bitmap() { return bitmap_; }
    const TBitmap32& Bitmap() const { return bitmap_; }
    // Bitmap coordinates of a widget position.
    QPointF ToBitmap(const QPointF& widgetPos) const;

signals:
    void MousePressed(QPointF pos, Qt::MouseButton button);
    void MouseMoved(QPointF pos, Qt::MouseButtons buttons);
    void MouseReleased(QPointF pos, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBitmap32 bitmap_;
};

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
