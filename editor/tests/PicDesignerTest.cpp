// The editor window's document: start state, canvas rules, adding objects, loading
// pictures, flattening and the pictures page.
#include "AssetPacks.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "PicturesPage.h"
#include "SysUtils.h"
#include "ThumbnailBox.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

using namespace pixmora;
using namespace pixmora::test;

namespace {

using PicDesigner = EditorTest;

// Finds a label by object name and gives null when no such label exists.
QLabel* Label(QWidget* w, const char* name) {
    return w->findChild<QLabel*>(name);
}

// Exact compare with opaque red, so blended edge pixels do not count as red.
bool IsRed(TColor32 c) {
    return c == 0xFFFF0000u;
}

} // namespace

TEST_F(PicDesigner, StartsWithAnEmptyDocumentAndTheCommandsOfItsState) {
    // Window title and minimum size are fixed values of the editor window.
    EXPECT_EQ(w_->windowTitle(), "Zentrox Pixmora v2.7");
    EXPECT_EQ(w_->minimumSize(), QSize(800, 580));
    EXPECT_FALSE(w_->Saved());
    EXPECT_TRUE(w_->RootBitmap().IsEmpty());
    // An empty document still has a 733 × 462 canvas placed at (50, 33).
    EXPECT_EQ(Canvas().Position(), QPointF(50, 33));
    EXPECT_EQ(Canvas().Width(), 733);
    EXPECT_EQ(Canvas().Height(), 462);
    EXPECT_DOUBLE_EQ(w_->Zoom(), 1.0);
    // The label shows the zoom as a percentage: zoom 1.0 reads as 100%.
    EXPECT_EQ(Label(w_.get(), "labelScale")->text(), "Scale: 100%");
    EXPECT_EQ(w_->Selected(), &Canvas()); // selected once, when first shown
    EXPECT_EQ(w_->Scene()->Root()->Name(), "DesignerRoot");
    EXPECT_EQ(Canvas().Name(), "EditorStore");
    QLabel* hint = Label(w_.get(), "lblEmptyHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text().toStdString(), lang::STR_LOADPIC_HINT);

    // Menus carry the language table's captions; commands whose windows are not
    // installed are listed but disabled.
    QStringList titles;
    for (QAction* a : w_->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Add Objects", "Adjust Picture", "Beautify",
                                   "Image Filter", "Help"}));
    EXPECT_EQ(w_->Action("ActUndo")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(w_->Action("ActFlipHorizontal")->shortcut(), QKeySequence("Ctrl+Alt+H"));
    for (const char* on :
         {"ActOpen", "ActSave", "ActPhotoCollage", "ActAddText", "ActCropImage", "ActAddShadow",
          "ActInvert", "ActHue", "ActLevels", "ActAbout", "ActResize", "ActImageBolder",
          "ActPencil", "ActMotionBlur", "ActScreenCapture", "ActSelection"})
        EXPECT_TRUE(w_->Action(on)->isEnabled()) << on;
    // An empty document has nothing to undo and no objects to flatten, so these two start
    // disabled.
    for (const char* off : {"ActUndo", "ActMergeLayers"})
        EXPECT_FALSE(w_->Action(off)->isEnabled()) << off;
    EXPECT_TRUE(w_->Action("ActDrawObject")->isEnabled());

    // The tool row in its order.
    QStringList buttons;
    for (QToolButton* b : w_->findChild<QWidget*>("rgtToolbar")->findChildren<QToolButton*>())
        buttons << b->objectName();
    EXPECT_EQ(buttons, (QStringList{"btnSave", "btnOpen", "btnDelete", "btnUndo", "btnAddText",
                                    "btnAddImage", "btnBlurRect", "btnBlurRound", "btnRect",
                                    "btnEllipse", "btnLine", "btnArrow", "btnPop1", "btnSpeakPop",
                                    "btnPop2", "btnPopStar", "btnPopFont"}));
    // The right-hand pages start on their first tab at a width of 250.
    auto* pages = w_->findChild<QTabWidget*>("PageRight");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->width(), 250);
    w_->AddObject("ActAddLine");
    // The empty-document hint hides once the first object is added.
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(PicDesigner, LineOnAnEmptyDocumentFlattensToATransparentPictureWithTheLine) {
    w_->AddObject("ActAddLine"); // random 0: at (0, 0), 200 × 40, red, 3 wide
    // Flattening becomes possible once an object exists.
    EXPECT_TRUE(w_->Action("ActMergeLayers")->isEnabled());
    w_->MergeLayers();
    const TSceneBitmap& pic = w_->RootBitmap();
    ASSERT_EQ(pic.Width(), 733);
    ASSERT_EQ(pic.Height(), 462);
    // The line runs from (0, 0) to (200, 40), so at x 100 it passes y = 100 × 40 / 200 = 20.
    EXPECT_TRUE(IsRed(pic.Pixel(100, 20))); // on the diagonal
    // Five pixels above the line nothing was drawn, so alpha stays 0 on the empty, transparent
    // picture.
    EXPECT_EQ(pic.Pixel(100, 5) >> 24, 0u);
    EXPECT_EQ(pic.Pixel(700, 400), 0u);
    // Flattening moves the objects into the picture, leaves none behind, and selects the canvas
    // again.
    EXPECT_TRUE(w_->Objects().empty());
    EXPECT_EQ(w_->Selected(), &Canvas());
    EXPECT_EQ(w_->UndoCount(), 0); // flattening is not an undoable edit
    EXPECT_FALSE(w_->Action("ActMergeLayers")->isEnabled());
}

