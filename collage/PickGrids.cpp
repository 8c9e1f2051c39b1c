/*
 * Grids of pick cells laid out to fit the view's width. The base grid takes over the view's mouse,
 * resize and scroll callbacks and adds an overlay painter. Refresh chooses columns and rows from
 * the client width and asks the subclass to draw each item into a device-pixel bitmap. The overlay
 * paints frames from CellRect, which reads the layout of the last Refresh, so items added later
 * need a Refresh before they show. Mouse down selects and reports through OnSelect, while mouse
 * move tracks the hover, cursor and tooltip. TImageGrid caches each picture reduced to its cell,
 * and TColorGrid fills squares with colours.
 */
#include "PickGrids.h"

#include "CollageError.h"
#include "ReducedRead.h"

#include <QFileInfo>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// The check runs in the initializer list, before host_ is built, so a null view never reaches the
// view host.
TImage32* RequireView(TImage32* view, const char* className) {
    if (!view)
        throw ECollageError(std::string("[Error] ") + className +
                            ".Create() -- Parameter AImageControl is nil.");
    return view;
}

int Device(double logical, double ratio) {
    return int(std::lround(logical * ratio));
}

} // namespace

TCustomPickGrid::TCustomPickGrid(TImage32* view, const char* className, int cell, int gap)
    : host_(RequireView(view, className)), cell_(cell), gap_(gap) {
    view->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    view->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    // Any earlier up and double-click handlers are dropped, because the grid handles neither.
    view->onMouseUp = nullptr;
    view->onDoubleClick = nullptr;
    // The column count depends on the client width, so a resize lays the grid out again.
    view->onResize = [this] { Refresh(); };
    view->onScroll = [this] {
        // Scrolling moves the bitmap, and the repaint redraws the overlay frames from CellRect,
        // which follows BitmapRectF.
        if (View()) View()->update();
    };
    host_.AddOverlay([this](QPainter& p, const QRect&) { PaintOverlay(p); });
}

TCustomPickGrid::~TCustomPickGrid() = default;

void TCustomPickGrid::Refresh() {
    TImage32* v = View();
    if (!v) return;
    const int n = ItemCount();
    const double ratio = host_.PixelRatio();
    TBitmap32& b = v->Bitmap();
    b.BeginUpdate();
    if (n == 0) {
        // Zero columns make CellRect return empty rectangles, so no frame is painted and no cell
        // is hit.
        columns_ = rows_ = 0;
        b.SetSize(0, 0);
    } else {
        // For example, a 200-pixel client with 40-pixel cells and a 4-pixel gap gives 200 / 44 = 4
        // columns. With 10 items that makes 3 rows and a 172 × 128 logical bitmap, which is 344 ×
        // 256 at ratio 2. The clamp keeps at least one column and never more columns than items.
        columns_ = std::clamp(host_.ClientWidth() / (cell_ + gap_), 1, n);
        rows_ = (n + columns_ - 1) / columns_;
        const int w = columns_ * cell_ + gap_ * (columns_ - 1);
        const int h = rows_ * cell_ + gap_ * (rows_ - 1);
        b.SetSize(Device(w, ratio), Device(h, ratio), 0);
        for (int i = 0; i < n; ++i)
            DrawCell(b, i, Device((i % columns_) * (cell_ + gap_), ratio),
                     Device((i / columns_) * (cell_ + gap_), ratio), Device(cell_, ratio), ratio);
        b.Changed();
    }
    v->SetScale(1 / ratio);
    b.EndUpdate();
    v->update();
}

QRect TCustomPickGrid::CellRect(int index) const {
    TImage32* v = View();
    // Out-of-range indices, and a grid not yet laid out, give an empty rectangle that contains no
    // point.
    if (!v || index < 0 || index >= ItemCount() || columns_ <= 0) return {};
    const QPointF origin = v->BitmapRectF().topLeft();
    return QRect(int(std::lround(origin.x())) + (index % columns_) * (cell_ + gap_),
                 int(std::lround(origin.y())) + (index / columns_) * (cell_ + gap_), cell_, cell_);
}

int TCustomPickGrid::CellAt(QPoint p) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (CellRect(i).contains(p)) return i;
    return -1;
}

