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

// A group dragged with the mouse in steps, each painted on the screen as it came:
// nothing of the objects or their handles may stay behind where they were.
TEST(DrawObjectShots, GroupMove) {
    if (ShotDir().isEmpty()) GTEST_SKIP();
    TBitmap32 picture;
    test::Picture(800, 500).AssignTo(picture);
    TfrmSpecialObj d;
    d.Prompts().openPicture = [](QWidget*, const std::string&) { return std::string(); };
    d.resize(1180, 720);
    d.move(10, 10);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.SetWorkPicture(&picture);
    std::vector<TSceneObject*> added;
    for (int i = 0; i < 40; ++i) {
        const QPoint at(30 + (i % 8) * 90, 30 + (i / 8) * 85);
        d.PreparePopup(d.Image()->BitmapToControl(at));
        if (TSceneObject* o = d.AddObject(TDrawKind((i + 1) % kDrawKindCount))) added.push_back(o);
        d.EndPopup();
    }
    ASSERT_GE(added.size(), 12u);
    d.ClearSelection();
    for (std::size_t i = 0; i < added.size(); i += 4)
        d.Select(added[i], true);
    QTest::qWait(300);
    TImgView32* view = d.Image();
    const QPoint from = view->BitmapToControl(added[0]->BoundsInParent().center().toPoint());
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 12; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(7 * i, 5 * i)),
                         view->mapToGlobal(QPointF(from + QPoint(7 * i, 5 * i))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QTest::qWait(40);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(84, 60));
    GrabScreen(d, "group-moved");
    // The same view painted whole with every object drawn anew shows the same.
    const auto grabView = [&] {
        QTest::qWait(300);
        const QPoint at = view->mapToGlobal(QPoint(0, 0));
        return d.screen()
            ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = grabView();
    for (int i = 0; i < d.ObjectCount(); ++i)
        d.LayerOf(d.Object(i))->ForgetDrawing();
    view->repaint();
    const QImage redrawn = grabView();
    EXPECT_EQ(shown, redrawn);
}
