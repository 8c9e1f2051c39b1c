/*
 * Implements the geometry, ownership and change tracking of scene objects. Setters turn non-finite
 * input into a fallback and return early when nothing changes. Most then call Changed(), which
 * bumps the generation and repaints; SetPosition and SetDesignOutline only repaint. A scene
 * transform chains LocalTransform up the parent links, and the scene is found through the root,
 * whose scene_ is the only one read. Before a child leaves the tree, the scene is told through
 * ForgetSubtree, and Clone rebuilds a tree node by node through the virtual CloneSelf.
 */
#include "SceneObject.h"

#include "Scene.h"
#include "SceneEffects.h"
#include "SceneRenderCache.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {
// Keeps non-finite numbers out of the geometry: they would poison every transform.
double Finite(double v, double fallback = 0) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

TSceneObject::TSceneObject() = default;

TSceneObject::~TSceneObject() {
    // Children go first and silently: the scene has already forgotten this subtree.
    for (auto& c : children_)
        c->parent_ = nullptr;
    children_.clear();
}

// The parent's generation rises as well when an effect changes, because the parent is drawn with
// its effects.
void TSceneObject::Changed() {
    ++generation_;
    // An effect changes how its parent looks.
    if (IsEffect() && parent_) ++parent_->generation_;
    if (TScene* s = Scene()) s->Repaint();
}

// Moving an object repaints it but leaves generation_ alone, because only its placement changes,
// not its own look. A non-finite coordinate becomes 0.
void TSceneObject::SetPosition(double x, double y) {
    x = Finite(x), y = Finite(y);
    if (x == x_ && y == y_) return;
    x_ = x, y_ = y;
    if (TScene* s = Scene()) s->Repaint();
}

void TSceneObject::SetSize(double w, double h) {
    w = Finite(w), h = Finite(h);
    if (w == width_ && h == height_) return;
    width_ = w, height_ = h;
    Changed();
}

// A non-finite scale falls back to 1 rather than 0, so a bad value leaves the size as it was
// instead of collapsing the object.
void TSceneObject::SetScale(double sx, double sy) {
    sx = Finite(sx, 1), sy = Finite(sy, 1);
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx, scaleY_ = sy;
    Changed();
}

void TSceneObject::SetRotation(double degrees) {
    degrees = Finite(degrees);
    if (degrees == rotation_) return;
    rotation_ = degrees;
    Changed();
}

// A non-finite value becomes 1 before clamping; 1.7 becomes 1 and -0.2 becomes 0.
void TSceneObject::SetOpacity(double opacity) {
    opacity = std::clamp(Finite(opacity, 1), 0.0, 1.0);
    if (opacity == opacity_) return;
    opacity_ = opacity;
    Changed();
}

// Every flag setter goes through Changed(), so even a change to hit testing or locking bumps the
// generation.
#define PIXMORA_FLAG_SETTER(Name, member)                                                          \
    void TSceneObject::Set##Name(bool v) {                                                         \
        if (v == member) return;                                                                   \
        member = v;                                                                                \
        Changed();                                                                                 \
    }
PIXMORA_FLAG_SETTER(Visible, visible_)
PIXMORA_FLAG_SETTER(HitTest, hitTest_)
PIXMORA_FLAG_SETTER(DesignHide, designHide_)
PIXMORA_FLAG_SETTER(Locked, locked_)
PIXMORA_FLAG_SETTER(Rotatable, rotatable_)
PIXMORA_FLAG_SETTER(ClipChildren, clipChildren_)
#undef PIXMORA_FLAG_SETTER

void TSceneObject::SetDesignOutline(TColor32 color, double width) {
    // The outline repaints without Changed(), so the generation stays as it is. A negative or
    // non-finite width becomes 0.
    outlineColor_ = color;
    outlineWidth_ = std::max(0.0, Finite(width));
    if (TScene* s = Scene()) s->Repaint();
}

// Uses absolute sizes so that a mirrored object still has a positive box at the origin.
QRectF TSceneObject::LocalRect() const {
    return {0, 0, std::abs(width_), std::abs(height_)};
}

// A local point is mirrored first, then scaled, rotated about the centre of the scaled box, and
// translated. For example, with w = 100, sx = 2 and position (10, 20), the local point (100, 50)
// maps to (210, 70).
QTransform TSceneObject::LocalTransform() const {
    const double w = std::abs(width_), h = std::abs(height_);
    const double cx = w * scaleX_ / 2, cy = h * scaleY_ / 2;
    QTransform t;
    t.translate(x_, y_);
    if (rotation_ != 0) {
        t.translate(cx, cy);
        t.rotate(rotation_);
        t.translate(-cx, -cy);
    }
    t.scale(scaleX_, scaleY_);
    // With width -100, the local point (0, 0) is flipped to (100, 0), scaled to (200, 0) and
    // placed at (210, 20). The content is mirrored inside the same box.
    if (width_ < 0 || height_ < 0) {
        t.translate(width_ < 0 ? w : 0, height_ < 0 ? h : 0);
        t.scale(width_ < 0 ? -1 : 1, height_ < 0 ? -1 : 1);
    }
    return t;
}

// Under Qt's row-vector order, t * parent applies t first, so each ancestor's transform is applied
// after its child's. The root's own transform is included too.
QTransform TSceneObject::SceneTransform() const {
    QTransform t = LocalTransform();
    for (const TSceneObject* p = parent_; p; p = p->parent_)
        t = t * p->LocalTransform();
    return t;
}

