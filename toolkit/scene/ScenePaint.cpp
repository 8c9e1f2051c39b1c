/*
 * Converts scene colours, brushes and dash styles into Qt painting objects, and provides helpers
 * that read the painter's device transform. StrokePath fills a stroker outline instead of drawing
 * with the pen. The residual-transform helpers let callers work in raw device pixels. BlurImage
 * moves a QImage through a TBitmap32 so the Gaussian blur can run on it.
 */
#include "ScenePaint.h"

#include "SceneBitmap.h"

#include <QPainter>

#include <cmath>

namespace pixmora {

QColor ToQColor(TColor32 c) {
    // TColor32 is laid out as alpha, red, green, blue from the high byte down.
    return QColor(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255), int(c >> 24));
}

QBrush MakeQBrush(const TSceneBrush& b, const QRectF& area) {
    switch (b.style) {
    case TBrushStyle::None:
        return Qt::NoBrush;
    case TBrushStyle::Solid:
        return QBrush(ToQColor(b.color));
    case TBrushStyle::Bitmap: {
        if (!b.bitmap || b.bitmap->IsEmpty()) return Qt::NoBrush;
        const QImage& img = b.bitmap->Image();
        QBrush brush(img);
        QTransform t;
        t.translate(area.left(), area.top());
        // Stretch scales one copy of the picture over the area; otherwise the picture tiles at its
        // own size from the area's corner.
        if (b.wrap == TBitmapWrap::Stretch && area.width() > 0 && area.height() > 0)
            t.scale(area.width() / img.width(), area.height() / img.height());
        brush.setTransform(t);
        return brush;
    }
    }
    return Qt::NoBrush;
}

QPen MakeQPen(const TSceneBrush& b, double thickness, TStrokeDash dash, const QRectF& area,
              Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    if (b.style == TBrushStyle::None || thickness <= 0) return Qt::NoPen;
    QPen pen(MakeQBrush(b, area), thickness);
    pen.setJoinStyle(join);
    pen.setCapStyle(cap);
    switch (dash) {
    case TStrokeDash::Solid:
        break;
    case TStrokeDash::Dash:
        // Qt dash lengths are in multiples of the pen width.
        pen.setDashPattern({3, 1});
        break;
    case TStrokeDash::Dot:
        pen.setDashPattern({1, 1});
        break;
    case TStrokeDash::DashDot:
        pen.setDashPattern({3, 1, 1, 1});
        break;
    case TStrokeDash::DashDotDot:
        pen.setDashPattern({3, 1, 1, 1, 1, 1});
        break;
    }
    // Flat caps keep dashes at their pattern length instead of extending each one.
    if (dash != TStrokeDash::Solid) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void StrokePath(QPainter& p, const QPainterPath& path, const QPen& pen) {
    if (pen.style() == Qt::NoPen || pen.widthF() <= 0 || path.isEmpty()) return;
    QPainterPathStroker s;
    s.setWidth(pen.widthF());
    s.setCapStyle(pen.capStyle());
    s.setJoinStyle(pen.joinStyle());
    s.setMiterLimit(pen.miterLimit());
    if (pen.style() != Qt::SolidLine) s.setDashPattern(pen.dashPattern());
    QPainterPath outline = s.createStroke(path);
    // Filling the outline with winding fill paints overlapping stroke parts once, so translucent
    // brushes do not darken where the path crosses itself.
    outline.setFillRule(Qt::WindingFill);
    p.fillPath(outline, pen.brush());
}

double DevicePixelRatio(const QPainter& p) {
    QPaintDevice* d = p.device();
    return d ? d->devicePixelRatioF() : 1.0;
}

// After the world transform is reset, what remains is the device-level mapping, such as a widget's
// offset in its window buffer.
QTransform ResidualTransform(QPainter& p) {
    p.save();
    p.resetTransform();
    const QTransform t = p.deviceTransform();
    p.restore();
    return t;
}

QRect DevicePixelRect(QPainter& p) {
    QPaintDevice* d = p.device();
    if (!d) return {};
    if (d->devType() == QInternal::Image) {
        auto* img = static_cast<QImage*>(d);
        return QRect(0, 0, img->width(), img->height());
    }
    // A widget painted into its window's buffer sits at its offset there.
    return ResidualTransform(p).mapRect(QRectF(0, 0, d->width(), d->height())).toAlignedRect();
}

void DrawDevicePixels(QPainter& p, QPoint topLeft, const QImage& image) {
    p.save();
    // Inverting the residual transform makes topLeft and the image's pixels land one-to-one on
    // device pixels.
    p.setTransform(ResidualTransform(p).inverted());
    p.drawImage(topLeft, image);
    p.restore();
}

double DeviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    // The square root of the determinant's magnitude gives a scale of 2 for a 2x zoom and 1 for a
    // pure rotation.
    double d = std::abs(t.m11() * t.m22() - t.m12() * t.m21());
    return d > 0 ? std::sqrt(d) : 1.0;
}

} // namespace pixmora

#include "Bitmap32.h"
#include "GaussianBlur.h"

#include <algorithm>

namespace pixmora {

void BlurImage(QImage& image, double radius) {
    // Null images and radii up to 0.05 are left untouched.
    if (image.isNull() || radius <= 0.05) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The imaging blur takes straight alpha and premultiplies inside.
    TBitmap32 bmp(image.width(), image.height());
    // Straight ARGB32 is what gets copied into the TBitmap32, and the result is converted back to
    // premultiplied at the end.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(reinterpret_cast<const TColor32*>(straight.constScanLine(y)), image.width(),
                    bmp.ScanLine(y));
    TgmGimpGaussianBlur blur;
    blur.SetRadius(radius);
    blur.Apply(bmp);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(bmp.ScanLine(y), image.width(),
                    reinterpret_cast<TColor32*>(straight.scanLine(y)));
    image = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace pixmora
