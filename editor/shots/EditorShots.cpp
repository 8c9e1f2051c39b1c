// Developer screenshots (not part of the suite): runs only with PIXMORA_SHOT_DIR set.
#include "EditorTestSupport.h"
#include "Language.h"
#include "PictureCodec.h"
#include "PixelOps.h"
#if __has_include("AssetPacks.h")
#include "AssetPacks.h"
#include "PicturesPage.h"
#define HAVE_ASSETS 1
#endif
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
using namespace pixmora;

TEST(Shots, Editor) {
    // The shot directory is the only switch: when it is unset the test skips, so ordinary suite
    // runs never open the window or write files.
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    // An optional suffix appended to every file name, so several runs can write into one directory
    // without overwriting each other.
    const QString tag = qEnvironmentVariable("PIXMORA_SHOT_TAG");
    TfrmPicDesigner w;
    // Every yes/no question the editor asks is answered yes, so no modal box stops the script.
    w.Prompts().query = [](QWidget*, const std::string&) { return true; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Waits 700 ms for painting to settle, then grabs the screen area of the window frame, widened
    // to cover `extra` (a menu or popup that is a separate window), and saves it as
    // dir/name+tag.png.
    auto grab = [&](const QString& name, QWidget* extra = nullptr) {
        QTest::qWait(700);
        QRect r = w.frameGeometry();
        if (extra) r = r.united(extra->frameGeometry());
        QPixmap pm = w.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
        pm.save(dir + "/" + name + tag + ".png");
    };
    QTest::qWait(1500);
    grab("editor-empty");
    TSceneBitmap photo;
    // The photo comes from a fixed path; if it is absent the test fails here rather than shooting
    // an empty canvas.
    ASSERT_TRUE(LoadPictureFile("/tmp/shots/photo.jpg", photo));
    w.LoadDocument(photo, true);
    w.Select(w.RootImage());
    w.AutoZoomCanvas();
    int k = 0;
    // One canvas position per placed object, used in order by place(): twelve added objects, plus
    // the symbol when asset packs are built in, use all thirteen rows.
    const int pos[][2] = {{40, 40},   {330, 30},  {40, 200},  {40, 300},  {620, 40},
                          {620, 170}, {300, 420}, {560, 330}, {760, 300}, {760, 440},
                          {250, 180}, {40, 420},  {560, 460}};
    // Moves whatever is selected, so it must follow each Add call while that call's new object is
    // still the selection.
    auto place = [&] {
        TSceneObject* o = w.Selected();
        o->SetPosition(pos[k][0], pos[k][1]);
        ++k;
    };
    w.AddObject("ActAddText");
    place();
    // AddImage asks for a file through this prompt; returning a fixed path skips the file dialog.
    w.Prompts().openPicture = [](QWidget*, const std::string&) {
        return std::string("/tmp/shots/small.jpg");
    };
    w.AddImage();
    place();
    w.AddObject("ActAddBlurRectangle");
    place();
    w.AddObject("ActAddBlurRound");
    place();
    w.AddObject("ActAddRect");
    place();
    w.AddObject("ActAddCircle");
    place();
    w.AddObject("ActAddLine");
    place();
    w.AddObject("ActAddArrow");
    place();
    w.AddObject("ActAddRoundPop");
    place();
    w.AddObject("ActAddRectPop");
    place();
    // Resizes the bubble that was just placed, which is still selected.
    w.Selected()->SetSize(150, 120);
    w.AddObject("ActAddCloudPop");
    place();
    w.Selected()->SetSize(150, 120);
    w.AddObject("ActAddStarPop");
    place();
    w.Selected()->SetSize(140, 120);
#ifdef HAVE_ASSETS
    // Built only when the asset headers exist; with no symbol lists the symbol and its thirteenth
    // position are skipped.
    auto symbols = ReadSymbolLists();
    if (!symbols.empty()) {
        w.AddSymbolPath(symbols[5]);
        place();
    }
#endif
    // Gives the first object a shadow, then refits the canvas so the grown scene is fully in view.
    w.Objects()[0]->Add<TShadowEffect>();
    w.AutoZoomCanvas();
    w.Select(w.Objects()[4]);
    auto* pages = w.findChild<QTabWidget*>("PageRight");
    pages->setCurrentIndex(1);
    // Showing tab 1 makes the pictures page busy; the shot waits up to 30 s so the page is not
    // captured half-filled.
    QTRY_VERIFY_WITH_TIMEOUT(!w.PicturesPage()->Busy(), 30000);
    grab("editor-objects");
    // The pictures page filled from three of the packs.
    auto* packs = w.findChild<QComboBox*>("cmbAddPicture");
    for (const char* pack : {"Hat", "Glasses", "Blush"}) {
        const int i = packs->findText(pack);
        // A pack missing from the combo is skipped instead of failing the run.
        if (i < 0) continue;
        w.PicturesPage()->Choose(i);
        QTRY_VERIFY_WITH_TIMEOUT(!w.PicturesPage()->Busy(), 30000);
        // The window itself, not the screen: sharp at any scale factor.
        QTest::qWait(700);
        w.grab().save(dir + "/editor-pictures-" + pack + tag + ".png");
    }
    // Desaturates the work image through the dialog path, giving the compare tab an edit to show;
    // it is undone right after that shot.
    w.Document().RunWorkImageDialog([](TBitmap32& work) {
        Desaturate(work);
        return true;
    });
    pages->setCurrentIndex(2);
    grab("editor-compare");
    w.UndoLastEdit();
    pages->setCurrentIndex(1);
    w.Select(w.RootImage());
    w.Crop();
    grab("editor-crop");
    // Cancelling leaves the picture uncropped for the menu shots that follow.
    w.CropCancel();
    QMenu* edit = w.findChild<QMenu*>("mnuEdit");
    QAction* editAction = edit->menuAction();
    // Activating the menu's action on the bar opens its drop-down; the grab is widened by the menu
    // because it is its own window.
    w.menuBar()->setActiveAction(editAction);
    grab("editor-menu-edit", edit);
    // Closed before the next menu opens, so only one drop-down is on screen at a time.
    edit->hide();
    QMenu* adjust = w.findChild<QMenu*>("mnuAdjust");
    w.menuBar()->setActiveAction(adjust->menuAction());
    grab("editor-menu-adjust", adjust);
    adjust->hide();
    pages->setCurrentIndex(1);
    w.findChild<QComboBox*>("cmbAddPicture")->setCurrentIndex(0);
    QMenu ctx;
    // The scene fills ctx with its entries for the first object; popup() does not block, so the
    // test can grab and then hide it.
    w.Scene()->onContextMenu(w.Objects()[0], ctx);
    ctx.popup(w.Scene()->mapToGlobal(QPoint(200, 150)));
    grab("editor-context", &ctx);
    ctx.hide();
    w.close();
}

// The picture after Add Shadow, fitted into the window.
TEST(Shots, EditorShadow) {
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    TfrmPicDesigner w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TSceneBitmap photo;
    // If the photo is missing, a 640×420 gradient stands in: the first channel follows x, the
    // second follows y and the third stays 160, e.g. x = 320 gives 320 × 255 / 640 = 127.
    if (!LoadPictureFile("/tmp/shots/photo.jpg", photo)) {
        photo.SetSize(640, 420);
        for (int y = 0; y < photo.Height(); ++y)
            for (int x = 0; x < photo.Width(); ++x)
                photo.SetPixel(x, y, Color32(uint8_t(x * 255 / 640), uint8_t(y * 255 / 420), 160));
    }
    w.LoadDocument(photo, true);
    w.AddShadow();
    // Fitting after AddShadow keeps the whole shadowed picture in the window for the grab.
    w.AutoZoomCanvas();
    QTest::qWait(700);
    w.grab().save(dir + "/editor-shadow" + qEnvironmentVariable("PIXMORA_SHOT_TAG") + ".png");
}
