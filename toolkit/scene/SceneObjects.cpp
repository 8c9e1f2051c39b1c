/*
 * Implements four scene object kinds: a brush-filled background, a bitmap display with cached
 * reduced copies, a draggable selection rectangle with resize handles, and a push button. Each
 * kind overrides painting, cloning and text property reading and writing on top of TSceneObject.
 * Every setter compares against the stored value and calls Changed() only on a real change. The
 * image and selection kinds take their geometry from LocalRect(), and the selection kind also uses
 * the parent's coordinates. Mouse handling keeps drag or press state between down, move and up
 * calls.
 */
#include "SceneObjects.h"

#include "SceneBitmap.h"
#include "ScenePaint.h"
#include "SceneTextIO.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pixmora {

// --- TBackgroundObject ---

void TBackgroundObject::SetFill(TSceneBrush b) {
    // Returning on an equal brush keeps repeated assignments from triggering Changed().
    if (b == fill_) return;
    fill_ = std::move(b);
    Changed();
}
void TBackgroundObject::Paint(QPainter& p) const {
    if (fill_.style == TBrushStyle::None) return;
    // The brush is built against the local rect, so bitmap tiles or a stretched bitmap start at
    // the box's top-left corner.
    const QRectF r = LocalRect();
    p.fillRect(r, MakeQBrush(fill_, r));
}
std::unique_ptr<TSceneObject> TBackgroundObject::CloneSelf() const {
    auto c = std::make_unique<TBackgroundObject>();
    c->CopyBaseFrom(*this);
    c->fill_ = fill_;
    return c;
}
void TBackgroundObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneObject::WriteProperties(w);
    w.Brush("Fill", fill_);
}
// Returns true for a key handled here; any other key goes to the base class, whose result is
// returned.
bool TBackgroundObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Fill")
        SetFill(v.Brush());
    else
        return TSceneObject::ReadProperty(key, v);
    return true;
}

// --- TImageObject ---

TImageObject::TImageObject() : bitmap_(std::make_unique<TSceneBitmap>()) {
    // The lambda holds this; bitmap_ is owned by the object, so the callback cannot outlive it.
    bitmap_->SetOnChange([this](TSceneBitmap&) { BitmapChanged(); });
}
TImageObject::~TImageObject() = default;

void TImageObject::SetBitmap(const TSceneBitmap& b) {
    // Assigns into the existing bitmap_, so the instance carrying the change callback stays in
    // place.
    bitmap_->Assign(b);
    BitmapChanged();
}
void TImageObject::BitmapChanged() {
    Changed();
}

