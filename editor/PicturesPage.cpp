/*
 * Fills the pictures page's list with either symbol outlines or the pictures of a zipped pack.
 * Choose picks the source, and ShowSymbols or ShowPack clears the list and stores a TBuild in
 * build_. BuildNextCells then makes a batch of cells per call and schedules itself again with a
 * zero timer until the source is used up or fails. Finish then drops build_ and enables the combo
 * again. While build_ exists, Busy() is true and Choose ignores new choices. Pack pictures are
 * kept in cellPictures_ and each cell stores its index there, while symbol cells store their path
 * text; AddCell hands either one to the window's callbacks.
 */
#include "PicturesPage.h"

#include "AssetPacks.h"
#include "CellFit.h"
#include "DebugLog.h"
#include "Language.h"
#include "PackSource.h"
#include "PictureCodec.h"
#include "QtText.h"
#include "Resources.h"
#include "SvgPath.h"
#include "SysUtils.h"
#include "ZipReader.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <sstream>

namespace pixmora {

namespace {

// A cell carries exactly one of these roles; AddCell tests the path role first.
constexpr int kPathRole = Qt::UserRole;        // path data of a symbol cell
constexpr int kPictureRole = Qt::UserRole + 1; // index into cellPictures_
// Counts entries, not cells. A pack of 100 entries (99 after skipping the folder) takes five
// turns: 24 × 4 = 96 entries, then 3. A mirrored entry makes two cells but counts once.
constexpr int kCellsPerTurn = 24;              // cells made per turn of the event loop

// The outline filled in the interface's text colour, fitted into the cell with a
// margin of 4, no stroke.
QIcon SymbolIcon(const QPainterPath& path, int cell, qreal dpr, const QColor& color) {
    // The pixmap has cell × dpr device pixels but is painted in logical units. At dpr 2, a 48 cell
    // is 96×96 pixels drawn as 48×48.
    QPixmap pm(QSize(cell, cell) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    // When no fitting transform comes back, the cell stays a blank transparent icon.
    if (const auto fit = FitPathInto(path, QRectF(4, 4, cell - 8, cell - 8))) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(*fit);
        p.fillPath(path, color);
    }
    return QIcon(pm);
}

// The picture is scaled into the cell inset by 4 on each side; an empty target leaves the icon
// transparent.
QIcon PictureIcon(const QImage& image, QSize cell, qreal dpr) {
    QPixmap pm(cell * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    const QRect target = FitIntoCell(image.size(), QRect(QPoint(4, 4), cell - QSize(8, 8)));
    if (!target.isEmpty()) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image);
    }
    return QIcon(pm);
}

} // namespace

TPicturesPage::TPicturesPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tabAddPic");
    auto* pv = new QVBoxLayout(this);
    pv->setContentsMargins(4, 6, 4, 4);
    pv->setSpacing(6);
    cmbAddPicture_ = new QComboBox(this);
    cmbAddPicture_->setObjectName("cmbAddPicture");
    cmbAddPicture_->setMaxVisibleItems(24);
    listPictures_ = new QListWidget(this);
    listPictures_->setObjectName("listPictures");
    listPictures_->setViewMode(QListView::IconMode);
    listPictures_->setMovement(QListView::Static);
    listPictures_->setResizeMode(QListView::Adjust);
    listPictures_->setUniformItemSizes(true);
    listPictures_->setSelectionMode(QAbstractItemView::SingleSelection);
    listPictures_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listPictures_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listPictures_->setDragEnabled(false);
    listPictures_->setSpacing(0);
    // The viewport's resizes are watched so that the grid is recomputed for the new width.
    listPictures_->viewport()->installEventFilter(this);
    // activated fires only on a user's choice, not on setCurrentIndex, so the Choose calls made in
    // code do not re-enter here.
    connect(cmbAddPicture_, &QComboBox::activated, this, [this](int i) { Choose(i); });
    connect(listPictures_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AddCell(item); });
    pv->addWidget(cmbAddPicture_);
    pv->addWidget(listPictures_, 1);
}

