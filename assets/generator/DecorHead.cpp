// On the head: Glasses, Hat, Imperialcrown, Wig, Headdress, Mask. All face the viewer
// and are centred, so they can be laid straight over a portrait.
#include "Decorations.h"

namespace assetgen {
namespace {

// ---- Glasses: two lenses joined by a bridge, with temples reaching back.
QPainterPath LensShape(int kind, QRectF r) {
    QPainterPath path;
    switch (kind) {
    case 0: // round
        path.addEllipse(r);
        break;
    // The three cubics start and end at the same point, 8% in from the top-left corner, so the
    // outline closes on itself. The top edge bulges above r, and the inner corner drops to a
    // rounded point near 25% across at the bottom.
    case 1: { // aviator: wide at the top, dropping to a rounded point inwards
        path.moveTo(r.left() + r.width() * 0.08, r.top() + r.height() * 0.08);
        path.cubicTo(r.left() + r.width() * 0.4, r.top() - r.height() * 0.04, r.right(),
                     r.top() - r.height() * 0.02, r.right(), r.top() + r.height() * 0.25);
        path.cubicTo(r.right(), r.bottom() - r.height() * 0.05, r.left() + r.width() * 0.55,
                     r.bottom() + r.height() * 0.04, r.left() + r.width() * 0.25,
                     r.bottom() - r.height() * 0.12);
        path.cubicTo(r.left() - r.width() * 0.02, r.bottom() - r.height() * 0.3,
                     r.left() - r.width() * 0.02, r.top() + r.height() * 0.18,
                     r.left() + r.width() * 0.08, r.top() + r.height() * 0.08);
        break;
    }
    // The top edge is straight across the full width. Each side curves in to a bottom edge that
    // runs only from 22% to 70% of the width, which gives the trapezoid. The path ends back at the
    // top-left corner without a closeSubpath call.
    case 2: // wayfarer: trapezoid with soft corners
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.top());
        path.cubicTo(r.right(), r.top() + r.height() * 0.6, r.right() - r.width() * 0.08,
                     r.bottom(), r.right() - r.width() * 0.3, r.bottom());
        path.lineTo(r.left() + r.width() * 0.22, r.bottom());
        path.cubicTo(r.left() + r.width() * 0.04, r.bottom(), r.left(), r.top() + r.height() * 0.5,
                     r.left(), r.top());
        break;
    // The outer tip ends 6% beyond r's right edge and 12% above its top. This makes the sweep, and
    // it is why the mirrored left lens sweeps out to the left.
    case 3: // cat-eye: swept up at the outer corner (outer = right for the right lens)
        path.moveTo(r.left() + r.width() * 0.05, r.top() + r.height() * 0.25);
        path.cubicTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.05,
                     r.right() - r.width() * 0.1, r.top() - r.height() * 0.05,
                     r.right() + r.width() * 0.06, r.top() - r.height() * 0.12);
        path.cubicTo(r.right(), r.top() + r.height() * 0.5, r.right() - r.width() * 0.2, r.bottom(),
                     r.left() + r.width() * 0.45, r.bottom());
        path.cubicTo(r.left() + r.width() * 0.1, r.bottom(), r.left() - r.width() * 0.02,
                     r.top() + r.height() * 0.55, r.left() + r.width() * 0.05,
                     r.top() + r.height() * 0.25);
        break;
    case 4: // heart
        path = HeartPath(r);
        break;
    case 5: // star
        // The star is sized from the width alone. The star style gets a square 170 by 170 box, so
        // width and height agree there.
        path = StarPath(r.center(), r.width() * 0.58, r.width() * 0.3, 5, -90);
        break;
    case 6: // rectangle with rounded corners
        // The corner radius comes from the height, so corners stay in proportion for any box. For
        // example, the standard 130-high box gives a radius of 28.6.
        path.addRoundedRect(r, r.height() * 0.22, r.height() * 0.22);
        break;
    default: // oval
        // The oval is the box trimmed by 10% of its height at the top and 5% at the bottom.
        path.addEllipse(r.adjusted(0, r.height() * 0.1, 0, -r.height() * 0.05));
        break;
    }
    return path;
}

// Appends one "Glasses" pack with a picture for every row of styles. Each picture's draw lambda
// captures its Style by value, so the closures stay valid after the loop ends. All coordinates
// assume a canvas 540 wide, centred on x = 270.
void Glasses(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Glasses", {}};
    // lens picks a LensShape kind. frame and tint are Hex colours. tintAlpha is the lens fill's
    // alpha from 0 to 255. rim is the frame stroke width in pixels.
    struct Style {
        int lens;
        unsigned frame, tint;
        int tintAlpha;
        double rim;
        bool gradient; // lens darker at the top
    };
    const Style styles[] = {
        {0, 0xC9A23C, 0x7A5A3A, 40, 5, false},  // gold round
        {1, 0xB8BCC4, 0x3A4A3A, 200, 4, true},  // silver aviator, green-grey lenses
        {2, 0x1A1A1C, 0x202024, 210, 12, true}, // black wayfarer sunglasses
        {3, 0xC2185B, 0x3A1A2A, 170, 10, true}, // magenta cat-eye
        {4, 0xE53950, 0xE0405A, 150, 8, false}, // red heart party glasses
        {5, 0xF2C12E, 0x5A3AA0, 120, 8, false}, // gold star party glasses
        {6, 0x2B2B2E, 0xB0C8E0, 35, 13, false}, // thick black reading glasses
        {7, 0x8A5A2E, 0x9A6A3A, 150, 7, true},  // tortoise oval
        {0, 0x222222, 0x101010, 225, 6, false}, // round black sunglasses
        {1, 0xD4AF37, 0x2F7FD8, 180, 4, true},  // gold aviator, blue mirror
        {2, 0x1E5AA8, 0x6AB8F0, 90, 11, true},  // blue wayfarer, light tint
        {3, 0xF4F0E6, 0xF48FB1, 120, 9, true},  // white cat-eye, pink lens
    };
    // The bound of 12 must match the number of rows in styles, since styles is indexed directly.
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{540, 210, nullptr, {0, 6, 6, 0.3}};
        d.draw = [=](QPainter& p) {
            // The lens box size depends on the kind. Aviators get 200 by 150, stars 170 by 170,
            // and every other kind 190 by 130.
            const double lw = s.lens == 1   ? 200
                              : s.lens == 5 ? 170
                                            : 190,
                         lh = s.lens == 1   ? 150
                              : s.lens == 5 ? 170
                                            : 130;
            // cy, the vertical centre of both lenses, is about half of the 210 height. gap is the
            // space between the two lens boxes at the bridge.
            const double gap = 58, cy = 106;
            // The right lens box starts 29 px right of the centre line. With the default 190 width
            // it spans x 299 to 489.
            const QRectF right(270 + gap / 2, cy - lh / 2, lw, lh);
            // The mirror maps x to 540 − x, a reflection about the centre line. The default right
            // box at 299..489 becomes 51..241, which leaves the 58 px gap centred on 270.
            QTransform mirror;
            mirror.translate(540, 0);
            mirror.scale(-1, 1);
            QPainterPath lensR = LensShape(s.lens, right);
            // Reflecting the path, rather than building a second one, is what turns asymmetric
            // shapes such as the aviator and cat-eye the other way round on the left.
            QPainterPath lensL = mirror.map(lensR);
            if (s.lens == 4 || s.lens == 5) { // symmetric shapes stay upright
                // Heart and star are rebuilt inside the mirrored rectangle instead of being
                // reflected, so both lenses are drawn the same way round.
                lensL = LensShape(s.lens, mirror.mapRect(right));
            }
            QColor frame = Hex(s.frame);
            // Temples: short arms going back at the outer edges.
            p.setBrush(Sheen(QRectF(0, cy - 60, 540, 20), frame));
            // The hinges sit on the lenses' outer edges and reach back out of the picture.
            const double reach = std::max(34.0, lensL.boundingRect().left() + 6);
            const double hingeY = std::max(lensL.boundingRect().top(), cy - lh * 0.45) + 10;
            p.drawRoundedRect(QRectF(reach - 34, hingeY, 40, 11), 5, 5);
            // This is the left hinge reflected through 540 − x. The left hinge spans reach −
            // 34..reach + 6, so the right one spans 540 − reach − 6..540 − reach + 34.
            p.drawRoundedRect(QRectF(540 - reach - 6, hingeY, 40, 11), 5, 5);
            // Lenses.
            for (const QPainterPath* lens : {&lensL, &lensR}) {
                // Both the gradient and the streaks are placed from the lens's own bounding box,
                // so they follow each lens whatever its shape.
                QRectF b = lens->boundingRect();
                // The gradient runs from the full tint at the top of the box to a Tone-adjusted
                // tint at one third of the alpha at the bottom.
                QColor tint = WithAlpha(Hex(s.tint), s.tintAlpha);
                if (s.gradient)
                    p.setBrush(Linear(
                        b.topLeft(), b.bottomLeft(),
                        {{0, tint}, {1, WithAlpha(Tone(Hex(s.tint), 1.4), s.tintAlpha / 3)}}));
                else
                    p.setBrush(tint);
                // Lenses are filled before the rims are stroked, so the rims cover the ragged fill
                // edge.
                p.drawPath(*lens);
                // A reflection streak across the lens.
                p.save();
                // The clip keeps the reflection streaks inside the lens outline. save and restore
                // undo the clip before the next lens or the rims are drawn.
                p.setClipPath(*lens);
                QPainterPath streak;
                // The wide streak is a parallelogram that leans to the right. It runs from 15%–35%
                // of the width at the bottom to 55%–75% at the top.
                streak.moveTo(b.left() + b.width() * 0.15, b.bottom());
                streak.lineTo(b.left() + b.width() * 0.55, b.top());
                streak.lineTo(b.left() + b.width() * 0.75, b.top());
                streak.lineTo(b.left() + b.width() * 0.35, b.bottom());
                streak.closeSubpath();
                p.fillPath(streak, QColor(255, 255, 255, 55));
                QPainterPath thin;
                // The narrow streak is a second, thinner band from 45%–50% at the bottom to
                // 85%–90% at the top. It is left open, and fillPath closes it implicitly.
                thin.moveTo(b.left() + b.width() * 0.45, b.bottom());
                thin.lineTo(b.left() + b.width() * 0.85, b.top());
                thin.lineTo(b.left() + b.width() * 0.9, b.top());
                thin.lineTo(b.left() + b.width() * 0.5, b.bottom());
                p.fillPath(thin, QColor(255, 255, 255, 45));
                p.restore();
            }
            // Rims, with a lighter line along the top to look moulded.
            QPen rim(QBrush(Sheen(QRectF(0, cy - lh / 2, 540, lh), frame)), s.rim);
            // Round joins stop the thick rims, up to 13 px, from spiking at sharp corners such as
            // the star points or the wayfarer's top corners.
            rim.setJoinStyle(Qt::RoundJoin);
            p.strokePath(lensL, rim);
            p.strokePath(lensR, rim);
            // The shine pen is a quarter of the rim width but at least 1 px. For example, a rim of
            // 12 gives a 3 px line.
            QPen shine(QColor(255, 255, 255, 80), std::max(1.0, s.rim * 0.25));
            p.save();
            // The shine is shifted up by a quarter of the rim width and clipped to the area above
            // cy − 0.15·lh. The light line therefore shows only along the upper part of each rim,
            // just above its centre.
            p.translate(0, -s.rim * 0.25);
            p.setClipRect(QRectF(0, 0, 540, cy - lh * 0.15));
            p.strokePath(lensL, shine);
            p.strokePath(lensR, shine);
            p.restore();
            // Bridge.
            const QPointF a(lensL.boundingRect().right() - s.rim * 0.3, cy - lh * 0.18),
                b(lensR.boundingRect().left() + s.rim * 0.3, cy - lh * 0.18);
            QPainterPath bridge;
            bridge.moveTo(a);
            // The control point at x 270 and 42% above cy bows the bridge upward over the nose.
            bridge.quadTo(QPointF(270, cy - lh * 0.42), b);
            QPen bridgePen(QBrush(Sheen(QRectF(0, cy - lh * 0.45, 540, lh * 0.3), frame)),
                           std::max(5.0, s.rim * 0.8), Qt::SolidLine, Qt::RoundCap);
            p.strokePath(bridge, bridgePen);
            if (s.lens == 1) { // aviators have a top bar as well
                QPainterPath bar;
                // The aviator top bar sits 30% of the lens height above the bridge ends and
                // reaches 10 px further outward on each side.
                bar.moveTo(a + QPointF(-10, -lh * 0.3));
                bar.lineTo(b + QPointF(10, -lh * 0.3));
                p.strokePath(bar, QPen(frame, 4, Qt::SolidLine, Qt::RoundCap));
            }
            if (s.lens == 4 || s.lens == 5) { // party glasses: a few sparkles
                // The sparkles use fixed canvas positions, so every heart or star pair puts them
                // in the same three places.
                for (QPointF at : {QPointF(60, 30), QPointF(490, 178), QPointF(250, 186)})
                    p.fillPath(StarPath(at, 10, 2.5, 4, 0), QColor(255, 255, 255, 220));
            }
        };
        // The decoration, with its capturing lambda, is copied into the pack.
        pack.pictures.push_back(d);
    }
    // The pack is moved into packs once all 12 pictures have been added.
    packs.push_back(std::move(pack));
}

