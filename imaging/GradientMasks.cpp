/*
 * Raster helpers for generated fills and simple filters: two-colour ramps, a radial
 * colour-and-alpha blend, concentric elliptical gradients smoothed by an in-place 3 × 3 mean, a 3
 * × 3 convolution, pixelation, tiling, a checkerboard, flips and regular polygons. RampEntry and
 * RingIndex serve the ramp and radial code, and the elliptical gradient asks EllipseRowSpan for
 * each ring's pixels in a row. The parallel functions split the work by rows.
 */
#include "GradientMasks.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pixmora {

namespace {

int Rnd(double v) {
    return int(std::nearbyint(v));
}

TColor32 Gray(std::uint8_t level) {
    return Color32(level, level, level);
}

// Entry k of the N-entry ramp from c0 to c1.
TColor32 RampEntry(TColor32 c0, TColor32 c1, long long k, long long count) {
    TColor32 c = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const int a = int((c0 >> (8 * ch)) & 0xFF);
        const int b = int((c1 >> (8 * ch)) & 0xFF);
        // Each byte moves k/count of the way, so entry count − 1 stops one step short of c1: going
        // from 0 to 255 over 4 entries, k = 2 gives 128 (127.5 rounded to even) and k = 3 gives
        // 191.
        const double v = a + double(b - a) * double(k) / double(count);
        c |= TColor32(std::clamp(Rnd(v), 0, 255)) << (8 * ch);
    }
    return c;
}

} // namespace

std::vector<TColor32> ColorRamp(const std::vector<TColor32>& colours, int count) {
    if (count <= 0) return {};
    // Entries start as the last colour, or 0 when there are none; with one colour or a count of 1,
    // the colours are copied over the front, so a single colour fills the ramp.
    std::vector<TColor32> out(std::size_t(count), colours.empty() ? 0u : colours.back());
    if (colours.size() < 2 || count < 2) {
        std::copy_n(colours.begin(), std::min(colours.size(), out.size()), out.begin());
        return out;
    }
    // Only the first two colours are used.
    for (int k = 0; k < count; ++k)
        out[std::size_t(k)] = RampEntry(colours[0], colours[1], k, count);
    return out;
}

int RingIndex(long long dx, long long dy) {
    const long long d2 = dx * dx + dy * dy;
    // r ends as the smallest value with r·(r + 1) ≥ d2, after the double root is corrected both
    // ways. This is near the rounded distance: d2 = 2 gives 1, d2 = 3 gives 2, and d2 = 25 gives
    // 5.
    long long r = (long long)std::sqrt(double(d2));
    while (r * (r + 1) < d2)
        ++r;
    while (r > 0 && (r - 1) * r >= d2)
        --r;
    return int(std::min<long long>(r, 0x7FFFFFFF));
}

void RadialBlend(TBitmap32& image, TColor32 centre, TColor32 edge, BlendMode mode, double scale) {
    if (image.Empty() || !CombineCallbackFor(mode)) return;
    const int w = image.Width();
    const int h = image.Height();
    const long long mx = w / 2;
    const long long my = h / 2;
    // (rx, ry), at scale times the image size, plays the radius point against the centre (mx, my).
    const long long rx = (long long)std::nearbyint(scale * w);
    const long long ry = (long long)std::nearbyint(scale * h);

    // Rings: circles of radius f down to 0, each in the ramp entry of its radius.
    long long f = -1;
    // f follows the rule of DrawRadialGradient's e and stays −1 when the point is the centre.
    // Example: w = h = 10 and scale 0.8 give centre (5, 5), point (8, 8) and f = rnd(√8) = 3.
    if (ry == my && rx != mx)
        f = std::llabs(mx - rx) + 1;
    else if (rx == mx && ry != my)
        f = std::llabs(my - ry) + 1;
    else if (rx != mx && ry != my)
        f = std::llround(std::nearbyint(std::sqrt(double(mx - rx + 1) * double(mx - rx + 1) +
                                                  double(my - ry + 1) * double(my - ry + 1))));

    // table[ρ]: the source pixel inside ring ρ (colour from the opaque colour rings,
    // alpha from the grey rings), and last the one outside every circle. Rings beyond
    // the farthest pixel are never looked up.
    const long long farthest = RingIndex(std::max(mx, w - 1 - mx), std::max(my, h - 1 - my));
    // Continuing: the corner offset (5, 5), with d2 = 50, is ring 7, so used = min(3, 7) + 1 = 4.
    // Entries 0 … 3 ramp and entry 4 is the edge. With f = −1, used is 0 and every pixel takes the
    // edge colour.
    const int used = int(std::min(f, farthest)) + 1; // ring entries looked up
    std::vector<TColor32> table(std::size_t(used) + 1);
    const TColor32 c0 = SetAlpha(centre, 255), c1 = SetAlpha(edge, 255);
    const TColor32 g0 = Gray(AlphaComponent(centre)), g1 = Gray(AlphaComponent(edge));
    for (int i = 0; i < used; ++i) {
        // A ramp of fewer than two entries is the centre colour alone.
        const TColor32 c = f + 1 < 2 ? c0 : RampEntry(c0, c1, i, f + 1);
        const TColor32 g = f + 1 < 2 ? g0 : RampEntry(g0, g1, i, f + 1);
        // The grey ramp's blue byte carries the interpolated alpha.
        table[std::size_t(i)] = SetAlpha(c, BlueComponent(g));
    }
    table[std::size_t(used)] = edge;
    const int rings = used;

    TBitmap32 source(w, h);
    ParallelRows(h, w, [&](int y) {
        TColor32* row = source.ScanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = table[std::size_t(std::min(RingIndex(x - mx, y - my), rings))];
    });
    BlendImage(image, source, mode, 255);
}

