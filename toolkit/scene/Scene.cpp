/*
 * Hosts a tree of scene objects under root_, paints it and routes the widget's mouse, key and
 * file-drop events to it. Outside design mode a press captures the object under the pointer until
 * release; HandleMouse* is tried first, then the object's on* callbacks. In design mode a press
 * selects an object and can start a move, a resize on one of eight handles, or a rotation on a
 * ninth. These drags snap to the grid and to sibling and parent edges, draw guide lines, and
 * report through onObjectChanged on release. Private keeps the drag, capture and hover pointers,
 * and ForgetSubtree clears those that point into a subtree.
 */
#include "Scene.h"

#include "ScenePaint.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pixmora {

namespace {

constexpr double kHandleSize = 8;    // handle squares, widget pixels
constexpr double kHandleGrab = 6;    // grab distance around a handle centre
constexpr double kRotateOffset = 24; // rotation handle distance above the top edge
constexpr double kMinDesignSize = 1; // smallest size a resize leaves
const QColor kAccent(0x1A, 0x73, 0xE8);
const QColor kGuide(0xFF, 0x2D, 0x8A);

// Walks obj's parent chain, so this is true when obj is subtree or lies below it; a null obj gives
// false.
bool InSubtree(const TSceneObject* obj, const TSceneObject* subtree) {
    for (const TSceneObject* o = obj; o; o = o->Parent())
        if (o == subtree) return true;
    return false;
}

// Local-to-parent transform of a box with the given geometry at position (0, 0).
QTransform GeometryTransform(double w, double h, double sx, double sy, double rotation) {
    // Points are mirrored first, then scaled, then turned about the scaled box centre. A negative
    // size mirrors inside the box: w = -40 maps local x 0 to 40 and 40 to 0, so the box still
    // covers 0..40.
    const double aw = std::abs(w), ah = std::abs(h);
    const double cx = aw * sx / 2, cy = ah * sy / 2;
    QTransform t;
    if (rotation != 0) {
        t.translate(cx, cy);
        t.rotate(rotation);
        t.translate(-cx, -cy);
    }
    t.scale(sx, sy);
    if (w < 0 || h < 0) {
        t.translate(w < 0 ? aw : 0, h < 0 ? ah : 0);
        t.scale(w < 0 ? -1 : 1, h < 0 ? -1 : 1);
    }
    return t;
}

// The root has no parent, so it gets the identity and its parent coordinates are scene
// coordinates.
QTransform ParentSceneTransform(const TSceneObject& o) {
    return o.Parent() ? o.Parent()->SceneTransform() : QTransform();
}

// Only local-file URLs are kept, so a drag carrying only other URLs gives an empty list, which the
// drag and drop handlers ignore.
std::vector<std::string> FileNames(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
    return files;
}

} // namespace

struct TScene::Private {
    enum class Drag { None, Move, Resize, Rotate };
    Drag drag = Drag::None;
    int handle = -1;
    TSceneObject* target = nullptr; // object being dragged in design mode
    QPointF pressScene;
    // Target geometry at the press. Each move recomputes from these, so moves do not add up
    // rounding. angle0 is the press direction from the box centre, in radians.
    double x0 = 0, y0 = 0, w0 = 0, h0 = 0, rot0 = 0, angle0 = 0;
    // Set once the drag has altered the target; release reports through onObjectChanged only then.
    bool changed = false;
    std::vector<QLineF> guides; // snap guides in scene coordinates

    TSceneObject* capture = nullptr; // object holding the mouse outside design mode
    // Whether HandleMouseDown took the press; only then do later moves and the release go to
    // HandleMouseMove and HandleMouseUp.
    bool captureConsumed = false;
    // The object last given onMouseEnter, so that onMouseLeave goes to the same object.
    TSceneObject* hover = nullptr;
};

TScene::TScene(QWidget* parent) : QWidget(parent), d_(std::make_unique<Private>()) {
    // Tracking gives move events with no button held, which the hover callbacks and the
    // design-mode cursors need.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Opaque, since paintEvent fills every exposed rectangle itself before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetRoot(std::make_unique<TBackgroundObject>());
}

TScene::~TScene() {
    // Clears the root's back pointer before the root is destroyed along with the widget.
    if (root_) root_->scene_ = nullptr;
}