void TImageObject::SetWrap(TContentWrap w) {
    if (w == wrap_) return;
    wrap_ = w;
    Changed();
}
QRectF TImageObject::PictureRect() const {
    const QRectF box = LocalRect();
    const double bw = bitmap_->Width(), bh = bitmap_->Height();
    // A zero-size picture gives an empty rect, which Paint treats as nothing to draw.
    if (bw <= 0 || bh <= 0) return {};
    switch (wrap_) {
    case TContentWrap::Original:
        return {0, 0, bw, bh};
    case TContentWrap::Stretch:
        return box;
    // Scales by the tighter axis and centres the result, e.g. a 400x100 bitmap in a 200x100 box
    // gives s = 0.5 and the rect (0, 25, 200, 50).
    case TContentWrap::Fit: {
        const double s = std::min(box.width() / bw, box.height() / bh);
        return {(box.width() - bw * s) / 2, (box.height() - bh * s) / 2, bw * s, bh * s};
    }
    }
    // Reached only for a wrap_ value outside the three cases above.
    return box;
}
void TImageObject::Paint(QPainter& p) const {
    if (bitmap_->IsEmpty()) return;
    const QRectF target = PictureRect();
    if (target.isEmpty()) return;
    const QImage& img = bitmap_->Image();
    p.save();
    // Only Original can overrun the box, so only it is clipped to it.
    if (wrap_ == TContentWrap::Original) p.setClipRect(LocalRect(), Qt::IntersectClip);
    const QTransform dev = p.deviceTransform();
    // sx and sy are device pixels per picture pixel on each axis; they are used only for the
    // one-to-one test below.
    const double sx = target.width() / img.width() * dev.m11();
    const double sy = target.height() / img.height() * dev.m22();
    // Geometric mean of the two picture-to-target scales times the overall device scale, e.g. a
    // 1000x1000 picture in a 200x200 target at device scale 1 gives 0.2.
    const double reduction =
        DeviceScale(p) * std::sqrt(target.width() / img.width() * target.height() / img.height());
    if (reduction < 0.75) {
        // Strong reduction: bilinear sampling of the full picture would alias and cost
        // a pass over every pixel; a halved copy brought to 0.75..1.5 of its size looks
        // smooth and redraws fast at any zoom.
        int k = 0;
        double s = reduction;
        // For 0.2 the loop doubles to 0.4 and then 0.8, so k = 2 and the quarter-size level is
        // drawn; k stops at 16.
        while (s < 0.75 && k < 16)
            s *= 2, ++k;
        p.drawImage(target, Level(k));
    } else {
        // At one device pixel per picture pixel show the pixels as they are.
        const QRectF devRect = dev.mapRect(target);
        // Requires no rotation or shear, a unit scale on both axes and an integer device position;
        // smoothing is then turned off so the pixels stay crisp.
        const bool oneToOne =
            dev.type() <= QTransform::TxScale && std::abs(std::abs(sx) - 1) < 1e-9 &&
            std::abs(std::abs(sy) - 1) < 1e-9 && devRect.left() == std::round(devRect.left()) &&
            devRect.top() == std::round(devRect.top());
        if (oneToOne) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(target, img);
    }
    // Undoes the clip and render hint set above.
    p.restore();
}
const QImage& TImageObject::Level(int k) const {
    const QImage& img = bitmap_->Image();
    if (k <= 0) return img;
    // Any change to the image's data gives it a new cacheKey, so a stale key drops every cached
    // level before new ones are built.
    if (levelsKey_ != img.cacheKey()) {
        levels_.clear();
        levelsKey_ = img.cacheKey();
    }
    // levels_[i] is level i + 1; level 1 is read from the straight-alpha picture itself
    // (no full-size copy is kept), averaging premultiplied values.
    while (int(levels_.size()) < k) {
        const bool first = levels_.empty();
        const QImage& src = first ? img : levels_.back();
        // A 1x1 source cannot be halved, so the smallest level already built is returned instead
        // of level k.
        if (src.width() <= 1 && src.height() <= 1) return first ? img : levels_.back();
        const int w = (src.width() + 1) / 2, h = (src.height() + 1) / 2;
        QImage dst(w, h, QImage::Format_ARGB32_Premultiplied);
        // Only level 1 reads straight alpha and needs premultiplying; later levels already hold
        // premultiplied data. For example, a channel of 200 at alpha 128 becomes (25600 + 127) /
        // 255 = 100.
        auto premul = [first](uint32_t v) {
            if (!first) return v;
            const uint32_t a = v >> 24;
            if (a == 255) return v;
            auto ch = [&](int c) { return ((((v >> c) & 255) * a + 127) / 255) << c; };
            return (a << 24) | ch(16) | ch(8) | ch(0);
        };
        for (int y = 0; y < h; ++y) {
            const auto* r0 = reinterpret_cast<const uint32_t*>(src.constScanLine(2 * y));
            const auto* r1 = reinterpret_cast<const uint32_t*>(
                src.constScanLine(std::min(2 * y + 1, src.height() - 1)));
            auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, src.width() - 1);
                const uint32_t a = premul(r0[x0]), b = premul(r0[x1]), c = premul(r1[x0]),
                               e = premul(r1[x1]);
                uint32_t out = 0;
                // Each of the four 8-bit channels is averaged with rounding, e.g. 1 + 2 + 2 + 2 =
                // 7 gives (7 + 2) / 4 = 2.
                for (int sh = 0; sh < 32; sh += 8) {
                    const uint32_t sum = ((a >> sh) & 255) + ((b >> sh) & 255) + ((c >> sh) & 255) +
                                         ((e >> sh) & 255);
                    out |= ((sum + 2) / 4) << sh;
                }
                d[x] = out;
            }
        }
        levels_.push_back(std::move(dst));
    }
    return levels_[std::size_t(k - 1)];
}