bool EllipseRowSpan(long long x1, long long y1, long long x2, long long y2, long long y,
                    long long& left, long long& right) {
    // Corners may come in any order; an empty width or height, or a row outside y1 … y2 − 1, gives
    // no span.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const __int128 a = x2 - x1, b = y2 - y1;
    if (a == 0 || b == 0 || y < y1 || y >= y2) return false;
    // In doubled coordinates around the centre: X = 2x + 1 − (x1 + x2), likewise Y;
    // inside when X²·b² + Y²·a² ≤ a²·b².
    const __int128 yy = 2 * __int128(y) + 1 - (y1 + y2);
    // The products use 128 bits, since a²·b² can exceed 64 bits for large boxes.
    const __int128 rest = a * a * (b * b - yy * yy);
    if (rest < 0) return false;
    const __int128 q = rest / (b * b); // X² ≤ rest / b² ⇔ X² ≤ ⌊rest / b²⌋
    // xmax is the integer square root of q, with the double estimate corrected both ways.
    __int128 xmax = (__int128)std::sqrt(double(q));
    while (xmax * xmax > q)
        --xmax;
    while ((xmax + 1) * (xmax + 1) <= q)
        ++xmax;
    // 2x + 1 − (x1 + x2) ∈ [−xmax, xmax].
    const __int128 s = __int128(x1) + x2 - 1;
    auto floorHalf = [](__int128 v) { return (long long)(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
    // Example: box (0, 0)–(4, 2), row 0: Y = −1, rest = 48, q = 12, xmax = 3 and s = 3, so the
    // columns run from ceil(0 / 2) = 0 to floor(6 / 2) = 3.
    left = -floorHalf(-(s - xmax)); // ceil((s − xmax) / 2)
    right = floorHalf(s + xmax);
    return left <= right;
}

void EllipseGradient(TBitmap32& image, TPoint p1, TPoint p2, int rings, TColor32 inner,
                     TColor32 outer) {
    // Fewer than two rings skip the smoothing too; with p1 = p2 only the smoothing runs, on the
    // image as it is.
    if (rings <= 1 || image.Empty()) return;
    const int w = image.Width();
    const int h = image.Height();
    if (!(p1 == p2)) {
        image.Clear(outer);
        const long long minX = std::min(p1.X, p2.X), maxX = std::max(p1.X, p2.X);
        const long long minY = std::min(p1.Y, p2.Y), maxY = std::max(p1.Y, p2.Y);
        // Ring i's box has each corner moved i pixels inward along the direction of the
        // half-diagonal (hx, hy).
        const long long hx = (minX + maxX) / 2 - minX, hy = (minY + maxY) / 2 - minY;
        const double l = std::sqrt(double(hx) * hx + double(hy) * hy);
        const double sx = l > 0 ? hx / l : 0.0, sy = l > 0 ? hy / l : 0.0;
        // Entry i, for ring i, lies i/rings of the way from outer to inner.
        const std::vector<TColor32> ramp = ColorRamp({outer, inner}, rings);
        struct Box {
            long long x1, y1, x2, y2;
        };
        std::vector<Box> boxes(static_cast<std::size_t>(rings));
        for (int i = 0; i < rings; ++i)
            boxes[std::size_t(i)] = {
                (long long)std::nearbyint(minX + i * sx), (long long)std::nearbyint(minY + i * sy),
                (long long)std::nearbyint(maxX - i * sx), (long long)std::nearbyint(maxY - i * sy)};
        const TColor32 alpha = outer & 0xFF000000u; // the canvas leaves the alpha alone

        // Per row the last ring drawn over a pixel wins. Going from the innermost ring
        // out, each ring only adds what lies outside the part already decided; rings
        // whose span does not touch that part fall back to drawing the row in order.
        ParallelRows(h, w, [&](int y) {
            TColor32* row = image.ScanLine(y);
            auto paint = [&](long long from, long long to, int ring) {
                const TColor32 c = alpha | (ramp[std::size_t(ring)] & 0x00FFFFFFu);
                for (long long x = std::max(from, 0LL); x <= std::min<long long>(to, w - 1); ++x)
                    row[x] = c;
            };
            bool any = false, inOrder = false;
            long long lo = 0, hi = -1;
            for (int i = rings - 1; i >= 0 && !inOrder; --i) {
                const Box& b = boxes[std::size_t(i)];
                long long a, c;
                if (!EllipseRowSpan(b.x1, b.y1, b.x2, b.y2, y, a, c)) continue;
                // The innermost span found is final and painted whole; lo … hi records the decided
                // interval.
                if (!any) {
                    paint(a, c, i);
                    lo = a;
                    hi = c;
                    any = true;
                } else if (c + 1 >= lo && a <= hi + 1) {
                    if (a < lo) paint(a, lo - 1, i);
                    if (c > hi) paint(hi + 1, c, i);
                    lo = std::min(lo, a);
                    hi = std::max(hi, c);
                } else {
                    // A separate span would split the decided part into two pieces, which lo … hi
                    // cannot hold, so the row is redrawn in order.
                    inOrder = true;
                }
            }
            if (inOrder) {
                // The row is reset to outer first, since the shortcut has already painted part of
                // it.
                std::fill(row, row + w, outer);
                for (int i = 0; i < rings; ++i) {
                    const Box& b = boxes[std::size_t(i)];
                    long long a, c;
                    if (EllipseRowSpan(b.x1, b.y1, b.x2, b.y2, y, a, c)) paint(a, c, i);
                }
            }
        });
    }

    // The in-place 3 × 3 mean: pixel (x, y) sees the finished row above, its finished
    // left neighbour and the untouched rest. The sums of the row above and the row
    // below are gathered first, leaving only the left neighbour in the running loop.
    if (w < 3 || h < 3) return;
    // For each pixel and colour channel, part holds the sum of eight cells: all but the left
    // neighbour.
    std::vector<int> part(static_cast<std::size_t>(w) * 3);
    for (int y = 1; y < h - 1; ++y) {
        const std::uint8_t* up = reinterpret_cast<const std::uint8_t*>(image.ScanLine(y - 1));
        const std::uint8_t* down = reinterpret_cast<const std::uint8_t*>(image.ScanLine(y + 1));
        std::uint8_t* cur = reinterpret_cast<std::uint8_t*>(image.ScanLine(y));
        for (int x = 1; x < w - 1; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const int j = 4 * x + ch;
                part[std::size_t(3 * x + ch)] = up[j - 4] + up[j] + up[j + 4] + down[j - 4] +
                                                down[j] + down[j + 4] + cur[j] + cur[j + 4];
            }
        for (int x = 1; x < w - 1; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                const int j = 4 * x + ch;
                // The division truncates: eight cells of 10 and a left neighbour of 19 give 99 / 9
                // = 11.
                cur[j] = std::uint8_t((part[std::size_t(3 * x + ch)] + cur[j - 4]) / 9);
            }
            // Smoothed pixels become opaque; the one-pixel border is left untouched.
            cur[4 * x + 3] = 255;
        }
    }
}

void Convolve3x3(TBitmap32& image, const std::array<int, 9>& weights, int divisor) {
    const int w = image.Width();
    const int h = image.Height();
    if (divisor == 0 || w < 3 || h < 3) return;
    // Reads come from this copy, so every output sees unfiltered neighbours; the border keeps its
    // values.
    const TBitmap32 src = image;
    ParallelRows(h - 2, w, [&](int row) {
        const int y = row + 1;
        TColor32* out = image.ScanLine(y);
        for (int x = 1; x < w - 1; ++x) {
            TColor32 c = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                long long sum = 0;
                for (int j = 0; j < 3; ++j) {
                    const TColor32* row = src.ScanLine(y - 1 + j);
                    for (int i = 0; i < 3; ++i)
                        sum += (long long)weights[std::size_t(j * 3 + i)] *
                               ((row[x - 1 + i] >> (8 * ch)) & 0xFF);
                }
                // The quotient truncates toward zero, then clamps to 0 … 255, so negative sums
                // give 0; all weights 1 with divisor 9 gives the 3 × 3 mean.
                const long long v = sum / divisor;
                c |= TColor32(v <= 0 ? 0 : v >= 255 ? 255 : v) << (8 * ch);
            }
            out[x] = c;
        }
    });
}

