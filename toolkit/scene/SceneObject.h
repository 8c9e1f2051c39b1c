#pragma once
// The object tree of the vector scene. Every object has a box (position, width,
// height) in its parent's coordinates, a scale, a rotation about the centre of its
// scaled box, an opacity and a list of children drawn over it in order (first =
// bottom). Effects (SceneEffects.h) are children too; they decorate their parent
// instead of drawing themselves.
//
// Geometry: the object's own content is laid out in the local box (0, 0, |w|, |h|).
// Its transform into the parent is: scale (sx, sy), then rotation by Rotation()
// degrees (clockwise on screen) about the centre of the scaled box, then translation
// by Position(). A negative width or height draws the content mirrored inside the
// same box, so flipping keeps the object in place. Children are positioned in the
// parent's local coordinates, so a parent's scale zooms its children too.
//
// Every setter repaints the scene the object belongs to. Objects belong to their
// parent (std::unique_ptr); raw pointers handed out stay valid until the object is
// removed or deleted.
#include "SceneTypes.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace pixmora {

class TScene;
class TSceneEffect;
class TSceneTextWriter;
class TSceneTextValue;

enum class TSceneKind {
    Group,         // TSceneObject itself: an invisible container
    Background,    // TBackgroundObject
    Image,         // TImageObject
    Text,          // TTextObject
    Rectangle,     // TRectangleObject
    Ellipse,       // TEllipseObject
    Line,          // TLineObject
    Arrow,         // TArrowObject
    Path,          // TPathObject
    BlurRectangle, // TBlurRectangleObject
    BlurRoundRect, // TBlurRoundRectObject
    Selection,     // TSelectionObject
    Button,        // TButtonObject
    ShadowEffect,
    BevelEffect,
    BlurEffect,
    GlowEffect,
    InnerGlowEffect,
    ReflectionEffect,
    // The drawing-object kit's own kinds (DrawObjects.h).
    Bezier,
    WideBezier,
    Star,
    Arc,
    Diamond,
    Polygon,
    Point,
    Graphic,
};

// Mouse input delivered to objects while the scene is not in design mode.
struct TSceneMouseEvent {
    Qt::MouseButton button = Qt::NoButton; // the button that changed (press/release)
    Qt::MouseButtons buttons;              // buttons held
    Qt::KeyboardModifiers modifiers;
    QPointF scenePos; // scene (widget) coordinates
    QPointF localPos; // the receiving object's local box coordinates
};

class TSceneObject {
public:
    TSceneObject();
    virtual ~TSceneObject();
    TSceneObject(const TSceneObject&) = delete;
    TSceneObject& operator=(const TSceneObject&) = delete;

    virtual TSceneKind Kind() const { return TSceneKind::Group; }
    // Type name used by the text form and by generated names ("Rectangle", "ShadowEffect").
    virtual const char* ClassName() const { return "Group"; }
    virtual bool IsEffect() const { return false; }
    virtual bool IsShape() const { return false; } // has fill and stroke (TSceneShape)

    template <class T> T* As() { return dynamic_cast<T*>(this); }
    template <class T> const T* As() const { return dynamic_cast<const T*>(this); }

    // --- identity ---
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- geometry ---
    double X() const { return x_; }
    double Y() const { return y_; }
    QPointF Position() const { return {x_, y_}; }
    void SetPosition(double x, double y);
    void SetPosition(QPointF p) { SetPosition(p.x(), p.y()); }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetWidth(double w) { SetSize(w, height_); }
    void SetHeight(double h) { SetSize(width_, h); }
    virtual void SetSize(double w, double h);
    void SetBounds(double x, double y, double w, double h) {
        SetPosition(x, y);
        SetSize(w, h);
    }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    void SetScale(double sx, double sy);
    void SetScale(double s) { SetScale(s, s); }
    double Rotation() const { return rotation_; } // degrees, clockwise
    void SetRotation(double degrees);
    double Opacity() const { return opacity_; }
    void SetOpacity(double opacity); // clamped to 0..1

    // Local box (0, 0, |w|, |h|) and the transforms built from the geometry above.
    QRectF LocalRect() const;
    QTransform LocalTransform() const; // local box -> parent coordinates
    QTransform SceneTransform() const; // local box -> root's parent (scene) coordinates
    QPointF MapToScene(QPointF local) const { return SceneTransform().map(local); }
    QPointF MapFromScene(QPointF scene) const;
    QRectF BoundsInParent() const { return LocalTransform().mapRect(LocalRect()); }
    QRectF SceneBounds() const { return SceneTransform().mapRect(LocalRect()); }

    // --- flags ---
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool HitTest() const { return hitTest_; } // false: the mouse goes through it
    void SetHitTest(bool v);
    bool DesignHide() const { return designHide_; } // hidden while the scene is in design mode
    void SetDesignHide(bool v);
    bool Locked() const { return locked_; } // design mode may select but not move or resize it
    void SetLocked(bool v);
    bool Rotatable() const { return rotatable_; } // design mode shows a rotation handle
    void SetRotatable(bool v);
    bool ClipChildren() const { return clipChildren_; } // children clipped to the local box
    void SetClipChildren(bool v);
    // Outline drawn around the object in design mode only (alpha 0 = none).
    TColor32 DesignOutlineColor() const { return outlineColor_; }
    double DesignOutlineWidth() const { return outlineWidth_; }
    void SetDesignOutline(TColor32 color, double width = 2);
    Qt::CursorShape Cursor() const { return cursor_; } // pointer shape over it outside design mode
    void SetCursor(Qt::CursorShape c) { cursor_ = c; }

