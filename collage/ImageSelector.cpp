/*
 * Shows the picture files of one folder as pages of cells in a view and reports the index of the
 * picture clicked. Scan builds the sorted list of names, and DrawPage reads each cell of the
 * current page at a reduced size, using two threads, and draws it into the view's bitmap through
 * the page grid. Hover and selection live in this object; the grid's overlay paints their frames,
 * and the mouse handlers update them through the grid's hit tests. Rescan and ShowPage change the
 * list or the page and draw again.
 */
#include "ImageSelector.h"

#include "CollageError.h"
#include "DebugLog.h"
#include "QtBridge.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <thread>

namespace pixmora {

namespace {

TImage32* RequireView(TImage32* view) {
    if (!view)
        throw ECollageError("[Error] TImageSelector.Create() -- Parameter AImageControl is nil.");
    return view;
}

const char* const kExtensions[] = {".bmp", ".jpg", ".jpeg", ".png"};

} // namespace

TImageSelector::TImageSelector(TImage32* view, const std::string& folder)
    : host_(RequireView(view)), folder_(folder) {
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    // Up, double-click and resize handlers left on the view are cleared; scrolling only repaints,
    // so the overlay frames follow.
    view->onMouseUp = nullptr;
    view->onDoubleClick = nullptr;
    view->onResize = nullptr;
    view->onScroll = [this] {
        if (host_.View()) host_.View()->update();
    };
    host_.AddOverlay([this](QPainter& p, const QRect&) { PaintOverlay(p); });
    Scan();
    DrawPage();
}

TImageSelector::~TImageSelector() = default;

TPictureSize TImageSelector::CellPictureSize(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Examples: 200 × 100 gives ratio 0.5 and a cell size of 60 × 30; 100 × 300 gives ratio 3 and
    // 20 × 60; a square gives 60 × 60.
    const float ratio = float(height) / float(width);
    if (height > width)
        return {std::max(1, int(std::nearbyint(double(kCell) / double(ratio)))), kCell};
    return {kCell, std::max(1, int(std::nearbyint(double(kCell) * double(ratio))))};
}

void TImageSelector::Scan() {
    const QDir dir(QString::fromStdString(folder_));
    // An empty name is checked before a missing folder, because QDir with an empty path would mean
    // the current directory.
    if (folder_.empty() || !dir.exists()) return; // a missing folder keeps the list
    std::vector<std::string> found;
    // Hidden files are included, and extensions match in any letter case.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const char* ext : kExtensions)
        for (const QFileInfo& info : entries)
            if (info.fileName().endsWith(QLatin1String(ext), Qt::CaseInsensitive))
                found.push_back(info.absoluteFilePath().toStdString());
    // The names are sorted by byte order of the absolute paths; the unique step only guards
    // against repeated names.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    files_ = std::move(found);
}

void TImageSelector::Rescan() {
    page_ = 0;
    selected_ = -1;
    hover_ = -1;
    Scan();
    DrawPage();
}

void TImageSelector::ShowPage(int index) {
    // Hover is reset because the cells under the pointer change, while the selection is kept.
    if (PageCount() == 0 || index < 0 || index >= PageCount() || index == page_) return;
    page_ = index;
    hover_ = -1;
    DrawPage();
}

std::unique_ptr<TBitmap32> TImageSelector::LoadPicture(int index) const {
    if (index < 0 || index >= int(files_.size())) return nullptr;
    // No size function is given, so the picture is read at its own size.
    auto picture = LoadReducedPicture(files_[std::size_t(index)], {});
    if (picture) picture->SetDrawMode(dmBlend);
    return picture;
}

void TImageSelector::ClearSelection() {
    selected_ = -1;
    if (host_.View()) host_.View()->update();
}

void TImageSelector::DrawPage() {
    TImage32* v = host_.View();
    if (!v) return;
    const double ratio = host_.PixelRatio();
    // Converts logical sizes to device pixels; 60 at a ratio of 1.5 gives 90.
    const auto dev = [ratio](double logical) { return int(std::lround(logical * ratio)); };
    TPageGrid::BeginPage(*v, ratio);
    // The cells are read again at every page draw, two at a time.
    const int first = page_ * kPerPage;
    // Example: 19 files on page 2 give first = 16 and count = 3.
    const int count = std::clamp(int(files_.size()) - first, 0, kPerPage);
    std::vector<std::unique_ptr<TBitmap32>> cells(static_cast<std::size_t>(count));
    const auto read = [&](int c) {
        const std::string& name = files_[std::size_t(first + c)];
        cells[std::size_t(c)] = LoadReducedPicture(name, [&](int w, int h) {
            const TPictureSize s = CellPictureSize(w, h);
            return TPictureSize{std::max(1, dev(s.width)), std::max(1, dev(s.height))};
        });
        if (!cells[std::size_t(c)]) DebugLog("Cannot read the background picture " + name);
    };
    {
        // The helper thread reads the odd cells and this thread reads the even ones. Each writes
        // only its own slot, and drawing into the view waits for the join.
        std::thread helper([&] {
            for (int c = 1; c < count; c += 2)
                read(c);
        });
        for (int c = 0; c < count; c += 2)
            read(c);
        helper.join();
    }
    for (int c = 0; c < count; ++c) {
        TBitmap32* pic = cells[std::size_t(c)].get();
        if (!pic) continue; // the cell stays empty
        pic->SetDrawMode(dmBlend);
        const QPoint centre = TPageGrid::CellCentre(c, ratio);
        // The picture is centred on its cell; integer halving leaves an odd leftover pixel on the
        // right or bottom.
        pic->DrawTo(v->Bitmap(), centre.x() - pic->Width() / 2, centre.y() - pic->Height() / 2);
    }
    TPageGrid::EndPage(*v, ratio);
}

QRect TImageSelector::CellRect(int cell) const {
    return TPageGrid::CellRect(host_.View(), cell);
}

int TImageSelector::CellAt(QPoint p) const {
    return TPageGrid::CellAt(host_.View(), p);
}

void TImageSelector::PaintOverlay(QPainter& p) {
    TPageGrid::PaintFrames(p, host_.View(), hover_, selected_, page_);
}

void TImageSelector::MouseDown(const TViewMouseEvent& e) {
    const int index = TPageGrid::PickAt(host_.View(), e, page_, int(files_.size()), selected_);
    // A negative result from PickAt means no picture was hit, so the selection stays as it was.
    if (index < 0) return;
    selected_ = index;
    if (host_.View()) host_.View()->update();
    if (OnSelect) OnSelect(this, index);
}

void TImageSelector::MouseMove(const TViewMouseEvent& e) {
    TPageGrid::TrackHover(host_.View(), e, hover_);
}

} // namespace pixmora