TEST_F(PicDesigner, ObjectPastTheRightEdgeWidensTheCanvasAndTheFlattenedPicture) {
    w_->LoadDocument(Picture(100, 80), true);
    w_->AddObject("ActAddRect");
    // Adding the 200-wide rectangle already widened the 100-wide canvas to 200.
    ASSERT_EQ(Canvas().Width(), 200);
    TSceneObject* rect = w_->Objects().back();
    rect->SetPosition(300, 0); // as a drag would leave it
    // Setting the position alone does not resize the canvas, so the test calls `FitCanvas` the way
    // a finished drag would.
    w_->FitCanvas();
    // The rectangle now spans x 300 to 500, so the canvas widens to 500. Height stays 80 because
    // the object stays within y 0 to 80.
    EXPECT_EQ(Canvas().Width(), 500);
    EXPECT_EQ(Canvas().Height(), 80);
    w_->MergeLayers();
    ASSERT_EQ(w_->RootBitmap().Width(), 500);
    // At x 302 the pixel lies inside the 5-wide red stroke that starts at x 300.
    EXPECT_TRUE(IsRed(w_->RootBitmap().Pixel(302, 40))); // the rectangle's left edge
}

// Flattening draws object effects, at picture scale whatever the zoom and place of
// the canvas on the screen.
TEST_F(PicDesigner, FlatteningDrawsEffectsAtPictureScale) {
    w_->LoadDocument(TSceneBitmap(64, 48, 0xFFFFFFFFu), true);
    // A zoom of 5 and a moved canvas must not change where flattening draws, which is picture
    // coordinates.
    w_->SetZoomValue(5);
    Canvas().SetPosition(37, 21);
    w_->AddObject("ActAddRect");
    auto* rect = w_->Objects().back()->As<TRectangleObject>();
    ASSERT_TRUE(rect);
    rect->SetBounds(10, 10, 20, 20);
    rect->SetFillColor(0xFF0000FFu);
    auto* shadow = rect->Add<TShadowEffect>();
    shadow->SetDistance(6);
    shadow->SetDirection(45);
    shadow->SetSoftness(0);
    shadow->SetShadowOpacity(1);
    shadow->SetColor(0xFF000000u);
    w_->MergeLayers();
    const TSceneBitmap& pic = w_->RootBitmap();
    // The canvas grew to the rectangle's first size (200 × 80) and does not shrink.
    ASSERT_EQ(pic.Width(), 200);
    ASSERT_EQ(pic.Height(), 80);
    // The rectangle covers 10 to 30 on both axes, so (20, 20) is its blue fill.
    EXPECT_EQ(pic.Pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(pic.Pixel(2, 2), 0xFFFFFFFFu);
    // (2, 2) and (60, 44) are outside the rectangle but inside the original 64 × 48 white picture.
    EXPECT_EQ(pic.Pixel(60, 44), 0xFFFFFFFFu);
    // (150, 70) lies outside the original picture in the area the canvas grew by, which stays
    // transparent.
    EXPECT_EQ(pic.Pixel(150, 70) >> 24, 0u);
    // The shadow shows below and right of the rectangle.
    EXPECT_LT(pic.Pixel(32, 32) & 0xFF, 0x80u);
}

// The rules themselves are in CanvasLayoutTest; here the window follows them.
TEST_F(PicDesigner, AutoZoomAndFitMoveTheBarTheLabelAndTheCanvas) {
    // The view area is set to 818 × 537 so the fitting below has fixed numbers.
    SetBackgroundSize(818, 537);
    w_->Document().ReplacePicture(Picture(400, 1200));
    w_->AutoZoomCanvas(); // 537 / 1200 → the bar's minimum
    // Bar value 5 is zoom 0.5. The 1200-high picture is still 600 high there, more than 537, so
    // the canvas stays at Y 5.
    EXPECT_EQ(w_->ZoomValue(), 5);
    EXPECT_EQ(w_->findChild<QSlider*>("TrackScale")->value(), 5);
    EXPECT_EQ(Label(w_.get(), "labelScale")->text(), "Scale: 50%");
    EXPECT_DOUBLE_EQ(Canvas().ScaleX(), 0.5);
    // Larger than the view even at 50 %: 5 from the edge, so scrolling reaches all of it.
    EXPECT_DOUBLE_EQ(Canvas().Y(), 5);

    // FitCanvas puts a canvas wider than the background 5 from the edge.
    w_->SetZoomValue(10);
    w_->Document().ReplacePicture(Picture(900, 300));
    // At zoom 10 (scale 1), 900 is wider than the 818 view, so X goes to 5.
    EXPECT_DOUBLE_EQ(Canvas().X(), 5);
    // The height of 300 fits in 537, so the canvas is centred: (537 − 300) / 2 = 118.5.
    EXPECT_DOUBLE_EQ(Canvas().Y(), (537 - 300) / 2.0);
}

// A portrait photo opens whole in the default window; a canvas larger than the view
// even at the smallest zoom can be scrolled to, by the bars and by Shift+wheel.
TEST_F(PicDesigner, OpenedPicturesAreShownWholeAndLargerCanvasesScroll) {
    SetBackgroundSize(818, 537);
    Open(Picture(741, 1000));
    // At zoom 5 the 1000-high photo is 500 high, which fits in 537, so the whole photo shows with
    // no vertical scrolling.
    EXPECT_EQ(w_->ZoomValue(), 5);
    EXPECT_GE(Canvas().Y(), 0);
    EXPECT_LE(Canvas().Y() + 1000 * 0.5, 537);
    auto* scroll = w_->findChild<QScrollArea*>("scrollDesigner");
    ASSERT_NE(scroll, nullptr);
    // The scroll area takes the new extent on its next layout pass.
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);

    // At zoom 0.5 the 2000-wide picture is 1000 wide, wider than the view.
    w_->Document().ReplacePicture(Picture(2000, 200));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(Canvas().X(), 5);
    QScrollBar* across = scroll->horizontalScrollBar();
    // The scroll range covers the 5 margin, the 1000-wide canvas and the other 5 margin, less the
    // visible width.
    QTRY_COMPARE(across->maximum(), 5 + 1000 + 5 - scroll->viewport()->width());
    // A vertical wheel step of −120 with Shift held must scroll sideways.
    QWheelEvent wheel(QPointF(100, 100), scroll->viewport()->mapToGlobal(QPointF(100, 100)),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_GT(across->value(), 0);

    // Back to a picture that fits: no more scrolling.
    w_->Document().ReplacePicture(Picture(300, 200));
    QApplication::processEvents();
    QTRY_COMPARE(across->maximum(), 0);
}

TEST_F(PicDesigner, DroppingThreeFilesLoadsOnlyTheFirst) {
    const std::string a = WritePicture("a.png", Picture(40, 30));
    const std::string b = WritePicture("b.png", Picture(50, 60));
    const std::string c = WritePicture("c.png", Picture(70, 20));
    w_->SetZoomValue(6);
    w_->AddObject("ActAddText");
    // Drag-over must accept a list of several files for the drop to be tested.
    ASSERT_TRUE(w_->Scene()->onDragOver(&Canvas(), {a, b, c}));
    w_->Scene()->onDrop(&Canvas(), {a, b, c});
    EXPECT_EQ(w_->RootBitmap().Width(), 40);
    EXPECT_EQ(w_->RootBitmap().Height(), 30);
    // A dropped picture becomes both the source picture and the current picture.
    EXPECT_EQ(w_->SourcePicture().Image(), w_->RootBitmap().Image());
    // Loading removes the text object added before the drop.
    EXPECT_TRUE(w_->Objects().empty());
    // The drop reset the zoom from 6 to 10, the highest bar value.
    EXPECT_EQ(w_->ZoomValue(), 10);
    EXPECT_EQ(w_->Selected(), &Canvas());
}

TEST_F(PicDesigner, LoadingRefusesTinyAndUnreadablePicturesAndAsksAboutLargeOnes) {
    TSceneBitmap out;
    // A picture 1 pixel wide is refused as too small, without asking anything.
    EXPECT_FALSE(w_->LoadPictureChecked(WritePicture("thin.png", Picture(1, 50)), out));
    EXPECT_FALSE(w_->LoadPictureChecked(temp_.path().toStdString() + "/missing.png", out));
    EXPECT_FALSE(w_->LoadPictureChecked({}, out)); // dialog cancelled
    // Only the call without a path reached the open dialog, which the test log answers with
    // nothing.
    EXPECT_EQ(log_.openAsked, 1);
    EXPECT_TRUE(out.IsEmpty());

    const std::string large = WritePicture("large.png", Picture(1100, 20));
    TEditorDialogs& dialogs = w_->Table().dialogs;
    // The resize handler is kept so it can be put back after the test has replaced it twice.
    const auto saved = dialogs.resizeLargePicture;
    // Without the resize dialog a large picture is taken at its own size.
    dialogs.resizeLargePicture = nullptr;
    ASSERT_TRUE(w_->LoadPictureChecked(large, out));
    EXPECT_EQ(out.Width(), 1100);
    // With it, the dialog decides.
    dialogs.resizeLargePicture = [](QWidget*, TSceneBitmap&) { return false; };
    EXPECT_FALSE(w_->LoadPictureChecked(large, out));
    dialogs.resizeLargePicture = [](QWidget*, TSceneBitmap& p) {
        p = Picture(1000, 18);
        return true;
    };
    ASSERT_TRUE(w_->LoadPictureChecked(large, out));
    EXPECT_EQ(out.Width(), 1000);
    dialogs.resizeLargePicture = saved;
}

// Every add action with its defaults; the random position is drawn as n - 1 so the
// range shows. Actions without FitCanvas leave a canvas moved by hand where it is.
TEST_F(PicDesigner, AddActionsCreateObjectsWithTheirDefaults) {
    // With −1 the test log's random draw gives n − 1, so each position shows its range.
    log_.randomValue = -1;
    struct Case {
        const char* action;
        TSceneKind kind;
        double w, h;
        int range;
        TColor32 stroke;
        double thickness;
        bool fits;
    } cases[] = {
        {"ActAddText", TSceneKind::Text, 200, 80, 50, 0xFFFF0000, 2, true},
        {"ActAddBlurRectangle", TSceneKind::BlurRectangle, 200, 80, 50, 0xFFFF0000, 2, true},
        {"ActAddBlurRound", TSceneKind::BlurRoundRect, 200, 80, 50, 0xFFFF0000, 2, true},
        {"ActAddRect", TSceneKind::Rectangle, 200, 80, 50, 0xFFFF0000, 5, true},
        {"ActAddCircle", TSceneKind::Ellipse, 200, 70, 50, 0xFFFF0000, 5, true},
        {"ActAddLine", TSceneKind::Line, 200, 40, 50, 0xFFFF0000, 3, true},
        {"ActAddArrow", TSceneKind::Arrow, 200, 20, 100, 0xFFFF0000, 8, true},
        {"ActAddRoundPop", TSceneKind::Path, 200, 140, 150, 0xC8545454, 2, true},
        {"ActAddRectPop", TSceneKind::Path, 200, 200, 150, 0xC8545454, 2, false},
        {"ActAddCloudPop", TSceneKind::Path, 200, 200, 150, 0xC8545454, 2, true},
        {"ActAddStarPop", TSceneKind::Path, 200, 200, 150, 0xC8545454, 2, false},
    };
    for (const Case& c : cases) {
        w_->DeleteObjects();
        // The canvas is moved to (7, 7) before each add, so a changed position means the action
        // ran `FitCanvas`.
        Canvas().SetPosition(7, 7);
        w_->Action(c.action)->trigger(); // through the command table
        ASSERT_EQ(w_->Objects().size(), 1u);
        TSceneObject* obj = w_->Objects().back();
        SCOPED_TRACE(obj->ClassName());
        EXPECT_EQ(obj->Kind(), c.kind);
        EXPECT_EQ(w_->Selected(), obj);
        // For example, the arrow's range of 100 puts it at (99, 99).
        EXPECT_EQ(obj->Position(), QPointF(c.range - 1, c.range - 1));
        EXPECT_EQ(obj->Width(), c.w);
        EXPECT_EQ(obj->Height(), c.h);
        auto* shape = obj->As<TSceneShape>();
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->Stroke().color, c.stroke);
        EXPECT_EQ(shape->StrokeThickness(), c.thickness);
        EXPECT_EQ(Canvas().Position() != QPointF(7, 7), c.fits);
    }
    w_->DeleteObjects();
    w_->AddObject("ActAddText");
    auto* text = w_->Objects().back()->As<TTextObject>();
    EXPECT_EQ(text->Text(), lang::STR_NEW_ADD_TEXT);
    EXPECT_EQ(text->FontFamily(), "Tahoma");
    EXPECT_EQ(text->FontSize(), 11);
    EXPECT_EQ(text->FontStyle(), unsigned(fsBold));
    EXPECT_TRUE(text->WordWrap());
    // A text object draws with a solid red fill and no stroke.
    EXPECT_EQ(text->Fill(), TSceneBrush::Solid(0xFFFF0000));
    EXPECT_EQ(text->Stroke().style, TBrushStyle::None);
    w_->AddObject("ActAddArrow");
    auto* arrow = w_->Objects().back()->As<TArrowObject>();
    // An arrow starts turned by 30 with an end cap of 20.
    EXPECT_EQ(arrow->Rotation(), 30);
    EXPECT_EQ(arrow->EndCapSize(), 20);
    w_->AddObject("ActAddRect");
    // A rectangle's default fill is a solid brush with zero alpha.
    EXPECT_EQ(w_->Objects().back()->As<TSceneShape>()->Fill(), TSceneBrush::Solid(0x00FFFFFF));
    w_->AddObject("ActAddCloudPop");
    auto* pop = w_->Objects().back()->As<TPathObject>();
    EXPECT_FALSE(pop->SourcePath().isEmpty());
    EXPECT_EQ(pop->Wrap(), TContentWrap::Stretch);
    EXPECT_EQ(pop->Fill(), TSceneBrush::Solid(0xFFFFFFFF));
    w_->AddObject("ActAddBlurRound");
    EXPECT_DOUBLE_EQ(w_->Objects().back()->As<TBlurShapeObject>()->Softness(), 0.3);
}