void Pixelate(TBitmap32& image, int block) {
    if (block < 1 || image.Empty()) return;
    const int w = image.Width();
    const int h = image.Height();
    // Each task takes a band of block rows, so no two tasks share a row; edge bands are cut short,
    // so h = 10 and block = 4 give bands of 4, 4 and 2 rows.
    const int cellRows = (h + block - 1) / block;
    ParallelRows(cellRows, w * block, [&](int cy) {
        const int y0 = cy * block;
        const int y1 = std::min(h, y0 + block);
        // The cell's top row first, then its copies below.
        TColor32* top = image.ScanLine(y0);
        for (int x0 = 0; x0 < w; x0 += block) {
            // Each cell takes its top-left pixel.
            const TColor32 c = top[x0];
            std::fill(top + x0, top + std::min(w, x0 + block), c);
        }
        for (int y = y0 + 1; y < y1; ++y)
            std::copy(top, top + w, image.ScanLine(y));
    });
}

void TileImage(TBitmap32& image, const TBitmap32& tile) {
    if (image.Empty() || tile.Empty()) return;
    for (int y = 0; y < image.Height(); y += tile.Height())
        for (int x = 0; x < image.Width(); x += tile.Width())
            tile.DrawTo(image, x, y);
}

void CheckerFill(TBitmap32& image, const TRect& rect, bool small) {
    const TRect r = IntersectRect(rect, TRect{0, 0, image.Width(), image.Height()});
    if (r.IsEmpty()) return;
    const int size = small ? 4 : 8;
    for (int y = r.Top; y < r.Bottom; ++y) {
        TColor32* row = image.ScanLine(y);
        // The squares are counted from the unclipped rect's corner, so they stay aligned with rect
        // when it reaches past the image. Example: size 8, x − rect.Left = 9 and y − rect.Top = 0
        // give 1 + 0, which is odd, so the pixel is grey.
        const int sy = (y - rect.Top) / size;
        for (int x = r.Left; x < r.Right; ++x)
            row[x] = (((x - rect.Left) / size + sy) & 1) ? 0xFFB0B0B0u : 0xFFFFFFFFu;
    }
}

