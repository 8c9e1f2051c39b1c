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
    const float ratio = float(height) / float(width);
    if (height > width)
        return {std::max(1, int(std::nearbyint(double(kCell) / double(ratio)))), kCell};
    return {kCell, std::max(1, int(std::nearbyint(double(kCell) * double(ratio))))};
}

void TImageSelector::Scan() {
    const QDir dir(QString::fromStdString(folder_));
    if (folder_.empty() || !dir.exists()) return; // a missing folder keeps the list
    std::vector<std::string> found;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const char* ext : kExtensions)
        for (const QFileInfo& info : entries)
            if (info.fileName().endsWith(QLatin1String(ext), Qt::CaseInsensitive))
                found.push_back(info.absoluteFilePath().toStdString());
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
    if (PageCount() == 0 || index < 0 || index >= PageCount() || index == page_) return;
    page_ = index;
    hover_ = -1;
    DrawPage();
}

std::unique_ptr<TBitmap32> TImageSelector::LoadPicture(int index) const {
    if (index < 0 || index >= int(files_.size())) return nullptr;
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
    const auto dev = [ratio](double logical) { return int(std::lround(logical * ratio)); };
    TBitmap32& page = v->Bitmap();
    page.BeginUpdate();
    page.SetSize(dev(kPageWidth), dev(kPageHeight),
                 Color32FromQColor(v->palette().color(QPalette::Button)));
    // The cells are read again at every page draw, two at a time.
    const int first = page_ * kPerPage;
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
        const int cx = dev((c % kColumns) * (kCell + kGapX) + kCell / 2);
        const int cy = dev((c / kColumns) * (kCell + kGapY) + kCell / 2);
        pic->DrawTo(page, cx - pic->Width() / 2, cy - pic->Height() / 2);
    }
    v->SetScale(1 / ratio);
    page.Changed();
    page.EndUpdate();
}

QRect TImageSelector::CellRect(int cell) const {
    TImage32* v = host_.View();
    if (!v) return {};
    const QPointF o = v->BitmapRectF().topLeft();
    return QRect(int(std::lround(o.x())) + (cell % kColumns) * (kCell + kGapX),
                 int(std::lround(o.y())) + (cell / kColumns) * (kCell + kGapY), kCell, kCell);
}

int TImageSelector::CellAt(QPoint p) const {
    for (int c = 0; c < kPerPage; ++c)
        if (CellRect(c).contains(p)) return c;
    return -1;
}

void TImageSelector::PaintOverlay(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kCellFrameColor), 1));
    for (int c = 0; c < kPerPage; ++c)
        p.drawRect(CellRect(c).adjusted(0, 0, -1, -1));
    const auto frame = [&](int cell, TColor32 color) {
        p.setPen(QPen(QColor::fromRgba(color), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(CellRect(cell)).adjusted(1, 1, 0, 0));
    };
    if (hover_ >= 0) frame(hover_, kHoverColor);
    if (selected_ >= 0 && selected_ / kPerPage == page_)
        frame(selected_ % kPerPage, kSelectionColor);
}

void TImageSelector::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton) return;
    const int cell = CellAt({e.x, e.y});
    if (cell < 0) return;
    const int index = page_ * kPerPage + cell;
    // An empty cell of the last page holds nothing to pick.
    if (index >= int(files_.size()) || index == selected_) return;
    selected_ = index;
    if (host_.View()) host_.View()->update();
    if (OnSelect) OnSelect(this, index);
}

void TImageSelector::MouseMove(const TViewMouseEvent& e) {
    TImage32* v = host_.View();
    if (!v || e.buttons != Qt::NoButton) return; // hovering is frozen while a button is held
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
