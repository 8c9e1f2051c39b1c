/*
 * Paint brush dialog built on TBrushDialog. SetPaintMode sets the caption, the gauge values and
 * whether the colour picker is visible, then CreateBrush asks MakeBrush for the effect brush
 * matching mode_. The scrawl colour is kept in color_, shown by ShowColor and pushed to the
 * current brush by SetScrawlColor, so a colour can only be set once a scrawl brush exists.
 */
#include "TfrmBrushPaint.h"

#include "Language.h"
#include "QtText.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace pixmora {

TfrmBrushPaint::TfrmBrushPaint(QWidget* parent)
    : TBrushDialog("frmBrushPaint", "imgWork", false, parent) {
    lblBrushColor_ = new QLabel(Q(lang::STR_BRUSH_COLOR));
    lblBrushColor_->setObjectName("lblBrushColor");
    ColorPicker_ = new QToolButton;
    ColorPicker_->setObjectName("ColorPicker");
    ColorPicker_->setIconSize(QSize(48, 20));
    ColorPicker_->setToolTip(Q(lang::STR_BRUSH_COLOR));
    ExtraArea()->addWidget(lblBrushColor_);
    ExtraArea()->addWidget(ColorPicker_);
    // The picker stays hidden until scrawl mode shows it.
    lblBrushColor_->hide();
    ColorPicker_->hide();
    ShowColor();
    connect(ColorPicker_, &QToolButton::clicked, this, [this] {
        const QColor c =
            QColorDialog::getColor(QColor::fromRgb(color_), this, Q(lang::STR_BRUSH_COLOR));
        // The alpha byte is forced on, so colours chosen here are always fully opaque.
        if (c.isValid()) SetScrawlColor(TColor32(c.rgb()) | 0xFF000000u);
    });
}

void TfrmBrushPaint::LoadImage(const TBitmap32& picture) {
    LoadPicture(picture);
}

void TfrmBrushPaint::SetPaintMode(int mode) {
    lblBrushColor_->hide();
    ColorPicker_->hide();
    // The mode is clamped because mode_ - 1 indexes the four captions and MakeBrush handles only
    // those modes; 0 becomes 1 and 9 becomes 4.
    mode_ = std::clamp(mode, 1, 4);
    static const std::string* const captions[] = {&lang::STR_FOCUS_PAINT, &lang::STR_COLOR_PAINT,
                                                  &lang::STR_Mosaic_PAINT, &lang::STR_Scrawl_PAINT};
    setWindowTitle(Q(*captions[mode_ - 1]));
    if (mode_ == int(TPaintMode::Scrawl)) {
        SetGauges(10, 4);
        lblBrushColor_->show();
        ColorPicker_->show();
    } else {
        SetGauges(30, 10);
    }
    CreateBrush();
}

std::unique_ptr<TEffectBrush> TfrmBrushPaint::MakeBrush(TBitmap32* target) {
    switch (TPaintMode(mode_)) {
    case TPaintMode::Focus:
        return std::make_unique<TBlurEffectBrush>(target);
    case TPaintMode::Desaturation:
        return std::make_unique<TDesaturationEffectBrush>(target);
    case TPaintMode::Mosaic:
        return std::make_unique<TMosaicEffectBrush>(target);
    case TPaintMode::Scrawl: {
        auto brush = std::make_unique<TScrawlEffectBrush>(target);
        brush->SetColor(color_);
        return brush;
    }
    }
    // This is reached with the initial mode_ of 0, before SetPaintMode has run.
    return nullptr;
}

void TfrmBrushPaint::SetScrawlColor(TColor32 color) {
    // If the current brush is not a scrawl brush, the dialog beeps and color_ stays as it was.
    auto* scrawl = dynamic_cast<TScrawlEffectBrush*>(Brush());
    if (!scrawl) {
        QApplication::beep();
        return;
    }
    color_ = color;
    scrawl->SetColor(color);
    ShowColor();
}

void TfrmBrushPaint::ShowColor() {
    QPixmap swatch(48, 20);
    // QColor::fromRgb ignores the alpha byte, so the swatch is always opaque; the grey rectangle
    // outlines the 48x20 edge.
    swatch.fill(QColor::fromRgb(color_));
    {
        QPainter p(&swatch);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawRect(0, 0, 47, 19);
    }
    ColorPicker_->setIcon(QIcon(swatch));
}

} // namespace pixmora
