#pragma once
// The small form from which the user picks the frame of the pattern collage.

#include "Bitmap32.h"
#include "PickGrids.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QPushButton;

namespace pixmora {

class TImgView32;

class TfrmFrames : public QDialog {
    Q_OBJECT
public:
    // Receives the corner and edge pieces of the frame picked (both read).
    using TFramePieces = std::function<void(const TBitmap32& corner, const TBitmap32& edge)>;
    using TMessage = std::function<void(const std::string& text)>;

    // Fills the grid with the frame icons of the data folder (unpacked from the
    // program's pack when missing) and picks the first frame. `showMessage` tells
    // the user why a frame cannot be used (a warning box when not given).
    explicit TfrmFrames(TFramePieces onPieces, QWidget* parent = nullptr,
                        TMessage showMessage = {});
    ~TfrmFrames() override;

    TImgView32* imgvwFrameSelector() const { return imgvwFrameSelector_; }
    QPushButton* btnClose() const { return btnClose_; }
    TImageGrid& Grid() const { return *grid_; }

    // Reads the pieces of frame `index` (0-based) and hands them on; when they
    // cannot be read or used, the previous frame stays and the user is told.
    void UseFrame(int index);

protected:
    bool event(QEvent* e) override;

private:
    TImgView32* imgvwFrameSelector_;
    QPushButton* btnClose_;
    std::unique_ptr<TImageGrid> grid_;
    TFramePieces onPieces_;
    TMessage showMessage_;
};

} // namespace pixmora
