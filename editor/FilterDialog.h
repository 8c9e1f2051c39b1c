#pragma once
// What the Filter menu's dialogs add to the preview dialog: every run filters a fresh
// copy of the source, the first show filters once, and gauges filter when they are
// released or stepped, never at each step of a drag.
#include "PreviewDialog.h"

#include <functional>

namespace pixmora {

class TFilterDialog : public TPreviewDialog {
    Q_OBJECT
public:
    // How many times the filter has run (tests count the runs a control causes).
    int FilterRuns() const { return filterRuns_; }

protected:
    TFilterDialog(const TBitmap32& source, TPreview onPreview, QWidget* parent);

    // The filter with the dialog's current settings, on a fresh copy of the source.
    virtual void Filter(TBitmap32& image) = 0;
    // Called once, when the dialog is first shown. Filters by default.
    virtual void FirstShown() { Recompute(); }

    // A gauge row for `param` whose read-only field shows the plain number; `changed`
    // gets every new value before the filter runs.
    TParamRow* AddGauge(QGridLayout* grid, int row, const TAdjustParam& param,
                        const QString& caption, const char* fieldName, const char* gaugeName,
                        std::function<void(int)> changed);
    // Dialogs without a Preview box always preview.
    void HidePreviewBox();

    void showEvent(QShowEvent* event) override;

private:
    void Compute(const TBitmap32& source, TBitmap32& result) final;

    int filterRuns_ = 0;
    bool shown_ = false;
};

} // namespace pixmora