void TScene::SetRoot(std::unique_ptr<TSceneObject> root) {
    // A new root resets the selection and all drag, capture and hover state, because these may
    // point into the old tree; onSelectionChanged is not called. A null root is replaced by a
    // fresh background object.
    if (root_) root_->scene_ = nullptr;
    selected_ = nullptr;
    *d_ = Private{};
    root_ = std::move(root);
    if (!root_) root_ = std::make_unique<TBackgroundObject>();
    root_->scene_ = this;
    if (rootFills_) root_->SetBounds(0, 0, width(), height());
    update();
}

void TScene::SetRootFillsView(bool v) {
    rootFills_ = v;
    if (v) root_->SetBounds(0, 0, width(), height());
}

void TScene::resizeEvent(QResizeEvent*) {
    if (rootFills_) root_->SetBounds(0, 0, width(), height());
}

void TScene::Repaint() {
    update();
}

void TScene::SetDesignMode(bool on) {
    // Switching mode drops any drag or capture without calling onObjectChanged.
    if (on == designMode_) return;
    designMode_ = on;
    d_->drag = Private::Drag::None;
    d_->capture = nullptr;
    d_->guides.clear();
    unsetCursor();
    update();
}

void TScene::SetSelected(TSceneObject* obj) {
    // onSelectionChanged fires only on a real change; null means nothing is selected.
    if (obj == selected_) return;
    selected_ = obj;
    update();
    if (onSelectionChanged) onSelectionChanged(obj);
}

void TScene::SetShowGrid(bool v) {
    showGrid_ = v;
    update();
}
void TScene::SetGridSize(double s) {
    // A non-finite size or one below 1 falls back to 10, keeping the grid loops and the grid
    // rounding in mouseMoveEvent finite.
    gridSize_ = std::isfinite(s) && s >= 1 ? s : 10;
    update();
}

void TScene::ForgetSubtree(TSceneObject* subtree) {
    // Clears each stored pointer that is inside subtree. Only losing the selection is reported,
    // through onSelectionChanged(nullptr); a cleared hover gets no onMouseLeave.
    if (InSubtree(d_->target, subtree)) {
        d_->target = nullptr;
        d_->drag = Private::Drag::None;
        d_->guides.clear();
    }
    if (InSubtree(d_->capture, subtree)) d_->capture = nullptr;
    if (InSubtree(d_->hover, subtree)) d_->hover = nullptr;
    if (InSubtree(selected_, subtree)) {
        selected_ = nullptr;
        update();
        if (onSelectionChanged) onSelectionChanged(nullptr);
    }
}

// --- hit testing ---

namespace {
TSceneObject* FindAt(TSceneObject* o, QPointF scene, bool design) {
    // Depth-first from the last child, because later children paint on top. A hidden object or an
    // effect is skipped with its whole subtree, and so are DesignHide objects in design mode. A
    // parent is hit only where none of its children is.
    if (!o->Visible() || o->IsEffect() || (design && o->DesignHide())) return nullptr;
    for (int i = o->ChildCount() - 1; i >= 0; --i)
        if (TSceneObject* hit = FindAt(o->Child(i), scene, design)) return hit;
    if (o->HitTest() && o->HitLocal(o->MapFromScene(scene))) return o;
    return nullptr;
}
} // namespace

TSceneObject* TScene::ObjectAt(QPointF scenePos) const {
    return FindAt(root_.get(), scenePos, designMode_);
}

// --- painting ---