std::unique_ptr<TSceneObject> TImageObject::CloneSelf() const {
    auto c = std::make_unique<TImageObject>();
    c->CopyBaseFrom(*this);
    // Levels are not copied; the clone starts with an empty cache and builds levels on demand.
    c->bitmap_->Assign(*bitmap_);
    c->wrap_ = wrap_;
    return c;
}
void TImageObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneObject::WriteProperties(w);
    w.Word("Wrap", WrapWord(wrap_));
    w.Bitmap("Bitmap", *bitmap_);
}
bool TImageObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Wrap")
        SetWrap(TContentWrap(v.Choice({"original", "fit", "stretch"})));
    else if (key == "Bitmap") {
        v.Bitmap(*bitmap_);
        // The pixels are read in place, so the change is reported explicitly.
        BitmapChanged();
    } else
        return TSceneObject::ReadProperty(key, v);
    return true;
}

// --- TSelectionObject ---

namespace {
constexpr double kHandle = 8; // selection handle size in local units
}

TSelectionObject::TSelectionObject() {
    SetCursor(Qt::SizeAllCursor);
}

void TSelectionObject::SetLine(TColor32 color, double width) {
    // A non-finite width becomes 1, and finite widths are clamped to 0..100.
    width = std::isfinite(width) ? std::clamp(width, 0.0, 100.0) : 1;
    if (color == lineColor_ && width == lineWidth_) return;
    lineColor_ = color, lineWidth_ = width;
    Changed();
}
void TSelectionObject::SetShowHandles(bool v) {
    if (v == showHandles_) return;
    showHandles_ = v;
    Changed();
}
void TSelectionObject::SetMinSize(double s) {
    minSize_ = std::isfinite(s) ? std::max(0.0, s) : 0;
}
void TSelectionObject::SetLimit(QRectF r) {
    limit_ = r;
}
QRectF TSelectionObject::Limit() const {
    // An empty limit_ falls back to the parent's box. With no parent, the result is empty, so
    // KeepInside does nothing and drags are unbounded.
    if (!limit_.isEmpty()) return limit_;
    if (Parent()) return Parent()->LocalRect();
    return {};
}
void TSelectionObject::KeepInside() {
    const QRectF lim = Limit();
    if (lim.isEmpty()) return;
    // The size is first shrunk to fit and then the position is clamped. For a limit of 0..100, a
    // width of 120 becomes 100 and x becomes 0.
    double w = std::min(std::abs(Width()), lim.width());
    double h = std::min(std::abs(Height()), lim.height());
    double x = std::clamp(X(), lim.left(), lim.right() - w);
    double y = std::clamp(Y(), lim.top(), lim.bottom() - h);
    SetBounds(x, y, w, h);
}
void TSelectionObject::Paint(QPainter& p) const {
    const QRectF r = LocalRect();
    if (lineWidth_ > 0) {
        // Insets by half the line width so the stroke lies inside the box, capped at half the box
        // so the rect never inverts. For a 3-wide box and a 4-wide line, hw = 1.5.
        const double hw = std::min({lineWidth_ / 2, r.width() / 2, r.height() / 2});
        QPen pen(ToQColor(lineColor_), lineWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        QPainterPath frame;
        frame.addRect(r.adjusted(hw, hw, -hw, -hw));
        StrokePath(p, frame, pen);
    }
    if (!showHandles_) return;
    p.setPen(QPen(ToQColor(lineColor_), 1));
    p.setBrush(Qt::white);
    const double s = kHandle;
    const double xs[3] = {0, r.width() / 2, r.width()}, ys[3] = {0, r.height() / 2, r.height()};
    // Draws eight handles centred on the corners and edge midpoints, skipping the centre.
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix)
            if (ix != 1 || iy != 1) p.drawRect(QRectF(xs[ix] - s / 2, ys[iy] - s / 2, s, s));
}
double TSelectionObject::PaintMargin() const {
    // Matches the hit tolerance in HandleAt: handles reach 5 units beyond the box.
    return showHandles_ ? kHandle / 2 + 1 : 0;
}

