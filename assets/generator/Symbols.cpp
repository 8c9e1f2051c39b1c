// Vector outlines: the six symbol lists (one path per line) and the four speech
// bubbles, all written as path data with M, L, C and Z. Symbols come from two kinds of
// recipe lines in sources/symbols/<List>.txt: glyph outlines of the DejaVu fonts that
// the build machine has (fonts-dejavu-core), and shapes drawn here (stars, hearts,
// polygons, badges, animals...). Outlines are normalised so that holes run against
// their outer contour: they fill the same under the even-odd and the non-zero rule.
#include "Generators.h"

#include <QRawFont>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace {

// ---- Path data ------------------------------------------------------------
std::string Num(double v) {
    // Formats with two decimals, then strips trailing zeros and a bare point: 12.50 becomes "12.5"
    // and 100.00 becomes "100". Values smaller than 0.005 in size are forced to zero first, so
    // -0.003 prints as "0" and not "-0".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    std::string s = buf;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// The two coordinates are joined by a comma with no space: (12.5, 3) gives "12.5,3".
std::string Pt(QPointF p) {
    return Num(p.x()) + "," + Num(p.y());
}

// A curve takes three elements here. The CurveTo element holds the first control point, and the
// two data elements after it hold the second control point and the end point. That is why every
// reader of elements skips two extra places after a curve.
struct Sub {
    std::vector<QPainterPath::Element> elements; // starts with a MoveTo
};

// Starts a new contour at each MoveTo. The subs.empty() test only matters for a path whose first
// element is not a MoveTo, which then still gets a contour.
std::vector<Sub> Split(const QPainterPath& path) {
    std::vector<Sub> subs;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto& e = path.elementAt(i);
        if (e.isMoveTo() || subs.empty()) subs.push_back({});
        subs.back().elements.push_back(e);
    }
    return subs;
}

// Rebuilds the contour as its own path and lets Qt turn its curves into line segments, so that
// areas and point tests work on polygons. Each polygon keeps the index of the contour it came
// from.
QPolygonF Flatten(const Sub& s) {
    QPainterPath p;
    for (std::size_t i = 0; i < s.elements.size(); ++i) {
        const auto& e = s.elements[i];
        if (e.isMoveTo())
            p.moveTo(e);
        else if (e.isLineTo())
            p.lineTo(e);
        else if (e.isCurveTo()) {
            // The two data elements after the CurveTo are consumed as the second control point and
            // the end point.
            p.cubicTo(e, s.elements[i + 1], s.elements[i + 2]);
            i += 2;
        }
    }
    return p.toFillPolygon();
}

// Shoelace formula, signed, so the sign tells the winding direction. For (0,0),(1,0),(1,1),(0,1)
// the terms are 0, 1, 1 and 0, giving +1; the same square listed the other way round gives -1. The
// % wrap-around closes the polygon whether or not its last point repeats the first.
double Area(const QPolygonF& poly) {
    double a = 0;
    for (int i = 0; i < poly.size(); ++i) {
        QPointF p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return a / 2;
}

// Returns the same contour traversed the other way, so its signed Area flips sign. The new path
// starts at the old end point, which for a closed contour is also its start.
Sub Reverse(const Sub& s) {
    // Walk the segments backwards: a curve's control points swap order.
    struct Seg {
        QPointF from, c1, c2, to;
        bool curve;
    };
    std::vector<Seg> segs;
    // Each segment records its start point, because the reversed segment must end there.
    QPointF cur = s.elements[0];
    for (std::size_t i = 1; i < s.elements.size(); ++i) {
        const auto& e = s.elements[i];
        if (e.isLineTo()) {
            segs.push_back({cur, {}, {}, e, false});
            cur = e;
        } else if (e.isCurveTo()) {
            segs.push_back({cur, e, s.elements[i + 1], s.elements[i + 2], true});
            cur = s.elements[i + 2];
            i += 2;
        }
    }
    // Each reversed segment runs back to its old start. For a curve the control points swap, so c2
    // comes before c1.
    QPainterPath p(cur);
    for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
        if (it->curve)
            p.cubicTo(it->c2, it->c1, it->from);
        else
            p.lineTo(it->from);
    }
    // The rebuilt path has a single MoveTo, so Split yields exactly one contour.
    return Split(p).front();
}

