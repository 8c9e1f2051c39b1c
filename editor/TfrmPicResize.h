#pragma once
#include "SceneBitmap.h"

#include <QDialog>
#include <QRect>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace pixmora {

class TPicResizePreview;

// Modal dialog that resizes, rotates or crops a picture. Opened when a picture larger
// than 1024 pixels is loaded and by the Resize command.
class TfrmPicResize : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLimit = 1024; // the largest side the editor accepts
    static constexpr int kPreviewWidth = 480;
    static constexpr int kPreviewHeight = 360;

    explicit TfrmPicResize(QWidget* parent = nullptr);

    // Takes a copy as the working picture, suggests a size within 1024 × 1024 and
    // fits the preview.
    void SetPicture(const TSceneBitmap& picture);
    // The working picture (the result after OK).
    const TSceneBitmap& Picture() const { return picture_; }

    // The Resize command presets the fields to the picture's own size and the
    // plain hint.
    void PresetOwnSize();

    int NewWidth() const;
    int NewHeight() const;
    void SetNewWidth(int w);
    void SetNewHeight(int h);
    bool SizeEdited() const { return sizeEdited_; }
    QString Hint() const;
    double PreviewScale() const { return previewScale_; }
    QPoint PreviewOffset() const { return previewOffset_; }
    bool Cropping() const { return cropping_; }
    QRect CropRect() const { return cropRect_; } // in preview coordinates

    // Actions of the buttons, public for the editor and the tests.
    void DoResize();
    void DoRotate(int degrees);
    void DoOk();
    void ToggleCrop();
    void ApplyCrop();
    void CancelCrop();
    void SetCropRect(const QRect& r); // kept inside the displayed picture

    // Runs the dialog on `picture`; on OK the picture becomes the result. When
    // `ownSize` is set the fields start at the picture's own size (Resize command).
    static bool Execute(QWidget* parent, TSceneBitmap& picture, bool ownSize = false);

private:
    friend class TPicResizePreview;
    void WidthChanged(int w);
    void HeightChanged(int h);
    void ScaleChanged(int v);
    void SuggestSize();
    void FitPreview();
    QRect DisplayedPicture() const;

    TSceneBitmap picture_;
    QSpinBox* edtNewWidth_ = nullptr;
    QSpinBox* edtNewHeight_ = nullptr;
    QCheckBox* chkConstrainProperty_ = nullptr;
    QSlider* trackScale_ = nullptr;
    QLabel* lblScale_ = nullptr;
    QLabel* txtResizeHint_ = nullptr;
    TPicResizePreview* vgPreivew_ = nullptr;
    QPushButton* btnCropOk_ = nullptr;
    QPushButton* btnCropCancel_ = nullptr;
    bool sizeEdited_ = false;
    bool updating_ = false;
    bool cropping_ = false;
    QRect cropRect_;
    double previewScale_ = 1.0;
    QPoint previewOffset_;
};

} // namespace pixmora
