#include "CollageViewPaint.h"

#include "GradientMasks.h"
#include "QtBridge.h"

#include <QPainter>

namespace pixmora {

TPaintStage CollageBackgroundStage() {
    // One 16 × 16 tile of the checkerboard, tiled from the canvas's top-left corner.
    TBitmap32 tile(16, 16);
    CheckerFill(tile, tile.BoundsRect(), false);
    const QImage texture = ToImage(tile);
    return [texture](QPainter& p, const QRect& canvas) {
        p.fillRect(p.viewport(), QColor(0xC0, 0xC0, 0xC0));
        if (canvas.isEmpty()) return;
        QBrush brush(texture);
        brush.setTransform(QTransform::fromTranslate(canvas.left(), canvas.top()));
        p.fillRect(canvas, brush);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(canvas.adjusted(-1, -1, 0, 0));
    };
}

} // namespace pixmora
