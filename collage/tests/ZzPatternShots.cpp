// Pictures of the pattern collage's widgets for a person to look at (not part of the
// suite): runs only with PIXMORA_SHOT_DIR set. PIXMORA_SHOT_TAG ends the names.

#include "AssetPacks.h"
#include "CollageTestUtil.h"
#include "ImageIO.h"
#include "TImageRegionSelector.h"
#include "TPatternPuzzleDesigner.h"
#include "TPatternPuzzleSelector.h"
#include "TPatternPuzzleTool.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace pixmora;

namespace {

// Shots are taken only when the directory variable holds a non-empty value; otherwise the test
// below skips itself.
bool ShotsWanted() {
    return !qEnvironmentVariable("PIXMORA_SHOT_DIR").isEmpty();
}

// Waits 300 ms so pending layout and paint events run before the grab. The file lands as
// <dir>/<name><tag>.png, with the tag empty when the variable is unset.
void Save(QWidget* w, const QString& name) {
    QTest::qWait(300);
    w->grab().save(qEnvironmentVariable("PIXMORA_SHOT_DIR") + "/" + name +
                   qEnvironmentVariable("PIXMORA_SHOT_TAG") + ".png");
}

std::string WritePhoto(const QTemporaryDir& dir, int seed, int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double sun = std::exp(
                -((fx - 0.3 - 0.08 * seed) * (fx - 0.3 - 0.08 * seed) + (fy - 0.35) * (fy - 0.35)) *
                14);
            // Truncates, then clamps to 0…255, so sums above 255 saturate instead of wrapping.
            const auto c = [](double v) { return std::uint8_t(std::clamp(int(v), 0, 255)); };
            b.SetPixel(
                x, y,
                Color32(c(40 + 130 * fy + 90 * sun + 20 * (seed % 3)),
                        c(70 + 100 * (1 - fy) * (0.5 + 0.5 * std::sin(fx * 7 + seed)) + 50 * sun),
                        c(160 + 70 * (1 - fy) - 50 * (seed % 2) + 30 * sun)));
        }
    const std::string path = dir.filePath(QString("photo%1.jpg").arg(seed)).toStdString();
    SaveJpegFile(path, b);
    return path;
}

// Decodes the frame piece stored in the frames pack as "Frames/Frame1 <kind>.png".
std::unique_ptr<TBitmap32> Piece(const char* kind) {
    std::vector<std::uint8_t> bytes;
    ExtractPackEntry("QRX_FRAMES", "bin", std::string("Frames/Frame1 ") + kind + ".png", bytes);
    return LoadPngMemory(bytes);
}

