// The scene widget driven by synthetic input: selection, handles, snapping, keys,
// callbacks and the mouse outside design mode.
#include "Scene.h"

#include <QContextMenuEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

class SceneWidget : public ::testing::Test {
protected:
    void SetUp() override {
        scene.resize(400, 300);
        scene.SetDesignMode(true);
        a = scene.Root()->Add<TRectangleObject>();
        a->SetBounds(50, 50, 100, 60);
        b = scene.Root()->Add<TRectangleObject>();
        b->SetBounds(200, 50, 100, 60);
        scene.onSelectionChanged = [this](TSceneObject* o) { selections.push_back(o); };
        scene.onObjectChanged = [this](TSceneObject& o) { changed.push_back(&o); };
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(&scene, Qt::LeftButton, mods, from);
        // QTest::mouseMove carries no modifiers: send the moves ourselves.
        for (QPoint p : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), scene.mapToGlobal(QPointF(p)),
                             Qt::NoButton, Qt::LeftButton, mods);
            QApplication::sendEvent(&scene, &move);
        }
        QTest::mouseRelease(&scene, Qt::LeftButton, mods, to);
    }
    TScene scene;
    TRectangleObject* a = nullptr;
    TRectangleObject* b = nullptr;
    std::vector<TSceneObject*> selections;
    std::vector<TSceneObject*> changed;
};

TEST_F(SceneWidget, SelectingFiresOnlyOnRealChanges) {
    scene.SetSelected(a);
    scene.SetSelected(a);
    EXPECT_EQ(selections, std::vector<TSceneObject*>{a});
    scene.SetSelected(nullptr);
    scene.SetSelected(nullptr);
    EXPECT_EQ(selections, (std::vector<TSceneObject*>{a, nullptr}));
    // Deleting the selected object leaves no dangling selection.
    scene.SetSelected(b);
    scene.Root()->RemoveChild(b).reset();
    EXPECT_EQ(scene.Selected(), nullptr);
    EXPECT_EQ(selections.back(), nullptr);
    scene.SetSelected(a);
    scene.Root()->DeleteChildren();
    EXPECT_EQ(scene.Selected(), nullptr);
}

TEST_F(SceneWidget, ClickSelectsTheTopmostObjectOrTheRoot) {
    auto* top = scene.Root()->Add<TEllipseObject>();
    top->SetBounds(60, 60, 20, 20);
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(70, 70));
    EXPECT_EQ(scene.Selected(), top);
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(120, 100));
    EXPECT_EQ(scene.Selected(), a);
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(10, 280));
    EXPECT_EQ(scene.Selected(), scene.Root());
    top->SetHitTest(false); // the mouse goes through it
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(70, 70));
    EXPECT_EQ(scene.Selected(), a);
    EXPECT_TRUE(changed.empty()); // clicks without movement change nothing
}

TEST_F(SceneWidget, DragMovesInParentUnits) {
    // Inside a canvas zoomed to 50 %, 20 screen pixels are 40 units.
    auto* canvas = scene.Root()->Add<TImageObject>();
    canvas->SetBounds(0, 0, 800, 600);
    canvas->SetScale(0.5);
    auto* r = canvas->Add<TRectangleObject>();
    r->SetBounds(100, 100, 40, 40);
    scene.SetSnapToObjects(false);
    Drag(QPoint(60, 60), QPoint(80, 70));
    EXPECT_EQ(scene.Selected(), r);
    EXPECT_EQ(r->Position(), QPointF(140, 120));
    EXPECT_EQ(changed, std::vector<TSceneObject*>{r});
}

