/*
 * Draws the small icons and the colour button used by style controls, and loads a picture the user
 * chose. Icons are painted into pixmaps from NewPixmap at the screen's pixel ratio. TColorButton
 * keeps one colour and redraws its swatch and tooltip whenever that colour changes; only
 * ChooseColor and the chooser emit colorChosen, so SetColor can mirror a model without feedback.
 */
#include "StyleWidgets.h"

#include "PictureCodec.h"
#include "QtBridge.h"
#include "SceneTypes.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

namespace pixmora {

namespace {

// The pixmap is sized in device pixels and tagged with the ratio, so a 64x12 icon at ratio 2 has
// 128x24 pixels but paints as 64x12; without a QApplication the ratio is 1.
QPixmap NewPixmap(QSize size) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

// Codes 1 to 4 map to Qt dashes; 0 and any code out of range draw solid.
Qt::PenStyle DashPen(int dash) {
    switch (dash) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

QIcon ColorSwatchIcon(TColor32 color, QSize size) {
    QPixmap pm = NewPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres so it stays crisp.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    p.setClipPath(shape);
    p.fillRect(box, Qt::white);
    const int cell = 5;
    // A cell is grey where (x+y)/5 is odd. (5,0) gives 1, grey, and (5,5) gives 2, white, so the
    // cells alternate both ways.
    for (int y = 0; y < size.height(); y += cell)
        for (int x = 0; x < size.width(); x += cell)
            if (((x + y) / cell) % 2) p.fillRect(x, y, cell, cell, QColor(0xCC, 0xCC, 0xCC));
    p.fillRect(box, QColorFromColor32(color));
    // Clipping is turned off so the outline is not cut in half by its own path.
    p.setClipping(false);
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return QIcon(pm);
}

QIcon DashSampleIcon(int dash, QSize size) {
    QPixmap pm = NewPixmap(size);
    QPainter p(&pm);
    // Using the palette's text colour keeps the sample readable on light and dark themes.
    const QColor ink = qApp ? qApp->palette().color(QPalette::Text) : QColor(Qt::black);
    QPen pen(ink, 2, DashPen(dash), Qt::FlatCap);
    p.setPen(pen);
    const qreal y = size.height() / 2.0;
    p.drawLine(QPointF(2, y), QPointF(size.width() - 2, y));
    return QIcon(pm);
}

void FillDashCombo(QComboBox& combo) {
    const QSize sample(64, 12);
    combo.setIconSize(sample);
    combo.clear();
    for (int i = 0; i < 5; ++i)
        combo.addItem(DashSampleIcon(i, sample), QString());
    // Each item index equals its dash code, and -1 leaves no item chosen.
    combo.setCurrentIndex(-1);
}

TColorButton::TColorButton(QWidget* parent, TColor32 color) : QToolButton(parent), color_(color) {
    setIconSize(QSize(34, 14));
    setAutoRaise(false);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &TColorButton::Pick);
    UpdateSwatch();
}

void TColorButton::SetColor(TColor32 color) {
    color_ = color;
    UpdateSwatch();
}

void TColorButton::ChooseColor(TColor32 color) {
    SetColor(color);
    emit colorChosen(color);
}

void TColorButton::UpdateSwatch() {
    setIcon(ColorSwatchIcon(color_, iconSize()));
    setToolTip(QString::fromStdString(ColorToText(color_)));
}

void TColorButton::Pick() {
    const QColor c = QColorDialog::getColor(QColorFromColor32(color_), window(), dialogTitle_,
                                            QColorDialog::ShowAlphaChannel);
    // An invalid colour means the chooser was cancelled, so nothing changes and no signal is sent.
    if (c.isValid()) ChooseColor(Color32FromQColor(c));
}

bool ReadChosenPicture(QWidget* owner, const QString& fileName, bool showError,
                       TBitmap32& picture) {
    TSceneBitmap loaded;
    if (!LoadPictureFile(fileName.toStdString(), loaded)) {
        if (showError)
            QMessageBox::warning(owner, owner->windowTitle(),
                                 QObject::tr("Cannot open the picture %1.").arg(fileName));
        return false;
    }
    // This is reached only after a successful load, so on failure `picture` keeps its contents.
    // With showError set, owner must not be null, because its title is read.
    loaded.AssignTo(picture);
    return true;
}

} // namespace pixmora
