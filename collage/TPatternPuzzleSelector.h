#pragma once
// The paged picker of pattern files: the .ppdf files of one folder, sorted by name,
// eight to a page, each cell showing the pattern's shapes in their colours.
#include "ImageSelector.h"
#include "PageGrid.h"
#include "ViewHost.h"

#include <functional>
#include <string>
#include <vector>

namespace pixmora {

class TPatternPuzzleSelector {
public:
    static constexpr int kCell = TPageGrid::kCell, kColumns = TPageGrid::kColumns,
                         kGapX = TPageGrid::kGapX, kGapY = TPageGrid::kGapY,
                         kPerPage = TPageGrid::kPerPage;

    // Raises ECollageError for a null view. Scans the folder and shows page 0.
    TPatternPuzzleSelector(TImage32* view, const std::string& folder);
    ~TPatternPuzzleSelector();
    TPatternPuzzleSelector(const TPatternPuzzleSelector&) = delete;
    TPatternPuzzleSelector& operator=(const TPatternPuzzleSelector&) = delete;

    void Rescan();
    void ShowPage(int index);
    int PageIndex() const { return page_; }
    int PageCount() const { return TPageGrid::PageCount(int(files_.size())); }
    const std::vector<std::string>& Files() const { return files_; }
    int SelectedIndex() const { return selected_; }
    QRect CellRect(int cell) const;

    // The owner loads the chosen file itself.
    std::function<void(TPatternPuzzleSelector* selector, int index)> OnSelect;

private:
    void Scan();
    void DrawPage();
    void MouseDown(const TViewMouseEvent& e);

    TViewHost host_;
    std::string folder_;
    std::vector<std::string> files_;
    int page_ = 0, selected_ = -1, hover_ = -1;
};

} // namespace pixmora