TEST_F(PicDesigner, AddImageAndReplacingItsPictureByDoubleClick) {
    log_.openAnswers = {WritePicture("i.png", Picture(30, 20)),
                        WritePicture("j.png", Picture(64, 10))};
    w_->AddImage();
    ASSERT_EQ(w_->Objects().size(), 1u);
    auto* image = w_->Objects().back()->As<TImageObject>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Position(), QPointF(50, 50));
    EXPECT_EQ(image->Width(), 30);
    EXPECT_EQ(image->Wrap(), TContentWrap::Fit);
    image->SetPosition(3, 4);
    // Double-clicking an image object asks for a new picture. It resets the image to (50, 50) and
    // takes the new width of 64.
    w_->Scene()->onDesignDoubleClick(*image);
    EXPECT_EQ(image->Position(), QPointF(50, 50));
    EXPECT_EQ(image->Width(), 64);
    EXPECT_EQ(image->Bitmap().Width(), 64);
    // Cancelled dialogs change nothing.
    w_->AddImage();
    EXPECT_EQ(w_->Objects().size(), 1u);
}

TEST_F(PicDesigner, DoubleClickOnTheCanvasOpensAPictureOnlyWhileThereIsNone) {
    log_.openAnswers = {WritePicture("p.png", Picture(60, 40))};
    w_->Scene()->onDesignDoubleClick(Canvas());
    EXPECT_EQ(log_.openAsked, 1);
    ASSERT_EQ(w_->RootBitmap().Width(), 60);
    // Once the canvas holds a picture, a double-click does not ask again: `openAsked` stays at 1.
    w_->Scene()->onDesignDoubleClick(Canvas());
    EXPECT_EQ(log_.openAsked, 1);
}

