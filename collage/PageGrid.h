#pragma once
// The page both paged pickers show in their view: eight 60-pixel cells (two columns,
// four rows), white cell frames, the hover and selection frames and the pointing
// cursor. The pickers keep their own files, page, selection and hover; these
// routines only lay out, draw and hit-test the cells.

#include "ImageView.h"

#include <QRect>

namespace pixmora {

struct TPageGrid {
    static constexpr int kCell = 60, kColumns = 2, kRows = 4, kGapX = 4, kGapY = 4;
    static constexpr int kPerPage = kColumns * kRows;
    static constexpr int kPageWidth = kColumns * kCell + (kColumns - 1) * kGapX; // 124
    static constexpr int kPageHeight = kRows * kCell + (kRows - 1) * kGapY;      // 252
    static constexpr TColor32 kHoverColor = 0xFF0000FF, kSelectionColor = 0xFFFFA500,
                              kCellFrameColor = 0xFFFFFFFF;

    // Pages needed for `count` items.
    static int PageCount(int count) { return (count + kPerPage - 1) / kPerPage; }
    // Items on page `page` of `count`.
    static int CountOnPage(int count, int page);
    // The rectangle of cell c in view coordinates (empty without a view).
    static QRect CellRect(const TImage32* view, int cell);
    // The cell under p, −1 for none.
    static int CellAt(const TImage32* view, QPoint p);
    // The centre of cell c in the page bitmap's device pixels.
    static QPoint CellCentre(int cell, double pixelRatio);

    // Sizes the view's bitmap to one page of device pixels in the button colour and
    // begins the update; EndPage shows it at logical size.
    static void BeginPage(TImage32& view, double pixelRatio);
    static void EndPage(TImage32& view, double pixelRatio);

    // The cell frames, then the hover frame and the selection's frame when the
    // selected item is on the page shown.
    static void PaintFrames(QPainter& p, const TImage32* view, int hover, int selected, int page);
    // The item a left click picks: −1 for another button, no cell, an empty cell or
    // the item already selected.
    static int PickAt(const TImage32* view, const TViewMouseEvent& e, int page, int count,
                      int selected);
    // Follows the pointer while no button is held (the hover freezes while one is):
    // sets the cursor and repaints when the hover cell changes.
    static void TrackHover(TImage32* view, const TViewMouseEvent& e, int& hover);
};

} // namespace pixmora