// Handles: 0 TL, 1 T, 2 TR, 3 R, 4 BR, 5 B, 6 BL, 7 L; 8 the body.
int TSelectionObject::HandleAt(QPointF l) const {
    const QRectF r = LocalRect();
    if (showHandles_) {
        const QPointF pts[8] = {{0, 0},
                                {r.width() / 2, 0},
                                {r.width(), 0},
                                {r.width(), r.height() / 2},
                                {r.width(), r.height()},
                                {r.width() / 2, r.height()},
                                {0, r.height()},
                                {0, r.height() / 2}};
        // Handles are tested in index order before the body. Each accepts points within 5 units on
        // both axes, and on a small rect an earlier index wins overlaps.
        for (int i = 0; i < 8; ++i)
            if (std::abs(l.x() - pts[i].x()) <= kHandle / 2 + 1 &&
                std::abs(l.y() - pts[i].y()) <= kHandle / 2 + 1)
                return i;
    }
    return r.contains(l) ? 8 : -1;
}
bool TSelectionObject::HitLocal(QPointF l) const {
    return HandleAt(l) >= 0;
}
Qt::CursorShape TSelectionObject::CursorAt(QPointF l) const {
    switch (HandleAt(l)) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeHorCursor;
    default:
        // The body and outside points fall back to the object's cursor, which the constructor sets
        // to SizeAll.
        return Cursor();
    }
}
bool TSelectionObject::HandleMouseDown(const TSceneMouseEvent& e) {
    if (e.button != Qt::LeftButton) return false;
    dragPart_ = HandleAt(e.localPos);
    // Returning false for a point that is neither a handle nor the body lets the event pass on.
    if (dragPart_ < 0) return false;
    const TSceneObject* parent = Parent();
    // Bounds are in parent coordinates, so the drag origin is mapped there; this keeps the delta
    // independent of the object's own movement.
    dragStart_ = parent ? parent->MapFromScene(e.scenePos) : e.scenePos;
    // Each move is computed from this snapshot rather than accumulated, so rounding does not
    // drift.
    dragRect_ = QRectF(X(), Y(), std::abs(Width()), std::abs(Height()));
    return true;
}
bool TSelectionObject::HandleMouseMove(const TSceneMouseEvent& e) {
    if (dragPart_ < 0) return false;
    const TSceneObject* parent = Parent();
    const QPointF pos = parent ? parent->MapFromScene(e.scenePos) : e.scenePos;
    const QPointF d = pos - dragStart_;
    QRectF r = dragRect_;
    // With no limit, a huge rect keeps the clamps below effectively open.
    const QRectF lim = Limit().isEmpty() ? QRectF(-1e9, -1e9, 2e9, 2e9) : Limit();
    if (dragPart_ == 8) {
        r.translate(d);
        // The max() pins the rect to the limit's left or top when it is larger than the limit.
        r.moveLeft(std::clamp(r.left(), lim.left(), std::max(lim.left(), lim.right() - r.width())));
        r.moveTop(std::clamp(r.top(), lim.top(), std::max(lim.top(), lim.bottom() - r.height())));
    } else {
        const int h = dragPart_;
        const bool left = h == 0 || h == 6 || h == 7, right = h == 2 || h == 3 || h == 4;
        const bool top = h == 0 || h == 1 || h == 2, bottom = h == 4 || h == 5 || h == 6;
        // Each moved edge stays between the limit and the opposite edge plus or minus minSize_.
        // Dragging the left edge of 0..40 by +50 with minSize_ 4 stops it at 36.
        if (left) r.setLeft(std::clamp(dragRect_.left() + d.x(), lim.left(), r.right() - minSize_));
        if (right)
            r.setRight(std::clamp(dragRect_.right() + d.x(), r.left() + minSize_, lim.right()));
        if (top) r.setTop(std::clamp(dragRect_.top() + d.y(), lim.top(), r.bottom() - minSize_));
        if (bottom)
            r.setBottom(std::clamp(dragRect_.bottom() + d.y(), r.top() + minSize_, lim.bottom()));
    }
    SetBounds(r.x(), r.y(), r.width(), r.height());
    // Fired after the new bounds are set, so the listener sees them.
    if (onTrack) onTrack(*this);
    return true;
}
bool TSelectionObject::HandleMouseUp(const TSceneMouseEvent&) {
    // Reports whether a drag actually ended.
    const bool was = dragPart_ >= 0;
    dragPart_ = -1;
    return was;
}
std::unique_ptr<TSceneObject> TSelectionObject::CloneSelf() const {
    auto c = std::make_unique<TSelectionObject>();
    c->CopyBaseFrom(*this);
    // Drag state is not copied, so a clone starts idle.
    c->lineColor_ = lineColor_, c->lineWidth_ = lineWidth_, c->showHandles_ = showHandles_;
    c->minSize_ = minSize_, c->limit_ = limit_;
    return c;
}
void TSelectionObject::WriteProperties(TSceneTextWriter& w) const {
    // limit_ is neither written nor read, so a loaded selection uses its parent's box until
    // SetLimit() is called.
    TSceneObject::WriteProperties(w);
    w.Color("LineColor", lineColor_);
    w.Number("LineWidth", lineWidth_);
    w.Bool("ShowHandles", showHandles_);
    w.Number("MinSize", minSize_);
}
bool TSelectionObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "LineColor")
        SetLine(v.Color(), lineWidth_);
    else if (key == "LineWidth")
        SetLine(lineColor_, v.Number(0, 100));
    else if (key == "ShowHandles")
        SetShowHandles(v.Bool());
    else if (key == "MinSize")
        SetMinSize(v.Number(0, 1e6));
    else
        return TSceneObject::ReadProperty(key, v);
    return true;
}