TEST_F(PicDesigner, ComparePageShowsTheOpenedAndTheCurrentPicture) {
    Open(Picture(80, 60));
    w_->Select(&Canvas());
    // The flip changes only the current picture, so the two thumbnails must differ.
    w_->FlipVertical();
    auto* source = w_->findChild<TThumbnailBox*>("imgSource");
    auto* current = w_->findChild<TThumbnailBox*>("imgCurrent");
    // The current thumbnail updates after the flip, so the test waits for it.
    QTRY_COMPARE(current->PictureSize(), QSize(80, 60));
    EXPECT_EQ(source->PictureSize(), QSize(80, 60));
    EXPECT_EQ(source->Thumbnail(), w_->SourcePicture().Image());
    EXPECT_EQ(current->Thumbnail(), w_->RootBitmap().Image());
    EXPECT_NE(source->Thumbnail(), current->Thumbnail());
}

TEST_F(PicDesigner, SymbolListComesFromTheSymbolPackAndAddsPathObjects) {
    auto* combo = w_->findChild<QComboBox*>("cmbAddPicture");
    ASSERT_GE(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "Add Symbols");
    // The symbol list is filled in the background; the combo is usable only once that ends.
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
    EXPECT_TRUE(combo->isEnabled());
    const std::vector<std::string> symbols = ReadSymbolLists();
    auto* list = w_->findChild<QListWidget*>("listPictures");
    ASSERT_FALSE(symbols.empty());
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString().toStdString(), symbols.front());
    // Three columns side by side.
    ASSERT_GT(list->count(), 3);
    // Items 0 and 2 share a top edge and item 3 is lower, so each row holds three items.
    EXPECT_EQ(list->visualItemRect(list->item(2)).top(), list->visualItemRect(list->item(0)).top());
    EXPECT_GT(list->visualItemRect(list->item(3)).top(), list->visualItemRect(list->item(0)).top());

    // The symbol lands at the position the test log's random value gives, here (149, 149).
    log_.randomValue = 149;
    Canvas().SetPosition(7, 7);
    w_->PicturesPage()->AddCell(list->item(0));
    auto* path = w_->Objects().back()->As<TPathObject>();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->PathData(), symbols.front());
    EXPECT_EQ(path->Position(), QPointF(149, 149));
    EXPECT_EQ(path->Width(), 100);
    EXPECT_EQ(path->StrokeThickness(), 1);
    EXPECT_EQ(path->Stroke().color, 0xC8545454u);
    // Adding a symbol does not run `FitCanvas`, so the hand-placed canvas stays at (7, 7).
    EXPECT_EQ(Canvas().Position(), QPointF(7, 7)); // no FitCanvas
}

