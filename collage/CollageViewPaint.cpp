/*
 * Builds the collage background stage, which paints the checker backdrop across the painter's
 * whole viewport around the canvas.
 */
#include "CollageViewPaint.h"

#include "CheckerBackdrop.h"

#include <QPainter>

namespace pixmora {

TPaintStage CollageBackgroundStage() {
    return [](QPainter& p, const QRect& canvas) { PaintCheckerBackdrop(p, p.viewport(), canvas); };
}

} // namespace pixmora
