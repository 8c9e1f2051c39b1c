/*
 * Shows the art-filter looks as a grid of thumbnails and applies the double-clicked one to the
 * picture. Thumbnails are made by running every catalogue effect over a sample picture from the
 * resources and saving each one as a PNG named after its effect. A stamp is written only when all
 * of them were saved, and a missing stamp or file list makes them again. Each item keeps its file
 * name as data; the part before ".png" is its tooltip and the effect name that is applied through
 * PrepareEdit and ReplacePicture.
 */
#include "EffectList.h"

#include "AssetPacks.h"
#include "CellFit.h"
#include "EditorHost.h"
#include "EffectCatalogue.h"
#include "Language.h"
#include "QtText.h"
#include "Resources.h"
#include "SysUtils.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>

#include <filesystem>

namespace pixmora {

namespace {
constexpr int kItemWidth = 64, kItemHeight = 60, kPadding = 5;
constexpr const char* kNameKey = ".png";

// The thumbnail fitted into an item with padding on every side.
QIcon ThumbnailIcon(const TBitmap32& picture) {
    // The item image stays transparent outside the fitted picture; the source view reads the
    // bitmap's pixels in place, four bytes per pixel in each row.
    QImage image(kItemWidth, kItemHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QImage source(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(),
                        picture.Height(), picture.Width() * 4, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box(kPadding, kPadding, kItemWidth - 2 * kPadding, kItemHeight - 2 * kPadding);
    p.drawImage(FitIntoCell(source.size(), box), source);
    return QIcon(QPixmap::fromImage(image));
}
} // namespace

std::string EffectThumbnailFolder() {
    return GetTempDir() + "Zentrox Pixmora v2.7/ImgFilter/";
}

int BuildEffectThumbnails(const TBitmap32& sample, const std::string& folder) {
    int written = 0;
    for (const std::string& name : EffectCatalogue()) {
        TBitmap32 result = ApplyEffectByName(sample, name);
        // Files are named after their effect plus ".png", which is how the list later gets the
        // effect name back.
        if (result.SaveToFile(folder + name + kNameKey, false)) ++written;
    }
    return written;
}

TEffectList::TEffectList(TEditorHost& editor, QWidget* parent)
    : QListWidget(parent), editor_(editor) {
    setObjectName("listFilters");
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kItemWidth, kItemHeight));
    // Grid cells are 6 pixels larger than an item to leave a gap; the minimum width holds three
    // columns plus 24 pixels.
    setGridSize(QSize(kItemWidth + 6, kItemHeight + 6));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(3 * (kItemWidth + 6) + 24);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { ApplyEffectToPhoto(); });
}

void TEffectList::FillEffectList(const std::string& folder) {
    clear();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> files;
    // Thumbnails of another table of looks (or of none) are made again.
    if (!EffectThumbnailsCurrent(folder) || !FindFilesRecursive(files, folder, "*.png")) {
        TBitmap32 sample;
        if (auto bytes = FindResource("QRX_FILTER", "bmp");
            bytes && sample.LoadFromMemory(*bytes)) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Without the stamp, a partly built set is made again on the next fill.
            if (BuildEffectThumbnails(sample, folder) == int(EffectCatalogue().size()))
                WriteEffectThumbnailStamp(folder);
            QApplication::restoreOverrideCursor();
        }
        files.clear();
        // The list was cleared on entry, so it stays empty when no files can be found.
        if (!FindFilesRecursive(files, folder, "*.png")) return;
    }
    for (const std::string& file : files) {
        TBitmap32 picture;
        // Files that fail to load are skipped.
        if (!picture.LoadFromFile(file)) continue;
        const QString fileName = QFileInfo(Q(file)).fileName();
        auto* item = new QListWidgetItem(ThumbnailIcon(picture), QString(), this);
        item->setData(Qt::UserRole, fileName);
        item->setSizeHint(QSize(kItemWidth + 6, kItemHeight + 6));
        if (int at = fileName.indexOf(kNameKey); at >= 0) item->setToolTip(fileName.left(at));
    }
}

void TEffectList::ApplyEffectToPhoto() {
    QListWidgetItem* item = currentItem();
    // Nothing happens without a selected current item, or when PrepareEdit refuses.
    if (!item || !item->isSelected()) return;
    if (!editor_.PrepareEdit()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString name = item->data(Qt::UserRole).toString();
    QString status = Q(lang::BTN_IMG_FILTER);
    // Everything from the first ".png" on is cut: "Sepia.png" applies "Sepia" and shows the
    // caption followed by "-Sepia"; a name without ".png" is applied whole.
    if (int at = name.indexOf(kNameKey); at >= 0) {
        name = name.left(at);
        status += "-" + name;
    }
    editor_.SetStatusText(status);
    TBitmap32 photo;
    editor_.RootBitmap().AssignTo(photo);
    editor_.Document().ReplacePicture(ApplyEffectByName(photo, name.toStdString()));
    QApplication::restoreOverrideCursor();
}

} // namespace pixmora
