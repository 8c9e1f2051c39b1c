// Pictures of the collage's building blocks for a person to look at (not part of the
// suite): runs only with PIXMORA_SHOT_DIR set. PIXMORA_SHOT_TAG ends the names.

#include "AssetPacks.h"
#include "CollageTestUtil.h"
#include "ImageManager.h"
#include "ImageSelector.h"
#include "PickGrids.h"
#include "SysUtils.h"
#include "TfrmFrames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>

using namespace pixmora;
using namespace pixmora::testutil;

namespace {

// Photo-like pictures: soft gradients in a few colour schemes, some portrait.
std::string WritePhoto(const QTemporaryDir& dir, const std::string& name, int w, int h, int seed) {
    // Each pixel is built from coordinates normalised to 0..1. A bright spot ("sun") falls off by
    // exp(-18·d²) around (0.3 + 0.05·seed, 0.35), so seed 2 centres it at x = 0.4. Red rises
    // downward, green carries a horizontal sine band shifted by seed, blue fades downward, and
    // seed modulo 2 or 3 shifts the channels.
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double sun = std::exp(
                -((fx - 0.3 - 0.05 * seed) * (fx - 0.3 - 0.05 * seed) + (fy - 0.35) * (fy - 0.35)) *
                18);
            const int r = int(40 + 120 * fy + 90 * sun + 12 * (seed % 3));
            const int g =
                int(80 + 90 * (1 - fy) * (0.5 + 0.5 * std::sin(fx * 6 + seed)) + 60 * sun);
            const int bl = int(150 + 80 * (1 - fy) - 40 * (seed % 2) + 30 * sun);
            // Clamps before narrowing to a byte. Red can reach 40 + 120 + 90 + 24 = 274, which
            // becomes 255 instead of wrapping.
            const auto c = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
            b.SetPixel(x, y, Color32(c(r), c(g), c(bl)));
        }
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    SaveJpegFile(path, b);
    return path;
}

// Waits 300 ms so queued paints and loads land before the grab. The file goes to the shot folder,
// named with the optional tag appended.
void Save(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    QTest::qWait(300);
    w->grab().save(dir + "/" + name + qEnvironmentVariable("PIXMORA_SHOT_TAG") + ".png");
}

TEST(CollageShots, Blocks) {
    // Skipped unless a shot folder is given, so a normal test run never writes these pictures.
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    QTemporaryDir home, photos;
    // Points the data home at a temporary folder, so the pack is unpacked there and not into the
    // user's own data.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    ASSERT_TRUE(UnpackPack("QRX_FRAMES", "Frames", 32));

    std::vector<std::string> names;
    // Every fourth photo from i = 1 is portrait, 600 × 900; the rest are 900 × 600.
    for (int i = 0; i < 12; ++i)
        names.push_back(WritePhoto(photos, "photo" + std::to_string(i) + ".jpg",
                                   i % 4 == 1 ? 600 : 900, i % 4 == 1 ? 900 : 600, i));

    // The photo list as the collage window holds it: 168 pixels wide.
    QWidget list;
    list.setWindowTitle("Photo list");
    auto* scroll = new QScrollArea(&list);
    scroll->setGeometry(0, 0, 168, 420);
    list.resize(168, 420);
    TImageManager manager(scroll, 100);
    manager.AddFiles(names);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The thumbnails must exist before the click and the hover below can reach them.
    manager.WaitForPictures();
    // Clicks thumbnail 1, scrolls it into view and leaves the pointer over it, so the shot shows
    // both the selected and the hover look.
    Click(manager.Thumbnail(1)->PictureControl(), {20, 20});
    scroll->ensureWidgetVisible(manager.Thumbnail(1), 0, 10);
    Move(manager.Thumbnail(1)->PictureControl(), {87, 87});
    Save(&list, "collage-thumbnails");

    QTemporaryDir backs;
    // Backgrounds with i divisible by 3 are portrait, 500 × 800; the others are 800 × 300. Seeds 3
    // to 11 give them different colours from the photos.
    for (int i = 0; i < 9; ++i)
        WritePhoto(backs, "back" + std::to_string(i) + ".jpg", i % 3 == 0 ? 500 : 800,
                   i % 3 == 0 ? 800 : 300, i + 3);
    QWidget pickers;
    pickers.setWindowTitle("Pickers");
    auto* row = new QHBoxLayout(&pickers);
    auto* selectorView = new TImgView32;
    selectorView->setFixedSize(140, 270);
    auto* imageGridView = new TImgView32;
    imageGridView->setFixedSize(212, 200);
    auto* colorGridView = new TImgView32;
    colorGridView->setFixedSize(212, 200);
    row->addWidget(selectorView);
    row->addWidget(imageGridView);
    row->addWidget(colorGridView);
    pickers.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pickers));
    // Built after the window is exposed. It then gets a click on cell 2 and a hover over cell 5,
    // so the shot shows a selection and a hover together.
    TImageSelector selector(selectorView, backs.path().toStdString());
    Click(selectorView, selector.CellRect(2).center());
    Move(selectorView, selector.CellRect(5).center());
    TImageGrid imageGrid(imageGridView);
    for (int i = 0; i < 11; ++i)
        imageGrid.AddFile(WritePhoto(photos, "tex" + std::to_string(i) + ".jpg", 400, 300, i));
    imageGrid.Refresh();
    imageGrid.SelectItem(4);
    Move(imageGridView, imageGrid.CellRect(6).center());
    TColorGrid colorGrid(colorGridView);
    colorGrid.Refresh();
    colorGrid.SelectItem(16);
    Move(colorGridView, colorGrid.CellRect(27).center());
    Save(&pickers, "collage-pickers");

    // The frames form gets callbacks that do nothing, since the shot only needs it drawn with a
    // cell hovered.
    TfrmFrames frames([](const TBitmap32&, const TBitmap32&) {}, nullptr,
                      [](const std::string&) {});
    frames.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frames));
    Move(frames.imgvwFrameSelector(), frames.Grid().CellRect(2).center());
    Save(&frames, "collage-frames");
}

} // namespace
