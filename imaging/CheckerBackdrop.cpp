/*
 * Builds the two checker tiles once from CheckerFill and paints a grey area with the checker and a
 * one-pixel black frame around a picture.
 */
#include "CheckerBackdrop.h"

#include "GradientMasks.h"
#include "QtBridge.h"

#include <QPainter>

namespace pixmora {

const QImage& CheckerTile(bool small) {
    const auto make = [](bool s) {
        TBitmap32 bitmap(16, 16);
        CheckerFill(bitmap, bitmap.BoundsRect(), s);
        return ToImage(bitmap);
    };
    static const QImage large = make(false), fine = make(true);
    return small ? fine : large;
}

void PaintCheckerBackdrop(QPainter& p, const QRect& area, const QRect& picture) {
    p.fillRect(area, QColor(0xC0, 0xC0, 0xC0));
    if (picture.isEmpty()) return;
    QBrush checker(CheckerTile());
    // Translating the brush anchors the checker at the picture's corner rather than at the painter
    // origin, so the pattern moves with the picture.
    checker.setTransform(QTransform::fromTranslate(picture.left(), picture.top()));
    p.fillRect(picture, checker);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(picture.adjusted(-1, -1, 0, 0));
}

} // namespace pixmora