// ---- Hat: crowns and brims in felt, straw and knit, seen from the front, the brim's
// lower edge where the hat meets the forehead.
void Hat(std::vector<DecorationPack>& packs) {
    // Builds the "Hat" pack on a 500 by 400 canvas. The hat is centred on x 250, and base, 350, is
    // the line where the hat meets the head. Every shape is placed relative to those two values.
    DecorationPack pack{"Hat", {}};
    enum Kind {
        TopHat,
        Bowler,
        Cowboy,
        SunHat,
        Beanie,
        Beret,
        Witch,
        Party,
        Santa,
        Fedora,
        Chef,
        Cap
    };
    // body colours the crown and brim. band colours the band, the pompom, the cone trim or the
    // badge, depending on the kind.
    struct Style {
        Kind kind;
        unsigned body, band;
    };
    const Style styles[] = {
        {TopHat, 0x1C1C22, 0x7A1E2A}, {Bowler, 0x3A2A20, 0x1A1410}, {Cowboy, 0x9A6A3C, 0x4A2E1A},
        {SunHat, 0xE8D29A, 0xE0607A}, {Beanie, 0xD8423A, 0xF4F0E8}, {Beret, 0x2A3A6A, 0x2A3A6A},
        {Witch, 0x3A2456, 0xE89A2A},  {Party, 0x3AA0E8, 0xF2C12E},  {Santa, 0xD02A2A, 0xFAFAFA},
        {Fedora, 0x6A6E74, 0x22252A}, {Chef, 0xFAFAFA, 0xE6E6E6},   {Cap, 0x2E8A5A, 0xF4F0E8},
    };
    // The bound of 12 must match the size of styles.
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{500, 400, nullptr, {0, 8, 7, 0.3}};
        d.draw = [=](QPainter& p) {
            const QColor body = Hex(s.body), band = Hex(s.band);
            const double cx = 250, base = 350; // where the hat sits on the head
            // Draws a filled elliptical brim centred at (cx, y). The radial gradient's centre is
            // raised by 30% of the brim height to light the upper face. It returns the path, but
            // no caller here uses the return value.
            auto brim = [&](double w, double h, double y) {
                QPainterPath path;
                path.addEllipse(QPointF(cx, y), w / 2, h / 2);
                p.setBrush(Radial(QPointF(cx, y - h * 0.3), w * 0.55,
                                  {{0, Tone(body, 1.25)}, {0.7, body}, {1, Tone(body, 0.6)}}));
                p.drawPath(path);
                return path;
            };
            // Fills a crown with a Sheen over its own bounding box, then lays a highlight. The
            // highlight is centred 32% across and 30% down the box, and measures 35% of its width
            // by 80% of its height.
            auto crown = [&](const QPainterPath& path) {
                QRectF b = path.boundingRect();
                p.setBrush(Sheen(b, body, false));
                p.drawPath(path);
                Highlight(p, path, QPointF(b.left() + b.width() * 0.32, b.top() + b.height() * 0.3),
                          QSizeF(b.width() * 0.35, b.height() * 0.8), 70);
            };
            // Draws a hat band whose bottom edge runs from x0 to x1 at height y and whose top edge
            // is h higher. Both edges bow down through a quad control at cx. That puts each edge's
            // midpoint curve/2 below its ends. For example, bandAt(152, 348, 320, 42, 24) has a
            // bottom edge dipping to 332 at the centre and a top edge dipping to 290.
            auto bandAt = [&](double x0, double x1, double y, double h, double curve) {
                QPainterPath path;
                path.moveTo(x0, y);
                path.quadTo(cx, y + curve, x1, y);
                path.lineTo(x1, y - h);
                path.quadTo(cx, y - h + curve, x0, y - h);
                path.closeSubpath();
                p.setBrush(Sheen(path.boundingRect(), band, false));
                p.drawPath(path);
            };
            switch (s.kind) {
            case TopHat: {
                // The brim is drawn before the crown, so the crown covers the brim's back half, as
                // a real brim is seen from the front.
                brim(430, 70, base - 20);
                QPainterPath c;
                c.moveTo(150, base - 28);
                c.lineTo(160, 70);
                c.quadTo(cx, 52, 340, 70);
                c.lineTo(350, base - 28);
                // The crown's bottom edge curves down through base − 4 so it sits on the brim's
                // front edge instead of cutting straight across it.
                c.quadTo(cx, base - 4, 150, base - 28);
                crown(c);
                bandAt(152, 348, base - 30, 42, 24);
                p.setBrush(
                    Radial(QPointF(cx, 66), 95, {{0, Tone(body, 1.6)}, {1, Tone(body, 1.1)}}));
                // A flat ellipse at the crown's top, 90 by 15, shows the top of the hat.
                p.drawEllipse(QPointF(cx, 68), 90, 15);
                break;
            }
            case Bowler: {
                brim(380, 64, base - 16);
                QPainterPath c;
                c.moveTo(140, base - 24);
                c.cubicTo(128, 120, 372, 120, 360, base - 24);
                c.quadTo(cx, base, 140, base - 24);
                crown(c);
                // The band's bottom edge at base − 26 meets the crown's curved foot, which starts
                // at base − 24.
                bandAt(142, 358, base - 26, 24, 20);
                break;
            }
            case Cowboy: {
                // The cowboy brim is two cubics between the same end points, (20, 230) and (480,
                // 230). One dips far down at the front and the other less. The upturned sides come
                // from the ends being 120 above base.
                QPainterPath b;
                b.moveTo(20, base - 120);
                b.cubicTo(60, base - 10, 440, base - 10, 480, base - 120);
                b.cubicTo(440, base - 50, 60, base - 50, 20, base - 120);
                p.setBrush(Linear({0, base - 130}, {0, base - 20},
                                  {{0, Tone(body, 1.2)}, {1, Tone(body, 0.7)}}));
                p.drawPath(b);
                QPainterPath c;
                c.moveTo(150, base - 60);
                c.cubicTo(140, 120, 170, 90, 215, 105);
                c.quadTo(cx, 125, 285, 105);
                // The crown has two raised sides and a pinched dip: the quad through (cx, 125)
                // between the cubics makes the crease.
                c.cubicTo(330, 90, 360, 120, 350, base - 60);
                c.quadTo(cx, base - 30, 150, base - 60);
                crown(c);
                bandAt(152, 348, base - 62, 22, 26);
                // Five beads, spaced 30 apart from x 190 to 310, decorate the band.
                for (double x : {180.0, 210.0, 240.0, 270.0, 300.0})
                    Bead(p,
                         QPointF(x + 10,
                                 base - 62 - 11 + 22 * std::pow((x + 10 - cx) / 100, 2) * 0 + 13),
                         5, QColor(0xD8D8DC));
                break;
            }
            case SunHat: {
                // The sun hat has the widest brim in the pack, 490 by 150, centred 50 above base.
                brim(490, 150, base - 50);
                QPainterPath c;
                c.moveTo(160, base - 70);
                c.cubicTo(150, 140, 350, 140, 340, base - 70);
                c.quadTo(cx, base - 40, 160, base - 70);
                crown(c);
                // Straw weave.
                p.save();
                // The weave lines are clipped to the crown, so they can run from x 140 to 360
                // without spilling over. Each line drops 4 px across its width and the lines are 9
                // apart.
                p.setClipPath(c);
                p.setPen(QPen(WithAlpha(Tone(body, 0.75), 110), 1.6));
                for (int y = 140; y < base; y += 9)
                    p.drawLine(QPointF(140, y), QPointF(360, y + 4));
                p.restore();
                // The band and flowers are drawn after restore, so they sit over the weave and are
                // not clipped.
                bandAt(162, 338, base - 72, 30, 28);
                SimpleFlower(p, QPointF(318, base - 80), 36, Hex(0xF6F2F0), Hex(0xF2C12E));
                SimpleFlower(p, QPointF(290, base - 70), 24, Hex(0xF7A8C0), Hex(0xF2C12E));
                break;
            }
            case Beanie: {
                QPainterPath c;
                c.moveTo(115, base - 40);
                c.cubicTo(110, 90, 390, 90, 385, base - 40);
                // The beanie crown is closed with a straight line at base − 40. The cuff drawn
                // later covers that edge.
                c.lineTo(115, base - 40);
                crown(c);
                p.save();
                p.setClipPath(c);
                p.setPen(QPen(WithAlpha(Tone(body, 0.7), 120), 3));
                for (int x = 120; x < 390; x += 16) // knit ribs
                    p.drawLine(QPointF(x, base - 40), QPointF(cx + (x - cx) * 0.6, 100));
                p.restore();
                QPainterPath cuff;
                // The cuff spans x 104 to 396 and y 280 to 344, and is drawn over the crown's flat
                // bottom.
                cuff.addRoundedRect(QRectF(104, base - 70, 292, 64), 22, 22);
                p.setBrush(Sheen(cuff.boundingRect(), body.lighter(105)));
                p.drawPath(cuff);
                p.setPen(QPen(WithAlpha(Tone(body, 0.6), 140), 3));
                // The cuff ribs are vertical lines every 12 px, inset 6 px from the cuff's top and
                // bottom.
                for (int x = 116; x < 390; x += 12)
                    p.drawLine(QPointF(x, base - 64), QPointF(x, base - 12));
                p.setPen(Qt::NoPen);
                // Pompom: a soft ball with yarn ends standing out of it.
                p.setBrush(Radial(QPointF(cx - 14, 60), 60,
                                  {{0, Tone(band, 1.05)}, {0.7, band}, {1, Tone(band, 0.75)}}));
                p.drawEllipse(QPointF(cx, 72), 46, 44);
                // The seed depends only on the style index, so the pompom's yarn layout is tied to
                // which row of styles it comes from.
                Rng rng(3000 + i);
                for (int k = 0; k < 160; ++k) {
                    // The square root makes the points spread evenly over the disc's area instead
                    // of bunching at the centre. The angle a is chosen uniformly.
                    const double a = rng.Range(0, 2 * kPi), r = 44 * std::sqrt(rng.Uniform());
                    p.setPen(
                        QPen(Tone(band, rng.Range(0.72, 1.0)), 2.5, Qt::SolidLine, Qt::RoundCap));
                    const QPointF at(cx + std::cos(a) * r, 72 + std::sin(a) * r);
                    // Each yarn end is an 8 px line pointing straight out from the pompom centre.
                    // Points near the 44 px radius therefore stick out past the 46 by 44 ball.
                    p.drawLine(at, at + QPointF(std::cos(a), std::sin(a)) * 8);
                }
                p.setPen(Qt::NoPen);
                break;
            }
            case Beret: {
                QPainterPath c;
                c.moveTo(100, base - 50);
                c.cubicTo(40, 170, 300, 100, 430, 190);
                c.cubicTo(470, 230, 430, base - 40, 390, base - 50);
                c.quadTo(cx, base - 20, 100, base - 50);
                crown(c);
                p.setBrush(Tone(body, 0.7));
                // A small rounded stalk at the top of the beret, 12 by 24, in a Tone of the body
                // colour.
                p.drawRoundedRect(QRectF(cx - 6, 122, 12, 24), 5, 5);
                // The beret's "band" uses the same colour as the body in its style row, so it
                // shows only through its shading.
                bandAt(110, 390, base - 34, 18, 20);
                break;
            }
            case Witch: {
                brim(480, 90, base - 30);
                QPainterPath c;
                c.moveTo(150, base - 42);
                c.cubicTo(200, 200, 240, 120, 300, 20);
                c.cubicTo(300, 120, 320, 220, 350, base - 42);
                c.quadTo(cx, base - 16, 150, base - 42);
                crown(c);
                bandAt(152, 348, base - 44, 30, 24);
                // The buckle is a gold frame with an inner rectangle painted in the band colour on
                // top, which reads as the band showing through the buckle.
                p.setBrush(Sheen(QRectF(230, base - 80, 40, 40), Hex(0xE8C23A)));
                p.drawRect(QRectF(232, base - 76, 36, 34));
                p.setBrush(band);
                p.drawRect(QRectF(242, base - 68, 16, 18));
                break;
            }
            case Party: {
                QPainterPath c;
                c.moveTo(150, base - 10);
                c.lineTo(cx, 40);
                c.lineTo(350, base - 10);
                c.quadTo(cx, base + 20, 150, base - 10);
                crown(c);
                p.save();
                // The dots are clipped to the cone, so random centres near its slanted sides are
                // cut off cleanly.
                p.setClipPath(c);
                Rng rng(3100 + i);
                for (int k = 0; k < 30; ++k) {
                    // Each dot gets a random hue at fixed saturation 160 and value 255.
                    p.setBrush(QColor::fromHsv(rng.Int(0, 359), 160, 255));
                    p.drawEllipse(QPointF(rng.Range(150, 350), rng.Range(60, base)), 9, 9);
                }
                p.restore();
                p.setPen(QPen(band, 12, Qt::SolidLine, Qt::RoundCap));
                // The trim line runs along the cone's foot at base − 12. Its round caps need the
                // pen, which is cleared again right after.
                p.drawLine(QPointF(160, base - 12), QPointF(340, base - 12));
                p.setPen(Qt::NoPen);
                // The bead sits at (cx, 40), the cone's apex, as a pompom.
                Bead(p, QPointF(cx, 40), 26, Hex(0xF2C12E));
                break;
            }
            case Santa: {
                QPainterPath c;
                c.moveTo(120, base - 40);
                // The Santa crown sweeps up and over to the right, ending at (430, 150). The
                // pompom drawn below is centred next to that tip.
                c.cubicTo(140, 60, 330, 30, 430, 150);
                c.cubicTo(390, 140, 370, 170, 380, base - 40);
                c.lineTo(120, base - 40);
                crown(c);
                QPainterPath cuff;
                cuff.addRoundedRect(QRectF(100, base - 80, 300, 66), 30, 30);
                p.setBrush(Linear({0, base - 80}, {0, base - 14},
                                  {{0, QColor(0xFFFFFF)}, {1, QColor(0xD8DCE2)}}));
                // The white cuff is drawn after the crown, covering the crown's straight bottom
                // edge.
                p.drawPath(cuff);
                p.setBrush(
                    Radial(QPointF(430, 170), 40, {{0, QColor(0xFFFFFF)}, {1, QColor(0xD0D4DA)}}));
                p.drawEllipse(QPointF(432, 172), 36, 36);
                break;
            }
            case Fedora: {
                QPainterPath b;
                // The fedora brim is drawn first. Its lower cubic bows past base at the front, and
                // its upper cubic bows less, which gives the brim its depth.
                b.moveTo(40, base - 50);
                b.cubicTo(60, base + 10, 440, base + 10, 460, base - 50);
                b.cubicTo(400, base - 80, 100, base - 80, 40, base - 50);
                p.setBrush(Linear({0, base - 80}, {0, base},
                                  {{0, Tone(body, 1.2)}, {1, Tone(body, 0.65)}}));
                p.drawPath(b);
                QPainterPath c;
                c.moveTo(140, base - 56);
                c.cubicTo(130, 130, 190, 110, 230, 130);
                // The quad through (cx, 140) between the crown's cubics makes the fedora's front
                // pinch.
                c.quadTo(cx, 140, 270, 130);
                c.cubicTo(310, 110, 370, 130, 360, base - 56);
                c.quadTo(cx, base - 30, 140, base - 56);
                crown(c);
                bandAt(142, 358, base - 58, 34, 26);
                break;
            }
            case Chef: {
                QPainterPath puff;
                // The chef's hat puff is three overlapping ellipses and a rectangle. WindingFill
                // makes every overlap count as inside, and simplified() merges them into a single
                // outline, so one gradient fills it with no seams.
                puff.addEllipse(QPointF(170, 160), 90, 80);
                puff.addEllipse(QPointF(330, 160), 90, 80);
                puff.addEllipse(QPointF(250, 110), 100, 90);
                puff.addRect(QRectF(140, 180, 220, 100));
                puff.setFillRule(Qt::WindingFill);
                QPainterPath whole = puff.simplified();
                p.setBrush(Radial(
                    QPointF(220, 110), 260,
                    {{0, QColor(0xFFFFFF)}, {0.7, QColor(0xF0F0F2)}, {1, QColor(0xCFD2D8)}}));
                p.drawPath(whole);
                p.setPen(QPen(QColor(0xC8CCD4), 3));
                // Two pleat lines run down the puff, slightly inward toward the bottom.
                p.drawLine(QPointF(200, 200), QPointF(205, 280));
                p.drawLine(QPointF(300, 200), QPointF(295, 280));
                p.setPen(Qt::NoPen);
                QPainterPath cuff;
                // The cuff spans y 270 to 346, overlapping the puff's rectangle from 270 to 280 so
                // there is no gap.
                cuff.addRoundedRect(QRectF(130, 270, 240, 76), 14, 14);
                p.setBrush(
                    Linear({0, 270}, {0, 346}, {{0, QColor(0xFFFFFF)}, {1, QColor(0xDADDE2)}}));
                p.drawPath(cuff);
                break;
            }
            case Cap: {
                QPainterPath visor;
                // The cap's visor is drawn before the crown, so the crown's front covers its upper
                // edge.
                visor.moveTo(90, base - 20);
                visor.cubicTo(120, base + 30, 380, base + 30, 410, base - 20);
                visor.cubicTo(360, base - 40, 140, base - 40, 90, base - 20);
                p.setBrush(Linear({0, base - 40}, {0, base + 20},
                                  {{0, Tone(body, 0.8)}, {1, Tone(body, 0.5)}}));
                p.drawPath(visor);
                QPainterPath c;
                c.moveTo(110, base - 26);
                c.cubicTo(100, 110, 400, 110, 390, base - 26);
                c.quadTo(cx, base - 50, 110, base - 26);
                crown(c);
                p.setPen(QPen(WithAlpha(Tone(body, 0.6), 160), 2.5));
                // A seam runs from the button at the top down the crown's centre.
                p.drawLine(QPointF(cx, 120), QPointF(cx, base - 40));
                p.setPen(Qt::NoPen);
                p.setBrush(Tone(body, 0.8));
                p.drawEllipse(QPointF(cx, 120), 10, 6);
                // A round badge on the front.
                p.setBrush(band);
                p.drawEllipse(QPointF(cx, 230), 40, 40);
                // The star is lowered 2 px from the badge centre and filled in the body colour, so
                // it stands out against the badge's band colour.
                p.fillPath(StarPath(QPointF(cx, 232), 28, 12), body);
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Imperialcrown: crowns, tiaras and wreaths in gold, silver and rose gold.
void Crowns(std::vector<DecorationPack>& packs) {
    // Builds the "Imperialcrown" pack on a 440 by 360 canvas centred on x 220. Each style takes
    // one of three paths. Laurel wreaths and tiaras each return early. Every other style is a
    // metal band with optional points, arches and ermine.
    DecorationPack pack{"Imperialcrown", {}};
    struct Style {
        // points is the number of spikes above the band, and 0 means none. The four flags pick
        // arches, ermine, tiara or laurel. Styles with laurel or tiara set ignore the other fields
        // except the colours.
        unsigned metal, gem, gem2;
        int points;
        bool arches, ermine, tiara, laurel;
    };
    const Style styles[] = {
        {0xE2B23A, 0xD0213A, 0x2A5AD8, 0, true, true, false, false},   // imperial crown
        {0xE2B23A, 0x2A9A4A, 0xD0213A, 5, false, false, false, false}, // king's crown
        {0xC8CCD4, 0x3A7AE8, 0xE8F4FF, 0, false, false, true, false},  // silver tiara
        {0xE8B4A0, 0xF27AA8, 0xFFFFFF, 7, false, false, false, false}, // rose gold, pink gems
        {0xE2B23A, 0x7A2AC8, 0xE2B23A, 0, true, false, false, false},  // gold arches, violet
        {0xE2B23A, 0x2AA8A0, 0xFFFFFF, 0, false, false, false, true},  // laurel wreath
        {0xC8CCD4, 0x8A2AD8, 0xFFFFFF, 9, false, false, false, false}, // silver spikes
        {0xE2B23A, 0xFFFFFF, 0xF2C12E, 0, false, false, true, false},  // gold tiara, pearls
        {0xD8A83A, 0xD0213A, 0xF2F2F2, 5, false, true, false, false},  // crown on ermine
        {0xE8B4A0, 0x6AC8F0, 0xFFFFFF, 0, false, false, true, false},  // rose gold tiara
        {0xC8CCD4, 0xD0213A, 0x2A5AD8, 0, true, true, false, false},   // silver imperial
        {0xE2B23A, 0x1E8A3A, 0xD0213A, 3, false, false, false, false}, // small princess crown
    };
    // The bound of 12 must match the size of styles.
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{440, 360, nullptr, {0, 6, 6, 0.32}};
        d.draw = [=](QPainter& p) {
            const QColor metal = Hex(s.metal), gem = Hex(s.gem), gem2 = Hex(s.gem2);
            const double cx = 220, base = 320;
            if (s.laurel) {
                // A wreath seen from the front: two branches running from the front,
                // round the head, to the back; leaves point backwards along them.
                for (int side : {-1, 1}) {
                    QPainterPath branch;
                    // Each branch starts at the front centre and curves out and back to end 150 to
                    // each side and 120 above base. side flips the curve for the second branch.
                    branch.moveTo(cx, base - 10);
                    branch.cubicTo(cx + side * 120, base - 4, cx + side * 200, base - 60,
                                   cx + side * 150, base - 120);
                    p.strokePath(branch, QPen(Tone(metal, 0.7), 6, Qt::SolidLine, Qt::RoundCap));
                    for (int k = 0; k < 14; ++k) {
                        // The 14 leaves sit at t from 0.04 to 0.95 in steps of 0.07 along the
                        // branch.
                        const double t = 0.04 + k * 0.07;
                        const QPointF at = branch.pointAtPercent(t);
                        // angleAtPercent counts degrees counter-clockwise, while QPainter::rotate
                        // turns clockwise on screen. The sign flip lines the leaf's local x axis
                        // up with the branch.
                        const double along = -branch.angleAtPercent(t);
                        for (int flip : {-1, 1}) {
                            p.save();
                            p.translate(at);
                            // The two leaves at each point splay 38 degrees to either side of the
                            // branch.
                            p.rotate(along + flip * 38);
                            QPainterPath leaf;
                            leaf.moveTo(0, 0);
                            // The leaves shrink toward the branch end: length 58 − 1.5k gives 58
                            // at k = 0 and 38.5 at k = 13. The tip control point moves in by k as
                            // well.
                            leaf.quadTo(26 - k, -16, 58 - k * 1.5, 0);
                            leaf.quadTo(26 - k, 16, 0, 0);
                            p.setBrush(Sheen(QRectF(0, -16, 58, 32), metal));
                            p.drawPath(leaf);
                            p.setPen(QPen(Tone(metal, 0.6), 1.2));
                            p.drawLine(QPointF(4, 0), QPointF(50 - k * 1.5, 0));
                            p.setPen(Qt::NoPen);
                            p.restore();
                        }
                    }
                }
                // The gem covers the spot where the two branches meet, and return skips the band
                // drawing.
                Gem(p, QPointF(cx, base - 14), 22, gem);
                return;
            }
            if (s.tiara) {
                QPainterPath t;
                // The tiara base is a crescent. The outer arc runs from x 40 to 400 through a quad
                // control 110 above base, and the inner arc is 24 lower. The ends drop 14 px, so
                // the crescent has thickness.
                t.moveTo(40, base - 10);
                t.quadTo(cx, base - 110, 400, base - 10);
                t.lineTo(392, base + 4);
                t.quadTo(cx, base - 86, 48, base + 4);
                t.closeSubpath();
                p.setBrush(Sheen(t.boundingRect(), metal));
                p.drawPath(t);
                // Filigree peaks rising to the middle.
                for (int k = -3; k <= 3; ++k) {
                    // The seven peaks are spaced 48 apart around cx. Their heights h fall by 34
                    // per step out, giving 150, 116, 82 and 48. Their feet y0 drop by 4.5·k²,
                    // giving 260, 264.5, 278 and 300.5, so the feet follow the crescent's curve.
                    const double x = cx + k * 48, h = 150 - std::abs(k) * 34;
                    const double y0 = base - 60 + std::abs(k) * std::abs(k) * 4.5;
                    QPainterPath peak;
                    peak.moveTo(x - 26, y0);
                    // Each peak is an open arch stroked 6 px wide from x − 26 to x + 26. Its apex
                    // is at y0 − h, where a pearl is placed.
                    peak.quadTo(x - 26, y0 - h * 0.5, x, y0 - h);
                    peak.quadTo(x + 26, y0 - h * 0.5, x + 26, y0);
                    p.strokePath(peak, QPen(QBrush(Sheen(peak.boundingRect(), metal)), 6,
                                            Qt::SolidLine, Qt::RoundCap));
                    Bead(p, QPointF(x, y0 - h), 9, gem2);
                    // The centre peak carries a 26 px gem at 45% of its height. The outer peaks
                    // carry 10 px gems at 40%.
                    if (k == 0)
                        Gem(p, QPointF(x, y0 - h * 0.45), 26, gem);
                    else
                        Gem(p, QPointF(x, y0 - h * 0.4), 10, gem);
                }
                return;
            }
            // Band.
            QPainterPath band;
            // The band's top edge runs from (80, 250) to (360, 250), bowing down via a quad at
            // base − 40. The bottom edge runs back from 366 to 74 at base − 14, bowing further
            // down. Together they give the band a front-facing curve.
            band.moveTo(80, base - 70);
            band.quadTo(cx, base - 40, 360, base - 70);
            band.lineTo(366, base - 14);
            band.quadTo(cx, base + 16, 74, base - 14);
            band.closeSubpath();
            QPainterPath body = band;
            // The points are drawn before the band, so the band covers their feet.
            if (s.points > 0) {
                // Points rising from the band, each with a pearl.
                const int n = s.points;
                QPainterPath pts;
                pts.moveTo(80, base - 70);
                for (int k = 0; k < n; ++k) {
                    // The band top from x 80 to 360 is cut into n equal segments, each 280/n wide,
                    // and each point's tip is above its segment's middle.
                    const double x0 = 80 + 280.0 * k / n, x1 = 80 + 280.0 * (k + 1) / n;
                    const double tipX = (x0 + x1) / 2,
                                 tipY = base - 220 + std::abs(tipX - cx) * 0.35;
                    pts.lineTo(tipX, tipY);
                    // Each valley between points drops back to the band's top line at base − 70.
                    pts.lineTo(x1, base - 70 + (k + 1 < n ? 30 : 0) * 0 +
                                       6 * std::sin((k + 1) * kPi / n) * 0);
                }
                // The points path closes with the same quad as the band's top edge, so its lower
                // edge sits exactly on the band.
                pts.quadTo(cx, base - 40, 80, base - 70);
                p.setBrush(Sheen(pts.boundingRect(), metal, false));
                p.drawPath(pts);
                Highlight(p, pts, QPointF(cx - 60, base - 140), QSizeF(120, 120), 90);
                for (int k = 0; k < n; ++k) {
                    // This recomputes the same tip positions as the loop above, so the pearls sit
                    // 4 px above each tip.
                    const double tipX = 80 + 280.0 * (k + 0.5) / n,
                                 tipY = base - 220 + std::abs(tipX - cx) * 0.35;
                    Bead(p, QPointF(tipX, tipY - 4), 12, QColor(0xF8F4EC));
                    // The gems sit well below the tips, near base − 110, and alternate gem and
                    // gem2 by index.
                    Gem(p, QPointF(tipX, base - 110 + std::abs(tipX - cx) * 0.1), 11,
                        k % 2 ? gem2 : gem);
                }
            }
            if (s.arches) {
                // Velvet cap, arches over it, an orb and cross on top.
                QPainterPath cap;
                cap.moveTo(88, base - 66);
                cap.cubicTo(90, 60, 350, 60, 352, base - 66);
                cap.quadTo(cx, base - 40, 88, base - 66);
                p.setBrush(Radial(QPointF(cx - 40, 120), 220,
                                  {{0, Tone(gem, 1.3)}, {1, Tone(gem, 0.55)}}));
                p.drawPath(cap);
                // Four arches rise from the band top at x 100, 160, 280 and 340. They meet just
                // under the orb at (cx, 74). All four share one Sheen box so the lighting matches
                // across them.
                for (double x : {100.0, 160.0, 280.0, 340.0}) {
                    QPainterPath arch;
                    arch.moveTo(x, base - 66);
                    // The two inner control points sit 10% of the way from each end toward the
                    // centre, and both lie near y 70 to 80. This gives a tall, rounded sweep.
                    arch.cubicTo(x + (cx - x) * 0.1, 80, cx - (cx - x) * 0.1, 70, cx, 74);
                    p.strokePath(arch, QPen(QBrush(Sheen(QRectF(80, 60, 280, 200), metal, false)),
                                            14, Qt::SolidLine, Qt::RoundCap));
                    for (double t = 0.15; t < 0.95; t += 0.16)
                        Bead(p, arch.pointAtPercent(t), 4.5, QColor(0xF8F4EC), 0.8);
                }
                // The orb sits at (cx, 56), with a cross above it made of a 10 by 34 upright and a
                // 30 by 9 bar.
                Bead(p, QPointF(cx, 56), 22, metal);
                p.setBrush(Sheen(QRectF(cx - 20, 0, 40, 40), metal, false));
                p.drawRect(QRectF(cx - 5, 2, 10, 34));
                p.drawRect(QRectF(cx - 15, 12, 30, 9));
            }
            // The band is painted after the points and arches, so it covers their lower ends.
            p.setBrush(Sheen(band.boundingRect(), metal));
            p.drawPath(band);
            for (int k = 0; k < 7; ++k) {
                // There are seven jewels, 37 apart, from x 108 to 330. Their y rises slightly
                // toward the ends following the band's curve. For example, x 108 gives y about 277
                // and x 219 gives about 286.
                const double x = 108 + k * 37,
                             y = base - 42 + std::pow((x - cx) / 140, 2) * -14 + 8;
                // Odd k gets a pearl. Even k gets a gem: k 0 and 4 use gem, k 2 and 6 use gem2.
                if (k % 2)
                    Bead(p, QPointF(x, y), 7, QColor(0xF8F4EC));
                else
                    Gem(p, QPointF(x, y), k == 3 ? 17 : 13, k % 4 ? gem2 : gem);
            }
            if (s.ermine) {
                QPainterPath fur;
                // The ermine roll lies under the band, from y base − 22 down to base + 18 at the
                // ends. Its curve matches the band's bottom bow.
                fur.moveTo(64, base - 22);
                fur.quadTo(cx, base + 10, 376, base - 22);
                fur.lineTo(380, base + 18);
                fur.quadTo(cx, base + 50, 60, base + 18);
                fur.closeSubpath();
                p.setBrush(Linear({0, base - 20}, {0, base + 40},
                                  {{0, QColor(0xFFFFFF)}, {1, QColor(0xDADDE4)}}));
                p.drawPath(fur);
                p.setBrush(QColor(0x1A1A1A));
                for (int k = 0; k < 8; ++k) {
                    const double x = 90 + k * 37;
                    // The eight tails sit 37 apart, from x 90 to 349. Each y is pulled down by up
                    // to 8 px, more toward cx, to follow the fur's curve. For example, x 90 gives
                    // y about 328.7, while x 238 gives about 333.9.
                    const double y = base + 6 + 16 * (1 - std::pow((x - cx) / 160, 2)) * 0.5;
                    QPainterPath tail;
                    tail.moveTo(x, y - 6);
                    tail.lineTo(x - 4, y + 6);
                    tail.lineTo(x + 4, y + 6);
                    tail.closeSubpath();
                    p.drawPath(tail);
                }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Wig: hair seen from the front round an open face, with strands and a sheen.
void Wigs(std::vector<DecorationPack>& packs) {
    // Builds the "Wig" pack on a 480 by 600 canvas centred on x 240. Each wig is an outer
    // silhouette with a face and neck cut out and a fringe added back. It is then shaded and given
    // strands or curls and a crown sheen, all clipped to that hair shape.
    DecorationPack pack{"Wig", {}};
    enum Kind { Long, Bob, Curly, Pigtails, Bun, Afro, Wavy, Pixie };
    struct Style {
        Kind kind;
        unsigned color;
    };
    const Style styles[] = {{Long, 0xE2B86A},     {Bob, 0x2A1E1A},   {Curly, 0xB04A26},
                            {Pigtails, 0xF28AB8}, {Bun, 0x6B4226},   {Afro, 0x1E1614},
                            {Wavy, 0x8A5A2E},     {Pixie, 0xD8D8E2}, {Long, 0x3A5AD8},
                            {Bob, 0xE8C87A},      {Wavy, 0x8A4AC8},  {Curly, 0xF0A040}};
    // The bound of 12 must match the size of styles.
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{480, 600, nullptr, {0, 6, 6, 0.28}};
        d.draw = [=](QPainter& p) {
            const QColor c = Hex(s.color);
            const double cx = 240;
            // The face opening: forehead to chin.
            QPainterPath face;
            // The face opening is centred at (240, 300), with radii 118 by 160. It spans x 122 to
            // 358 and y 140 to 460.
            face.addEllipse(QPointF(cx, 300), 118, 160);
            QPainterPath outer;
            switch (s.kind) {
            // Long and Wavy share one silhouette reaching to y 590. Only the strands drawn later
            // tell them apart.
            case Long:
            case Wavy:
                outer.moveTo(cx, 40);
                outer.cubicTo(380, 40, 420, 200, 410, 330);
                outer.cubicTo(405, 450, 440, 540, 430, 590);
                outer.lineTo(50, 590);
                outer.cubicTo(40, 540, 75, 450, 70, 330);
                outer.cubicTo(60, 200, 100, 40, cx, 40);
                break;
            case Bob:
                outer.moveTo(cx, 50);
                outer.cubicTo(390, 50, 410, 220, 400, 400);
                outer.quadTo(398, 436, 360, 432);
                outer.lineTo(120, 432);
                outer.quadTo(82, 436, 80, 400);
                outer.cubicTo(70, 220, 90, 50, cx, 50);
                break;
            case Pixie:
                outer.moveTo(cx, 70);
                outer.cubicTo(370, 70, 380, 200, 370, 300);
                outer.lineTo(350, 320);
                outer.lineTo(130, 320);
                outer.lineTo(110, 300);
                outer.cubicTo(100, 200, 110, 70, cx, 70);
                break;
            case Curly:
            case Afro: {
                // Afro is a larger ellipse set higher than Curly: 225 by 235 at y 260, against 200
                // by 260 at y 300.
                const double r = s.kind == Afro ? 225 : 200, cy = s.kind == Afro ? 260 : 300;
                outer.addEllipse(QPointF(cx, cy), r, s.kind == Afro ? 235 : 260);
                break;
            }
            case Pigtails:
            case Bun:
                outer.moveTo(cx, 80);
                outer.cubicTo(370, 80, 380, 220, 362, 340);
                outer.lineTo(118, 340);
                outer.cubicTo(100, 220, 110, 80, cx, 80);
                break;
            }
            if (s.kind == Pigtails) {
                // Each pigtail is a closed teardrop hanging from y 150 to 560, 170 off-centre. It
                // is added to outer as an extra subpath.
                for (int side : {-1, 1}) {
                    QPainterPath tail;
                    const double x = cx + side * 170;
                    tail.moveTo(x - side * 10, 150);
                    tail.cubicTo(x + side * 120, 180, x + side * 90, 420, x + side * 40, 560);
                    tail.cubicTo(x - side * 10, 440, x - side * 30, 300, x - side * 10, 150);
                    outer.addPath(tail);
                }
            }
            if (s.kind == Bun) outer.addEllipse(QPointF(cx, 60), 80, 58);
            // WindingFill, then simplified(), merges the base shape, the pigtails or the bun into
            // one outline. This lets the later boolean operations and the single gradient treat
            // them as one hair shape.
            outer.setFillRule(Qt::WindingFill);
            outer = outer.simplified();
            // A fringe over the forehead, then the opening below it.
            QPainterPath fringe;
            // The fringe is a cap over the forehead. Its lower edge dips to about y 196 at the
            // centre and returns to y 250 at x 110 and 370.
            fringe.moveTo(110, 250);
            fringe.cubicTo(120, 120, 360, 120, 370, 250);
            fringe.cubicTo(330, 200, 300, 190, 250, 196);
            fringe.cubicTo(200, 190, 150, 220, 110, 250);
            // Below the face the hair falls behind the shoulders: the neck stays clear.
            QPainterPath neck;
            // The neck is a rounded rectangle from x 148 to 332 and y 300 to 620, joined to the
            // face. Subtracting both keeps the throat and the area below the chin free of hair.
            neck.addRoundedRect(QRectF(cx - 92, 300, 184, 320), 40, 40);
            face = face.united(neck);
            // Hair is the outer shape minus the face and neck, with the part of the fringe inside
            // outer added back. The fringe covers the top of the face opening, but never reaches
            // past the silhouette.
            QPainterPath hair = outer.subtracted(face).united(fringe.intersected(outer));
            p.setBrush(
                Linear({0, 40}, {0, 600}, {{0, Tone(c, 1.15)}, {0.5, c}, {1, Tone(c, 0.7)}}));
            p.drawPath(hair);
            // Shade where the hair falls behind the face.
            p.save();
            // The clip holds until the restore after the sheen, so the shading, curls or strands
            // and the sheen all stay within the hair.
            p.setClipPath(hair);
            // The shadow is clear out to 55% of the radius, then fades from alpha 70 to nothing at
            // the edge. This darkens the ring of hair just around the face.
            p.setBrush(Radial(QPointF(cx, 330), 200,
                              {{0.55, QColor(0, 0, 0, 70)}, {1, QColor(0, 0, 0, 0)}}));
            p.drawEllipse(QPointF(cx, 330), 200, 220);
            // The seed depends on the style index, and the curls and both strand loops draw from
            // this one rng in sequence.
            Rng rng(4000 + i);
            const bool curls = s.kind == Curly || s.kind == Afro;
            if (curls) {
                // 900 random arcs are scattered over the whole canvas, and the clip keeps only
                // those on the hair. drawArc takes angles in sixteenths of a degree, hence the
                // factors of 16.
                for (int k = 0; k < 900; ++k) {
                    const QPointF at(rng.Range(0, 480), rng.Range(0, 600));
                    const double r = rng.Range(7, 15);
                    p.setPen(QPen(WithAlpha(Tone(c, rng.Range(0.6, 1.5)), rng.Int(90, 200)),
                                  rng.Range(1.5, 3)));
                    p.setBrush(Qt::NoBrush);
                    p.drawArc(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), rng.Int(0, 360) * 16,
                              rng.Int(150, 260) * 16);
                }
            } else {
                for (int k = 0; k < 420; ++k) {
                    // Strands from the parting at the crown, sweeping down the sides.
                    const double side = rng.Uniform() < 0.5 ? -1 : 1;
                    const double spread = rng.Range(0.0, 1.0);
                    QPainterPath strand;
                    const QPointF top(cx + side * rng.Range(0, 14), s.kind == Bun ? 60 : 60);
                    // The strand's end is 40 to 240 px off-centre depending on spread, so the ends
                    // cover the whole canvas width.
                    const double xEnd = cx + side * (40 + spread * 200);
                    strand.moveTo(top);
                    if (s.kind == Wavy) {
                        // Wavy strands reach the ear line at y 330 first. A second cubic then
                        // swings 40 px each way before ending at y 600, which makes the wave.
                        strand.cubicTo(cx + side * spread * 260, 120, xEnd + side * 30, 260, xEnd,
                                       330);
                        strand.cubicTo(xEnd - side * 40, 400, xEnd + side * 40, 480, xEnd, 600);
                    } else {
                        strand.cubicTo(cx + side * spread * 260, 110, xEnd + side * 10, 220, xEnd,
                                       600);
                    }
                    p.setPen(QPen(WithAlpha(Tone(c, rng.Range(0.65, 1.45)), rng.Int(60, 160)),
                                  rng.Range(1, 2.6)));
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(strand);
                }
                for (int k = 0; k < 120; ++k) { // fringe strands
                    const double x = rng.Range(110, 370);
                    QPainterPath strand;
                    // Each fringe strand starts near the parting, pulled 70% toward cx at y 120,
                    // and falls to about y 250 within 10 px of its chosen x.
                    strand.moveTo(cx + (x - cx) * 0.3, 120);
                    strand.quadTo(x, 150, x + rng.Range(-10, 10), 250);
                    p.setPen(QPen(WithAlpha(Tone(c, rng.Range(0.6, 1.4)), rng.Int(60, 160)),
                                  rng.Range(1, 2.4)));
                    p.drawPath(strand);
                }
            }
            p.setPen(Qt::NoPen);
            // The sheen: a light ring across the crown.
            p.setBrush(Qt::NoBrush);
            // Four arcs are laid along the same path with pen widths 40, 31, 22 and 13, each at
            // alpha 14. The middle of the band is covered by all four, so the sheen is brightest
            // along its centre line.
            for (int k = 0; k < 4; ++k) {
                p.setPen(QPen(QColor(255, 255, 255, 14), 40 - k * 9, Qt::SolidLine, Qt::RoundCap));
                // Qt counts these angles counter-clockwise from three o'clock, so 40 to 140
                // degrees is the top of the 280 by 240 ellipse, across the crown.
                p.drawArc(QRectF(100, 84, 280, 240), 40 * 16, 100 * 16);
            }
            p.setPen(Qt::NoPen);
            p.restore();
            // The hair ties are drawn after restore, so they are not clipped and can overlap the
            // hair edge.
            if (s.kind == Pigtails) {
                for (int side : {-1, 1}) {
                    p.setBrush(Hex(0x3AB8E8));
                    p.drawEllipse(QPointF(cx + side * 168, 166), 22, 18);
                }
            }
            if (s.kind == Bun) {
                p.setPen(QPen(WithAlpha(Tone(c, 0.6), 160), 3));
                p.setBrush(Qt::NoBrush);
                // Five nested arcs shrink and step down toward the bun's centre, drawn over the
                // upper part of the bun.
                for (int k = 0; k < 5; ++k)
                    p.drawArc(QRectF(cx - 70 + k * 8, 14 + k * 6, 140 - k * 16, 90 - k * 12),
                              20 * 16, 140 * 16);
                p.setPen(Qt::NoPen);
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Headdress: headbands with ears, horns, flowers and halos.
void Headdresses(std::vector<DecorationPack>& packs) {
    // Builds the "Headdress" pack on a 480 by 400 canvas centred on x 240. Picture i is the Kind
    // with value i and uses colors[i]. Most kinds first draw a shared headband arc and place their
    // decorations along it or above it.
    DecorationPack pack{"Headdress", {}};
    enum Kind {
        FlowerCrown,
        Bunny,
        Cat,
        Devil,
        Halo,
        Antlers,
        Unicorn,
        BowBand,
        Feathers,
        Mouse,
        Leaves,
        Boppers
    };
    // There is one colour per Kind, in the enum's order. Reordering either list changes which
    // colour each headdress gets.
    const unsigned colors[] = {0xF28AB8, 0xF4F0F0, 0x2A2A2E, 0xD0213A, 0xF2C12E, 0x8A5A2E,
                               0xF8F0FF, 0xE8405A, 0x2A6AD8, 0x1A1A1A, 0x4E9A3A, 0xA070E8};
    for (int i = 0; i < 12; ++i) {
        // The cast relies on the enum listing exactly 12 kinds in picture order, starting at 0.
        const Kind kind = Kind(i);
        const QColor c = Hex(colors[i]);
        Decoration d{480, 400, nullptr, {0, 6, 6, 0.3}};
        d.draw = [=](QPainter& p) {
            const double cx = 240, base = 360;
            // Strokes a 16 px band along an arc from (60, 360) up over the head and back down to
            // (420, 360), and returns the arc. FlowerCrown and Leaves use that arc with
            // pointAtPercent to place items along it.
            auto headband = [&](const QColor& col) {
                QPainterPath band;
                band.moveTo(60, base);
                band.cubicTo(70, 200, 410, 200, 420, base);
                p.strokePath(band, QPen(QBrush(Sheen(QRectF(60, 230, 360, 40), col)), 16,
                                        Qt::SolidLine, Qt::RoundCap));
                return band;
            };
            switch (kind) {
            case FlowerCrown: {
                QPainterPath band = headband(Hex(0x5A8A3A));
                // The seed is a fixed constant, not based on i; FlowerCrown occurs once in the
                // list.
                Rng rng(5000);
                for (int k = 0; k < 9; ++k) {
                    // Nine leaf pairs sit at t from 0.08 to 0.92 in steps of 0.105. The second
                    // leaf of each pair is turned 160 degrees from the first.
                    const QPointF at = band.pointAtPercent(0.08 + k * 0.105);
                    for (int l = 0; l < 2; ++l) {
                        p.save();
                        p.translate(at);
                        p.rotate(rng.Range(-80, 80) + l * 160);
                        QPainterPath leaf;
                        leaf.moveTo(0, 0);
                        leaf.quadTo(14, -22, 0, -48);
                        leaf.quadTo(-14, -22, 0, 0);
                        p.fillPath(leaf, Hex(0x5EA84A));
                        p.restore();
                    }
                }
                const unsigned fl[] = {0xF28AB8, 0xFFFFFF, 0xF2C12E, 0xF27A6A, 0xC8A0F0};
                // Seven flowers sit at t from 0.12 to about 0.88. Even k gets the larger size, 40,
                // and odd k 30. The flower colour cycles through fl by k % 5.
                for (int k = 0; k < 7; ++k)
                    SimpleFlower(p, band.pointAtPercent(0.12 + k * 0.127), k % 2 ? 30 : 40,
                                 Hex(fl[k % 5]), Hex(0xF2C12E), k % 2 ? 5 : 6);
                break;
            }
            case Bunny:
            case Cat:
            case Devil:
            case Mouse:
            case Unicorn: {
                for (int side : {-1, 1}) {
                    // Each ear's foot is 110 either side of centre at y 236, just above the
                    // headband.
                    const QPointF foot(cx + side * 110, 236);
                    QPainterPath ear;
                    if (kind == Bunny) {
                        ear.moveTo(foot + QPointF(-30, 10));
                        // The bunny ear is one cubic from 30 left of the foot to 34 right, peaking
                        // about 200 above it. The side term tilts each ear outward.
                        ear.cubicTo(foot + QPointF(-60 + side * 30, -200),
                                    foot + QPointF(40 + side * 30, -230), foot + QPointF(34, 10));
                    } else if (kind == Cat || kind == Unicorn) {
                        ear.moveTo(foot + QPointF(-46, 12));
                        // Cat and unicorn ears are two quads meeting at a tip 120 above the foot
                        // and 30 out to the side.
                        ear.quadTo(foot + QPointF(side * 20 - 10, -60),
                                   foot + QPointF(side * 30, -120));
                        ear.quadTo(foot + QPointF(side * 10 + 30, -40), foot + QPointF(46, 12));
                    } else if (kind == Devil) {
                        ear.moveTo(foot + QPointF(-26, 10));
                        // The devil horn rises and bends outward to a tip 70 out and 130 up. A
                        // second cubic returns inside it, so the horn tapers.
                        ear.cubicTo(foot + QPointF(-30, -60), foot + QPointF(side * 60, -80),
                                    foot + QPointF(side * 70, -130));
                        ear.cubicTo(foot + QPointF(side * 20, -70), foot + QPointF(30, -30),
                                    foot + QPointF(26, 10));
                    } else {
                        // The mouse ear is a circle of radius 72, its centre shifted 20 outward
                        // and 60 up from the foot.
                        ear.addEllipse(foot + QPointF(side * 20, -60), 72, 72);
                    }
                    ear.closeSubpath();
                    // Devil horns get a Sheen fill, and the other ears a radial gradient. The
                    // gradient centre is offset 20 left and 30 up from the ear's middle.
                    p.setBrush(kind == Devil
                                   ? QBrush(Sheen(ear.boundingRect(), c, false))
                                   : QBrush(Radial(ear.boundingRect().center() - QPointF(20, 30),
                                                   160, {{0, Tone(c, 1.2)}, {1, Tone(c, 0.8)}})));
                    p.drawPath(ear);
                    if (kind == Bunny || kind == Cat || kind == Unicorn) {
                        QTransform shrink;
                        // The inner ear is the same path scaled to 55% width and 70% height about
                        // a point 14 px below the ear's centre, so the pink lining sits low inside
                        // the ear.
                        const QPointF ce = ear.boundingRect().center() + QPointF(0, 14);
                        shrink.translate(ce.x(), ce.y());
                        shrink.scale(0.55, 0.7);
                        shrink.translate(-ce.x(), -ce.y());
                        p.setBrush(Hex(0xF6A8C0));
                        p.drawPath(shrink.map(ear));
                    }
                    Highlight(p, ear, ear.boundingRect().center() - QPointF(10, 30), QSizeF(40, 80),
                              90);
                }
                // The headband is drawn after the ears, so it covers their feet. Unicorn and Mouse
                // get fixed band colours, and the other kinds a Tone of their own colour.
                headband(kind == Unicorn ? Hex(0xC8A0F0)
                         : kind == Mouse ? Hex(0xD0213A)
                                         : Tone(c, 0.9));
                if (kind == Unicorn) {
                    QPainterPath horn;
                    // The horn is a triangle from a 64 px base at y 226 to its tip at (cx, 40).
                    horn.moveTo(cx - 32, 226);
                    horn.lineTo(cx, 40);
                    horn.lineTo(cx + 32, 226);
                    horn.closeSubpath();
                    p.setBrush(Sheen(horn.boundingRect(), Hex(0xF2C14A), false));
                    p.drawPath(horn);
                    p.setPen(QPen(Hex(0xB08020), 4, Qt::SolidLine, Qt::RoundCap));
                    for (int k = 0; k < 5; ++k) {
                        // hw grows linearly from 0 at the tip (y 40) toward 30 at y 226, so each
                        // stripe stays just inside the horn's sides. For example, y 200 gives hw
                        // of about 25.8. Each stripe slants 16 px.
                        const double y = 200 - k * 34, hw = 30 * (y - 40) / 186;
                        p.drawLine(QPointF(cx - hw, y + 8), QPointF(cx + hw, y - 8));
                    }
                    p.setPen(Qt::NoPen);
                    SimpleFlower(p, {cx - 70, 232}, 30, Hex(0xF6A8C0), Hex(0xF2C12E));
                    SimpleFlower(p, {cx + 70, 232}, 30, Hex(0xA8D8F6), Hex(0xF2C12E));
                }
                if (kind == Mouse) {
                    QPainterPath bow;
                    // Two loops leave and return to the centre line, forming a bow. The knot
                    // ellipse at (cx, 232) covers the join.
                    bow.moveTo(cx, 220);
                    bow.cubicTo(cx - 60, 160, cx - 100, 250, cx - 80, 270);
                    bow.cubicTo(cx - 60, 280, cx - 30, 240, cx, 230);
                    bow.cubicTo(cx + 30, 240, cx + 60, 280, cx + 80, 270);
                    bow.cubicTo(cx + 100, 250, cx + 60, 160, cx, 220);
                    p.setBrush(Sheen(bow.boundingRect(), Hex(0xD0213A)));
                    p.drawPath(bow);
                    p.setBrush(QColor(255, 255, 255, 230));
                    for (QPointF dot : {QPointF(cx - 60, 236), QPointF(cx - 40, 256),
                                        QPointF(cx + 55, 236), QPointF(cx + 40, 258)})
                        p.drawEllipse(dot, 6, 6);
                    p.setBrush(Tone(Hex(0xD0213A), 0.8));
                    p.drawEllipse(QPointF(cx, 232), 16, 14);
                }
                break;
            }
            case Halo: {
                p.setBrush(Qt::NoBrush);
                // Six glow rings are stacked on the same ellipse with pen widths 40 down to 15,
                // each at alpha 30. The glow is strongest near the ring.
                for (int k = 0; k < 6; ++k) {
                    p.setPen(QPen(QColor(255, 230, 120, 30), 40 - k * 5));
                    p.drawEllipse(QPointF(cx, 200), 170, 50);
                }
                p.setPen(QPen(QBrush(Sheen(QRectF(60, 150, 360, 100), c)), 16));
                p.drawEllipse(QPointF(cx, 200), 170, 50);
                p.setPen(QPen(QColor(255, 255, 230, 200), 4));
                // The arc runs from 200 to 340 degrees. Qt measures angles counter-clockwise, so
                // this passes 270, the bottom, and lights the ring's front lower edge.
                p.drawArc(QRectF(cx - 170, 150, 340, 100), 200 * 16, 140 * 16);
                p.setPen(Qt::NoPen);
                break;
            }
            case Antlers: {
                headband(Hex(0x6A3A1E));
                for (int side : {-1, 1}) {
                    // The pen's Sheen spans the whole upper canvas, so both antlers share one
                    // lighting.
                    QPen pen(QBrush(Sheen(QRectF(0, 0, 480, 300), c, false)), 18, Qt::SolidLine,
                             Qt::RoundCap);
                    QPainterPath a;
                    const QPointF foot(cx + side * 100, 236);
                    // One path holds the main beam and three tines as separate subpaths started by
                    // moveTo, and a single strokePath draws them all with the same pen.
                    a.moveTo(foot);
                    a.cubicTo(foot + QPointF(side * 10, -80), foot + QPointF(side * 80, -120),
                              foot + QPointF(side * 120, -200));
                    a.moveTo(foot + QPointF(side * 18, -70));
                    a.quadTo(foot + QPointF(side * -20, -120), foot + QPointF(side * -10, -170));
                    a.moveTo(foot + QPointF(side * 60, -120));
                    a.quadTo(foot + QPointF(side * 50, -170), foot + QPointF(side * 50, -210));
                    a.moveTo(foot + QPointF(side * 90, -150));
                    a.quadTo(foot + QPointF(side * 150, -150), foot + QPointF(side * 170, -170));
                    p.strokePath(a, pen);
                }
                p.setBrush(Hex(0x4E9A3A));
                // Two leaves and a berry sit on the band between the antlers.
                for (int side : {-1, 1})
                    p.drawEllipse(QPointF(cx + side * 60, 228), 22, 12);
                Bead(p, {cx, 226}, 18, Hex(0xD0213A));
                break;
            }
            case BowBand: {
                headband(c);
                QPainterPath bow;
                // The right loop and the left loop both start and end at (cx + 60, 200), so the
                // bow is centred 60 right of the head's middle. The knot ellipse covers their
                // meeting point.
                bow.moveTo(cx + 60, 200);
                bow.cubicTo(cx + 20, 110, cx + 190, 90, cx + 170, 200);
                bow.cubicTo(cx + 190, 290, cx + 30, 260, cx + 60, 200);
                bow.moveTo(cx + 60, 200);
                QPainterPath left;
                left.moveTo(cx + 60, 200);
                left.cubicTo(cx + 100, 110, cx - 70, 90, cx - 50, 200);
                left.cubicTo(cx - 70, 290, cx + 90, 260, cx + 60, 200);
                for (const QPainterPath* loop : {&bow, &left}) {
                    p.setBrush(Sheen(loop->boundingRect(), c));
                    p.drawPath(*loop);
                }
                p.setBrush(Tone(c, 0.8));
                p.drawEllipse(QPointF(cx + 60, 200), 24, 28);
                // The highlight is placed on the right loop only.
                Highlight(p, bow, QPointF(cx + 120, 160), QSizeF(60, 40));
                break;
            }
            case Feathers: {
                Rng rng(5100);
                // Five feathers fan from (cx + 70, 250), turned from −40 to 32 degrees in
                // 18-degree steps. Even k uses the fixed second colour and odd k the style colour.
                for (int k = 0; k < 5; ++k) {
                    p.save();
                    p.translate(cx + 70, 250);
                    p.rotate(-40 + k * 18);
                    QPainterPath f;
                    f.moveTo(0, 0);
                    f.cubicTo(40, -80, 30, -180, 0, -230);
                    f.cubicTo(-30, -180, -40, -80, 0, 0);
                    const QColor fc = k % 2 ? c : Hex(0x1A2A5A);
                    p.setBrush(Linear({0, 0}, {0, -230}, {{0, Tone(fc, 0.6)}, {1, Tone(fc, 1.3)}}));
                    p.drawPath(f);
                    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
                    p.drawLine(QPointF(0, 0), QPointF(0, -220));
                    // Each feather gets 20 barb pairs, 10 apart. They start at the shaft and reach
                    // 18 to 30 px out and 14 up, with random lengths from the rng seeded 5100.
                    for (int b = 0; b < 20; ++b) {
                        const double y = -20 - b * 10;
                        p.drawLine(QPointF(0, y), QPointF(rng.Range(-30, -18), y - 14));
                        p.drawLine(QPointF(0, y), QPointF(rng.Range(18, 30), y - 14));
                    }
                    p.setPen(Qt::NoPen);
                    p.restore();
                }
                p.setBrush(Radial({cx + 60, 250}, 80, {{0, Tone(c, 1.2)}, {1, Tone(c, 0.6)}}));
                // The base ellipse and gem are drawn after the feathers, covering their roots.
                p.drawEllipse(QPointF(cx + 70, 262), 80, 34);
                Gem(p, {cx + 70, 256}, 20, Hex(0xE8F4FF));
                break;
            }
            case Leaves: {
                QPainterPath band = headband(Hex(0x8A6A3A));
                for (int k = 0; k < 26; ++k) {
                    // 26 leaves sit at t from 0.02 to about 0.945 in steps of 0.037.
                    const double t = 0.02 + k * 0.037;
                    const QPointF at = band.pointAtPercent(t);
                    p.save();
                    p.translate(at);
                    // The leaf is built pointing up (negative y). Negating angleAtPercent aligns
                    // its frame with the band. The −90 and the alternating ±50 make neighbouring
                    // leaves lean to opposite sides.
                    p.rotate(-band.angleAtPercent(t) + (k % 2 ? -50 : 50) - 90);
                    QPainterPath leaf;
                    leaf.moveTo(0, 0);
                    leaf.quadTo(16, -26, 0, -56);
                    leaf.quadTo(-16, -26, 0, 0);
                    p.setBrush(Linear({0, 0}, {0, -56}, {{0, Tone(c, 0.8)}, {1, Tone(c, 1.3)}}));
                    p.drawPath(leaf);
                    p.restore();
                }
                for (int k = 0; k < 6; ++k)
                    Bead(p, band.pointAtPercent(0.2 + k * 0.12), 9, Hex(0xD0213A));
                break;
            }
            case Boppers: {
                headband(c);
                for (int side : {-1, 1}) {
                    QPainterPath spring;
                    const QPointF foot(cx + side * 80, 226);
                    spring.moveTo(foot);
                    for (int k = 1; k <= 12; ++k)
                        spring.lineTo(foot + QPointF(side * k * 5 + (k % 2 ? -10 : 10), -k * 12));
                    p.strokePath(
                        spring, QPen(Hex(0x2A2A2E), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    // The star is centred 60 out and 150 up from the foot, near the spring's last
                    // point at 60 ± 10 out and 144 up. It is drawn afterward, so it covers the
                    // spring's end.
                    const QPointF tip = foot + QPointF(side * 60, -150);
                    QPainterPath star = StarPath(tip, 46, 20);
                    p.setBrush(Sheen(star.boundingRect(), Hex(0xF2C12E)));
                    p.drawPath(star);
                    Highlight(p, star, tip - QPointF(10, 12), QSizeF(36, 30));
                }
                break;
            }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Mask: masquerade masks over the eyes, some with feathers or cat ears.
void Masks(std::vector<DecorationPack>& packs) {
    // Builds the "Mask" pack on a 500 by 340 canvas, with the mask centred on (250, 220). The
    // outline depends on kind, with cat ears added for kind 2. Eye holes are cut out, and
    // feathers, lace, trim, glitter and antenna arcs are layered on by kind.
    DecorationPack pack{"Mask", {}};
    struct Style {
        unsigned body, trim;
        int kind; // 0 masquerade, 1 feathers, 2 cat, 3 butterfly, 4 hero band, 5 lace
    };
    // Each kind appears twice in the list, with different colours.
    const Style styles[] = {
        {0x1A1A1E, 0xE2B23A, 0}, {0xB01E3A, 0xE2B23A, 1}, {0x5A2A8A, 0xC8CCD4, 2},
        {0x2A8AD8, 0xF4F0FF, 3}, {0xD0213A, 0xD0213A, 4}, {0x1A1A1E, 0x1A1A1E, 5},
        {0xF4F0E8, 0xE2B23A, 1}, {0x1E7A5A, 0xE2B23A, 0}, {0xF28AB8, 0xFFFFFF, 2},
        {0xE8A030, 0x6A2A1A, 3}, {0x1A2A6A, 0xF2C12E, 4}, {0x8A1E4A, 0xE8B4A0, 5}};
    // The bound of 12 must match the size of styles.
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i];
        Decoration d{500, 340, nullptr, {0, 6, 6, 0.32}};
        d.draw = [=](QPainter& p) {
            const QColor body = Hex(s.body), trim = Hex(s.trim);
            const double cx = 250, cy = 220;
            QPainterPath mask;
            if (s.kind == 3) { // butterfly wings
                for (int side : {-1, 1}) {
                    QPainterPath w;
                    // Each wing starts at (cx, cy − 10) and ends at (cx, cy + 40), so the two
                    // wings meet in a strip down the middle.
                    w.moveTo(cx, cy - 10);
                    w.cubicTo(cx + side * 80, cy - 120, cx + side * 240, cy - 140, cx + side * 230,
                              cy - 20);
                    w.cubicTo(cx + side * 220, cy + 60, cx + side * 120, cy + 90, cx, cy + 40);
                    w.closeSubpath();
                    mask.addPath(w);
                }
            } else if (s.kind == 4) { // a hero's band
                // The hero band stretches almost edge to edge, from x 30 to 470. Its lower edge
                // curves down to cy + 40 at the centre over the nose.
                mask.moveTo(30, cy - 40);
                mask.cubicTo(150, cy - 80, 350, cy - 80, 470, cy - 40);
                mask.lineTo(470, cy + 30);
                mask.cubicTo(350, cy + 10, 300, cy + 40, cx, cy + 40);
                mask.cubicTo(200, cy + 40, 150, cy + 10, 30, cy + 30);
                mask.closeSubpath();
            } else {
                // The masquerade outline starts at the top centre and traces the right half. It
                // then rises over the nose at (cx, cy + 30) and traces the left half back. The two
                // halves mirror each other about cx.
                mask.moveTo(cx, cy - 46);
                mask.cubicTo(cx + 80, cy - 90, cx + 190, cy - 100, cx + 225, cy - 80);
                mask.cubicTo(cx + 220, cy + 10, cx + 170, cy + 70, cx + 90, cy + 70);
                mask.cubicTo(cx + 40, cy + 70, cx + 20, cy + 30, cx, cy + 30);
                mask.cubicTo(cx - 20, cy + 30, cx - 40, cy + 70, cx - 90, cy + 70);
                mask.cubicTo(cx - 170, cy + 70, cx - 220, cy + 10, cx - 225, cy - 80);
                mask.cubicTo(cx - 190, cy - 100, cx - 80, cy - 90, cx, cy - 46);
                mask.closeSubpath();
                if (s.kind == 2) {
                    for (int side : {-1, 1}) {
                        QPainterPath ear;
                        ear.moveTo(cx + side * 80, cy - 50);
                        // Each cat ear is a triangle from 80 off-centre out to a tip 205 out and
                        // 175 above cy. Its base overlaps the mask.
                        ear.lineTo(cx + side * 205, cy - 175);
                        ear.lineTo(cx + side * 214, cy - 40);
                        ear.closeSubpath();
                        mask.addPath(ear);
                    }
                }
            }
            // WindingFill, then simplified(), merges wings or ears with the outline into one
            // shape, ready for the eye-hole subtraction.
            mask.setFillRule(Qt::WindingFill);
            mask = mask.simplified();
            QPainterPath eyes;
            for (int side : {-1, 1}) {
                QPainterPath eye;
                // The eye centres are 96 either side of cx, at x 154 and 346, and each eye is 104
                // wide.
                const double ex = cx + side * 96;
                eye.moveTo(ex - 52, cy - 4);
                // The eye shape is asymmetric: its inner corner is at cy − 4 and its outer corner
                // higher, at cy − 10.
                eye.cubicTo(ex - 30, cy - 44, ex + 30, cy - 44, ex + 52, cy - 10);
                eye.cubicTo(ex + 30, cy + 24, ex - 30, cy + 26, ex - 52, cy - 4);
                // For the left eye, the transform maps x to 2·ex − x, reflecting the eye about its
                // own centre so its outer corner faces left.
                if (side < 0) eye = QTransform().translate(2 * ex, 0).scale(-1, 1).map(eye);
                eyes.addPath(eye);
            }
            // The feathers are drawn before the mask, so the mask covers their roots at (cx + 170,
            // cy − 50).
            if (s.kind == 1) { // feathers behind one side
                Rng rng(6000 + i);
                for (int k = 0; k < 5; ++k) {
                    p.save();
                    p.translate(cx + 170, cy - 50);
                    p.rotate(-44 + k * 14);
                    p.scale(0.85, 0.85);
                    QPainterPath f;
                    f.moveTo(0, 0);
                    f.cubicTo(34, -60, 26, -140, 0, -180);
                    f.cubicTo(-26, -140, -34, -60, 0, 0);
                    // The feathers alternate trim and body colours, and each is shrunk to 85%.
                    const QColor fc = k % 2 ? trim : body;
                    p.setBrush(Linear({0, 0}, {0, -180}, {{0, Tone(fc, 0.7)}, {1, Tone(fc, 1.3)}}));
                    p.drawPath(f);
                    p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
                    for (int b = 0; b < 14; ++b) {
                        const double y = -14 - b * 11;
                        p.drawLine(QPointF(0, y), QPointF(rng.Range(-22, -12), y - 12));
                        p.drawLine(QPointF(0, y), QPointF(rng.Range(12, 22), y - 12));
                    }
                    p.setPen(Qt::NoPen);
                    p.restore();
                }
            }
            // Subtracting the eyes from the mask leaves real holes, so the portrait shows through
            // them.
            const QPainterPath shape = mask.subtracted(eyes);
            p.setBrush(Radial(QPointF(cx - 60, cy - 60), 320,
                              {{0, Tone(body, 1.4)}, {0.6, body}, {1, Tone(body, 0.6)}}));
            p.drawPath(shape);
            if (s.kind == 5) { // lace: rows of holes and small rings
                p.save();
                p.setClipPath(shape);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Tone(body, 2.5), 1.6));
                // Rings sit on an 18 px grid, with every other row shifted 9 px. For example, y 90
                // gives row 5 and an offset of 9, while y 108 gives row 6 and no offset. The clip
                // keeps them on the mask.
                for (int y = 90; y < 280; y += 18)
                    for (int x = 20 + (y / 18 % 2) * 9; x < 490; x += 18)
                        p.drawEllipse(QPointF(x, y), 6, 6);
                p.restore();
                p.setPen(Qt::NoPen);
            }
            // Two soft highlights sit across the upper left and right of the mask, the left one
            // stronger.
            Highlight(p, shape, QPointF(cx - 100, cy - 60), QSizeF(200, 60), 70);
            Highlight(p, shape, QPointF(cx + 100, cy - 60), QSizeF(200, 60), 50);
            // Trim round the outline and the eyes.
            if (s.kind != 4) {
                // The trim strokes mask, not shape, so it follows the outline, and the eyes get
                // their own thinner stroke.
                p.strokePath(mask, QPen(QBrush(Sheen(mask.boundingRect(), trim)), 5, Qt::SolidLine,
                                        Qt::RoundCap, Qt::RoundJoin));
                p.strokePath(eyes, QPen(QBrush(Sheen(eyes.boundingRect(), trim)), 4));
            }
            if (s.kind == 0 || s.kind == 1) {
                Rng rng(6100 + i);
                // 70 random points are tried. Points outside the mask or inside an eye hole are
                // skipped, so fewer glitter dots may be drawn.
                for (int k = 0; k < 70; ++k) {
                    const QPointF at(rng.Range(40, 460), rng.Range(100, 270));
                    if (!shape.contains(at)) continue;
                    p.setBrush(WithAlpha(Tone(trim, rng.Range(0.9, 1.5)), rng.Int(120, 255)));
                    p.drawEllipse(at, 2, 2);
                }
                // The gem sits at the top centre, where the outline dips to cy − 46.
                Gem(p, QPointF(cx, cy - 44), 16, Hex(0xD0213A));
            }
            if (s.kind == 3) {
                p.setPen(QPen(trim, 3));
                p.setBrush(Qt::NoBrush);
                for (int side : {-1, 1}) {
                    // Qt angles 0 to 180 degrees give the upper half of each ellipse, so an arch
                    // sits over each wing at cx ± 150.
                    p.drawArc(QRectF(cx + side * 150 - 40, cy - 110, 80, 60), 0, 180 * 16);
                }
                p.setPen(Qt::NoPen);
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

} // namespace

// Appends six packs in this order: Glasses, Hat, Imperialcrown, Wig, Headdress and Mask. Each
// builder adds exactly one pack of 12 pictures. Anything that indexes packs by position depends on
// this order.
void HeadPacks(std::vector<DecorationPack>& packs) {
    Glasses(packs);
    Hat(packs);
    Crowns(packs);
    Wigs(packs);
    Headdresses(packs);
    Masks(packs);
}

} // namespace assetgen
