#pragma once
// TScene: the widget that shows one object tree and, in design mode, lets the user
// select, move, resize and rotate objects with handles.
//
//   TScene scene;                                   // root: a TBackgroundObject
//   auto* canvas = scene.Root()->Add<TImageObject>();
//   auto* rect = canvas->Add<TRectangleObject>();
//   rect->SetBounds(10, 10, 200, 80);
//   scene.SetDesignMode(true);
//   scene.SetSelected(rect);                         // fires onSelectionChanged
//
// Scene coordinates are the widget's logical pixels. The root is positioned in them
// like any object; by default it is kept at (0, 0) with the widget's size.
//
// Design mode: a left press selects the topmost hit-testable object under the
// pointer (the deepest one; the root when nothing else is hit) and dragging moves it;
// the eight handles resize it, the round handle above it rotates it (Rotatable()
// objects; Shift snaps to 15 degrees). Locked objects can be selected but not
// changed. While moving or resizing, edges and centres snap to the edges and centres
// of the sibling objects and of the parent (SetSnapToObjects) and to the grid
// (SetSnapToGrid); Alt suspends snapping. Arrow keys move the selection by 1, with
// Shift by 10; other keys are left to the window.
// A right press selects the object under the pointer and opens its context menu.
//
// Outside design mode the mouse goes to the objects (TSceneObject::onMouseDown ...),
// selection rectangles and buttons handle it themselves.
#include "SceneEffects.h"
#include "SceneObject.h"
#include "SceneObjects.h"
#include "SceneRender.h"
#include "SceneShapes.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace pixmora {

class TScene : public QWidget {
    Q_OBJECT
public:
    explicit TScene(QWidget* parent = nullptr);
    ~TScene() override;

    // --- tree ---
    TSceneObject* Root() const { return root_.get(); }
    // Replaces the root (the old tree is deleted; the selection is cleared silently).
    void SetRoot(std::unique_ptr<TSceneObject> root);
    // Keep the root at (0, 0) sized to the widget (default true).
    bool RootFillsView() const { return rootFills_; }
    void SetRootFillsView(bool v);
    // The topmost visible, hit-testable object under a scene point (deepest first;
    // effects never), or nullptr.
    TSceneObject* ObjectAt(QPointF scenePos) const;

    // --- design mode and selection ---
    bool DesignMode() const { return designMode_; }
    void SetDesignMode(bool on);
    TSceneObject* Selected() const { return selected_; }
    // Selects `obj` (or nothing) and repaints; fires onSelectionChanged only when the
    // selection really changes.
    void SetSelected(TSceneObject* obj);

    // --- snapping in design mode ---
    bool SnapToObjects() const { return snapObjects_; }
    void SetSnapToObjects(bool v) { snapObjects_ = v; }
    bool SnapToGrid() const { return snapGrid_; }
    void SetSnapToGrid(bool v) { snapGrid_ = v; }
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool v);
    double GridSize() const { return gridSize_; }
    void SetGridSize(double s);
    double SnapDistance() const { return snapDistance_; } // in widget pixels
    void SetSnapDistance(double d) { snapDistance_ = d; }

    // Schedules a repaint (setters of objects call it themselves).
    void Repaint();
    // Draws the whole scene as the widget shows it (design decorations included when
    // `decorations`) with the painter's current transform as the scene-to-device map.
    void PaintScene(QPainter& p, const QRectF& sceneClip, bool decorations) const;

    // --- callbacks ---
    std::function<void(TSceneObject* selected)> onSelectionChanged;
    std::function<void(TSceneObject& obj)> onDesignDoubleClick;
    // The user asked for a context menu on `obj` (nullptr: none under the pointer);
    // add actions to `menu`; the scene shows it when it is not empty.
    std::function<void(TSceneObject* obj, QMenu& menu)> onContextMenu;
    // Files dragged over `obj` (nullptr: none under the pointer): return true to accept.
    std::function<bool(TSceneObject* obj, const std::vector<std::string>& files)> onDragOver;
    std::function<void(TSceneObject* obj, const std::vector<std::string>& files)> onDrop;
    // An object was moved, resized, rotated or nudged by the user in design mode
    // (fired once when the gesture ends).
    std::function<void(TSceneObject& obj)> onObjectChanged;

    // Internal: an object of this scene is about to leave the tree.
    void ForgetSubtree(TSceneObject* subtree);

    QSize sizeHint() const override { return {640, 480}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    struct Private;
    friend struct Private;
    std::unique_ptr<Private> d_;
    std::unique_ptr<TSceneObject> root_;
    TSceneObject* selected_ = nullptr;
    bool designMode_ = false;
    bool rootFills_ = true;
    bool snapObjects_ = true, snapGrid_ = false, showGrid_ = false;
    double gridSize_ = 10, snapDistance_ = 6;
};

} // namespace pixmora
