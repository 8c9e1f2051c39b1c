#pragma once
// Vector drawing on a TBitmap32: polygon fills, lines and thick lines, and the
// flattening of curves to polygons.
//
// Coordinates are in pixels with pixel (x, y) covering [x, x + 1) × [y, y + 1).
// Shapes are rasterised to a coverage mask (antialiased or not) and the colour is
// then put on each covered pixel with its alpha scaled by the coverage, through the
// destination's combine mode (Blend32.h): an opaque colour on a fully covered pixel
// is written as it is, a translucent one is blended onto what lies below.

#include "Bitmap32.h"

#include <span>
#include <vector>

namespace pixmora {

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

enum TPolyFillMode {
    pfAlternate, // even-odd
    pfWinding,   // non-zero
};

enum TJoinStyle { jsMiter, jsBevel, jsRound };
enum TEndStyle { esButt, esSquare, esRound };

// Fills a polygon (closed implicitly) with a colour.
void PolygonFS(TBitmap32& dst, std::span<const TFloatPoint> points, TColor32 color,
               TPolyFillMode mode = pfAlternate, bool antialias = true);
// Fills several polygons as one shape (holes by the fill mode).
void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons, TColor32 color,
                   TPolyFillMode mode = pfAlternate, bool antialias = true);
// Fills with a bitmap pattern tiled over the plane, its top-left corner at `origin`.
void PolygonFS(TBitmap32& dst, std::span<const TFloatPoint> points, const TBitmap32& pattern,
               TPoint origin = {}, TPolyFillMode mode = pfAlternate, bool antialias = true);
void PolyPolygonFS(TBitmap32& dst, const TArrayOfArrayOfFloatPoint& polygons,
                   const TBitmap32& pattern, TPoint origin = {}, TPolyFillMode mode = pfAlternate,
                   bool antialias = true);

// A one-pixel antialiased line, and a connected run of them (where segments cross,
// the pixel is drawn once).
void LineFS(TBitmap32& dst, TFloatPoint from, TFloatPoint to, TColor32 color);
void PolylineFS(TBitmap32& dst, std::span<const TFloatPoint> points, TColor32 color,
                bool closed = false);

// A thick line of `width` pixels filled with `fillColor` and outlined by a one-pixel
// edge in `edgeColor` (no edge when its alpha is 0), antialiased.
void ThickPolylineFS(TBitmap32& dst, std::span<const TFloatPoint> points, double width,
                     TColor32 fillColor, TColor32 edgeColor = clTransparent32, bool closed = false,
                     TJoinStyle join = jsRound, TEndStyle end = esRound);

// A cubic Bezier curve as a polyline from p0 to p3 whose points lie within
// `tolerance` pixels of the curve.
TArrayOfFloatPoint FlattenBezier(TFloatPoint p0, TFloatPoint p1, TFloatPoint p2, TFloatPoint p3,
                                 double tolerance = 0.25);
// An ellipse as a closed polygon (first point not repeated), starting at the angle 0
// (centre + (rx, 0)) and running clockwise on screen. With steps = 0 the count is
// chosen so the polygon stays within a quarter pixel of the ellipse.
TArrayOfFloatPoint FlattenEllipse(double cx, double cy, double rx, double ry, int steps = 0);
// The ellipse inscribed in a rectangle.
TArrayOfFloatPoint FlattenEllipse(const TFloatRect& r, int steps = 0);

// Whether a point lies inside a polygon, by the fill mode.
bool PtInPolygon(TFloatPoint p, std::span<const TFloatPoint> polygon,
                 TPolyFillMode mode = pfAlternate);

} // namespace pixmora
