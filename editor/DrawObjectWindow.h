#pragma once
// The Draw Object window: a second, raster-based object editor over a copy of the
// picture. The user adds drawing objects, selects, moves, sizes and rotates them,
// edits their properties in the grid, and on OK the objects are drawn into the
// picture (RenderObjects).
//
// The view `Image` shows the work picture at scale 1; its layers are one
// TDrawObjectLayer per object in painting order, then one TObjectDesigner per
// selected object, so the handles are always above every object.
#include "Bitmap32.h"
#include "DrawObjects.h"
#include "EditorHost.h"

#include <QDialog>
#include <QPoint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QToolBar;

namespace pixmora {

class TDrawObjectLayer;
class TImgView32;
class TObjInspectorDO;
class TObjectDesigner;
class TSceneObject;
struct TViewMouseEvent;

class TfrmSpecialObj : public QDialog {
    Q_OBJECT
public:
    // The rubber band selects only when at least this wide or high (control pixels).
    static constexpr int kMinBand = 5;
    // How far Extend Line moves a line's end, in picture pixels.
    static constexpr double kExtendLength = 50;

    explicit TfrmSpecialObj(QWidget* parent = nullptr);
    ~TfrmSpecialObj() override;

    // The work picture becomes a copy of `picture`; with none, a white picture the size
    // of the view less the scroll bar. The view scrolls to the top-left corner.
    void SetWorkPicture(const TBitmap32* picture);
    // Draws every object over a copy of the work picture, in layer order, at full
    // opacity and without offset, and puts the result into `bitmap`.
    void RenderObjects(TBitmap32& bitmap) const;

    // The file dialog and messages; tests replace them.
    TEditorPrompts& Prompts() { return prompts_; }

    TImgView32* Image() const { return Image_; }
    TObjInspectorDO* Inspector() const { return inspector_; }
    QAction* Action(const QString& name) const;
    QMenu* ContextMenu() const { return popup_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QToolBar* ToolRow() const { return toolRow_; }
    QLabel* StatusLabel() const { return lblStatus_; }

    // --- objects (painting order) and selection ---
    int ObjectCount() const { return int(objects_.size()); }
    TSceneObject* Object(int i) const;
    int IndexOf(const TSceneObject* object) const;
    std::vector<TSceneObject*> Selected() const; // in the order they were selected
    bool IsSelected(const TSceneObject* object) const;
    // The selected object when exactly one is selected.
    TSceneObject* Focused() const;
    TObjectDesigner* DesignerOf(const TSceneObject* object) const;
    TDrawObjectLayer* LayerOf(const TSceneObject* object) const;
    void Select(TSceneObject* object, bool add = false);
    void ClearSelection();

    // --- commands (each checks its own condition) ---
    // Where the next object lands, in picture coordinates: where the context menu
    // opened, else 20 pixels in from the visible corner.
    QPoint PopupPoint() const;
    // Records a context-menu opening at a control point and sets the enabled states.
    void PreparePopup(QPoint controlPos);
    // Forgets the context menu's point (commands come from the menu bar again).
    void EndPopup();
    // Adds an object of `kind` at the popup point; nullptr when nothing was added.
    TSceneObject* AddObject(TDrawKind kind);
    // Takes an object made elsewhere (paste, tests); it is not selected.
    TSceneObject* AdoptObject(std::unique_ptr<TSceneObject> object);
    void BringToFront();
    void SendToBack();
    void SelectAll();
    void DeleteSelected();
    void CopyObjects();
    void PasteObjects();
    void ExtendLine();
    void ChangeImage();
    void RotateFocused();
    void UpdateActions();

    // --- the rotate window's state, kept at opening ---
    struct TRotateState {
        TSceneObject* object = nullptr;
        bool hasAngle = false;
        double startValue = 0;               // the object's angle, or 0
        QPointF centre;                      // what it turns about, taken at the opening
        int applied = 0;                     // slider position last applied
        std::unique_ptr<TSceneObject> saved; // the object as it was, for Cancel
    };
    // Starts a rotation of the focused object (false when none); the rotate window
    // calls RotateTo for every slider move and EndRotate on OK (true) or Cancel.
    bool BeginRotate();
    int RotateStartValue() const { return int(std::lround(rotate_.startValue)); }
    bool RotateHasAngle() const { return rotate_.hasAngle; }
    void RotateTo(int sliderValue);
    void EndRotate(bool keep);
    // The rotate window, while it is open (tests drive it).
    QDialog* RotateWindow() const { return rotateWindow_; }

    // Refreshes the grid's values after the shown object changed.
    void RefreshInspector();

private:
    void BuildActions();
    void BuildMenus();
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);
    void SelectionChanged();
    TObjectDesigner* AddDesigner(TSceneObject* object);
    void RemoveDesigner(TSceneObject* object);
    void RebuildLayers();
    void Status(const QString& text);
    std::unique_ptr<TSceneObject> MakeObject(TDrawKind kind, QPoint at);
    bool LoadGraphic(TGraphicObject& graphic, bool sizeFromPicture);
    void DesignerMoved(TObjectDesigner& designer, QPointF totalOffset);
    void DesignerDragEnd(TObjectDesigner& designer);

    struct TEntry {
        std::unique_ptr<TSceneObject> object;
        TDrawObjectLayer* layer = nullptr;
        TObjectDesigner* designer = nullptr;
    };
    TEntry* EntryOf(const TSceneObject* object);
    const TEntry* EntryOf(const TSceneObject* object) const;

    TEditorPrompts prompts_;
    std::vector<TEntry> objects_;
    std::vector<TSceneObject*> selection_;
    std::optional<QPoint> popupPoint_; // picture coordinates
    TImgView32* Image_;
    TObjInspectorDO* inspector_;
    QSplitter* splitter_;
    QMenuBar* menuBar_;
    QToolBar* toolRow_;
    QMenu* popup_;
    QLabel* lblStatus_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    std::vector<QAction*> actions_;
    QAction* addActions_[kDrawKindCount] = {};

    // Rubber band (control coordinates) while the left button drags on empty space.
    bool banding_ = false;
    QPoint bandStart_;
    // The designer a press on an object's own layer handed the drag to.
    TObjectDesigner* forwardDrag_ = nullptr;
    // Companions of a body drag and where they started.
    std::vector<std::pair<TSceneObject*, QPointF>> companions_;

    TRotateState rotate_;
    QDialog* rotateWindow_ = nullptr;
};

// The editor's Draw Object command: the picture through the dialog, OK draws the
// objects into it, Cancel leaves it and the undo history as they were.
void RunDrawObject(TEditorHost& host);

} // namespace pixmora
