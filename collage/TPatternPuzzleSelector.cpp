/*
 * Shows the pattern files of one folder as a paged grid of previews and reports a click on a cell
 * to the owner. Scan collects and sorts the file names, and DrawPage loads each file on the
 * current page and renders it into its cell. The overlay paints the hover and selection frames
 * from hover_ and selected_ over that page. Paging geometry comes from TPageGrid, so page_, the
 * file list and the cell indices must agree with it.
 */
#include "TPatternPuzzleSelector.h"

#include "CollageError.h"
#include "DebugLog.h"
#include "PatternPuzzle.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Runs inside the member initialiser list, so a null view throws before host_ is built and before
// any handler is installed on the view.
TImage32* RequireView(TImage32* view) {
    if (!view)
        throw ECollageError(
            "[Error] TPatternPuzzleSelector.Create() -- Parameter AImageControl is nil.");
    return view;
}

} // namespace

TPatternPuzzleSelector::TPatternPuzzleSelector(TImage32* view, const std::string& folder)
    : host_(RequireView(view)), folder_(folder) {
    // Only press and move are handled here; the other handlers are cleared, so any handlers
    // already set on the view stop firing.
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    // A move only changes which cell is hovered, through TPageGrid.
    view->onMouseMove = [this](const TViewMouseEvent& e) {
        TPageGrid::TrackHover(host_.View(), e, hover_);
    };
    view->onMouseUp = nullptr;
    view->onDoubleClick = nullptr;
    view->onResize = nullptr;
    view->onScroll = [this] {
        if (host_.View()) host_.View()->update();
    };
    // The frames are painted over the page bitmap on every repaint, so a change of hover or
    // selection needs only an update, not a new DrawPage.
    host_.AddOverlay([this](QPainter& p, const QRect&) {
        TPageGrid::PaintFrames(p, host_.View(), hover_, selected_, page_);
    });
    Scan();
    DrawPage();
}

TPatternPuzzleSelector::~TPatternPuzzleSelector() = default;

void TPatternPuzzleSelector::Scan() {
    const QDir dir(QString::fromStdString(folder_));
    // With no folder name or a missing folder the scan stops early, and files_ keeps what it held
    // before.
    if (folder_.empty() || !dir.exists()) return;
    std::vector<std::string> found;
    // Hidden files are listed too, and the extension test ignores case, so ".PPDF" counts.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (info.fileName().endsWith(QLatin1String(".ppdf"), Qt::CaseInsensitive))
            found.push_back(info.absoluteFilePath().toStdString());
    // Sorted by name: the file system's own order is arbitrary here.
    std::sort(found.begin(), found.end());
    files_ = std::move(found);
}

void TPatternPuzzleSelector::Rescan() {
    page_ = 0;
    selected_ = -1;
    hover_ = -1;
    Scan();
    DrawPage();
}

void TPatternPuzzleSelector::ShowPage(int index) {
    // Out-of-range indices and the page already shown are ignored, so they cause no redraw. hover_
    // resets because the cells now hold other files.
    if (PageCount() == 0 || index < 0 || index >= PageCount() || index == page_) return;
    page_ = index;
    hover_ = -1;
    DrawPage();
}

void TPatternPuzzleSelector::DrawPage() {
    TImage32* v = host_.View();
    if (!v) return;
    const double ratio = host_.PixelRatio();
    // Converts logical cell sizes to device pixels: at ratio 2, a 100-pixel side becomes 200.
    const auto dev = [ratio](double logical) { return int(std::lround(logical * ratio)); };
    TPageGrid::BeginPage(*v, ratio);
    const int first = page_ * kPerPage;
    const int count = TPageGrid::CountOnPage(int(files_.size()), page_);
    for (int c = 0; c < count; ++c) {
        const std::string& name = files_[std::size_t(first + c)];
        TPatternPuzzle pattern;
        // Each file is read again on every page draw, into a fresh pattern per cell, so shapes of
        // one file never carry into the next.
        const TPatternLoadResult r = pattern.LoadFromFile(name);
        if (!r.ok) continue; // the cell stays empty; the reader logged why
        // The pattern on white, its longer side filling the cell.
        const TPictureSize s =
            TImageSelector::CellPictureSize(pattern.DesignWidth(), pattern.DesignHeight());
        // The max keeps the cell bitmap at least one pixel on each side even when rounding gives
        // zero.
        const int w = std::max(1, dev(s.width)), h = std::max(1, dev(s.height));
        TBitmap32 cell(w, h, clWhite32);
        for (int i = 0; i < pattern.Count(); ++i) {
            // Scaling maps design coordinates onto the cell: a 400x300 design in a 200x150 cell
            // gets 0.5 on both axes. Build then recomputes each shape at that scale before it is
            // drawn.
            pattern.Shape(i)->SetScale(float(w) / float(pattern.DesignWidth()),
                                       float(h) / float(pattern.DesignHeight()));
            pattern.Shape(i)->Build();
        }
        pattern.DrawFlat(cell);
        const QPoint centre = TPageGrid::CellCentre(c, ratio);
        // Stepping back half the width and height from the cell centre puts the picture's middle
        // on the cell's middle.
        cell.DrawTo(v->Bitmap(), centre.x() - w / 2, centre.y() - h / 2);
    }
    TPageGrid::EndPage(*v, ratio);
}

QRect TPatternPuzzleSelector::CellRect(int cell) const {
    return TPageGrid::CellRect(host_.View(), cell);
}

void TPatternPuzzleSelector::MouseDown(const TViewMouseEvent& e) {
    // PickAt gives a file index, or a negative value for a miss; a miss leaves the selection as it
    // was and sends no event.
    const int index = TPageGrid::PickAt(host_.View(), e, page_, int(files_.size()), selected_);
    if (index < 0) return;
    selected_ = index;
    if (host_.View()) host_.View()->update();
    if (OnSelect) OnSelect(this, index);
}

} // namespace pixmora
