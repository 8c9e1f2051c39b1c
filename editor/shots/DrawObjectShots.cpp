// Pictures of the Draw Object window for a person to look at: every kind over a
// photo with two selected, the grid with nested rows and swatches, the Add menu and
// the rotate window. Runs only with PIXMORA_SHOT_DIR set (under a virtual X server);
// PIXMORA_SHOT_PHOTO names the photo.
#include <QClipboard> // before the support headers, which use it

#include "DrawObjectGrid.h"
#include "DrawObjectLayers.h"
#include "DrawObjectWindow.h"
#include "EditorTestSupport.h"
#include "ImageView.h"
#include "PictureCodec.h"
#include "TfrmRotateObject.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

using namespace pixmora;

namespace {

QString ShotDir() {
    return qEnvironmentVariable("PIXMORA_SHOT_DIR");
}

void GrabScreen(QWidget& w, const QString& name) {
    QTest::qWait(400);
    const QRect r = w.frameGeometry();
    w.screen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .save(QDir(ShotDir()).filePath("drawobject-" + name + ".png"));
}

} // namespace

TEST(DrawObjectShots, Window) {
    if (ShotDir().isEmpty()) GTEST_SKIP();
    TSceneBitmap photo;
    const QString photoName = qEnvironmentVariable("PIXMORA_SHOT_PHOTO");
    if (photoName.isEmpty() || !LoadPictureFile(photoName.toStdString(), photo))
        photo = test::Picture(800, 500);
    TBitmap32 picture;
    photo.AssignTo(picture);

    // A small graphic for the graphic kind.
    QTemporaryDir dir;
    const QString graphic = dir.path() + "/graphic.png";
    photo.Image().scaled(160, 100).save(graphic);

    TfrmSpecialObj d;
    d.Prompts().openPicture = [&](QWidget*, const std::string&) { return graphic.toStdString(); };
    d.resize(1180, 720);
    d.move(10, 10);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.SetWorkPicture(&picture);
    const QPoint spots[kDrawKindCount] = {{30, 30},   {200, 40},  {380, 40},  {560, 40},
                                          {740, 40},  {30, 200},  {200, 220}, {380, 200},
                                          {560, 200}, {740, 200}, {30, 360},  {200, 360}};
    std::vector<TSceneObject*> added;
    for (int k = 0; k < kDrawKindCount; ++k) {
        d.PreparePopup(d.Image()->BitmapToControl(spots[k]));
        if (TSceneObject* o = d.AddObject(TDrawKind(k))) added.push_back(o);
        d.EndPopup();
    }
    ASSERT_GE(added.size(), 2u);
    // Two selected: no grid.
    d.Select(added[3]);
    d.Select(added[4], true);
    GrabScreen(d, "kinds-two-selected");
    // One selected: the grid with its nested rows.
    d.Select(added[3]);
    GrabScreen(d, "grid");

    // The Add menu, opened from the menu bar.
    QMenu* add = d.MenuBar()->findChild<QMenu*>("mnuAdd");
    QTimer::singleShot(300, [&] {
        GrabScreen(d, "add-menu");
        add->close();
    });
    add->exec(
        d.MenuBar()->mapToGlobal(d.MenuBar()->actionGeometry(add->menuAction()).bottomLeft()));

    // The rotate window next to the object.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmRotateObject*>(QApplication::activeModalWidget());
        if (!w) return;
        w->move(d.frameGeometry().topLeft() + QPoint(420, 160));
        w->Slider()->setValue(30);
        QTest::qWait(400);
        const QRect r = d.frameGeometry();
        d.screen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(QDir(ShotDir()).filePath("drawobject-rotate.png"));
        w->reject();
    });
    d.RotateFocused();
}