TPicturesPage::~TPicturesPage() = default;

bool TPicturesPage::eventFilter(QObject* watched, QEvent* event) {
    // Passing the event on lets the viewport still handle its own resize.
    if (watched == listPictures_->viewport() && event->type() == QEvent::Resize) UpdateGrid();
    return QWidget::eventFilter(watched, event);
}

void TPicturesPage::SetTexts() {
    // Only the symbol entry is translated; pack names are shown as the resource gives them.
    if (cmbAddPicture_->count() > 0) cmbAddPicture_->setItemText(0, Q(lang::BTN_ADD_symbol));
}

std::vector<std::string> TPicturesPage::OnlinePackNames() {
    std::vector<std::string> names;
    auto bytes = FindResource("QRX_GRAPHICS", "bin");
    if (!bytes) return names;
    // Each line with an '=' contributes the trimmed text before it. For example, "  A = b" gives
    // "A", while lines without '=' or with a blank name are skipped.
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    std::string line;
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t\r\n");
        const auto e = s.find_last_not_of(" \t\r\n");
        // Returns an empty string for an all-whitespace line; otherwise e - b + 1 is the length of
        // the kept text.
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = trim(line.substr(0, eq));
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

void TPicturesPage::Fill() {
    cmbAddPicture_->clear();
    cmbAddPicture_->addItem(QString::fromStdString(lang::BTN_ADD_symbol));
    for (const std::string& name : OnlinePackNames())
        cmbAddPicture_->addItem(QString::fromStdString(name));
    cmbAddPicture_->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated.
    Choose(0);
}

void TPicturesPage::Choose(int index) {
    if (Busy()) return; // a choice made while the list is rebuilt is ignored
    if (index < 0 || index >= cmbAddPicture_->count()) return;
    // AddCell later uses listIndex_ to accept a symbol cell only while the symbol list is shown.
    listIndex_ = index;
    cmbAddPicture_->setCurrentIndex(index);
    if (index == 0)
        ShowSymbols();
    else
        ShowPack(cmbAddPicture_->itemText(index).toStdString(), index <= 5);
}

void TPicturesPage::ShowSymbols() {
    listPictures_->clear();
    cellPictures_.clear();
    auto build = std::make_unique<TBuild>();
    build->symbols = true;
    build->cell = QSize(48, 48);
    build->paths = ReadSymbolLists();
    build_ = std::move(build);
    // The first batch is made at once; the rest follow on later turns.
    BuildNextCells();
}

void TPicturesPage::ShowPack(const std::string& name, bool mirrored) {
    listPictures_->clear();
    cellPictures_.clear();
    // The list is cleared before the pack is read. On each failure below, build_ stays unset, so
    // the list stays empty and the combo stays usable.
    const std::string file = GetDataFolder() + name + ".zip";
    // From the program's own pack folder the pack is copied without asking; only a
    // server source needs the download window.
    if (!FetchPack(name + ".zip", [&](const std::string& source, const std::string& target) {
            // An unset downloadPack counts as a refused download.
            return downloadPack && downloadPack(window(), source, target);
        })) {
        // Outside the fixed language table: English.
        if (status)
            status("These pictures are not available: their picture pack is missing or damaged.");
        return;
    }
    auto build = std::make_unique<TBuild>();
    build->symbols = false;
    build->mirrored = mirrored;
    build->cell = QSize(96, 96);
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    build->archive.assign(bytes.begin(), bytes.end());
    build->zip = std::make_shared<ZipReader>(build->archive);
    if (!build->zip->IsOpen()) {
        DebugLog("Pack cannot be read: " + file);
        return;
    }
    build->next = 1; // the first entry is the pack's folder
    build_ = std::move(build);
    BuildNextCells();
}

void TPicturesPage::BuildNextCells() {
    TBuild* b = build_.get();
    if (!b) return;
    // The combo is disabled on every turn until Finish enables it again.
    cmbAddPicture_->setEnabled(false);
    const qreal dpr = listPictures_->devicePixelRatioF();
    // The grid is updated before iconSize is read, so even the first batch of a new cell size gets
    // icons of the right size.
    if (cell_ != b->cell) {
        cell_ = b->cell;
        UpdateGrid();
    }
    const QSize iconSize = listPictures_->iconSize();
    const QColor ink = palette().color(QPalette::WindowText);
    int made = 0;
    bool done = false;
    if (b->symbols) {
        for (; b->next < b->paths.size() && made < kCellsPerTurn; ++b->next, ++made) {
            QPainterPath path;
            // An unparsable path makes no cell, but it still advances next and counts toward the
            // batch.
            if (!ParseSvgPath(b->paths[b->next], path)) continue;
            auto* item =
                new QListWidgetItem(SymbolIcon(path, iconSize.height(), dpr, ink), QString());
            item->setData(kPathRole, QString::fromStdString(b->paths[b->next]));
            listPictures_->addItem(item);
        }
        done = b->next >= b->paths.size();
    } else {
        for (; b->next < b->zip->Count() && made < kCellsPerTurn; ++b->next, ++made) {
            auto bytes = b->zip->Extract(b->next);
            if (!bytes) {
                done = true; // any error ends the filling; the cells made stay
                break;
            }
            QByteArray data(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            auto picture = std::make_shared<TSceneBitmap>();
            // A picture that cannot be decoded, or that decodes empty, also ends the filling.
            if (!LoadPictureStream(*picture, buffer) || picture->IsEmpty()) {
                done = true;
                break;
            }
            // The cell's index is the vector size before the push, so the item data always matches
            // the picture's position in cellPictures_.
            auto addCell = [&](std::shared_ptr<TSceneBitmap> pic) {
                auto* item =
                    new QListWidgetItem(PictureIcon(pic->Image(), iconSize, dpr), QString());
                item->setData(kPictureRole, int(cellPictures_.size()));
                cellPictures_.push_back(std::move(pic));
                listPictures_->addItem(item);
            };
            addCell(picture);
            if (b->mirrored) {
                // The flipped copy is made from the decoded picture and gets its own cell right
                // after the original.
                auto flipped = std::make_shared<TSceneBitmap>(*picture);
                flipped->FlipHorizontal();
                addCell(flipped);
            }
        }
        done = done || b->next >= b->zip->Count();
    }
    if (done) {
        Finish();
        return;
    }
    // The rest on the next turn, so the window keeps answering.
    QTimer::singleShot(0, this, [this] { BuildNextCells(); });
}

void TPicturesPage::UpdateGrid() {
    // Three columns whatever the list's width; a cell keeps its height and is drawn
    // at most as wide as its column.
    if (cell_.isEmpty()) return;
    // The list wraps a cell that would reach its last pixel column, so three cells
    // take a little less than the full width.
    const int columnWidth = std::max(24, (listPictures_->viewport()->width() - 2) / 3);
    // For example, a 302-pixel viewport gives (302 - 2) / 3 = 100 per column and a grid of 100 ×
    // 102 for pack cells. Columns never get narrower than 24.
    listPictures_->setGridSize(QSize(columnWidth, cell_.height() + 6));
    // For the example, pack icons become min(96, 94) = 94 wide and symbols stay 48, with the
    // height unchanged.
    listPictures_->setIconSize(QSize(std::min(cell_.width(), columnWidth - 6), cell_.height()));
}

void TPicturesPage::Finish() {
    build_.reset();
    cmbAddPicture_->setEnabled(true);
}

void TPicturesPage::AddCell(QListWidgetItem* item) {
    if (!item) return;
    const QVariant path = item->data(kPathRole);
    if (path.isValid() && listIndex_ == 0) {
        if (addSymbol) addSymbol(path.toString().toStdString());
        return;
    }
    const QVariant index = item->data(kPictureRole);
    // Cells without a picture index, or with one outside cellPictures_, do nothing.
    if (!index.isValid() || index.toInt() < 0 || index.toInt() >= int(cellPictures_.size())) return;
    if (addPicture) addPicture(*cellPictures_[std::size_t(index.toInt())]);
}

} // namespace pixmora