TEST_F(SceneWidget, CornerAndSideHandlesResizeKeepingTheOppositeSide) {
    scene.SetSnapToObjects(false);
    scene.SetSelected(a);
    Drag(QPoint(150, 110), QPoint(170, 130)); // bottom-right handle
    EXPECT_EQ(a->Position(), QPointF(50, 50));
    EXPECT_EQ(a->Width(), 120);
    EXPECT_EQ(a->Height(), 80);
    Drag(QPoint(50, 90), QPoint(30, 90)); // left side handle
    EXPECT_EQ(a->Position(), QPointF(30, 50));
    EXPECT_EQ(a->Width(), 140);
    EXPECT_EQ(a->Height(), 80);
    // Shift keeps the aspect ratio on a corner.
    Drag(QPoint(170, 130), QPoint(240, 135), Qt::ShiftModifier);
    EXPECT_NEAR(a->Width() / a->Height(), 140.0 / 80.0, 1e-9);
    EXPECT_EQ(changed.size(), 3u);
}

TEST_F(SceneWidget, ResizingARotatedObjectKeepsItsAnchorInPlace) {
    scene.SetSnapToObjects(false);
    a->SetRotation(30);
    scene.SetSelected(a);
    const QPointF anchor = a->MapToScene(QPointF(0, 0)); // top-left stays
    const QPointF handle = a->MapToScene(QPointF(100, 60));
    Drag(handle.toPoint(), handle.toPoint() + QPoint(15, 25));
    const QPointF after = a->MapToScene(QPointF(0, 0));
    EXPECT_NEAR(after.x(), anchor.x(), 1e-6);
    EXPECT_NEAR(after.y(), anchor.y(), 1e-6);
    EXPECT_GT(a->Width(), 100);
    EXPECT_EQ(a->Rotation(), 30);
}

TEST_F(SceneWidget, RotationHandleTurnsAboutTheCentre) {
    scene.SetSelected(a);
    // The round handle sits 24 pixels above the top edge's middle (100, 50).
    const QPointF centre = a->MapToScene(a->LocalRect().center());
    Drag(QPoint(100, 26), QPoint(200, int(centre.y())));
    EXPECT_NEAR(a->Rotation(), 90, 1.0);
    const QPointF c2 = a->MapToScene(a->LocalRect().center());
    EXPECT_NEAR(c2.x(), centre.x(), 1e-6);
    a->SetRotatable(false); // no rotation handle: the press selects what is under it
    a->SetRotation(0);
    Drag(QPoint(100, 26), QPoint(200, 80));
    EXPECT_EQ(a->Rotation(), 0);
}

TEST_F(SceneWidget, MovingSnapsToSiblingEdgesUnlessAltIsHeld) {
    // a's right edge (150) dragged to 197 comes within 6 pixels of b's left edge (200).
    Drag(QPoint(100, 80), QPoint(147, 83));
    EXPECT_EQ(a->X(), 100); // right edge on 200
    EXPECT_EQ(a->Y(), 50);  // top snapped back onto b's top
    Drag(QPoint(150, 80), QPoint(153, 90), Qt::AltModifier);
    EXPECT_EQ(a->X(), 103);
    EXPECT_EQ(a->Y(), 60);
    // The parent's edges count too: the left edge near 0 goes to 0.
    scene.SetSelected(a);
    Drag(QPoint(150, 80), QPoint(50, 100));
    EXPECT_EQ(a->X(), 0);
}

TEST_F(SceneWidget, ResizeSnapsTheMovingEdge) {
    scene.SetSelected(a);
    Drag(QPoint(150, 80), QPoint(196, 80)); // right handle to 4 pixels before b
    EXPECT_EQ(a->X(), 50);
    EXPECT_EQ(a->Width(), 150);
}

TEST_F(SceneWidget, ArrowKeysNudgeTheSelection) {
    scene.SetSelected(a);
    QTest::keyClick(&scene, Qt::Key_Right);
    QTest::keyClick(&scene, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&scene, Qt::Key_Up);
    EXPECT_EQ(a->Position(), QPointF(51, 59));
    EXPECT_EQ(changed.size(), 3u);
    a->SetLocked(true);
    QTest::keyClick(&scene, Qt::Key_Left);
    EXPECT_EQ(a->Position(), QPointF(51, 59));
    scene.SetSelected(scene.Root());
    QTest::keyClick(&scene, Qt::Key_Left);
    EXPECT_EQ(scene.Root()->Position(), QPointF(0, 0));
}

