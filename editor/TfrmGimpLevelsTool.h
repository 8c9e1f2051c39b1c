#pragma once
// The levels window: input range, gamma and output range per channel over the
// histogram of the photo. Modeless and on top; every change previews on the canvas.
#include "Bitmap32.h"
#include "Histogram.h"
#include "Levels.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace pixmora {

class TImage32;
class TGammaSpinBox;

class TfrmGimpLevelsTool : public QWidget {
    Q_OBJECT
public:
    // Receives each result, the untouched source (Cancel, Preview off) and, when the
    // window is destroyed, nullptr.
    using TPreview = std::function<void(const TBitmap32*)>;

    explicit TfrmGimpLevelsTool(QWidget* parent = nullptr);
    ~TfrmGimpLevelsTool() override;

    // Takes a new source picture and callback and shows the window (starting over
    // when it is already shown).
    void Open(const TBitmap32& source, TPreview onPreview);
    // Forgets the callback: nothing more reaches its receiver.
    void Disarm() { onPreview_ = nullptr; }

    TgmLevelsTool* Tool() const { return tool_.get(); }
    const TBitmap32& Result() const { return result_; }
    // 0 none, 1 black, 2 grey, 3 white.
    int ActivePicker() const { return picker_; }

    // Update flags.
    enum : int {
        ufLowInput = 1,
        ufGamma = 2,
        ufHighInput = 4,
        ufLowOutput = 8,
        ufHighOutput = 16,
        ufInputStrip = 32,
        ufOutputStrip = 64,
        ufInputArrows = 128,
        ufOutputArrows = 256,
        ufAll = 511
    };
    void UpdateParts(int flags);
    void Preview();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Initialise();
    void DrawHistogram();
    void ChannelChosen(int channel);
    void FieldChanged(QSpinBox* field, int value);
    void InputBarMouse(QPointF pos, int phase);
    void OutputBarMouse(QPointF pos, int phase);
    void PickerClicked(int picker);
    void Finish(bool ok);
    int Channel() const;

    TBitmap32 source_;
    TBitmap32 result_;
    TPreview onPreview_;
    std::unique_ptr<TgmLevelsTool> tool_;
    std::unique_ptr<TgmGimpHistogram> histogram_;
    TgmLevelsBars bars_;
    bool inputHeld_ = false, outputHeld_ = false;
    bool initialised_ = false;
    int picker_ = 0;

    QComboBox* cmbbxChannel_;
    QPushButton* btnResetChannel_;
    QToolButton* btnLinear_;
    QToolButton* btnLogarithmic_;
    QLabel* lblInputLevels_;
    QLabel* lblOutputLevels_;
    TImage32* imgHistogram_;
    TImage32* imgInputBar_;
    TImage32* imgOutputBar_;
    QSpinBox* spnLowInput_;
    TGammaSpinBox* spnGamma_;
    QSpinBox* spnHighInput_;
    QSpinBox* spnLowOutput_;
    QSpinBox* spnHighOutput_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QPushButton* btnResetLevelsTool_;
    QPushButton* btnAutoAdjustment_;
    QCheckBox* chkPreview_;
    QToolButton* pickers_[3];
};

} // namespace pixmora
