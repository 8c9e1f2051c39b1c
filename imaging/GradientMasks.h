#pragma once
// Soft concentric masks for the effect recipes (colour ramp, radial vignette, elliptic
// gradient) and small whole-image helpers (3 × 3 convolution, pixelation, tiling,
// checkerboard, flips, regular polygon).
#include "Bitmap32.h"
#include "BlendModes.h"
#include "Canvas32.h"
#include "Geometry.h"

#include <array>
#include <vector>

namespace pixmora {

// N colours from colours[0] to colours[1]: entry k = c0 + (c1 − c0)·k/N per channel,
// rounded (halves to even); the last entry is not quite c1. With fewer than two
// colours or N < 2 the input colours are copied (the last one repeated up to N).
std::vector<TColor32> ColorRamp(const std::vector<TColor32>& colours, int count);

// Index of the smallest filled circle around a pixel that covers a pixel dx, dy away:
// a circle of radius ρ covers the pixels closer than ρ + ½ to its centre pixel, so
// ρ = 0 is the centre pixel alone.
int RingIndex(long long dx, long long dy);

// Vignette: concentric circles around the image centre, from the centre colour out to
// the edge colour at radius ≈ scale × half the diagonal, blended onto the image in
// `mode` (alpha-aware family) at master alpha 255. The circles' alpha runs from the
// centre colour's alpha to the edge colour's.
void RadialBlend(TBitmap32& image, TColor32 centre, TColor32 edge, BlendMode mode, double scale);

// The pixels of the filled ellipse in the box (x1, y1)–(x2, y2), right and bottom
// exclusive, on row y: those whose centres lie inside the ellipse inscribed in the box.
// False when the row misses it. Boxes given the wrong way round are turned over.
bool EllipseRowSpan(long long x1, long long y1, long long x2, long long y2, long long y,
                    long long& left, long long& right);

// Soft elliptic mask (n > 1, otherwise nothing): the image is cleared to the outer
// colour and n filled ellipses in boxes shrinking from P1–P2 toward the centre are drawn
// from the outer colour to the inner one (colour channels only); then a 3 × 3 box blur
// runs in place over the interior pixels, row by row, each taking the truncated mean
// of the nine current values (above and left already blurred) and alpha 255. With
// P1 = P2 only the blur runs.
void EllipseGradient(TBitmap32& image, TPoint p1, TPoint p2, int rings, TColor32 inner,
                     TColor32 outer);

// From a copy, every interior pixel becomes per colour channel the weighted sum of its
// 3 × 3 neighbourhood (weights row by row from the upper left) divided by `divisor`
// (truncated), limited to 0..255, with alpha 255. Border pixels keep their values. A
// zero divisor does nothing.
void Convolve3x3(TBitmap32& image, const std::array<int, 9>& weights, int divisor);

// Every pixel of each block × block cell (from the top left; the last cells may be
// smaller) takes the colour of the cell's top-left pixel. Blocks below 1 do nothing.
void Pixelate(TBitmap32& image, int block);

// Draws the tile with its own draw mode from (0, 0) left to right and top to bottom
// until the image is covered; tiles at the right and bottom are clipped.
void TileImage(TBitmap32& image, const TBitmap32& tile);

// Fills the rectangle (clipped to the image) with squares of 4 pixels (small) or 8
// alternating FFFFFFFF and FFB0B0B0, white at the rectangle's top-left corner.
void CheckerFill(TBitmap32& image, const TRect& rect, bool small);

enum TFlipDirection { fdHorizontal = 1, fdVertical = 2 };
// 1 mirrors every row, 2 reverses the order of the rows; other values do nothing.
void FlipImage(TBitmap32& image, int direction);

// The corners of a regular polygon with 3 … 100 corners (empty otherwise): the first at
// the radius point, the rest around the centre, each rounded to whole pixels, and the
// first repeated at the end to close it.
std::vector<TPoint> RegularPolygonPoints(TPoint centre, TPoint radiusPoint, int corners);

// Draws that polygon on the canvas, filled (brush and pen) or as a polyline, with the
// given pen mode; the canvas's pen mode is restored afterwards.
void RegularPolygon(TCanvas32& canvas, TPoint centre, TPoint radiusPoint, bool filled,
                    TPenMode penMode, int corners);

} // namespace pixmora
