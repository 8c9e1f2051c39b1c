// Make-up and eyes: Blush, Eyebrows, Eyelashes, Eyeshadow, Pupil. All are drawn for
// the left side of the picture's face (the inner corner of an eye at the left); the
// picture list adds the mirrored copy for the other side.
#include "Decorations.h"

namespace assetgen {
namespace {

// Shared by every picture in this file that passes all four Shadow values as zero.
const Shadow kNoShadow{0, 0, 0, 0};

// A point on a cubic Bézier and its unit tangent.
struct Curve {
    // The four control points. The curve starts at p0 and ends at p3, and in general it passes
    // through neither p1 nor p2.
    QPointF p0, p1, p2, p3;
    // Evaluates the cubic in Bernstein form, so t = 0 gives p0 and t = 1 gives p3. At t = 0.5 the
    // weights are 1/8, 3/8, 3/8 and 1/8.
    QPointF At(double t) const {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
    QPointF Tangent(double t) const {
        const double u = 1 - t;
        // d is the derivative of At with respect to t. Only its direction is kept.
        QPointF d = 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
        const double n = std::hypot(d.x(), d.y());
        // A zero derivative, for example at t = 0 when p1 equals p0, would divide by zero, so the
        // fixed direction (1, 0) is returned instead.
        return n > 0 ? d / n : QPointF(1, 0);
    }
    // The normal on the upper side of a left-to-right curve.
    QPointF Up(double t) const {
        QPointF d = Tangent(t);
        // Turns the unit tangent a quarter turn. A rightward tangent (1, 0) becomes (0, -1), which
        // points up because y grows downwards in painter coordinates.
        return {d.y(), -d.x()};
    }
};

// A band round the curve whose half-thickness follows `width(t)`.
QPainterPath Band(const Curve& c, const std::function<double(double)>& width, int steps = 60) {
    // upper holds the points offset along Up(t) and lower the points offset the other way. Each
    // gets steps + 1 entries.
    QPolygonF upper, lower;
    // Samples t evenly from 0 to 1 inclusive, which is 61 points with the default 60 steps. More
    // steps give a smoother outline but more vertices.
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF p = c.At(t), n = c.Up(t);
        // width(t) is a half-thickness, so the band is 2 * width(t) across at each sample.
        upper << p + n * width(t);
        lower << p - n * width(t);
    }
    QPainterPath path;
    path.moveTo(upper[0]);
    for (int i = 1; i < upper.size(); ++i)
        path.lineTo(upper[i]);
    // The lower edge is walked back from t = 1 to t = 0, so the outline runs once round the band
    // instead of crossing itself.
    for (int i = int(lower.size()) - 1; i >= 0; --i)
        path.lineTo(lower[i]);
    path.closeSubpath();
    return path;
}

// A tapered, slightly curled hair or lash from `base` along `dir`.
void Strand(QPainter& p, QPointF base, QPointF dir, double length, double bend, double w0,
            double w1, const QColor& color) {
    // side is dir turned a quarter turn. dir is expected to have unit length, because length, bend
    // and both half-widths are scaled by dir or side.
    const QPointF side(-dir.y(), dir.x());
    // The tip is pushed sideways by bend. The midpoint, at 55 % of the length, gets only 15 % of
    // that push, so the strand curls towards its end.
    const QPointF tip = base + dir * length + side * bend;
    const QPointF mid = base + dir * length * 0.55 + side * bend * 0.15;
    QPainterPath path;
    path.moveTo(base + side * w0);
    // Each flank is a quadratic whose control point uses the mean of the base half-width w0 and
    // the tip half-width w1. The strand therefore tapers from 2*w0 across to 2*w1.
    path.quadTo(mid + side * (w0 + w1) * 0.5, tip + side * w1);
    path.lineTo(tip - side * w1);
    path.quadTo(mid - side * (w0 + w1) * 0.5, base - side * w0);
    path.closeSubpath();
    // fillPath paints in the given colour with no outline, so the painter's current pen and brush
    // do not affect the strand.
    p.fillPath(path, color);
}

// ---- Blush: soft translucent cheek patches, some with freckles, hatching or sparkle.
void Blush(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Blush", {}};
    const unsigned colors[] = {0xF27A9A, 0xF59A7A, 0xE8657A, 0xF0907C, 0xC9688E, 0xF4A07A,
                               0xFF8FA8, 0xE07468, 0xD77FA1, 0xF28A6C, 0xEE7F95, 0xF5A48E};
    // Makes twelve pictures with style i % 6, so each of the six styles appears twice, each time
    // with a different colour from the table.
    for (int i = 0; i < 12; ++i) {
        const int style = i % 6;
        const QColor c = Hex(colors[i]);
        Decoration d{260, 170, nullptr, kNoShadow, style == 2 ? 8 : 3};
        d.draw = [=](QPainter& p) {
            // Every style is laid out around this point, which is near the middle of the 260 by
            // 170 picture.
            const QPointF mid(130, 88);
            p.save();
            // The translate and rotate apply only to the patch. The restore below returns to
            // unrotated picture coordinates, so hatching, freckles and sparkles are placed without
            // the tilt.
            p.translate(mid);
            p.rotate(-14); // rising towards the temple
            // Style 1 uses a rounder 78 by 66 ellipse and the other styles use 100 by 52. Style 2
            // does not use these radii.
            const double rx = style == 1 ? 78 : 100, ry = style == 1 ? 66 : 52;
            if (style == 2) {
                p.setBrush(WithAlpha(c, 120));
                p.drawPath(HeartPath(QRectF(-70, -62, 140, 124)));
            } else {
                // The gradient is defined inside a unit circle, and the painter is then scaled by
                // rx and ry. The brush therefore stretches with the ellipse and reaches alpha 0
                // exactly at its rim.
                p.setBrush(Radial(
                    {0, 0}, 1,
                    {{0, WithAlpha(c, 150)}, {0.45, WithAlpha(c, 105)}, {1, WithAlpha(c, 0)}}));
                p.scale(rx, ry);
                p.drawEllipse(QPointF(0, 0), 1, 1);
            }
            p.restore();
            // Seeded with 700 + i, so each picture has its own fixed seed. Only styles 4 and 5
            // draw numbers from it.
            Rng rng(700 + i);
            if (style == 3) {
                // Shy hatching, the way cartoons draw a blush.
                p.setPen(QPen(Tone(c, 0.7), 4.5, Qt::SolidLine, Qt::RoundCap));
                // Draws five strokes starting at x 72 and stepping 26 to the right, up to x 176.
                // Each stroke slopes down to the left and sits 3 units higher than the one before.
                for (int k = 0; k < 5; ++k) {
                    const double x = 72 + k * 26;
                    p.drawLine(QPointF(x + 10, 66 - k * 3), QPointF(x - 6, 108 - k * 3));
                }
            } else if (style == 4) {
                for (int k = 0; k < 34; ++k) {
                    // Taking the square root of a uniform number spreads the freckles evenly over
                    // the ellipse's area. Using Uniform() directly as the radius would bunch them
                    // near the middle.
                    const double a = rng.Range(0, 2 * kPi), r = std::sqrt(rng.Uniform());
                    // This 84 by 46 ellipse around mid is not tilted like the patch, because the
                    // painter has already been restored.
                    const QPointF at = mid + QPointF(std::cos(a) * 84 * r, std::sin(a) * 46 * r);
                    p.setBrush(QColor(150, 90, 60, rng.Int(70, 130)));
                    p.drawEllipse(at, rng.Range(1.6, 3.4), rng.Range(1.4, 3.0));
                }
            } else if (style == 5) {
                for (int k = 0; k < 9; ++k) {
                    // Scatters nine sparkles in a 160 by 80 box around mid, each with an outer
                    // size from 4 to 10.
                    const QPointF at = mid + QPointF(rng.Range(-80, 80), rng.Range(-40, 40));
                    const double s = rng.Range(4, 10);
                    p.setBrush(QColor(255, 255, 255, 210));
                    p.drawPath(StarPath(at, s, s * 0.22, 4, 0));
                }
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Eyebrows: a filled shape of the brow with single hairs over it.
void Eyebrows(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Eyebrows", {}};
    const unsigned colors[] = {0x1E1A18, 0x3B2A20, 0x5E4330, 0x7A3E26, 0xA88458, 0x6C6A68};
    struct Shape {
        // arch lifts the brow's top above the base line y0, and thick is the half-thickness at the
        // inner end. tail sets the tip width, and peak scales the third control point's x; for
        // example, 0.65 gives 214.5.
        double arch, thick, tail, peak;
    };
    const Shape shapes[] = {{40, 15, 3, 0.65}, {20, 13, 4, 0.7}, {56, 12, 2.5, 0.6},
                            {34, 20, 5, 0.66}, {28, 8, 2, 0.68}, {48, 16, 3, 0.55}};
    for (int i = 0; i < 12; ++i) {
        const Shape s = shapes[i % 6];
        // (i + i / 6) % 6 pairs each shape with a new colour in the second six pictures. Pictures
        // 0 to 5 use colours 0 to 5, and pictures 6 to 11 use colours 1 to 5 and then 0.
        const QColor c = Hex(colors[(i + i / 6) % 6]);
        Decoration d{340, 130, nullptr, {0, 2, 2, 0.18}};
        d.draw = [=](QPainter& p) {
            const double y0 = 96, top = y0 - s.arch;
            // The brow starts at the inner end near (22, y0 - 4) and ends low at the outer tail
            // (318, top + 36).
            Curve curve{{22, y0 - 4}, {110, top + 2}, {330 * s.peak, top - 8}, {318, top + 36}};
            auto width = [&](double t) {
                // Full at the inner end, narrowing to a fine tail.
                const double body = s.thick * (1 - 0.35 * t);
                // For thick 15, the body at t = 0.7 is 15 * (1 - 0.245) = 11.325. From there the
                // blend factor (t - 0.7) / 0.3 rises from 0 to 1 at the tip, moving the width
                // towards half the tail value.
                return t < 0.7 ? body : Mix(body, s.tail * 0.5, (t - 0.7) / 0.3);
            };
            QPainterPath shape = Band(curve, width);
            // The gradient runs along x from the inner end, so the first part of the brow (alpha
            // 70) is fainter than the rest (170 to 200).
            p.setBrush(
                Linear({22, 0}, {320, 0},
                       {{0, WithAlpha(c, 70)}, {0.18, WithAlpha(c, 170)}, {1, WithAlpha(c, 200)}}));
            p.drawPath(shape);
            // Seed 900 + i fixes the hair layout for each picture. The hairs are drawn over the
            // filled shape.
            Rng rng(900 + i);
            // Thicker brows get more hairs: thick 15 gives 380 hairs and thick 8 gives 324.
            const int hairs = int(260 + s.thick * 8);
            for (int k = 0; k < hairs; ++k) {
                // Raising a uniform number in [0, 1] to the power 0.9 never makes it smaller, so
                // slightly more hairs fall towards the tail.
                const double t = std::pow(rng.Uniform(), 0.9);
                const double across = rng.Range(-1, 1) * width(t) * 0.85;
                // The base lies within 85 % of the half-width on either side of the curve. It is
                // then shifted by 30 % of the half-width to the lower side, so hairs growing
                // upwards or along the brow end inside the shape.
                const QPointF base = curve.At(t) + curve.Up(t) * (across - width(t) * 0.3);
                // Hairs at the inner end stand up; the rest lie along the brow.
                const double lean = SmoothStep(0.0, 0.3, t);
                // dir blends the upward normal and the tangent, with weights set by lean. The
                // normalisation below keeps the strand length in pixels.
                QPointF dir = curve.Up(t) * (1 - lean) * 0.9 + curve.Tangent(t) * (0.35 + lean);
                dir /= std::hypot(dir.x(), dir.y());
                const QColor hair = Tone(c, rng.Range(0.8, 1.35));
                // Hair lengths run from 10 to 20 and are cut by up to 40 % at the tail. Each hair
                // tapers from a base half-width of 0.8 to 1.3 down to 0.2 at the tip.
                Strand(p, base, dir, rng.Range(10, 20) * (1 - 0.4 * t), rng.Range(-2, 2),
                       rng.Range(0.8, 1.3), 0.2, WithAlpha(hair, rng.Int(150, 235)));
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Eyelashes: the upper lash line with curled lashes that grow towards the outer
// corner; some with a winged liner or lower lashes.
void Eyelashes(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Eyelashes", {}};
    struct Style {
        int count;
        double minLen, maxLen, width, liner;
        bool wing, lower, clumps;
    };
    // Each style gives the number of lashes, the shortest and longest length, a width factor for
    // each strand and the liner's outer half-thickness. Flags add a wing, lower lashes or
    // clumping.
    const Style styles[] = {
        {34, 18, 42, 1.6, 3, false, false, false}, {46, 26, 70, 2.1, 5, false, false, false},
        {40, 14, 58, 1.4, 3, false, false, true},  {38, 22, 56, 1.9, 6, true, false, false},
        {36, 18, 48, 1.7, 4, false, true, false},  {30, 34, 64, 2.4, 4, false, true, true}};
    // Each picture gets its own colour, while the lash style repeats every six pictures.
    const unsigned colors[] = {0x111111, 0x2B1D14, 0x1B2A5C, 0x4B2163, 0x111111, 0x1A1A1A,
                               0x3A2416, 0x111111, 0x0F3E4A, 0x111111, 0x5A1E2E, 0x111111};
    for (int i = 0; i < 12; ++i) {
        const Style s = styles[i % 6];
        const QColor c = Hex(colors[i]);
        Decoration d{380, 190, nullptr, {0, 2, 2, 0.2}};
        d.draw = [=](QPainter& p) {
            // The lid curve runs from the inner corner at the left to the outer corner at (352,
            // 124).
            Curve lid{{28, 150}, {110, 98}, {250, 92}, {352, 124}};
            Rng rng(1300 + i);
            for (int k = 0; k < s.count; ++k) {
                // Lashes are spaced evenly from t = 0.04 to 0.99, and each is jittered by up to
                // 0.3 of the spacing. With 34 lashes the spacing is 0.95 / 33, about 0.029. The
                // clamp keeps the jittered end lashes on the curve.
                double t = 0.04 + 0.95 * (k + rng.Range(-0.3, 0.3)) / (s.count - 1);
                t = std::clamp(t, 0.02, 0.99);
                // pow(t, 1.3) is only about 0.41 at t = 0.5, so lashes stay near minLen over the
                // inner lid and lengthen fastest towards the outer corner.
                double len = Mix(s.minLen, s.maxLen, std::pow(t, 1.3));
                // With clumps, every third lash (k % 3 == 1) is made 18 % longer and the others 18
                // % shorter.
                if (s.clumps) len *= (k % 3 == 1) ? 1.18 : 0.82;
                len *= rng.Range(0.9, 1.08);
                // Lashes fan out towards the temple as they reach the outer corner.
                QPointF dir = lid.Up(t) + lid.Tangent(t) * Mix(-0.25, 0.9, t);
                dir /= std::hypot(dir.x(), dir.y());
                // The bend grows from 10 % to 35 % of the length towards the outer corner. Each
                // lash has a base half-width of 1.2 times the style width and a tip half-width of
                // 0.25.
                Strand(p, lid.At(t), dir, len, len * Mix(0.1, 0.35, t), s.width * 1.2, 0.25, c);
            }
            if (s.lower) {
                Curve low{{40, 156}, {130, 184}, {260, 184}, {340, 134}};
                // Draws half as many lower lashes, spread from t = 0.15 to 0.95. With count 36
                // that makes 18 lashes, 0.8 / 17 apart. The divisor needs count / 2 to be above 1,
                // which holds for both styles that set lower.
                for (int k = 0; k < s.count / 2; ++k) {
                    const double t = 0.15 + 0.8 * k / (s.count / 2 - 1.0);
                    // -Up points downwards, so lower lashes grow below the lower lid line.
                    QPointF dir = -low.Up(t) + low.Tangent(t) * Mix(-0.1, 0.6, t);
                    dir /= std::hypot(dir.x(), dir.y());
                    Strand(p, low.At(t), dir, Mix(6, 14, t), -2, s.width * 0.7, 0.2,
                           WithAlpha(c, 200));
                }
            }
            // The liner along the lash line, thicker towards the outer corner.
            p.setBrush(c);
            // Drawn after the lashes so the liner covers their roots. The lambda reads the
            // closure's copy of s by reference.
            p.drawPath(Band(lid, [&](double t) { return Mix(1.0, s.liner, t); }));
            // The wing is a flick from 90 % of the way along the lid out to (374, 88) and back to
            // the lid's end. It is filled with the brush already set for the liner.
            if (s.wing) {
                QPainterPath wing;
                wing.moveTo(lid.At(0.9) + QPointF(0, -s.liner));
                wing.quadTo(QPointF(362, 112), QPointF(374, 88));
                wing.quadTo(QPointF(356, 122), lid.At(1.0) + QPointF(0, s.liner));
                wing.closeSubpath();
                p.drawPath(wing);
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Eyeshadow: the lid between lash line and crease in graded colours, a light
// wash under the brow, some with shimmer.
void Eyeshadow(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Eyeshadow", {}};
    // inner and outer are graded across the lid, glow tints the wash under the brow, and shimmer
    // adds white specks.
    struct Palette {
        unsigned inner, outer, glow;
        bool shimmer;
    };
    const Palette palettes[] = {
        {0xB8B0B0, 0x2E2A30, 0xF2ECEA, false}, {0xE2B07A, 0x7A4424, 0xF8E6CC, true},
        {0xF2C2B0, 0xB8646A, 0xFBE8E0, true},  {0xD7A6E8, 0x5B2A86, 0xF1E2F6, false},
        {0x8FD9CF, 0x127A7A, 0xE2F6F2, true},  {0xBFE39A, 0x3F7A2A, 0xEEF6DE, false},
        {0x9CC4F2, 0x1F3F9A, 0xE6EEFA, true},  {0xFFC38A, 0xD8466A, 0xFFEAD6, false},
        {0xF6E3A0, 0xB08A2A, 0xFFF6D8, true},  {0xE8A0A8, 0x6E1E34, 0xF8E0E2, false},
        {0xF6B8D8, 0x8AB8F0, 0xFDF0F6, true},  {0xE6E8EE, 0x7C8290, 0xFFFFFF, true}};
    for (int i = 0; i < 12; ++i) {
        // Each of the twelve pictures uses its own palette.
        const Palette pal = palettes[i];
        Decoration d{380, 200, nullptr, kNoShadow, 5};
        d.draw = [=](QPainter& p) {
            // lid is the lower edge of the shadow and crease is the upper edge. Both run from the
            // inner corner at the left to the outer corner at the right.
            Curve lid{{26, 160}, {110, 112}, {250, 104}, {356, 136}};
            Curve crease{{40, 150}, {110, 52}, {260, 30}, {364, 112}};
            // The area runs along the lid and then joins the lid's end to the crease's end with a
            // short cubic. It returns along the crease with crease.p2 and crease.p1 in reverse
            // order, which traces the same curve backwards, so the outline closes without
            // crossing.
            QPainterPath area;
            area.moveTo(lid.p0);
            area.cubicTo(lid.p1, lid.p2, lid.p3);
            area.cubicTo(QPointF(366, 126), QPointF(368, 118), crease.p3);
            area.cubicTo(crease.p2, crease.p1, crease.p0);
            area.closeSubpath();
            // A light wash up to the brow first, then the lid colour over it.
            QPainterPath brow;
            // The brow region shares the crease as its lower edge and arches above it. It ends at
            // the point where it began, so it is already closed.
            brow.moveTo(crease.p0);
            brow.cubicTo(QPointF(110, 10), QPointF(270, -6), QPointF(370, 90));
            brow.cubicTo(crease.p2, crease.p1, crease.p0);
            p.setBrush(WithAlpha(Hex(pal.glow), 90));
            p.drawPath(brow);
            // Three stops across x 40 to 360 grade the lid from the inner colour to the outer
            // colour, with alpha rising from 150 to 190.
            p.setBrush(Linear({40, 0}, {360, 0},
                              {{0, WithAlpha(Hex(pal.inner), 150)},
                               {0.5, WithAlpha(MixColor(pal.inner, pal.outer), 170)},
                               {1, WithAlpha(Hex(pal.outer), 190)}}));
            p.drawPath(area);
            // Deeper colour in the crease at the outer corner.
            p.setBrush(
                Radial({320, 96}, 80,
                       {{0, WithAlpha(Hex(pal.outer), 140)}, {1, WithAlpha(Hex(pal.outer), 0)}}));
            p.drawPath(area);
            if (pal.shimmer) {
                // Seed 1700 + i. Only palettes with shimmer use it.
                Rng rng(1700 + i);
                // Clipping to the area lets the 260 specks be placed in a plain box (x 30 to 360,
                // y 30 to 160) while landing only on the lid.
                p.setClipPath(area);
                for (int k = 0; k < 260; ++k) {
                    const QPointF at(rng.Range(30, 360), rng.Range(30, 160));
                    p.setBrush(QColor(255, 255, 255, rng.Int(60, 200)));
                    p.drawEllipse(at, 1.1, 1.1);
                }
                // Switches clipping off again so the painter is not left clipped to the lid.
                p.setClipping(false);
            }
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

// ---- Pupil: coloured irises with fibres, a dark limbal ring and catchlights at the
// upper left.
void Pupil(std::vector<DecorationPack>& packs) {
    DecorationPack pack{"Pupil", {}};
    struct Iris {
        unsigned inner, outer;
        int kind; // 0 round pupil, 1 cat slit, 2 star sparkle, 3 heart
    };
    const Iris irises[] = {
        {0x9FD4F2, 0x2A64A8, 0}, {0xB6D98A, 0x3C7A3A, 0}, {0xC9A04A, 0x4E6A3A, 0},
        {0xA8703A, 0x3E2414, 0}, {0xC8D2DA, 0x566676, 0}, {0xC8A6F0, 0x5A2E9A, 0},
        {0xF6C64A, 0x9A5A12, 1}, {0x8CF0E8, 0x0E7C90, 0}, {0xF06A5A, 0x6E0E1A, 0},
        {0x9AD0FF, 0x3A3ACF, 2}, {0xFFB0D8, 0xC2307A, 3}, {0xE6F27A, 0x4E9A2A, 1}};
    for (int i = 0; i < 12; ++i) {
        const Iris iris = irises[i];
        // The picture is 220 pixels square. An iris radius of 96 around (110, 110) leaves a
        // 14-pixel margin.
        Decoration d{220, 220, nullptr, kNoShadow};
        d.draw = [=](QPainter& p) {
            const QPointF c(110, 110);
            const double r = 96;
            QPainterPath disc;
            disc.addEllipse(c, r, r);
            p.setBrush(Radial(c, r,
                              {{0, Hex(iris.inner)},
                               {0.45, MixColor(iris.inner, iris.outer)},
                               {0.85, Hex(iris.outer)},
                               {1, Tone(Hex(iris.outer), 0.55)}}));
            p.drawPath(disc);
            // Fibres: light and dark streaks from the pupil's rim outwards.
            Rng rng(2100 + i);
            // Clipping to the disc keeps the fibres and the later shading inside the iris.
            p.setClipPath(disc);
            for (int k = 0; k < 240; ++k) {
                // Each fibre starts at a radius of 26 to 40, mostly under the 34-pixel pupil drawn
                // later, and ends at 60 to 94, just inside the rim.
                const double a = rng.Range(0, 2 * kPi), r0 = rng.Range(26, 40),
                             r1 = rng.Range(60, 94);
                // On average, half the fibres are light and half are dark.
                const bool light = rng.Uniform() < 0.5;
                p.setPen(QPen(light ? QColor(255, 255, 255, rng.Int(25, 70))
                                    : WithAlpha(Tone(Hex(iris.outer), 0.5), rng.Int(40, 90)),
                              rng.Range(0.8, 2.2), Qt::SolidLine, Qt::RoundCap));
                // The outer end's angle is jittered by up to 0.05 radians, so fibres are not
                // exactly radial.
                p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r0,
                           c + QPointF(std::cos(a + rng.Range(-0.05, 0.05)),
                                       std::sin(a + rng.Range(-0.05, 0.05))) *
                                   r1);
            }
            // Clears the pen so the shading fills below get no outline.
            p.setPen(Qt::NoPen);
            // The dark ring at the rim and a soft shade from the lid above.
            p.setBrush(Radial(c, r, {{0.78, QColor(0, 0, 0, 0)}, {1, QColor(10, 10, 20, 190)}}));
            p.drawPath(disc);
            // The gradient runs vertically from the top of the disc (y 14) to the centre (y 110),
            // so only the upper half is shaded.
            p.setBrush(Linear({0, c.y() - r}, {0, c.y()},
                              {{0, QColor(0, 0, 0, 90)}, {1, QColor(0, 0, 0, 0)}}));
            p.drawPath(disc);
            // Clipping is turned off before the pupil and catchlights, which lie inside the disc
            // anyway.
            p.setClipping(false);
            p.setBrush(QColor(12, 10, 14));
            if (iris.kind == 1) {
                QPainterPath slit;
                slit.moveTo(c + QPointF(0, -70));
                // The slit is made of two quadratics with control points at x ±22. A quadratic
                // reaches halfway to its control point, so the slit is 22 pixels wide at the
                // middle and 140 tall.
                slit.quadTo(c + QPointF(22, 0), c + QPointF(0, 70));
                slit.quadTo(c + QPointF(-22, 0), c + QPointF(0, -70));
                p.drawPath(slit);
            } else {
                // Kinds 0, 2 and 3 get a round pupil of radius 34.
                p.drawEllipse(c, 34, 34);
            }
            // Catchlights.
            if (iris.kind == 2)
                p.fillPath(StarPath(c + QPointF(-30, -30), 26, 7, 4, 0),
                           QColor(255, 255, 255, 235));
            else if (iris.kind == 3)
                p.fillPath(HeartPath(QRectF(c.x() - 58, c.y() - 60, 46, 40)),
                           QColor(255, 255, 255, 235));
            else {
                // The gradient and the ellipse share a centre. The gradient radius of 24 matches
                // the ellipse's horizontal radius, so it fades to transparent at the sides.
                p.setBrush(Radial(c + QPointF(-32, -34), 24,
                                  {{0, QColor(255, 255, 255, 240)},
                                   {0.6, QColor(255, 255, 255, 200)},
                                   {1, QColor(255, 255, 255, 0)}}));
                p.drawEllipse(c + QPointF(-32, -34), 24, 20);
            }
            // A small second catchlight at the lower right is drawn for every kind.
            p.setBrush(QColor(255, 255, 255, 170));
            p.drawEllipse(c + QPointF(34, 36), 8, 7);
        };
        pack.pictures.push_back(d);
    }
    packs.push_back(std::move(pack));
}

} // namespace

// Appends five packs in the order Blush, Eyebrows, Eyelashes, Eyeshadow and Pupil, with twelve
// pictures each.
void FacePacks(std::vector<DecorationPack>& packs) {
    Blush(packs);
    Eyebrows(packs);
    Eyelashes(packs);
    Eyeshadow(packs);
    Pupil(packs);
}

} // namespace assetgen
