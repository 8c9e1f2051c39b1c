#pragma once
// The base of the adjustment and filter dialogs that preview on the canvas, and the
// small rows they are built from.
//
// A preview dialog gets the picture (its source, read-only, shared with the document
// without a copy: it must outlive the dialog, as the runner's does) and the document's
// preview callback. It keeps the source untouched, computes a result from it whenever a
// setting changes and hands the result to the callback while Preview is ticked;
// unticking shows the untouched source again. The runner undoes unless it ends with
// OK (TPicDocument::RunPreviewDialog).
//
//   class TfrmMyFilter : public TPreviewDialog {
//   public:
//       TfrmMyFilter(const TBitmap32& source, TPreview preview, QWidget* parent)
//           : TPreviewDialog(source, std::move(preview), parent) {
//           auto* grid = new QGridLayout;
//           amount_ = new TParamRow(TgmMyFilter::kAmount, Q(lang::STR_AMOUNT), "edtAmount",
//                                   "ggbrAmount", this);
//           amount_->AddTo(grid, 0);
//           connect(amount_, &TParamRow::ValueChanged, this, [this] { Recompute(); });
//           FinishLayout(grid);
//       }
//   protected:
//       void Compute(const TBitmap32& source, TBitmap32& result) override {
//           TgmMyFilter::Execute(source, result, amount_->Value());
//       }
//   private:
//       TParamRow* amount_;
//   };
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <QDialog>
#include <QObject>

#include <functional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSlider;

namespace pixmora {

// The bottom row of a dialog without preview: OK (the default) and Cancel on the
// right, named btnOK and btnCancel. Fills the two pointers.
QHBoxLayout* OkCancelRow(QPushButton*& btnOK, QPushButton*& btnCancel);

// One parameter as a caption, a number field and a gauge, with the range and the
// default of its TAdjustParam (whole numbers). The gauge runs from 0 to
// maximum - minimum (its middle is the default of a symmetric range); the value is
// minimum + gauge position. Typing a number moves the gauge (kept in range); leaving
// the field shows the gauge's value again.
class TParamRow : public QObject {
    Q_OBJECT
public:
    TParamRow(const TAdjustParam& param, const QString& caption, const char* fieldName,
              const char* gaugeName, QWidget* parent);

    // Caption and field on `row` of the grid, the gauge across both columns below.
    void AddTo(QGridLayout* grid, int row);
    int Value() const;
    // Moves the gauge (ValueChanged follows when the value changes).
    void SetValue(int value);
    // Back to the default without signalling.
    void Reset();
    const TAdjustParam& Param() const { return param_; }
    // True while a typed number moves the gauge.
    bool Typing() const { return typing_; }

    QLabel* label;
    QLineEdit* field;
    QSlider* gauge;

signals:
    // The gauge moved, by the user, the keyboard or a typed number.
    void ValueChanged(int value);
    // The user left the number field.
    void EditingFinished();

private:
    const TAdjustParam param_;
    bool typing_ = false;
};

class TPreviewDialog : public QDialog {
    Q_OBJECT
public:
    using TPreview = std::function<void(const TBitmap32& result)>;
    // `source` is read, never copied: it must outlive the dialog.
    TPreviewDialog(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    TPreviewDialog(TBitmap32&&, TPreview, QWidget* = nullptr) = delete;

    const TBitmap32& Source() const { return source_; }
    // The last computed result; the source until the first computation.
    const TBitmap32& Result() const { return computed_ ? result_ : source_; }

protected:
    // Writes the result of the current settings for `source` into `result`.
    virtual void Compute(const TBitmap32& source, TBitmap32& result) = 0;
    // Computes the result (busy cursor) and previews it while Preview is ticked, or
    // always when `always`.
    void Recompute(bool always = false);
    // What OK does before closing: nothing more, compute the result (previewed while
    // Preview is ticked), or compute and preview it in any case.
    enum class TOkAction { Accept, Compute, ComputeAndPreview };
    // Puts `content` above the Preview / OK / Cancel row and fixes the dialog's size;
    // every dialog calls it once at the end of its constructor.
    void FinishLayout(QLayout* content, TOkAction ok = TOkAction::Accept);

    QCheckBox* chkPreview_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;

private:
    QHBoxLayout* buttonRow_;
    const TBitmap32& source_;
    // Made at the first computation: a dialog closed without a change costs no copy.
    TBitmap32 result_;
    bool computed_ = false;
    TPreview onPreview_;
};

} // namespace pixmora