TEST_F(PicDesigner, OnlinePacksAreListedAndAMissingPackLeavesTheListEmpty) {
    const std::vector<std::string> names = TPicturesPage::OnlinePackNames();
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names.front(), "Blush");
    EXPECT_EQ(names.back(), "Fingernail");
    auto* combo = w_->findChild<QComboBox*>("cmbAddPicture");
    // The combo holds the "Add Symbols" entry and then the 22 online packs, 23 in all.
    EXPECT_EQ(combo->count(), 23);
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);

    // A pack smaller than 32768 bytes counts as missing: from a server source the
    // download window is asked for, and refusing leaves the list empty.
    qputenv("PIXMORA_ASSET_SERVER", "http://127.0.0.1:9");
    std::vector<std::string> downloads;
    TEditorDialogs& dialogs = w_->Table().dialogs;
    const auto saved = dialogs.downloadPack;
    // The download handler records what it was asked for and refuses. No network request is made,
    // whatever the server address.
    dialogs.downloadPack = [&](QWidget*, const std::string& source, const std::string& target) {
        downloads.push_back(source + " -> " + target);
        return false;
    };
    {
        // Writing 10000 bytes leaves the file under the 32768-byte limit, so "Hat" counts as
        // missing.
        QFile small(QString::fromStdString(GetDataFolder() + "Hat.zip"));
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        small.write(QByteArray(10000, 'x'));
    }
    // Index 8 in the combo is the "Hat" pack.
    w_->PicturesPage()->Choose(8);
    EXPECT_EQ(combo->currentText(), "Hat");
    ASSERT_EQ(downloads.size(), 1u);
    // The source path is relative to the server; the target is the pack file in the data folder.
    EXPECT_EQ(downloads[0], "/photos/Hat.zip -> " + GetDataFolder() + "Hat.zip");
    EXPECT_EQ(w_->findChild<QListWidget*>("listPictures")->count(), 0);
    // The handler and the variable are put back so later code sees the normal download path.
    dialogs.downloadPack = saved;
    qunsetenv("PIXMORA_ASSET_SERVER");
}
