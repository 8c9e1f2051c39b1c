/*
 * Implements TCanvas32's drawing on a TBitmap32 along two paths. One-pixel lines and outlines, and
 * the whole round rectangle, are set pixel by pixel through PenPixel, which applies the dash
 * pattern and the pen mode. Wide lines, ellipses, polygon and rectangle fills, and text go through
 * Draw instead. Draw lets a QPainter paint a clipped area and then writes the area's saved alpha
 * bytes back. Fills and text set Pen.Mode to pmCopy for the call, because Draw reads the pen mode
 * to pick its raster operation, and restore it afterwards.
 */
#include "Canvas32.h"

#include "QtBridge.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pixmora {

namespace {

// QImages are 72 dpi by default; a canvas's point sizes are meant at 96 dpi.
constexpr int kDotsPerMeter = 3780;

// Forces the alpha byte to 0xFF, so QPainter paints the red, green and blue at full strength; the
// pixels' own alpha is put back by Draw.
QColor Opaque(TColor32 c) {
    return QColor::fromRgb(c | 0xFF000000u);
}

QFont ToQFont(const TFont& f) {
    QFont font(QString::fromStdString(f.Name));
    // Turns points at 96 dpi into pixels, rounded by adding half of 72: Size 10 gives (960 + 36) /
    // 72 = 13 pixels. Sizes of 0 or less still give 1.
    font.setPixelSize(std::max(1, (f.Size * 96 + 36) / 72));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

QPen ToQPen(const TPen& p) {
    if (p.Style == psClear) return Qt::NoPen;
    // Indexed by TPenStyle; psClear, the last value, never reaches the table because of the return
    // above.
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    // Square caps extend each end by half the width, and miter joins give pointed corners.
    QPen pen(Opaque(p.Color), std::max(1, p.Width), styles[p.Style], Qt::SquareCap, Qt::MiterJoin);
    if (p.Width <= 1) pen.setWidth(0); // cosmetic: exactly one pixel
    return pen;
}

} // namespace

// Runs `paint` clipped to `affected`, grown by the pen width plus one on each side and cut to the
// bitmap; the margin holds wide strokes that reach past the points' bounding box. The area's alpha
// bytes are saved before painting and restored after it, so only colour channels change.
template <typename Paint> void TCanvas32::Draw(TRect affected, Paint paint) {
    const int grow = std::max(1, Pen.Width) + 1;
    affected = IntersectRect(
        {affected.Left - grow, affected.Top - grow, affected.Right + grow, affected.Bottom + grow},
        bitmap_.BoundsRect());
    // No part of the area lies on the bitmap, so nothing is painted and Changed() is not called.
    if (affected.IsEmpty()) return;
    // Keep the alpha bytes of the area: Qt paints opaque colour into RGB32 pixels.
    const int aw = affected.Width();
    // One saved byte per pixel of the area, row by row, with aw bytes per row.
    std::vector<std::uint8_t> alpha(std::size_t(aw) * std::size_t(affected.Height()));
    for (int y = affected.Top; y < affected.Bottom; ++y) {
        const TColor32* row = bitmap_.ScanLine(y) + affected.Left;
        std::uint8_t* a = alpha.data() + std::size_t(y - affected.Top) * std::size_t(aw);
        for (int x = 0; x < aw; ++x)
            a[x] = AlphaComponent(row[x]);
    }
    QImage image = WrapImageRgb(bitmap_);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    {
        // The painter lives in this block, so it has finished painting before the saved alpha is
        // written back below.
        QPainter painter(&image);
        // The clip keeps every changed pixel inside the area whose alpha was saved.
        painter.setClipRect(affected.Left, affected.Top, affected.Width(), affected.Height());
        switch (Pen.Mode) {
        case pmCopy:
            break;
        case pmNotXor:
            painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            break;
        case pmXor:
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        }
        paint(painter);
    }
    for (int y = affected.Top; y < affected.Bottom; ++y) {
        TColor32* row = bitmap_.ScanLine(y) + affected.Left;
        const std::uint8_t* a = alpha.data() + std::size_t(y - affected.Top) * std::size_t(aw);
        for (int x = 0; x < aw; ++x)
            row[x] = SetAlpha(row[x], a[x]);
    }
    bitmap_.Changed();
}

// Advances `step`, the running pixel count along the current line or outline, and uses it to place
// the pixel in the dash pattern. Gaps and off-bitmap pixels also advance it, so the pattern keeps
// its phase across segments and past the canvas edge. The style is never psClear here: Lines
// returns early for it and RoundRect switches to psSolid.
void TCanvas32::PenPixel(int x, int y, int& step) {
    // On/off runs of the pen styles, in pixels.
    static const std::vector<int> patterns[] = {
        {}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const std::vector<int>& pattern = patterns[Pen.Style];
    if (!pattern.empty()) {
        int period = 0;
        for (int n : pattern)
            period += n;
        // Finds the run that holds the position; odd runs are gaps. For psDash the period is 24:
        // step 20 gives at 20, minus 18 leaves 2 in run 1, which is a gap. Step 5 stays in run 0
        // and is drawn.
        int at = step++ % period, i = 0;
        while (at >= pattern[i])
            at -= pattern[i++];
        if (i & 1) return; // a gap
    } else {
        ++step;
    }
    // The clip test comes after the step count, so the dash phase does not depend on where the
    // canvas ends.
    if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
    TColor32& p = bitmap_.ScanLine(y)[x];
    // Only the low 24 bits change; `keep` holds the pixel's alpha.
    const TColor32 pen = Pen.Color & 0x00FFFFFFu, keep = p & 0xFF000000u;
    switch (Pen.Mode) {
    case pmCopy:
        p = keep | pen;
        break;
    case pmNotXor:
        // A black pen (0) gives ~p and inverts the pixel, while a white pen leaves it as it is;
        // the same pen drawn twice restores it.
        p = keep | (~(pen ^ p) & 0x00FFFFFFu);
        break;
    case pmXor:
        p = keep | ((pen ^ p) & 0x00FFFFFFu);
        break;
    }
}

// Bresenham with dy negative, so one error value serves both axes. From (0,0) to (3,1): dx is 3,
// dy is -1, err is 2, and the pixels (0,0), (1,0) and (2,1) are plotted. The loop stops on
// reaching (3,1). A segment whose two ends are equal plots nothing.
void TCanvas32::ThinLine(TPoint from, TPoint to, int& step) {
    // Bresenham; the end point is left for the next segment, as on a GDI canvas.
    int x = from.X, y = from.Y;
    const int dx = std::abs(to.X - x), dy = -std::abs(to.Y - y);
    const int sx = x < to.X ? 1 : -1, sy = y < to.Y ? 1 : -1;
    int err = dx + dy;
    while (x != to.X || y != to.Y) {
        PenPixel(x, y, step);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TCanvas32::LineTo(int x, int y) {
    // The pen moves before drawing, and the line runs from the old position.
    const TPoint from = penPos_;
    penPos_ = {x, y};
    const TPoint points[] = {from, penPos_};
    Lines(points, false);
}

void TCanvas32::Lines(std::span<const TPoint> points, bool closed) {
    if (points.size() < 2 || Pen.Style == psClear) return;
    if (Pen.Width <= 1) {
        // One step counter serves all segments, so dashes run on through corners. Each segment
        // leaves out its end point, so each corner pixel is drawn once, and the closing segment
        // stops before the already-drawn first point. An open polyline's last point is not drawn.
        int step = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            ThinLine(points[i - 1], points[i], step);
        if (closed) ThinLine(points.back(), points.front(), step);
        bitmap_.Changed();
        return;
    }
    // A wide pen goes through Qt. `box` is the points' bounding box with right and bottom
    // exclusive, and Draw grows it by the pen width.
    QPolygon polygon;
    TRect box{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
    for (const TPoint& pt : points) {
        polygon << QPoint(pt.X, pt.Y);
        box = {std::min(box.Left, pt.X), std::min(box.Top, pt.Y), std::max(box.Right, pt.X + 1),
               std::max(box.Bottom, pt.Y + 1)};
    }
    Draw(box, [&](QPainter& p) {
        p.setPen(ToQPen(Pen));
        p.setBrush(Qt::NoBrush);
        if (closed)
            p.drawPolygon(polygon);
        else
            p.drawPolyline(polygon);
    });
}

void TCanvas32::Polyline(std::span<const TPoint> points) {
    // An empty list draws nothing and leaves the pen where it was.
    if (points.empty()) return;
    penPos_ = points.back();
    Lines(points, false);
}

void TCanvas32::Rectangle(int x1, int y1, int x2, int y2) {
    // Either corner order gives the same figure; a zero width or height draws nothing.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    if (Brush.Style == bsSolid) {
        // With a visible pen the fill stops one pixel inside, under a one-pixel outline; FillRect
        // does nothing for a clear brush.
        const int inset = Pen.Style == psClear ? 0 : 1;
        FillRect({x1 + inset, y1 + inset, x2 - inset, y2 - inset});
    }
    // The outline runs along the rectangle's outer pixels.
    const int inset = std::max(1, Pen.Width) / 2;
    // The centre line sits half the pen width inside. Width 1 gives inset 0, with corners (x1, y1)
    // and (x2 - 1, y2 - 1); width 5 gives inset 2.
    const TPoint corners[] = {{x1 + inset, y1 + inset},
                              {x2 - 1 - inset, y1 + inset},
                              {x2 - 1 - inset, y2 - 1 - inset},
                              {x1 + inset, y2 - 1 - inset}};
    Lines(corners, true);
}

void TCanvas32::Ellipse(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    const QRect box(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    if (Brush.Style == bsSolid) {
        // The brush is painted in copy mode, since Draw would otherwise apply the pen's xor to it;
        // the pen's mode is restored before the outline.
        const TPenMode mode = Pen.Mode;
        Pen.Mode = pmCopy;
        Draw({x1, y1, x2, y2}, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Opaque(Brush.Color));
            p.drawEllipse(box);
        });
        Pen.Mode = mode;
    }
    // A clear pen stops after the fill.
    if (Pen.Style == psClear) return;
    Draw({x1, y1, x2, y2}, [&](QPainter& p) {
        p.setPen(ToQPen(Pen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
    });
}

void TCanvas32::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    // Corner ellipses larger than the rectangle shrink to it, as on a GDI canvas. A pixel
    // belongs to the figure when its centre does, so the figure is mirror-symmetric; the
    // pen draws its border pixels one pixel wide.
    const double rx = std::clamp(w, 0, x2 - x1) / 2.0, ry = std::clamp(h, 0, y2 - y1) / 2.0;
    const int rows = y2 - y1;
    const auto n = static_cast<std::size_t>(rows);
    std::vector<int> left(n), right(n); // right exclusive
    // For each row, [left, right) is the run of pixels whose centres lie inside the figure. dy is
    // how far the row's centre reaches into a corner band, and dx is the corner ellipse's half
    // width there. For a 10 × 10 box at the origin with w = h = 10: row 0 has yc 0.5, dy 4.5, dx
    // about 2.18, l 3 and r 7. With ry 0, dy stays 0, so there is no division by ry.
    for (int y = y1; y < y2; ++y) {
        const double yc = y + 0.5;
        const double dy = yc < y1 + ry ? y1 + ry - yc : yc > y2 - ry ? yc - (y2 - ry) : 0;
        int l = x1, r = x2;
        if (dy > 0) {
            const double dx = rx * std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry)));
            l = int(std::ceil(x1 + rx - dx - 0.5));
            r = int(std::floor(x2 - rx + dx - 0.5)) + 1;
        }
        left[std::size_t(y - y1)] = l;
        // A row with no pixel inside keeps width zero rather than a negative width.
        right[std::size_t(y - y1)] = std::max(l, r);
    }
    if (Brush.Style == bsSolid) {
        const TColor32 fill = Brush.Color & 0x00FFFFFFu;
        // The fill writes pixels directly in copy mode, whatever the pen mode, keeping alpha and
        // touching only rows and columns on the bitmap.
        for (int y = std::max(y1, 0); y < std::min(y2, bitmap_.Height()); ++y) {
            TColor32* row = bitmap_.ScanLine(y);
            const int l = std::max(left[std::size_t(y - y1)], 0);
            const int r = std::min(right[std::size_t(y - y1)], bitmap_.Width());
            for (int x = l; x < r; ++x)
                row[x] = (row[x] & 0xFF000000u) | fill;
        }
    }
    if (Pen.Style != psClear) {
        // A border pixel is inside but has a 4-neighbour outside, so the border is one pixel wide
        // whatever Pen.Width is.
        const auto inside = [&](int x, int y) {
            if (y < y1 || y >= y2) return false;
            return x >= left[std::size_t(y - y1)] && x < right[std::size_t(y - y1)];
        };
        int step = 0;
        const TPenStyle style = Pen.Style;
        // Solid, so no dash gaps; the pen mode still applies. Each border pixel is visited once,
        // and PenPixel clips those off the bitmap.
        Pen.Style = psSolid;
        for (int y = y1; y < y2; ++y)
            for (int x = left[std::size_t(y - y1)]; x < right[std::size_t(y - y1)]; ++x)
                if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                    !inside(x, y + 1))
                    PenPixel(x, y, step);
        Pen.Style = style;
    }
    bitmap_.Changed();
}