namespace {
// Corner and side handle centres (TL, T, TR, R, BR, B, BL, L) and the rotation handle,
// in scene coordinates.
// Handles follow the unmirrored box, so handle 0 is the top-left one on screen also
// for mirrored objects.
QTransform BoxToScene(const TSceneObject& o) {
    // With width -40, box x 0 maps to local 40, which the object's own mirroring sends back to the
    // left edge on screen.
    QTransform unmirror;
    const QRectF r = o.LocalRect();
    if (o.Width() < 0 || o.Height() < 0) {
        unmirror.translate(o.Width() < 0 ? r.width() : 0, o.Height() < 0 ? r.height() : 0);
        unmirror.scale(o.Width() < 0 ? -1 : 1, o.Height() < 0 ? -1 : 1);
    }
    return unmirror * o.SceneTransform();
}

std::array<QPointF, 9> HandlePoints(const TSceneObject& o) {
    // Indices 0..7 run clockwise from the top-left corner; index 8 is the rotation handle.
    const QTransform t = BoxToScene(o);
    const QRectF r = o.LocalRect();
    const double w = r.width(), h = r.height();
    std::array<QPointF, 9> pts = {
        t.map(QPointF(0, 0)),     t.map(QPointF(w / 2, 0)), t.map(QPointF(w, 0)),
        t.map(QPointF(w, h / 2)), t.map(QPointF(w, h)),     t.map(QPointF(w / 2, h)),
        t.map(QPointF(0, h)),     t.map(QPointF(0, h / 2)), QPointF()};
    // Above the top edge's middle, away from the centre, at a fixed screen distance.
    QPointF up = pts[1] - t.map(QPointF(w / 2, h / 2));
    double len = std::hypot(up.x(), up.y());
    // In a zero-height box the top middle is the centre, so the direction falls back to straight
    // up. Because t maps to widget pixels, the offset stays 24 pixels at any scale.
    if (len < 1e-6) up = QPointF(0, -1), len = 1;
    pts[8] = pts[1] + up / len * kRotateOffset;
    return pts;
}
} // namespace

void TScene::PaintScene(QPainter& p, const QRectF& clip, bool decorations) const {
    // The grid, guides, frame and handles appear only with decorations in design mode; with
    // decorations false only the objects are painted.
    if (showGrid_ && decorations && designMode_) {
        p.save();
        p.setPen(QPen(QColor(0, 0, 0, 28), 0));
        // Lines start at the multiple of gridSize_ at or before the clip edge, so they line up
        // with scene 0 whatever the clip is. Example: clip left 25 with size 10 starts at 20.
        for (double x = std::floor(clip.left() / gridSize_) * gridSize_; x <= clip.right();
             x += gridSize_)
            p.drawLine(QPointF(x, clip.top()), QPointF(x, clip.bottom()));
        for (double y = std::floor(clip.top() / gridSize_) * gridSize_; y <= clip.bottom();
             y += gridSize_)
            p.drawLine(QPointF(clip.left(), y), QPointF(clip.right(), y));
        p.restore();
    }
    PaintObject(p, *root_, TRenderOptions{true, designMode_ && decorations});
    if (!decorations || !designMode_) return;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!d_->guides.empty()) {
        QPen gp(kGuide, 1);
        gp.setCosmetic(true);
        p.setPen(gp);
        for (const QLineF& l : d_->guides)
            p.drawLine(l);
    }
    // The frame runs through corner handles 0, 2, 4 and 6. A locked selection shows only the
    // frame, and the root gets no rotation handle.
    if (TSceneObject* s = selected_; s && s->Visible()) {
        const auto pts = HandlePoints(*s);
        QPolygonF frame;
        for (int i : {0, 2, 4, 6})
            frame << pts[std::size_t(i)];
        QPen fp(kAccent, 1.5);
        fp.setCosmetic(true);
        p.setPen(fp);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(frame);
        if (!s->Locked()) {
            if (s->Rotatable() && s != root_.get()) {
                p.drawLine(pts[1], pts[8]);
                p.setBrush(Qt::white);
                p.drawEllipse(pts[8], kHandleSize / 2 + 0.5, kHandleSize / 2 + 0.5);
            }
            p.setBrush(Qt::white);
            QPen hp(kAccent, 1.5);
            hp.setCosmetic(true);
            p.setPen(hp);
            for (int i = 0; i < 8; ++i) {
                const QPointF c = pts[std::size_t(i)];
                p.drawRoundedRect(QRectF(c.x() - kHandleSize / 2, c.y() - kHandleSize / 2,
                                         kHandleSize, kHandleSize),
                                  1.5, 1.5);
            }
        }
    }
    p.restore();
}

void TScene::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), palette().window());
    PaintScene(p, QRectF(e->rect()), true);
}

// --- design-mode gestures ---

namespace {
struct SnapResult {
    double offset = 0;
    bool hit = false;
    double at = 0; // the target coordinate snapped to
};

// The smallest move within `dist` that puts one of `mine` on one of `targets`.
SnapResult Snap(const std::vector<double>& mine, const std::vector<double>& targets, double dist) {
    // Starting just above dist lets a gap of exactly dist still snap; the strict < keeps the first
    // of equal candidates. Example: mine {10, 30, 50}, targets {0, 48}, dist 5 gives offset -2 at
    // 48.
    SnapResult best;
    double bestAbs = dist + 1e-9;
    for (double m : mine)
        for (double t : targets)
            if (std::abs(t - m) < bestAbs) {
                bestAbs = std::abs(t - m);
                best = {t - m, true, t};
            }
    return best;
}
} // namespace

