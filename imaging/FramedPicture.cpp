/*
 * Builds a framed copy of a picture. MakeFramedPicture allocates a transparent result enlarged by
 * the frame width and copies the source into its middle. It then wraps the result as a QImage and
 * strokes one outline over the whole rectangle with a QPainter. FramePath supplies that outline
 * for the corner style, and PenStyle supplies the Qt dash style. The stroke is centred on the
 * result's edge, so its outer half falls outside and its inner half covers the margin along the
 * straight sides.
 */
#include "FramedPicture.h"

#include "QtBridge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pixmora {

namespace {

// Zero or negative radii give a plain rectangle. Otherwise each radius is capped at half the side,
// so a 100×60 rectangle with rx 80 uses rx 50.
QPainterPath FramePath(const QRectF& r, TFrameCorner corner, double rx, double ry) {
    QPainterPath path;
    if (rx <= 0 || ry <= 0) {
        path.addRect(r);
        return path;
    }
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    const double l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();
    switch (corner) {
    case fcRound:
        path.addRoundedRect(r, rx, ry);
        break;
    case fcBevel:
        path.moveTo(l + rx, t);
        path.lineTo(ri - rx, t);
        path.lineTo(ri, t + ry);
        path.lineTo(ri, b - ry);
        path.lineTo(ri - rx, b);
        path.lineTo(l + rx, b);
        path.lineTo(l, b - ry);
        path.lineTo(l, t + ry);
        path.closeSubpath();
        break;
    case fcInnerRound:
        // Quarter arcs bowing inwards, centred on the corners.
        path.moveTo(l + rx, t);
        path.lineTo(ri - rx, t);
        // Each arc's rectangle is centred on a corner. Here, starting at 180° and sweeping 90°
        // runs from (ri − rx, t) to (ri, t + ry) through the inside of the picture.
        path.arcTo(QRectF(ri - rx, t - ry, 2 * rx, 2 * ry), 180, 90);
        path.lineTo(ri, b - ry);
        path.arcTo(QRectF(ri - rx, b - ry, 2 * rx, 2 * ry), 90, 90);
        path.lineTo(l + rx, b);
        path.arcTo(QRectF(l - rx, b - ry, 2 * rx, 2 * ry), 0, 90);
        path.lineTo(l, t + ry);
        path.arcTo(QRectF(l - rx, t - ry, 2 * rx, 2 * ry), 270, 90);
        path.closeSubpath();
        break;
    case fcInnerLine:
        // Square notches cut out of the corners.
        path.moveTo(l + rx, t);
        path.lineTo(ri - rx, t);
        path.lineTo(ri - rx, t + ry);
        path.lineTo(ri, t + ry);
        path.lineTo(ri, b - ry);
        path.lineTo(ri - rx, b - ry);
        path.lineTo(ri - rx, b);
        path.lineTo(l + rx, b);
        path.lineTo(l + rx, b - ry);
        path.lineTo(l, b - ry);
        path.lineTo(l, t + ry);
        path.lineTo(l + rx, t + ry);
        path.closeSubpath();
        break;
    }
    return path;
}

Qt::PenStyle PenStyle(TFrameDash dash) {
    switch (dash) {
    case fdDash:
        return Qt::DashLine;
    case fdDot:
        return Qt::DotLine;
    case fdDashDot:
        return Qt::DashDotLine;
    case fdDashDotDot:
        return Qt::DashDotDotLine;
    case fdCustom:
        return Qt::CustomDashLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

TBitmap32 MakeFramedPicture(const TBitmap32& source, const TFrameOptions& o) {
    const int w = std::max(0, o.width);
    TBitmap32 result(source.Width() + w, source.Height() + w, clTransparent32);
    if (result.Empty()) return result;
    // For odd widths the extra pixel of margin goes right and below: w 5 puts the source at (2, 2)
    // and leaves 3 pixels on the far sides.
    source.DrawTo(result, w / 2, w / 2); // opaque copy onto the transparent result
    if (w == 0) return result;
    QImage target = WrapImage(result);
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    QBrush brush;
    // The picture brush is used only when asked for and non-empty. The colour is forced opaque by
    // setting its alpha byte.
    if (o.fillWithPicture && o.brush && !o.brush->Empty())
        brush = QBrush(ToImage(*o.brush));
    else
        brush = QBrush(QColorFromColor32(o.color | 0xFF000000u));
    QPen pen(brush, w, PenStyle(o.dash), Qt::FlatCap, Qt::MiterJoin);
    // Qt reads the pattern in units of the pen width, so with w 20 the dash is 80 pixels and each
    // gap or dot is 20.
    if (o.dash == fdCustom) pen.setDashPattern({4, 1, 1, 1, 1, 1});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(
        FramePath(QRectF(0, 0, result.Width(), result.Height()), o.corner, o.xRadius, o.yRadius));
    p.end();
    result.Changed();
    return result;
}

} // namespace pixmora
