#pragma once
// The paint dialog of the four paint brushes: soft focus, colour (desaturation), mosaic
// and scrawl paint. The editor hands it the photo (LoadImage), then the mode.
#include "BrushDialog.h"

class QLabel;
class QToolButton;

namespace pixmora {

class TfrmBrushPaint : public TBrushDialog {
    Q_OBJECT
public:
    explicit TfrmBrushPaint(QWidget* parent = nullptr);

    void LoadImage(const TBitmap32& picture);
    // 1 focus, 2 colour, 3 mosaic, 4 scrawl: caption, gauges, the colour picker (scrawl
    // only) and a brush of that kind.
    void SetPaintMode(int mode);
    int PaintMode() const { return mode_; }

    TColor32 ScrawlColor() const { return color_; }
    // What the colour picker does with a chosen colour; without a brush it only beeps.
    void SetScrawlColor(TColor32 color);

protected:
    std::unique_ptr<TEffectBrush> MakeBrush(TBitmap32* target) override;

private:
    void ShowColor();

    int mode_ = 0;
    TColor32 color_ = clBlack32;
    QLabel* lblBrushColor_;
    QToolButton* ColorPicker_;
};

} // namespace pixmora
