// Worn things: Necklace, Muffler, Earrings, Bow, Fingernail.
#include "Decorations.h"

#include <tuple>

namespace assetgen {
namespace {

// The curve a necklace hangs in: a U from the sides of the neck.
QPainterPath Drape(double cx, double top, double halfWidth, double depth) {
    // Both ends sit at (cx ± halfWidth, top) and both control points lie 1.2 × depth below, so the
    // curve's lowest point, reached halfway along, is 0.9 × depth down: Drape(220, 30, 180, 190)
    // bottoms out at (220, 201). Because the path is symmetric, pointAtPercent(0.5) lands on that
    // bottom, which the pendants below rely on.
    QPainterPath path;
    path.moveTo(cx - halfWidth, top);
    path.cubicTo(cx - halfWidth * 0.9, top + depth * 1.2, cx + halfWidth * 0.9, top + depth * 1.2,
                 cx + halfWidth, top);
    return path;
}

// Lays n + 1 links every link units from the start up to the last spot that fits, so a 400-long
// path with link 9 gets links at 0, 9, … 396. Even links are short bars and odd ones open rings,
// each turned to follow the curve. Leaves the pen off when done, so the caller's later fills get
// no outline.
void Chain(QPainter& p, const QPainterPath& path, const QColor& metal, double link) {
    const double length = path.length();
    const int n = int(length / link);
    for (int k = 0; k <= n; ++k) {
        // percentAtLength turns the distance along the path into the fraction that pointAtPercent
        // and angleAtPercent expect.
        const double t = path.percentAtLength(k * link);
        const QPointF at = path.pointAtPercent(t);
        // Each link saves and restores the painter so one link's translate and rotate do not pile
        // onto the next.
        p.save();
        p.translate(at);
        // angleAtPercent counts degrees counterclockwise while rotate turns clockwise on screen,
        // so the sign is flipped to lay the link's x axis along the curve.
        p.rotate(-path.angleAtPercent(t));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(Sheen(QRectF(-link, -link, 2 * link, 2 * link), metal)), link * 0.32));
        if (k % 2)
            p.drawEllipse(QPointF(0, 0), link * 0.62, link * 0.36);
        else
            p.drawLine(QPointF(-link * 0.55, 0), QPointF(link * 0.55, 0));
        p.restore();
    }
    p.setPen(Qt::NoPen);
}