// Fits the outline into a 100-unit box, orients every contour by its nesting depth and
// writes it as one line of path data.
std::string ToPathData(QPainterPath path) {
    // A bounding rect with zero width or height, as for a space glyph or a straight line, yields
    // an empty string. AddGlyphs skips such a result and SymbolList throws on it.
    QRectF b = path.boundingRect();
    if (b.isEmpty()) return {};
    // The longer side becomes 100 and the other keeps its proportion. The later translate acts
    // first, so a point goes to (p - top-left) * s. For example, a box 20 wide and 50 high at (10,
    // -40) gets s = 2 and lands in 0..40 by 0..100.
    double s = 100.0 / std::max(b.width(), b.height());
    QTransform t;
    t.scale(s, s);
    t.translate(-b.left(), -b.top());
    path = t.map(path);
    std::vector<Sub> subs = Split(path);
    std::vector<QPolygonF> polys;
    for (auto& sub : subs)
        polys.push_back(Flatten(sub));
    // Contours that cross each other would leave holes under the even-odd rule: merge
    // them (curves then become short lines). Nested contours are fine as they are.
    auto within = [](const QPolygonF& inner, const QPolygonF& outer) {
        for (const QPointF& q : inner)
            if (!outer.containsPoint(q, Qt::OddEvenFill)) return false;
        return true;
    };
    // A pair counts as overlapping only when the two polygons touch and neither lies fully inside
    // the other. One such pair is enough to stop both loops.
    bool overlapping = false;
    for (std::size_t i = 0; i < polys.size() && !overlapping; ++i)
        for (std::size_t j = i + 1; j < polys.size() && !overlapping; ++j)
            if (polys[i].intersects(polys[j]) && !within(polys[i], polys[j]) &&
                !within(polys[j], polys[i]))
                overlapping = true;
    if (overlapping) {
        // Simplifying under the winding rule merges the crossing contours into outlines that do
        // not overlap themselves. The contours and their polygons are then rebuilt, so their
        // indices still match.
        path.setFillRule(Qt::WindingFill);
        path = path.simplified();
        subs = Split(path);
        polys.clear();
        for (auto& sub : subs)
            polys.push_back(Flatten(sub));
    }
    std::string out;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        // Drops contours with fewer than two elements, or with an area under 0.001 square units in
        // the 100-unit box, since they would add nothing visible.
        if (subs[i].elements.size() < 2 || std::abs(Area(polys[i])) < 1e-3) continue;
        // Depth counts the larger contours that contain this contour's first polygon point. A ring
        // gives its outer circle depth 0 and its hole depth 1. The bear's nose, an island inside
        // its muzzle hole, gets depth 2.
        int depth = 0;
        QPointF probe = polys[i].isEmpty() ? QPointF() : polys[i][0];
        for (std::size_t j = 0; j < subs.size(); ++j)
            if (j != i && std::abs(Area(polys[j])) > std::abs(Area(polys[i])) &&
                polys[j].containsPoint(probe, Qt::OddEvenFill))
                ++depth;
        // Even depths end up with a positive signed area and odd depths with a negative one.
        // Nested outlines therefore alternate direction.
        bool wantPositive = depth % 2 == 0;
        Sub sub = (Area(polys[i]) > 0) == wantPositive ? subs[i] : Reverse(subs[i]);
        // A command letter is written only when it differs from the previous one, so two lines in
        // a row give "L10,0 20,0". Because last resets for each contour, every contour starts with
        // M.
        char last = 0;
        for (std::size_t k = 0; k < sub.elements.size(); ++k) {
            const auto& e = sub.elements[k];
            if (!out.empty()) out += ' ';
            if (e.isMoveTo()) {
                out += "M" + Pt(e);
                last = 'M';
            } else if (e.isLineTo()) {
                out += (last == 'L' ? "" : "L") + Pt(e);
                last = 'L';
            } else if (e.isCurveTo()) {
                out += (last == 'C' ? "" : "C") + Pt(e) + " " + Pt(sub.elements[k + 1]) + " " +
                       Pt(sub.elements[k + 2]);
                k += 2;
                last = 'C';
            }
        }
        // Every contour is closed explicitly, even when its last point already equals its first.
        out += " Z";
    }
    return out;
}

// ---- Shapes -----------------------------------------------------------------
// Shapes are designed on a unit scale, but Qt turns curves into lines at a fixed
// resolution in its area operations: those run on a copy a thousand times larger.
class Path : public QPainterPath {
public:
    using QPainterPath::QPainterPath;
    // Lets any QPainterPath result, such as a QTransform map, convert back to a Path so that the
    // scaled operations below stay in use.
    Path(const QPainterPath& p) : QPainterPath(p) {}
    // These members hide the QPainterPath members of the same name rather than override them, so
    // they only take effect when called on a Path. Each one scales both operands up by 1000, runs
    // Qt's operation and scales the result back down.
    Path united(const QPainterPath& o) const { return Down(Up(*this).QPainterPath::united(Up(o))); }
    Path subtracted(const QPainterPath& o) const {
        return Down(Up(*this).QPainterPath::subtracted(Up(o)));
    }
    // Uses the winding rule so that overlapping subpaths, such as the two rectangles of Cross,
    // merge into one outline instead of cancelling each other.
    Path simplified() const {
        QPainterPath up = Up(*this);
        up.setFillRule(Qt::WindingFill);
        return Down(up.QPainterPath::simplified());
    }
    // These wrap the base versions only so that the result stays a Path and further united or
    // subtracted calls on it still go through the scaled versions.
    Path translated(double dx, double dy) const { return QPainterPath::translated(dx, dy); }
    Path translated(QPointF d) const { return QPainterPath::translated(d); }

    // Up and Down are exact inverses by a factor of 1000. Anything passed through Up must come
    // back through Down before it is used on the unit scale.
    static QPainterPath Up(const QPainterPath& p) {
        return QTransform::fromScale(1000, 1000).map(p);
    }
    static QPainterPath Down(const QPainterPath& p) {
        return QTransform::fromScale(0.001, 0.001).map(p);
    }
};
// Needs at least one point: the first point is the start, and the path is closed back to it.
Path Polygon(const std::vector<QPointF>& pts) {
    Path p(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i)
        p.lineTo(pts[i]);
    p.closeSubpath();
    return p;
}