// --- TButtonObject ---

TButtonObject::TButtonObject() {
    SetCursor(Qt::PointingHandCursor);
}

void TButtonObject::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}
void TButtonObject::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Changed();
}
void TButtonObject::Paint(QPainter& p) const {
    // The half-pixel inset puts the 1-pixel border on pixel centres at unit scale.
    const QRectF r = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
    if (r.isEmpty()) return;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (!enabled_) {
        g.setColorAt(0, QColor(0xF4F4F4));
        g.setColorAt(1, QColor(0xE8E8E8));
    } else if (pressed_) {
        g.setColorAt(0, QColor(0xD0D8E4));
        g.setColorAt(1, QColor(0xDCE3EC));
    } else {
        g.setColorAt(0, QColor(0xFFFFFF));
        g.setColorAt(1, QColor(0xE9EDF2));
    }
    p.setPen(QPen(QColor(enabled_ ? 0x8A96A6 : 0xC0C0C0), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    QFont f;
    // The font size is 55% of the height, capped between 8 and 13, e.g. a height of 20 gives 11.
    f.setPixelSize(std::max(8, int(std::min(13.0, r.height() * 0.55))));
    p.setFont(f);
    p.setPen(QColor(enabled_ ? 0x1E2630 : 0x9A9A9A));
    p.drawText(r.translated(0, pressed_ ? 1 : 0), Qt::AlignCenter, QString::fromStdString(text_));
}
bool TButtonObject::HandleMouseDown(const TSceneMouseEvent& e) {
    if (e.button != Qt::LeftButton) return false;
    if (!enabled_) return true; // swallowed: a disabled button never clicks
    pressed_ = true;
    Changed();
    return true;
}
bool TButtonObject::HandleMouseUp(const TSceneMouseEvent& e) {
    // A release without a prior press is still reported as handled.
    if (!pressed_) return true;
    pressed_ = false;
    Changed();
    // Clicks only when released inside the box, so dragging off cancels. The pressed look is
    // cleared before onClick runs.
    if (e.button == Qt::LeftButton && LocalRect().contains(e.localPos) && onClick) onClick(*this);
    return true;
}
std::unique_ptr<TSceneObject> TButtonObject::CloneSelf() const {
    auto c = std::make_unique<TButtonObject>();
    c->CopyBaseFrom(*this);
    c->text_ = text_, c->enabled_ = enabled_;
    return c;
}
void TButtonObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneObject::WriteProperties(w);
    w.String("Text", text_);
    // Enabled is written only when false; a missing key leaves the default of true.
    if (!enabled_) w.Bool("Enabled", enabled_);
}
bool TButtonObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Text")
        SetText(v.String());
    else if (key == "Enabled")
        SetEnabled(v.Bool());
    else
        return TSceneObject::ReadProperty(key, v);
    return true;
}

} // namespace pixmora
