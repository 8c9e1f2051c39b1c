/*
 * Draws every editor icon with QPainter vector calls on a 24-unit grid and wraps them in a QIcon
 * engine. MakeEditorIcon returns a QIcon whose EditorIconEngine calls PaintEditorIcon for each
 * size and mode asked for. PaintEditorIcon fits the grid into the target rectangle, picks the
 * normal or faded Palette and hands off to IconPainter::Draw. Draw switches on the icon and builds
 * it from the painter's small shape helpers. The helpers share one QPainter and palette, and cases
 * that draw with the painter's own pen or brush set them first, since earlier calls may leave them
 * changed.
 */
#include "Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <cmath>

namespace pixmora {

namespace {

// One small palette for every icon, so the row reads as one family.
struct Palette {
    // These defaults are the enabled look; DisabledPalette starts from them and overwrites every
    // member.
    QColor ink{0x3B, 0x42, 0x52};
    QColor blue{0x2E, 0x7C, 0xF6};
    QColor blueSoft{0xD6, 0xE6, 0xFD};
    QColor red{0xE5, 0x48, 0x4D};
    QColor redSoft{0xFC, 0xE0, 0xE1};
    QColor green{0x2F, 0xA4, 0x6C};
    QColor amber{0xF2, 0xA1, 0x1F};
    QColor amberSoft{0xFD, 0xEB, 0xC8};
    QColor purple{0x8E, 0x4E, 0xC6};
    QColor purpleSoft{0xEE, 0xE3, 0xF8};
    QColor paper{0xFF, 0xFF, 0xFF};
    QColor grey{0xA0, 0xA6, 0xB0};
};

// Maps every strong colour to one shared colour and every soft colour to one shared softer colour,
// and replaces paper. A disabled icon keeps its shapes but loses the colour differences between
// its parts.
Palette DisabledPalette() {
    Palette p;
    const QColor g(0xB4, 0xB8, 0xBF), s(0xEC, 0xED, 0xEF);
    p.ink = p.blue = p.red = p.green = p.amber = p.purple = p.grey = g;
    p.blueSoft = p.redSoft = p.amberSoft = p.purpleSoft = s;
    p.paper = QColor(0xF7, 0xF7, 0xF8);
    return p;
}

// Holds references to one painter and one palette for a single Draw call, so both must outlive it;
// PaintEditorIcon builds it as a temporary over static palettes.
class IconPainter {
public:
    IconPainter(QPainter& p, const Palette& c) : p_(p), c_(c) {}

