// Playful pictures: Spoof, FunnyObject, Woundplast, Carton, Heart, Flower.
#include "Decorations.h"

#include <QFont>

#include <cstring>

namespace assetgen {
namespace {

// ---- Spoof: moustaches, noses, teeth and other face gags.
void Spoofs(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Spoof", {}};
    // There are twelve kinds, one per picture. The picture index is cast straight to Kind below,
    // so the order of the enumerators sets the order of the pictures.
    enum Kind {
        Handlebar,
        Chevron,
        Curly,
        Groucho,
        Clown,
        Pig,
        Vampire,
        Bunny,
        Tongue,
        Lips,
        Beard,
        Monocle
    };
    for (int i = 0; i < 12; ++i) {
        const Kind kind = Kind(i);
        // Pictures are 360 by 220. Groucho and Beard are made 300 tall because their shapes reach
        // down to y 272 and 290.
        Decoration d{360, 220, nullptr, {0, 5, 4, 0.3}};
        if (kind == Groucho || kind == Beard) d.height = 300;
        d.draw = [=](QPainter& p) {
            // cx is the horizontal centre of the 360-wide picture. The symmetric shapes mirror
            // each x offset about it.
            const double cx = 180;
            // hairy fills a shape with a top-to-bottom gradient from a lighter to a darker tone of
            // c. It then lays 500 short strokes over the fill, and the seed fixes those strokes
            // for each shape.
            auto hairy = [&](const QPainterPath& shape, const QColor& c, int seed) {
                p.setBrush(Linear(shape.boundingRect().topLeft(), shape.boundingRect().bottomLeft(),
                                  {{0, Tone(c, 1.3)}, {1, Tone(c, 0.7)}}));
                p.drawPath(shape);
                // save and restore bracket the clip, so later drawing is not clipped to this
                // shape.
                p.save();
                p.setClipPath(shape);
                Rng rng(seed);
                const QRectF r = shape.boundingRect();
                // Stroke starts are picked inside the bounding box, and the clip drops whatever
                // falls outside the shape.
                for (int k = 0; k < 500; ++k) {
                    const QPointF at(rng.Range(r.left(), r.right()),
                                     rng.Range(r.top(), r.bottom()));
                    // Strokes point away from the centre line, leftwards on the left half and
                    // rightwards on the right, and slope a little downwards.
                    const double dir = at.x() < cx ? -1 : 1;
                    p.setPen(QPen(WithAlpha(Tone(c, rng.Range(0.6, 1.6)), 150), 1.6, Qt::SolidLine,
                                  Qt::RoundCap));
                    p.drawLine(at, at + QPointF(dir * rng.Range(6, 14), rng.Range(2, 8)));
                }
                p.setPen(Qt::NoPen);
                p.restore();
            };
            // Every one of the twelve kinds has a case, so the switch has no default.
            switch (kind) {
            case Handlebar:
            case Chevron:
            case Curly: {
                QPainterPath m;
                if (kind == Handlebar) {
                    // The handlebar outline starts at the top middle and sweeps right to a curled
                    // tip around x cx + 160 to cx + 180. It returns along the lower edge to (cx,
                    // 126), then repeats the same offsets mirrored on the left.
                    m.moveTo(cx, 96);
                    m.cubicTo(cx + 40, 70, cx + 110, 80, cx + 130, 110);
                    m.cubicTo(cx + 150, 130, cx + 170, 100, cx + 160, 80);
                    m.cubicTo(cx + 180, 110, cx + 160, 150, cx + 120, 140);
                    m.cubicTo(cx + 80, 132, cx + 40, 130, cx, 126);
                    m.cubicTo(cx - 40, 130, cx - 80, 132, cx - 120, 140);
                    m.cubicTo(cx - 160, 150, cx - 180, 110, cx - 160, 80);
                    m.cubicTo(cx - 170, 100, cx - 150, 130, cx - 130, 110);
                    m.cubicTo(cx - 110, 80, cx - 40, 70, cx, 96);
                    hairy(m, Hex(0x3A2416), 9001);
                } else if (kind == Chevron) {
                    // The chevron has a wide top edge, and both ends droop to y 150.
                    m.moveTo(cx, 70);
                    m.cubicTo(cx + 60, 60, cx + 120, 80, cx + 130, 150);
                    m.cubicTo(cx + 90, 130, cx + 40, 130, cx, 138);
                    m.cubicTo(cx - 40, 130, cx - 90, 130, cx - 130, 150);
                    m.cubicTo(cx - 120, 80, cx - 60, 60, cx, 70);
                    hairy(m, Hex(0x6A4A2E), 9002);
                } else {
                    // Like the handlebar, but the loop segments around cx ± 130 to 170 curl the
                    // tips upwards as far as y 20.
                    m.moveTo(cx, 100);
                    m.cubicTo(cx + 50, 70, cx + 120, 90, cx + 140, 70);
                    m.cubicTo(cx + 170, 50, cx + 150, 20, cx + 130, 40);
                    m.cubicTo(cx + 150, 30, cx + 160, 60, cx + 140, 80);
                    m.cubicTo(cx + 110, 120, cx + 40, 130, cx, 124);
                    m.cubicTo(cx - 40, 130, cx - 110, 120, cx - 140, 80);
                    m.cubicTo(cx - 160, 60, cx - 150, 30, cx - 130, 40);
                    m.cubicTo(cx - 150, 20, cx - 170, 50, cx - 140, 70);
                    m.cubicTo(cx - 120, 90, cx - 50, 70, cx, 100);
                    hairy(m, Hex(0x1A1614), 9003);
                }
                break;
            }
            case Groucho: {
                // Thick glasses, big nose and bushy brows and moustache, all in one.
                QPainterPath brows;
                // A corner radius of 17 is half the 34-pixel height, so each brow is a bar with
                // fully round ends.
                brows.addRoundedRect(QRectF(50, 20, 110, 34), 17, 17);
                brows.addRoundedRect(QRectF(200, 20, 110, 34), 17, 17);
                hairy(brows, Hex(0x1A1614), 9004);
                // With no brush the ellipses draw as rims only. The bridge joins the rims' inner
                // edges at 110 + 56 = 166 and 250 - 56 = 194.
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0x1A1A1E), 12));
                p.drawEllipse(QPointF(110, 100), 56, 46);
                p.drawEllipse(QPointF(250, 100), 56, 46);
                p.drawLine(QPointF(166, 94), QPointF(194, 94));
                p.setPen(Qt::NoPen);
                // After the pen is cleared, a faint tint fills the inside of each rim.
                p.setBrush(QColor(255, 255, 255, 50));
                p.drawEllipse(QPointF(110, 100), 50, 40);
                p.drawEllipse(QPointF(250, 100), 50, 40);
                QPainterPath nose;
                // The nose starts between the lenses at y 90 and swells to a bulb near y 228.
                nose.moveTo(cx - 18, 90);
                nose.cubicTo(cx - 30, 150, cx - 60, 200, cx - 30, 214);
                nose.cubicTo(cx, 228, cx + 30, 228, cx + 40, 206);
                nose.cubicTo(cx + 50, 190, cx + 30, 150, cx + 18, 90);
                nose.closeSubpath();
                p.setBrush(Radial({cx - 10, 170}, 80,
                                  {{0, Hex(0xF8C8A8)}, {0.7, Hex(0xE8A080)}, {1, Hex(0xC07858)}}));
                p.drawPath(nose);
                Highlight(p, nose, QPointF(cx - 8, 180), QSizeF(24, 30), 150);
                QPainterPath m;
                // The moustache is a 200 by 50 bar with radius 25, so its ends are fully round. It
                // spans y 222 to 272.
                m.addRoundedRect(QRectF(cx - 100, 222, 200, 50), 25, 25);
                hairy(m, Hex(0x1A1614), 9005);
                break;
            }
            case Clown: {
                // The clown's nose is a single Bead of radius 80 at (cx, 110).
                Bead(p, QPointF(cx, 110), 80, Hex(0xE0202A), 1.2);
                break;
            }
            case Pig: {
                // The snout is a 110 by 80 ellipse with nostrils 38 either side of cx and a pale
                // highlight at the upper left.
                p.setBrush(Radial({cx - 20, 90}, 130, {{0, Hex(0xFFC8D8)}, {1, Hex(0xE07898)}}));
                p.drawEllipse(QPointF(cx, 110), 110, 80);
                p.setBrush(Hex(0x8A3A50));
                p.drawEllipse(QPointF(cx - 38, 112), 18, 30);
                p.drawEllipse(QPointF(cx + 38, 112), 18, 30);
                p.setBrush(QColor(255, 255, 255, 90));
                p.drawEllipse(QPointF(cx - 50, 62), 30, 12);
                break;
            }
            case Vampire:
            case Bunny: {
                // Vampire and Bunny share this lip shape. Their teeth are drawn afterwards from y
                // 72 or 74, so they overlap the lip's lower part.
                QPainterPath lip;
                lip.moveTo(40, 50);
                lip.cubicTo(120, 80, 240, 80, 320, 50);
                lip.cubicTo(300, 100, 60, 100, 40, 50);
                p.setBrush(Hex(0x9A1E2E));
                p.drawPath(lip);
                // tooth draws r either as a fang, with a flat top and two quadratic sides meeting
                // at the bottom centre, or as a rounded rectangle. It then fills the shape with a
                // top-to-bottom gradient and outlines it.
                auto tooth = [&](QRectF r, bool fang) {
                    QPainterPath t;
                    if (fang) {
                        t.moveTo(r.topLeft());
                        t.lineTo(r.topRight());
                        t.quadTo(r.right(), r.center().y(), r.center().x(), r.bottom());
                        t.quadTo(QPointF(r.left(), r.center().y()), r.topLeft());
                    } else {
                        t.addRoundedRect(r, 10, 10);
                    }
                    p.setBrush(Linear(r.topLeft(), r.bottomLeft(),
                                      {{0, QColor(0xF2EEE4)}, {1, QColor(0xFFFFFF)}}));
                    p.drawPath(t);
                    p.strokePath(t, QPen(QColor(0xB8B0A0), 2));
                };
                if (kind == Vampire) {
                    // Six incisors, each 28 wide, are placed every 30 pixels from x 90. The fangs
                    // are drawn afterwards over the first and last incisors.
                    for (int k = 0; k < 6; ++k)
                        tooth(QRectF(90 + k * 30, 74, 28, 30), false);
                    tooth(QRectF(94, 74, 30, 84), true);
                    tooth(QRectF(236, 74, 30, 84), true);
                    p.setBrush(Hex(0xC0102A));
                    // The drop sits under the left fang: 94 + 30 / 2 = 109 is the fang's centre
                    // and 158 is its bottom.
                    p.drawEllipse(QPointF(109, 166), 5, 8);
                } else {
                    // Bunny gets two 50 by 110 front teeth, one on each side of cx, with a 4-pixel
                    // gap between them.
                    tooth(QRectF(cx - 52, 72, 50, 110), false);
                    tooth(QRectF(cx + 2, 72, 50, 110), false);
                }
                break;
            }
            case Tongue: {
                // The mouth is a lens from (60, 60) to (300, 60), deeper along its lower curve.
                QPainterPath mouth;
                mouth.moveTo(60, 60);
                mouth.cubicTo(120, 140, 240, 140, 300, 60);
                mouth.cubicTo(240, 90, 120, 90, 60, 60);
                p.setBrush(Hex(0x5A1020));
                p.drawPath(mouth);
                QPainterPath tongue;
                // The tongue is a single cubic that hangs below the line from (120, 100) to (240,
                // 100). closeSubpath adds that straight top edge.
                tongue.moveTo(120, 100);
                tongue.cubicTo(110, 200, 250, 200, 240, 100);
                tongue.closeSubpath();
                p.setBrush(Radial({170, 140}, 90, {{0, Hex(0xFF8AA0)}, {1, Hex(0xD0405A)}}));
                p.drawPath(tongue);
                p.setPen(QPen(Hex(0xB02A44), 3));
                p.drawLine(QPointF(180, 110), QPointF(180, 160));
                p.setPen(Qt::NoPen);
                // The mouth outline is stroked last so it lies over the tongue's top edge.
                // strokePath uses the pen given here, not the painter's pen.
                p.strokePath(mouth, QPen(Hex(0xD0405A), 6, Qt::SolidLine, Qt::RoundCap));
                break;
            }
            case Lips: {
                QPainterPath upper, lower;
                // The upper lip rises to two peaks with a dip at (cx, 72) in the middle. Both lips
                // meet at (40, 110) and (320, 110).
                upper.moveTo(40, 110);
                upper.cubicTo(80, 60, 140, 40, cx, 72);
                upper.cubicTo(220, 40, 280, 60, 320, 110);
                upper.cubicTo(240, 100, 120, 100, 40, 110);
                lower.moveTo(40, 110);
                lower.cubicTo(120, 120, 240, 120, 320, 110);
                lower.cubicTo(280, 190, 80, 190, 40, 110);
                // Both gradients are darkest at y 110, where the lips meet. The upper lip darkens
                // downwards and the lower lip lightens downwards.
                p.setBrush(Linear({0, 40}, {0, 110}, {{0, Hex(0xE0304A)}, {1, Hex(0xA01028)}}));
                p.drawPath(upper);
                p.setBrush(Linear({0, 110}, {0, 180}, {{0, Hex(0xB01A34)}, {1, Hex(0xE0405A)}}));
                p.drawPath(lower);
                Highlight(p, lower, QPointF(200, 140), QSizeF(80, 24), 160);
                Highlight(p, upper, QPointF(120, 76), QSizeF(50, 14), 120);
                break;
            }
            case Beard: {
                QPainterPath b;
                // The outline runs down the left side, round the chin at (cx, 290) and up the
                // right side. It then comes back along an inner curve from (290, 30) to (70, 30),
                // leaving the area above about y 130 bare.
                b.moveTo(30, 20);
                b.cubicTo(40, 200, 120, 290, cx, 290);
                b.cubicTo(240, 290, 320, 200, 330, 20);
                b.lineTo(290, 30);
                b.cubicTo(280, 110, 240, 140, cx, 130);
                b.cubicTo(120, 140, 80, 110, 70, 30);
                b.closeSubpath();
                hairy(b, Hex(0x5A3A22), 9006);
                QPainterPath m;
                // The moustache is drawn after the beard and covers the top of the bare mouth
                // area.
                m.moveTo(cx, 86);
                m.cubicTo(cx + 60, 60, cx + 110, 90, cx + 120, 126);
                m.cubicTo(cx + 60, 110, cx + 20, 120, cx, 118);
                m.cubicTo(cx - 20, 120, cx - 60, 110, cx - 120, 126);
                m.cubicTo(cx - 110, 90, cx - 60, 60, cx, 86);
                hairy(m, Hex(0x4A2E1A), 9007);
                break;
            }
            case Monocle: {
                // The rim is drawn with a pen whose brush comes from Sheen. The lens fill is
                // translucent.
                p.setPen(QPen(QBrush(Sheen(QRectF(80, 20, 140, 140), Hex(0xE2B23A))), 10));
                p.setBrush(QColor(200, 230, 255, 60));
                p.drawEllipse(QPointF(150, 90), 64, 64);
                p.setPen(Qt::NoPen);
                // After the pen is cleared, a translucent rectangle adds a glint on the lens.
                p.fillRect(QRectF(110, 50, 30, 80), QColor(255, 255, 255, 60));
                QPainterPath chain;
                // A dotted chain runs from the rim's lower right out to (330, 160).
                chain.moveTo(205, 130);
                chain.cubicTo(240, 200, 300, 200, 330, 160);
                p.strokePath(chain, QPen(Hex(0xE2B23A), 3, Qt::DotLine, Qt::RoundCap));
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- FunnyObject: cartoon props to hold or stick on a photo.
void FunnyObjects(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"FunnyObject", {}};
    // The picture index is captured by value and selects a case in the switch. Indices 0 to 10
    // have their own cases, and index 11 falls to the default.
    for (int i = 0; i < 12; ++i) {
        // Every prop is 300 by 360.
        Decoration d{300, 360, nullptr, {0, 6, 5, 0.3}};
        d.draw = [=](QPainter& p) {
            const double cx = 150;
            switch (i) {
            case 0: { // balloon
                QPainterPath b;
                // The balloon body is two cubics, from the bottom point (cx, 250) up to the top
                // (cx, 30) and back.
                b.moveTo(cx, 250);
                b.cubicTo(40, 220, 40, 30, cx, 30);
                b.cubicTo(260, 30, 260, 220, cx, 250);
                p.setBrush(Radial({110, 90}, 190,
                                  {{0, Hex(0xFF8A9A)}, {0.5, Hex(0xE8203A)}, {1, Hex(0x9A0A1E)}}));
                p.drawPath(b);
                Highlight(p, b, QPointF(110, 90), QSizeF(50, 70), 200);
                QPolygonF knot;
                // A knot triangle hangs under the body's bottom point. The string then runs from
                // the knot down to y 356, near the bottom edge.
                knot << QPointF(cx, 246) << QPointF(cx - 10, 262) << QPointF(cx + 10, 262);
                p.setBrush(Hex(0xB0102A));
                p.drawPolygon(knot);
                QPainterPath str;
                str.moveTo(cx, 262);
                str.cubicTo(cx + 30, 290, cx - 30, 320, cx + 10, 356);
                p.strokePath(str, QPen(QColor(0x6A6A6A), 2));
                break;
            }
            case 1: { // lollipop
                // The stick is drawn first so the candy disc covers its top. The stick starts at y
                // 170, and the disc reaches down to 225.
                p.setBrush(Linear(
                    {0, 0}, {300, 0},
                    {{0, QColor(0xE8E8E8)}, {0.5, QColor(0xFFFFFF)}, {1, QColor(0xC8C8C8)}}));
                p.drawRoundedRect(QRectF(cx - 7, 170, 14, 180), 7, 7);
                QPainterPath disc;
                disc.addEllipse(QPointF(cx, 120), 105, 105);
                p.setBrush(Hex(0xFFF0F4));
                p.drawPath(disc);
                p.save();
                p.setClipPath(disc);
                // The clip was set before this translate and stays where it was. From here on,
                // swirl coordinates are relative to the disc's centre.
                p.translate(cx, 120);
                const unsigned cols[] = {0xE8305A, 0x3AB8E8, 0xF2C12E, 0x6AD08A};
                for (int k = 0; k < 4; ++k) {
                    QPainterPath swirl;
                    // Along each spiral the angle grows 0.06 radians and the radius 0.55 per step.
                    // After 200 steps that is 12 radians, almost two turns, at radius 110, just
                    // past the 105-pixel disc that clips it. The four spirals start a quarter turn
                    // apart.
                    for (int t = 0; t <= 200; ++t) {
                        const double a = t * 0.06 + k * kPi / 2, r = t * 0.55;
                        const QPointF pt(std::cos(a) * r, std::sin(a) * r);
                        if (t == 0)
                            swirl.moveTo(pt);
                        else
                            swirl.lineTo(pt);
                    }
                    p.strokePath(swirl, QPen(Hex(cols[k]), 14, Qt::SolidLine, Qt::RoundCap));
                }
                // restore drops both the clip and the translation before the highlight is drawn.
                p.restore();
                Highlight(p, disc, QPointF(110, 80), QSizeF(70, 50), 160);
                break;
            }
            case 2: { // ice cream cone
                QPainterPath cone;
                // The cone is a triangle from x 80 to 220 at y 180, down to its tip at (cx, 350).
                cone.moveTo(80, 180);
                cone.lineTo(cx, 350);
                cone.lineTo(220, 180);
                cone.closeSubpath();
                p.setBrush(Linear({80, 0}, {220, 0},
                                  {{0, Hex(0xC88A40)}, {0.5, Hex(0xE8B060)}, {1, Hex(0xB07430)}}));
                p.drawPath(cone);
                p.save();
                p.setClipPath(cone);
                p.setPen(QPen(Hex(0xA06A2A), 3));
                // Two families of parallel lines at opposite slants make the waffle grid. Each
                // line crosses 170 pixels sideways, so k from -6 to 7 is enough to cover the cone,
                // and the clip trims the ends.
                for (int k = -6; k < 8; ++k) {
                    p.drawLine(QPointF(80 + k * 24, 180), QPointF(80 + k * 24 + 170, 350));
                    p.drawLine(QPointF(220 - k * 24, 180), QPointF(220 - k * 24 - 170, 350));
                }
                p.restore();
                p.setPen(Qt::NoPen);
                const unsigned scoops[] = {0xF6D8A8, 0xF6A8C0, 0x8A5A3A};
                // Scoops are drawn from k = 2 down to 0, so the top scoop is painted last and
                // overlaps the two lower ones.
                for (int k = 2; k >= 0; --k) {
                    // For k = 1 and k = 2 the centre is cx - 24 or cx + 24 at y 170, and the other
                    // terms in the y expression add nothing. For k = 0 the centre is replaced by
                    // (cx, 90) below.
                    const QPointF c(cx + (k == 1   ? -24
                                          : k == 2 ? 24
                                                   : 0),
                                    170 - k * 0 - (k == 0 ? 60 : 0) + (k ? 0 : 0));
                    const QPointF at = k == 0 ? QPointF(cx, 90) : c;
                    p.setBrush(
                        Radial(at - QPointF(20, 20), 90,
                               {{0, Tone(Hex(scoops[k]), 1.2)}, {1, Tone(Hex(scoops[k]), 0.8)}}));
                    p.drawEllipse(at, 70, 56);
                }
                Bead(p, QPointF(cx + 10, 36), 18, Hex(0xD0102A));
                break;
            }
            case 3: { // donut
                QPainterPath ring;
                ring.addEllipse(QPointF(cx, 180), 130, 120);
                ring.addEllipse(QPointF(cx, 176), 40, 34);
                // OddEvenFill turns the inner ellipse into a hole. The hole is centred 4 pixels
                // above the outer ellipse.
                ring.setFillRule(Qt::OddEvenFill);
                p.setBrush(Radial({cx, 180}, 140, {{0.3, Hex(0xE8A860)}, {1, Hex(0xB07030)}}));
                p.drawPath(ring);
                QPainterPath icing;
                icing.moveTo(cx - 120, 170);
                // Places 17 points from angle π round to 3π, a full circle whose last point
                // repeats the first angle. Odd k pushes the radius out by 8 horizontally and 10
                // vertically, which makes the edge wavy.
                for (int k = 0; k <= 16; ++k) {
                    const double a = kPi + k * kPi / 8;
                    icing.lineTo(cx + std::cos(a) * (112 + (k % 2) * 8),
                                 172 + std::sin(a) * (102 + (k % 2) * 10));
                }
                icing.closeSubpath();
                QPainterPath hole;
                hole.addEllipse(QPointF(cx, 176), 46, 40);
                // The hole subtracted here (46 by 40) is larger than the dough's hole (40 by 34),
                // leaving a ring of bare dough around it.
                icing = icing.subtracted(hole);
                p.setBrush(Radial({cx - 30, 140}, 160, {{0, Hex(0xFFB8D0)}, {1, Hex(0xE86A98)}}));
                p.drawPath(icing);
                Rng rng(9101);
                for (int k = 0; k < 50; ++k) {
                    // Sprinkles lie at a radius of 56 to 105, squashed vertically by 0.9, each
                    // with a random hue and turn. The seed is 9101.
                    const double a = rng.Range(0, 2 * kPi), r = rng.Range(56, 105);
                    const QPointF at(cx + std::cos(a) * r, 174 + std::sin(a) * r * 0.9);
                    p.save();
                    p.translate(at);
                    p.rotate(rng.Range(0, 180));
                    p.setBrush(QColor::fromHsv(rng.Int(0, 359), 170, 250));
                    p.drawRoundedRect(QRectF(-7, -2, 14, 4), 2, 2);
                    p.restore();
                }
                break;
            }
            case 4: { // cupcake
                QPainterPath cup;
                // The cup is a trapezoid 180 wide at the top and 130 wide at the bottom.
                cup.moveTo(60, 200);
                cup.lineTo(240, 200);
                cup.lineTo(215, 340);
                cup.lineTo(85, 340);
                cup.closeSubpath();
                p.setBrush(Linear({60, 0}, {240, 0},
                                  {{0, Hex(0x3A8AD8)}, {0.5, Hex(0x7AC0F8)}, {1, Hex(0x2A6AB8)}}));
                p.drawPath(cup);
                p.setPen(QPen(QColor(255, 255, 255, 90), 4));
                // The pleats are spaced 22 apart at the top and 17 at the bottom, so they converge
                // like the cup's sides. The first runs from x 76 to 92 and the last from 230 to
                // 211.
                for (int k = 0; k < 8; ++k)
                    p.drawLine(QPointF(76 + k * 22, 206), QPointF(92 + k * 17, 334));
                p.setPen(Qt::NoPen);
                // Four frosting tiers with radii 100, 78, 56 and 34 are placed 38 pixels apart.
                // They are drawn from the bottom up, so each smaller tier lies on top.
                for (int k = 0; k < 4; ++k) {
                    const double r = 100 - k * 22;
                    p.setBrush(Radial({cx - 20, 150 - k * 40.0}, r * 1.4,
                                      {{0, Hex(0xFFF4F8)}, {1, Hex(0xF6B8D0)}}));
                    p.drawEllipse(QPointF(cx, 190 - k * 38), r, 38);
                }
                Bead(p, QPointF(cx, 48), 22, Hex(0xD0102A));
                break;
            }
            case 5: { // rubber duck
                // The body and head share one brush. The wing, drawn last in a darker yellow, sits
                // over the body.
                p.setBrush(Radial({130, 220}, 150, {{0, Hex(0xFFE860)}, {1, Hex(0xE8B010)}}));
                p.drawEllipse(QPointF(150, 250), 130, 80);
                p.drawEllipse(QPointF(120, 130), 72, 70);
                QPainterPath beak;
                beak.moveTo(180, 130);
                beak.cubicTo(230, 118, 260, 140, 250, 150);
                beak.cubicTo(240, 162, 200, 160, 180, 150);
                p.setBrush(Hex(0xF2802A));
                p.drawPath(beak);
                p.setBrush(Hex(0x1A1A1E));
                // The eye is drawn first, then a small white catchlight offset up and to the
                // right.
                p.drawEllipse(QPointF(145, 112), 10, 12);
                p.setBrush(Qt::white);
                p.drawEllipse(QPointF(148, 108), 3.5, 3.5);
                p.setBrush(Hex(0xE8B010));
                p.drawEllipse(QPointF(110, 250), 60, 36);
                break;
            }
            case 6: { // party popper
                QPainterPath cone;
                cone.moveTo(60, 340);
                cone.lineTo(110, 180);
                cone.lineTo(190, 250);
                cone.closeSubpath();
                p.setBrush(Linear({60, 0}, {190, 0}, {{0, Hex(0x7A3AC8)}, {1, Hex(0xC08AF0)}}));
                p.drawPath(cone);
                Rng rng(9102);
                for (int k = 0; k < 40; ++k) {
                    // Angles from -1.6 to -0.2 radians point up and to the right of (150, 215),
                    // since y grows downwards. Pieces land at a radius of 60 to 190.
                    const double a = rng.Range(-1.6, -0.2), r = rng.Range(60, 190);
                    const QPointF at = QPointF(150, 215) + QPointF(std::cos(a), std::sin(a)) * r;
                    p.save();
                    p.translate(at);
                    p.rotate(rng.Range(0, 360));
                    p.setBrush(QColor::fromHsv(rng.Int(0, 359), 180, 250));
                    // Two pieces in three are rectangles, and every third piece is a star. A
                    // star's colour comes from a second random hue, which takes one more number
                    // from the generator.
                    if (k % 3)
                        p.drawRect(QRectF(-8, -4, 16, 8));
                    else
                        p.fillPath(StarPath({0, 0}, 10, 4),
                                   QColor::fromHsv(rng.Int(0, 359), 180, 250));
                    p.restore();
                }
                break;
            }
            case 7: { // pizza slice
                QPainterPath slice;
                // The slice runs from its bottom tip (cx, 340) to the top corners (40, 60) and
                // (260, 60). A quadratic bows the top edge upwards.
                slice.moveTo(cx, 340);
                slice.lineTo(40, 60);
                slice.quadTo(cx, 20, 260, 60);
                slice.closeSubpath();
                p.setBrush(Linear({0, 60}, {0, 340}, {{0, Hex(0xF6C84A)}, {1, Hex(0xF2A82A)}}));
                p.drawPath(slice);
                p.setBrush(Linear({0, 30}, {0, 80}, {{0, Hex(0xD8903A)}, {1, Hex(0xB06A20)}}));
                QPainterPath crust;
                crust.moveTo(34, 66);
                crust.quadTo(cx, 14, 266, 66);
                crust.quadTo(cx, 50, 34, 66);
                // The crust is a thin lens along the top edge, stroked 22 pixels wide with round
                // caps.
                p.strokePath(crust, QPen(Hex(0xC07A2A), 22, Qt::SolidLine, Qt::RoundCap));
                for (QPointF c :
                     {QPointF(110, 120), QPointF(190, 110), QPointF(150, 190), QPointF(130, 260)}) {
                    p.setBrush(
                        Radial(c - QPointF(5, 5), 26, {{0, Hex(0xE0503A)}, {1, Hex(0xA02A1A)}}));
                    p.drawEllipse(c, 22, 22);
                }
                break;
            }
            case 8: { // watermelon
                QPainterPath slice;
                // closeSubpath gives a straight top edge from (280, 120) back to (20, 120). The
                // quadratic forms the curved bottom.
                slice.moveTo(20, 120);
                slice.quadTo(cx, 380, 280, 120);
                slice.closeSubpath();
                p.setBrush(Hex(0x2A8A3A));
                p.drawPath(slice);
                // Translating, scaling and translating back scales about (cx, 120), the middle of
                // the top edge. The scaled copies therefore keep their top edge on y 120 and
                // shrink only towards the curve, leaving a green band and a white band.
                QTransform t;
                t.translate(cx, 120);
                t.scale(0.9, 0.86);
                t.translate(-cx, -120);
                p.setBrush(Hex(0xF4F4E0));
                p.drawPath(t.map(slice));
                QTransform t2;
                t2.translate(cx, 120);
                t2.scale(0.84, 0.78);
                t2.translate(-cx, -120);
                QPainterPath flesh = t2.map(slice);
                p.setBrush(Radial({cx, 130}, 160, {{0, Hex(0xFF6A7A)}, {1, Hex(0xE0303A)}}));
                p.drawPath(flesh);
                p.setBrush(Hex(0x1A1A1E));
                // Five black seeds are scattered over the flesh.
                for (QPointF c : {QPointF(100, 160), QPointF(150, 180), QPointF(200, 160),
                                  QPointF(125, 210), QPointF(175, 210)})
                    p.drawEllipse(c, 5, 8);
                break;
            }
            case 9: { // gift box
                // The box, the wider lid from x 40 to 260 and the 36-wide ribbon are drawn in that
                // order, so the ribbon lies over both.
                p.setBrush(Sheen(QRectF(50, 150, 200, 190), Hex(0x3AB8E8), false));
                p.drawRect(QRectF(55, 150, 190, 190));
                p.setBrush(Sheen(QRectF(40, 110, 220, 50), Hex(0x2A9AD0), false));
                p.drawRect(QRectF(40, 110, 220, 48));
                p.setBrush(Sheen(QRectF(130, 110, 40, 230), Hex(0xE8304A), false));
                p.drawRect(QRectF(132, 110, 36, 230));
                // side ±1 mirrors each bow loop about cx.
                for (int side : {-1, 1}) {
                    QPainterPath loop;
                    loop.moveTo(cx, 108);
                    loop.cubicTo(cx + side * 30, 40, cx + side * 110, 40, cx + side * 80, 100);
                    loop.cubicTo(cx + side * 60, 120, cx + side * 20, 110, cx, 108);
                    p.setBrush(
                        Radial({cx + side * 60, 70}, 70, {{0, Hex(0xFF7A8A)}, {1, Hex(0xC0102A)}}));
                    p.drawPath(loop);
                }
                p.setBrush(Hex(0xC0102A));
                p.drawEllipse(QPointF(cx, 108), 18, 14);
                break;
            }
            case 10: { // star wand
                // The wand and star are drawn in a frame rotated 20° about (cx, 180). restore
                // follows, so the sparkles are placed in picture coordinates.
                p.save();
                p.translate(cx, 180);
                p.rotate(20);
                p.setBrush(Linear({-6, 0}, {6, 0},
                                  {{0, Hex(0x7A3AC8)}, {0.5, Hex(0xD0A0FF)}, {1, Hex(0x5A2A9A)}}));
                p.drawRoundedRect(QRectF(-7, -40, 14, 210), 7, 7);
                // In the rotated frame the stick runs from y -40 to 170. The star is centred at y
                // -90, over the stick's upper end.
                QPainterPath star = StarPath({0, -90}, 80, 34);
                p.setBrush(Radial({-20, -110}, 110,
                                  {{0, Hex(0xFFF8C0)}, {0.5, Hex(0xF2C12E)}, {1, Hex(0xC08A10)}}));
                p.drawPath(star);
                p.restore();
                Rng rng(9103);
                // Ten small four-pointed sparkles are scattered at random, using seed 9103.
                for (int k = 0; k < 10; ++k)
                    p.fillPath(StarPath(QPointF(rng.Range(20, 280), rng.Range(10, 200)),
                                        rng.Range(6, 14), 2.5, 4, 0),
                               QColor(255, 240, 160, 230));
                break;
            }
            default: { // cherries
                QPainterPath stems;
                // The two stems are separate subpaths that meet at (180, 60), where the leaf
                // starts.
                stems.moveTo(100, 250);
                stems.cubicTo(110, 160, 150, 90, 180, 60);
                stems.moveTo(210, 240);
                stems.cubicTo(200, 160, 190, 100, 180, 60);
                p.strokePath(stems, QPen(Hex(0x4A7A2A), 6, Qt::SolidLine, Qt::RoundCap));
                QPainterPath leaf;
                leaf.moveTo(180, 60);
                leaf.cubicTo(210, 20, 260, 30, 270, 50);
                leaf.cubicTo(240, 80, 200, 80, 180, 60);
                p.setBrush(Linear({180, 40}, {270, 60}, {{0, Hex(0x3A8A2A)}, {1, Hex(0x7AC04A)}}));
                p.drawPath(leaf);
                // The cherries are drawn after the stems and cover their lower ends.
                Bead(p, QPointF(96, 280), 56, Hex(0xC8102A), 1.1);
                Bead(p, QPointF(212, 272), 56, Hex(0xB00A20), 1.1);
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Woundplast: adhesive plasters, plain and for children.
void Woundplasts(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Woundplast", {}};
    struct Style {
        // strip, pad and print are colours. kind selects the layout or print pattern, and angle
        // turns a single plaster.
        unsigned strip, pad, print;
        int kind; // 0 plain, 1 hearts, 2 stars, 3 dots, 4 cross of two, 5 round spot
        double angle;
    };
    const Style styles[] = {
        {0xE8C8A0, 0xF6ECE0, 0, 0, -20},        {0xF6A8C8, 0xFFF0F6, 0xE0306A, 1, 15},
        {0x7AC0F0, 0xF0F8FF, 0xF2C12E, 2, -10}, {0xE8C8A0, 0xF6ECE0, 0, 4, 0},
        {0xF2D060, 0xFFF8E0, 0x3AB8E8, 3, 25},  {0xE8C8A0, 0xF6ECE0, 0, 5, 0},
        {0xD8B890, 0xF2E6D8, 0, 0, 35},         {0x9AE0A8, 0xF0FFF4, 0xF27A9A, 1, -30},
        {0xC8A0F0, 0xF8F0FF, 0xFFFFFF, 2, 10},  {0xF6A8C8, 0xFFF0F6, 0xFFFFFF, 4, 0},
        {0xFF9A6A, 0xFFF0E6, 0xFFFFFF, 3, -15}, {0xF6A8C8, 0xFFF0F6, 0xE0306A, 5, 0}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{340, 200, nullptr, {0, 3, 3, 0.3}};
        // Kind 4 crosses two plasters in a 340 by 340 picture. Kind 5 is a round spot in a 200 by
        // 200 picture.
        if (s.kind == 4) d.height = 340;
        if (s.kind == 5) d.width = d.height = 200;
        d.draw = [=](QPainter& p) {
            const QColor strip = Hex(s.strip), pad = Hex(s.pad);
            // plaster draws one strip centred at c and rotated by angle, in local coordinates.
            // save and restore keep that transform local.
            auto plaster = [&](QPointF c, double angle) {
                p.save();
                p.translate(c);
                p.rotate(angle);
                QPainterPath body;
                // The strip is 280 by 76 with a corner radius of 38, half its height, so its ends
                // are semicircles.
                body.addRoundedRect(QRectF(-140, -38, 280, 76), 38, 38);
                p.setBrush(Linear({0, -38}, {0, 38},
                                  {{0, Tone(strip, 1.1)}, {0.5, strip}, {1, Tone(strip, 0.85)}}));
                p.drawPath(body);
                // Breathing holes.
                p.setBrush(WithAlpha(Tone(strip, 0.75), 150));
                // Breathing holes sit on a grid 16 apart. Skipping |x| ≤ 48 leaves the middle for
                // the pad, whose half-width is 42. That leaves nine columns and four rows (y −24,
                // −8, 8 and 24), or 36 holes.
                for (int x = -118; x <= 118; x += 16)
                    for (int y = -24; y <= 24; y += 16)
                        if (std::abs(x) > 48) p.drawEllipse(QPointF(x, y), 1.8, 1.8);
                p.setBrush(Linear({0, -30}, {0, 30}, {{0, pad}, {1, Tone(pad, 0.9)}}));
                p.drawRoundedRect(QRectF(-42, -30, 84, 60), 6, 6);
                p.setBrush(WithAlpha(Tone(pad, 0.85), 200));
                // The pad's dots form a grid 10 apart: seven columns from x −34 to 26 and five
                // rows from y −22 to 18, or 35 dots.
                for (int x = -34; x <= 34; x += 10)
                    for (int y = -22; y <= 22; y += 10)
                        p.drawEllipse(QPointF(x, y), 1.3, 1.3);
                if (s.kind == 1 || s.kind == 2 || s.kind == 3) {
                    const QColor ink = Hex(s.print);
                    for (int k = 0; k < 6; ++k) {
                        // The two offset terms combine to (k % 3 - 1) * 20. So x is −106, −86 or
                        // −66 for k < 3 and 66, 86 or 106 after that, on the strip either side of
                        // the pad. y is −12 for even k and 14 for odd k.
                        const QPointF at((k % 3 - 1) * 34 + (k < 3 ? -86 : 86) - (k % 3 - 1) * 14,
                                         (k % 2 ? 14 : -12));
                        if (s.kind == 1)
                            p.fillPath(HeartPath(QRectF(at.x() - 8, at.y() - 8, 16, 15)), ink);
                        else if (s.kind == 2)
                            p.fillPath(StarPath(at, 9, 4), ink);
                        else {
                            p.setBrush(ink);
                            p.drawEllipse(at, 5, 5);
                        }
                    }
                }
                // The gloss is added after the pad and print, so it lies over the whole strip.
                Highlight(p, body, QPointF(-40, -24), QSizeF(220, 20), 80);
                p.restore();
            };
            if (s.kind == 4) {
                // Two plasters share one centre and are turned to +45° and −45°, so they cross.
                plaster({170, 170}, 45);
                plaster({170, 170}, -45);
            } else if (s.kind == 5) {
                QPainterPath spot;
                spot.addEllipse(QPointF(100, 100), 80, 80);
                p.setBrush(Radial({90, 90}, 90, {{0, Tone(strip, 1.1)}, {1, Tone(strip, 0.85)}}));
                p.drawPath(spot);
                p.setBrush(pad);
                p.drawEllipse(QPointF(100, 100), 34, 34);
                // The heart is drawn only when the print colour is not zero. The plain spot style
                // has print 0.
                if (s.print) p.fillPath(HeartPath(QRectF(84, 86, 32, 28)), Hex(s.print));
                Highlight(p, spot, QPointF(80, 70), QSizeF(70, 36), 90);
            } else {
                // Every other kind draws one plaster at (170, 100), turned by the style's angle.
                // This is the only place angle is used.
                plaster({170, 100}, s.angle);
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Carton: comic speech and thought bubbles with a word in them.
void Cartons(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Carton", {}};
    struct Style {
        // Each style has the word to letter, the bubble shape, the fill colour and the ink colour
        // for the word.
        const char* text;
        int shape; // 0 oval, 1 cloud, 2 burst, 3 rounded box
        unsigned fill, ink;
    };
    const Style styles[] = {{"WOW!", 2, 0xFFE14A, 0xD0213A},  {"Hi!", 0, 0xFFFFFF, 0x1A1A1E},
                            {"LOL", 3, 0xFFFFFF, 0x2A6AD8},   {"Hmm...", 1, 0xFFFFFF, 0x1A1A1E},
                            {"BOOM!", 2, 0xFF8A2A, 0xFFF4A0}, {"Cool!", 0, 0xBFEFFF, 0x1A4A9A},
                            {"OMG!", 3, 0xFFD6E6, 0xC2185B},  {"Zzz", 1, 0xE8E4FF, 0x4A2A9A},
                            {"Yay!", 2, 0x9AF0A8, 0x1A6A2A},  {"Love you", 0, 0xFFFFFF, 0xE0304A},
                            {"Oops!", 3, 0xFFF4C8, 0xD0562A}, {"Haha", 1, 0xFFFFFF, 0xE07A1A}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{400, 300, nullptr, {4, 6, 4, 0.3}};
        d.draw = [=](QPainter& p) {
            const QColor fill = Hex(s.fill), ink = Hex(s.ink);
            QPainterPath bubble;
            // body is the bubble's main box, 340 by 190. Its centre at (200, 115) anchors the
            // cloud, the burst and the word.
            const QRectF body(30, 20, 340, 190);
            switch (s.shape) {
            case 0: {
                bubble.addEllipse(body);
                QPainterPath tail;
                // The oval's tail curls down and to the left to a point at (70, 280). united
                // merges it with the oval so a single outline gets stroked.
                tail.moveTo(140, 190);
                tail.quadTo(110, 250, 70, 280);
                tail.quadTo(150, 260, 200, 200);
                tail.closeSubpath();
                bubble = bubble.united(tail);
                break;
            }
            case 1: {
                Rng rng(9200 + i);
                // The cloud is twelve randomly sized ellipses spaced 30° apart around an ellipse
                // of radii 140 by 70. A central 150 by 80 ellipse fills the middle.
                for (int k = 0; k < 12; ++k) {
                    const double a = k * 2 * kPi / 12;
                    const QPointF at = body.center() + QPointF(std::cos(a) * 140, std::sin(a) * 70);
                    bubble.addEllipse(at, rng.Range(44, 58), rng.Range(38, 48));
                }
                bubble.addEllipse(body.center(), 150, 80);
                // WindingFill followed by simplified merges the overlapping ellipses into one
                // outline. The stroke below then traces only the outside edge, not every ellipse.
                bubble.setFillRule(Qt::WindingFill);
                bubble = bubble.simplified();
                break;
            }
            case 2: {
                Rng rng(9300 + i);
                const int n = 18;
                for (int k = 0; k < n; ++k) {
                    // Even points lie at 95 % to 108 % of the radii 180 by 124, and odd points at
                    // 72 %. That gives nine spikes of random reach, using seed 9300 + i.
                    const double a = k * 2 * kPi / n, r = k % 2 ? 0.72 : rng.Range(0.95, 1.08);
                    const QPointF at =
                        body.center() + QPointF(std::cos(a) * 180 * r, std::sin(a) * 124 * r);
                    if (k == 0)
                        bubble.moveTo(at);
                    else
                        bubble.lineTo(at);
                }
                bubble.closeSubpath();
                break;
            }
            default: {
                // The rounded box is inset 10 at the top and bottom, with radius 36. A triangular
                // tail drops from its bottom edge to (300, 280).
                bubble.addRoundedRect(body.adjusted(0, 10, 0, -10), 36, 36);
                QPainterPath tail;
                tail.moveTo(250, 190);
                tail.lineTo(300, 280);
                tail.lineTo(300, 190);
                tail.closeSubpath();
                bubble = bubble.united(tail);
                break;
            }
            }
            // The puffs are drawn before the bubble, so the bubble covers any overlap. Each puff
            // is smaller than the last (18 by 14, 13 by 10, then 8 by 6) and sits further down and
            // to the left.
            if (s.shape == 1) { // a thought trail of little puffs
                for (int k = 0; k < 3; ++k) {
                    QPainterPath puff;
                    puff.addEllipse(QPointF(110 - k * 26, 226 + k * 24), 18 - k * 5, 14 - k * 4);
                    p.setBrush(fill);
                    p.drawPath(puff);
                    p.strokePath(puff, QPen(QColor(0x1A1A1E), 5));
                }
            }
            // The fill gradient is lightest towards the upper left of the body.
            p.setBrush(Radial(body.center() - QPointF(60, 50), 260,
                              {{0, Tone(fill, 1.08)}, {1, Tone(fill, 0.9)}}));
            p.drawPath(bubble);
            p.strokePath(bubble,
                         QPen(QColor(0x1A1A1E), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Lettering with an outline, slightly tilted.
            QFont font("DejaVu Sans", 10, QFont::Black);
            // Words longer than five bytes get smaller type. "Hmm..." and "Love you" use 58
            // pixels, while "BOOM!", at exactly five, keeps 76.
            font.setPixelSize(std::strlen(s.text) > 5 ? 58 : 76);
            QPainterPath word;
            // The text is laid out with its baseline at y = 0. The bounding box then gives the
            // word's own centre.
            word.addText(0, 0, font, QString::fromUtf8(s.text));
            const QRectF wb = word.boundingRect();
            p.save();
            // The transforms apply in this order. First the origin moves to the bubble's centre, 4
            // pixels lower for the cloud and burst. Then it tilts by −6°, and finally it shifts
            // back by the word's centre, so the word is centred on the pivot and turns about its
            // middle.
            p.translate(body.center() + QPointF(0, s.shape == 0 || s.shape == 3 ? 0 : 4));
            p.rotate(-6);
            p.translate(-wb.center());
            // The 8-pixel outline is stroked before the fill, so the fill covers its inner half
            // and 4 pixels show outside the letters.
            p.strokePath(word,
                         QPen(QColor(0x1A1A1E), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.fillPath(word, ink);
            p.restore();
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Heart: glossy, sparkling, stitched and winged hearts.
void Hearts(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Heart", {}};
    struct Style {
        unsigned color;
        int kind; // 0 glossy, 1 outline, 2 arrow, 3 wings, 4 stitched felt, 5 pair, 6 sparkle, 7
                  // balloon
    };
    // The twelve styles use kinds 0, 4 and 6 twice or more, each time in a different colour.
    const Style styles[] = {{0xE0203A, 0}, {0xF28AB8, 1}, {0xD0213A, 2}, {0xF6A8C8, 3},
                            {0xC8304A, 4}, {0xE0304A, 5}, {0xE2B23A, 6}, {0xE8305A, 7},
                            {0xA070E8, 0}, {0xE0203A, 4}, {0xFF6A8A, 6}, {0x3AB8E8, 0}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{320, 300, nullptr, {0, 6, 5, 0.3}};
        d.draw = [=](QPainter& p) {
            const QColor c = Hex(s.color);
            // glossy fills a heart in box with a radial gradient. The gradient's centre is shifted
            // up and left by 18 % of the width and 20 % of the height, and its radius is 75 % of
            // the width. glossy then adds a highlight 28 % in from the top left and returns the
            // heart path.
            auto glossy = [&](QRectF box, QColor col) {
                QPainterPath h = HeartPath(box);
                p.setBrush(Radial(box.center() - QPointF(box.width() * 0.18, box.height() * 0.2),
                                  box.width() * 0.75,
                                  {{0, Tone(col, 1.5)}, {0.5, col}, {1, Tone(col, 0.55)}}));
                p.drawPath(h);
                Highlight(p, h, box.topLeft() + QPointF(box.width() * 0.28, box.height() * 0.28),
                          QSizeF(box.width() * 0.22, box.height() * 0.16), 220);
                return h;
            };
            // The main box is 200 by 190 at (60, 50), so its centre is (160, 145).
            const QRectF main(60, 50, 200, 190);
            switch (s.kind) {
            case 0:
                glossy(main, c);
                break;
            case 1: {
                QPainterPath h = HeartPath(main);
                // A 22-pixel stroke with a Sheen brush makes a thick outline heart. A translucent
                // white 4-pixel line then runs along the middle of that stroke.
                p.strokePath(h, QPen(QBrush(Sheen(main, c)), 22, Qt::SolidLine, Qt::RoundCap,
                                     Qt::RoundJoin));
                p.strokePath(h, QPen(QColor(255, 255, 255, 90), 4));
                break;
            }
            case 2: {
                p.setPen(QPen(Hex(0x8A5A2E), 7, Qt::SolidLine, Qt::RoundCap));
                // The shaft is drawn in two pieces. The rear piece goes down before the heart, so
                // the heart covers its inner end, and the front piece is drawn afterwards.
                p.drawLine(QPointF(30, 250), QPointF(150, 150));
                p.setPen(Qt::NoPen);
                glossy(main, c);
                p.setPen(QPen(Hex(0x8A5A2E), 7, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(210, 100), QPointF(270, 50));
                p.setPen(Qt::NoPen);
                QPolygonF tip;
                // The arrowhead sits at the front end of the shaft, beyond (270, 50).
                tip << QPointF(290, 34) << QPointF(258, 46) << QPointF(276, 64);
                p.setBrush(QColor(0xB8BCC4));
                p.drawPolygon(tip);
                // Three fletchings step along the rear of the shaft, each 10 pixels right of and 8
                // pixels above the one before.
                for (int k = 0; k < 3; ++k) {
                    QPolygonF f;
                    const QPointF b(34 + k * 10, 246 - k * 8);
                    f << b << b + QPointF(-18, -6) << b + QPointF(-8, -20);
                    p.setBrush(Hex(0xF4F0E8));
                    p.drawPolygon(f);
                }
                break;
            }
            case 3: {
                for (int side : {-1, 1}) {
                    // Four feathers per side are rooted 70 either side of x 160, each 14 lower
                    // than the last. Each reaches 20 less far out than the one above it.
                    for (int k = 0; k < 4; ++k) {
                        QPainterPath feather;
                        const QPointF root(160 + side * 70, 110 + k * 14);
                        feather.moveTo(root);
                        feather.cubicTo(root + QPointF(side * 40, -60 + k * 10),
                                        root + QPointF(side * (110 - k * 16), -50 + k * 16),
                                        root + QPointF(side * (130 - k * 20), -30 + k * 20));
                        feather.cubicTo(root + QPointF(side * 80, 10),
                                        root + QPointF(side * 30, 20), root);
                        p.setBrush(Linear(root, root + QPointF(side * 120, -40),
                                          {{0, QColor(0xE8ECF4)}, {1, QColor(0xFFFFFF)}}));
                        p.drawPath(feather);
                        p.strokePath(feather, QPen(QColor(0xB8C0D0), 1.5));
                    }
                }
                // A smaller heart is drawn last, over the feather roots.
                glossy(QRectF(100, 80, 120, 114), c);
                break;
            }
            case 4: {
                QPainterPath h = HeartPath(main);
                p.setBrush(c);
                p.drawPath(h);
                p.save();
                p.setClipPath(h);
                Rng rng(9400 + i);
                // 1500 specks in varied tones are scattered over the main box and clipped to the
                // heart. The seed is 9400 + i.
                for (int k = 0; k < 1500; ++k) {
                    p.setBrush(WithAlpha(Tone(c, rng.Range(0.8, 1.2)), 120));
                    p.drawEllipse(QPointF(rng.Range(60, 260), rng.Range(50, 240)), 1.2, 1.2);
                }
                p.restore();
                // Scaling by 0.86 about (160, 145), the centre of main, keeps the stitch line
                // evenly inside the heart's edge.
                QTransform inset;
                inset.translate(160, 145);
                inset.scale(0.86, 0.86);
                inset.translate(-160, -145);
                p.strokePath(inset.map(h),
                             QPen(QColor(255, 255, 255, 220), 4, Qt::DashLine, Qt::RoundCap));
                break;
            }
            case 5:
                glossy(QRectF(30, 40, 170, 160), c);
                // A second, pink heart overlaps the first at the lower right and is drawn on top.
                glossy(QRectF(130, 110, 160, 150), Hex(0xF6A8C8));
                break;
            case 6: {
                glossy(main, c);
                Rng rng(9500 + i);
                // Nine stars are scattered anywhere in the picture. They are drawn after the
                // heart, so any that overlap it lie on top.
                for (int k = 0; k < 9; ++k) {
                    const QPointF at(rng.Range(30, 290), rng.Range(20, 280));
                    const double r = rng.Range(8, 20);
                    p.fillPath(StarPath(at, r, r * 0.2, 4, 0), QColor(255, 250, 220, 240));
                }
                break;
            }
            default: {
                QPainterPath h = glossy(QRectF(70, 20, 180, 170), c);
                (void)h;
                QPainterPath str;
                // The string starts at (160, 190), the middle of the heart box's bottom edge, and
                // ends near the bottom of the picture.
                str.moveTo(160, 190);
                str.cubicTo(190, 230, 130, 260, 160, 296);
                p.strokePath(str, QPen(QColor(0x6A6A6A), 2));
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Flower: blossoms to tuck behind an ear or scatter over a picture.
void Flowers(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Flower", {}};
    struct Style {
        int kind; // 0 daisy, 1 rose, 2 sunflower, 3 tulip, 4 hibiscus, 5 blossom, 6 lotus, 7
                  // forget-me-not
        unsigned petal, heart;
    };
    const Style styles[] = {
        {0, 0xFFFFFF, 0xF2C12E}, {1, 0xD0213A, 0},        {2, 0xF6C21E, 0x5A3A1E},
        {3, 0xE8405A, 0},        {4, 0xFF5A6A, 0xF2C12E}, {5, 0xFFC8D8, 0xE0607A},
        {6, 0xF6A8C8, 0xF2C12E}, {7, 0x6AA8F0, 0xF6E04A}, {1, 0xF6A8C8, 0},
        {0, 0xC8A0F0, 0xF2C12E}, {3, 0xF6D02A, 0},        {4, 0xF28A2A, 0xD0213A}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        // Every flower is 320 by 320, centred on c = (160, 160).
        Decoration d{320, 320, nullptr, {0, 5, 5, 0.3}};
        d.draw = [=](QPainter& p) {
            const QColor petal = Hex(s.petal), heart = Hex(s.heart);
            const QPointF c(160, 160);
            // leaves draws two leaves from c, turned to angle ± 40°. Each leaf is laid out along
            // +y, 150 long, with a midrib. Callers draw leaves before petals, so the blossom
            // covers the leaf bases.
            auto leaves = [&](double angle) {
                for (int side : {-1, 1}) {
                    p.save();
                    p.translate(c);
                    p.rotate(angle + side * 40);
                    QPainterPath leaf;
                    leaf.moveTo(0, 0);
                    leaf.cubicTo(40, 50, 30, 110, 0, 150);
                    leaf.cubicTo(-30, 110, -40, 50, 0, 0);
                    p.setBrush(Linear({0, 0}, {0, 150}, {{0, Hex(0x2A7A2A)}, {1, Hex(0x7AC04A)}}));
                    p.drawPath(leaf);
                    p.setPen(QPen(Hex(0x1E5A1E), 2));
                    p.drawLine(QPointF(0, 10), QPointF(0, 140));
                    p.setPen(Qt::NoPen);
                    p.restore();
                }
            };
            switch (s.kind) {
            case 0:
            case 2: {
                leaves(180);
                // The daisy has 16 petals per layer and the sunflower 24.
                const int n = s.kind == 2 ? 24 : 16;
                for (int layer = 0; layer < 2; ++layer)
                    for (int k = 0; k < n; ++k) {
                        p.save();
                        p.translate(c);
                        // The second layer is turned by half a petal step (180/n degrees), so its
                        // petals fill the gaps in the first layer.
                        p.rotate(k * 360.0 / n + layer * 180.0 / n);
                        QPainterPath pet;
                        // Each petal is a 16 by 62 ellipse centred 72 from the middle, so it spans
                        // radius 10 to 134. The gradient's ends match that span.
                        pet.addEllipse(QPointF(0, -72), 16, 62);
                        p.setBrush(Linear({0, -10}, {0, -134},
                                          {{0, Tone(petal, 0.85)},
                                           {0.4, petal},
                                           {1, Tone(petal, layer ? 1.0 : 0.92)}}));
                        p.drawPath(pet);
                        p.strokePath(pet, QPen(WithAlpha(Tone(petal, 0.7), 90), 1));
                        p.restore();
                    }
                p.setBrush(Radial(c - QPointF(10, 10), 50,
                                  {{0, Tone(heart, 1.3)}, {1, Tone(heart, 0.7)}}));
                // The centre disc has radius 30 or 46, and the dots land within 26 or 42. The
                // square root spreads them evenly over the area. The seed is 9600 + i.
                p.drawEllipse(c, s.kind == 2 ? 46 : 30, s.kind == 2 ? 46 : 30);
                Rng rng(9600 + i);
                for (int k = 0; k < (s.kind == 2 ? 140 : 60); ++k) {
                    const double a = rng.Range(0, 2 * kPi),
                                 r = std::sqrt(rng.Uniform()) * (s.kind == 2 ? 42 : 26);
                    p.setBrush(WithAlpha(Tone(heart, rng.Range(0.6, 1.4)), 200));
                    p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r, 2, 2);
                }
                break;
            }
            case 1: { // rose: spiral of cupped petals
                leaves(160);
                for (int k = 0; k < 14; ++k) {
                    // Each petal's radius shrinks by 7.5, from 120 down to 22.5. Each petal turns
                    // a further 137.5°, the golden angle, so no two line up. The largest petals
                    // are drawn first, and the smaller inner ones lie on top.
                    const double r = 120 - k * 7.5, a = k * 137.5;
                    p.save();
                    p.translate(c);
                    p.rotate(a);
                    QPainterPath pet;
                    pet.moveTo(-r * 0.8, 0);
                    // Each petal is cupped: its upper edge arches out to −0.9 r, and its lower
                    // edge bulges only slightly.
                    pet.cubicTo(-r * 0.8, -r * 0.9, r * 0.8, -r * 0.9, r * 0.8, 0);
                    pet.cubicTo(r * 0.5, r * 0.3, -r * 0.5, r * 0.3, -r * 0.8, 0);
                    p.setBrush(
                        Radial({0, -r * 0.2}, r,
                               {{0, Tone(petal, 1.25)}, {0.7, petal}, {1, Tone(petal, 0.55)}}));
                    p.drawPath(pet);
                    p.strokePath(pet, QPen(WithAlpha(Tone(petal, 0.5), 120), 1.5));
                    p.restore();
                }
                break;
            }
            case 3: { // tulip
                p.setBrush(Hex(0x3A8A2A));
                // The stem is drawn before the leaves and petals, so both cover it.
                p.drawRoundedRect(QRectF(154, 180, 12, 140), 6, 6);
                leaves(170);
                // The order −1, 1, 0 draws the middle petal last, in front of the side petals.
                for (int k : {-1, 1, 0}) {
                    QPainterPath pet;
                    const double x = 160 + k * 44;
                    pet.moveTo(x, 210);
                    // The tip at x − 10k leans the side petals' tips towards the centre. The
                    // middle petal (k = 0) also gets the lighter 1.2 tone.
                    pet.cubicTo(x - 60, 190, x - 60, 80, x - 10 * k, 40);
                    pet.cubicTo(x + 60, 80, x + 60, 190, x, 210);
                    p.setBrush(Linear({x - 50, 0}, {x + 50, 0},
                                      {{0, Tone(petal, 0.7)},
                                       {0.5, Tone(petal, k == 0 ? 1.2 : 1.05)},
                                       {1, Tone(petal, 0.75)}}));
                    p.drawPath(pet);
                }
                break;
            }
            case 4: { // hibiscus
                leaves(200);
                // Five petals sit 72° apart, each reaching from the centre out to y −140.
                for (int k = 0; k < 5; ++k) {
                    p.save();
                    p.translate(c);
                    p.rotate(k * 72);
                    QPainterPath pet;
                    pet.moveTo(0, 0);
                    pet.cubicTo(-90, -40, -80, -150, 0, -140);
                    pet.cubicTo(80, -150, 90, -40, 0, 0);
                    // The heart colour fills out to 25 % of the 150-pixel radius, and the petal
                    // colour starts from 35 %. That leaves a dark eye where the petals meet.
                    p.setBrush(Radial({0, 0}, 150,
                                      {{0, Tone(heart, 0.8)},
                                       {0.25, heart},
                                       {0.35, petal},
                                       {1, Tone(petal, 1.15)}}));
                    p.drawPath(pet);
                    p.setPen(QPen(WithAlpha(Tone(petal, 0.7), 100), 1.5));
                    // Five veins fan out from (0, −20) on each petal.
                    for (int v = -2; v <= 2; ++v)
                        p.drawLine(QPointF(0, -20), QPointF(v * 22, -120));
                    p.setPen(Qt::NoPen);
                    p.restore();
                }
                p.setPen(QPen(Hex(0xF6E08A), 5, Qt::SolidLine, Qt::RoundCap));
                // The stamen runs from the centre towards the upper right. Eight beads sit around
                // its end at x 50 + (k % 3) * 6 and y −80 + 3k from the centre.
                p.drawLine(c, c + QPointF(60, -70));
                p.setPen(Qt::NoPen);
                for (int k = 0; k < 8; ++k)
                    Bead(p, c + QPointF(50 + k % 3 * 6, -70 + k * 3 - 10), 5, Hex(0xF2C12E));
                break;
            }
            case 5: { // cherry blossom cluster
                // Four blossoms sit at fixed points, each with five notched petals.
                for (QPointF at :
                     {QPointF(110, 120), QPointF(210, 110), QPointF(160, 210), QPointF(90, 220)}) {
                    for (int k = 0; k < 5; ++k) {
                        p.save();
                        p.translate(at);
                        p.rotate(k * 72);
                        QPainterPath pet;
                        pet.moveTo(0, 0);
                        // The tip notch dips from (−6, −66) to (0, −58) and back up to (6, −66).
                        pet.cubicTo(-40, -30, -30, -70, -6, -66);
                        pet.lineTo(0, -58);
                        pet.lineTo(6, -66);
                        pet.cubicTo(30, -70, 40, -30, 0, 0);
                        p.setBrush(
                            Radial({0, 0}, 70,
                                   {{0, Tone(heart, 1.1)}, {0.4, petal}, {1, Tone(petal, 1.1)}}));
                        p.drawPath(pet);
                        p.restore();
                    }
                    p.setPen(QPen(Hex(0xC0305A), 2));
                    // Eight stamens, 45° apart and 16 pixels long, are drawn over each blossom's
                    // centre.
                    for (int k = 0; k < 8; ++k) {
                        const double a = k * kPi / 4;
                        p.drawLine(at, at + QPointF(std::cos(a), std::sin(a)) * 16);
                    }
                    p.setPen(Qt::NoPen);
                }
                break;
            }
            case 6: { // lotus
                for (int layer = 0; layer < 3; ++layer) {
                    // The three layers have 7, 5 and 3 petals, 170, 140 and 110 long. The outer
                    // layer is drawn first, so the shorter inner petals lie on top.
                    const int n = 7 - layer * 2;
                    for (int k = 0; k < n; ++k) {
                        // Angles spread around −90° (straight up) in steps of 160/n degrees,
                        // narrowed by 25 % per layer. For layer 0 and k = 0 this gives −90 − 3 *
                        // 160/7 ≈ −158.6°. rotate(a + 90) turns a petal drawn along −y onto angle
                        // a.
                        const double a =
                            -90 + (k - (n - 1) / 2.0) * (160.0 / n) * (1 - layer * 0.25);
                        p.save();
                        p.translate(160, 240);
                        p.rotate(a + 90);
                        QPainterPath pet;
                        const double len = 170 - layer * 30;
                        pet.moveTo(0, 0);
                        pet.cubicTo(-44, -len * 0.4, -20, -len * 0.9, 0, -len);
                        pet.cubicTo(20, -len * 0.9, 44, -len * 0.4, 0, 0);
                        p.setBrush(
                            Linear({0, 0}, {0, -len},
                                   {{0, QColor(0xFFFFFF)}, {0.6, petal}, {1, Tone(petal, 0.8)}}));
                        p.drawPath(pet);
                        p.restore();
                    }
                }
                p.setBrush(Linear({0, 250}, {0, 300}, {{0, Hex(0x4A9A3A)}, {1, Hex(0x2A6A2A)}}));
                // The pad is drawn after the petals and covers their bases around (160, 240).
                p.drawEllipse(QPointF(160, 262), 130, 28);
                break;
            }
            default: { // forget-me-not bunch
                Rng rng(9700 + i);
                // Nine five-petal flowers are placed at random points between 70 and 250, with
                // sizes from 34 to 50 and seed 9700 + i. Later flowers overlap earlier ones.
                for (int k = 0; k < 9; ++k) {
                    const QPointF at(rng.Range(70, 250), rng.Range(70, 250));
                    SimpleFlower(p, at, rng.Range(34, 50), petal, heart, 5);
                }
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

} // namespace

// Appends six packs in the order Spoof, FunnyObject, Woundplast, Carton, Heart and Flower, with
// twelve pictures each.
void FunPacks(std::vector<DecorationPack>& packs) {
    Spoofs(packs);
    FunnyObjects(packs);
    Woundplasts(packs);
    Cartons(packs);
    Hearts(packs);
    Flowers(packs);
}

} // namespace assetgen
