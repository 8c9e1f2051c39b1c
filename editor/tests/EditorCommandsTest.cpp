// The editor's commands: undo contract, file commands, clipboard, crop, rotate and
// flip, shadow, menus and installed windows.
#include "../../imaging/tests/MetadataFixtures.h"
#include "Bitmap32.h"
#include "EditorTestSupport.h"
#include "ImageIO.h"
#include "Language.h"
#include "PictureCodec.h"
#include "SysUtils.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include <functional>

using namespace pixmora;
using namespace pixmora::test;

namespace {

using EditorCommands = EditorTest;

// Reads at most n leading bytes of the file, or returns an empty array when it cannot be opened,
// so a missing file never matches the expected signature.
QByteArray Head(const std::string& path, int n) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Lists the menu's item texts in order, skipping separators and marking each disabled item with "
// (off)", so one comparison checks both the order and the enabled state.
QStringList MenuTexts(QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) out << a->text() + (a->isEnabled() ? "" : " (off)");
    return out;
}

} // namespace

// The first flip makes one snapshot, the flip with nothing selected makes none, and the second
// flip makes the second. Each undo then steps back one picture, and a third undo on an empty
// history changes nothing.
TEST_F(EditorCommands, UndoReturnsEachEarlierPictureInTurnAndThenStops) {
    const TSceneBitmap first = Picture(30, 20, 0x80336699); // translucent: PNG snapshots
    w_->LoadDocument(first, true);
    w_->Select(&Canvas());
    w_->FlipVertical();
    w_->Select(nullptr);
    const TSceneBitmap second = w_->RootBitmap();
    EXPECT_NE(second.Image(), first.Image());
    w_->FlipHorizontal(); // nothing selected: no change, no snapshot
    EXPECT_EQ(w_->UndoCount(), 1);
    w_->Select(&Canvas());
    w_->FlipHorizontal();
    EXPECT_EQ(w_->UndoCount(), 2);
    // The Undo action and the tool button are checked together because both must follow the
    // history count.
    EXPECT_TRUE(w_->Action("ActUndo")->isEnabled());
    EXPECT_TRUE(w_->findChild<QToolButton*>("btnUndo")->isEnabled());

    w_->UndoLastEdit();
    EXPECT_EQ(w_->RootBitmap().Image(), second.Image());
    w_->UndoLastEdit();
    EXPECT_EQ(w_->RootBitmap().Image(), first.Image());
    EXPECT_FALSE(w_->Action("ActUndo")->isEnabled());
    EXPECT_FALSE(w_->findChild<QToolButton*>("btnUndo")->isEnabled());
    w_->UndoLastEdit();
    EXPECT_EQ(w_->RootBitmap().Image(), first.Image());
    EXPECT_EQ(w_->UndoCount(), 0);
}