TEST_F(SceneWidget, LockedObjectsAreSelectedButNotMoved) {
    a->SetLocked(true);
    Drag(QPoint(100, 80), QPoint(130, 100));
    EXPECT_EQ(scene.Selected(), a);
    EXPECT_EQ(a->Position(), QPointF(50, 50));
    EXPECT_TRUE(changed.empty());
}

TEST_F(SceneWidget, DoubleClickContextMenuAndDrop) {
    std::vector<TSceneObject*> dbl, menu, dropped;
    std::vector<std::string> files;
    scene.onDesignDoubleClick = [&](TSceneObject& o) { dbl.push_back(&o); };
    scene.onContextMenu = [&](TSceneObject* o, QMenu&) { menu.push_back(o); };
    scene.onDragOver = [&](TSceneObject* o, const std::vector<std::string>&) { return o == b; };
    scene.onDrop = [&](TSceneObject* o, const std::vector<std::string>& f) {
        dropped.push_back(o);
        files = f;
    };
    QTest::mouseDClick(&scene, Qt::LeftButton, {}, QPoint(250, 80));
    EXPECT_EQ(dbl, std::vector<TSceneObject*>{b});

    QContextMenuEvent ce(QContextMenuEvent::Mouse, QPoint(100, 80),
                         scene.mapToGlobal(QPoint(100, 80)));
    QApplication::sendEvent(&scene, &ce);
    EXPECT_EQ(menu, std::vector<TSceneObject*>{a});
    EXPECT_EQ(scene.Selected(), a); // the menu is about the selected object

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/one.png"), QUrl::fromLocalFile("/tmp/two.jpg")});
    QDragEnterEvent enterA(QPoint(100, 80), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&scene, &enterA);
    EXPECT_FALSE(enterA.isAccepted());
    QDragEnterEvent enterB(QPoint(250, 80), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&scene, &enterB);
    EXPECT_TRUE(enterB.isAccepted());
    QDropEvent drop(QPointF(250, 80), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&scene, &drop);
    EXPECT_EQ(dropped, std::vector<TSceneObject*>{b});
    EXPECT_EQ(files, (std::vector<std::string>{"/tmp/one.png", "/tmp/two.jpg"}));
}

TEST_F(SceneWidget, OutsideDesignModeObjectsGetTheMouse) {
    scene.SetDesignMode(false);
    std::vector<QPointF> downs, moves;
    int clicks = 0;
    a->onMouseDown = [&](TSceneObject&, const TSceneMouseEvent& e) { downs.push_back(e.localPos); };
    a->onMouseMove = [&](TSceneObject&, const TSceneMouseEvent& e) { moves.push_back(e.localPos); };
    a->onClick = [&](TSceneObject&) { ++clicks; };
    QTest::mousePress(&scene, Qt::LeftButton, {}, QPoint(60, 70));
    QTest::mouseMove(&scene, QPoint(300, 290)); // captured: still goes to a
    QTest::mouseRelease(&scene, Qt::LeftButton, {}, QPoint(300, 290));
    EXPECT_EQ(downs, std::vector<QPointF>{QPointF(10, 20)});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), QPointF(250, 240));
    EXPECT_EQ(clicks, 0); // released elsewhere
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(60, 70));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene.Selected(), nullptr); // no selection outside design mode

    int buttonClicks = 0;
    auto* button = scene.Root()->Add<TButtonObject>();
    button->SetBounds(300, 200, 80, 24);
    button->onClick = [&](TSceneObject&) { ++buttonClicks; };
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(340, 210));
    EXPECT_EQ(buttonClicks, 1);
    button->SetEnabled(false);
    QTest::mouseClick(&scene, Qt::LeftButton, {}, QPoint(340, 210));
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(SceneWidget, SelectionRectangleStaysInsideItsLimit) {
    scene.SetDesignMode(false);
    auto* sel = scene.Root()->Add<TSelectionObject>();
    sel->SetBounds(100, 100, 50, 40);
    sel->SetLimit(QRectF(50, 50, 200, 150)); // right 250, bottom 200
    int tracks = 0;
    sel->onTrack = [&](TSelectionObject&) { ++tracks; };
    Drag(QPoint(125, 120), QPoint(400, 400)); // body: moved into the corner
    EXPECT_EQ(sel->Position(), QPointF(200, 160));
    EXPECT_EQ(sel->Width(), 50);
    Drag(QPoint(200, 180), QPoint(0, 180)); // left handle: stops at the limit
    EXPECT_EQ(sel->X(), 50);
    EXPECT_EQ(sel->Width(), 200);
    Drag(QPoint(50, 180), QPoint(260, 180)); // and keeps its minimum size
    EXPECT_EQ(sel->Width(), sel->MinSize());
    EXPECT_GT(tracks, 3);
    sel->SetBounds(0, 0, 500, 10);
    sel->KeepInside();
    EXPECT_EQ(sel->BoundsInParent(), QRectF(50, 50, 200, 10));
}

