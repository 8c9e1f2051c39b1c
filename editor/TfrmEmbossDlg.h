#pragma once
// Emboss dialog: channel and style lists, azimuth, elevation and depth gauges. The
// controls only store their values; Apply previews, OK filters and closes.
#include "FilterDialog.h"

#include "Emboss.h"

class QComboBox;

namespace pixmora {

class TfrmEmbossDlg : public TFilterDialog {
    Q_OBJECT
public:
    TfrmEmbossDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    const TgmEmbossFilter& Settings() const { return filter_; }

protected:
    void Filter(TBitmap32& image) override;
    void FirstShown() override {}

private:
    TgmEmbossFilter filter_;
    QComboBox* cmbChannel_;
    QComboBox* cmbFunction_;
    QPushButton* btnDoIt_;
};

} // namespace pixmora
