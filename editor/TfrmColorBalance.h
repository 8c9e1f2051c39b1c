#pragma once
// The colour balance dialog: cyan–red, magenta–green and yellow–blue bars for the
// shadows, midtones or highlights, optionally keeping each pixel's lightness.
#include "Bitmap32.h"
#include "ColorBalance.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace pixmora {

class TfrmColorBalance : public QDialog {
    Q_OBJECT
public:
    using TPreview = std::function<void(const TBitmap32&)>;
    TfrmColorBalance(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    ~TfrmColorBalance() override;

    TgmColorBalance* Tool() const { return tool_.get(); }
    const TBitmap32& Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void BarChanged(int colour);
    void RangeChosen(int range);
    void Preview(bool always = false);

    TBitmap32 source_;
    TBitmap32 result_;
    TPreview onPreview_;
    std::unique_ptr<TgmColorBalance> tool_;

    QLineEdit* fields_[3];
    QSlider* bars_[3];
    QRadioButton* ranges_[3];
    QCheckBox* chkPreserveLuminosity_;
    QCheckBox* chkPreview_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

} // namespace pixmora
