#pragma once
// Fitting a picture or an outline into a list cell or preview box: aspect kept, centred.
#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <optional>

namespace pixmora {

// Where a picture of `size` is drawn in `cell`; a picture smaller than the cell keeps its
// own size unless `enlarge`.
inline QRect FitIntoCell(QSize size, const QRect& cell, bool enlarge = true) {
    if (size.isEmpty() || cell.isEmpty()) return {};
    if (enlarge || size.width() > cell.width() || size.height() > cell.height())
        size = size.scaled(cell.size(), Qt::KeepAspectRatio);
    return {cell.x() + (cell.width() - size.width()) / 2,
            cell.y() + (cell.height() - size.height()) / 2, size.width(), size.height()};
}

// The mapping that puts the outline `path` into `box`; nothing for an outline without
// extent. A line (no width or no height) is scaled by its one side.
inline std::optional<QTransform> FitPathInto(const QPainterPath& path, const QRectF& box) {
    const QRectF src = path.boundingRect();
    if (src.width() <= 0 && src.height() <= 0) return std::nullopt;
    const qreal s = std::min(src.width() > 0 ? box.width() / src.width() : 1e9,
                             src.height() > 0 ? box.height() / src.height() : 1e9);
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-src.center().x(), -src.center().y());
    return t;
}

} // namespace pixmora