// Builds the Necklace pack of twelve pictures, one per entry in styles, each a lambda that draws
// its kind with the two colours a and b.
void Necklaces(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Necklace", {}};
    enum Kind { Pearls, DoublePearls, Locket, Drop, Beads, Choker, Layered, Collar };
    struct Style {
        Kind kind;
        unsigned a, b;
    };
    // Colours are packed hex values turned into QColor by Hex inside each picture; b is 0 only for
    // the plain Pearls entries, which read only a.
    const Style styles[] = {{Pearls, 0xF8F2E8, 0},         {DoublePearls, 0xF8F2E8, 0xF2D8D8},
                            {Locket, 0xE2B23A, 0xD0213A},  {Drop, 0xC8CCD4, 0x2A6AD8},
                            {Beads, 0xD0213A, 0xE2B23A},   {Choker, 0x1A1A1E, 0xC8CCD4},
                            {Layered, 0xE2B23A, 0xF8F2E8}, {Collar, 0xE2B23A, 0x2A9A8A},
                            {Beads, 0x2AB8B0, 0xC8CCD4},   {Drop, 0xE2B23A, 0x1E8A3A},
                            {Pearls, 0x3A3A44, 0},         {Beads, 0xF28AB8, 0xA070E8}};
    // The count 12 matches the number of entries in styles; changing one means changing the other.
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        // draw starts null and is filled in on the next line.
        Decoration d{440, 360, nullptr, {0, 5, 4, 0.35}};
        // The lambda captures s by value, so each picture keeps its own style after this loop
        // moves on.
        d.draw = [=](QPainter& p) {
            // 220 is half of the 440 passed to Decoration, so the drape is centred left to right.
            const double cx = 220;
            const QColor a = Hex(s.a), b = Hex(s.b);
            switch (s.kind) {
            case Pearls:
            case DoublePearls: {
                // DoublePearls adds a second row, 6 narrower each side and 60 deeper, so it hangs
                // below the first with beads one unit smaller (r 10 instead of 11) in colour b.
                for (int row = 0; row < (s.kind == DoublePearls ? 2 : 1); ++row) {
                    QPainterPath path = Drape(cx, 30, 190 - row * 6, 180 + row * 60);
                    const double r = 11 - row;
                    // Stepping by 2r + 1 leaves a one-unit gap between neighbouring pearls: for r
                    // = 11 centres fall at 0, 23, 46 and on until the path length is passed.
                    for (double l = 0; l <= path.length(); l += 2 * r + 1)
                        Bead(p, path.pointAtPercent(path.percentAtLength(l)), r, row ? b : a, 1);
                }
                break;
            }
            case Locket:
            case Drop: {
                QPainterPath path = Drape(cx, 30, 180, 190);
                Chain(p, path, a, 9);
                // Halfway along the symmetric drape is its lowest point, here (220, 201), where
                // the bail ellipse and pendant hang.
                const QPointF bottom = path.pointAtPercent(0.5);
                p.setBrush(Sheen(QRectF(cx - 8, bottom.y(), 16, 20), a));
                p.drawEllipse(QPointF(cx, bottom.y() + 8), 7, 9);
                // The locket is a metal heart with a smaller heart in colour b inset inside it,
                // shaded by a radial gradient and given a highlight.
                if (s.kind == Locket) {
                    QPainterPath heart = HeartPath(QRectF(cx - 46, bottom.y() + 14, 92, 84));
                    p.setBrush(Sheen(heart.boundingRect(), a, false));
                    p.drawPath(heart);
                    QPainterPath inner = HeartPath(QRectF(cx - 30, bottom.y() + 28, 60, 54));
                    p.setBrush(Radial({cx - 8, bottom.y() + 40}, 50,
                                      {{0, Tone(b, 1.4)}, {1, Tone(b, 0.7)}}));
                    p.drawPath(inner);
                    Highlight(p, inner, QPointF(cx - 12, bottom.y() + 42), QSizeF(30, 20), 200);
                } else {
                    // Two mirrored cubics from (cx, y) down to (cx, y + 100) form the teardrop
                    // setting; the stone inside is the same shape starting 12 lower and ending 12
                    // higher.
                    QPainterPath drop;
                    const double y = bottom.y() + 14;
                    drop.moveTo(cx, y);
                    drop.cubicTo(cx + 40, y + 50, cx + 34, y + 96, cx, y + 100);
                    drop.cubicTo(cx - 34, y + 96, cx - 40, y + 50, cx, y);
                    p.setBrush(Sheen(drop.boundingRect(), a, false));
                    p.drawPath(drop);
                    QPainterPath stone;
                    stone.moveTo(cx, y + 12);
                    stone.cubicTo(cx + 30, y + 52, cx + 26, y + 86, cx, y + 88);
                    stone.cubicTo(cx - 26, y + 86, cx - 30, y + 52, cx, y + 12);
                    p.setBrush(Radial({cx - 8, y + 50}, 46,
                                      {{0, Tone(b, 1.6)}, {0.5, b}, {1, Tone(b, 0.5)}}));
                    p.drawPath(stone);
                    // A translucent white oval on the stone's left is drawn as a glint.
                    p.setBrush(QColor(255, 255, 255, 200));
                    p.drawEllipse(QPointF(cx - 9, y + 48), 5, 9);
                }
                break;
            }
            case Beads: {
                QPainterPath path = Drape(cx, 30, 185, 200);
                int k = 0;
                // Every third bead (k = 1, 4, 7 …) is a large r 13 bead in colour a, the rest r 8
                // in b. l moves by r to reach a bead's centre and by r + 1 past it, so beads sit
                // one unit apart: centres at 8, 30, 52, 69 …
                for (double l = 0; l <= path.length(); ++k) {
                    const double r = k % 3 == 1 ? 13 : 8;
                    l += r;
                    // The loop test runs before l gains r, so the last centre can pass the end;
                    // std::min pins it to the path's end point.
                    Bead(p, path.pointAtPercent(path.percentAtLength(std::min(l, path.length()))),
                         r, k % 3 == 1 ? a : b);
                    l += r + 1;
                }
                break;
            }
            case Choker: {
                // A shallow drape lower down (top 60, depth 70) makes a band close under the neck
                // line; its bottom comes out at y 123.
                QPainterPath band = Drape(cx, 60, 180, 70);
                // A 24-wide flat-capped stroke gives the band, then a thin translucent white
                // stroke on the same path runs along its middle.
                p.strokePath(band, QPen(QBrush(Sheen(QRectF(0, 60, 440, 80), a)), 24, Qt::SolidLine,
                                        Qt::FlatCap));
                p.strokePath(band, QPen(QColor(255, 255, 255, 40), 4));
                const QPointF bottom = band.pointAtPercent(0.5);
                // A gem 30 below the band's bottom, then an oval drop 76 below it, both in colour
                // b.
                Gem(p, bottom + QPointF(0, 30), 26, b, 6);
                QPainterPath drop;
                drop.addEllipse(bottom + QPointF(0, 76), 12, 18);
                p.setBrush(Radial(bottom + QPointF(-4, 70), 20,
                                  {{0, QColor(0xFFFFFF)}, {1, Tone(b, 0.7)}}));
                p.drawPath(drop);
                break;
            }
            case Layered: {
                // Three strands, each 4 lower at the ends, 10 narrower per side and 70 deeper than
                // the last, with links growing from 7 to 9; their bottoms land at y 156, 223 and
                // 290.
                for (int row = 0; row < 3; ++row) {
                    QPainterPath path = Drape(cx, 30 + row * 4, 180 - row * 10, 140 + row * 70);
                    Chain(p, path, a, 7 + row);
                    const QPointF bottom = path.pointAtPercent(0.5);
                    if (row == 0) Bead(p, bottom + QPointF(0, 10), 10, b);
                    if (row == 1) {
                        QPainterPath star = StarPath(bottom + QPointF(0, 26), 24, 10);
                        p.setBrush(Sheen(star.boundingRect(), a));
                        p.drawPath(star);
                    }
                    if (row == 2) {
                        p.setBrush(Sheen(QRectF(cx - 30, bottom.y(), 60, 60), a, false));
                        p.drawEllipse(bottom + QPointF(0, 30), 26, 26);
                        p.setBrush(Radial(bottom + QPointF(-6, 24), 24,
                                          {{0, QColor(0xFFFFFF)}, {1, Hex(0xC8D8E8)}}));
                        p.drawEllipse(bottom + QPointF(0, 30), 17, 17);
                    }
                }
                break;
            }
            case Collar: {
                // inner is outer scaled by 0.75 about (cx, 30): halfWidth 200 to 150 and depth 200
                // to 150, so their bottoms sit at y 210 and 165.
                QPainterPath outer = Drape(cx, 30, 200, 200), inner = Drape(cx, 30, 150, 150);
                // The band is outer, a short line across the right end from cx + 200 to cx + 150,
                // inner walked backwards to cx - 150, and closeSubpath back to the start, giving a
                // crescent.
                QPainterPath collar = outer;
                collar.lineTo(cx + 150, 30);
                collar.connectPath(inner.toReversed());
                collar.closeSubpath();
                p.setBrush(Sheen(collar.boundingRect(), a));
                p.drawPath(collar);
                // Eleven gems at k/12 along both curves, each set midway between the matching
                // outer and inner points; because inner is a scaled copy of outer, equal length
                // fractions land on matching spots.
                for (int k = 1; k < 12; ++k) {
                    const double t = k / 12.0;
                    const QPointF o = outer.pointAtPercent(t), in = inner.pointAtPercent(t);
                    Gem(p, (o + in) / 2, 12, b, 6);
                }
                // Five beads hang 12 below the outer edge at 30 % to 70 % of its length, the
                // middle of the front.
                for (int k = 0; k < 5; ++k) {
                    const QPointF at = outer.pointAtPercent(0.3 + k * 0.1);
                    Bead(p, at + QPointF(0, 12), 9, b);
                }
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    // The finished pack is moved into packs, so Necklaces appends one entry and never clears what
    // is already there.
    packs.push_back(std::move(pack));
}

// ---- Muffler: a knitted or woven scarf wrapped round the neck, its ends hanging.
void Mufflers(std::vector<DecorationPack>& packs) {
    // Builds the Muffler pack: twelve pictures of one scarf shape, each filled with its style's
    // pattern through the fabric helper.
    DecorationPack pack{"Muffler", {}};
    struct Style {
        unsigned a, b;
        // Patterns 3 and 5 add no overlay of their own: 3 shows base colour a with the knit only,
        // and 5 swaps the base fill for an a-to-b gradient from top to bottom.
        int pattern; // 0 stripes, 1 plaid, 2 dots, 3 plain knit, 4 fair isle, 5 gradient
    };
    const Style styles[] = {
        {0xD0213A, 0xF4F0E8, 0}, {0x2A5A3A, 0xD0213A, 1}, {0x2A4A8A, 0xFFFFFF, 2},
        {0xE8A030, 0xE8A030, 3}, {0x8A1E2A, 0xF4F0E8, 4}, {0x7A4AC8, 0x3AB8E8, 5},
        {0x3A3A44, 0xF2C12E, 0}, {0xC8A07A, 0x6A3A2A, 1}, {0xF28AB8, 0xFFFFFF, 2},
        {0x6A8A9A, 0x6A8A9A, 3}, {0x1E3A6A, 0xF4F0E8, 4}, {0xF2C12E, 0xE8405A, 5}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{460, 420, nullptr, {0, 6, 6, 0.32}};
        d.draw = [=](QPainter& p) {
            const QColor a = Hex(s.a), b = Hex(s.b);
            // fabric paints one piece: clip to its outline, fill the bounding box with the base,
            // lay the pattern, the knit stitches and the fold shade, then restore so the clip does
            // not reach the next piece. Because of the clip, every fill may cover the whole
            // bounding box.
            auto fabric = [&](const QPainterPath& piece, bool hanging) {
                p.save();
                p.setClipPath(piece);
                const QRectF r = piece.boundingRect();
                p.fillRect(r, s.pattern == 5
                                  ? QBrush(Linear(r.topLeft(), r.bottomLeft(), {{0, a}, {1, b}}))
                                  : QBrush(a));
                if (s.pattern == 0) {
                    // Stripes: 20-high bands of b every 44, counted from the piece's top.
                    for (double y = r.top(); y < r.bottom(); y += 44)
                        p.fillRect(QRectF(r.left(), y, r.width(), 20), b);
                } else if (s.pattern == 1) {
                    for (double x = r.left(); x < r.right(); x += 40)
                        p.fillRect(QRectF(x, r.top(), 12, r.height()), WithAlpha(b, 130));
                    for (double y = r.top(); y < r.bottom(); y += 40)
                        p.fillRect(QRectF(r.left(), y, r.width(), 12), WithAlpha(b, 130));
                    for (double x = r.left() + 24; x < r.right(); x += 40)
                        p.fillRect(QRectF(x, r.top(), 3, r.height()), QColor(255, 255, 255, 90));
                } else if (s.pattern == 2) {
                    p.setBrush(b);
                    // Dots in staggered rows: every other row, counted in 26 steps from the top,
                    // starts 13 later, half the spacing.
                    for (double y = r.top(); y < r.bottom(); y += 26)
                        for (double x = r.left() + (int((y - r.top()) / 26) % 2) * 13;
                             x < r.right(); x += 26)
                            p.drawEllipse(QPointF(x, y), 5, 5);
                } else if (s.pattern == 4) {
                    // Fair isle repeats every 90 from 30 below the top: two 6-high bars 40 apart
                    // with a row of diamonds between them, centred 23 below the first bar and 24
                    // apart.
                    for (double y = r.top() + 30; y < r.bottom(); y += 90) {
                        p.fillRect(QRectF(r.left(), y, r.width(), 6), b);
                        p.fillRect(QRectF(r.left(), y + 40, r.width(), 6), b);
                        for (double x = r.left(); x < r.right(); x += 24) {
                            QPolygonF diamond;
                            diamond << QPointF(x, y + 14) << QPointF(x + 8, y + 23)
                                    << QPointF(x, y + 32) << QPointF(x - 8, y + 23);
                            p.setBrush(b);
                            p.drawPolygon(diamond);
                        }
                    }
                }
                // Knit: rows of small V stitches, darker and lighter.
                p.setBrush(Qt::NoBrush);
                // Every piece gets the knit: each 10 by 8 cell draws a dark stroke down to the
                // right and a light one down to the left, meeting at x + 5 to make a V.
                for (double y = r.top(); y < r.bottom(); y += 8)
                    for (double x = r.left(); x < r.right(); x += 10) {
                        p.setPen(QPen(QColor(0, 0, 0, 40), 1.5));
                        p.drawLine(QPointF(x, y), QPointF(x + 5, y + 7));
                        p.setPen(QPen(QColor(255, 255, 255, 35), 1.5));
                        p.drawLine(QPointF(x + 10, y), QPointF(x + 5, y + 7));
                    }
                p.setPen(Qt::NoPen);
                // Fold shading.
                p.setBrush(hanging ? QBrush(Linear(r.topLeft(), r.topRight(),
                                                   {{0, QColor(0, 0, 0, 70)},
                                                    {0.4, QColor(0, 0, 0, 0)},
                                                    {1, QColor(0, 0, 0, 60)}}))
                                   : QBrush(Linear(r.topLeft(), r.bottomLeft(),
                                                   {{0, QColor(255, 255, 255, 40)},
                                                    {0.5, QColor(0, 0, 0, 0)},
                                                    {1, QColor(0, 0, 0, 80)}})));
                // The shade brush covers the whole box and the clip keeps it inside the piece:
                // hanging ends darken at both sides across their width, the wrap lightens at the
                // top and darkens toward the bottom.
                p.drawRect(r);
                // Restore drops the clip and brings back the pen and brush from before save.
                p.restore();
            };
            // The hanging end behind, then the wrap round the neck, then the front end.
            QPainterPath back;
            // Back end first so the wrap and front end cover its top; its bottom edge runs from
            // (110, 380) to (200, 384), the same points the fringe loop uses.
            back.moveTo(140, 150);
            back.cubicTo(130, 230, 120, 320, 110, 380);
            back.lineTo(200, 384);
            back.cubicTo(205, 320, 215, 240, 230, 170);
            back.closeSubpath();
            fabric(back, true);
            QPainterPath wrap;
            // The wrap is a closed band from x 40 to 420 whose top and bottom edges both bow
            // downward.
            wrap.moveTo(40, 60);
            wrap.cubicTo(120, 120, 340, 120, 420, 60);
            wrap.cubicTo(440, 110, 440, 150, 420, 190);
            wrap.cubicTo(340, 250, 120, 250, 40, 190);
            wrap.cubicTo(20, 150, 20, 110, 40, 60);
            fabric(wrap, false);
            p.setPen(QPen(QColor(0, 0, 0, 50), 3));
            p.setBrush(Qt::NoBrush);
            // Qt arc angles are in sixteenths of a degree: starting at 200° and spanning 140°
            // draws a dark crease along the lower part of that ellipse, over the wrap.
            p.drawArc(QRectF(60, 40, 340, 150), 200 * 16, 140 * 16);
            p.setPen(Qt::NoPen);
            QPainterPath front;
            // The front end is drawn last so it lies over the wrap; its bottom edge runs from
            // (290, 370) to (380, 356), matching the second fringe tuple.
            front.moveTo(240, 170);
            front.cubicTo(260, 240, 270, 310, 290, 370);
            front.lineTo(380, 356);
            front.cubicTo(360, 300, 340, 230, 320, 160);
            front.closeSubpath();
            fabric(front, true);
            // Fringes at both ends.
            for (const auto& [x0, y0, x1, y1] :
                 {std::tuple{110.0, 380.0, 200.0, 384.0}, std::tuple{290.0, 370.0, 380.0, 356.0}}) {
                // Ten strands, k 0 to 9, with t stepping by one ninth across each bottom edge;
                // colours alternate between a and b, slightly toned down, and each strand hangs 30
                // straight down.
                for (int k = 0; k <= 9; ++k) {
                    const double t = k / 9.0;
                    const QPointF at(Mix(x0, x1, t), Mix(y0, y1, t));
                    p.setPen(QPen(Tone(k % 2 ? a : b, 0.9), 5, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(at, at + QPointF(0, 30));
                }
            }
            p.setPen(Qt::NoPen);
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Earrings: one earring hanging from its hook or stud.
void Earrings(std::vector<DecorationPack>& packs) {
    // Builds the Earrings pack: twelve single earrings, six kinds each shown in two colour sets.
    DecorationPack pack{"Earrings", {}};
    struct Style {
        int kind; // 0 hoop, 1 pearl drop, 2 chandelier, 3 stud, 4 tassel, 5 heart dangle
        unsigned metal, stone;
    };
    // A stone of 0 appears only with kind 0, the hoop, which never reads stone.
    const Style styles[] = {
        {0, 0xE2B23A, 0},        {1, 0xE2B23A, 0xF8F2E8}, {2, 0xC8CCD4, 0x2A6AD8},
        {3, 0xC8CCD4, 0xE8F4FF}, {4, 0xE2B23A, 0xD0213A}, {5, 0xE8B4A0, 0xF27AA8},
        {0, 0xC8CCD4, 0},        {1, 0xC8CCD4, 0x3A3A44}, {2, 0xE2B23A, 0x1E8A3A},
        {3, 0xE2B23A, 0xD0213A}, {4, 0xC8CCD4, 0x2AB8B0}, {5, 0xE2B23A, 0xD0213A}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{200, 320, nullptr, {0, 5, 4, 0.35}};
        d.draw = [=](QPainter& p) {
            const QColor metal = Hex(s.metal), stone = Hex(s.stone);
            const double cx = 100;
            // Hook.
            if (s.kind != 3) {
                // Every kind but the stud gets an ear hook: a curve rising from (cx, 60) and
                // coming back down, with a metal bead at its foot at (cx, 62) where the earring
                // hangs.
                QPainterPath hook;
                hook.moveTo(cx, 60);
                hook.cubicTo(cx, 20, cx + 40, 14, cx + 36, 50);
                p.strokePath(hook, QPen(QBrush(Sheen(QRectF(cx, 10, 40, 50), metal, false)), 5,
                                        Qt::SolidLine, Qt::RoundCap));
                Bead(p, QPointF(cx, 62), 8, metal);
            }
            switch (s.kind) {
            case 0: {
                p.setBrush(Qt::NoBrush);
                // The hoop is a 12-wide ring stroke round the ellipse centred at (100, 160), 72 by
                // 92; the highlight arc uses that ellipse's own box, x 28 to 172 and y 68 to 252,
                // running from 100° for 80°, the upper left.
                p.setPen(QPen(QBrush(Sheen(QRectF(20, 60, 160, 160), metal, false)), 12));
                p.drawEllipse(QPointF(cx, 160), 72, 92);
                p.setPen(QPen(QColor(255, 255, 255, 110), 3));
                p.drawArc(QRectF(cx - 72, 68, 144, 184), 100 * 16, 80 * 16);
                p.setPen(Qt::NoPen);
                break;
            }
            case 1: {
                // Pearl drop: a thin bar down from the hook, a small gem on it, and a large r 38
                // bead in the stone colour at its foot.
                p.setBrush(Sheen(QRectF(cx - 3, 62, 6, 70), metal, false));
                p.drawRect(QRectF(cx - 2, 66, 4, 80));
                Gem(p, QPointF(cx, 100), 12, Hex(0xE8F4FF));
                Bead(p, QPointF(cx, 190), 38, stone, 1.1);
                break;
            }
            case 2: {
                Gem(p, QPointF(cx, 84), 14, stone);
                QPainterPath fan;
                fan.moveTo(cx, 96);
                fan.cubicTo(cx - 90, 150, cx - 60, 220, cx, 200);
                fan.cubicTo(cx + 60, 220, cx + 90, 150, cx, 96);
                p.strokePath(fan, QPen(QBrush(Sheen(fan.boundingRect(), metal, false)), 4));
                // Five drops 22 apart: outer ones start 8 higher per step and hang shorter, so k =
                // ±2 starts at y 174 with a 24 line and its gem at 206, while k = 0 starts at 190
                // with a 40 line and a larger gem (16) at 238.
                for (int k = -2; k <= 2; ++k) {
                    const QPointF top(cx + k * 22, 190 + std::abs(k) * -8);
                    p.setPen(QPen(metal, 2.5));
                    p.drawLine(top, top + QPointF(0, 40 - std::abs(k) * 8));
                    // The pen goes back to none after each line, so nothing drawn after it picks
                    // up the wire pen.
                    p.setPen(Qt::NoPen);
                    Gem(p, top + QPointF(0, 48 - std::abs(k) * 8), k == 0 ? 16 : 10, stone);
                }
                Bead(p, QPointF(cx, 140), 10, Hex(0xF8F2E8));
                break;
            }
            case 3: {
                // Stud: a big gem at (100, 120) ringed by eight metal beads 60 out, one every 45°
                // (kPi / 4).
                Gem(p, QPointF(cx, 120), 50, stone, 8);
                for (int k = 0; k < 8; ++k) {
                    const double a = k * kPi / 4;
                    Bead(p, QPointF(cx, 120) + QPointF(std::cos(a), std::sin(a)) * 60, 9, metal);
                }
                break;
            }
            case 4: {
                p.setBrush(Sheen(QRectF(cx - 20, 70, 40, 40), metal, false));
                p.drawRoundedRect(QRectF(cx - 16, 72, 32, 40), 10, 10);
                // Seeding with 7000 + i gives each tassel style its own fixed seed, so its threads
                // come out in the same places for that index.
                Rng rng(7000 + i);
                for (int k = 0; k < 40; ++k) {
                    // Each thread starts at half its offset and ends at one and a half times it:
                    // an offset of 20 runs from x 110 at y 110 to x 130 near y 280, so the threads
                    // fan out.
                    const double x = cx + rng.Range(-22, 22);
                    p.setPen(
                        QPen(Tone(stone, rng.Range(0.7, 1.3)), 3, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(QPointF(cx + (x - cx) * 0.5, 110),
                               QPointF(x + (x - cx) * 0.5, rng.Range(270, 290)));
                }
                p.setPen(Qt::NoPen);
                // The band over the thread tops at y 110 is drawn after them so it hides where
                // they start.
                p.setBrush(Sheen(QRectF(cx - 24, 110, 48, 14), metal));
                p.drawRect(QRectF(cx - 22, 110, 44, 12));
                break;
            }
            case 5: {
                // Heart dangle: a metal wire from the hook down to the heart's top with a stone
                // bead on it, then the heart filled with a radial stone gradient and rimmed by a
                // 6-wide metal stroke.
                p.setPen(QPen(metal, 3));
                p.drawLine(QPointF(cx, 66), QPointF(cx, 130));
                p.setPen(Qt::NoPen);
                Bead(p, QPointF(cx, 100), 8, stone);
                QPainterPath heart = HeartPath(QRectF(cx - 60, 130, 120, 110));
                p.setBrush(Radial(QPointF(cx - 20, 160), 110,
                                  {{0, Tone(stone, 1.5)}, {0.6, stone}, {1, Tone(stone, 0.6)}}));
                p.drawPath(heart);
                p.strokePath(heart, QPen(QBrush(Sheen(heart.boundingRect(), metal)), 6));
                Highlight(p, heart, QPointF(cx - 26, 164), QSizeF(36, 28), 200);
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Bow: satin ribbon bows and bow ties.
void Bows(std::vector<DecorationPack>& packs) {
    // Builds the Bow pack: twelve pictures, ribbon bows except pattern 4, which draws a bow tie.
    DecorationPack pack{"Bow", {}};
    struct Style {
        unsigned color, dots;
        int pattern; // 0 plain satin, 1 polka, 2 stripes, 3 gingham, 4 bow tie, 5 gift ribbon
    };
    // dots is 0 where no second colour is used; for pattern 4 it also switches the print off, so
    // only the second bow tie (i 10) is spotted.
    const Style styles[] = {
        {0xE0304A, 0, 0},        {0xF28AB8, 0xFFFFFF, 1}, {0x2A4A9A, 0xFFFFFF, 2},
        {0xD0213A, 0xFFFFFF, 3}, {0x1A1A1E, 0, 4},        {0xF2C12E, 0, 5},
        {0x7A4AC8, 0, 0},        {0x1A1A1E, 0xFFFFFF, 1}, {0x3AB8B0, 0xFFFFFF, 2},
        {0x2A8A4A, 0xFFFFFF, 3}, {0x8A1E2A, 0xE2B23A, 4}, {0xC8CCD4, 0, 5}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{380, 260, nullptr, {0, 6, 5, 0.32}};
        d.draw = [=](QPainter& p) {
            const QColor c = Hex(s.color), dots = Hex(s.dots);
            const double cx = 190, cy = 110;
            // surface fills a piece with a radial shade of c centred 20 above its box centre, then
            // clips to the piece to lay the pattern and, for loops, two fold creases, and restores
            // before the highlight.
            auto surface = [&](const QPainterPath& piece, bool loop) {
                p.setBrush(Radial(piece.boundingRect().center() + QPointF(0, -20),
                                  piece.boundingRect().width() * 0.8,
                                  {{0, Tone(c, 1.35)}, {0.6, c}, {1, Tone(c, 0.6)}}));
                p.drawPath(piece);
                p.save();
                p.setClipPath(piece);
                const QRectF r = piece.boundingRect();
                if (s.pattern == 1) {
                    p.setBrush(dots);
                    for (double y = r.top(); y < r.bottom(); y += 22)
                        for (double x = r.left() + (int((y - r.top()) / 22) % 2) * 11;
                             x < r.right(); x += 22)
                            p.drawEllipse(QPointF(x, y), 5, 5);
                } else if (s.pattern == 2) {
                    p.setPen(QPen(WithAlpha(dots, 200), 6));
                    // Starting a full box height left of the box lets the 45° lines, each crossing
                    // r.height() sideways as it rises r.height(), reach the lower-left corner too;
                    // the clip trims what falls outside.
                    for (double x = r.left() - r.height(); x < r.right(); x += 22)
                        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
                    p.setPen(Qt::NoPen);
                } else if (s.pattern == 3) {
                    // Gingham: translucent bands of the second colour 12 wide every 24 both ways,
                    // stronger where they cross.
                    for (double x = r.left(); x < r.right(); x += 24)
                        p.fillRect(QRectF(x, r.top(), 12, r.height()), WithAlpha(dots, 110));
                    for (double y = r.top(); y < r.bottom(); y += 24)
                        p.fillRect(QRectF(r.left(), y, r.width(), 12), WithAlpha(dots, 110));
                } else if (s.pattern == 4 && s.dots) {
                    // Bow tie print: small r 2.2 dots on an 18 grid, reached only when dots is
                    // non-zero.
                    p.setBrush(dots);
                    for (double y = r.top(); y < r.bottom(); y += 18)
                        for (double x = r.left(); x < r.right(); x += 18)
                            p.drawEllipse(QPointF(x, y), 2.2, 2.2);
                }
                // Satin folds: dark creases running into the knot.
                if (loop) {
                    p.setPen(QPen(QColor(0, 0, 0, 50), 5, Qt::SolidLine, Qt::RoundCap));
                    // dir is -1 for a loop whose box centre lies left of cx and +1 otherwise, so
                    // both creases run from near the knot out along that loop.
                    const double dir = r.center().x() < cx ? -1 : 1;
                    p.drawLine(QPointF(cx + dir * 30, cy - 8), QPointF(cx + dir * 120, cy - 40));
                    p.drawLine(QPointF(cx + dir * 30, cy + 10), QPointF(cx + dir * 110, cy + 44));
                    p.setPen(Qt::NoPen);
                }
                p.restore();
                // Drawn after restore, so the clip set above no longer applies here.
                Highlight(p, piece, r.center() + QPointF(0, -r.height() * 0.2),
                          QSizeF(r.width() * 0.6, r.height() * 0.3), 90);
            };
            // Bow tie: two mirrored wings meeting at (cx, cy) and a rounded knot over them; the
            // early return skips the ribbon tails and loops below.
            if (s.pattern == 4) { // bow tie: two flat triangles-ish
                for (int side : {-1, 1}) {
                    QPainterPath wing;
                    wing.moveTo(cx, cy);
                    wing.cubicTo(cx + side * 60, cy - 70, cx + side * 150, cy - 90, cx + side * 160,
                                 cy - 40);
                    wing.cubicTo(cx + side * 168, cy, cx + side * 168, cy + 20, cx + side * 160,
                                 cy + 50);
                    wing.cubicTo(cx + side * 150, cy + 100, cx + side * 60, cy + 70, cx, cy);
                    surface(wing, false);
                }
                QPainterPath knot;
                knot.addRoundedRect(QRectF(cx - 26, cy - 34, 52, 68), 14, 14);
                surface(knot, false);
                return;
            }
            // Tails first, then the loops, then the knot.
            for (int side : {-1, 1}) {
                QPainterPath tail;
                tail.moveTo(cx + side * 10, cy + 10);
                tail.cubicTo(cx + side * 40, cy + 60, cx + side * 70, cy + 100, cx + side * 110,
                             cy + 140);
                tail.lineTo(cx + side * 84, cy + 132);
                tail.lineTo(cx + side * 80, cy + 150);
                tail.cubicTo(cx + side * 40, cy + 110, cx + side * 10, cy + 60, cx - side * 12,
                             cy + 16);
                tail.closeSubpath();
                surface(tail, false);
            }
            // Each loop leaves the centre, swings out to about 170 across and comes back, passed
            // with loop true so it gets the creases.
            for (int side : {-1, 1}) {
                QPainterPath loop;
                loop.moveTo(cx, cy);
                loop.cubicTo(cx + side * 50, cy - 110, cx + side * 190, cy - 100, cx + side * 170,
                             cy - 10);
                loop.cubicTo(cx + side * 160, cy + 60, cx + side * 60, cy + 50, cx, cy);
                surface(loop, true);
            }
            // The knot goes last so it covers where the tails and loops meet at the centre.
            QPainterPath knot;
            knot.addRoundedRect(QRectF(cx - 28, cy - 30, 56, 60), 18, 18);
            surface(knot, false);
            // Gift ribbon only: an extra white gloss spot on the knot.
            if (s.pattern == 5) {
                p.setBrush(QColor(255, 255, 255, 90));
                p.drawEllipse(QPointF(cx - 8, cy - 12), 10, 6);
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Fingernail: polished nails, pointing up, to lay over a finger tip.
void Fingernails(std::vector<DecorationPack>& packs) {
    // Builds the Fingernail pack: twelve nails of one shape, differing in base colour and the
    // design laid over it.
    DecorationPack pack{"Fingernail", {}};
    struct Style {
        unsigned a, b;
        int design; // 0 gloss, 1 french tip, 2 glitter, 3 dots, 4 ombre, 5 heart, 6 stripes, 7
                    // flower
    };
    // b is 0 only for design 0 entries, which never read it.
    const Style styles[] = {
        {0xC8102E, 0, 0},        {0xF6D8D0, 0xFFFFFF, 1}, {0x5A2A8A, 0xF2C12E, 2},
        {0x1A1A1E, 0xFFFFFF, 3}, {0xF28AB8, 0xF6E0A0, 4}, {0xFFE0E8, 0xE0304A, 5},
        {0x2A4A9A, 0xFFFFFF, 6}, {0x9AD8C8, 0xFFFFFF, 7}, {0xE2B23A, 0, 0},
        {0x3AB8E8, 0xA070E8, 4}, {0xD0213A, 0xE2B23A, 2}, {0xF4F0E8, 0x1A1A1E, 6}};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{140, 220, nullptr, {0, 4, 3, 0.3}};
        d.draw = [=](QPainter& p) {
            const QColor a = Hex(s.a), b = Hex(s.b);
            QPainterPath nail;
            // The nail runs from a bottom edge near y 200 up to a rounded tip whose top reaches y
            // 35; the sides narrow by 2 units each toward the bottom.
            nail.moveTo(22, 200);
            nail.lineTo(20, 80);
            nail.cubicTo(20, 20, 120, 20, 120, 80);
            nail.lineTo(118, 200);
            nail.cubicTo(90, 212, 50, 212, 22, 200);
            // Base gradient across x 20 to 120: darker at both edges and flat colour a over the
            // middle 40 %.
            p.setBrush(Linear({20, 0}, {120, 0},
                              {{0, Tone(a, 0.7)}, {0.3, a}, {0.7, a}, {1, Tone(a, 0.7)}}));
            p.drawPath(nail);
            p.save();
            // Designs draw under this clip so they may spill past the outline; restore ends it
            // before the gloss.
            p.setClipPath(nail);
            Rng rng(8000 + i);
            switch (s.design) {
            case 1: {
                QPainterPath tip;
                // French tip: the region above a curve from (0, 78) sagging to about y 94.5 at the
                // middle, clipped to the nail, so only the rounded tip turns colour b.
                tip.moveTo(0, 78);
                tip.cubicTo(40, 100, 100, 100, 140, 78);
                tip.lineTo(140, 0);
                tip.lineTo(0, 0);
                p.fillPath(tip, b);
                break;
            }
            case 2:
                // Glitter: 220 specks of b varied in brightness, opacity and radius, from a
                // generator seeded 8000 + i so each glitter style has its own fixed seed.
                for (int k = 0; k < 220; ++k) {
                    p.setBrush(WithAlpha(Tone(b, rng.Range(0.8, 1.5)), rng.Int(150, 255)));
                    const double r = rng.Range(0.8, 2.4);
                    p.drawEllipse(QPointF(rng.Range(20, 120), rng.Range(30, 205)), r, r);
                }
                break;
            case 3:
                p.setBrush(b);
                // Staggered dots: y runs 50, 76, 102 …; rows where y / 26 is odd (50, 102, 154,
                // 206) start 13 further right.
                for (int y = 50; y < 210; y += 26)
                    for (int x = 32 + (y / 26 % 2) * 13; x < 120; x += 26)
                        p.drawEllipse(QPointF(x, y), 6, 6);
                break;
            case 4:
                // Ombre: full b at y 30 fading to transparent at 210, so the tip carries b and the
                // base colour shows through toward the bottom.
                p.fillRect(QRectF(0, 0, 140, 220),
                           Linear({0, 30}, {0, 210}, {{0, b}, {1, WithAlpha(b, 0)}}));
                break;
            case 5:
                p.fillPath(HeartPath(QRectF(44, 100, 52, 46)), b);
                break;
            case 6:
                // Four bars 12 high at y 60, 98, 136 and 174, cut to the nail by the clip.
                for (int k = 0; k < 4; ++k)
                    p.fillRect(QRectF(0, 60 + k * 38, 140, 12), b);
                break;
            case 7:
                // A large flower in the middle and a smaller one lower left, both with the same
                // centre colour.
                SimpleFlower(p, {70, 110}, 34, b, Hex(0xF2C12E));
                SimpleFlower(p, {40, 170}, 18, b, Hex(0xF2C12E));
                break;
            // Design 0, plain gloss, takes the default branch and adds nothing here.
            default:
                break;
            }
            p.restore();
            // Gloss: a long reflection down the left side and a soft one at the tip.
            QPainterPath streak;
            streak.addRoundedRect(QRectF(38, 60, 14, 120), 7, 7);
            // The clip is gone by now, so the streak is intersected with the nail to keep it
            // inside the outline.
            p.fillPath(streak.intersected(nail), QColor(255, 255, 255, 110));
            Highlight(p, nail, QPointF(60, 50), QSizeF(60, 24), 110);
            // The outline is stroked last so it lies over the gloss and over any design edge.
            p.strokePath(nail, QPen(WithAlpha(Tone(a, 0.5), 120), 1.5));
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

} // namespace

// Appends five packs in this order, Necklace, Muffler, Earrings, Bow, Fingernail, each with twelve
// pictures, after whatever packs already holds.
void WearPacks(std::vector<DecorationPack>& packs) {
    Necklaces(packs);
    Mufflers(packs);
    Earrings(packs);
    Bows(packs);
    Fingernails(packs);
}

} // namespace assetgen
