#pragma once
// The one place where TBitmap32 meets Qt's painting: QImages that share a bitmap's
// pixels, copies in and out of Qt's images, and colour conversions.

#include "Bitmap32.h"

#include <QColor>
#include <QImage>

class QPainter;

namespace pixmora {

// A QImage over the bitmap's own pixels (Format_ARGB32, no copy). It stays valid
// while the bitmap keeps its size; painting on it changes the bitmap (call
// Changed() afterwards). An empty bitmap gives a null image.
QImage WrapImage(TBitmap32& bitmap);
// The same pixels seen as Format_RGB32: painting writes opaque colour; callers that
// must keep the alpha bytes restore them (see TCanvas32).
QImage WrapImageRgb(TBitmap32& bitmap);
// A read-only view without a copy (a const QImage over the bitmap's pixels).
const QImage WrapImage(const TBitmap32& bitmap);

// Takes size and pixels of any QImage (a "system bitmap"); pictures without an
// alpha channel (24-bit, RGB32, greyscale...) become opaque. Premultiplied sources
// are converted to straight alpha.
void AssignFromImage(TBitmap32& bitmap, const QImage& image);
// A copy as Format_ARGB32, values unchanged.
QImage ToImage(const TBitmap32& bitmap);

// Raw copy of the bitmap's pixels to a drawing surface at (x, y): the surface gets
// exactly the bitmap's values, alpha included (no blending).
void CopyToSurface(const TBitmap32& bitmap, QPainter& painter, int x, int y);

// System colours.
TColor32 Color32FromQColor(const QColor& color);
QColor QColorFromColor32(TColor32 color);

} // namespace pixmora
