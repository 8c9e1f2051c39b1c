// The image warp dialog: controls and defaults, clicks and held presses of the tools,
// undo and reset, its private undo folder, the mesh and the editor's OK / Cancel.
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "EffectBrush.h"
#include "ImageView.h"
#include "Language.h"
#include "TfrmImageWarp.h"
#include "WarpMesh.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Builds a test picture: red ramps 0 to 255 across the width and blue ramps down the height, green
// is (x·y) mod 251, and alpha runs 150 to 249 by column. A warp therefore shows in every channel.
// Width and height must be above 1, because of the division by w−1 and h−1.
TBitmap32 Photo(int w = 96, int h = 72) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 255 / (w - 1)), std::uint8_t((x * y) % 251),
                               std::uint8_t(y * 255 / (h - 1)), std::uint8_t(150 + x % 100)));
    return b;
}

// Assign into a new bitmap gives a separate copy, so later warps of the work image don't change
// the snapshot.
TBitmap32 Copy(const TBitmap32& b) {
    TBitmap32 c;
    c.Assign(b);
    return c;
}

// Sizes are checked first, so std::equal never reads past the end of `b`.
bool Same(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

// Every test gets its own temporary folder, so the undo folders can be counted.
class WarpDialog : public ::testing::Test {
protected:
    // TMP points at a fresh folder for each test, so files the dialog writes under TMP can be
    // counted. TearDown puts the old value back.
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        oldTmp_ = qgetenv("TMP");
        qputenv("TMP", temp_.path().toUtf8());
    }
    void TearDown() override { qputenv("TMP", oldTmp_); }

    // The dialog shown with a small picture, at 100 %, brush 31.
    std::unique_ptr<TfrmImageWarp> Open(TWarpTool tool, int rate = 0) {
        // Resizes, loads a 96×72 photo, selects the tool and sets size 31, pressure 100, param 60
        // and the given rate. It then shows the dialog and waits until it is exposed.
        auto d = std::make_unique<TfrmImageWarp>();
        d->resize(900, 600);
        EXPECT_TRUE(d->LoadImage(Photo()));
        d->SelectTool(tool);
        d->findChild<QSlider*>("ggbrSize")->setValue(31);
        d->findChild<QSlider*>("ggbrPressure")->setValue(100);
        d->findChild<QSlider*>("ggbrParam")->setValue(60);
        d->findChild<QSlider*>("ggbrRate")->setValue(rate);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }

    // Turns bitmap coordinates into the view widget's coordinates, so the mouse events land on the
    // intended pixels.
    static QPoint At(TfrmImageWarp& d, QPoint bitmap) { return d.View()->BitmapToControl(bitmap); }
    static void Press(TfrmImageWarp& d, QPoint p) {
        QTest::mousePress(d.View(), Qt::LeftButton, {}, At(d, p));
    }
    static void Release(TfrmImageWarp& d, QPoint p) {
        QTest::mouseRelease(d.View(), Qt::LeftButton, {}, At(d, p));
    }
    // Presses at the first point, moves through the rest and releases at the last. A single point
    // gives a press and release in place.
    static void Drag(TfrmImageWarp& d, const std::vector<QPoint>& points) {
        Press(d, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            QTest::mouseMove(d.View(), At(d, points[i]));
        Release(d, points.back());
    }

    // Counts regular files in all subfolders; folders themselves are not counted.
    int FilesInTemp() const {
        int n = 0;
        for (const auto& e :
             std::filesystem::recursive_directory_iterator(temp_.path().toStdString()))
            n += e.is_regular_file();
        return n;
    }

    QTemporaryDir temp_;
    QByteArray oldTmp_;
};

} // namespace