void TScene::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    setFocus(Qt::MouseFocusReason);
    if (!designMode_) {
        // Outside design mode the hit object captures the mouse even when it does not use the
        // press, so the move and release events follow it.
        TSceneObject* obj = ObjectAt(pos);
        d_->capture = obj;
        d_->captureConsumed = false;
        if (obj) {
            TSceneMouseEvent me{e->button(), e->buttons(), e->modifiers(), pos,
                                obj->MapFromScene(pos)};
            d_->captureConsumed = obj->HandleMouseDown(me);
            if (!d_->captureConsumed && obj->onMouseDown) obj->onMouseDown(*obj, me);
        }
        return;
    }
    // Design mode: handles of the selection first.
    if (e->button() == Qt::LeftButton && selected_ && !selected_->Locked() &&
        selected_->Visible()) {
        const auto pts = HandlePoints(*selected_);
        int hit = -1;
        // Going from 8 downwards gives the rotation handle first claim where it overlaps the
        // top-middle handle on a small box.
        for (int i = 8; i >= 0; --i) {
            if (i == 8 && (!selected_->Rotatable() || selected_ == root_.get())) continue;
            if (std::hypot(pts[std::size_t(i)].x() - pos.x(), pts[std::size_t(i)].y() - pos.y()) <=
                kHandleGrab) {
                hit = i;
                break;
            }
        }
        if (hit >= 0) {
            d_->target = selected_;
            d_->handle = hit;
            d_->drag = hit == 8 ? Private::Drag::Rotate : Private::Drag::Resize;
            d_->pressScene = pos;
            d_->x0 = selected_->X(), d_->y0 = selected_->Y();
            d_->w0 = selected_->Width(), d_->h0 = selected_->Height();
            d_->rot0 = selected_->Rotation();
            const QPointF c = selected_->MapToScene(selected_->LocalRect().center());
            // Rotation later follows the change of this angle, so grabbing the handle does not
            // make the object jump.
            d_->angle0 = std::atan2(pos.y() - c.y(), pos.x() - c.x());
            d_->changed = false;
            return;
        }
    }
    // A press that hits no handle selects the object under the pointer, or clears the selection on
    // empty space. Only a left press on an unlocked object other than the root starts a move.
    TSceneObject* obj = ObjectAt(pos);
    SetSelected(obj);
    if (obj && e->button() == Qt::LeftButton && !obj->Locked() && obj != root_.get()) {
        d_->target = obj;
        d_->drag = Private::Drag::Move;
        d_->pressScene = pos;
        d_->x0 = obj->X(), d_->y0 = obj->Y();
        d_->changed = false;
    }
}

