// The pattern collage tool, the photo-region view, the pattern picker and the pattern
// designer in plain host views, driven by synthetic mouse input.
#include "../../imaging/collage/tests/PatternTestFiles.h"
#include "CollageError.h"
#include "CollageTestUtil.h"
#include "PatternCollage.h"
#include "TImageRegionSelector.h"
#include "TPatternPuzzleDesigner.h"
#include "TPatternPuzzleSelector.h"
#include "TPatternPuzzleTool.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace pixmora {
namespace {

using testutil::WritePicture;

// Builds a mouse event at the widget-local point p, with the global position from mapToGlobal and
// no modifiers, and delivers it with QApplication::sendEvent. The handler therefore runs before
// the call returns, so a test can assert straight after. `button` is the button that changed and
// `buttons` the state after the event: a press passes LeftButton for both, a move passes NoButton
// with LeftButton held, and a release passes LeftButton with nothing held.
void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// A press, two moves and a release. The move to the midpoint makes handlers see at least one
// position between the ends; for (100, 100) to (200, 200) the moves land on (150, 150) and then
// (200, 200).
void Drag(QWidget* w, QPoint from, QPoint to) {
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
// A zero-length drag, so the same four events arrive at one point. The region view relies on this
// not counting as a move: a click there raises no change.
void Click(QWidget* w, QPoint p) {
    Drag(w, p, p);
}

// Constructs T on the given view and returns the ECollageError text. When the constructor does not
// throw, it returns an empty string, so a comparison with the expected message fails rather than
// passing silently.
template <class T> std::string ErrorOf(TImage32* view) {
    try {
        T t(view);
    } catch (const ECollageError& e) {
        return e.what();
    }
    return {};
}

// Each widget's constructor must reject a null view with a message naming its class and Create().
// The selector is tried separately because it also takes a folder. ADD_FAILURE records the case
// where no exception arrives.
TEST(PatternWidgets, NeedAView) {
    EXPECT_EQ(ErrorOf<TPatternPuzzleTool>(nullptr),
              "[Error] TPatternPuzzleTool.Create() -- Parameter AImageControl is nil.");
    EXPECT_EQ(ErrorOf<TPatternPuzzleDesigner>(nullptr),
              "[Error] TPatternPuzzleDesigner.Create() -- Parameter AImageControl is nil.");
    try {
        TPatternPuzzleSelector s(nullptr, "/tmp");
        ADD_FAILURE();
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(),
                     "[Error] TPatternPuzzleSelector.Create() -- Parameter AImageControl is nil.");
    }
}

// The built-in pattern in the first frame's size: the shapes' bounds plus the inner
// rectangle's (25, 25) are where they show in the view.
class PatternTool : public ::testing::Test {
protected:
    // The callbacks are wired before the frame pieces are set and the view is shown, so every
    // later canvas, image and selection change is counted. The test below finds canvasChanges
    // already at 1 when SetUp ends. The five pictures are 30 high and 40, 50, 60, 70 and 80 wide;
    // each colour is (i + 1) times 0x203040 with the alpha byte forced to 0xFF.
    void SetUp() override {
        view.resize(1100, 850);
        view.SetAlign(TViewAlign::TopLeft);
        tool.OnSelectionChange = [this](TPatternPuzzleTool&) { ++selectionChanges; };
        tool.OnImageChange = [this](TPatternPuzzleTool&) { ++imageChanges; };
        tool.OnCanvasChange = [this](TPatternPuzzleTool&) { ++canvasChanges; };
        tool.SetFramePieces(TBitmap32(31, 31, 0xFF808080), TBitmap32(30, 31, 0xFFC0C0C0));
        for (int i = 0; i < 5; ++i)
            files.push_back(WritePicture(dir, "p" + std::to_string(i) + ".png", 40 + 10 * i, 30,
                                         0xFF000000u | std::uint32_t(0x203040 * (i + 1))));
        view.show();
    }
    // Dereferences Shape(i) with no check, so i must be below the pattern's shape count. The tests
    // use 0 to 2 on the built-in pattern.
    std::string File(int i) { return tool.Pattern().Shape(i)->FileName(); }
    // Keeps the written pictures on disk for the fixture's lifetime. The tool opens them by path
    // after SetUp returns.
    QTemporaryDir dir;
    std::vector<std::string> files;
    // Declared before the tool, so the tool is built on a live view and destroyed before it:
    // members are destroyed in reverse order.
    TImgView32 view;
    TPatternPuzzleTool tool{&view};
    int selectionChanges = 0, imageChanges = 0, canvasChanges = 0;
    // View points that fall inside the built-in pattern's first three shapes at this view size and
    // alignment. Every click and drag below aims at them.
    const QPoint shape0{200, 200}, shape1{200, 600}, shape2{700, 300};
};

// SetCanvasWidth(4983) raises no canvas change. A request of 100 raises one and reads back as 122,
// so the width below that is raised rather than kept.
TEST_F(PatternTool, ShowsTheCollageAndSizesItsCanvas) {
    EXPECT_EQ(canvasChanges, 1);
    EXPECT_EQ(view.Bitmap().Width(), 1052);
    EXPECT_EQ(view.Bitmap().Pixel(shape0.x(), shape0.y()), 0xFFFF99C2u);
    tool.SetCanvasWidth(4983);
    EXPECT_EQ(canvasChanges, 1);
    tool.SetCanvasWidth(100);
    EXPECT_EQ(canvasChanges, 2);
    EXPECT_EQ(tool.CanvasWidth(), 122);
}

TEST_F(PatternTool, FillShapesReplacesAndAddImageFilesFillsOnlyEmptyShapes) {
    // The shapes take the files in order. The two files beyond the third shape are dropped, and no
    // image change fires because no shape is selected.
    tool.FillShapes(files); // five files on three shapes
    EXPECT_EQ(File(0), files[0]);
    EXPECT_EQ(File(2), files[2]);
    EXPECT_EQ(imageChanges, 0); // nothing selected
    // Deleting with no selection must be a harmless no-op; the test only checks that nothing
    // breaks.
    tool.DeleteSelectedImage();
    Click(&view, shape1);
    EXPECT_EQ(tool.Pattern().SelectedIndex(), 1);
    tool.DeleteSelectedImage();
    EXPECT_FALSE(tool.Pattern().Shape(1)->HasPhoto());
    // Only shape 1 is empty, so it takes files[4], and files[3] finds no free shape. Shapes 0 and
    // 2 keep their photos.
    tool.AddImageFiles({files[4], files[3]});
    EXPECT_EQ(File(0), files[0]);
    EXPECT_EQ(File(1), files[4]);
    EXPECT_EQ(File(2), files[2]);
    // FillShapes overwrites from the first shape for as many files as it is given: shape 0 gets
    // files[3] and shape 1 keeps files[4].
    tool.FillShapes({files[3]});
    EXPECT_EQ(File(0), files[3]);
    EXPECT_EQ(File(1), files[4]);
}

TEST_F(PatternTool, ClickSelectsAndDraggingAPhotoSwapsItWithTheShapeItIsDroppedOn) {
    tool.FillShapes(files);
    // A click on no shape clears the selection and still counts as one selection change.
    Click(&view, QPoint(500, 800)); // beside the shapes
    EXPECT_EQ(tool.SelectedShape(), nullptr);
    EXPECT_EQ(selectionChanges, 1);
    Send(&view, QEvent::MouseButtonPress, shape0, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(tool.DragLayer()->Visible());
    // The press shows a half-transparent drag layer: 127 of 255.
    EXPECT_EQ(tool.DragLayer()->MasterAlpha(), 127);
    Send(&view, QEvent::MouseMove, shape2, Qt::NoButton, Qt::LeftButton);
    // The pointer moved 500 pixels right, from x = 200 to x = 700, so the layer's left edge is
    // expected at 32 + 500, within one pixel of rounding.
    EXPECT_NEAR(tool.DragLayer()->Location().left(), 32 + 500, 1);
    Send(&view, QEvent::MouseButtonRelease, shape2, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(tool.DragLayer()->Visible());
    EXPECT_EQ(File(0), files[2]);
    EXPECT_EQ(File(2), files[0]);
    // The release swaps the two photos and selects the drop target, shape 2, which is one more
    // selection change.
    EXPECT_EQ(tool.Pattern().SelectedIndex(), 2);
    EXPECT_EQ(selectionChanges, 2);
    // Dropped on itself: nothing changes.
    const TBitmap32 before = view.Bitmap();
    // Dropping a shape on itself leaves the files alone and repaints nothing: the bitmap compares
    // equal pixel for pixel.
    Drag(&view, shape2, shape2 + QPoint(30, 30));
    EXPECT_EQ(File(2), files[0]);
    EXPECT_TRUE(view.Bitmap() == before);
}

TEST_F(PatternTool, TurnedPhotosAreRefittedAndFlippedOnesKeepTheirRegion) {
    tool.FillShapes(files);
    Click(&view, shape2);
    TPuzzleShape& s = *tool.SelectedShape();
    // A flip keeps the region set here, but a turn refits it.
    tool.SetImageRegion({1, 2, 20, 25});
    EXPECT_EQ(s.Region(), (TRect{1, 2, 20, 25}));
    tool.FlipImageHorizontal();
    EXPECT_EQ(s.Region(), (TRect{1, 2, 20, 25}));
    const int changes = imageChanges;
    tool.RotateImageCW();
    EXPECT_EQ(imageChanges, changes + 1);
    // Shape 2 holds files[2], a picture 60 × 30. After a quarter turn it is 30 × 60, so the region
    // must equal FitRegionFor(30, 60) for the shape's mask.
    EXPECT_EQ(s.Region(), TPuzzleShape::FitRegionFor(30, 60, s.MaskWidth(), s.MaskHeight()));
}

TEST_F(PatternTool, TextureErrorsKeepTheirTexts) {
    try {
        // A null texture must throw ECollageError with this exact text. ADD_FAILURE catches the
        // call returning normally.
        tool.SetTexture(nullptr);
        ADD_FAILURE();
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(),
                     "[Error] TPatternPuzzleTool.SetTexture() -- Parameter AImage is nil.");
    }
}

// --- region view ---

class RegionView : public ::testing::Test {
protected:
    // A 400 × 300 photo in a 206 × 156 view gives scale 0.5. The photo is then 200 × 150, centred
    // with 3 pixels on each side. The region (100, 75)-(300, 225) then shows at 3 + 50 = 53 and 3
    // + 37.5 = 40.5, at half size: 100 × 75.
    void SetUp() override {
        view.resize(206, 156);
        selector.OnRegionChange = [this](const TRect& r) {
            ++changes;
            last = r;
        };
        selector.SetImage(TBitmap32(400, 300, 0xFF336699));
        selector.SetRegion({100, 75, 300, 225});
        view.show();
    }
    TImage32 view;
    // Built after the view it draws on and destroyed before it, as with the pattern tool.
    TImageRegionSelector selector{&view};
    int changes = 0;
    // The last region the selector reported, in photo pixels.
    TRect last{};
};

TEST_F(RegionView, FitsThePhotoAndKeepsTheRegionOnAClick) {
    EXPECT_DOUBLE_EQ(selector.Scale(), 0.5);
    EXPECT_EQ(selector.PhotoRect(), QRectF(3, 3, 200, 150));
    EXPECT_EQ(selector.RegionRect(), QRectF(53, 40.5, 100, 75));
    EXPECT_GE(view.minimumWidth(), 140);
    // A click inside the region without moving must fire no change and leave the region exactly as
    // it was.
    Click(&view, QPoint(100, 80));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(selector.Region(), (TRect{100, 75, 300, 225}));
}

TEST_F(RegionView, MovesStayInsideThePhotoAndResizesKeepTwelvePixels) {
    // The pointer moves 10 view pixels left, which at scale 0.5 is 20 photo pixels, so the
    // region's left goes from 100 to 80.
    Drag(&view, QPoint(100, 80), QPoint(90, 80));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last, (TRect{80, 75, 280, 225}));
    // The region is clamped inside the photo, so a drag far up and left leaves it at the photo's
    // top-left corner, keeping its 200 × 150 size.
    Drag(&view, QPoint(100, 80), QPoint(-200, -200)); // far outside: stops at the edge
    EXPECT_EQ(last, (TRect{0, 0, 200, 150}));
    // Bottom-right handle dragged past the top-left: the region stays 12 view pixels.
    const QPointF br = selector.RegionRect().bottomRight();
    Drag(&view, br.toPoint(), QPoint(0, 0));
    // 12 view pixels at scale 0.5 are 24 photo pixels, so the smallest region is 24 × 24.
    EXPECT_EQ(last, (TRect{0, 0, 24, 24}));
    // The view point (3, 3) is now the region's top-left corner, so handle 0 is found there.
    EXPECT_EQ(selector.HandleAt(QPointF(3, 3)), 0);
}

// --- picker ---

TEST(PatternPicker, ListsPatternFilesByNameAndPicksOnlyFilledCells) {
    // Nine .ppdf files are written, one with an upper-case extension, next to a text file and a
    // sub-folder. Only the nine top-level pattern files count.
    QTemporaryDir dir;
    auto builtIn = TPatternPuzzle::BuiltIn();
    for (const char* name :
         {"c.ppdf", "a.ppdf", "b.PPDF", "d.ppdf", "e.ppdf", "f.ppdf", "g.ppdf", "h.ppdf", "i.ppdf"})
        ASSERT_TRUE(builtIn->SaveToFile(dir.filePath(name).toStdString()));
    testutil::WriteText(dir, "notes.txt");
    QDir().mkdir(dir.filePath("sub"));
    ASSERT_TRUE(builtIn->SaveToFile(dir.filePath("sub/z.ppdf").toStdString()));
    TImage32 view;
    view.resize(130, 260);
    TPatternPuzzleSelector picker(&view, dir.path().toStdString());
    // The list is sorted by file name and the extension is matched in any case, so a.ppdf comes
    // first even though c.ppdf was written first.
    ASSERT_EQ(picker.Files().size(), 9u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(picker.Files()[0])).fileName(), "a.ppdf");
    EXPECT_EQ(QFileInfo(QString::fromStdString(picker.Files()[1])).fileName(), "b.PPDF");
    // Nine files make two pages. Cell 0 of page 1 picks index 8, so page 0 holds indices 0 to 7 at
    // this view size.
    EXPECT_EQ(picker.PageCount(), 2);
    int picked = -1;
    picker.OnSelect = [&](TPatternPuzzleSelector*, int i) { picked = i; };
    view.show();
    // The first cell shows the pattern: its pink rectangle.
    const QRect cell = picker.CellRect(0);
    // ControlToBitmap turns a view point into a bitmap pixel. 15 pixels into the first cell lands
    // on the pattern's rectangle.
    const QPoint onPink = view.ControlToBitmap(cell.topLeft() + QPoint(15, 15));
    EXPECT_EQ(view.Bitmap().Pixel(onPink.x(), onPink.y()), 0xFFFF99C2u);
    Click(&view, picker.CellRect(3).center());
    EXPECT_EQ(picked, 3);
    picker.ShowPage(1);
    picked = -1;
    // Index 9 does not exist, so the click on this cell must not call OnSelect; picked stays at
    // -1.
    Click(&view, picker.CellRect(1).center()); // an empty cell of the last page
    EXPECT_EQ(picked, -1);
    Click(&view, picker.CellRect(0).center());
    EXPECT_EQ(picked, 8);
}