TEST_F(WarpDialog, ControlsAndDefaults) {
    TfrmImageWarp d;
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(lang::BTN_IMAGE_WRAP));
    ASSERT_TRUE(d.LoadImage(Photo()));
    EXPECT_EQ(d.View()->objectName(), "DstImg");
    // Default value of each gauge.
    const std::pair<const char*, int> gauges[] = {
        {"ggbrSize", 100}, {"ggbrPressure", 50}, {"ggbrFeather", 12}, {"ggbrPinch", 0},
        {"ggbrParam", 20}, {"ggbrRate", 350},    {"ggbrScale", 100}};
    for (const auto& [name, value] : gauges) {
        auto* g = d.findChild<QSlider*>(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->value(), value) << name;
    }
    EXPECT_EQ(d.findChild<QSlider*>("ggbrSize")->minimum(), 5);
    EXPECT_EQ(d.findChild<QSlider*>("ggbrSize")->maximum(), 500);
    EXPECT_EQ(d.findChild<QComboBox*>("cmbbxZoom")->currentText(), "100%");
    EXPECT_EQ(d.Tool(), TWarpTool::Warp);
    EXPECT_TRUE(d.findChild<QToolButton*>("btnWarp")->isChecked());
    EXPECT_EQ(d.findChild<QToolButton*>("btnTwirlCW")->text(),
              QString::fromStdString(lang::STR_TWIRL) + " CW");
    EXPECT_NE(d.findChild<TImage32*>("BrushMeshPreview"), nullptr);
    for (const char* b : {"btnUndo", "btnReset", "btnOK", "btnCancel"})
        EXPECT_NE(d.findChild<QPushButton*>(b), nullptr) << b;
    EXPECT_FALSE(d.findChild<QPushButton*>("btnUndo")->isEnabled());

    // Parameter and rate belong to tools 1 to 5, with their own labels.
    auto* param = d.findChild<QSlider*>("ggbrParam");
    auto* label = d.findChild<QLabel*>("lblParam");
    EXPECT_FALSE(param->isEnabled());
    EXPECT_FALSE(d.findChild<QSlider*>("ggbrRate")->isEnabled());
    const std::pair<TWarpTool, const std::string*> labels[] = {
        {TWarpTool::ZoomIn, &lang::STR_Softness},
        {TWarpTool::TwirlCCW, &lang::STR_Strength},
        {TWarpTool::Flower, &lang::STR_Leaves}};
    for (const auto& [tool, text] : labels) {
        d.SelectTool(tool);
        EXPECT_TRUE(param->isEnabled());
        EXPECT_TRUE(label->text().startsWith(QString::fromStdString(*text)));
        // After each tool switch, the brush field matches one built for that tool from the brush
        // with 20 and 100, the param and size gauge defaults.
        EXPECT_EQ(d.Engine().BrushField(), MakeWarpBrushField(d.Engine().Brush(), tool, 20, 100));
    }
    // The brush follows the gauges, and the outline is half the size at the zoom.
    d.findChild<QSlider*>("ggbrPinch")->setValue(-40);
    EXPECT_FLOAT_EQ(d.Engine().Brush().Pinch(), -0.4f);
    EXPECT_FLOAT_EQ(d.Engine().Brush().Pressure(), 0.5f);
    EXPECT_FLOAT_EQ(d.Engine().Brush().Feather(), 0.12f);
    // At zoom index 7, the outline of a size-100 brush has radius 100.
    d.SetZoomIndex(7);
    EXPECT_EQ(d.Outline()->Radius(), 100);
    d.findChild<QSlider*>("ggbrSize")->setValue(1000); // clamps
    EXPECT_EQ(d.Engine().BrushSize(), 500);
}

TEST_F(WarpDialog, AWarpClickChangesNothingADragPushes) {
    auto d = Open(TWarpTool::Warp);
    const TBitmap32 before = Copy(d->WorkImage());
    // A press held 120 ms and released in place leaves the picture unchanged, yet still records
    // one undo entry.
    Press(*d, {40, 30});
    QTest::qWait(120);
    Release(*d, {40, 30});
    EXPECT_TRUE(Same(d->WorkImage(), before));
    EXPECT_EQ(d->UndoList().Count(), 1);
    Drag(*d, {{30, 30}, {36, 31}, {44, 33}});
    EXPECT_FALSE(Same(d->WorkImage(), before));
    // After the drag, the dialog's work image is the engine's image.
    EXPECT_TRUE(Same(d->WorkImage(), d->Engine().Image()));
}

TEST_F(WarpDialog, ZoomAndTwirlChangeOnAClickAndWhileHeld) {
    for (TWarpTool tool : {TWarpTool::ZoomIn, TWarpTool::TwirlCW}) {
        // Rate 350 turns on the repeat timer for tools that dab while held.
        auto d = Open(tool, 350);
        const TBitmap32 before = Copy(d->WorkImage());
        // The press alone already dabs once.
        Press(*d, {48, 36});
        const TBitmap32 clicked = Copy(d->WorkImage());
        EXPECT_FALSE(Same(clicked, before));
        EXPECT_TRUE(d->RepeatTimer()->isActive());
        // While the button is held, the repeat timer fires every 50 ms.
        EXPECT_EQ(d->RepeatTimer()->interval(), 50);
        QTest::qWait(250);
        EXPECT_FALSE(Same(d->WorkImage(), clicked)); // held: the timer keeps dabbing
        Release(*d, {48, 36});
        EXPECT_FALSE(d->RepeatTimer()->isActive());

        // Rate 0: only the press dabs.
        d->findChild<QSlider*>("ggbrRate")->setValue(0);
        Press(*d, {30, 30});
        const TBitmap32 once = Copy(d->WorkImage());
        EXPECT_FALSE(d->RepeatTimer()->isActive());
        QTest::qWait(150);
        EXPECT_TRUE(Same(d->WorkImage(), once));
        Release(*d, {30, 30});
    }
}