void TScene::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (!designMode_) {
        // While captured, moves go to the capturing object even outside it, and hover does not
        // change.
        TSceneObject* obj = d_->capture ? d_->capture : ObjectAt(pos);
        if (!d_->capture && obj != d_->hover) {
            if (d_->hover && d_->hover->onMouseLeave) d_->hover->onMouseLeave(*d_->hover);
            d_->hover = obj;
            if (obj && obj->onMouseEnter) obj->onMouseEnter(*obj);
        }
        if (obj) {
            TSceneMouseEvent me{Qt::NoButton, e->buttons(), e->modifiers(), pos,
                                obj->MapFromScene(pos)};
            setCursor(obj->CursorAt(me.localPos));
            // HandleMouseMove is tried only during a capture whose press HandleMouseDown took;
            // otherwise onMouseMove gets the move.
            const bool consumed = d_->capture && d_->captureConsumed && obj->HandleMouseMove(me);
            if (!consumed && obj->onMouseMove) obj->onMouseMove(*obj, me);
        } else {
            unsetCursor();
        }
        return;
    }
    TSceneObject* t = d_->target;
    if (d_->drag == Private::Drag::None || !t) {
        // Hover feedback: resize cursors over handles, move cursor over objects.
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (selected_ && !selected_->Locked()) {
            const auto pts = HandlePoints(*selected_);
            // Cursors follow the handle index and do not turn with the object's rotation.
            static const Qt::CursorShape shapes[8] = {
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            for (int i = 0; i < 9; ++i) {
                if (i == 8 && (!selected_->Rotatable() || selected_ == root_.get())) continue;
                if (std::hypot(pts[std::size_t(i)].x() - pos.x(),
                               pts[std::size_t(i)].y() - pos.y()) <= kHandleGrab) {
                    shape = i == 8 ? Qt::CrossCursor : shapes[i];
                    break;
                }
            }
        }
        setCursor(shape);
        return;
    }
    // Holding Alt turns off grid and object snapping for this move.
    const bool snapping = !(e->modifiers() & Qt::AltModifier);
    const QTransform parentToScene = ParentSceneTransform(*t);
    const QTransform sceneToParent = parentToScene.inverted();
    // snapDistance_ is in widget pixels. Dividing by the parent's linear scale (square root of the
    // determinant) gives parent units: a parent scaled 2× turns 8 pixels into 4.
    const double parentScale = std::sqrt(std::abs(parentToScene.determinant()));
    const double dist = snapDistance_ / (parentScale > 0 ? parentScale : 1);
    d_->guides.clear();

    // Snap targets: the parent's box and the siblings' boxes, in parent coordinates.
    std::vector<double> tx, ty;
    // Each box offers its two edges and its centre on each axis.
    auto addTargets = [&](const QRectF& r) {
        tx.insert(tx.end(), {r.left(), r.center().x(), r.right()});
        ty.insert(ty.end(), {r.top(), r.center().y(), r.bottom()});
    };
    if (snapping && snapObjects_) {
        if (TSceneObject* par = t->Parent()) {
            addTargets(par->LocalRect());
            for (int i = 0; i < par->ChildCount(); ++i) {
                TSceneObject* c = par->Child(i);
                if (c == t || c->IsEffect() || !c->Visible()) continue;
                addTargets(c->BoundsInParent());
            }
        }
    }
    // Guides are lines ±1e5 long in parent coordinates, mapped into the scene, so they follow a
    // rotated parent.
    auto guideX = [&](double x) {
        d_->guides.push_back(
            QLineF(parentToScene.map(QPointF(x, -1e5)), parentToScene.map(QPointF(x, 1e5))));
    };
    auto guideY = [&](double y) {
        d_->guides.push_back(
            QLineF(parentToScene.map(QPointF(-1e5, y)), parentToScene.map(QPointF(1e5, y))));
    };
    // Press and current point in parent coordinates, so moving works under scaled or rotated
    // parents.
    const QPointF p0 = sceneToParent.map(d_->pressScene), p1 = sceneToParent.map(pos);

    if (d_->drag == Private::Drag::Move) {
        double nx = d_->x0 + (p1 - p0).x();
        double ny = d_->y0 + (p1 - p0).y();
        if (snapping && snapGrid_) {
            nx = std::round(nx / gridSize_) * gridSize_;
            ny = std::round(ny / gridSize_) * gridSize_;
        }
        t->SetPosition(nx, ny);
        // Object snapping adds its offset after the grid rounding, so a snapped object can leave
        // the grid.
        if (snapping && snapObjects_) {
            const QRectF b = t->BoundsInParent();
            SnapResult sx = Snap({b.left(), b.center().x(), b.right()}, tx, dist);
            SnapResult sy = Snap({b.top(), b.center().y(), b.bottom()}, ty, dist);
            if (sx.hit || sy.hit) t->SetPosition(nx + sx.offset, ny + sy.offset);
            if (sx.hit) guideX(sx.at);
            if (sy.hit) guideY(sy.at);
        }
        d_->changed = d_->changed || t->X() != d_->x0 || t->Y() != d_->y0;
    } else if (d_->drag == Private::Drag::Rotate) {
        const QPointF c = t->MapToScene(t->LocalRect().center());
        // Screen y points down, so moving from right of the centre (angle 0) to below it (π/2)
        // adds 90, a clockwise turn. Shift rounds to 15°, and the result is wrapped into [0, 360).
        double a =
            (std::atan2(pos.y() - c.y(), pos.x() - c.x()) - d_->angle0) * 180 / std::numbers::pi;
        double r = d_->rot0 + a;
        if (e->modifiers() & Qt::ShiftModifier) r = std::round(r / 15) * 15;
        r = std::fmod(r, 360);
        if (r < 0) r += 360;
        t->SetRotation(r);
        d_->changed = true;
    } else { // resize
        const int h = d_->handle;
        // Corner handles move two edges and side handles one: handle 3 moves only the right edge.
        const bool movesLeft = h == 0 || h == 6 || h == 7, movesRight = h == 2 || h == 3 || h == 4;
        const bool movesTop = h == 0 || h == 1 || h == 2, movesBottom = h == 4 || h == 5 || h == 6;
        QPointF pp = p1;
        // Snapping in a resize applies only when the press rotation is a whole number of turns,
        // because only then do the parent axes run along the box edges.
        const bool axisAligned = std::fmod(std::abs(d_->rot0), 360) == 0;
        if (snapping && axisAligned) {
            if (snapGrid_) {
                if (movesLeft || movesRight) pp.setX(std::round(pp.x() / gridSize_) * gridSize_);
                if (movesTop || movesBottom) pp.setY(std::round(pp.y() / gridSize_) * gridSize_);
            }
            if (snapObjects_) {
                if (movesLeft || movesRight) {
                    SnapResult s = Snap({pp.x()}, tx, dist);
                    if (s.hit) pp.setX(s.at), guideX(s.at);
                }
                if (movesTop || movesBottom) {
                    SnapResult s = Snap({pp.y()}, ty, dist);
                    if (s.hit) pp.setY(s.at), guideY(s.at);
                }
            }
        }
        const double sx = t->ScaleX(), sy = t->ScaleY();
        // The target's local-to-parent transform, rebuilt from the press geometry.
        const QTransform t0 = GeometryTransform(d_->w0, d_->h0, sx, sy, d_->rot0) *
                              QTransform::fromTranslate(d_->x0, d_->y0);
        // Mirroring is part of t0 but the handles are laid out in screen order on the
        // unmirrored box, so undo it to find the box edges.
        const double aw = std::abs(d_->w0), ah = std::abs(d_->h0);
        QTransform unmirror;
        if (d_->w0 < 0 || d_->h0 < 0) {
            unmirror.translate(d_->w0 < 0 ? aw : 0, d_->h0 < 0 ? ah : 0);
            unmirror.scale(d_->w0 < 0 ? -1 : 1, d_->h0 < 0 ? -1 : 1);
        }
        const QTransform boxToParent = unmirror * t0; // unmirrored box -> parent
        // q is the pointer in unmirrored box coordinates at the press; the edges start as the old
        // box 0..aw by 0..ah.
        const QPointF q = boxToParent.inverted().map(pp);
        double l = 0, top = 0, r = aw, b = ah;
        // A moving edge stops kMinDesignSize short of the opposite one, so the box never flips or
        // collapses. Dragging the right edge of a 40-wide box to x = -10 leaves r = 1.
        if (movesLeft) l = std::min(q.x(), r - kMinDesignSize);
        if (movesRight) r = std::max(q.x(), l + kMinDesignSize);
        if (movesTop) top = std::min(q.y(), b - kMinDesignSize);
        if (movesBottom) b = std::max(q.y(), top + kMinDesignSize);
        if ((e->modifiers() & Qt::ShiftModifier) && (movesLeft || movesRight) &&
            (movesTop || movesBottom) && aw > 0 && ah > 0) {
            // Keep the aspect ratio: follow the larger relative change.
            const double k = std::max((r - l) / aw, (b - top) / ah);
            const double nw = aw * k, nh = ah * k;
            if (movesLeft)
                l = r - nw;
            else
                r = l + nw;
            if (movesTop)
                top = b - nh;
            else
                b = top + nh;
        }
        // The fixed corner keeps its place in the parent.
        const QPointF anchorOld(movesLeft ? aw : 0, movesTop ? ah : 0);
        const QPointF anchorNew = anchorOld - QPointF(l, top);
        // The old signs are kept, so a mirrored object stays mirrored.
        const double nw = (r - l) * (d_->w0 < 0 ? -1 : 1), nh = (b - top) * (d_->h0 < 0 ? -1 : 1);
        QTransform un1;
        if (nw < 0 || nh < 0) {
            un1.translate(nw < 0 ? r - l : 0, nh < 0 ? b - top : 0);
            un1.scale(nw < 0 ? -1 : 1, nh < 0 ? -1 : 1);
        }
        const QTransform rest = un1 * GeometryTransform(nw, nh, sx, sy, d_->rot0);
        const QPointF want = boxToParent.map(anchorOld);
        // rest maps the new box into the parent without translation; pos1 is the translation that
        // puts the anchor back on its old parent point, so a rotated object grows away from its
        // fixed corner.
        const QPointF pos1 = want - rest.map(anchorNew);
        t->SetBounds(pos1.x(), pos1.y(), nw, nh);
        d_->changed = true;
    }
    update();
}

