/*
 * Works out the canvas size, its place on the background and a zoom that fits it, from plain sizes
 * and with no state kept between calls. GrowToContent can only enlarge a side. Position centres
 * the scaled canvas. AutoZoomValue returns a zoom bar value, where the zoom is value / 10.
 */
#include "CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

QSizeF TCanvasLayout::GrowToContent(QSizeF canvas, const std::vector<QPointF>& objectCorners,
                                    QSizeF picture) {
    double w = canvas.width(), h = canvas.height();
    for (const QPointF& corner : objectCorners) {
        w = std::max(w, corner.x());
        h = std::max(h, corner.y());
    }
    if (picture.width() > 0 && picture.height() > 0) {
        w = std::max(w, picture.width());
        h = std::max(h, picture.height());
    }
    // The test is <=, so zero or negative sides also become 32.
    if (w <= kMinSide) w = kMinSide;
    if (h <= kMinSide) h = kMinSide;
    return {w, h};
}

QPointF TCanvasLayout::Position(QSizeF canvas, double zoom, QSizeF background, bool ruleOfFive) {
    const double sw = std::abs(canvas.width() * zoom);
    const double sh = std::abs(canvas.height() * zoom);
    // An oversized canvas gives a negative offset. For example, an 800-wide canvas at zoom 1 on a
    // 600-wide background gives x = -100, which the rule of 5 replaces with 5.
    double x = (background.width() - sw) / 2, y = (background.height() - sh) / 2;
    if (ruleOfFive) {
        if (sw > background.width()) x = 5;
        if (sh > background.height()) y = 5;
    }
    return {x, y};
}

int TCanvasLayout::AutoZoomValue(QSizeF canvas, QSizeF background, int current) {
    const double bw = background.width(), bh = background.height();
    const double cw = canvas.width(), ch = canvas.height();
    // A background with no area also keeps the current value, which also avoids dividing by zero.
    if (!(cw > bw || ch > bh) || bw <= 0 || bh <= 0) return current;
    // The side with the larger overflow decides. For a 1200 × 600 canvas in 1000 × 800, 1.2 >
    // 0.75, so zoom = 1000 / 1200 ≈ 0.833 and floor(8.33) = 8.
    const double zoom = (cw / bw > ch / bh) ? bw / cw : bh / ch;
    // Rounded down: 0.96 would round up to 100 % and leave the canvas cut off.
    const int value = int(std::floor(zoom * 10 + 1e-9));
    return std::clamp(value, kMinZoomValue, kMaxZoomValue);
}

} // namespace pixmora