// --- designer ---

class Designer : public ::testing::Test {
protected:
    // Refresh runs before the callbacks are set, so the first paint reports nothing. The starting
    // handle of -2 tells "never reported" apart from the -1 reported for no handle.
    void SetUp() override {
        view.resize(500, 500);
        view.SetAlign(TViewAlign::TopLeft);
        designer.Refresh();
        designer.OnSelectionChange = [this] { ++selectionChanges; };
        designer.OnHandleSelected = [this](int i, TPoint p) {
            handle = i;
            handlePoint = p;
        };
        designer.OnCanvasSizeChange = [this](int w, int h) { size = QSize(w, h); };
        view.show();
    }
    TImgView32 view;
    TPatternPuzzleDesigner designer{&view};
    // handle and handlePoint hold the latest OnHandleSelected call. size holds the latest canvas
    // size the designer reported.
    int selectionChanges = 0, handle = -2;
    TPoint handlePoint{};
    QSize size;
};

TEST_F(Designer, DragsShorterThanTenPixelsMakeNothing) {
    // A 9-pixel drag makes no shape, yet the press in empty space counts one selection change.
    Drag(&view, QPoint(50, 50), QPoint(59, 50));
    EXPECT_EQ(designer.Pattern().Count(), 0);
    EXPECT_EQ(selectionChanges, 1);
    Drag(&view, QPoint(50, 50), QPoint(60, 50)); // a flat rectangle has no area
    EXPECT_EQ(designer.Pattern().Count(), 0);
    // 6 across and 8 down is exactly 10 pixels diagonally. The drag is long enough and has area,
    // so the rectangle spans the two drag points.
    Drag(&view, QPoint(50, 50), QPoint(56, 58));
    EXPECT_EQ(designer.Pattern().Count(), 1);
    EXPECT_EQ(static_cast<TRectPuzzleShape*>(designer.Pattern().Shape(0))->Rect(),
              (TRect{50, 50, 56, 58}));
    EXPECT_EQ(designer.Pattern().SelectedIndex(), 0);
    EXPECT_EQ(view.Bitmap().Pixel(53, 54), 0xFFFF99C2u);
}