// A singular transform, such as one with a zero scale, yields a point far outside any local box,
// so box-based hit tests fail.
QPointF TSceneObject::MapFromScene(QPointF scene) const {
    bool ok = false;
    QTransform inv = SceneTransform().inverted(&ok);
    return ok ? inv.map(scene) : QPointF(-1e30, -1e30);
}

int TSceneObject::IndexOf(const TSceneObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

// When the child still has a parent, it is removed there first, which also notifies that tree's
// scene. The returned owner is released rather than destroyed, because `child` already owns the
// same object.
void TSceneObject::InsertChildAt(int index, std::unique_ptr<TSceneObject> child) {
    if (!child) return;
    if (child->parent_) { // move between parents
        auto own = child->parent_->RemoveChild(child.get());
        (void)own.release();
    }
    // An out-of-range index is clamped: -3 becomes 0, and 99 with two children becomes 2, which
    // appends.
    index = std::clamp(index, 0, ChildCount());
    child->parent_ = this;
    // Only a root's scene_ is read, so a former root that is re-parented must drop its scene_ and
    // resolve its scene through its new root.
    child->scene_ = nullptr;
    children_.insert(children_.begin() + index, std::move(child));
    Changed();
}

// Does nothing when this object's tree is not shown in a scene.
void TSceneObject::DetachNotify(TSceneObject* subtree) {
    if (TScene* s = Scene()) s->ForgetSubtree(subtree);
}

// The scene is notified while the subtree is still attached, before the child is taken out. A
// pointer that is not a child returns nullptr and changes nothing.
std::unique_ptr<TSceneObject> TSceneObject::RemoveChild(TSceneObject* child) {
    int i = IndexOf(child);
    if (i < 0) return nullptr;
    DetachNotify(child);
    auto own = std::move(children_[std::size_t(i)]);
    children_.erase(children_.begin() + i);
    own->parent_ = nullptr;
    Changed();
    return own;
}

// Every child is reported to the scene before any of them leaves the tree. The vector is moved out
// so this object has no children by the time the old ones are destroyed.
void TSceneObject::DeleteChildren() {
    if (children_.empty()) return;
    for (auto& c : children_)
        DetachNotify(c.get());
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old)
        c->parent_ = nullptr;
    old.clear();
    Changed();
}

// std::rotate moves child i to the end and keeps the others in order: [A,B,C,D] with i = 1 becomes
// [A,C,D,B].
void TSceneObject::BringToFront() {
    if (!parent_) return;
    auto& v = parent_->children_;
    int i = parent_->IndexOf(this);
    if (i < 0 || i == int(v.size()) - 1) return;
    std::rotate(v.begin() + i, v.begin() + i + 1, v.end());
    parent_->Changed();
}

// Rotating the range [0, i+1) makes child i first: [A,B,C,D] with i = 2 becomes [C,A,B,D]. An
// index of 0 or less covers both the child already at the back and a missing child.
void TSceneObject::SendToBack() {
    if (!parent_) return;
    auto& v = parent_->children_;
    int i = parent_->IndexOf(this);
    if (i <= 0) return;
    std::rotate(v.begin(), v.begin() + i, v.begin() + i + 1);
    parent_->Changed();
}

// The static_cast relies on IsEffect() being true only for effect kinds.
std::vector<TSceneEffect*> TSceneObject::Effects() const {
    std::vector<TSceneEffect*> out;
    for (auto& c : children_)
        if (c->IsEffect()) out.push_back(static_cast<TSceneEffect*>(c.get()));
    return out;
}

// Walks up to the root and returns the root's scene_. A detached subtree therefore finds a scene
// only if its own root holds one.
TScene* TSceneObject::Scene() const {
    const TSceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->scene_;
}

// Callbacks, tree links, generation and render cache are not copied.
void TSceneObject::CopyBaseFrom(const TSceneObject& o) {
    name_ = o.name_;
    x_ = o.x_, y_ = o.y_, width_ = o.width_, height_ = o.height_;
    scaleX_ = o.scaleX_, scaleY_ = o.scaleY_, rotation_ = o.rotation_, opacity_ = o.opacity_;
    visible_ = o.visible_, hitTest_ = o.hitTest_, designHide_ = o.designHide_;
    locked_ = o.locked_, rotatable_ = o.rotatable_, clipChildren_ = o.clipChildren_;
    outlineColor_ = o.outlineColor_, outlineWidth_ = o.outlineWidth_;
    cursor_ = o.cursor_;
}

std::unique_ptr<TSceneObject> TSceneObject::CloneSelf() const {
    auto c = std::make_unique<TSceneObject>();
    c->CopyBaseFrom(*this);
    return c;
}

// CloneSelf creates the right kind. Children are attached directly instead of through
// InsertChildAt, so the new, unshown copy triggers no Changed() and no scene notifications.
std::unique_ptr<TSceneObject> TSceneObject::Clone() const {
    auto c = CloneSelf();
    for (auto& child : children_) {
        auto cc = child->Clone();
        cc->parent_ = c.get();
        c->children_.push_back(std::move(cc));
    }
    return c;
}

void TSceneObject::Paint(QPainter&) const {}

// Default hit test: the point lies inside the box; kinds with other shapes override it.
bool TSceneObject::HitLocal(QPointF local) const {
    return LocalRect().contains(local);
}

} // namespace pixmora
