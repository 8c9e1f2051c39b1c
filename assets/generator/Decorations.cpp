/*
 * Draws decoration sprites and returns them in a fixed order. RenderDecoration paints a Decoration
 * through its own draw callback into a 32-bit bitmap, may soften it, and then lays it over a drop
 * shadow built from its own alpha. The shape and gradient helpers are building blocks for those
 * draw callbacks, and each one saves and restores painter state. DecorationPacks gathers the packs
 * from four builder functions and puts them into one fixed name order.
 */
#include "Decorations.h"

#include <stdexcept>

namespace assetgen {

TBitmap32 RenderDecoration(const Decoration& d) {
    TBitmap32 art(d.width, d.height);
    Paint(art, [&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::NoPen);
        d.draw(p);
    });
    // Softening happens before the shadow step, so the shadow is taken from the softened alpha.
    if (d.soften > 0) ClampBlur(art, d.soften, 3);
    if (d.shadow.opacity <= 0) return art;
    // The shadow is the picture's own silhouette, blurred and offset; only its alpha
    // is blurred (one channel, three box passes), then the art is laid over it.
    const int w = d.width, h = d.height, r = d.shadow.blur;
    // Offsets are rounded to whole pixels; lround rounds halves away from zero, so dx 2.5 gives 3
    // and -2.5 gives -3.
    const int ox = int(std::lround(d.shadow.dx)), oy = int(std::lround(d.shadow.dy));
    // Pixels that the offset brings in from outside the picture keep alpha 0. The buffer `line` is
    // sized to the longer side so it can hold either a row or a column.
    std::vector<float> a(std::size_t(w) * h, 0.f), line(std::size_t(std::max(w, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Target pixel (x, y) reads source (x-ox, y-oy), which moves the shadow by (+ox, +oy).
            // With ox = 3, columns 0 to 2 read outside the picture and stay transparent.
            const int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                a[std::size_t(y) * w + x] = float(pixmora::AlphaComponent(art.Pixel(sx, sy)));
        }
    // The row or column is copied into `line` first because the loop overwrites `first` while the
    // running sum still needs the old samples.
    auto pass = [&](float* first, int n, std::ptrdiff_t stride) {
        for (int i = 0; i < n; ++i)
            line[std::size_t(i)] = first[i * stride];
        // Indices past either end repeat the end sample, so edges do not darken toward zero.
        auto at = [&](int i) { return line[std::size_t(std::clamp(i, 0, n - 1))]; };
        double sum = 0;
        // The starting window is centred on index 0 and spans 2r+1 clamped samples. For r = 2 the
        // sum is 3*line[0] + line[1] + line[2].
        for (int i = -r; i <= r; ++i)
            sum += at(i);
        const double k = 1.0 / (2 * r + 1);
        for (int i = 0; i < n; ++i) {
            first[i * stride] = float(sum * k);
            // Sliding the window adds the sample that enters at i+r+1 and drops the one that
            // leaves at i-r, giving the sum for centre i+1.
            sum += at(i + r + 1) - at(i - r);
        }
    };
    // Each round blurs every row and then every column. Three rounds of a box blur approximate a
    // Gaussian.
    if (r > 0)
        for (int p = 0; p < 3; ++p) {
            for (int y = 0; y < h; ++y)
                pass(a.data() + std::size_t(y) * w, w, 1);
            for (int x = 0; x < w; ++x)
                pass(a.data() + x, h, w);
        }
    for (int y = 0; y < h; ++y) {
        TColor32* row = art.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // The blurred alpha (0 to 255) is scaled by the shadow opacity. With a = 255 and
            // opacity 0.5, sa is 0.5.
            const double sa = a[std::size_t(y) * w + x] * d.shadow.opacity / 255.0;
            const TColor32 c = row[x];
            const double ta = pixmora::AlphaComponent(c) / 255.0;
            // This is art-over-shadow alpha. For example, ta = 0.5 and sa = 0.8 give oa = 0.9.
            const double oa = ta + sa * (1 - ta);
            // Pixels with no art and no shadow are left untouched, which also avoids dividing by
            // oa = 0 in ch.
            if (oa <= 0) continue;
            // Shadow colour: a warm near-black.
            auto ch = [&](int top, double under) {
                // Colour is weighted by each layer's alpha and then divided by oa. Where ta = 0,
                // the result is the shadow colour itself, for example 20 for red.
                return (top * ta + under * sa * (1 - ta)) / oa;
            };
            row[x] = pixmora::Color32(Clamp8(ch(pixmora::RedComponent(c), 20)),
                                      Clamp8(ch(pixmora::GreenComponent(c), 14)),
                                      Clamp8(ch(pixmora::BlueComponent(c), 10)), Clamp8(oa * 255));
        }
    }
    return art;
}

// The gradient runs top-to-bottom or left-to-right across r. The ends are darkest, at tone factors
// 0.55 and 0.5, and the brightest band is 1.45 at the 0.42 stop.
QLinearGradient Sheen(const QRectF& r, const QColor& base, bool vertical) {
    QPointF a = r.topLeft(), b = vertical ? r.bottomLeft() : r.topRight();
    return Linear(a, b,
                  {{0.0, Tone(base, 0.55)},
                   {0.25, base},
                   {0.42, Tone(base, 1.45)},
                   {0.55, Tone(base, 1.1)},
                   {0.85, Tone(base, 0.8)},
                   {1.0, Tone(base, 0.5)}});
}

// The glow is clipped to shape. A circle of radius r is scaled into an ellipse whose full size is
// `size`: for 40x20, r = 20 and the scale is (1, 0.5).
void Highlight(QPainter& p, const QPainterPath& shape, QPointF at, QSizeF size, int alpha) {
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    const double r = std::max(size.width(), size.height()) / 2;
    p.translate(at);
    p.scale(size.width() / (2 * r), size.height() / (2 * r));
    p.setPen(Qt::NoPen);
    p.setBrush(
        Radial({0, 0}, r, {{0, QColor(255, 255, 255, alpha)}, {1, QColor(255, 255, 255, 0)}}));
    p.drawEllipse(QPointF(0, 0), r, r);
    p.restore();
}

// The body's radial gradient is centred up and to the left and reaches 1.45r, so the lower right
// falls into the dark stops. The gloss spot's peak alpha is 230*gloss.
void Bead(QPainter& p, QPointF c, double r, const QColor& color, double gloss) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Radial(
        c + QPointF(-r * 0.35, -r * 0.4), r * 1.45,
        {{0, Tone(color, 1.5)}, {0.45, color}, {0.85, Tone(color, 0.55)}, {1, Tone(color, 0.4)}}));
    p.drawEllipse(c, r, r);
    p.setBrush(
        Radial(c + QPointF(-r * 0.35, -r * 0.42), r * 0.42,
               {{0, QColor(255, 255, 255, int(230 * gloss))}, {1, QColor(255, 255, 255, 0)}}));
    p.drawEllipse(c + QPointF(-r * 0.35, -r * 0.42), r * 0.42, r * 0.42);
    p.restore();
}