// Makes 2n points that alternate between radius 1 and inner, starting straight up (y grows
// downwards) and stepping by pi/n. For n = 5 the tips sit at -90, -18, 54, 126 and 198 degrees,
// with the inner points halfway between them. turn rotates the whole star.
Path Star(int n, double inner, double rounding = 0, double turn = 0) {
    std::vector<QPointF> pts;
    for (int k = 0; k < 2 * n; ++k) {
        double a = -kPi / 2 + turn + k * kPi / n, r = k % 2 ? inner : 1.0;
        pts.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    if (rounding <= 0) return Polygon(pts);
    // Round every corner with a curve through the corner's neighbourhood.
    Path p;
    std::size_t m = pts.size();
    for (std::size_t i = 0; i < m; ++i) {
        QPointF prev = pts[(i + m - 1) % m], cur = pts[i], next = pts[(i + 1) % m];
        // a and b lie on the two edges, at the share rounding of the way to each neighbour. The
        // curve's control points sit 30% of the way from the corner to a and to b. With rounding
        // 0.5, one corner's b meets the next corner's a at the edge midpoint, so the straight part
        // between them vanishes.
        QPointF a = cur + (prev - cur) * rounding, b = cur + (next - cur) * rounding;
        if (i == 0)
            p.moveTo(a);
        else
            p.lineTo(a);
        p.cubicTo(cur + (a - cur) * 0.3, cur + (b - cur) * 0.3, b);
    }
    p.closeSubpath();
    return p;
}

Path RegularPolygon(int n, double rounding = 0) {
    if (rounding <= 0) {
        std::vector<QPointF> pts;
        for (int k = 0; k < n; ++k)
            pts.emplace_back(std::cos(-kPi / 2 + k * 2 * kPi / n),
                             std::sin(-kPi / 2 + k * 2 * kPi / n));
        return Polygon(pts);
    }
    // With inner = cos(pi/n), the apothem, the star's inner points fall exactly on the edge
    // midpoints. The star is then the same polygon with extra flat corners, which the rounding
    // leaves straight. For n = 6 that radius is about 0.866.
    return Star(n, std::cos(kPi / n), rounding, 0);
}

// fat widens only x. The tip sits at (0, 1) at the bottom and the notch between the lobes at (0,
// -0.55).
Path Heart(double fat = 1.0) {
    Path h(QPointF(0, 1));
    h.cubicTo(-0.3 * fat, 0.72, -1 * fat, 0.3, -1 * fat, -0.32);
    h.cubicTo(-1 * fat, -0.82, -0.38 * fat, -1.08, 0, -0.55);
    h.cubicTo(0.38 * fat, -1.08, 1 * fat, -0.82, 1 * fat, -0.32);
    h.cubicTo(1 * fat, 0.3, 0.3 * fat, 0.72, 0, 1);
    h.closeSubpath();
    return h;
}

Path Circle(double cx, double cy, double r) {
    Path p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}
Path Ellipse(double cx, double cy, double rx, double ry) {
    Path p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}
// Maps each point p to about + R(p - about), because the later translate acts first. The default
// rotates about the origin, where these shapes have their centre.
Path Rotated(const Path& p, double degrees, QPointF about = {}) {
    QTransform t;
    t.translate(about.x(), about.y());
    t.rotate(degrees);
    t.translate(-about.x(), -about.y());
    return t.map(p);
}
// The width is given on the unit scale and multiplied by 1000 because the stroke is made on the Up
// copy. Round caps and joins, followed by simplifying under the winding rule, merge the stroke's
// pieces into one outline.
Path Stroked(const Path& p, double width) {
    QPainterPathStroker s;
    s.setWidth(width * 1000);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    QPainterPath big = s.createStroke(Path::Up(p));
    big.setFillRule(Qt::WindingFill);
    return Path::Down(big.simplified());
}

// Each petal is one curve from the inner circle at angle a to the inner circle at a + step. Its
// control points sit at radius 1.25, just inside the petal's angle range, so the petal swells
// outward. A centre hole of 0.55 times inner is then cut. For example, "flower 5 0.3" gives petals
// 72 degrees wide and a hole of radius 0.165.
Path Flower(int petals, double inner) {
    Path p;
    double step = 2 * kPi / petals;
    for (int k = 0; k < petals; ++k) {
        double a = -kPi / 2 + k * step;
        QPointF p0(inner * std::cos(a), inner * std::sin(a));
        QPointF c1(1.25 * std::cos(a + step * 0.02), 1.25 * std::sin(a + step * 0.02));
        QPointF c2(1.25 * std::cos(a + step * 0.98), 1.25 * std::sin(a + step * 0.98));
        QPointF p1(inner * std::cos(a + step), inner * std::sin(a + step));
        if (k == 0) p.moveTo(p0);
        p.cubicTo(c1, c2, p1);
    }
    p.closeSubpath();
    return p.subtracted(Circle(0, 0, inner * 0.55));
}

// Like Star, but the tips' angles and every radius are shifted by values from r, so the spikes
// vary in length. Both callers derive the seed from n alone.
Path Burst(int n, double inner, std::uint32_t seed) {
    Rng r(seed);
    std::vector<QPointF> pts;
    for (int k = 0; k < 2 * n; ++k) {
        double a = -kPi / 2 + k * kPi / n + (k % 2 ? 0 : r.Range(-0.05, 0.05));
        double rad = k % 2 ? inner * r.Range(0.92, 1.05) : r.Range(0.85, 1.0);
        pts.emplace_back(rad * std::cos(a), rad * std::sin(a));
    }
    return Polygon(pts);
}

// shaft and head are half-widths, and headLength is the head's length along x, measured back from
// the tip. With 0.22, 0.55 and 0.6, the head's base is at x = 0.4.
Path Arrow(double shaft, double head, double headLength) {
    // Pointing right, from x = -1 to 1.
    return Polygon({{-1, -shaft},
                    {1 - headLength, -shaft},
                    {1 - headLength, -head},
                    {1, 0},
                    {1 - headLength, head},
                    {1 - headLength, shaft},
                    {-1, shaft}});
}

// arm is half the bar width. Both bars span -1 to 1, and simplified merges them into one
// plus-shaped outline.
Path Cross(double arm) {
    Path p;
    p.addRect(QRectF(-arm, -1, 2 * arm, 2));
    p.addRect(QRectF(-1, -arm, 2, 2 * arm));
    return p.simplified();
}

// An open three-point line is turned into a filled outline by Stroked, at width 0.32.
Path Check() {
    Path c(QPointF(-0.8, 0.05));
    c.lineTo(-0.25, 0.6);
    c.lineTo(0.85, -0.6);
    return Stroked(c, 0.32);
}

// Cutting a circle of radius 0.85, centred up and to the right, from the unit circle leaves a
// crescent on the lower left.
Path Moon() {
    return Circle(0, 0, 1).subtracted(Circle(0.45, -0.25, 0.85));
}

Path Drop() {
    Path d(QPointF(0, -1));
    d.cubicTo(0.2, -0.6, 0.7, -0.1, 0.7, 0.3);
    d.cubicTo(0.7, 0.7, 0.38, 1, 0, 1);
    d.cubicTo(-0.38, 1, -0.7, 0.7, -0.7, 0.3);
    d.cubicTo(-0.7, -0.1, -0.2, -0.6, 0, -1);
    d.closeSubpath();
    return d;
}

// Three overlapping circles are merged with a rounded bar that flattens the bottom.
Path Cloud() {
    Path c =
        Circle(-0.45, 0.15, 0.42).united(Circle(0.05, -0.15, 0.55)).united(Circle(0.55, 0.18, 0.4));
    Path base;
    base.addRoundedRect(QRectF(-0.87, 0.1, 1.8, 0.48), 0.24, 0.24);
    return c.united(base);
}

Path Bolt() {
    return Polygon({{0.15, -1},
                    {-0.55, 0.12},
                    {-0.05, 0.12},
                    {-0.25, 1},
                    {0.6, -0.2},
                    {0.08, -0.2},
                    {0.4, -1}});
}

// Eyes, noses and grooves are holes cut with subtracted. Adding something back inside a hole, as
// with the owl's pupils, makes an island that ToPathData later orients as an outline. An unknown
// name throws.
Path Animal(const std::string& name) {
    if (name == "paw") {
        Path p = Ellipse(0, 0.35, 0.55, 0.45);
        p = p.united(Ellipse(-0.62, -0.2, 0.2, 0.27)).united(Ellipse(0.62, -0.2, 0.2, 0.27));
        p = p.united(Ellipse(-0.25, -0.65, 0.2, 0.28)).united(Ellipse(0.25, -0.65, 0.2, 0.28));
        return p;
    }
    if (name == "cat") {
        Path head = Ellipse(0, 0.15, 0.85, 0.7);
        head = head.united(Polygon({{-0.8, -0.05}, {-0.72, -0.95}, {-0.2, -0.5}}));
        head = head.united(Polygon({{0.8, -0.05}, {0.72, -0.95}, {0.2, -0.5}}));
        head = head.subtracted(Ellipse(-0.32, 0.05, 0.12, 0.17))
                   .subtracted(Ellipse(0.32, 0.05, 0.12, 0.17));
        head = head.subtracted(Polygon({{-0.1, 0.3}, {0.1, 0.3}, {0, 0.42}}));
        return head;
    }
    if (name == "bear") {
        Path h =
            Circle(0, 0.1, 0.8).united(Circle(-0.62, -0.55, 0.3)).united(Circle(0.62, -0.55, 0.3));
        h = h.subtracted(Circle(-0.3, -0.05, 0.1)).subtracted(Circle(0.3, -0.05, 0.1));
        // Subtracting the muzzle minus the nose cuts the muzzle out but leaves the nose standing
        // inside the hole.
        h = h.subtracted(Ellipse(0, 0.38, 0.3, 0.22).subtracted(Ellipse(0, 0.3, 0.1, 0.07)));
        return h;
    }
    if (name == "bunny") {
        Path h = Circle(0, 0.45, 0.55);
        h = h.united(Rotated(Ellipse(-0.25, -0.45, 0.18, 0.5), -10, {-0.25, 0}))
                .united(Rotated(Ellipse(0.25, -0.45, 0.18, 0.5), 10, {0.25, 0}));
        h = h.subtracted(Circle(-0.2, 0.38, 0.08))
                .subtracted(Circle(0.2, 0.38, 0.08))
                .subtracted(Ellipse(0, 0.6, 0.09, 0.06));
        return h;
    }
    if (name == "fish") {
        Path body(QPointF(-0.95, 0));
        body.cubicTo(-0.5, -0.62, 0.3, -0.62, 0.55, 0);
        body.cubicTo(0.3, 0.62, -0.5, 0.62, -0.95, 0);
        body.closeSubpath();
        Path tail = Polygon({{0.45, 0}, {1.0, -0.45}, {0.88, 0}, {1.0, 0.45}});
        return body.united(tail).subtracted(Circle(-0.55, -0.1, 0.08));
    }
    if (name == "bird") {
        Path b = Ellipse(0, 0.15, 0.6, 0.42).united(Circle(-0.5, -0.25, 0.3));
        b = b.united(Polygon({{-0.78, -0.3}, {-1.0, -0.2}, {-0.76, -0.15}}));
        b = b.united(Polygon({{0.45, 0.0}, {1.0, -0.35}, {0.9, 0.1}, {0.5, 0.3}}));
        Path wing(QPointF(-0.2, 0.05));
        wing.cubicTo(0.1, -0.45, 0.45, -0.5, 0.6, -0.55);
        wing.cubicTo(0.45, -0.1, 0.2, 0.15, -0.2, 0.05);
        b = b.subtracted(Stroked(wing, 0.06));
        return b.subtracted(Circle(-0.55, -0.3, 0.06));
    }
    if (name == "butterfly") {
        Path w = Rotated(Ellipse(-0.45, -0.35, 0.45, 0.35), -25, {-0.45, -0.35});
        w = w.united(Rotated(Ellipse(0.45, -0.35, 0.45, 0.35), 25, {0.45, -0.35}));
        w = w.united(Rotated(Ellipse(-0.35, 0.35, 0.3, 0.25), 30, {-0.35, 0.35}));
        w = w.united(Rotated(Ellipse(0.35, 0.35, 0.3, 0.25), -30, {0.35, 0.35}));
        w = w.subtracted(Ellipse(0, 0, 0.12, 0.9));
        w = w.united(Ellipse(0, 0.02, 0.07, 0.62));
        Path antennae(QPointF(-0.02, -0.55));
        antennae.cubicTo(-0.1, -0.8, -0.25, -0.9, -0.32, -0.92);
        antennae.moveTo(0.02, -0.55);
        antennae.cubicTo(0.1, -0.8, 0.25, -0.9, 0.32, -0.92);
        return w.united(Stroked(antennae, 0.05));
    }
    if (name == "snail") {
        Path shell = Circle(0.15, -0.1, 0.55);
        Path spiral(QPointF(0.15, -0.1));
        // Makes 41 points, 0.3 radians apart, with the radius growing by 0.011 each step. Over 12
        // radians, just under two turns, the radius goes from 0.04 to 0.48, staying inside the
        // shell's 0.55.
        for (int i = 0; i <= 40; ++i) {
            double a = i * 0.3, r = 0.04 + i * 0.011;
            spiral.lineTo(0.15 + r * std::cos(a), -0.1 + r * std::sin(a));
        }
        shell = shell.subtracted(Stroked(spiral, 0.07));
        Path body;
        body.addRoundedRect(QRectF(-0.95, 0.35, 1.75, 0.28), 0.14, 0.14);
        Path neck;
        neck.addRoundedRect(QRectF(-0.95, -0.25, 0.28, 0.75), 0.14, 0.14);
        Path horns(QPointF(-0.85, -0.2));
        horns.lineTo(-1.0, -0.55);
        horns.moveTo(-0.78, -0.2);
        horns.lineTo(-0.7, -0.55);
        return shell.united(body).united(neck).united(Stroked(horns, 0.05));
    }
    if (name == "whale") {
        Path w(QPointF(-1, 0.1));
        w.cubicTo(-1, -0.55, 0.2, -0.6, 0.55, 0.05);
        w.cubicTo(0.7, 0.3, 0.85, 0.0, 0.95, -0.3);
        w.lineTo(1.0, 0.05);
        w.cubicTo(0.9, 0.4, 0.6, 0.55, 0.3, 0.5);
        w.cubicTo(-0.2, 0.6, -1, 0.6, -1, 0.1);
        w.closeSubpath();
        Path spout(QPointF(-0.45, -0.5));
        spout.cubicTo(-0.5, -0.7, -0.65, -0.8, -0.75, -0.85);
        spout.moveTo(-0.45, -0.5);
        spout.cubicTo(-0.4, -0.7, -0.25, -0.8, -0.15, -0.85);
        return w.united(Stroked(spout, 0.06)).subtracted(Circle(-0.6, 0.05, 0.06));
    }
    if (name == "turtle") {
        Path t = Ellipse(0, 0, 0.62, 0.45).united(Circle(0.78, -0.05, 0.2));
        for (double x : {-0.4, 0.35})
            t = t.united(Ellipse(x, 0.42, 0.14, 0.12));
        t = t.united(Polygon({{-0.6, 0}, {-0.85, 0.12}, {-0.6, 0.12}}));
        // The shell pattern is a hexagon outline, stroked at 0.05 and cut from the body as a
        // groove.
        t = t.subtracted(Stroked(Polygon({{-0.25, -0.2},
                                          {0.2, -0.2},
                                          {0.32, 0.05},
                                          {0.2, 0.3},
                                          {-0.25, 0.3},
                                          {-0.37, 0.05}}),
                                 0.05));
        return t.subtracted(Circle(0.85, -0.1, 0.04));
    }
    if (name == "owl") {
        Path o = Ellipse(0, 0.15, 0.65, 0.8);
        o = o.united(Polygon({{-0.6, -0.35}, {-0.55, -0.95}, {-0.2, -0.55}}))
                .united(Polygon({{0.6, -0.35}, {0.55, -0.95}, {0.2, -0.55}}));
        o = o.subtracted(Circle(-0.25, -0.2, 0.22)).subtracted(Circle(0.25, -0.2, 0.22));
        o = o.united(Circle(-0.25, -0.2, 0.09)).united(Circle(0.25, -0.2, 0.09));
        o = o.subtracted(Polygon({{-0.08, 0.05}, {0.08, 0.05}, {0, 0.2}}));
        return o;
    }
    if (name == "mouse") {
        Path m = Ellipse(0, 0.15, 0.5, 0.55)
                     .united(Circle(-0.55, -0.4, 0.35))
                     .united(Circle(0.55, -0.4, 0.35));
        m = m.subtracted(Circle(-0.18, 0.05, 0.07)).subtracted(Circle(0.18, 0.05, 0.07));
        return m.subtracted(Ellipse(0, 0.4, 0.08, 0.06));
    }
    throw std::runtime_error("symbols: unknown animal " + name);
}

Path Badge(int n) {
    // A rosette with ribbons.
    Path r = Burst(n, 0.86, std::uint32_t(n)).united(Path());
    // Points move by (0, -0.35) and are then scaled by 0.7, so the burst's centre lands at (0,
    // -0.245), the centre of the circles below.
    QTransform t;
    t.scale(0.7, 0.7);
    t.translate(0, -0.35);
    r = t.map(r);
    // Removing radius 0.42 and adding back radius 0.34 leaves a gap 0.08 wide around a central
    // disc.
    r = r.subtracted(Circle(0, -0.245, 0.42)).united(Circle(0, -0.245, 0.34));
    Path ribbons = Polygon({{-0.35, 0.2}, {-0.1, 0.25}, {-0.25, 1}, {-0.38, 0.8}, {-0.55, 0.9}});
    ribbons =
        ribbons.united(Polygon({{0.35, 0.2}, {0.1, 0.25}, {0.25, 1}, {0.38, 0.8}, {0.55, 0.9}}));
    return r.united(ribbons);
}

QPainterPath Bubble(const std::string& kind);

// Reads its parameters from the rest of the recipe line. A parameter missing at the end of the
// line keeps its default, because extraction at the end of the stream fails without touching the
// variable. An unknown command throws.
Path Shape(const std::string& cmd, std::istringstream& in) {
    if (cmd == "bubble") {
        std::string kind;
        in >> kind;
        return Bubble(kind);
    }
    if (cmd == "hollow") {
        // The shape with its inside taken out, leaving a rim of the given share.
        double rim = 0.15;
        std::string inner;
        in >> rim >> inner;
        // The rest of the line names the inner shape and its own parameters, so hollow can wrap
        // any command, itself included.
        Path outer = Shape(inner, in);
        QPointF c = outer.boundingRect().center();
        QTransform t;
        t.translate(c.x(), c.y());
        // The copy shrinks by 1 - rim about the bounding-box centre. With rim 0.15 it is 85% of
        // the size, and the difference between the two is the rim.
        t.scale(1 - rim, 1 - rim);
        t.translate(-c.x(), -c.y());
        return outer.subtracted(t.map(outer));
    }
    if (cmd == "star") {
        int n = 5;
        double inner = 0.45, round = 0;
        in >> n >> inner >> round;
        return Star(n, inner, round);
    }
    if (cmd == "polygon") {
        int n = 6;
        double round = 0;
        in >> n >> round;
        return RegularPolygon(n, round);
    }
    if (cmd == "heart") {
        double fat = 1;
        in >> fat;
        return Heart(fat);
    }
    if (cmd == "hearts") {
        // A second heart, turned 20 degrees and moved right and down, is merged with the first.
        return Heart().united(Rotated(Heart(), 20).translated(1.3, 0.45));
    }
    if (cmd == "heartring")
        return Heart().subtracted(Rotated(Heart(), 0).translated(0, 0) *
                                  QTransform::fromScale(0.6, 0.6));
    if (cmd == "ring") {
        double inner = 0.6;
        in >> inner;
        return Circle(0, 0, 1).subtracted(Circle(0, 0, inner));
    }
    if (cmd == "cross") {
        double arm = 0.3;
        in >> arm;
        return Cross(arm);
    }
    if (cmd == "saltire") {
        double arm = 0.25;
        in >> arm;
        return Rotated(Cross(arm), 45);
    }
    if (cmd == "check") return Check();
    if (cmd == "checkbox") {
        Path box;
        // A 2-unit rounded square minus a 1.6-unit one leaves a frame 0.2 thick. The check, scaled
        // to 70%, goes inside it.
        box.addRoundedRect(QRectF(-1, -1, 2, 2), 0.25, 0.25);
        Path inner;
        inner.addRoundedRect(QRectF(-0.8, -0.8, 1.6, 1.6), 0.15, 0.15);
        return box.subtracted(inner).united(Check() * QTransform::fromScale(0.7, 0.7));
    }
    if (cmd == "flower") {
        int n = 5;
        double inner = 0.3;
        in >> n >> inner;
        return Flower(n, inner);
    }
    if (cmd == "burst") {
        int n = 12;
        double inner = 0.75;
        in >> n >> inner;
        return Burst(n, inner, std::uint32_t(n * 31));
    }
    if (cmd == "badge") {
        int n = 16;
        in >> n;
        return Badge(n);
    }
    if (cmd == "arrow") {
        double shaft = 0.22, head = 0.55, length = 0.6, angle = 0;
        in >> shaft >> head >> length >> angle;
        return Rotated(Arrow(shaft, head, length), angle);
    }
    if (cmd == "chevron") {
        double angle = 0;
        in >> angle;
        return Rotated(Polygon({{-0.6, -1}, {0.1, -1}, {0.8, 0}, {0.1, 1}, {-0.6, 1}, {0.1, 0}}),
                       angle);
    }
    if (cmd == "triangle") {
        double angle = 0;
        in >> angle;
        return Rotated(Polygon({{1, 0}, {-0.6, -0.9}, {-0.6, 0.9}}), angle);
    }
    if (cmd == "curvedarrow") {
        double angle = 0;
        in >> angle;
        Path arc;
        // The arc lies on a circle of radius 0.8. It starts at 200 degrees and sweeps -220 degrees
        // to end at -20 degrees, and currentPosition then gives the end where the head goes.
        arc.arcMoveTo(QRectF(-0.8, -0.8, 1.6, 1.6), 200);
        arc.arcTo(QRectF(-0.8, -0.8, 1.6, 1.6), 200, -220);
        Path body = Stroked(arc, 0.26);
        QPointF end = arc.currentPosition();
        // The head triangle points along +x; it is turned 70 degrees and moved to the arc's end.
        Path head = Rotated(Polygon({{0.35, 0}, {-0.2, -0.32}, {-0.2, 0.32}}), 70).translated(end);
        return Rotated(body.united(head), angle);
    }
    if (cmd == "moon") return Moon();
    if (cmd == "drop") return Drop();
    if (cmd == "cloud") return Cloud();
    if (cmd == "bolt") return Bolt();
    if (cmd == "sun") {
        // Eight triangular rays at 45-degree steps, with their bases at radius 0.62, just outside
        // the disc of radius 0.5.
        Path s = Circle(0, 0, 0.5);
        for (int k = 0; k < 8; ++k)
            s = s.united(Rotated(Polygon({{0.62, -0.1}, {1, 0}, {0.62, 0.1}}), k * 45));
        return s;
    }
    if (cmd == "animal") {
        std::string name;
        in >> name;
        return Animal(name);
    }
    throw std::runtime_error("symbols: unknown shape " + cmd);
}

// Loads each of the four DejaVu faces at most once, at pixel size 100, and keeps it in a static
// cache. The returned reference stays valid because std::map does not move its elements on
// insertion. An unknown name or an invalid font file throws.
QRawFont& Font(const std::string& name) {
    static std::map<std::string, QRawFont> fonts;
    auto it = fonts.find(name);
    if (it != fonts.end()) return it->second;
    static const std::map<std::string, std::string> files = {{"sans", "DejaVuSans.ttf"},
                                                             {"sansbold", "DejaVuSans-Bold.ttf"},
                                                             {"serif", "DejaVuSerif.ttf"},
                                                             {"serifbold", "DejaVuSerif-Bold.ttf"}};
    auto f = files.find(name);
    if (f == files.end()) throw std::runtime_error("symbols: unknown font " + name);
    QRawFont font(QString::fromStdString("/usr/share/fonts/truetype/dejavu/" + f->second), 100);
    if (!font.isValid())
        throw std::runtime_error("symbols: the DejaVu font " + f->second +
                                 " is missing (fonts-dejavu-core)");
    return fonts.emplace(name, font).first->second;
}

// Adds one line for each code point in the inclusive range that the font maps to exactly one
// non-zero glyph; glyph 0 is the font's missing-glyph box. Glyphs without an outline, such as a
// space, give empty data and are skipped, so the list can be shorter than the range.
void AddGlyphs(std::vector<std::string>& lines, const std::string& fontName, char32_t from,
               char32_t to) {
    QRawFont& font = Font(fontName);
    for (char32_t c = from; c <= to; ++c) {
        if (!font.supportsCharacter(c)) continue;
        QString text = QString::fromUcs4(&c, 1);
        auto glyphs = font.glyphIndexesForString(text);
        if (glyphs.size() != 1 || glyphs[0] == 0) continue;
        std::string data = ToPathData(font.pathForGlyph(glyphs[0]));
        if (!data.empty()) lines.push_back(data);
    }
}

// Reads one recipe file and returns its symbols as lines, each ending in CR LF. "font NAME" sets
// the font for later glyph lines (sans by default), "glyphs" takes hex ranges, and any other first
// word is a shape appended in order. Text after # is dropped, and blank lines are skipped.
std::string SymbolList(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("symbols: cannot read " + file);
    std::vector<std::string> lines;
    std::string font = "sans", line;
    // "at N shape...": the shape goes to place N of the finished list, whatever the
    // fonts supply before it (programs pick some symbols by their number).
    std::vector<std::pair<std::size_t, std::string>> placed;
    while (std::getline(in, line)) {
        line.erase(std::min(line.find('#'), line.size()));
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd)) continue;
        if (cmd == "font") {
            words >> font;
        } else if (cmd == "glyphs") {
            std::string range;
            // Each word is a hex code point or an inclusive range, so "2190-2193" adds up to four
            // symbols. std::stoul throws on a word that is not hex.
            while (words >> range) {
                auto dash = range.find('-');
                char32_t a = char32_t(std::stoul(range.substr(0, dash), nullptr, 16));
                char32_t b = dash == std::string::npos
                                 ? a
                                 : char32_t(std::stoul(range.substr(dash + 1), nullptr, 16));
                AddGlyphs(lines, font, a, b);
            }
        } else if (cmd == "at") {
            std::size_t at = 0;
            // cmd is reused for the shape name, and the rest of the line goes to Shape as its
            // parameters.
            words >> at >> cmd;
            std::string data = ToPathData(Shape(cmd, words));
            if (data.empty()) throw std::runtime_error("symbols: empty shape " + line);
            placed.emplace_back(at, data);
        } else {
            std::string data = ToPathData(Shape(cmd, words));
            if (data.empty()) throw std::runtime_error("symbols: empty shape " + line);
            lines.push_back(data);
        }
    }
    // Sorting by place lets each insert see the earlier ones already in the list. "at 5 X" and "at
    // 2 Y" first put Y at 2 and then X at 5, so both end where their numbers say. Shapes with the
    // same place end up in an unspecified order, because std::sort is not stable.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [at, data] : placed) {
        // A place equal to the list's size appends; a larger place throws.
        if (at > lines.size()) throw std::runtime_error("symbols: no place " + std::to_string(at));
        lines.insert(lines.begin() + std::ptrdiff_t(at), data);
    }
    std::string out;
    for (auto& l : lines)
        out += l + "\r\n";
    return out;
}

