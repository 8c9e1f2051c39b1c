/*
 * Lays out one fixed page of kPerPage cells in an image view and serves the paged pickers that
 * show it. CountOnPage says which items fall on a page, CellRect and CellAt map cells to view
 * coordinates, and CellCentre maps a cell to the page bitmap's device pixels. BeginPage and
 * EndPage bracket the drawing of cells into the view's bitmap, so the caller draws between the
 * two. PaintFrames, PickAt and TrackHover answer the view's overlay painting and mouse events. The
 * caller keeps the page, selection and hover itself and passes them in.
 */
#include "PageGrid.h"

#include "QtBridge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Rounds a logical length to device pixels: 60 at ratio 1.5 gives 90, and 124 at ratio 1.25 gives
// 155.
int Device(double logical, double ratio) {
    return int(std::lround(logical * ratio));
}

} // namespace

int TPageGrid::CountOnPage(int count, int page) {
    // With eight per page and 19 items, page 0 gives 8, page 2 gives 19 − 16 = 3, and page 3 gives
    // −5, which is clamped to 0.
    return std::clamp(count - page * kPerPage, 0, kPerPage);
}

QRect TPageGrid::CellRect(const TImage32* view, int cell) {
    if (!view) return {};
    const QPointF o = view->BitmapRectF().topLeft();
    // The bitmap's origin is rounded so that cells fall on whole view pixels. Cell 5 is column 1,
    // row 2, so it lies 64 right and 128 down from that origin.
    return QRect(int(std::lround(o.x())) + (cell % kColumns) * (kCell + kGapX),
                 int(std::lround(o.y())) + (cell / kColumns) * (kCell + kGapY), kCell, kCell);
}

int TPageGrid::CellAt(const TImage32* view, QPoint p) {
    // This is a linear scan over every cell of the page. With a null view each rectangle is empty,
    // so nothing contains the point and the result is −1.
    for (int c = 0; c < kPerPage; ++c)
        if (CellRect(view, c).contains(p)) return c;
    return -1;
}

QPoint TPageGrid::CellCentre(int cell, double pixelRatio) {
    // The centre is taken from the page bitmap's top-left, with no view offset. For cell 3 (column
    // 1, row 1) at ratio 2, both coordinates are (64 + 30) × 2 = 188.
    return {Device((cell % kColumns) * (kCell + kGapX) + kCell / 2, pixelRatio),
            Device((cell / kColumns) * (kCell + kGapY) + kCell / 2, pixelRatio)};
}

void TPageGrid::BeginPage(TImage32& view, double pixelRatio) {
    TBitmap32& page = view.Bitmap();
    // The update is opened before the resize, so the resize and the cells the caller draws next
    // form one update, which EndPage closes.
    page.BeginUpdate();
    page.SetSize(Device(kPageWidth, pixelRatio), Device(kPageHeight, pixelRatio),
                 Color32FromQColor(view.palette().color(QPalette::Button)));
}

void TPageGrid::EndPage(TImage32& view, double pixelRatio) {
    // Scaling by 1 / ratio shows the device-pixel bitmap at its logical size. Changed is raised
    // before EndUpdate so the view takes the new content.
    view.SetScale(1 / pixelRatio);
    view.Bitmap().Changed();
    view.Bitmap().EndUpdate();
}

void TPageGrid::PaintFrames(QPainter& p, const TImage32* view, int hover, int selected, int page) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kCellFrameColor), 1));
    for (int c = 0; c < kPerPage; ++c)
        p.drawRect(CellRect(view, c).adjusted(0, 0, -1, -1));
    const auto frame = [&](int cell, TColor32 color) {
        p.setPen(QPen(QColor::fromRgba(color), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(CellRect(view, cell)).adjusted(1, 1, 0, 0));
    };
    if (hover >= 0) frame(hover, kHoverColor);
    // The selection is a global item index, so it is framed only on its own page. For example,
    // selected 13 on page 1 frames cell 13 % 8 = 5.
    if (selected >= 0 && selected / kPerPage == page) frame(selected % kPerPage, kSelectionColor);
}

int TPageGrid::PickAt(const TImage32* view, const TViewMouseEvent& e, int page, int count,
                      int selected) {
    if (e.button != Qt::LeftButton) return -1;
    const int cell = CellAt(view, {e.x, e.y});
    if (cell < 0) return -1;
    // For example, cell 3 on page 2 is item 2 × 8 + 3 = 19.
    const int index = page * kPerPage + cell;
    // An empty cell of the last page holds nothing to pick.
    if (index >= count || index == selected) return -1;
    return index;
}

void TPageGrid::TrackHover(TImage32* view, const TViewMouseEvent& e, int& hover) {
    if (!view || e.buttons != Qt::NoButton) return;
    const int cell = CellAt(view, {e.x, e.y});
    if (cell >= 0)
        view->setCursor(Qt::PointingHandCursor);
    else
        view->unsetCursor();
    // The view is repainted only when the hover cell changes, not on every move.
    if (cell != hover) {
        hover = cell;
        view->update();
    }
}

} // namespace pixmora