    // Round caps and joins keep short strokes and corners soft at the small default width of 1.7
    // grid units.
    QPen Pen(const QColor& color, qreal width = 1.7) const {
        QPen pen(color, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    // strokePath takes the pen as an argument, so the painter's current pen and brush stay as they
    // were.
    void Stroke(const QPainterPath& path, const QColor& color, qreal width = 1.7) {
        p_.strokePath(path, Pen(color, width));
    }
    // The fill goes first and the outline after it, so the fill does not cover the inner half of
    // the line.
    void FillStroke(const QPainterPath& path, const QColor& fill, const QColor& line,
                    qreal width = 1.7) {
        p_.fillPath(path, fill);
        Stroke(path, line, width);
    }
    // Unlike Stroke, this sets the pen on the painter, and the pen stays set for later drawing.
    void Line(qreal x1, qreal y1, qreal x2, qreal y2, const QColor& color, qreal w = 1.7) {
        p_.setPen(Pen(color, w));
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    static QPainterPath RoundRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, h), r, r);
        return path;
    }
    static QPainterPath Ellipse(qreal cx, qreal cy, qreal rx, qreal ry) {
        QPainterPath path;
        path.addEllipse(QPointF(cx, cy), rx, ry);
        return path;
    }
    // Joins the points in the given order. With close left true, the last point links back to the
    // first. An empty list gives an empty path.
    static QPainterPath Poly(std::initializer_list<QPointF> pts, bool close = true) {
        QPainterPath path;
        bool first = true;
        for (const QPointF& pt : pts) {
            if (first)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            first = false;
        }
        if (close) path.closeSubpath();
        return path;
    }
    // An arrow head at `tip` pointing along `angleDeg` (0 = right, 90 = down).
    void Head(QPointF tip, qreal angleDeg, const QColor& color, qreal size = 4.2) {
        // Both offsets are built from the same direction. For angle 0 and size 4, back is (−4, 0)
        // and side is (0, 3), so the open chevron runs from tip + (−4, 3) to the tip and on to tip
        // + (−4, −3).
        const qreal a = qDegreesToRadians(angleDeg);
        const QPointF back(-std::cos(a) * size, -std::sin(a) * size);
        const QPointF side(-std::sin(a) * size * 0.75, std::cos(a) * size * 0.75);
        Stroke(Poly({tip + back + side, tip, tip + back - side}, false), color);
    }
    // r is the half-length of each bar, measured from the centre.
    void Plus(qreal cx, qreal cy, qreal r, const QColor& color, qreal w = 1.8) {
        Line(cx - r, cy, cx + r, cy, color, w);
        Line(cx, cy - r, cx, cy + r, color, w);
    }
    // A small filled badge circle with a plus, for "new" and "duplicate".
    void PlusBadge(qreal cx, qreal cy) {
        // The pen is cleared so the disc has no outline. The plus goes on top in paper colour.
        p_.setPen(Qt::NoPen);
        p_.setBrush(c_.green);
        p_.drawEllipse(QPointF(cx, cy), 4.6, 4.6);
        Plus(cx, cy, 2.4, c_.paper, 1.6);
    }
    // A "picture": frame with a hill and a sun.
    void Picture(qreal x, qreal y, qreal w, qreal h) {
        // The frame is filled first, then the hill and the sun go on top. The same rounded
        // rectangle is stroked again at the end, so the frame line lies over the edges of the
        // hill.
        FillStroke(RoundRect(x, y, w, h, 2), c_.blueSoft, c_.ink);
        // The hill's points are fractions of w and h, so the same outline fits any frame size.
        QPainterPath hill = Poly({{x + 1.5, y + h - 1.5},
                                  {x + w * 0.38, y + h * 0.45},
                                  {x + w * 0.62, y + h * 0.72},
                                  {x + w * 0.75, y + h * 0.58},
                                  {x + w - 1.5, y + h - 1.5}});
        p_.fillPath(hill, c_.green);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c_.amber);
        p_.drawEllipse(QPointF(x + w * 0.72, y + h * 0.3), 1.9, 1.9);
        Stroke(RoundRect(x, y, w, h, 2), c_.ink);
    }
    void Page(qreal x, qreal y, qreal w, qreal h, const QColor& fill) {
        // f is the size of the cut top-right corner. The page outline skips that corner, and the
        // second, open stroke draws the fold inside it.
        const qreal f = 4.5;
        QPainterPath page =
            Poly({{x, y}, {x + w - f, y}, {x + w, y + f}, {x + w, y + h}, {x, y + h}});
        FillStroke(page, fill, c_.ink);
        Stroke(Poly({{x + w - f, y}, {x + w - f, y + f}, {x + w, y + f}}, false), c_.ink);
    }
    void Magnifier(bool plus) {
        // The lens is centred at (10, 10) and the thick handle runs toward the bottom-right. The
        // horizontal bar is always drawn; plus adds the vertical bar.
        FillStroke(Ellipse(10, 10, 6.3, 6.3), c_.blueSoft, c_.ink);
        Line(14.8, 14.8, 20.5, 20.5, c_.ink, 2.6);
        Line(7, 10, 13, 10, c_.blue, 1.9);
        if (plus) Line(10, 7, 10, 13, c_.blue, 1.9);
    }
    void RotateArrow(bool clockwise) {
        FillStroke(RoundRect(5.5, 9.5, 9, 11, 1.5), c_.blueSoft, c_.ink);
        QPainterPath arc;
        if (clockwise) {
            // The two directions draw the same curve mirrored about x = 12; for example, the start
            // x is 9 one way and 15 the other. Each ends in a head pointing down (90°) at the
            // arc's lower end.
            arc.moveTo(9, 6);
            arc.cubicTo(13, 3, 19, 4.5, 19.5, 11);
            Stroke(arc, c_.blue);
            Head(QPointF(19.5, 11.5), 90, c_.blue, 3.6);
        } else {
            arc.moveTo(15, 6);
            arc.cubicTo(11, 3, 5, 4.5, 4.5, 11);
            Stroke(arc, c_.blue);
            Head(QPointF(4.5, 11.5), 90, c_.blue, 3.6);
        }
    }
    void SpeechBubbleTail(qreal x1, qreal y, qreal x2, qreal tipX, qreal tipY) {
        QPainterPath tail = Poly({{x1, y}, {tipX, tipY}, {x2, y}}, false);
        // The fill uses a triangle whose top sits 2 units higher, over the bubble's outline, so
        // bubble and tail read as one shape. Only the two sides of the tail are stroked, which
        // leaves its top open.
        p_.fillPath(Poly({{x1, y - 2}, {tipX, tipY}, {x2, y - 2}}), c_.paper);
        Stroke(tail, c_.ink);
    }