// ---- Speech bubbles ------------------------------------------------------------
// Quarter-or-less elliptic arcs as cubic curves, from angle a0 to a1 (radians).
void EllipseArc(QPainterPath& p, QPointF c, double rx, double ry, double a0, double a1) {
    // Splits the sweep into n pieces of at most 90 degrees each. k = 4/3 tan(step/4) is the usual
    // control length for a circular arc, stretched here by rx and ry along the tangent.
    // RoundBubble's 326-degree sweep gives n = 4 pieces of 81.5 degrees.
    int n = int(std::ceil(std::abs(a1 - a0) / (kPi / 2)));
    double step = (a1 - a0) / n, k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < n; ++i) {
        double s = a0 + i * step, e = s + step;
        QPointF p0(c.x() + rx * std::cos(s), c.y() + ry * std::sin(s));
        QPointF p1(c.x() + rx * std::cos(e), c.y() + ry * std::sin(e));
        // The tangent of (rx cos t, ry sin t) is (-rx sin t, ry cos t). c1 leaves p0 along it, and
        // c2 comes into p1 against it.
        QPointF c1 = p0 + QPointF(-rx * std::sin(s) * k, ry * std::cos(s) * k);
        QPointF c2 = p1 - QPointF(-rx * std::sin(e) * k, ry * std::cos(e) * k);
        // A path that already has elements is continued from its current point, which should then
        // be p0.
        if (p.elementCount() == 0) p.moveTo(p0);
        p.cubicTo(c1, c2, p1);
    }
}