void TCustomPickGrid::SelectItem(int index) {
    const int n = ItemCount();
    // The value −2 marks "no change". Choosing the already selected index repaints without
    // reporting, while any out-of-range index reports −1 every time, even when the selection was
    // already clear.
    int report = -2; // nothing to report
    if (index < 0 || index >= n) {
        selected_ = -1;
        report = -1;
    } else if (index != selected_) {
        selected_ = index;
        report = index;
    }
    if (View()) View()->update();
    if (report != -2 && OnSelect) OnSelect(this, report);
}

void TCustomPickGrid::PaintOverlay(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kFrameColor), 1));
    for (int i = 0; i < ItemCount(); ++i)
        p.drawRect(CellRect(i).adjusted(0, 0, -1, -1));
    // 2-pixel frames centred on the cell's edges: one pixel out to the right and
    // bottom, one in at the left and top.
    const auto frame = [&](int index, TColor32 color) {
        if (index < 0 || index >= ItemCount()) return;
        p.setPen(QPen(QColor::fromRgba(color), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(CellRect(index)).adjusted(1, 1, 0, 0));
    };
    frame(hover_, kHoverColor);
    // The selection is framed after the hover, so on a shared cell the selection's colour ends on
    // top.
    frame(selected_, kSelectionColor);
}

void TCustomPickGrid::MouseDown(const TViewMouseEvent& e) {
    if (e.button != Qt::LeftButton) return;
    const int index = CellAt({e.x, e.y});
    // Unlike SelectItem, a click never clears the selection, and clicking the selected cell
    // reports nothing.
    if (index < 0 || index == selected_) return;
    selected_ = index;
    if (View()) View()->update();
    if (OnSelect) OnSelect(this, index);
}

void TCustomPickGrid::MouseMove(const TViewMouseEvent& e) {
    TImage32* v = View();
    if (!v || e.buttons != Qt::NoButton) return; // the hover cell stays while a button is held
    const int index = CellAt({e.x, e.y});
    if (index >= 0)
        v->setCursor(Qt::PointingHandCursor);
    else
        v->unsetCursor();
    if (index != hover_) {
        hover_ = index;
        // The tooltip is replaced only when the hover cell changes, so it stays put while the
        // pointer moves within one cell.
        v->setToolTip(index >= 0 ? QString::fromStdString(ItemHint(index)) : QString());
        v->update();
    }
}

// ---------------------------------------------------------------- image grid

namespace {

bool AcceptedPicture(const std::string& fileName) {
    const QFileInfo info(QString::fromStdString(fileName));
    // The file must exist as a regular file. The type comes from the text after the last dot,
    // taken in lower case.
    if (fileName.empty() || !info.isFile()) return false;
    const QString ext = info.suffix().toLower();
    return ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
}

} // namespace

TSubImage::TSubImage(const std::string& name) : fileName(name) {
    // When the read fails, picture stays empty and DrawCell leaves the cell blank.
    if (auto read = LoadReducedPicture(name, {})) {
        picture = std::move(*read);
        picture->SetDrawMode(dmBlend);
        picture->SetResampler(rkLinear);
    }
}

// The image grid uses 40-pixel cells with 4-pixel gaps.
TImageGrid::TImageGrid(TImage32* view) : TCustomPickGrid(view, "TImageGrid", 40, 4) {
    view->setMinimumSize(view->minimumSize().expandedTo(QSize(200, 200)));
}

void TImageGrid::AddFile(const std::string& fileName) {
    if (AcceptedPicture(fileName)) items_.push_back(std::make_unique<TSubImage>(fileName));
}

QSize TImageGrid::CellPictureSize(int width, int height, int cell) {
    if (width <= 0 || height <= 0) return {};
    const int side = cell - 2;
    // For example, 300 × 200 in a 40-pixel cell gives a side of 38 and a height of 38 × 200 / 300
    // = 25.33, which rounds to 25, so 38 × 25. A 100 × 300 picture gives 13 × 38, and a square one
    // takes the second branch and gives 38 × 38. The max keeps very thin pictures at least one
    // pixel wide.
    if (height > width)
        return {std::max(1, int(std::nearbyint(double(side) * width / height))), side};
    return {side, std::max(1, int(std::nearbyint(double(side) * height / width)))};
}

