/*
 * Rasterises float-coordinate polygons and polylines onto a TBitmap32 through Qt. Each shape
 * becomes a QPainterPath, and Cover paints it, filled or stroked, into an 8-bit coverage mask over
 * its clipped bounding box. Each covered pixel then gets the colour, or the tiled pattern pixel,
 * with its alpha scaled by the coverage, through the bitmap's combine mode. Thick lines are first
 * turned into an outline path by QPainterPathStroker and then filled. The flattening helpers
 * produce point lists for these functions, and PtInPolygon tests a point under either fill rule.
 */
#include "Polygons.h"

#include "Blend32.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace pixmora {

namespace {

// Empty polygons are skipped, and each other polygon becomes its own subpath. The fill rule
// applies across all subpaths, so one polygon can cut a hole in another.
QPainterPath ToPath(const TArrayOfArrayOfFloatPoint& polygons, TPolyFillMode mode, bool close) {
    QPainterPath path;
    path.setFillRule(mode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& polygon : polygons) {
        if (polygon.empty()) continue;
        path.moveTo(polygon[0].X, polygon[0].Y);
        for (std::size_t i = 1; i < polygon.size(); ++i)
            path.lineTo(polygon[i].X, polygon[i].Y);
        if (close) path.closeSubpath();
    }
    return path;
}

// Rasterises `path` (filled, or stroked by `pen`) to coverage over its bounding box
// clipped to dst, and hands every covered pixel to `put(x, y, coverage)`.
template <typename Put>
void Cover(TBitmap32& dst, const QPainterPath& path, const QPen* pen, bool antialias, Put put) {
    if (dst.Empty() || path.isEmpty()) return;
    // The control points enclose the path. A pen's stroke reaches half its width past them, which
    // the growth of width plus 2 covers.
    QRectF box = path.controlPointRect();
    if (pen) {
        const double grow = pen->widthF() + 2;
        box.adjust(-grow, -grow, grow, grow);
    }
    // Non-finite coordinates draw nothing.
    if (!std::isfinite(box.left()) || !std::isfinite(box.right()) || !std::isfinite(box.top()) ||
        !std::isfinite(box.bottom()))
        return;
    // Clamped to ±1e9 before the int conversion so huge coordinates cannot overflow; one spare
    // pixel on each side, then cut to the bitmap.
    const TRect area = IntersectRect({int(std::max(std::floor(box.left()) - 1, -1e9)),
                                      int(std::max(std::floor(box.top()) - 1, -1e9)),
                                      int(std::min(std::ceil(box.right()) + 1, 1e9)),
                                      int(std::min(std::ceil(box.bottom()) + 1, 1e9))},
                                     dst.BoundsRect());
    if (area.IsEmpty()) return;
    // One coverage byte per pixel; filled with zero because a new QImage's contents are
    // uninitialised.
    QImage mask(area.Width(), area.Height(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        // Shifts the path so the area's top-left corner lands at mask pixel (0, 0).
        painter.translate(-area.Left, -area.Top);
        if (pen) {
            painter.setPen(*pen);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 255));
        }
        painter.drawPath(path);
    }
    for (int y = 0; y < area.Height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < area.Width(); ++x)
            if (m[x]) put(area.Left + x, area.Top + y, std::uint32_t(m[x]));
    }
    dst.Changed();
}

// Puts a colour with its alpha scaled by the coverage through dst's combine mode.
inline void PutCovered(TBitmap32& dst, int x, int y, TColor32 c, std::uint32_t coverage) {
    // The weight is the colour's alpha times the coverage, both 0 to 255, reduced through Div255.
    const std::uint32_t w = Div255((c >> 24) * coverage);
    TColor32& p = dst.ScanLine(y)[x];
    // MergeWeighted is used for cmMerge, BlendWeighted for any other combine mode.
    p = dst.CombineMode() == cmMerge ? MergeWeighted(c, p, w) : BlendWeighted(c, p, w);
}

