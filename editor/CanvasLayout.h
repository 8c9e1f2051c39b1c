#pragma once
// The canvas rules of the editor as pure functions of sizes and zoom: how far the
// canvas grows to hold its content, where it sits on the background, and the zoom
// that brings all of it into view.
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace pixmora {

struct TCanvasLayout {
    // The smallest and largest zoom bar values; the zoom is value / 10.
    static constexpr int kMinZoomValue = 5;
    static constexpr int kMaxZoomValue = 10;
    // A canvas side is never 32 pixels or less.
    static constexpr double kMinSide = 32;

    // The canvas size that holds the canvas as it is, every object (its bottom-right
    // corner, in canvas coordinates) and the picture (when not empty); a side of 32 or
    // less becomes 32.
    static QSizeF GrowToContent(QSizeF canvas, const std::vector<QPointF>& objectCorners,
                                QSizeF picture);

    // The canvas position on a background of `background` size at `zoom`: centred;
    // with the rule of 5, a side whose scaled length exceeds the background starts
    // at 5 instead.
    static QPointF Position(QSizeF canvas, double zoom, QSizeF background, bool ruleOfFive);

    // The zoom bar value that shows the whole canvas: the current value when it fits
    // at 100 %, else the larger of the two ratios decides, rounded down so that it
    // really fits, kept within 5..10.
    static int AutoZoomValue(QSizeF canvas, QSizeF background, int current);
};

} // namespace pixmora
