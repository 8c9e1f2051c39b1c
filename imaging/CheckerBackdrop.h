#pragma once
// The transparency checkerboard behind pictures in work views: one tile and one painter
// for the editor's dialogs and the collage canvases.
#include <QImage>
#include <QRect>

class QPainter;

namespace pixmora {

// 16 × 16 pixels of CheckerFill's squares (8 pixels, or 4 when small), white at the
// top-left.
const QImage& CheckerTile(bool small = false);

// Grey 0xFFC0C0C0 over `area`; when `picture` is not empty, the checker tiled from its
// top-left corner under it and a black frame one pixel outside it.
void PaintCheckerBackdrop(QPainter& p, const QRect& area, const QRect& picture);

} // namespace pixmora