// Vertices sit half a step off straight up, so sides = 4 gives corners at -45, 45, 135 and 225
// degrees, a square with a flat top.
void Gem(QPainter& p, QPointF c, double r, const QColor& color, int sides) {
    p.save();
    p.setPen(Qt::NoPen);
    QPolygonF outer, inner;
    for (int i = 0; i < sides; ++i) {
        const double a = (i + 0.5) * 2 * kPi / sides - kPi / 2;
        outer << c + QPointF(std::cos(a), std::sin(a)) * r;
        inner << c + QPointF(std::cos(a), std::sin(a)) * r * 0.55;
    }
    p.setBrush(Tone(color, 0.6));
    p.drawPolygon(outer);
    for (int i = 0; i < sides; ++i) {
        // Facets catch the light from the upper left, lighter where they face it.
        const double a = (i + 1.0) * 2 * kPi / sides - kPi / 2;
        // Facet i's mid-direction is compared with -2.3 radians, which points up and to the left
        // with y down. A facet facing that way gets tone 1.6, and one facing away gets 0.7.
        const double lit = 0.5 + 0.5 * std::cos(a - (-2.3));
        QPolygonF facet;
        facet << outer[i] << outer[(i + 1) % sides] << inner[(i + 1) % sides] << inner[i];
        p.setBrush(Tone(color, 0.7 + 0.9 * lit));
        p.drawPolygon(facet);
    }
    p.setBrush(Linear(c - QPointF(r, r) * 0.5, c + QPointF(r, r) * 0.5,
                      {{0, Tone(color, 1.6)}, {1, color}}));
    p.drawPolygon(inner);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(c + QPointF(-r * 0.22, -r * 0.22), r * 0.12, r * 0.12);
    p.restore();
}

