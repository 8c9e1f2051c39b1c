#pragma once
// Soft focus: the user drags a rectangle, ellipse or rounded rectangle over the photo;
// inside it the photo stays sharp, around it the photo is blurred with a feathered
// transition. The dialog works on its own opaque copy of the picture.
#include "BackgroundBlur.h"
#include "Bitmap32.h"

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace pixmora {

class TImgView32;

class TfrmSoftfocus : public QDialog {
    Q_OBJECT
public:
    // The gauges' ranges and start values, and the drag the dialog ignores.
    static constexpr int kMinGauge = 3;
    static constexpr int kMaxGauge = 20;
    static constexpr int kIgnoredDrag = 16; // image pixels, in either direction

    explicit TfrmSoftfocus(QWidget* parent = nullptr);

    // The picture made opaque becomes the untouched copy and the view's image; the zoom
    // fits a picture larger than the view. False (with a message) when the picture is
    // too large for the dialog's copies: nothing was taken then.
    bool LoadImage(const TBitmap32& picture);
    // What OK hands back: the view's image.
    const TBitmap32& WorkImage() const;
    const TBitmap32& Untouched() const { return blur_.Source(); }
    const TBackgroundBlur& Blur() const { return blur_; }
    TImgView32* View() const { return view_; }

    // The zoom track's position, 1…20 for 10 %…200 %.
    int ZoomPosition() const;
    // The dragged outline in control coordinates while the mouse is pressed.
    bool Dragging() const { return dragging_; }
    QRect DragOutline() const;

private:
    void SelectShape(int shape);
    void SelectBlurType(int type);
    void ApplyBlurRate();
    void ApplyFeather();
    void ShowUntouched();
    void UpdateLabels();
    void MouseDown(int x, int y, Qt::MouseButton button);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void RepaintOutline(const QRect& before);

    TBackgroundBlur blur_;
    TImgView32* view_;
    QRadioButton* rdbtnRectangle_;
    QRadioButton* rdbtnEllipse_;
    QRadioButton* rdbtnRoundRect_;
    QRadioButton* rdbtnFastBlur_;
    QRadioButton* rdbtnGaussianBlur_;
    QRadioButton* rdbtnMotionBlur_;
    QLabel* lblBlurRate_;
    QSlider* ggbrBlurRate_;
    QLabel* lblFeatherRadius_;
    QSlider* ggbrFeatherRadius_;
    QLabel* lblScale_;
    QSlider* TrackScale_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    bool dragging_ = false;
    QPoint start_, end_;
};

} // namespace pixmora