TEST_F(SceneWidget, DesignHideAndInvisibleObjectsAreNotHit) {
    b->SetDesignHide(true);
    EXPECT_EQ(scene.ObjectAt(QPointF(250, 80)), scene.Root());
    scene.SetDesignMode(false);
    EXPECT_EQ(scene.ObjectAt(QPointF(250, 80)), b);
    b->SetVisible(false);
    EXPECT_EQ(scene.ObjectAt(QPointF(250, 80)), scene.Root());
}

} // namespace
} // namespace pixmora

namespace pixmora {
namespace {

// A scene inside a window below other widgets is painted into the window's buffer at
// its offset: objects drawn through a layer (effects, blur shapes) must land where the
// plain ones do, not shifted by that offset again or cut off near the bottom.
TEST(SceneInWindow, LayeredObjectsLandInPlace) {
    QWidget window;
    window.resize(300, 260);
    auto* scene = new TScene(&window);
    scene->setGeometry(0, 100, 300, 160);
    auto* plain = scene->Root()->Add<TRectangleObject>();
    plain->SetBounds(10, 100, 40, 40);
    plain->SetFillColor(0xFFFF0000);
    plain->SetStroke(TSceneBrush::None());
    auto* layered = scene->Root()->Add<TRectangleObject>();
    layered->SetBounds(100, 100, 40, 40);
    layered->SetFillColor(0xFF0000FF);
    layered->SetStroke(TSceneBrush::None());
    layered->Add<TShadowEffect>()->SetEnabled(false); // present: drawn through a layer
    layered->SetOpacity(0.999);
    auto* soft = scene->Root()->Add<TBlurRectangleObject>();
    soft->SetBounds(200, 90, 60, 60);
    soft->SetFillColor(0xFF00FF00);
    // On screen, and at 200 % where the layers are made in device pixels.
    for (const double dpr : {1.0, 2.0}) {
        QImage shot(QSize(300, 260) * dpr, QImage::Format_ARGB32);
        shot.setDevicePixelRatio(dpr);
        shot.fill(Qt::white);
        window.render(&shot);
        auto at = [&](int x, int y) { return shot.pixelColor(int(x * dpr), int(y * dpr)); };
        // Window coordinates: scene y + 100.
        EXPECT_EQ(at(30, 220), QColor(255, 0, 0)) << dpr;
        EXPECT_EQ(at(120, 220).blue(), 255) << dpr;
        EXPECT_LT(at(120, 220).red(), 10) << dpr;
        EXPECT_EQ(at(160, 220), at(80, 180)) << dpr; // nothing drawn twice as large
        EXPECT_GT(at(230, 220).green(), 200) << dpr;
        EXPECT_LT(at(230, 220).red(), 60) << dpr;
    }
}

} // namespace
} // namespace pixmora