    // --- tree ---
    TSceneObject* Parent() const { return parent_; }
    int ChildCount() const { return int(children_.size()); }
    TSceneObject* Child(int index) const { return children_.at(std::size_t(index)).get(); }
    int IndexOf(const TSceneObject* child) const; // -1 when not a child
    // Adds as the last child (top of the stack) and returns it.
    template <class T> T* AddChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        InsertChildAt(ChildCount(), std::unique_ptr<TSceneObject>(std::move(child)));
        return raw;
    }
    // Constructs a T as the last child: scene.Root()->Add<TRectangleObject>().
    template <class T, class... A> T* Add(A&&... args) {
        return AddChild(std::make_unique<T>(std::forward<A>(args)...));
    }
    void InsertChildAt(int index, std::unique_ptr<TSceneObject> child);
    // Detaches a child and hands it back (nullptr when it is not a child).
    std::unique_ptr<TSceneObject> RemoveChild(TSceneObject* child);
    void DeleteChildren(); // all children, effects included
    void BringToFront();   // becomes its parent's last child
    void SendToBack();     // becomes its parent's first child
    // Effects among the children, in order.
    std::vector<TSceneEffect*> Effects() const;
    // The scene the object is shown in (through its root), or nullptr.
    TScene* Scene() const;

    // Deep copy with children and effects; callbacks are not copied.
    std::unique_ptr<TSceneObject> Clone() const;

    // --- text form (SceneText.cpp) ---
    // The object with its children as readable, versioned text.
    std::string ToText() const;
    // Creates an object from ToText() output. Malformed text gives nullptr and, when
    // `error` is given, a message naming the line and the problem.
    static std::unique_ptr<TSceneObject> FromText(std::string_view text,
                                                  std::string* error = nullptr);

    // --- input outside design mode (the object under the pointer gets them; a press
    // captures the mouse for that object until the release) ---
    std::function<void(TSceneObject&, const TSceneMouseEvent&)> onMouseDown;
    std::function<void(TSceneObject&, const TSceneMouseEvent&)> onMouseMove;
    std::function<void(TSceneObject&, const TSceneMouseEvent&)> onMouseUp;
    std::function<void(TSceneObject&)> onMouseEnter;
    std::function<void(TSceneObject&)> onMouseLeave;
    std::function<void(TSceneObject&)> onClick; // left press and release on the object
    std::function<void(TSceneObject&, const TSceneMouseEvent&)> onDoubleClick;

    // --- drawing; used by the renderer and by subclasses ---
    // Draws the object's own content in its local box (no children, no effects). The
    // painter is already transformed; a negative size is already mirrored.
    virtual void Paint(QPainter& painter) const;
    // True when the local point is on the object (for the mouse and design mode).
    virtual bool HitLocal(QPointF local) const;
    // Content drawn outside the local box (stroke overhang, arrow heads), in local units.
    virtual double PaintMargin() const { return 0; }
    // Increases with every change that alters how the object itself looks.
    std::uint64_t Generation() const { return generation_; }

    // Internal (mouse handling of interactive kinds outside design mode): returns
    // true when the object consumed the event itself.
    virtual bool HandleMouseDown(const TSceneMouseEvent&) { return false; }
    virtual bool HandleMouseMove(const TSceneMouseEvent&) { return false; }
    virtual bool HandleMouseUp(const TSceneMouseEvent&) { return false; }
    virtual Qt::CursorShape CursorAt(QPointF /*local*/) const { return cursor_; }

protected:
    // Marks the object's look changed and repaints its scene.
    void Changed();
    // Copy of this object's own properties (no children, no callbacks).
    virtual std::unique_ptr<TSceneObject> CloneSelf() const;
    void CopyBaseFrom(const TSceneObject& other);

    // Text form hooks: write own properties; read one property. ReadProperty returns
    // false for an unknown key and throws TSceneTextError for a bad value.
    friend class TSceneTextReader;
    friend class TSceneTextWriter;
    virtual void WriteProperties(TSceneTextWriter& w) const;
    virtual bool ReadProperty(const std::string& key, TSceneTextValue& value);

private:
    friend class TScene;
    friend struct TRenderAccess;
    void DetachNotify(TSceneObject* subtree);

    std::string name_;
    double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    double scaleX_ = 1, scaleY_ = 1, rotation_ = 0, opacity_ = 1;
    bool visible_ = true, hitTest_ = true, designHide_ = false, locked_ = false;
    bool rotatable_ = true, clipChildren_ = false;
    TColor32 outlineColor_ = 0;
    double outlineWidth_ = 2;
    Qt::CursorShape cursor_ = Qt::ArrowCursor;
    TSceneObject* parent_ = nullptr;
    TScene* scene_ = nullptr; // set on the root only
    std::vector<std::unique_ptr<TSceneObject>> children_;
    std::uint64_t generation_ = 0;
    // The renderer's cached drawing of this object with its effects.
    mutable std::unique_ptr<struct TRenderCache> renderCache_;
};

} // namespace pixmora
