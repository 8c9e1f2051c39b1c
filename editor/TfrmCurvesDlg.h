#pragma once
// The curves dialog: drag control points or draw freehand on a 256 × 256 graph over the
// histogram of the photo; every release previews on the canvas.
#include "Bitmap32.h"
#include "Curves.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace pixmora {

class TImage32;

class TfrmCurvesDlg : public QDialog {
    Q_OBJECT
public:
    using TPreview = std::function<void(const TBitmap32&)>;
    TfrmCurvesDlg(const TBitmap32& source, TPreview onPreview, QWidget* parent = nullptr);
    ~TfrmCurvesDlg() override;

    TgmCurvesTool* Tool() const { return tool_.get(); }
    const TBitmap32& Result() const { return result_; }
    TImage32* Graph() const { return img32Graph_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    enum DrawFlags { dfGraph = 1, dfXRange = 2, dfYRange = 4, dfAll = 7 };
    void Draw(int flags);
    // Graph coordinates of a bitmap position: the input level and the screen row.
    void Map(QPointF pos, int& x, int& y) const;
    void GraphPressed(QPointF pos, Qt::MouseButton button);
    void GraphMoved(QPointF pos, Qt::MouseButtons buttons);
    void GraphReleased(QPointF pos, Qt::MouseButton button);
    void ChannelChosen(int channel);
    void Preview();

    TBitmap32 source_;
    TBitmap32 result_;
    TPreview onPreview_;
    std::unique_ptr<TgmCurvesTool> tool_;
    bool held_ = false;

    QComboBox* cmbbxCurvesChannel_;
    TImage32* img32Graph_;
    TImage32* img32XRange_;
    TImage32* img32YRange_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QPushButton* btnCurveChannelRest_;
    QPushButton* btnCurvesResetAllChannels_;
    QToolButton* btnSmooth_;
    QToolButton* btnFree_;
    QToolButton* btnLinear_;
    QToolButton* btnLogarithmic_;
    QLabel* lblX_;
    QLabel* lblY_;
};

} // namespace pixmora
