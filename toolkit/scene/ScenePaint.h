#pragma once
// Painting helpers shared by the object kinds and the renderer (not part of the API).
#include "SceneTypes.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTransform>

class QPainter;

namespace pixmora {

// Brush for painting `area` (local coordinates) with a scene brush.
QBrush MakeQBrush(const TSceneBrush& b, const QRectF& area);
QColor ToQColor(TColor32 c);
// Pen for a stroke of the given brush, thickness and dash.
QPen MakeQPen(const TSceneBrush& b, double thickness, TStrokeDash dash, const QRectF& area,
              Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin);

// Strokes `path` by filling its outline: QPainter's own pen stroking bevels thin
// corners that should be mitred.
void StrokePath(QPainter& p, const QPainterPath& path, const QPen& pen);

// Gaussian blur of a premultiplied ARGB image in place; radius in pixels (the
// distance at which a point's influence fades out).
void BlurImage(QImage& image, double radius);

// Device pixels per logical pixel of the painter's device.
double DevicePixelRatio(const QPainter& p);
// What the painter adds to its own transform on the way to the device: the high-DPI
// scale and, for a widget painted into its window's buffer, the widget's offset there.
QTransform ResidualTransform(QPainter& p);
// The painter's device area in device pixels, in the coordinates deviceTransform()
// maps to (so a child widget's area starts at its offset in the window's buffer).
QRect DevicePixelRect(QPainter& p);
// Draws `image` pixel for pixel with its top-left at `topLeft`, a point in the
// coordinates deviceTransform() maps to.
void DrawDevicePixels(QPainter& p, QPoint topLeft, const QImage& image);

// Uniform scale the painter's device transform applies (geometric mean of the axes).
double DeviceScale(const QPainter& p);

} // namespace pixmora