TEST_F(WarpDialog, UndoIsAsIfTheStrokeWasNeverMade) {
    // Dialog `b` gets the same first stroke but never the second. It is the reference for what
    // undo should restore.
    auto a = Open(TWarpTool::TwirlCCW);
    auto b = Open(TWarpTool::TwirlCCW);
    Drag(*a, {{40, 30}, {44, 34}});
    Drag(*b, {{40, 30}, {44, 34}});
    Drag(*a, {{20, 20}, {60, 50}});
    a->Undo();
    EXPECT_TRUE(Same(a->WorkImage(), b->WorkImage()));
    // Undo restores the warp field as well as the image.
    EXPECT_EQ(a->Engine().Field(), b->Engine().Field());
    // The next stroke sees the field as it was.
    Drag(*a, {{50, 40}, {46, 38}});
    Drag(*b, {{50, 40}, {46, 38}});
    EXPECT_TRUE(Same(a->WorkImage(), b->WorkImage()));
}

TEST_F(WarpDialog, ResetAndUndoAfterReset) {
    auto d = Open(TWarpTool::ZoomOut);
    const TBitmap32 source = Copy(d->WorkImage());
    // A single-point drag is one press-and-release dab.
    Drag(*d, {{40, 30}});
    // Scale is in hundredths too: −150 → −1.5.
    d->findChild<QSlider*>("ggbrScale")->setValue(-150);
    EXPECT_FLOAT_EQ(d->Engine().Scale(), -1.5f);
    const TBitmap32 afterFirst = Copy(d->WorkImage());
    const auto fieldAfterFirst = d->Engine().Field();
    Drag(*d, {{60, 40}});
    // Reset brings back the source and scale 100, but keeps the undo list.
    d->Reset();
    EXPECT_TRUE(Same(d->WorkImage(), source));
    EXPECT_EQ(d->findChild<QSlider*>("ggbrScale")->value(), 100);
    d->Undo(); // the state before the last stroke, scale included
    EXPECT_TRUE(Same(d->WorkImage(), afterFirst));
    EXPECT_EQ(d->Engine().Field(), fieldAfterFirst);
    EXPECT_EQ(d->findChild<QSlider*>("ggbrScale")->value(), -150);
    // The second undo returns to before the first stroke and empties the list, so Undo is
    // disabled.
    d->Undo();
    EXPECT_TRUE(Same(d->WorkImage(), source));
    EXPECT_FALSE(d->findChild<QPushButton*>("btnUndo")->isEnabled());
}