// The path has 2*points vertices that alternate between the outer and inner radius, 180/points
// degrees apart, starting at `turn` degrees. Points 5 with turn -90 gives the first tip straight
// up and a 36-degree step.
QPainterPath StarPath(QPointF c, double outer, double inner, int points, double turn) {
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = (turn + i * 180.0 / points) * kPi / 180;
        const double r = i % 2 ? inner : outer;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Four cubics start and end at the notch (0.5w, 0.28h) and meet at the tip, bottom-centre. Some
// control points lie slightly outside b, so the lobes can bulge a little past it.
QPainterPath HeartPath(const QRectF& b) {
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    QPainterPath path;
    path.moveTo(x + w * 0.5, y + h * 0.28);
    path.cubicTo(x + w * 0.5, y + h * 0.05, x + w * 0.08, y - h * 0.04, x + w * 0.02, y + h * 0.3);
    path.cubicTo(x - w * 0.03, y + h * 0.55, x + w * 0.3, y + h * 0.72, x + w * 0.5, y + h);
    path.cubicTo(x + w * 0.7, y + h * 0.72, x + w * 1.03, y + h * 0.55, x + w * 0.98, y + h * 0.3);
    path.cubicTo(x + w * 0.92, y - h * 0.04, x + w * 0.5, y + h * 0.05, x + w * 0.5, y + h * 0.28);
    path.closeSubpath();
    return path;
}

// Each petal is drawn in a frame rotated about c. The ellipse centred 0.55r above c, with a
// half-height of 0.5r, spans from 0.05r to 1.05r from the centre.
void SimpleFlower(QPainter& p, QPointF c, double r, const QColor& petal, const QColor& heart,
                  int petals) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < petals; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 360.0 / petals);
        p.setBrush(
            Linear({0, 0}, {0, -r}, {{0, Tone(petal, 0.8)}, {0.6, petal}, {1, Tone(petal, 1.2)}}));
        p.drawEllipse(QPointF(0, -r * 0.55), r * 0.34, r * 0.5);
        p.restore();
    }
    Bead(p, c, r * 0.28, heart, 0.6);
    p.restore();
}

// The name-matched packs are moved out of `all` in the order below. Packs whose names are not in
// the list are dropped, and a listed name with no pack throws runtime_error.
std::vector<DecorationPack> DecorationPacks() {
    std::vector<DecorationPack> all;
    FacePacks(all);
    HeadPacks(all);
    WearPacks(all);
    FunPacks(all);
    // The picture list's order.
    static const char* const order[] = {
        "Blush",    "Eyebrows", "Eyelashes",     "Eyeshadow",  "Pupil",  "Glasses",
        "Necklace", "Hat",      "Imperialcrown", "Spoof",      "Wig",    "Headdress",
        "Mask",     "Muffler",  "FunnyObject",   "Woundplast", "Carton", "Earrings",
        "Heart",    "Bow",      "Flower",        "Fingernail"};
    std::vector<DecorationPack> sorted;
    for (const char* name : order) {
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const DecorationPack& p) { return p.name == name; });
        if (it == all.end()) throw std::runtime_error(std::string("no drawing for pack ") + name);
        sorted.push_back(std::move(*it));
    }
    return sorted;
}

} // namespace assetgen
