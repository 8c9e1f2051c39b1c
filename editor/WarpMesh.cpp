/*
 * Renders a square preview of a warp brush as a grid of lines every 8 pixels. Each sample point is
 * moved as one dab would move it and tinted by the brush weight there. The result is drawn on
 * black inside a white frame.
 */
#include "WarpMesh.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Weight 0 is a dim slate, weight 1 a warm amber.
QColor WeightColor(float w) {
    // Weights outside 0…1 take the end colours; for example, t = 0.5 gives (163, 138, 87).
    const float t = std::clamp(w, 0.0f, 1.0f);
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(70, 255), mix(80, 196), mix(110, 64));
}

} // namespace

QImage WarpMeshImage(const TGenericBrush& brush, TWarpTool tool, int param, int size, int side) {
    side = std::max(side, 16);
    QImage out(side, side, QImage::Format_ARGB32);
    out.fill(Qt::black);
    const int s = std::clamp(size, 2, 500);
    const std::vector<TWarpVector> field = MakeWarpBrushField(brush, tool, param, s);
    // Maps brush field cells to preview pixels; size is clamped to at least 2, so s − 1 is never
    // zero. For example, side 257 and size 129 give 2.0.
    const double toPreview = double(side - 1) / (s - 1);
    // Where the grid point at preview position (u, v) shows after one dab, and its weight.
    const auto place = [&](double u, double v, float& weight) {
        // Rounds the preview point to the nearest field cell; x and y then map that cell onto −1…1
        // for Weight.
        const int col = std::clamp(int(std::lround(u / toPreview)), 0, s - 1);
        const int row = std::clamp(int(std::lround(v / toPreview)), 0, s - 1);
        const double x = 2.0 * col / (s - 1) - 1, y = 2.0 * row / (s - 1) - 1;
        weight = brush.Weight(float(x), float(y));
        const TWarpVector b = field[std::size_t(row) * s + col];
        // Warp uses no field vector: the point is shifted right by up to an eighth of the preview,
        // scaled by the weight.
        if (tool == TWarpTool::Warp) return QPointF(u + weight * side / 8.0, v);
        // The other tools move the point against the field vector, scaled by 1/65536 and then to
        // preview pixels.
        return QPointF(u - b.x / 65536.0 * toPreview, v - b.y / 65536.0 * toPreview);
    };
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int kStep = 2;
    for (int line = 0; line < side; line += 8) {
        for (const bool horizontal : {true, false}) {
            float weight = 0;
            QPointF last = horizontal ? place(0, line, weight) : place(line, 0, weight);
            // t runs one step past the side and is capped at side − 1, so every line reaches the
            // far edge.
            for (int t = kStep; t < side + kStep; t += kStep) {
                const int at = std::min(t, side - 1);
                float w = 0;
                const QPointF next = horizontal ? place(at, line, w) : place(line, at, w);
                // Each segment takes the colour of its heavier end, so weighted areas do not look
                // thinner at their borders.
                p.setPen(QPen(WeightColor(std::max(weight, w)), 1));
                p.drawLine(last, next);
                last = next, weight = w;
            }
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, side - 1, side - 1);
    return out;
}

} // namespace pixmora