void TScene::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (!designMode_) {
        TSceneObject* obj = d_->capture;
        d_->capture = nullptr;
        if (!obj) return;
        TSceneMouseEvent me{e->button(), e->buttons(), e->modifiers(), pos, obj->MapFromScene(pos)};
        // A release taken by HandleMouseUp skips onMouseUp and onClick.
        const bool consumed = d_->captureConsumed && obj->HandleMouseUp(me);
        if (consumed) return;
        if (obj->onMouseUp) obj->onMouseUp(*obj, me);
        // A click: released over the object it started on.
        if (e->button() == Qt::LeftButton && obj->onClick && ObjectAt(pos) == obj)
            obj->onClick(*obj);
        return;
    }
    TSceneObject* t = d_->target;
    // Drag state is cleared before onObjectChanged runs, so the callback sees no drag; it runs
    // only if the drag changed something.
    const bool changed = d_->changed;
    d_->drag = Private::Drag::None;
    d_->target = nullptr;
    d_->guides.clear();
    update();
    if (t && changed && onObjectChanged) onObjectChanged(*t);
}

void TScene::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click arrives only as this event.
    mousePressEvent(e);
    const QPointF pos = e->position();
    TSceneObject* obj = ObjectAt(pos);
    if (designMode_) {
        if (e->button() == Qt::LeftButton && obj && onDesignDoubleClick) onDesignDoubleClick(*obj);
        return;
    }
    if (obj && obj->onDoubleClick) {
        TSceneMouseEvent me{e->button(), e->buttons(), e->modifiers(), pos, obj->MapFromScene(pos)};
        obj->onDoubleClick(*obj, me);
    }
}