void FlipImage(TBitmap32& image, int direction) {
    const int w = image.Width();
    const int h = image.Height();
    if (direction == fdHorizontal) {
        ParallelRows(h, w, [&](int y) { std::reverse(image.ScanLine(y), image.ScanLine(y) + w); });
    } else if (direction == fdVertical) {
        // Rows swap from the outside in; an odd height leaves the middle row in place.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(image.ScanLine(y), image.ScanLine(y) + w, image.ScanLine(h - 1 - y));
    }
}

std::vector<TPoint> RegularPolygonPoints(TPoint centre, TPoint radiusPoint, int corners) {
    // Corner counts outside 3 … 100 give no points.
    if (corners < 3 || corners > 100) return {};
    const double dx = double(radiusPoint.X) - centre.X, dy = double(radiusPoint.Y) - centre.Y;
    const double r = std::sqrt(dx * dx + dy * dy);
    // Corners start at radiusPoint's angle, 2π/corners apart, rounded to pixels: centre (0, 0),
    // point (10, 0) and 4 corners give (10, 0), (0, 10), (−10, 0), (0, −10).
    const double a0 = std::atan2(dy, dx);
    std::vector<TPoint> points;
    for (int j = 0; j < corners; ++j) {
        const double a = a0 + 2.0 * std::numbers::pi * j / corners;
        points.push_back({centre.X + Rnd(r * std::cos(a)), centre.Y + Rnd(r * std::sin(a))});
    }
    // The first point is repeated at the end, closing the outline for Polyline.
    points.push_back(points.front());
    return points;
}

void RegularPolygon(TCanvas32& canvas, TPoint centre, TPoint radiusPoint, bool filled,
                    TPenMode penMode, int corners) {
    const std::vector<TPoint> points = RegularPolygonPoints(centre, radiusPoint, corners);
    if (points.empty()) return;
    // The pen mode is changed only for this drawing.
    const TPenMode saved = canvas.Pen.Mode;
    canvas.Pen.Mode = penMode;
    if (filled)
        canvas.Polygon(points);
    else
        canvas.Polyline(points);
    canvas.Pen.Mode = saved;
}

} // namespace pixmora