    void Draw(EditorIcon icon);

private:
    QPainter& p_;
    const Palette& c_;
};

// The switch has no default, so a value outside the listed cases draws nothing.
void IconPainter::Draw(EditorIcon icon) {
    const Palette& c = c_;
    switch (icon) {
    case EditorIcon::Save: {
        QPainterPath body = Poly({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}});
        // The body's outline is its own fill colour darkened, so the edge shows without a separate
        // ink line.
        FillStroke(body, c.blue, c.blue.darker(125));
        p_.fillPath(RoundRect(7.5, 4.8, 8, 5, 0.8), c.paper);
        // A blue bar is painted back over part of the paper rectangle at the top.
        p_.fillRect(QRectF(12.3, 5.8, 2, 3), c.blue);
        p_.fillPath(RoundRect(7, 13, 10, 6.2, 1), c.paper);
        Line(9, 15.4, 15, 15.4, c.grey, 1.1);
        Line(9, 17.2, 13.5, 17.2, c.grey, 1.1);
        break;
    }
    case EditorIcon::Open: {
        QPainterPath back = Poly({{3, 6}, {9, 6}, {11, 8}, {20, 8}, {20, 19}, {3, 19}});
        FillStroke(back, c.amberSoft, c.ink);
        // The front flap is drawn after the back, so it covers the lower part of the folder.
        QPainterPath front = Poly({{3, 19}, {6, 11}, {22, 11}, {19.5, 19}});
        FillStroke(front, c.amber, c.ink);
        break;
    }
    case EditorIcon::Delete: {
        QPainterPath can = Poly({{6, 7.5}, {18, 7.5}, {16.8, 20.5}, {7.2, 20.5}});
        FillStroke(can, c.redSoft, c.red);
        Line(4, 7, 20, 7, c.red);
        Stroke(Poly({{9.5, 7}, {10, 4}, {14, 4}, {14.5, 7}}, false), c.red);
        Line(10.3, 10.5, 10.6, 17.5, c.red, 1.4);
        Line(13.7, 10.5, 13.4, 17.5, c.red, 1.4);
        break;
    }
    case EditorIcon::Undo: {
        QPainterPath arc;
        arc.moveTo(5, 10);
        arc.lineTo(14, 10);
        // The path runs right along y = 10, turns down around the right side and comes back left
        // at y = 20.5. The separate chevron at the path's start forms the arrow head.
        arc.cubicTo(18.5, 10, 20.5, 13, 20.5, 15.5);
        arc.cubicTo(20.5, 18, 18.5, 20.5, 14, 20.5);
        arc.lineTo(10, 20.5);
        Stroke(arc, c.blue, 2);
        Stroke(Poly({{9.5, 5.5}, {5, 10}, {9.5, 14.5}}, false), c.blue, 2);
        break;
    }
    case EditorIcon::AddText: {
        FillStroke(RoundRect(3, 3, 18, 18, 3), c.redSoft, c.red, 1.3);
        Line(7.5, 7.5, 16.5, 7.5, c.red, 2.6);
        Line(12, 7.5, 12, 17.5, c.red, 2.6);
        Line(10, 17.5, 14, 17.5, c.red, 1.6);
        break;
    }
    case EditorIcon::AddImage:
        Picture(2.5, 4.5, 19, 15);
        break;
    case EditorIcon::BlurRect:
    case EditorIcon::BlurRound: {
        const bool round = icon == EditorIcon::BlurRound;
        p_.setPen(Qt::NoPen);
        // Nested shapes of rising opacity give the soft edge the tool draws.
        for (int i = 0; i < 6; ++i) {
            QColor col = c.ink;
            // Alpha rises from 0.12 to 0.37 while the inset grows from 2.5 to 7, so overlapping
            // shapes get darkest in the middle. For example, the last shape, i = 5, covers (7, 9)
            // to (17, 15).
            col.setAlphaF(0.12 + 0.05 * i);
            const qreal inset = 2.5 + i * 0.9;
            const qreal r = round ? (19 - 2 * inset) / 2 : 2.5;
            p_.setBrush(col);
            if (round)
                p_.drawEllipse(QRectF(inset, inset + 2, 24 - 2 * inset, 20 - 2 * inset));
            else
                p_.drawRoundedRect(QRectF(inset, inset + 2, 24 - 2 * inset, 20 - 2 * inset), r, r);
        }
        break;
    }
    case EditorIcon::Rect:
        Stroke(RoundRect(3.5, 6, 17, 12, 1), c.red, 2.2);
        break;
    case EditorIcon::Ellipse:
        Stroke(Ellipse(12, 12, 8.8, 6.3), c.red, 2.2);
        break;
    case EditorIcon::Line: {
        Line(5, 19, 19, 5, c.red, 2.2);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c.ink);
        p_.drawEllipse(QPointF(5, 19), 1.9, 1.9);
        p_.drawEllipse(QPointF(19, 5), 1.9, 1.9);
        break;
    }
    case EditorIcon::Arrow: {
        Line(4.5, 19.5, 18, 6, c.red, 2.4);
        // The filled triangle sits past the line's upper end. It is stroked thinly in the same red
        // to round its corners.
        QPainterPath head = Poly({{20.5, 3.5}, {19.2, 11.3}, {12.7, 4.8}});
        FillStroke(head, c.red, c.red, 1.2);
        break;
    }
    case EditorIcon::RoundPop: {
        QPainterPath bubble = Ellipse(12, 10.5, 8.8, 6.7);
        FillStroke(bubble, c.paper, c.ink);
        SpeechBubbleTail(7.5, 15.5, 11, 5.5, 21);
        Line(8, 9.5, 16, 9.5, c.grey, 1.3);
        Line(8, 12, 13.5, 12, c.grey, 1.3);
        break;
    }
    case EditorIcon::RectPop: {
        FillStroke(RoundRect(3, 4, 18, 12.5, 2.5), c.paper, c.ink);
        SpeechBubbleTail(8, 16.5, 12.5, 7, 21);
        Line(6.5, 8.5, 17.5, 8.5, c.grey, 1.3);
        Line(6.5, 11.8, 14, 11.8, c.grey, 1.3);
        break;
    }
    case EditorIcon::CloudPop: {
        QPainterPath cloud;
        cloud.addEllipse(QPointF(8, 10.5), 4.6, 4.2);
        cloud.addEllipse(QPointF(12.5, 8), 5, 4.6);
        cloud.addEllipse(QPointF(16.5, 10.8), 4.4, 4);
        cloud.addEllipse(QPointF(12, 12.5), 5.5, 3.6);
        // Winding fill followed by simplified() merges the four overlapping ellipses into one
        // outline, so the stroke does not show their inner arcs.
        cloud.setFillRule(Qt::WindingFill);
        cloud = cloud.simplified();
        FillStroke(cloud, c.paper, c.ink);
        // Two smaller dots stepping down-left form the cloud bubble's tail.
        FillStroke(Ellipse(7, 18, 1.7, 1.5), c.paper, c.ink, 1.3);
        FillStroke(Ellipse(4.3, 20.8, 1.1, 1), c.paper, c.ink, 1.2);
        break;
    }
    case EditorIcon::StarPop: {
        QPainterPath star;
        const int points = 11;
        // 22 vertices alternate between outer radius 9.6 and inner radius 6.4, stepping π/11 from
        // straight up. For i = 0 the angle is −π/2, giving (12, 12 − 9.6·0.86) ≈ (12, 3.74). The
        // 0.86 factor squashes y.
        for (int i = 0; i < points * 2; ++i) {
            const qreal a = M_PI * i / points - M_PI / 2;
            const qreal r = (i % 2 == 0) ? 9.6 : 6.4;
            const QPointF pt(12 + r * std::cos(a), 12 + r * 0.86 * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        FillStroke(star, c.amberSoft, c.ink, 1.4);
        Line(12, 8.5, 12, 13, c.red, 2.1);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c.red);
        p_.drawEllipse(QPointF(12, 15.8), 1.15, 1.15);
        break;
    }
    case EditorIcon::Symbol: {
        QPainterPath heart;
        // Four curves go from the bottom point, round the left lobe to the dip at (12, 8), over
        // the right lobe and back down to the bottom.
        heart.moveTo(12, 20);
        heart.cubicTo(4, 14.5, 2.5, 10.5, 4.2, 7.3);
        heart.cubicTo(6, 4, 10.5, 4.3, 12, 8);
        heart.cubicTo(13.5, 4.3, 18, 4, 19.8, 7.3);
        heart.cubicTo(21.5, 10.5, 20, 14.5, 12, 20);
        FillStroke(heart, c.purple, c.purple.darker(120), 1.3);
        break;
    }
    case EditorIcon::Merge: {
        // Only the top diamond is filled. The two chevrons below it are open strokes: the middle
        // one in blue and the bottom one in ink.
        QPainterPath top = Poly({{12, 3}, {20, 7}, {12, 11}, {4, 7}});
        QPainterPath bottom = Poly({{4, 15}, {12, 19}, {20, 15}}, false);
        FillStroke(top, c.blueSoft, c.blue);
        Stroke(Poly({{4, 11}, {12, 15}, {20, 11}}, false), c.blue);
        Stroke(bottom, c.ink);
        break;
    }
    case EditorIcon::BringToFront: {
        // Draw order decides which square lies on top. The blue square is drawn second here and
        // first for SendToBack.
        FillStroke(RoundRect(3.5, 3.5, 11, 11, 1.5), c.paper, c.grey, 1.4);
        FillStroke(RoundRect(9.5, 9.5, 11, 11, 1.5), c.blue, c.blue.darker(125), 1.4);
        break;
    }
    case EditorIcon::SendToBack: {
        FillStroke(RoundRect(3.5, 3.5, 11, 11, 1.5), c.blue, c.blue.darker(125), 1.4);
        FillStroke(RoundRect(9.5, 9.5, 11, 11, 1.5), c.paper, c.grey, 1.4);
        break;
    }
    case EditorIcon::NewImage:
        Page(5, 3, 13, 17.5, c.paper);
        PlusBadge(17.5, 17.5);
        break;
    case EditorIcon::ZoomIn:
        Magnifier(true);
        break;
    case EditorIcon::ZoomOut:
        Magnifier(false);
        break;
    case EditorIcon::Crop: {
        // Two overlapping L-shaped open strokes make the pair of crop corners.
        Stroke(Poly({{7, 2.5}, {7, 17}, {21.5, 17}}, false), c.ink, 2);
        Stroke(Poly({{2.5, 7}, {17, 7}, {17, 21.5}}, false), c.blue, 2);
        break;
    }
    case EditorIcon::RotateRight:
        RotateArrow(true);
        break;
    case EditorIcon::RotateLeft:
        RotateArrow(false);
        break;
    case EditorIcon::FlipHorizontal: {
        // Each flip case draws two triangles mirrored across a dashed centre line; only the left
        // or top one is filled blue.
        FillStroke(Poly({{10, 5}, {10, 19}, {3, 19}}), c.blue, c.blue.darker(120), 1.4);
        FillStroke(Poly({{14, 5}, {14, 19}, {21, 19}}), c.paper, c.ink, 1.4);
        QPen dash = Pen(c.grey, 1.2);
        // Dash and gap lengths are in units of the pen width, so 1.5 and 2 at width 1.2 give 1.8
        // and 2.4 grid units.
        dash.setDashPattern({1.5, 2});
        p_.setPen(dash);
        p_.drawLine(QPointF(12, 2), QPointF(12, 22));
        break;
    }
    case EditorIcon::FlipVertical: {
        FillStroke(Poly({{5, 10}, {19, 10}, {19, 3}}), c.blue, c.blue.darker(120), 1.4);
        FillStroke(Poly({{5, 14}, {19, 14}, {19, 21}}), c.paper, c.ink, 1.4);
        QPen dash = Pen(c.grey, 1.2);
        dash.setDashPattern({1.5, 2});
        p_.setPen(dash);
        p_.drawLine(QPointF(2, 12), QPointF(22, 12));
        break;
    }
    case EditorIcon::Copy:
        FillStroke(RoundRect(4, 3.5, 11, 13, 1.5), c.paper, c.grey, 1.5);
        FillStroke(RoundRect(9, 7.5, 11, 13, 1.5), c.blueSoft, c.ink);
        break;
    case EditorIcon::Paste: {
        FillStroke(RoundRect(4.5, 4.5, 15, 17, 2), c.amberSoft, c.ink);
        FillStroke(RoundRect(8.5, 2.5, 7, 4, 1.2), c.paper, c.ink, 1.4);
        FillStroke(RoundRect(8, 9.5, 8, 9, 1), c.paper, c.grey, 1.2);
        break;
    }
    case EditorIcon::Duplicate:
        FillStroke(RoundRect(3.5, 3.5, 12, 12, 1.5), c.paper, c.grey, 1.5);
        FillStroke(RoundRect(8.5, 8.5, 12, 12, 1.5), c.blueSoft, c.ink);
        Plus(14.5, 14.5, 2.6, c.blue);
        break;
    case EditorIcon::Reset: {
        QPainterPath arc;
        // arcMoveTo sets the start at 120° on the circle without drawing; Qt counts angles
        // counter-clockwise from 3 o'clock. The arc then sweeps 290° and ends at 50°, which leaves
        // a 70° gap. The head is placed near the start point.
        arc.arcMoveTo(QRectF(4, 4, 16, 16), 120);
        arc.arcTo(QRectF(4, 4, 16, 16), 120, 290);
        Stroke(arc, c.blue, 2);
        Head(QPointF(8.3, 5.4), -50, c.blue, 3.8);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c.blue);
        p_.drawEllipse(QPointF(12, 12), 1.8, 1.8);
        break;
    }
    case EditorIcon::ScreenCapture: {
        FillStroke(RoundRect(2.5, 4, 19, 13, 2), c.paper, c.ink);
        Line(8.5, 20.5, 15.5, 20.5, c.ink);
        Line(12, 17, 12, 20.5, c.ink);
        QPen dash = Pen(c.blue, 1.4);
        dash.setDashPattern({2, 1.6});
        p_.setPen(dash);
        // NoBrush keeps drawRect from filling with a brush left over from earlier drawing.
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(6, 7, 9, 6.5));
        break;
    }
    case EditorIcon::Collage: {
        // The four tiles cover 3 to 21 on both axes, with 1-unit gaps between them.
        p_.fillPath(RoundRect(3, 3, 8.5, 10.5, 1.5), c.blue);
        p_.fillPath(RoundRect(12.5, 3, 8.5, 6.5, 1.5), c.amber);
        p_.fillPath(RoundRect(3, 14.5, 8.5, 6.5, 1.5), c.green);
        p_.fillPath(RoundRect(12.5, 10.5, 8.5, 10.5, 1.5), c.purple);
        break;
    }
    case EditorIcon::Exit: {
        // An open bracket opening to the right is followed by a red arrow that leaves through the
        // gap.
        Stroke(Poly({{13, 4}, {5, 4}, {5, 20}, {13, 20}}, false), c.ink);
        Line(10, 12, 20.5, 12, c.red, 2);
        Head(QPointF(21, 12), 0, c.red, 4);
        break;
    }
    case EditorIcon::Resize: {
        FillStroke(RoundRect(3.5, 10.5, 10, 10, 1.5), c.blueSoft, c.ink);
        Line(12, 12, 20, 4, c.blue, 1.9);
        Stroke(Poly({{14.5, 4}, {20, 4}, {20, 9.5}}, false), c.blue, 1.9);
        break;
    }
    case EditorIcon::Frame:
        FillStroke(RoundRect(2.5, 3.5, 19, 17, 2), c.amber, c.amber.darker(130), 1.4);
        Picture(6, 7, 12, 10);
        break;
    case EditorIcon::Shadow:
        // The translucent black square is drawn first and offset by 4 units, so the paper card
        // drawn after it covers all but the lower-right edge.
        p_.fillPath(RoundRect(7.5, 7.5, 13.5, 13.5, 2), QColor(0, 0, 0, 70));
        FillStroke(RoundRect(3.5, 3.5, 13, 13, 2), c.paper, c.ink);
        break;
    case EditorIcon::Invert: {
        FillStroke(Ellipse(12, 12, 8.5, 8.5), c.paper, c.ink);
        QPainterPath half;
        half.moveTo(12, 3.5);
        // From the top (90°), a −180° sweep runs clockwise through 0° to the bottom. Closing the
        // subpath makes the right half of the disc, which is filled with ink.
        half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, -180);
        half.closeSubpath();
        p_.fillPath(half, c.ink);
        break;
    }
    case EditorIcon::Adjust: {
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6 + i * 6;
            // The three knobs sit at different x positions, 15, 8 and 13, so the sliders do not
            // line up.
            const qreal knob = (i == 0) ? 15 : (i == 1 ? 8 : 13);
            Line(3.5, y, 20.5, y, c.grey, 1.6);
            FillStroke(Ellipse(knob, y, 2.3, 2.3), c.paper, c.blue, 1.6);
        }
        break;
    }
    case EditorIcon::Filter: {
        // Multiply mode darkens wherever the translucent discs overlap.
        p_.setCompositionMode(QPainter::CompositionMode_Multiply);
        p_.setPen(Qt::NoPen);
        auto tint = [](QColor col) {
            col.setAlphaF(0.55);
            return col;
        };
        p_.setBrush(tint(c.red));
        p_.drawEllipse(QPointF(9, 9.5), 5.6, 5.6);
        p_.setBrush(tint(c.green));
        p_.drawEllipse(QPointF(15, 9.5), 5.6, 5.6);
        p_.setBrush(tint(c.blue));
        p_.drawEllipse(QPointF(12, 15), 5.6, 5.6);
        // The default mode is restored so later drawing on this painter blends normally.
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    case EditorIcon::Beautify: {
        // Each of the four quadratic curves uses the centre as its control point, which pulls the
        // sides inward into a four-pointed star with concave edges.
        auto sparkle = [&](qreal cx, qreal cy, qreal r, const QColor& col) {
            QPainterPath s;
            s.moveTo(cx, cy - r);
            s.quadTo(cx, cy, cx + r, cy);
            s.quadTo(cx, cy, cx, cy + r);
            s.quadTo(cx, cy, cx - r, cy);
            s.quadTo(cx, cy, cx, cy - r);
            p_.fillPath(s, col);
        };
        // Sparkles of radius 8, 3.6 and 2.6 give one large star and two small ones.
        sparkle(10, 13, 8, c.purple);
        sparkle(18.5, 5.5, 3.6, c.amber);
        sparkle(18.5, 18.5, 2.6, c.blue);
        break;
    }
    case EditorIcon::Help: {
        FillStroke(Ellipse(12, 12, 9, 9), c.blueSoft, c.blue);
        QPainterPath q;
        // Two curves draw the hook of the question mark, and the disc below draws its dot.
        q.moveTo(9.3, 9.5);
        q.cubicTo(9.3, 6.2, 14.9, 6.2, 14.9, 9.5);
        q.cubicTo(14.9, 11.6, 12, 11.8, 12, 14);
        Stroke(q, c.blue, 1.9);
        p_.setPen(Qt::NoPen);
        p_.setBrush(c.blue);
        p_.drawEllipse(QPointF(12, 17.2), 1.2, 1.2);
        break;
    }
    case EditorIcon::Web: {
        FillStroke(Ellipse(12, 12, 9, 9), c.blueSoft, c.ink);
        // A narrow ellipse of full height forms the meridian; three horizontal lines cross the
        // globe.
        Stroke(Ellipse(12, 12, 3.8, 9), c.ink, 1.3);
        Line(3, 12, 21, 12, c.ink, 1.3);
        Line(4.5, 7.5, 19.5, 7.5, c.ink, 1.1);
        Line(4.5, 16.5, 19.5, 16.5, c.ink, 1.1);
        break;
    }
    case EditorIcon::Translate: {
        FillStroke(RoundRect(2.5, 3, 12, 11, 2), c.blue, c.blue.darker(120), 1.3);
        FillStroke(RoundRect(9.5, 10, 12, 11, 2), c.paper, c.ink, 1.3);
        Stroke(Poly({{5.5, 11.5}, {8.5, 5.5}, {11.5, 11.5}}, false), c.paper, 1.5);
        Line(6.8, 9.2, 10.2, 9.2, c.paper, 1.3);
        Line(12.5, 14, 18.5, 14, c.ink, 1.3);
        Line(15.5, 12.5, 15.5, 14, c.ink, 1.3);
        QPainterPath s;
        s.moveTo(17.5, 14);
        s.cubicTo(16.5, 17.5, 14.5, 18.5, 12.5, 19);
        Stroke(s, c.ink, 1.3);
        Line(14.5, 16, 18.5, 19, c.ink, 1.3);
        break;
    }
    case EditorIcon::Selection: {
        QPen dash = Pen(c.blue, 1.7);
        dash.setDashPattern({2.2, 1.6});
        p_.setPen(dash);
        // The dashed pen and the soft brush are set together, so one drawEllipse both fills and
        // outlines the shape. The short stroke below forms the tail.
        p_.setBrush(c.blueSoft);
        p_.drawEllipse(QPointF(12, 10), 8.5, 6);
        Stroke(Poly({{9, 15.5}, {8, 19}, {10, 21}}, false), c.ink, 1.5);
        break;
    }
    case EditorIcon::DrawObject: {
        // The pencil outline is filled. A separate line across it marks off the end section.
        QPainterPath pen = Poly({{15.5, 4}, {20, 8.5}, {9, 19.5}, {4, 20}, {4.5, 15}});
        FillStroke(pen, c.amberSoft, c.ink);
        Line(13, 6.5, 17.5, 11, c.ink, 1.4);
        break;
    }
    case EditorIcon::WarpPush: {
        // A grid pushed to the right where the brush went through.
        for (const qreal x : {5.0, 11.0, 17.0}) {
            QPainterPath bent;
            bent.moveTo(x, 3);
            // Each vertical line bulges 4.5 units right around y = 12 and returns to its own x at
            // both ends.
            bent.cubicTo(x, 8, x + 4.5, 8.5, x + 4.5, 12);
            bent.cubicTo(x + 4.5, 15.5, x, 16, x, 21);
            Stroke(bent, c.grey, 1.3);
        }
        Line(3.5, 12, 19.5, 12, c.blue, 2);
        Head(QPointF(21, 12), 0, c.blue, 4);
        break;
    }
    case EditorIcon::WarpZoomIn:
    case EditorIcon::WarpZoomOut: {
        // Four arrows leaving (swell) or entering (pinch) the brush circle.
        FillStroke(Ellipse(12, 12, 9.5, 9.5), c.blueSoft, c.ink, 1.4);
        // For WarpZoomIn the heads sit at the outer ends and point outward. For WarpZoomOut they
        // sit at the inner ends and are turned 180°, so they point toward the centre. Directions
        // are the diagonals 45°, 135°, 225° and 315°.
        const bool out = icon == EditorIcon::WarpZoomIn;
        for (int i = 0; i < 4; ++i) {
            const qreal a = qDegreesToRadians(45.0 + 90.0 * i);
            const QPointF dir(std::cos(a), std::sin(a));
            const QPointF inner = QPointF(12, 12) + dir * 2.2, outer = QPointF(12, 12) + dir * 7.6;
            Line(inner.x(), inner.y(), outer.x(), outer.y(), c.blue, 1.7);
            Head(out ? outer : inner, 45.0 + 90.0 * i + (out ? 0 : 180), c.blue, 2.8);
        }
        break;
    }
    case EditorIcon::WarpTwirlCW:
    case EditorIcon::WarpTwirlCCW: {
        // A spiral from the centre outward, ending in an arrow that turns the given way.
        const qreal turn = icon == EditorIcon::WarpTwirlCW ? 1 : -1;
        QPainterPath spiral;
        const int steps = 60;
        QPointF last, before;
        for (int i = 0; i <= steps; ++i) {
            const qreal t = qreal(i) / steps;
            // Over 61 points, t goes from 0 to 1. The spiral makes 1.8 turns starting from
            // straight up, and its radius grows from 1.2 to 9.5.
            const qreal a = turn * (t * 1.8 * 2 * M_PI) - M_PI / 2;
            const QPointF pt(12 + (1.2 + 8.3 * t) * std::cos(a),
                             12 + (1.2 + 8.3 * t) * std::sin(a));
            if (i == 0)
                spiral.moveTo(pt);
            else
                spiral.lineTo(pt);
            // before and last keep the final segment, and its direction gives the angle of the
            // arrow head.
            before = last;
            last = pt;
        }
        Stroke(spiral, c.purple, 1.8);
        const QPointF d = last - before;
        Head(last, qRadiansToDegrees(std::atan2(d.y(), d.x())), c.purple, 3.6);
        break;
    }
    case EditorIcon::WarpFlower: {
        // Five petals around a round heart.
        for (int i = 0; i < 5; ++i) {
            // Each petal is the same ellipse, 5.6 units out along the rotated x axis. Rotation
            // starts at −90° (straight up) and steps 72°, and restore() undoes the transform for
            // the next petal.
            p_.save();
            p_.translate(12, 12);
            p_.rotate(-90 + 72.0 * i);
            FillStroke(Ellipse(5.6, 0, 4.6, 2.9), c.purpleSoft, c.purple, 1.3);
            p_.restore();
        }
        FillStroke(Ellipse(12, 12, 2.8, 2.8), c.amber, c.ink, 1.2);
        break;
    }
    case EditorIcon::Brush: {
        // A round brush: wooden handle, metal ferrule, a soft tip with a fresh dab.
        FillStroke(Poly({{20.5, 2.5}, {22, 4}, {14.5, 12.5}, {12, 10}}), c.amberSoft, c.ink, 1.4);
        FillStroke(Poly({{12, 10}, {14.5, 12.5}, {12.5, 14.5}, {10, 12}}), c.grey, c.ink, 1.4);
        QPainterPath tip;
        tip.moveTo(10, 12);
        tip.cubicTo(6.5, 12.5, 7, 17.5, 3, 20.5);
        tip.cubicTo(8, 21, 12, 18, 12.5, 14.5);
        tip.closeSubpath();
        FillStroke(tip, c.purple, c.ink, 1.4);
        break;
    }
    case EditorIcon::Eraser: {
        // A tilted eraser block over the trace it clears.
        Line(4, 20.5, 20, 20.5, c.grey, 1.4);
        FillStroke(Poly({{13.5, 3.5}, {21, 11}, {14.5, 17.5}, {7, 10}}), c.redSoft, c.ink, 1.4);
        FillStroke(Poly({{7, 10}, {14.5, 17.5}, {12, 20}, {8, 20}, {3.5, 15.5}}), c.paper, c.ink,
                   1.4);
        break;
    }
    }
}

