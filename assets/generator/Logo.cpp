// The translator's logo: two speech bubbles, a warm one behind with lines of text and
// a blue one in front with a capital A, drawn on a 48-unit grid at any size.
#include "Generators.h"

namespace assetgen {

namespace {

// A rounded speech bubble with its tail at the bottom, on the left or the right.
QPainterPath Bubble(QRectF body, bool tailLeft) {
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath tail;
    const double x = tailLeft ? body.left() + 8 : body.right() - 8;
    const double dir = tailLeft ? -1 : 1;
    tail.moveTo(x - 4 * dir, body.bottom() - 1);
    tail.lineTo(x + 3 * dir, body.bottom() + 7);
    tail.lineTo(x + 4 * dir, body.bottom() - 1);
    tail.closeSubpath();
    return path.united(tail);
}

} // namespace

TBitmap32 DrawTranslatorLogo(int size) {
    TBitmap32 out(size, size);
    out.Clear(0x00000000u);
    Paint(out, [&](QPainter& p) {
        p.scale(size / 48.0, size / 48.0);

        // Back bubble: warm orange with three text lines.
        const QPainterPath back = Bubble(QRectF(17, 3, 28, 22), false);
        QLinearGradient warm(17, 3, 45, 25);
        warm.setColorAt(0, QColor(0xFF, 0xB3, 0x47));
        warm.setColorAt(1, QColor(0xF0, 0x7A, 0x1A));
        p.setPen(QPen(QColor(0xB8, 0x56, 0x0C), 1.2));
        p.setBrush(warm);
        p.drawPath(back);
        p.setPen(QPen(QColor(255, 255, 255, 230), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(29, 9.5), QPointF(40, 9.5));
        p.drawLine(QPointF(29, 14), QPointF(40, 14));
        p.drawLine(QPointF(29, 18.5), QPointF(36, 18.5));

        // Front bubble: blue with a white A, with a soft shadow.
        const QPainterPath front = Bubble(QRectF(3, 15, 28, 23), true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawPath(front.translated(1.2, 1.5));
        QLinearGradient blue(3, 15, 3, 38);
        blue.setColorAt(0, QColor(0x4A, 0x9B, 0xF0));
        blue.setColorAt(1, QColor(0x1F, 0x5F, 0xC4));
        p.setPen(QPen(QColor(0x17, 0x48, 0x96), 1.2));
        p.setBrush(blue);
        p.drawPath(front);
        QPainterPath letter;
        letter.moveTo(10.5, 33.5);
        letter.lineTo(17, 19.5);
        letter.lineTo(23.5, 33.5);
        p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(letter);
        p.drawLine(QPointF(13.3, 28.6), QPointF(20.7, 28.6));
    });
    return out;
}

} // namespace assetgen