void FillColor(TBitmap32& dst, const QPainterPath& path, const QPen* pen, bool antialias,
               TColor32 color) {
    // A colour with zero alpha leaves the bitmap untouched, and Changed() is not called.
    if ((color >> 24) == 0) return;
    Cover(dst, path, pen, antialias,
          [&](int x, int y, std::uint32_t coverage) { PutCovered(dst, x, y, color, coverage); });
}

void FillPattern(TBitmap32& dst, const QPainterPath& path, bool antialias, const TBitmap32& pattern,
                 TPoint origin) {
    if (pattern.Empty()) return;
    const int pw = pattern.Width(), ph = pattern.Height();
    Cover(dst, path, nullptr, antialias, [&](int x, int y, std::uint32_t coverage) {
        // Tiles the pattern from `origin`; the double modulo keeps negative offsets in range. With
        // pw 4 and x - origin.X of -1: -1 % 4 is -1, and adding 4 then taking % 4 gives 3.
        const int px = ((x - origin.X) % pw + pw) % pw, py = ((y - origin.Y) % ph + ph) % ph;
        PutCovered(dst, x, y, pattern.Pixel(px, py), coverage);
    });
}

} // namespace

void PolygonFS(TBitmap32& dst, std::span<const TFloatPoint> points, TColor32 color,
               TPolyFillMode mode, bool antialias) {
    // Copies the points into a single polygon whose path is closed.
    PolyPolygonFS(dst, {TArrayOfFloatPoint(points.begin(), points.end())}, color, mode, antialias);
}

void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons, TColor32 color,
                   TPolyFillMode mode, bool antialias) {
    FillColor(dst, ToPath(polygons, mode, true), nullptr, antialias, color);
}

void PolygonFS(TBitmap32& dst, std::span<const TFloatPoint> points, const TBitmap32& pattern,
               TPoint origin, TPolyFillMode mode, bool antialias) {
    PolyPolygonFS(dst, {TArrayOfFloatPoint(points.begin(), points.end())}, pattern, origin, mode,
                  antialias);
}

void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons,
                   const TBitmap32& pattern, TPoint origin, TPolyFillMode mode, bool antialias) {
    FillPattern(dst, ToPath(polygons, mode, true), antialias, pattern, origin);
}

void LineFS(TBitmap32& dst, TFloatPoint from, TFloatPoint to, TColor32 color) {
    const TFloatPoint points[] = {from, to};
    PolylineFS(dst, points, color);
}