void TCanvas32::Polygon(std::span<const TPoint> points) {
    if (points.empty()) return;
    // The fill uses the odd-even rule in copy mode, then Lines draws the outline; Lines draws
    // nothing for a single point.
    if (Brush.Style == bsSolid) {
        QPolygon polygon;
        TRect box{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
        for (const TPoint& pt : points) {
            polygon << QPoint(pt.X, pt.Y);
            box = {std::min(box.Left, pt.X), std::min(box.Top, pt.Y), std::max(box.Right, pt.X + 1),
                   std::max(box.Bottom, pt.Y + 1)};
        }
        const TPenMode mode = Pen.Mode;
        Pen.Mode = pmCopy;
        Draw(box, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Opaque(Brush.Color));
            p.drawPolygon(polygon, Qt::OddEvenFill);
        });
        Pen.Mode = mode;
    }
    Lines(points, true);
}

void TCanvas32::FillRect(const TRect& r) {
    if (Brush.Style == bsClear) return;
    const TPenMode mode = Pen.Mode;
    Pen.Mode = pmCopy; // the brush is not drawn in the pen's mode
    // Draw grows r by the pen width for its clip, but fillRect paints only r itself.
    Draw(r, [&](QPainter& p) {
        p.fillRect(r.Left, r.Top, r.Width(), r.Height(), Opaque(Brush.Color));
    });
    Pen.Mode = mode;
}

void TCanvas32::TextOut(int x, int y, const std::string& text) {
    const QString s = QString::fromStdString(text);
    const QFont font = ToQFont(Font);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(s), h = metrics.height();
    const TPenMode mode = Pen.Mode;
    Pen.Mode = pmCopy;
    // The area reaches h pixels past the advance width, so glyph ink beyond the advance stays
    // inside the clip.
    Draw({x, y, x + w + h, y + h}, [&](QPainter& p) {
        if (Brush.Style == bsSolid) p.fillRect(x, y, w, h, Opaque(Brush.Color));
        p.setFont(font);
        p.setPen(Opaque(Font.Color));
        // drawText places the baseline, so adding the ascent puts the text's top at y.
        p.drawText(x, y + metrics.ascent(), s);
    });
    Pen.Mode = mode;
}

int TCanvas32::TextWidth(const std::string& text) const {
    return QFontMetrics(ToQFont(Font)).horizontalAdvance(QString::fromStdString(text));
}

// The height depends only on the font, not on the text.
int TCanvas32::TextHeight(const std::string&) const {
    return QFontMetrics(ToQFont(Font)).height();
}

} // namespace pixmora
