#pragma once
// Motion blur dialog: angle (−90 to 90 degrees) and radius (1 to 200 pixels) fields
// with up-down arrows. An edit filters at once; a held arrow filters once, when it is
// let go.
#include "FilterDialog.h"

#include <QSpinBox>
#include <QStyle>

namespace pixmora {

// A spin box that tells which of its arrows lies under a point, measured with the same
// style options it paints and hit-tests with itself.
class TArrowSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    QStyle::SubControl ArrowAt(QPoint pos) const;
    QRect ArrowRect(QStyle::SubControl arrow) const;
};

class TfrmMotionBlur : public TFilterDialog {
    Q_OBJECT
public:
    TfrmMotionBlur(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    int Angle() const { return angle_; }
    int Radius() const { return radius_; }

protected:
    void Filter(TBitmap32& image) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ValueChanged();

    int angle_ = 0;
    int radius_ = 10;
    bool held_ = false;    // an arrow (mouse or key) is held down
    bool pending_ = false; // values changed while it was held
    TArrowSpinBox* spnAngle_;
    TArrowSpinBox* spnRadius_;
};

} // namespace pixmora