TEST_F(WarpDialog, NoUndoFilesAfterOkOrCancel) {
    for (const char* button : {"btnOK", "btnCancel"}) {
        auto d = Open(TWarpTool::Flower);
        Drag(*d, {{40, 30}, {50, 30}});
        Drag(*d, {{20, 20}});
        // Each stroke leaves one file under TMP, two in all.
        EXPECT_EQ(FilesInTemp(), 2);
        QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        // Both OK and Cancel remove the undo files, and the folder is left with no entries at all.
        EXPECT_EQ(FilesInTemp(), 0) << button;
        EXPECT_TRUE(
            QDir(temp_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

TEST_F(WarpDialog, AStrokeWhoseUndoStateCannotBeWrittenDoesNotStart) {
    auto d = Open(TWarpTool::ZoomIn);
    // TMP is changed after Open, so the failure happens when a stroke tries to save its undo
    // state.
    qputenv("TMP", "/proc"); // no files can be made there
    const TBitmap32 before = Copy(d->WorkImage());
    QString said;
    // The handler records the message and accepts the box, so the test can go on.
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        said = box.text();
        box.accept();
    });
    Press(*d, {40, 30});
    // QTRY_VERIFY spins the event loop until the message box has been seen.
    QTRY_VERIFY(!said.isEmpty());
    Release(*d, {40, 30});
    EXPECT_TRUE(said.contains("undo state"));
    EXPECT_TRUE(Same(d->WorkImage(), before));
    // The engine is not pressed, so the stroke never began.
    EXPECT_FALSE(d->Engine().Pressed());
}

TEST_F(WarpDialog, TooLargeAPictureIsSaidAndKept) {
    const std::uint64_t limit = MaxBrushPixels();
    // MaxBrushPixels() returns a writable limit. At 100, a 20×20 picture (400 pixels) is too
    // large, so LoadImage reports it and returns false. The old limit is put back afterwards.
    MaxBrushPixels() = 100;
    WhenModal<QMessageBox>([](QMessageBox& box) { box.accept(); });
    TfrmImageWarp d;
    EXPECT_FALSE(d.LoadImage(Photo(20, 20)));
    MaxBrushPixels() = limit;
}

TEST(WarpMesh, ContactSheetOfTheSixTools) {
    TGenericBrush brush;
    // The comma just makes two calls; the brush gets pressure 0.5 and feather 0.12.
    brush.SetPressure(0.5f), brush.SetFeather(0.12f);
    const int side = 150;
    // Each tool's mesh gets a `side`-pixel cell with a 3-pixel margin on every side, laid out in
    // one row.
    QImage sheet(kWarpToolCount * (side + 6), side + 6, QImage::Format_ARGB32);
    sheet.fill(Qt::darkGray);
    QPainter p(&sheet);
    std::vector<QImage> meshes;
    for (int t = 0; t < kWarpToolCount; ++t) {
        const QImage m = WarpMeshImage(brush, TWarpTool(t), 50, 100, side);
        ASSERT_EQ(m.size(), QSize(side, side));
        // Pixels on the mesh's frame are white.
        EXPECT_EQ(m.pixel(0, 0), qRgb(255, 255, 255)); // the frame
        EXPECT_EQ(m.pixel(side - 1, side / 2), qRgb(255, 255, 255));
        // Each tool's mesh differs from every mesh drawn before it.
        for (const QImage& other : meshes)
            EXPECT_NE(m, other) << t;
        meshes.push_back(m);
        p.drawImage(3 + t * (side + 6), 3, m);
    }
    p.end();
    sheet.save(QString(PIXMORA_TEST_OUTPUT_DIR) + "/warp-mesh-sheet.png");
    // Without pressure nothing moves: the Warp mesh then is the plain grid.
    TGenericBrush still;
    still.SetPressure(0);
    const QImage grid = WarpMeshImage(still, TWarpTool::Warp, 50, 100, side);
    // With no pressure, (75,75) falls on a dark grid line and (72,75) on a lighter gap.
    EXPECT_GT(qGray(grid.pixel(72, 75)), 40);
    EXPECT_LT(qGray(grid.pixel(75, 75)), 20);
    // The pressure-0 grid differs from the Warp mesh drawn with pressure 0.5.
    EXPECT_NE(grid, meshes[0]);
}

// --- through the editor ------------------------------------------------------------------

using ImageWarpCommand = EditorTest;

TEST_F(ImageWarpCommand, OkTakesTheWarpedPictureAndCancelLeavesItAsItWas) {
    ASSERT_TRUE(w_->Action("ActImageWarp")->isEnabled());
    const TSceneBitmap original = Picture(64, 48, 0xC0336699u);
    w_->LoadDocument(original, true);
    TBitmap32 result;
    WhenModal<TfrmImageWarp>([&](TfrmImageWarp& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromStdString(lang::BTN_IMAGE_WRAP));
        d.SelectTool(TWarpTool::TwirlCW);
        d.findChild<QSlider*>("ggbrSize")->setValue(40);
        d.findChild<QSlider*>("ggbrPressure")->setValue(100);
        d.findChild<QSlider*>("ggbrParam")->setValue(80);
        // A single click dabs once with TwirlCW, and the resulting work image is kept for
        // comparison.
        QTest::mouseClick(d.View(), Qt::LeftButton, {}, d.View()->BitmapToControl({32, 24}));
        result = Copy(d.WorkImage());
        d.accept();
    });
    w_->Action("ActImageWarp")->trigger();
    // OK adds exactly one undo step to the editor.
    EXPECT_EQ(w_->UndoCount(), 1);
    TBitmap32 now;
    w_->RootBitmap().AssignTo(now);
    EXPECT_TRUE(Same(now, result));
    // The document's image is no longer the original's.
    EXPECT_NE(w_->RootBitmap().Image(), original.Image());

    WhenModal<TfrmImageWarp>([&](TfrmImageWarp& d) {
        d.SelectTool(TWarpTool::ZoomOut);
        QTest::mouseClick(d.View(), Qt::LeftButton, {}, d.View()->BitmapToControl({20, 20}));
        // Reject throws away the ZoomOut dab, so both the undo count and the picture stay as they
        // were after OK.
        d.reject();
    });
    w_->Action("ActImageWarp")->trigger();
    EXPECT_EQ(w_->UndoCount(), 1);
    TBitmap32 after;
    w_->RootBitmap().AssignTo(after);
    EXPECT_TRUE(Same(after, result));
}
