#pragma once
// The colour balance dialog: cyan–red, magenta–green and yellow–blue bars for the
// shadows, midtones or highlights, optionally keeping each pixel's lightness.
#include "ColorBalance.h"
#include "PreviewDialog.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace pixmora {

class TfrmColorBalance : public TPreviewDialog {
    Q_OBJECT
public:
    TfrmColorBalance(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    ~TfrmColorBalance() override;

    TgmColorBalance* Tool() const { return tool_.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    void Compute(const TBitmap32& source, TBitmap32& result) override;

private:
    void BarChanged(int colour);
    void RangeChosen(int range);
    void Preview();

    std::unique_ptr<TgmColorBalance> tool_;

    QLineEdit* fields_[3];
    QSlider* bars_[3];
    QRadioButton* ranges_[3];
    QCheckBox* chkPreserveLuminosity_;
};

} // namespace pixmora
