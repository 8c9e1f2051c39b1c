#pragma once
// The paged picker of background pictures: the picture files of one folder, eight to
// a page (two columns, four rows); reports the index of the picture clicked.

#include "PageGrid.h"
#include "ReducedRead.h"
#include "ViewHost.h"

#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pixmora {

class TImageSelector {
public:
    // Raises ECollageError for a null view. Scans the folder and shows page 0.
    TImageSelector(TImage32* view, const std::string& folder);
    ~TImageSelector();
    TImageSelector(const TImageSelector&) = delete;
    TImageSelector& operator=(const TImageSelector&) = delete;

    // Page 0, no selection, the folder scanned again, drawn.
    void Rescan();
    // Shows the page when it exists and is not the one shown.
    void ShowPage(int index);
    int PageIndex() const { return page_; }
    int PageCount() const { return (int(files_.size()) + kPerPage - 1) / kPerPage; }
    const std::vector<std::string>& Files() const { return files_; }
    int SelectedIndex() const { return selected_; }
    int HoverCell() const { return hover_; }
    // Reads the picture at that index whole (blending); nullptr when the index is out
    // of range, the file is missing or of another type, or it cannot be read.
    std::unique_ptr<TBitmap32> LoadPicture(int index) const;
    void ClearSelection();
    // The rectangle of cell c of the shown page in view coordinates.
    QRect CellRect(int cell) const;

    // The size a picture takes in its 60 × 60 cell: the longer side 60, the other
    // from height / width in single precision, rounded half to even, at least 1.
    static TPictureSize CellPictureSize(int width, int height);

    std::function<void(TImageSelector* selector, int index)> OnSelect;

    // The page: the grid the pattern picker shows too.
    static constexpr int kCell = TPageGrid::kCell, kPerPage = TPageGrid::kPerPage;
    static constexpr int kPageWidth = TPageGrid::kPageWidth, kPageHeight = TPageGrid::kPageHeight;

private:
    void Scan();
    void DrawPage();
    void PaintOverlay(QPainter& p);
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    int CellAt(QPoint p) const;

    TViewHost host_;
    std::string folder_;
    std::vector<std::string> files_;
    int page_ = 0;
    int selected_ = -1;
    int hover_ = -1;
};

} // namespace pixmora
