#pragma once
#include "Bitmap32.h"
#include "FramedPicture.h"

#include <QDialog>
#include <QPixmap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pixmora {

class TColorButton;

// Modal "Add Frame" dialog. Every change recomputes the result and hands it to the
// preview callback (the editor shows it in the document).
class TfrmImageFrame : public QDialog {
    Q_OBJECT
public:
    using TPreviewCallback = std::function<void(const TBitmap32& result)>;

    explicit TfrmImageFrame(QWidget* parent = nullptr);

    void SetSource(const TBitmap32& source);
    void SetPreviewCallback(TPreviewCallback callback) { onPreview_ = std::move(callback); }
    const TBitmap32& Result() const { return result_; }
    TFrameOptions Options() const;
    const TBitmap32& BrushPicture() const { return imgBrush_; }
    void SetBrushPicture(const TBitmap32& picture); // and choose the picture fill
    void SetFrameColor(TColor32 color);             // and choose the colour fill
    // Loads a brush picture from a file; false (picture kept, message shown when
    // `showError`) when the file cannot be read.
    bool LoadBrushPicture(const QString& fileName, bool showError = true);

    // Recomputes the result and calls the preview callback.
    void UpdateResult();

    // Runs the dialog on `source`; `preview` sees every intermediate result. On OK
    // `result` holds the framed picture.
    static bool Execute(QWidget* parent, const TBitmap32& source, TBitmap32& result,
                        TPreviewCallback preview = {});

    static const char* PictureFilter();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdateSwatches();

    TBitmap32 source_;
    TBitmap32 result_;
    TBitmap32 imgBrush_;
    TColor32 color_ = clWhite32;
    TPreviewCallback onPreview_;
    QSpinBox* edtBorderWidth_ = nullptr;
    QComboBox* cmbCornerStyle_ = nullptr;
    QComboBox* cmbDashStyle_ = nullptr;
    QSpinBox* edtxRadius_ = nullptr;
    QSpinBox* edtyRadius_ = nullptr;
    QRadioButton* chkColor_ = nullptr;
    QRadioButton* chkImage_ = nullptr;
    TColorButton* BolderColor_ = nullptr;
    QLabel* imgBrushView_ = nullptr;
};

// A small woven canvas texture: the built-in brush and fill pictures.
TBitmap32 BuiltInTexture();
// `picture` tiled over `size` pixels from the top-left corner, as a brush shows it.
QPixmap TilePreview(const TBitmap32& picture, QSize size);

} // namespace pixmora
