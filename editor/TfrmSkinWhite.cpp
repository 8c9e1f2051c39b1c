/*
 * Brush dialog for skin whitening. It adds a group box with a swatch of the current colour, a
 * button that opens a colour dialog, and five preset swatches. The colour in current_ feeds
 * MakeBrush. Picking a colour sets current_ and the swatch, then builds a new brush when a picture
 * is loaded. A preset also copies Untouched() over the view's bitmap and tints the whole copy with
 * SoftLightColor.
 */
#include "TfrmSkinWhite.h"

#include "ImageView.h"
#include "Language.h"
#include "PixelOps.h"
#include "QtText.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <functional>

namespace pixmora {

// A colour square that acts when the mouse is released over it.
class TColorSwatch : public QFrame {
public:
    explicit TColorSwatch(const char* name, TColor32 color, int side) {
        setObjectName(name);
        setFixedSize(side, side);
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        SetColor(color);
    }
    void SetColor(TColor32 color) {
        color_ = color;
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor::fromRgb(color));
        p.setColor(QPalette::WindowText, QColor(0x50, 0x50, 0x50));
        setPalette(p);
        // The tooltip drops the alpha byte and writes six upper-case hex digits, for example
        // 0xFFA17F71 becomes "#A17F71".
        setToolTip(QString("#%1").arg(color & 0xFFFFFFu, 6, 16, QChar('0')).toUpper());
    }
    TColor32 Color() const { return color_; }
    std::function<void()> onRelease;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts only when the left button is released inside the swatch, so pressing and then
        // moving off does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onRelease)
            onRelease();
    }

private:
    TColor32 color_;
};

TfrmSkinWhite::TfrmSkinWhite(QWidget* parent)
    : TBrushDialog("frmSkinWhite", "imgvwWorkArea", true, parent) {
    setWindowTitle(Q(lang::BTN_CHANGE_SKIN));
    auto* box = new QGroupBox(Q(lang::STR_BRUSH_COLOR));
    box->setObjectName("grpBrushColor");
    auto* grid = new QGridLayout(box);
    // current_ already holds its initial value here, so the swatch starts in that colour.
    shpCurrentWhitenColor_ = new TColorSwatch("shpCurrentWhitenColor", current_, 28);
    btnOtherWhitenColor_ = new QPushButton(Q(lang::BTN_CHANGE));
    btnOtherWhitenColor_->setObjectName("btnOtherWhitenColor");
    grid->addWidget(shpCurrentWhitenColor_, 0, 0);
    grid->addWidget(btnOtherWhitenColor_, 0, 1, 1, 4);
    auto* lblChange = new QLabel(Q(lang::STR_CHANGE_SKIN));
    lblChange->setObjectName("lblChangeSkin");
    grid->addWidget(lblChange, 1, 0, 1, 5);
    // Presets fill row 2, columns 0 to 4, and each handler captures its own index.
    for (int i = 0; i < int(kPresetColors.size()); ++i) {
        const std::string name = "shpDefaultWhitenColor" + std::to_string(i + 1);
        auto* swatch = new TColorSwatch(name.c_str(), kPresetColors[std::size_t(i)], 28);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->onRelease = [this, i] { ChoosePreset(i); };
        grid->addWidget(swatch, 2, i);
    }
    ExtraArea()->addWidget(box);
    connect(btnOtherWhitenColor_, &QPushButton::clicked, this, [this] {
        const QColor c =
            QColorDialog::getColor(QColor::fromRgb(current_), this, Q(lang::BTN_CHANGE_SKIN));
        // The chosen colour is made fully opaque before use.
        if (c.isValid()) ChooseColor(TColor32(c.rgb()) | 0xFF000000u);
    });
}

void TfrmSkinWhite::LoadImage(const TBitmap32& picture) {
    LoadPicture(picture);
    SetGauges(20, 4);
    SelectBrushTool(true);
    CreateBrush();
}

std::unique_ptr<TEffectBrush> TfrmSkinWhite::MakeBrush(TBitmap32* target) {
    // Made with the current colour directly: the same pixels as a brush made with the
    // creation colour and then given the current one, with one tint instead of two.
    return std::make_unique<TSkinWhiteningEffectBrush>(target, current_);
}

void TfrmSkinWhite::SetCurrent(TColor32 color) {
    current_ = color;
    shpCurrentWhitenColor_->SetColor(color);
}

void TfrmSkinWhite::ChoosePreset(int index) {
    if (index < 0 || index >= int(kPresetColors.size())) return;
    SetCurrent(kPresetColors[std::size_t(index)]);
    // With no picture loaded only the colour changes.
    if (Untouched().Empty()) return;
    CreateBrush();
    // Without a brush the photo is left untinted.
    if (!Brush()) return;
    // The brush keeps the picture from before the swatch as its source; the view then
    // shows the whole photo tinted.
    Busy([&] {
        TBitmap32& work = View()->Bitmap();
        // Writes the pre-tint picture directly into the view's pixel buffer, which is then tinted
        // in place.
        std::memcpy(work.Bits(), Untouched().Bits(), Untouched().PixelCount() * sizeof(TColor32));
        SoftLightColor(work, current_);
    });
    // The view is told of the direct pixel write so it repaints.
    View()->Changed();
}

void TfrmSkinWhite::ChooseColor(TColor32 color) {
    SetCurrent(color);
    // Unlike a preset, a colour from the dialog only makes a new brush and does not tint the whole
    // photo.
    if (!Untouched().Empty()) CreateBrush();
}

} // namespace pixmora