// Paints each requested size afresh, so a 200 % screen gets a 48-pixel drawing
// rather than a blown-up 24-pixel one.
class EditorIconEngine : public QIconEngine {
public:
    // Holds only the enum value; all drawing is redone on each request.
    explicit EditorIconEngine(EditorIcon icon) : icon_(icon) {}

    // Only the Disabled mode uses the faded palette; Active and Selected draw the same as Normal.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        PaintEditorIcon(*painter, icon_, rect, mode != QIcon::Disabled);
    }
    // With scale 1, the requested size is drawn at one pixel per pixel.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Qt hands over the size in device pixels already multiplied by `scale`.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const QSize device = size;
        QPixmap pm(device);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            PaintEditorIcon(p, icon_, QRectF(QPointF(0, 0), device), mode != QIcon::Disabled);
        }
        // The ratio makes the pixmap's logical size the device size divided by scale. For example,
        // 48 × 48 device pixels at scale 2 show as 24 × 24.
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // Any size can be drawn, so the engine reports back exactly the size asked for.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // A clone needs only the same enum value, because the engine keeps no other state.
    QIconEngine* clone() const override { return new EditorIconEngine(icon_); }
    QString key() const override { return QStringLiteral("pixmora-editor"); }

private:
    EditorIcon icon_;
};

} // namespace

void PaintEditorIcon(QPainter& painter, EditorIcon icon, const QRectF& rect, bool enabled) {
    // The shorter side sets the grid's size and the square is centred. For a 32 × 48 rectangle at
    // the origin, side is 32, the offset is (0, 8) and the scale is 32/24 ≈ 1.33.
    const qreal side = std::min(rect.width(), rect.height());
    // An empty or negative rectangle draws nothing and leaves the painter untouched.
    if (side <= 0) return;
    // save() and restore() put back the transform, render hint, pen and brush changed while
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // Both palettes are built once, on first use, and shared by every later call.
    static const Palette normal;
    static const Palette disabled = DisabledPalette();
    IconPainter(painter, enabled ? normal : disabled).Draw(icon);
    painter.restore();
}

QIcon MakeEditorIcon(EditorIcon icon) {
    // QIcon takes ownership of the engine it is given.
    return QIcon(new EditorIconEngine(icon));
}

} // namespace pixmora