QPainterPath RoundBubble() {
    QPainterPath p;
    QPointF c(100, 62);
    double rx = 96, ry = 58;
    // The ellipse runs from the tail's back edge all the way round to its front edge.
    double a0 = 122 * kPi / 180, a1 = a0 + 2 * kPi - 34 * kPi / 180;
    EllipseArc(p, c, rx, ry, a0, a1);
    // The arc starts at 122 degrees, about (49, 111), and ends at 88 degrees, about (103, 120).
    // The tail runs from that end to the tip at (22, 142) and back to the start.
    QPointF start(c.x() + rx * std::cos(a0), c.y() + ry * std::sin(a0));
    QPointF tip(22, 142);
    p.cubicTo(QPointF(78, 124), QPointF(52, 134), tip);
    p.cubicTo(QPointF(38, 130), QPointF(46, 120), start);
    p.closeSubpath();
    return p;
}

QPainterPath CloudBubble() {
    QPainterPath p;
    const int bumps = 11;
    QPointF c(100, 80);
    double rx = 88, ry = 62;
    Rng r(7);
    std::vector<QPointF> pts;
    for (int i = 0; i < bumps; ++i) {
        // Eleven points, about 32.7 degrees apart, on an 88 by 62 ellipse, each angle shifted by
        // r.Range(-0.08, 0.08).
        double a = -kPi / 2 + i * 2 * kPi / bumps + r.Range(-0.08, 0.08);
        pts.emplace_back(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
    }
    for (int i = 0; i < bumps; ++i) {
        QPointF a = pts[std::size_t(i)], b = pts[std::size_t((i + 1) % bumps)];
        // Each bump bulges away from the centre, through the chord's midpoint, by 0.75 times the
        // chord length. Its control points are also pulled 10% of the way toward the midpoint.
        QPointF mid = (a + b) / 2, out = mid - c;
        double len = std::hypot(out.x(), out.y());
        out /= len;
        double bulge = 0.75 * std::hypot(b.x() - a.x(), b.y() - a.y());
        QPointF ca = a + (mid - a) * 0.1 + out * bulge, cb = b + (mid - b) * 0.1 + out * bulge;
        if (i == 0) p.moveTo(a);
        p.cubicTo(ca, cb, b);
    }
    p.closeSubpath();
    // The two small ellipses down and to the left are separate closed contours that form the
    // trail.
    p.addEllipse(QPointF(40, 168), 14, 10);
    p.addEllipse(QPointF(20, 190), 8, 6);
    return p;
}

QPainterPath RectBubble() {
    QPainterPath p;
    // A rounded rectangle from (5, 5) to (195, 150) with corner radius 22. Each corner curve puts
    // its control points 0.45 * rad from the corner, that is 0.55 of the radius along the tangent,
    // which comes close to a quarter circle.
    const double l = 5, t = 5, r = 195, b = 150, rad = 22;
    p.moveTo(l + rad, t);
    p.lineTo(r - rad, t);
    p.cubicTo(r - rad * 0.45, t, r, t + rad * 0.45, r, t + rad);
    p.lineTo(r, b - rad);
    p.cubicTo(r, b - rad * 0.45, r - rad * 0.45, b, r - rad, b);
    // The bottom edge runs right to left, so the tail leaves it at x = 84, reaches (30, 196) and
    // comes back at x = 52.
    p.lineTo(84, b);
    p.lineTo(30, 196); // the tail
    p.lineTo(52, b);
    p.lineTo(l + rad, b);
    p.cubicTo(l + rad * 0.45, b, l, b - rad * 0.45, l, b - rad);
    p.lineTo(l, t + rad);
    p.cubicTo(l, t + rad * 0.45, l + rad * 0.45, t, l + rad, t);
    p.closeSubpath();
    return p;
}

QPainterPath StarBubble() {
    const int spikes = 18;
    QPointF c(104, 92);
    Rng r(11);
    std::vector<QPointF> pts;
    for (int k = 0; k < 2 * spikes; ++k) {
        double a = -kPi / 2 + k * kPi / spikes + r.Range(-0.04, 0.04);
        // Odd points form an inner 70 by 56 ellipse, and even points are the spike tips, with
        // radii taken from r.Range.
        double rx = k % 2 ? 70 : r.Range(88, 98), ry = k % 2 ? 56 : r.Range(72, 82);
        // One spike reaches far down-left: the tail.
        if (k == 25) rx = 118, ry = 118;
        // k = 25 is an inner point at about 160 degrees, so the tail's tip ends near (-7, 132),
        // well outside the other points.
        pts.emplace_back(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
    }
    return Polygon(pts);
}

// POP1, POP2 and SPEAKPOP select the round, cloud and rectangle bubbles. Every other kind,
// including an empty or misspelt one, gets the star bubble.
QPainterPath Bubble(const std::string& kind) {
    return kind == "POP1"       ? RoundBubble()
           : kind == "POP2"     ? CloudBubble()
           : kind == "SPEAKPOP" ? RectBubble()
                                : StarBubble();
}

} // namespace

// Builds the six lists in a fixed order, each from sourceDir/symbols/<name>.txt and stored under
// Symbol/<name>.txt. An error in any list propagates, and no entries are returned.
Entries SymbolPack(const std::string& sourceDir) {
    Entries e;
    for (const char* name :
         {"Symbol", "Webdings", "Wingdings", "Wingdings 2", "Wingdings 3", "ZMsSerif"}) {
        std::string text = SymbolList(sourceDir + "/symbols/" + name + ".txt");
        e.emplace_back(std::string("Symbol/") + name + ".txt", Bytes(text.begin(), text.end()));
    }
    return e;
}

std::string BubblePath(const std::string& kind) {
    QPainterPath p = Bubble(kind);
    // Bubbles keep their drawing coordinates (about 200 x 200): the object fits them.
    std::string data;
    // Unlike ToPathData, this loop writes the contours as they are, with no reorientation by depth
    // and no dropping of tiny contours. The cloud bubble's trail ellipses therefore come out as
    // their own closed contours.
    for (auto& sub : Split(p)) {
        char last = 0;
        for (std::size_t k = 0; k < sub.elements.size(); ++k) {
            const auto& el = sub.elements[k];
            if (!data.empty()) data += ' ';
            // Uses the same letter compression as ToPathData: a command letter is written only
            // when the command changes.
            if (el.isMoveTo())
                data += "M" + Pt(el), last = 'M';
            else if (el.isLineTo())
                data += (last == 'L' ? "" : "L") + Pt(el), last = 'L';
            else if (el.isCurveTo()) {
                data += (last == 'C' ? "" : "C") + Pt(el) + " " + Pt(sub.elements[k + 1]) + " " +
                        Pt(sub.elements[k + 2]);
                k += 2;
                last = 'C';
            }
        }
        data += " Z";
    }
    return data;
}

} // namespace assetgen
