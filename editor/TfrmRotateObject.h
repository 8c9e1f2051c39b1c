#pragma once
// The small rotate window of the Draw Object window: a vertical slider from -180 to
// 180 (up is positive), the value in the caption and in a label, OK and Cancel. Every
// slider move is applied at once; the owner keeps the state at opening for Cancel.
#include <QDialog>

class QLabel;
class QSlider;

namespace pixmora {

class TfrmSpecialObj;

class TfrmRotateObject : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 86, kHeight = 200;

    // Call owner.BeginRotate() first; the window starts at the owner's start value.
    TfrmRotateObject(TfrmSpecialObj& owner, QWidget* parent = nullptr);
    QSlider* Slider() const { return slider_; }
    QLabel* ValueLabel() const { return lblValue_; }
    // The caption's name part: "Angle" or "Rotate".
    QString NamePart() const { return name_; }

private:
    void ShowValue(int value);

    TfrmSpecialObj& owner_;
    QString name_;
    QSlider* slider_;
    QLabel* lblValue_;
};

} // namespace pixmora