void TImageGrid::DrawCell(TBitmap32& target, int index, int x, int y, int cell, double ratio) {
    TSubImage& item = *items_[std::size_t(index)];
    if (!item.picture) return; // unreadable: the cell stays empty
    // The reduced picture is rebuilt only when the ratio changes, as when the grid moves to a
    // screen with another ratio, or when no cached picture exists yet.
    if (item.cellRatio != ratio || item.cellPicture.Empty()) {
        // The size is computed in logical pixels from CellSize(), not from `cell`, which is
        // already in device pixels, and only then scaled by the ratio.
        const QSize s = CellPictureSize(item.picture->Width(), item.picture->Height(), CellSize());
        item.cellPicture = AreaReduce(*item.picture, std::max(1, Device(s.width(), ratio)),
                                      std::max(1, Device(s.height(), ratio)));
        item.cellPicture.SetDrawMode(dmBlend);
        item.cellRatio = ratio;
    }
    const TBitmap32& pic = item.cellPicture;
    // The picture is centred in its cell. For example, a 76 × 50 picture in an 80-pixel device
    // cell is drawn at offsets 2 and 15.
    pic.DrawTo(target, x + (cell - pic.Width()) / 2, y + (cell - pic.Height()) / 2);
}

// ---------------------------------------------------------------- colour grid

const std::vector<TColorItem>& TColorGrid::PresetColors() {
    // The table is built once, on the first call, and the same instance is returned on every call
    // after that.
    static const std::vector<TColorItem> colors = {
        {0xFF000000, "Black"},   {0xFF983200, ""},     {0xFF323200, ""},
        {0xFF003200, ""},        {0xFF003265, ""},     {0xFF00007F, ""},
        {0xFF323298, ""},        {0xFF323232, ""},     {0xFF7F0000, ""},
        {0xFFFF6500, ""},        {0xFF7F7F00, ""},     {0xFF007F00, ""},
        {0xFF007F7F, ""},        {0xFF0000FF, "Blue"}, {0xFF656598, ""},
        {0xFF7F7F7F, ""},        {0xFFFF0000, "Red"},  {0xFFFF9600, ""},
        {0xFF98CC00, ""},        {0xFF329665, ""},     {0xFF32CCCC, ""},
        {0xFF3265FF, ""},        {0xFF7F007F, ""},     {0xFF989898, ""},
        {0xFFFF00FF, "Fuchsia"}, {0xFFFFCC00, ""},     {0xFFFFFF00, "Yellow"},
        {0xFF00FF00, "Lime"},    {0xFF00FFFF, "Aqua"}, {0xFF00CCFF, ""},
        {0xFF983265, ""},        {0xFFBFBFBF, ""},     {0xFFFF98CC, ""},
        {0xFFFFCC98, ""},        {0xFFFFFF98, ""},     {0xFFCCFFCC, ""},
        {0xFFCCFFFF, ""},        {0xFF98CCFF, ""},     {0xFFCC98FF, ""},
        {0xFFFFFFFF, "White"},
    };
    return colors;
}

// The colour grid uses 18-pixel swatches with 8-pixel gaps.
TColorGrid::TColorGrid(TImage32* view) : TCustomPickGrid(view, "TColorGrid", 18, 8) {
    view->setMinimumSize(view->minimumSize().expandedTo(QSize(200, 200)));
    // The presets are copied, so AddColor extends only this grid's list.
    items_ = PresetColors();
}

int TColorGrid::AddColor(TColor32 color, const std::string& name) {
    items_.push_back({color, name});
    // Returns the new item's index. The item shows only after the next Refresh.
    return int(items_.size()) - 1;
}

TColor32 TColorGrid::SelectedColor() const {
    const int i = SelectedIndex();
    return i >= 0 && i < int(items_.size()) ? items_[std::size_t(i)].color : 0;
}

void TColorGrid::DrawCell(TBitmap32& target, int index, int x, int y, int cell, double) {
    // The whole cell is filled with the item's colour; the ratio is not needed for a flat fill.
    target.FillRectS(x, y, x + cell, y + cell, items_[std::size_t(index)].color);
}

} // namespace pixmora