TEST_F(Designer, PolygonsAreTheRegularPolygonsCorners) {
    designer.SetShapeKind(skPolygon);
    // The drag starts at the centre (100, 100) and ends 50 pixels right. The regular polygon has
    // its first corner at the drop point, with radius 50. At the edge count in force it has four
    // corners, a quarter turn apart.
    Drag(&view, QPoint(100, 100), QPoint(150, 100));
    ASSERT_EQ(designer.Pattern().Count(), 1);
    EXPECT_EQ(static_cast<TPolygonPuzzleShape*>(designer.Pattern().Shape(0))->Points(),
              (std::vector<TPoint>{{150, 100}, {100, 150}, {50, 100}, {100, 50}}));
    designer.SetShapeKind(skClosedCurve);
    Drag(&view, QPoint(300, 300), QPoint(330, 300)); // an oval without height: nothing
    EXPECT_EQ(designer.Pattern().Count(), 1);
}

TEST_F(Designer, ClampsAndEdgeCounts) {
    // The designer clamps its settings: width to at least 100, height to at most 2000 (which the
    // view's bitmap follows), polygon edges to at least 3 and curve points to at most 100.
    designer.SetCanvasWidth(50);
    EXPECT_EQ(designer.CanvasWidth(), 100);
    designer.SetCanvasHeight(5000);
    EXPECT_EQ(designer.CanvasHeight(), 2000);
    EXPECT_EQ(view.Bitmap().Height(), 2000);
    designer.SetPolygonEdgeCount(2);
    EXPECT_EQ(designer.PolygonEdgeCount(), 3);
    designer.SetCurvePointCount(101);
    EXPECT_EQ(designer.CurvePointCount(), 100);
}

