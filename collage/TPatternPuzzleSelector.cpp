#include "TPatternPuzzleSelector.h"

#include "CollageError.h"
#include "DebugLog.h"
#include "PatternPuzzle.h"
#include "QtBridge.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

TImage32* RequireView(TImage32* view) {
    if (!view)
        throw ECollageError(
            "[Error] TPatternPuzzleSelector.Create() -- Parameter AImageControl is nil.");
    return view;
}

} // namespace

TPatternPuzzleSelector::TPatternPuzzleSelector(TImage32* view, const std::string& folder)
    : host_(RequireView(view)), folder_(folder) {
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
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

TPatternPuzzleSelector::~TPatternPuzzleSelector() = default;

void TPatternPuzzleSelector::Scan() {
    const QDir dir(QString::fromStdString(folder_));
    if (folder_.empty() || !dir.exists()) return;
    std::vector<std::string> found;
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
    if (PageCount() == 0 || index < 0 || index >= PageCount() || index == page_) return;
    page_ = index;
    hover_ = -1;
    DrawPage();
}

void TPatternPuzzleSelector::DrawPage() {
    TImage32* v = host_.View();
    if (!v) return;
    const double ratio = host_.PixelRatio();
    const auto dev = [ratio](double logical) { return int(std::lround(logical * ratio)); };
    TBitmap32& page = v->Bitmap();
    page.BeginUpdate();
    page.SetSize(dev(TImageSelector::kPageWidth), dev(TImageSelector::kPageHeight),
                 Color32FromQColor(v->palette().color(QPalette::Button)));
    const int first = page_ * kPerPage;
    const int count = std::clamp(int(files_.size()) - first, 0, kPerPage);
    for (int c = 0; c < count; ++c) {
        const std::string& name = files_[std::size_t(first + c)];
        TPatternPuzzle pattern;
        const TPatternLoadResult r = pattern.LoadFromFile(name);
        if (!r.ok) continue; // the cell stays empty; the reader logged why
        // The pattern on white, its longer side filling the cell.
        const TPictureSize s =
            TImageSelector::CellPictureSize(pattern.DesignWidth(), pattern.DesignHeight());
        const int w = std::max(1, dev(s.width)), h = std::max(1, dev(s.height));
        TBitmap32 cell(w, h, clWhite32);
        for (int i = 0; i < pattern.Count(); ++i) {
            pattern.Shape(i)->SetScale(float(w) / float(pattern.DesignWidth()),
                                       float(h) / float(pattern.DesignHeight()));
            pattern.Shape(i)->Build();
        }
        pattern.DrawFlat(cell);
        const int cx = dev((c % kColumns) * (kCell + kGapX) + kCell / 2);
        const int cy = dev((c / kColumns) * (kCell + kGapY) + kCell / 2);
        cell.DrawTo(page, cx - w / 2, cy - h / 2);
    }
    v->SetScale(1 / ratio);
    page.Changed();
    page.EndUpdate();
}

QRect TPatternPuzzleSelector::CellRect(int cell) const {
    TImage32* v = host_.View();
    if (!v) return {};
    const QPointF o = v->BitmapRectF().topLeft();
    return QRect(int(std::lround(o.x())) + (cell % kColumns) * (kCell + kGapX),
                 int(std::lround(o.y())) + (cell / kColumns) * (kCell + kGapY), kCell, kCell);
}

int TPatternPuzzleSelector::CellAt(QPoint p) const {
    for (int c = 0; c < kPerPage; ++c)
        if (CellRect(c).contains(p)) return c;
    return -1;
}

void TPatternPuzzleSelector::PaintOverlay(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(TImageSelector::kCellFrameColor), 1));
    for (int c = 0; c < kPerPage; ++c)
        p.drawRect(CellRect(c).adjusted(0, 0, -1, -1));
    const auto frame = [&](int cell, TColor32 color) {
        p.setPen(QPen(QColor::fromRgba(color), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(CellRect(cell)).adjusted(1, 1, 0, 0));
    };
    if (hover_ >= 0) frame(hover_, TImageSelector::kHoverColor);
    if (selected_ >= 0 && selected_ / kPerPage == page_)
        frame(selected_ % kPerPage, TImageSelector::kSelectionColor);
}

void TPatternPuzzleSelector::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton) return;
    const int cell = CellAt({e.x, e.y});
    if (cell < 0) return;
    const int index = page_ * kPerPage + cell;
    // Empty cells of the last page hold nothing to pick.
    if (index >= int(files_.size()) || index == selected_) return;
    selected_ = index;
    if (host_.View()) host_.View()->update();
    if (OnSelect) OnSelect(this, index);
}

void TPatternPuzzleSelector::MouseMove(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v || e.buttons != Qt::NoButton) return;
    const int cell = CellAt({e.x, e.y});
    if (cell >= 0)
        v->setCursor(Qt::PointingHandCursor);
    else
        v->unsetCursor();
    if (cell != hover_) {
        hover_ = cell;
        v->update();
    }
}

} // namespace pixmora