void PolylineFS(TBitmap32& dst, std::span<const TFloatPoint> points, TColor32 color, bool closed) {
    if (points.size() < 2) return;
    // The white pen only records the stroke's coverage in the mask; the real colour comes from
    // FillColor. Flat caps end the line at its end points.
    const QPen pen(QColor(255, 255, 255), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    FillColor(dst, ToPath({TArrayOfFloatPoint(points.begin(), points.end())}, pfAlternate, closed),
              &pen, true, color);
}

void ThickPolylineFS(TBitmap32& dst, std::span<const TFloatPoint> points, double width,
                     TColor32 fillColor, TColor32 edgeColor, bool closed, TJoinStyle join,
                     TEndStyle end) {
    // A NaN width also fails the width > 0 test.
    if (points.size() < 2 || !(width > 0)) return;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(join == jsMiter   ? Qt::MiterJoin
                         : join == jsBevel ? Qt::BevelJoin
                                           : Qt::RoundJoin);
    stroker.setCapStyle(end == esButt     ? Qt::FlatCap
                        : end == esSquare ? Qt::SquareCap
                                          : Qt::RoundCap);
    const QPainterPath line =
        ToPath({TArrayOfFloatPoint(points.begin(), points.end())}, pfAlternate, closed);
    // The stroke's outline is simplified into non-overlapping regions and filled with the winding
    // rule.
    QPainterPath stroke = stroker.createStroke(line).simplified();
    stroke.setFillRule(Qt::WindingFill);
    FillColor(dst, stroke, nullptr, true, fillColor);
    // Draws a one-pixel antialiased line along the outline in edgeColor, over the fill; it is
    // skipped when edgeColor is fully transparent.
    if ((edgeColor >> 24) != 0) {
        const QPen pen(QColor(255, 255, 255), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        FillColor(dst, stroke, &pen, true, edgeColor);
    }
}

TArrayOfFloatPoint FlattenBezier(TFloatPoint p0, TFloatPoint p1, TFloatPoint p2, TFloatPoint p3,
                                 double tolerance) {
    // Wang's bound: n segments keep the polyline within `tolerance` of the curve.
    const double ax = p0.X - 2 * p1.X + p2.X, ay = p0.Y - 2 * p1.Y + p2.Y;
    const double bx = p1.X - 2 * p2.X + p3.X, by = p1.Y - 2 * p2.Y + p3.Y;
    const double m = std::max(std::hypot(ax, ay), std::hypot(bx, by));
    tolerance = std::max(tolerance, 1e-3);
    // For (0,0), (0,10), (10,10), (10,0), m is about 14.14; with tolerance 0.25, sqrt(0.75 × 14.14
    // / 0.25) ≈ 6.5, giving 7 segments and 8 points. Evenly spaced collinear control points give m
    // 0 and a single segment.
    const double wanted = std::ceil(std::sqrt(0.75 * m / tolerance));
    // Clamped to 1 to 10000 segments; a non-finite count gives one segment.
    const int n = std::isfinite(wanted) ? int(std::clamp(wanted, 1.0, 10000.0)) : 1;
    TArrayOfFloatPoint out;
    out.reserve(n + 1);
    out.push_back(p0);
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        // The cubic's Bernstein weights at t.
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            {a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
    // The end points are copied exactly rather than computed.
    out.push_back(p3);
    return out;
}

TArrayOfFloatPoint FlattenEllipse(double cx, double cy, double rx, double ry, int steps) {
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (steps <= 0) {
        const double r = std::max(rx, ry);
        // One step of angle θ sags r(1 − cos(θ/2)) from the curve, so keeping the sag within 0.25
        // gives steps = π / acos(1 − 0.25/r). r 100 gives about 45 steps. Radii up to 0.25 use 8,
        // and the result is clamped to 8 to 10000.
        const double wanted = r > 0.25 ? std::ceil(M_PI / std::acos(1 - 0.25 / r)) : 8;
        steps = std::isfinite(wanted) ? int(std::clamp(wanted, 8.0, 10000.0)) : 8;
    }
    // Points start at angle 0 and stop short of 2π, without repeating the first point; closing is
    // left to the path.
    TArrayOfFloatPoint out(steps);
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        out[i] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
    }
    return out;
}

TArrayOfFloatPoint FlattenEllipse(const TFloatRect& r, int steps) {
    // Uses the centre and half sides; FlattenEllipse's abs makes inverted rectangles work.
    return FlattenEllipse((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, (r.Right - r.Left) / 2,
                          (r.Bottom - r.Top) / 2, steps);
}

bool PtInPolygon(TFloatPoint p, std::span<const TFloatPoint> polygon, TPolyFillMode mode) {
    int winding = 0, crossings = 0;
    const std::size_t n = polygon.size();
    // j trails i, so the first edge runs from the last point to the first. An empty polygon runs
    // no iteration and gives false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const TFloatPoint a = polygon[j], b = polygon[i];
        // Half-open in y, so a vertex on the ray is counted once.
        if ((a.Y <= p.Y) == (b.Y <= p.Y)) continue;
        // x is where the edge meets the horizontal line through p. Only crossings to the right of
        // p count; winding adds 1 for edges going toward larger Y and subtracts 1 otherwise.
        const double x = a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        if (x > p.X) {
            ++crossings;
            winding += b.Y > a.Y ? 1 : -1;
        }
    }
    return mode == pfWinding ? winding != 0 : (crossings & 1) != 0;
}

} // namespace pixmora