// A checkerboard of 3-pixel squares in two saturated opaque colours: undo after AddShadow must
// return the exact pixels, so the snapshot of an opaque picture has to be lossless too.
TEST_F(EditorCommands, OpaquePicturesComeBackExactlyFromUndo) {
    // Sharp colour edges are where a JPEG snapshot would show.
    TSceneBitmap checks(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            checks.SetPixel(x, y, ((x / 3 + y / 3) % 2) ? 0xFFE61414u : 0xFF1428E6u);
    checks.Changed();
    w_->LoadDocument(checks, true);
    w_->AddShadow();
    w_->UndoLastEdit();
    EXPECT_EQ(w_->RootBitmap().Image(), checks.Image());
}

TEST_F(EditorCommands, PrepareEditOpensOrFlattensWhenThereIsNoPicture) {
    // No picture and no objects: PrepareEdit asks for a file once, and the fixture's cancelled
    // answer makes it return false.
    EXPECT_FALSE(w_->PrepareEdit()); // the open dialog is cancelled
    EXPECT_EQ(log_.openAsked, 1);
    w_->AddObject("ActAddRect");
    // With an object on the empty canvas, PrepareEdit flattens instead of asking. The result is
    // 733 pixels wide, no snapshot is taken, and only the next call adds one.
    EXPECT_TRUE(w_->PrepareEdit()); // flattens the objects instead
    EXPECT_EQ(log_.openAsked, 1);
    EXPECT_EQ(w_->RootBitmap().Width(), 733);
    EXPECT_EQ(w_->UndoCount(), 0); // no snapshot in this case
    EXPECT_TRUE(w_->PrepareEdit());
    EXPECT_EQ(w_->UndoCount(), 1);
}

TEST_F(EditorCommands, PreviewDialogsShowResultsAndCancelRestoresThePicture) {
    const TSceneBitmap original = Picture(20, 10);
    w_->LoadDocument(original, true);
    TBitmap32 shown;
    // The preview callback paints every pixel green and shows it, so the root bitmap holds the
    // preview. Returning false then cancels, which restores the original pixels without a
    // snapshot.
    w_->Document().RunPreviewDialog([&](const TBitmap32& source, const auto& preview) {
        TBitmap32 result = source;
        for (std::size_t i = 0; i < result.PixelCount(); ++i)
            result.Bits()[i] = 0xFF00FF00u;
        preview(result);
        w_->RootBitmap().AssignTo(shown);
        return false; // Cancel
    });
    EXPECT_EQ(shown.Pixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(w_->RootBitmap().Image(), original.Image());
    EXPECT_EQ(w_->UndoCount(), 0);

    // A work-image dialog's OK result becomes the picture; the opaque form drops alpha.
    w_->LoadDocument(Picture(6, 6, 0x40FFFFFF), true);
    // The true argument asks for the opaque form: the work image arrives with alpha 0xFF even
    // though the loaded picture's alpha is 0x40. The OK result then replaces the picture and adds
    // one snapshot.
    w_->Document().RunWorkImageDialog(
        [](TBitmap32& work) {
            EXPECT_EQ(work.Pixel(0, 0) >> 24, 0xFFu);
            work.SetPixel(0, 0, 0xFF123456u);
            return true;
        },
        true);
    EXPECT_EQ(w_->RootBitmap().Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(w_->RootBitmap().Pixel(1, 0) >> 24, 0xFFu);
    EXPECT_EQ(w_->UndoCount(), 1);
}

TEST_F(EditorCommands, SaveWritesTheFormatOfTheNameAndReportsFailures) {
    w_->LoadDocument(Picture(30, 20), true);
    w_->AddObject("ActAddRect"); // objects are flattened into the file but stay in the document
    const std::string dir = temp_.path().toStdString() + "/";
    struct Case {
        const char* chosen;
        int filter;
        const char* written;
        QByteArray magic;
    } cases[] = {
        {"photo", 2, "photo.jpg", "\xFF\xD8\xFF"},
        {"photo.jpeg", 1, "photo.jpeg.png", "\x89PNG"},
        {"PHOTO.JPG", 3, "PHOTO.JPG", "\xFF\xD8\xFF"},
        {"pic", 3, "pic.bmp", "BM"},
    };
    // Each case queues a name and a filter index for the fixture's save dialog. For example
    // "photo" with filter 2 must produce photo.jpg, "photo.jpeg" with filter 1 must produce
    // photo.jpeg.png, and "pic" with filter 3 must produce pic.bmp. The written file's first bytes
    // are then compared with the expected signature.
    for (const Case& c : cases) {
        log_.saveAnswers.push_back(std::make_pair(dir + c.chosen, c.filter));
        w_->SavePicture();
        EXPECT_EQ(Head(dir + c.written, c.magic.size()), c.magic) << c.written;
    }
    TSceneBitmap saved;
    ASSERT_TRUE(LoadPictureFile(dir + "pic.bmp", saved));
    // The file holds the flattened 30 × 20 picture with its rectangle, 200 pixels wide, while the
    // rectangle itself stays a separate object in the document.
    EXPECT_EQ(saved.Width(), 200); // the canvas with the rectangle
    EXPECT_EQ(w_->Objects().size(), 1u);
    EXPECT_TRUE(w_->Saved());
    EXPECT_TRUE(log_.warnings.empty());
}

TEST_F(EditorCommands, FailedSaveKeepsTheOldFileTellsTheUserAndStaysUnsaved) {
    w_->LoadDocument(Picture(30, 20), true);
    // The folder does not exist, so the write fails: exactly one warning containing "not saved" is
    // expected, and the document stays unsaved.
    log_.saveAnswers.push_back(std::make_pair(temp_.path().toStdString() + "/no/such/folder/x", 1));
    w_->SavePicture();
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_NE(log_.warnings[0].find("not saved"), std::string::npos);
    EXPECT_FALSE(w_->Saved());
    // Cancelling the dialog writes nothing either.
    w_->SavePicture();
    EXPECT_FALSE(w_->Saved());
}

// The dialog confirms replacing the name it shows; a name the editor completes is
// asked about here.
TEST_F(EditorCommands, SaveAsksBeforeReplacingAFileUnderTheCompletedName) {
    w_->LoadDocument(Picture(40, 40), true);
    const std::string dir = temp_.path().toStdString() + "/";
    const std::string old = WritePicture("photo.png", Picture(5, 5));
    log_.queryAnswer = false;
    // "photo" with filter 1 is completed to photo.png, which already exists. The editor must ask
    // about it itself, and the refusal set up above leaves the 5-pixel file unchanged.
    log_.saveAnswers.push_back(std::make_pair(dir + "photo", 1));
    w_->SavePicture();
    ASSERT_EQ(log_.queries.size(), 1u);
    EXPECT_NE(log_.queries[0].find("photo.png already exists"), std::string::npos);
    TSceneBitmap kept;
    ASSERT_TRUE(LoadPictureFile(old, kept));
    EXPECT_EQ(kept.Width(), 5);
    EXPECT_FALSE(w_->Saved());
    log_.queryAnswer = true;
    log_.saveAnswers.push_back(std::make_pair(dir + "photo", 1));
    w_->SavePicture();
    ASSERT_TRUE(LoadPictureFile(old, kept));
    EXPECT_EQ(kept.Width(), 40);
    EXPECT_TRUE(w_->Saved());
    // A name kept as chosen was confirmed by the dialog already.
    log_.saveAnswers.push_back(std::make_pair(old, 1));
    w_->SavePicture();
    EXPECT_EQ(log_.queries.size(), 2u);
}

TEST_F(EditorCommands, ClosingWithUnsavedWorkAsks) {
    // An empty document closes without any question. Because close() hides the window, it is shown
    // again before the next step.
    EXPECT_TRUE(w_->close()); // an empty document has nothing to lose
    EXPECT_TRUE(log_.queries.empty());
    // Objects drawn on the empty canvas are work too.
    w_->show();
    w_->AddObject("ActAddText");
    log_.queryAnswer = false;
    EXPECT_FALSE(w_->close());
    ASSERT_EQ(log_.queries.size(), 1u);
    EXPECT_EQ(log_.queries[0], lang::STR_SAVE_PIC_QUERY);
    EXPECT_TRUE(w_->isVisible());

    // Saved: closing asks again only once the document no longer renders to the file.
    w_->LoadDocument(Picture(30, 20), true);
    w_->AddObject("ActAddRect");
    // The rectangle is selected before saving; the edits below then check that each kind of change
    // makes close() ask again.
    w_->Select(w_->Objects().back());
    log_.saveAnswers.push_back(std::make_pair(temp_.path().toStdString() + "/saved.png", 1));
    w_->SavePicture();
    ASSERT_TRUE(w_->Saved());
    log_.queries.clear();
    EXPECT_TRUE(w_->close());
    EXPECT_TRUE(log_.queries.empty());
    w_->show();
    struct Edit {
        const char* what;
        std::function<void()> run;
    } edits[] = {
        {"object moved", [&] { w_->Objects().back()->SetPosition(3, 4); }},
        {"picture changed",
         [&] {
             w_->Select(w_->RootImage());
             w_->Invert();
         }},
        {"object added", [&] { w_->AddObject("ActAddLine"); }},
    };
    // queryAnswer is still false, so every close is refused and the window stays open for the next
    // edit.
    for (const Edit& e : edits) {
        e.run();
        log_.queries.clear();
        EXPECT_FALSE(w_->close()) << e.what;
        EXPECT_EQ(log_.queries.size(), 1u) << e.what;
    }
    // Staying keeps the selection the user had.
    w_->Select(w_->Objects().back());
    // Refusing to close must leave the selection as the user had it; the final true answer then
    // lets the window close.
    EXPECT_FALSE(w_->close());
    EXPECT_EQ(w_->Selected(), w_->Objects().back());
    log_.queryAnswer = true;
    EXPECT_TRUE(w_->close());
}

TEST_F(EditorCommands, CollageAboutAndAddressesGoOutside) {
    // Collage starts this application's own executable again with a single argument; it does not
    // run inside the window.
    w_->Action("ActPhotoCollage")->trigger();
    ASSERT_EQ(log_.programs.size(), 1u);
    EXPECT_EQ(log_.programs[0].first, QCoreApplication::applicationFilePath().toStdString());
    EXPECT_EQ(log_.programs[0].second, "-DiverUraz");
    w_->Action("ActFollowUs")->trigger();
    w_->Action("ActVisitWebsite")->trigger();
    // The two address commands open their addresses in the order they were triggered, and About
    // shows one information message.
    EXPECT_EQ(log_.urls, (std::vector<std::string>{lang::STR_FACEBOOK_URL, lang::STR_UPDATE_URL}));
    w_->Action("ActAbout")->trigger();
    EXPECT_EQ(log_.infos, std::vector<std::string>{"Zentrox Pixmora v2.7"});
}

TEST_F(EditorCommands, RotateAndFlipThePictureOrTheSelectedObject) {
    TSceneBitmap pic = Picture(300, 200);
    w_->LoadDocument(pic, true);
    w_->Select(&Canvas());
    // 300 × 200 turned by 90 becomes 200 × 300, and the top-left pixel lands at (199, 0), so
    // positive angles turn clockwise.
    w_->Rotate(90);
    ASSERT_EQ(w_->RootBitmap().Width(), 200);
    ASSERT_EQ(w_->RootBitmap().Height(), 300);
    EXPECT_EQ(w_->UndoCount(), 1);
    EXPECT_EQ(w_->RootBitmap().Pixel(199, 0), pic.Pixel(0, 0)); // top-left went top-right
    w_->Rotate(-90);
    EXPECT_EQ(w_->RootBitmap().Image(), pic.Image());
    // The canvas stays selected, so each flip acts on the picture; the four picture changes give
    // four snapshots.
    w_->FlipHorizontal();
    EXPECT_EQ(w_->RootBitmap().Pixel(299, 0), pic.Pixel(0, 0));
    w_->FlipVertical();
    EXPECT_EQ(w_->RootBitmap().Pixel(299, 199), pic.Pixel(0, 0));
    EXPECT_EQ(w_->UndoCount(), 4);

    // Adding text selects the new object, so the rotations and flips below act on the object
    // alone.
    w_->AddObject("ActAddText");
    TSceneObject* text = w_->Selected();
    const QPointF at = text->Position();
    w_->Rotate(90);
    w_->Rotate(90);
    w_->Rotate(90);
    EXPECT_EQ(text->Rotation(), 270); // no wrap-around
    w_->FlipVertical();
    w_->FlipHorizontal();
    // Flips negate the object's size instead of moving it: 200 × 80 becomes −200 × −80 at the same
    // position. Object changes add no snapshot, so the count stays at 4.
    EXPECT_EQ(text->Height(), -80);
    EXPECT_EQ(text->Width(), -200);
    EXPECT_EQ(text->Position(), at);
    EXPECT_EQ(w_->UndoCount(), 4);
}

TEST_F(EditorCommands, CropCutsTheRectangleThroughTheZoomAndLocksTheWindowMeanwhile) {
    w_->LoadDocument(Picture(15, 100), true);
    // A 15-pixel-wide picture is too narrow to crop: Crop only takes its snapshot and does not
    // enter crop mode.
    w_->Crop(); // too narrow: only the snapshot
    EXPECT_EQ(w_->UndoCount(), 1);
    EXPECT_FALSE(w_->CropMode());

    SetBackgroundSize(818, 537);
    const TSceneBitmap pic = Picture(1600, 1000);
    w_->LoadDocument(pic, true);
    // 1600 × 1000 in an 818 × 537 background fits at 50 %, so ZoomValue is 5.
    w_->Crop(); // zooms to fit: 50 %
    ASSERT_TRUE(w_->CropMode());
    ASSERT_TRUE(w_->CropRectangle());
    EXPECT_EQ(w_->ZoomValue(), 5);
    // While cropping, file commands, the tool bar, the bottom bar and design mode are all switched
    // off, so nothing else can change the picture.
    EXPECT_FALSE(w_->Action("ActSave")->isEnabled());
    EXPECT_FALSE(w_->Action("ActOpen")->isEnabled());
    EXPECT_FALSE(w_->findChild<QWidget*>("vgToolbar")->isEnabled());
    EXPECT_FALSE(w_->findChild<QWidget*>("vgSceneBottom")->isEnabled());
    EXPECT_FALSE(w_->Scene()->DesignMode());
    const QRectF shown = Canvas().BoundsInParent();
    EXPECT_EQ(w_->CropRectangle()->Position(), shown.topLeft());
    EXPECT_DOUBLE_EQ(w_->CropRectangle()->Width(), shown.width() / 2);

    // 100 × 60 on screen at 50 % cuts 200 × 120 picture pixels.
    w_->CropRectangle()->SetBounds(shown.x() + 20, shown.y() + 10, 100, 60);
    w_->CropApply();
    EXPECT_FALSE(w_->CropMode());
    EXPECT_FALSE(w_->CropRectangle());
    EXPECT_TRUE(w_->Scene()->DesignMode());
    EXPECT_TRUE(w_->Action("ActSave")->isEnabled());
    ASSERT_EQ(w_->RootBitmap().Width(), 200);
    ASSERT_EQ(w_->RootBitmap().Height(), 120);
    EXPECT_EQ(w_->RootBitmap().Pixel(0, 0), pic.Pixel(40, 20));
    EXPECT_EQ(w_->UndoCount(), 3);

    // Crop again while cropping cancels.
    w_->Crop();
    ASSERT_TRUE(w_->CropMode());
    w_->CropCancel();
    EXPECT_FALSE(w_->CropMode());
    EXPECT_EQ(w_->RootBitmap().Width(), 200);
}

TEST_F(EditorCommands, AddShadowGrowsThePictureByTwiceTheDistance) {
    struct Case {
        int w, h, ew, eh;
    } cases[] = {{800, 400, 820, 420}, {600, 400, 610, 410}, {601, 300, 611, 310}};
    for (const Case& c : cases) {
        w_->LoadDocument(Picture(c.w, c.h), true);
        w_->AddShadow();
        EXPECT_EQ(w_->RootBitmap().Width(), c.ew);
        EXPECT_EQ(w_->RootBitmap().Height(), c.eh);
    }
    // The picture sits at (d, d) with the shadow below and to the right of it.
    const TSceneBitmap small = Picture(40, 30);
    w_->LoadDocument(small, true);
    w_->AddShadow();
    // At distance 5 the 40 × 30 picture starts at (5, 5). The corner (1, 1) stays transparent, and
    // (47, 37) lies in the shadow beyond the picture's bottom-right edge.
    EXPECT_EQ(w_->RootBitmap().Pixel(5, 5), small.Pixel(0, 0));
    EXPECT_EQ(w_->RootBitmap().Pixel(1, 1) >> 24, 0u);
    EXPECT_GT(w_->RootBitmap().Pixel(47, 37) >> 24, 0u);
}

TEST_F(EditorCommands, InvertKeepsAlpha) {
    w_->LoadDocument(Picture(4, 4, 0x80102030), true);
    const TColor32 before = w_->RootBitmap().Pixel(1, 1);
    w_->Invert();
    // XOR with 0x00FFFFFF inverts only the three colour channels, so the 0x80 alpha must come
    // through unchanged.
    EXPECT_EQ(w_->RootBitmap().Pixel(1, 1), before ^ 0x00FFFFFFu);
}

TEST_F(EditorCommands, ResetDeleteAndStacking) {
    const TSceneBitmap pic = Picture(50, 40);
    w_->LoadDocument(pic, true);
    w_->AddShadow();
    w_->AddObject("ActAddRect");
    w_->AddObject("ActAddCircle");
    TSceneObject* rect = w_->Objects()[0];
    TSceneObject* ellipse = w_->Objects()[1];
    w_->Select(rect);
    w_->BringToFront();
    EXPECT_EQ(w_->Objects().back(), rect);
    w_->SendToBack();
    EXPECT_EQ(w_->Objects().front(), rect);
    w_->Select(&Canvas());
    // Deleting the canvas is ignored. Deleting an object moves the selection to the canvas.
    w_->DeleteSelected(); // the canvas cannot be deleted
    EXPECT_EQ(w_->Objects().size(), 2u);
    w_->Select(ellipse);
    w_->DeleteSelected();
    EXPECT_EQ(w_->Objects(), std::vector<TSceneObject*>{rect});
    EXPECT_EQ(w_->Selected(), &Canvas());

    // ResetAll restores the loaded picture and removes every object without adding a snapshot. The
    // one remaining snapshot comes from AddShadow.
    w_->ResetAll();
    EXPECT_EQ(w_->RootBitmap().Image(), pic.Image());
    EXPECT_TRUE(w_->Objects().empty());
    EXPECT_EQ(w_->UndoCount(), 1); // reset writes no history
}

TEST_F(EditorCommands, ZoomCommandsStopAtTheEndsOfTheBar) {
    // Seven steps out from the starting zoom stop at 5, which is 50 %. One step in gives a scale
    // of 0.6, and zooming in stops at 10.
    for (int i = 0; i < 7; ++i)
        w_->ZoomOut();
    EXPECT_EQ(w_->ZoomValue(), 5);
    EXPECT_EQ(w_->findChild<QLabel*>("labelScale")->text(), "Scale: 50%");
    w_->ZoomIn();
    EXPECT_DOUBLE_EQ(Canvas().ScaleX(), 0.6);
    for (int i = 0; i < 7; ++i)
        w_->ZoomIn();
    EXPECT_EQ(w_->ZoomValue(), 10);
}

// Copy and Paste give a second object of the same kind with the same look and
// effects, moved by its own size, with fresh names.
TEST_F(EditorCommands, CopyAndPasteEveryObjectKindWithEffects) {
    // The fixed random value and the queued image file let each add command run without real
    // input; ActAddImage takes the queued file.
    log_.randomValue = 10;
    w_->LoadDocument(Picture(40, 40), true);
    log_.openAnswers = {WritePicture("img.png", Picture(30, 20))};
    const std::vector<const char*> adds = {"ActAddText",      "ActAddImage", "ActAddBlurRectangle",
                                           "ActAddBlurRound", "ActAddRect",  "ActAddCircle",
                                           "ActAddLine",      "ActAddArrow", "ActAddRoundPop"};
    for (const char* add : adds) {
        w_->Action(add)->trigger();
        TSceneObject* original = w_->Selected();
        ASSERT_TRUE(original);
        SCOPED_TRACE(original->ClassName());
        original->SetName("Original");
        original->Add<TShadowEffect>()->SetDistance(7);
        original->Add<TGlowEffect>()->SetColor(0xFF00FF00u);
        w_->CopySelected();
        EXPECT_FALSE(TfrmPicDesigner::ObjectClipboard().empty());
        const std::size_t before = w_->Objects().size();
        w_->Paste();
        ASSERT_EQ(w_->Objects().size(), before + 1);
        TSceneObject* copy = w_->Objects().back();
        EXPECT_EQ(w_->Selected(), copy);
        EXPECT_EQ(copy->Kind(), original->Kind());
        // The paste is offset by the original's own width and height. The name starts with the
        // class name but differs from the original, and the effects get new names while keeping
        // their settings and order.
        EXPECT_EQ(copy->Position(),
                  original->Position() + QPointF(original->Width(), original->Height()));
        EXPECT_NE(copy->Name(), "Original");
        EXPECT_EQ(copy->Name().rfind(original->ClassName(), 0), 0u);
        ASSERT_EQ(copy->Effects().size(), 2u);
        EXPECT_EQ(copy->Effects()[0]->As<TShadowEffect>()->Distance(), 7);
        EXPECT_EQ(copy->Effects()[1]->As<TGlowEffect>()->Color(), 0xFF00FF00u);
        EXPECT_NE(copy->Effects()[0]->Name(), original->Effects()[0]->Name());
        EXPECT_EQ(RenderObjectImage(*copy), RenderObjectImage(*original));
    }
    // Duplicate is Copy then Paste.
    const std::size_t count = w_->Objects().size();
    w_->Duplicate();
    EXPECT_EQ(w_->Objects().size(), count + 1);
}

TEST_F(EditorCommands, CopyOfTheCanvasPastesAsTheNewDocument) {
    w_->LoadDocument(Picture(40, 30), true);
    w_->AddObject("ActAddRect");
    w_->Select(&Canvas());
    // Copying the canvas puts a flattened image on the system clipboard and leaves the object
    // clipboard empty. Paste then turns that image into a new 200 × 80 document with no objects,
    // and the source picture is the same image.
    w_->CopySelected();
    EXPECT_TRUE(TfrmPicDesigner::ObjectClipboard().empty());
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    w_->Paste();
    EXPECT_TRUE(w_->Objects().empty());
    EXPECT_EQ(w_->RootBitmap().Width(), 200);
    EXPECT_EQ(w_->RootBitmap().Height(), 80);
    EXPECT_EQ(w_->SourcePicture().Image(), w_->RootBitmap().Image());
    // Nothing on either clipboard: nothing happens.
    QApplication::clipboard()->clear();
    w_->Paste();
    EXPECT_TRUE(w_->Objects().empty());
}

TEST_F(EditorCommands, ContextMenusFollowTheObjectAndTheState) {
    QMenu canvasMenu;
    // Without a picture or history, the canvas menu offers only Change Picture; the shadow's
    // snapshot and the copied text add Undo Changes and Paste.
    w_->Scene()->onContextMenu(&Canvas(), canvasMenu);
    EXPECT_EQ(MenuTexts(canvasMenu), QStringList{"Change Picture"});

    w_->LoadDocument(Picture(20, 20), true);
    w_->AddShadow();
    w_->AddObject("ActAddText");
    w_->CopySelected();
    QMenu full;
    w_->Scene()->onContextMenu(&Canvas(), full);
    EXPECT_EQ(MenuTexts(full), (QStringList{"Undo Changes", "Change Picture", "Paste"}));

    QMenu textMenu;
    w_->Scene()->onContextMenu(w_->Objects().back(), textMenu);
    EXPECT_EQ(MenuTexts(textMenu),
              (QStringList{QString::fromStdString(lang::BTN_SEND_BACK),
                           QString::fromStdString(lang::BTN_BRING_FRONT), "Copy", "Duplicate",
                           QString::fromStdString(lang::BTN_REMOVE),
                           QString::fromStdString(lang::BTN_TEXT_FONT),
                           QString::fromStdString(lang::BTN_PROPERTY)}));
    // Index 4 is Remove in the order checked just above; triggering it deletes the text object.
    textMenu.actions().at(4)->trigger(); // Remove
    EXPECT_TRUE(w_->Objects().empty());
}

TEST_F(EditorCommands, InstalledWindowsEnableTheirMenuItems) {
    TEditorCommandTable& ext = w_->Table();
    int runs = 0;
    ASSERT_TRUE(ext.Register("ActHue", [&](TEditorHost& host) {
        EXPECT_EQ(host.DialogParent(), w_.get());
        ++runs;
    }));
    // The stub receives the size offered by the window and returns a tenth of it, with a
    // transparent colour. The resulting picture must be opaque and rounded to whole pixels.
    ext.dialogs.chooseBackground = [](QWidget*, int w, int h) {
        TNewPictureChoice c;
        c.fill = TNewPictureChoice::Fill::Color;
        c.width = w / 10.0;
        c.height = h / 10.0;
        c.color = 0x00ABCDEF;
        return std::optional<TNewPictureChoice>(c);
    };
    w_->UpdateCommandStates();
    ASSERT_TRUE(w_->Action("ActHue")->isEnabled());
    ASSERT_TRUE(w_->Action("ActNew")->isEnabled());
    w_->Action("ActHue")->trigger();
    EXPECT_EQ(runs, 1);

    w_->Action("ActNew")->trigger();
    const TSceneBitmap& pic = w_->RootBitmap();
    // The width checked here is (DesignerRoot width − 20) / 10, rounded to the nearest integer.
    EXPECT_EQ(pic.Width(), int(std::nearbyint((w_->DesignerRoot()->Width() - 20) / 10.0)));
    EXPECT_EQ(pic.Pixel(0, 0), 0xFFABCDEFu); // the chosen colour, opaque
    // The new picture is shown whole, centred.
    const QSize view = w_->DesignViewSize();
    EXPECT_EQ(Canvas().Position(),
              QPointF((view.width() - pic.Width()) / 2.0, (view.height() - pic.Height()) / 2.0));
}

// New fills the whole picture with the chosen brush; the document is replaced, the
// history kept, and the canvas is not selected.
TEST_F(EditorCommands, NewFillsThePictureWithTheChosenBrush) {
    TEditorCommandTable& ext = w_->Table();
    TSceneBitmap tile(2, 2, 0xFF112233u);
    tile.SetPixel(1, 0, 0xFF445566u);
    tile.Changed();
    struct Case {
        TNewPictureChoice::Fill fill;
        TColor32 atOrigin, atOneZero, atTwoZero;
    } cases[] = {
        {TNewPictureChoice::Fill::None, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu},
        {TNewPictureChoice::Fill::Color, 0xFF102030u, 0xFF102030u, 0xFF102030u},
        {TNewPictureChoice::Fill::Picture, 0xFF112233u, 0xFF445566u, 0xFF112233u},
    };
    w_->LoadDocument(Picture(20, 20), true);
    ASSERT_TRUE(w_->PrepareEdit());
    for (const Case& c : cases) {
        ext.dialogs.chooseBackground = [&](QWidget*, int, int) {
            TNewPictureChoice choice;
            choice.fill = c.fill;
            // 9.6 × 7.2 rounds to 10 × 7 pixels.
            choice.width = 9.6; // rounded
            choice.height = 7.2;
            choice.color = 0x00102030u;
            choice.picture = tile;
            return std::optional<TNewPictureChoice>(choice);
        };
        w_->AddObject("ActAddRect");
        w_->NewImage();
        const TSceneBitmap& pic = w_->RootBitmap();
        ASSERT_EQ(pic.Width(), 10);
        ASSERT_EQ(pic.Height(), 7);
        EXPECT_EQ(pic.Pixel(0, 0), c.atOrigin);
        EXPECT_EQ(pic.Pixel(1, 0), c.atOneZero);
        EXPECT_EQ(pic.Pixel(2, 0), c.atTwoZero);
        // A picture fill repeats the 2 × 2 tile, so pixel (9, 6) matches tile pixel (1, 0). A
        // colour fill matches everywhere, and no fill leaves transparent white.
        EXPECT_EQ(pic.Pixel(9, 6),
                  c.atOrigin == 0x00FFFFFFu ? 0x00FFFFFFu : pic.Pixel(9 % 2, 6 % 2));
        EXPECT_TRUE(w_->Objects().empty());
        EXPECT_EQ(w_->SourcePicture().Image(), pic.Image());
        EXPECT_EQ(w_->Selected(), nullptr);
        // The snapshot made before the loop stays the only one: New replaces the document, clears
        // objects and selection, and keeps the history as it was.
        EXPECT_EQ(w_->UndoCount(), 1);
    }
    // A cancelled dialog changes nothing.
    ext.dialogs.chooseBackground = [](QWidget*, int, int) {
        // An empty optional means the dialog was cancelled, so the picture must stay exactly as it
        // was.
        return std::optional<TNewPictureChoice>();
    };
    const QImage before = w_->RootBitmap().Image();
    w_->NewImage();
    EXPECT_EQ(w_->RootBitmap().Image(), before);
}

// The screen capture's write: objects go, the canvas takes the picture's size and is
// centred; the source picture and the history stay.
TEST_F(EditorCommands, WritingRootBitmapReplacesThePictureOnly) {
    w_->LoadDocument(Picture(30, 20), true);
    ASSERT_TRUE(w_->PrepareEdit());
    w_->AddObject("ActAddText");
    const QImage source = w_->SourcePicture().Image();
    // SetRootBitmap drops the text object, resizes the canvas to 100 × 50 and centres it in the
    // designer root. It also selects the canvas, while the source picture and the one snapshot
    // stay.
    w_->SetRootBitmap(Picture(100, 50, 0xFF000000u));
    EXPECT_EQ(w_->RootBitmap().Width(), 100);
    EXPECT_TRUE(w_->Objects().empty());
    EXPECT_EQ(Canvas().Width(), 100);
    EXPECT_EQ(Canvas().Height(), 50);
    EXPECT_DOUBLE_EQ(Canvas().X(), (w_->DesignerRoot()->Width() - 100) / 2);
    EXPECT_DOUBLE_EQ(Canvas().Y(), (w_->DesignerRoot()->Height() - 50) / 2);
    EXPECT_EQ(w_->Selected(), &Canvas());
    EXPECT_EQ(w_->SourcePicture().Image(), source);
    EXPECT_EQ(w_->UndoCount(), 1);
}

TEST_F(EditorCommands, OpenedPhotoKeepsItsMetadataThroughAnEditAndSave) {
    const std::string dir = temp_.path().toStdString() + "/";
    const TPhotoMetadata m = testfixtures::FullMetadata(6);
    TBitmap32 stored(40, 20, 0xFF336699u);
    // The stored pixels are 40 × 20, but the fixture's metadata makes the picture open as 20 × 40.
    SaveJpegFile(dir + "phone.jpg", stored, &m);
    w_->LoadDroppedFiles({dir + "phone.jpg"}); // as "Open with" does
    EXPECT_EQ(w_->RootBitmap().Width(), 20);   // shown upright
    EXPECT_EQ(w_->RootBitmap().Height(), 40);
    w_->Select(&Canvas());
    w_->FlipHorizontal();
    for (const char* name : {"edited.jpg", "edited.png"}) {
        // name[7] is the first letter of the extension, so the .jpg name uses filter 2 and the
        // .png name uses filter 1. Both files must carry the metadata as MetadataForSave prepares
        // it.
        log_.saveAnswers.push_back(std::make_pair(dir + name, name[7] == 'j' ? 2 : 1));
        w_->SavePicture();
        EXPECT_EQ(ReadPhotoMetadataFile(dir + name), MetadataForSave(m)) << name;
    }
    // A new picture starts without the photo's blocks.
    w_->LoadDocument(Picture(30, 20), true);
    log_.saveAnswers.push_back(std::make_pair(dir + "new.jpg", 2));
    w_->SavePicture();
    EXPECT_TRUE(ReadPhotoMetadataFile(dir + "new.jpg").Empty());
}

TEST_F(EditorCommands, PictureThatCannotOpenIsNamedInTheStatusLine) {
    const std::string dir = temp_.path().toStdString() + "/";
    QFile damaged(QString::fromStdString(dir + "damaged.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A short header followed by 50 filler bytes, which the loader must report as damaged rather
    // than as a non-picture.
    damaged.write(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + QByteArray(50, '\x11'));
    damaged.close();
    QFile text(QString::fromStdString(dir + "notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words");
    text.close();
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {dir + "damaged.jpg", "damaged.jpg: the file is damaged"},
        {dir + "notes.png", "notes.png: it is not a picture"},
        {dir + "missing.png", "missing.png: the file does not exist"},
        {temp_.path().toStdString(), "it is a folder"},
    };
    const TSceneBitmap before = w_->RootBitmap();
    // Each failure names the file and the reason in the status label, and leaves the picture
    // unchanged. The folder case checks only the reason.
    for (const auto& c : cases) {
        w_->LoadDroppedFiles({c.file});
        const QString status = w_->findChild<QLabel*>("txtInfo")->text();
        EXPECT_TRUE(status.contains(c.why)) << status.toStdString();
        EXPECT_EQ(w_->RootBitmap().Image(), before.Image());
    }
    EXPECT_TRUE(log_.warnings.empty()); // no message box
}