TEST_F(Designer, HandlesGrabWithinThreePixelsAndFollowThePointerPastTheOppositeSide) {
    Drag(&view, QPoint(100, 100), QPoint(200, 200));
    ASSERT_EQ(designer.Pattern().Count(), 1);
    // (203, 197) is 3 pixels from the corner (200, 200) on each axis, close enough to grab handle
    // 4.
    Send(&view, QEvent::MouseButtonPress, QPoint(203, 197), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(designer.Mode(), TPatternPuzzleDesigner::mdHandle);
    EXPECT_EQ(handle, 4);
    // Dragging the bottom-right corner past the left edge flips the rectangle, so it is normalised
    // to x 50..100 and y 100..150. The handle under the pointer becomes 6.
    Send(&view, QEvent::MouseMove, QPoint(50, 150), Qt::NoButton, Qt::LeftButton);
    Send(&view, QEvent::MouseButtonRelease, QPoint(50, 150), Qt::LeftButton, Qt::NoButton);
    auto* r = static_cast<TRectPuzzleShape*>(designer.Pattern().Shape(0));
    EXPECT_EQ(r->Rect(), (TRect{50, 100, 100, 150}));
    EXPECT_EQ(handle, 6); // the bottom-left handle is now under the pointer
    EXPECT_EQ(handlePoint, (TPoint{50, 150}));
    // Four pixels off misses the handle: the press lands on the shape instead.
    Send(&view, QEvent::MouseButtonPress, QPoint(54, 146), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(designer.Mode(), TPatternPuzzleDesigner::mdMoving);
    Send(&view, QEvent::MouseMove, QPoint(64, 136), Qt::NoButton, Qt::LeftButton);
    Send(&view, QEvent::MouseButtonRelease, QPoint(64, 136), Qt::LeftButton, Qt::NoButton);
    // A move of (+10, -10) shifts the whole rectangle: x 50..100 becomes 60..110 and y 100..150
    // becomes 90..140.
    EXPECT_EQ(r->Rect(), (TRect{60, 90, 110, 140}));
}

TEST_F(Designer, DeleteWithNothingSelectedReportsNoHandle) {
    // Deleting with nothing selected reports handle -1 at (0, 0) and counts one selection change.
    designer.DeleteSelected();
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(handlePoint, (TPoint{0, 0}));
    EXPECT_EQ(selectionChanges, 1);
}

TEST_F(Designer, SavesAndLoadsPatterns) {
    QTemporaryDir dir;
    const std::string name = dir.filePath("p.ppdf").toStdString();
    ASSERT_TRUE(designer.SaveToFile(name));
    // std::ios::ate opens at the end of the file, so tellg gives the file size: zero for a
    // designer with no shapes.
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    EXPECT_EQ(in.tellg(), 0); // no shapes: an empty file
    TPatternPuzzle p;
    p.SetDesignSize(300, 400);
    auto r = std::make_unique<TRectPuzzleShape>(300, 400);
    r->SetRect({10, 10, 100, 100});
    p.Add(std::move(r));
    ASSERT_TRUE(p.SaveToFile(name));
    // Loading reports the file's design size through OnCanvasSizeChange and takes it as the
    // canvas. Saving again must reproduce the same bytes as the pattern written directly.
    EXPECT_TRUE(designer.LoadFromFile(name).ok);
    EXPECT_EQ(size, QSize(300, 400));
    EXPECT_EQ(designer.CanvasWidth(), 300);
    ASSERT_TRUE(designer.SaveToFile(name + "2"));
    TPatternPuzzle again;
    ASSERT_TRUE(again.LoadFromFile(name + "2").ok);
    EXPECT_EQ(again.SaveToBytes(), p.SaveToBytes());
    size = {};
    // A failed load must not touch the canvas size, so the callback stays silent and size stays
    // empty.
    EXPECT_FALSE(designer.LoadFromFile(dir.filePath("missing.ppdf").toStdString()).ok);
    EXPECT_EQ(size, QSize());
}

TEST_F(Designer, EveryPackPatternSavesBackIdentically) {
    QTemporaryDir dir;
    const auto pack = test::PackPatterns();
    // The pack holds 96 patterns. Each must load and save back byte for byte.
    ASSERT_EQ(pack.size(), 96u);
    for (const auto& file : pack) {
        const std::string in = dir.filePath("in.ppdf").toStdString();
        const std::string out = dir.filePath("out.ppdf").toStdString();
        {
            // The inner block closes the stream, so the bytes are flushed before the designer
            // reads the file.
            std::ofstream f(in, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(file.bytes.data()),
                    std::streamsize(file.bytes.size()));
        }
        ASSERT_TRUE(designer.LoadFromFile(in).ok) << file.name;
        ASSERT_TRUE(designer.SaveToFile(out));
        std::ifstream f(out, std::ios::binary);
        const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(f), {}};
        EXPECT_EQ(saved, file.bytes) << file.name;
    }
}

} // namespace
} // namespace pixmora