void TScene::contextMenuEvent(QContextMenuEvent* e) {
    // In design mode a right click selects what it hits. obj is null on empty space, and a menu
    // the callback leaves empty is not shown.
    TSceneObject* obj = ObjectAt(QPointF(e->pos()));
    if (designMode_ && obj) SetSelected(obj);
    if (!onContextMenu) return;
    QMenu menu(this);
    onContextMenu(obj, menu);
    if (!menu.isEmpty()) menu.exec(e->globalPos());
}

void TScene::keyPressEvent(QKeyEvent* e) {
    TSceneObject* s = selected_;
    if (!designMode_ || !s || s->Locked() || s == root_.get()) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrow keys nudge by 1, or by 10 with Shift; each press is reported at once. Other keys, and
    // any key outside design mode, go to QWidget.
    const double step = (e->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    s->SetPosition(s->X() + dx, s->Y() + dy);
    e->accept();
    if (onObjectChanged) onObjectChanged(*s);
}

void TScene::leaveEvent(QEvent*) {
    // While captured, the hover is kept so that enter and leave stay paired with the capture.
    if (d_->hover && !d_->capture) {
        TSceneObject* h = d_->hover;
        d_->hover = nullptr;
        if (h->onMouseLeave) h->onMouseLeave(*h);
    }
}

void TScene::dragEnterEvent(QDragEnterEvent* e) {
    const auto files = FileNames(e->mimeData());
    TSceneObject* obj = ObjectAt(e->position());
    // The drag is accepted only with local files and onDragOver's agreement. The question is asked
    // again on every move, for the object then under the pointer.
    if (!files.empty() && onDragOver && onDragOver(obj, files))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TScene::dragMoveEvent(QDragMoveEvent* e) {
    const auto files = FileNames(e->mimeData());
    TSceneObject* obj = ObjectAt(e->position());
    if (!files.empty() && onDragOver && onDragOver(obj, files))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TScene::dropEvent(QDropEvent* e) {
    const auto files = FileNames(e->mimeData());
    TSceneObject* obj = ObjectAt(e->position());
    // A drop is accepted whenever there are files and an onDrop, whatever object lies under it,
    // including none.
    if (files.empty() || !onDrop) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    onDrop(obj, files);
}

} // namespace pixmora