TEST(PatternShots, ToolRegionViewPickerAndDesigner) {
    if (!ShotsWanted()) GTEST_SKIP();
    QTemporaryDir dir;
    std::vector<std::string> photos;
    // Odd seeds are 600×800 portraits and even seeds are 800×600 landscapes, so the tool gets both
    // orientations.
    for (int i = 0; i < 6; ++i)
        photos.push_back(WritePhoto(dir, i, i % 2 ? 600 : 800, i % 2 ? 800 : 600));
    std::vector<std::uint8_t> bytes;
    for (int n : {1, 13, 41, 52, 57, 70, 77, 85, 92, 96}) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "Patterns/Pattern%04d.ppdf", n);
        // Entries that cannot be extracted are skipped, so the picker lists only the patterns
        // found.
        if (!ExtractPackEntry("QRX_PATTERNS", "bin", entry, bytes)) continue;
        // The arg(n, 4, 10, '0') call pads to four digits, matching the %04d entry name: 52
        // becomes Pattern0052.ppdf.
        QFile f(dir.filePath(QString("Pattern%1.ppdf").arg(n, 4, 10, QChar('0'))));
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }

    QWidget window;
    window.setWindowTitle("Pattern Collage");
    auto* row = new QHBoxLayout(&window);
    auto* side = new QVBoxLayout;
    auto* pickerView = new TImage32;
    pickerView->setFixedSize(130, 258);
    auto* regionView = new TImage32;
    regionView->setFixedSize(200, 160);
    side->addWidget(new QLabel("Patterns"));
    side->addWidget(pickerView);
    side->addWidget(new QLabel("Photo region"));
    side->addWidget(regionView);
    side->addStretch();
    row->addLayout(side);
    auto* toolView = new TImgView32;
    toolView->setMinimumSize(660, 500);
    row->addWidget(toolView, 1);

    // The tool draws into toolView. The scale of 0.6 fits the pattern into the 660×500 minimum
    // view.
    TPatternPuzzleTool tool(toolView);
    toolView->SetScale(0.6);
    tool.SetFramePieces(*Piece("TopLeft"), *Piece("Top"));
    TPatternPuzzleSelector picker(pickerView, dir.path().toStdString());
    TImageRegionSelector region(regionView);
    // A picked cell index doubles as the index into the picker's file list.
    picker.OnSelect = [&](TPatternPuzzleSelector* s, int i) {
        tool.LoadPattern(s->Files()[std::size_t(i)]);
    };
    const auto showRegion = [&] {
        if (const TPuzzleShape* s = tool.SelectedShape(); s && s->Photo()) {
            region.SetImage(*s->Photo());
            // The shape's Region is in units of PhotoWidth(), and k scales it to the photo
            // bitmap's pixels. For example, an 800 px photo with PhotoWidth 400 gives k = 2, so a
            // Left of 50 becomes 100.
            const double k = double(s->Photo()->Width()) / s->PhotoWidth();
            const TRect r = s->Region();
            region.SetRegion(
                {int(r.Left * k), int(r.Top * k), int(r.Right * k), int(r.Bottom * k)});
        }
    };
    window.resize(900, 560);
    window.show();
    // Lets the window get laid out before the cell rectangle is used for the click.
    QTest::qWait(200);
    // The click goes through OnSelect, so the pattern in cell 2 is loaded before the photos are
    // added.
    testutil::Click(pickerView, picker.CellRect(2).center());
    tool.SetRoundedCorner(true);
    tool.SetShadow(true);
    tool.AddImageFiles(photos);
    // Selects shape 1 so that showRegion has a shape to show.
    tool.Pattern().Select(1);
    showRegion();
    toolView->update();
    Save(&window, "pattern-tool");

    QWidget designerWindow;
    designerWindow.setWindowTitle("Pattern Designer");
    auto* layout = new QVBoxLayout(&designerWindow);
    auto* designView = new TImgView32;
    layout->addWidget(designView);
    TPatternPuzzleDesigner designer(designView);
    designer.Refresh();
    designerWindow.resize(520, 520);
    designerWindow.show();
    QTest::qWait(200);
    // Maps the bitmap origin to control coordinates, so the drag points below are given in bitmap
    // pixels.
    const QPoint o = designView->BitmapToControl(QPoint(0, 0));
    // The midpoint move gives the designer movement between press and release, not just a jump to
    // the end.
    const auto drag = [&](QPoint a, QPoint b) {
        QTest::mousePress(designView, Qt::LeftButton, {}, o + a);
        QTest::mouseMove(designView, o + (a + b) / 2);
        QTest::mouseMove(designView, o + b);
        QTest::mouseRelease(designView, Qt::LeftButton, {}, o + b);
    };
    drag({20, 20}, {180, 150});
    // The shape kind and fill colour are changed only after deselecting, so each setting reaches
    // just the next drawn shape.
    designer.Pattern().DeselectAll(); // else the colour goes to the selected shape too
    designer.SetShapeKind(skEllipse);
    designer.SetFillColor(0xFFB6D172);
    drag({210, 30}, {380, 160});
    designer.Pattern().DeselectAll();
    designer.SetShapeKind(skRegularPolygon);
    designer.SetPolygonEdgeCount(6);
    designer.SetFillColor(0xFF8FC9EB);
    drag({100, 280}, {100, 190});
    designer.Pattern().DeselectAll();
    designer.SetShapeKind(skClosedCurve);
    designer.SetCurvePointCount(2);
    designer.SetFillColor(0xFFFFDB72);
    drag({290, 290}, {370, 360});
    // A separate press and release at the curve's last point, after its drag.
    QTest::mousePress(designView, Qt::LeftButton, {}, o + QPoint(370, 360));
    QTest::mouseRelease(designView, Qt::LeftButton, {}, o + QPoint(370, 360));
    Save(&designerWindow, "pattern-designer");
}

} // namespace
