/*
 * Shape scene objects: a shared base holding fill, stroke, thickness and dash style, and concrete
 * rectangles, ellipses with an optional balloon pointer, lines, arrows, SVG-path shapes, text, and
 * soft-edged blur rectangles. Setters clean their input by clamping, replacing non-finite numbers
 * and resetting out-of-range enums, and call Changed() only when the stored value really differs.
 * Each concrete type paints in local coordinates through PaintPath, StrokePath or its own layer,
 * and answers hit tests in local coordinates with a tolerance for thin outlines. Cloning copies
 * the base through CopyShapeFrom and then the type's own fields. Properties are written by name
 * and read back by key, with unknown keys passed up to the base class.
 */
#include "SceneShapes.h"

#include "ScenePaint.h"
#include "SceneTextIO.h"
#include "SvgPath.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {
// Non-finite input falls to the lower bound, so a NaN thickness becomes 0.
double Clean(double v, double lo, double hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}
// Projects p onto segment ab and clamps the projection, so beyond either end the distance is to
// that endpoint; a zero-length segment measures the distance to a.
double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::sqrt(q.x() * q.x() + q.y() * q.y());
}
} // namespace

// --- TSceneShape ---

TSceneShape::TSceneShape() = default;

void TSceneShape::SetFill(TSceneBrush b) {
    // Comparing first means setting an equal value triggers no Changed().
    if (b == fill_) return;
    fill_ = std::move(b);
    Changed();
}
void TSceneShape::SetStroke(TSceneBrush b) {
    if (b == stroke_) return;
    stroke_ = std::move(b);
    Changed();
}
void TSceneShape::SetStrokeThickness(double t) {
    t = Clean(t, 0, 1000);
    if (t == strokeThickness_) return;
    strokeThickness_ = t;
    Changed();
}
void TSceneShape::SetStrokeDash(TStrokeDash d) {
    // Only the five values 0..4 are kept, in the same order as the words in ReadProperty; any
    // other value becomes Solid.
    if (int(d) < 0 || int(d) > 4) d = TStrokeDash::Solid;
    if (d == dash_) return;
    dash_ = d;
    Changed();
}
bool TSceneShape::HasStroke() const {
    return stroke_.style != TBrushStyle::None && strokeThickness_ > 0;
}
// Insets by half the stroke so a stroke centred on the path stays inside LocalRect. The inset is
// capped at half the width and height: a 10×6 box with stroke 8 insets by 3, leaving a 4×0 rect
// instead of an inverted one.
QRectF TSceneShape::ShapeRect() const {
    QRectF r = LocalRect();
    if (!HasStroke()) return r;
    const double h = std::min({strokeThickness_ / 2, r.width() / 2, r.height() / 2});
    return r.adjusted(h, h, -h, -h);
}
// Brushes and pens are built from LocalRect, not the inset path, so a gradient spans the whole
// box.
void TSceneShape::PaintPath(QPainter& p, const QPainterPath& path, bool fill) const {
    const QRectF area = LocalRect();
    if (fill && fill_.style != TBrushStyle::None) p.fillPath(path, MakeQBrush(fill_, area));
    if (HasStroke()) StrokePath(p, path, MakeQPen(stroke_, strokeThickness_, dash_, area));
}
void TSceneShape::CopyShapeFrom(const TSceneShape& o) {
    CopyBaseFrom(o);
    fill_ = o.fill_, stroke_ = o.stroke_, strokeThickness_ = o.strokeThickness_, dash_ = o.dash_;
}
void TSceneShape::WriteProperties(TSceneTextWriter& w) const {
    TSceneObject::WriteProperties(w);
    w.Brush("Fill", fill_);
    w.Brush("Stroke", stroke_);
    w.Number("StrokeThickness", strokeThickness_);
    w.Word("StrokeDash", DashWord(dash_));
}
bool TSceneShape::ReadProperty(const std::string& key, TSceneTextValue& v) {
    // Each known key goes through its setter, so read values are cleaned too. A Choice index
    // becomes the enum value, so the word lists must keep the enum order.
    if (key == "Fill")
        SetFill(v.Brush());
    else if (key == "Stroke")
        SetStroke(v.Brush());
    else if (key == "StrokeThickness")
        SetStrokeThickness(v.Number(0, 1000));
    else if (key == "StrokeDash")
        SetStrokeDash(TStrokeDash(v.Choice({"solid", "dash", "dot", "dashdot", "dashdotdot"})));
    else
        return TSceneObject::ReadProperty(key, v);
    // True tells the caller this class consumed the key.
    return true;
}

// --- TRectangleObject ---

void TRectangleObject::SetCornerRadius(double r) {
    r = Clean(r, 0, 1e6);
    if (r == radius_) return;
    radius_ = r;
    Changed();
}
void TRectangleObject::Paint(QPainter& p) const {
    QPainterPath path;
    const QRectF r = ShapeRect();
    if (radius_ > 0)
        path.addRoundedRect(r, radius_, radius_);
    else
        path.addRect(r);
    PaintPath(p, path);
}
// Anything inside a filled rectangle hits. Without a fill, only a band max(stroke, 4) wide inside
// the edge hits: in a 100×50 box with stroke 2, (2, 25) hits and (50, 25) misses.
bool TRectangleObject::HitLocal(QPointF l) const {
    const QRectF r = LocalRect();
    if (!r.contains(l)) return false;
    if (fill_.style != TBrushStyle::None) return true;
    // Without a fill only the outline is "on" the rectangle.
    const double m = std::max(strokeThickness_, 4.0);
    return !r.adjusted(m, m, -m, -m).contains(l);
}
std::unique_ptr<TSceneObject> TRectangleObject::CloneSelf() const {
    auto c = std::make_unique<TRectangleObject>();
    c->CopyShapeFrom(*this);
    c->radius_ = radius_;
    return c;
}
void TRectangleObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    // The radius is written only when it is non-zero.
    if (radius_ != 0) w.Number("CornerRadius", radius_);
}
bool TRectangleObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "CornerRadius")
        SetCornerRadius(v.Number(0, 1e6));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- TEllipseObject ---

namespace {
// Indexed by the enum value, so it must keep the same order as the Choice list in ReadProperty.
const char* const kBalloonWords[] = {"none", "topleft", "topright", "bottomleft", "bottomright"};
} // namespace

void TEllipseObject::SetBalloon(TBalloonPosition b) {
    if (int(b) < 0 || int(b) > 4) b = TBalloonPosition::None;
    if (b == balloon_) return;
    balloon_ = b;
    Changed();
}
QPainterPath TEllipseObject::Outline() const {
    QPainterPath path;
    const QRectF r = ShapeRect();
    // A stroke as thick as the box leaves a zero-size ShapeRect, which gives an empty outline.
    if (r.width() <= 0 || r.height() <= 0) return path;
    path.addEllipse(r);
    if (balloon_ == TBalloonPosition::None) return path;
    const bool left =
        balloon_ == TBalloonPosition::TopLeft || balloon_ == TBalloonPosition::BottomLeft;
    const bool top =
        balloon_ == TBalloonPosition::TopLeft || balloon_ == TBalloonPosition::TopRight;
    const QPointF tip(left ? r.left() : r.right(), top ? r.top() : r.bottom());
    // The pointer's base: two points on the ellipse 18 degrees either side of the
    // direction of the corner.
    const double rx = r.width() / 2, ry = r.height() / 2;
    // The angle towards the chosen corner in ellipse parameter space: BottomRight gives atan2(1,
    // 1) = π/4. The base points lie at π/4 ± 0.31 rad on the ellipse.
    const double dir = std::atan2(top ? -1.0 : 1.0, left ? -1.0 : 1.0);
    QPainterPath pointer;
    pointer.moveTo(tip);
    for (double d : {-0.31, 0.31})
        pointer.lineTo(r.center() + QPointF(rx * std::cos(dir + d), ry * std::sin(dir + d)));
    pointer.closeSubpath();
    // The union merges the pointer and the ellipse into one outline, so the stroke does not cross
    // where they join.
    return path.united(pointer);
}
void TEllipseObject::Paint(QPainter& p) const {
    PaintPath(p, Outline());
}
// Uses LocalRect, not the stroke-inset ShapeRect. A filled balloon is tested against its full
// outline first, so the pointer counts.
bool TEllipseObject::HitLocal(QPointF l) const {
    const QRectF r = LocalRect();
    if (r.width() <= 0 || r.height() <= 0) return false;
    if (balloon_ != TBalloonPosition::None && fill_.style != TBrushStyle::None &&
        Outline().contains(l))
        return true;
    // Normalised distance where d ≤ 1 is inside the ellipse.
    const double dx = (l.x() - r.center().x()) / (r.width() / 2);
    const double dy = (l.y() - r.center().y()) / (r.height() / 2);
    const double d = dx * dx + dy * dy;
    if (d > 1) return false;
    if (fill_.style != TBrushStyle::None) return true;
    // Without a fill, only a ring hits, its width relative to the smaller radius. For 100×60 with
    // stroke 2, m = 4/30 ≈ 0.133, and a point hits when d ≥ 0.751.
    const double m = std::max(strokeThickness_, 4.0) / (std::min(r.width(), r.height()) / 2);
    return d >= (1 - m) * (1 - m);
}
std::unique_ptr<TSceneObject> TEllipseObject::CloneSelf() const {
    auto c = std::make_unique<TEllipseObject>();
    c->CopyShapeFrom(*this);
    c->balloon_ = balloon_;
    return c;
}
void TEllipseObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    if (balloon_ != TBalloonPosition::None) w.Word("Balloon", kBalloonWords[int(balloon_)]);
}
bool TEllipseObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Balloon")
        SetBalloon(TBalloonPosition(
            v.Choice({"none", "topleft", "topright", "bottomleft", "bottomright"})));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- TLineObject ---

TLineObject::TLineObject() {
    // Lines have no fill; only the stroke is drawn and hit-tested.
    fill_ = TSceneBrush::None();
}

void TLineObject::SetLineKind(TLineKind k) {
    if (k == lineKind_) return;
    lineKind_ = k;
    Changed();
}
// The endpoints are inset by half the stroke so round caps stay inside the box. Horizontal and
// vertical lines run through the box's middle; a diagonal runs from top-left to bottom-right. A
// 100×20 diagonal with stroke 4 runs from (2, 2) to (98, 18).
QPointF TLineObject::StartPoint() const {
    const QRectF r = LocalRect();
    const double t =
        std::min({HasStroke() ? strokeThickness_ / 2 : 0.0, r.width() / 2, r.height() / 2});
    switch (lineKind_) {
    case TLineKind::Horizontal:
        return {std::min(t, r.width() / 2), r.height() / 2};
    case TLineKind::Vertical:
        return {r.width() / 2, std::min(t, r.height() / 2)};
    default:
        return {t, t};
    }
}
QPointF TLineObject::EndPoint() const {
    const QRectF r = LocalRect();
    const double t =
        std::min({HasStroke() ? strokeThickness_ / 2 : 0.0, r.width() / 2, r.height() / 2});
    switch (lineKind_) {
    case TLineKind::Horizontal:
        return {r.width() - std::min(t, r.width() / 2), r.height() / 2};
    case TLineKind::Vertical:
        return {r.width() / 2, r.height() - std::min(t, r.height() / 2)};
    default:
        return {r.width() - t, r.height() - t};
    }
}
void TLineObject::Paint(QPainter& p) const {
    // A line without a stroke paints nothing.
    if (!HasStroke()) return;
    QPainterPath path(StartPoint());
    path.lineTo(EndPoint());
    StrokePath(p, path, MakeQPen(stroke_, strokeThickness_, dash_, LocalRect(), Qt::RoundCap));
}
bool TLineObject::HitLocal(QPointF l) const {
    // The hit tolerance is at least 4 units, so hairlines can still be picked.
    return DistanceToSegment(l, StartPoint(), EndPoint()) <= std::max(strokeThickness_ / 2, 4.0);
}
std::unique_ptr<TSceneObject> TLineObject::CloneSelf() const {
    auto c = std::make_unique<TLineObject>();
    c->CopyShapeFrom(*this);
    c->lineKind_ = lineKind_;
    return c;
}
void TLineObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    // Indexed by the enum value, in the same order as the Choice list below.
    static const char* kinds[] = {"diagonal", "horizontal", "vertical"};
    w.Word("LineKind", kinds[int(lineKind_)]);
}
bool TLineObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "LineKind")
        SetLineKind(TLineKind(v.Choice({"diagonal", "horizontal", "vertical"})));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- TArrowObject ---

TArrowObject::TArrowObject() {
    // Arrows start out horizontal, unlike plain lines.
    lineKind_ = TLineKind::Horizontal;
}

void TArrowObject::SetEndCapSize(double s) {
    s = Clean(s, 0, 1e5);
    if (s == capSize_) return;
    capSize_ = s;
    Changed();
}
// The shaft starts at the inset start point, but the head's tip sits on the box edge. For a 100×20
// horizontal arrow with stroke 4 and cap 12: start (2, 10), tip (100, 10), head base at x = 88,
// shaft end at x = 94, and head corners at (88, 4) and (88, 16).
void TArrowObject::Paint(QPainter& p) const {
    if (!HasStroke()) return;
    const QRectF r = LocalRect();
    QPointF a = StartPoint();
    // The head's tip touches the box edge; the shaft stops inside the head.
    QPointF tip = lineKind_ == TLineKind::Horizontal ? QPointF(r.width(), r.height() / 2)
                  : lineKind_ == TLineKind::Vertical ? QPointF(r.width() / 2, r.height())
                                                     : QPointF(r.width(), r.height());
    const QPointF d = tip - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    // The cap is limited to the arrow's length, so the head never reaches behind the start point.
    const double cap = std::min(capSize_, len);
    const QPointF base = tip - u * cap;
    // The shaft ends halfway into the head, so its round cap is hidden under the filled triangle;
    // with no cap it runs to the tip.
    QPointF shaftEnd = tip - u * (cap * 0.5);
    if (cap <= 0) shaftEnd = tip;
    QPainterPath shaft(a);
    shaft.lineTo(shaftEnd);
    StrokePath(p, shaft, MakeQPen(stroke_, strokeThickness_, dash_, r, Qt::RoundCap));
    if (cap > 0) {
        // The head is at least as wide as the stroke, so it never looks thinner than the shaft.
        const double half = std::max(capSize_, strokeThickness_) / 2;
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(base + n * half);
        head.lineTo(base - n * half);
        head.closeSubpath();
        p.fillPath(head, MakeQBrush(stroke_, r));
    }
}
// How far the head pokes out beyond the box on each side: cap 12 on a box 4 tall gives 6 − 2 = 4;
// never negative.
double TArrowObject::PaintMargin() const {
    return std::max(0.0, std::max(capSize_, strokeThickness_) / 2 - std::abs(Height()) / 2);
}
std::unique_ptr<TSceneObject> TArrowObject::CloneSelf() const {
    auto c = std::make_unique<TArrowObject>();
    c->CopyShapeFrom(*this);
    c->lineKind_ = lineKind_;
    c->capSize_ = capSize_;
    return c;
}
void TArrowObject::WriteProperties(TSceneTextWriter& w) const {
    TLineObject::WriteProperties(w);
    w.Number("EndCapSize", capSize_);
}
bool TArrowObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "EndCapSize")
        SetEndCapSize(v.Number(0, 1e5));
    else
        return TLineObject::ReadProperty(key, v);
    return true;
}

// --- TPathObject ---

bool TPathObject::SetPathData(std::string data, std::string* error) {
    QPainterPath parsed;
    const bool ok = ParseSvgPath(data, parsed, error);
    data_ = std::move(data);
    path_ = ok ? parsed : QPainterPath();
    Changed();
    return ok;
}
void TPathObject::SetWrap(TContentWrap w) {
    if (w == wrap_) return;
    wrap_ = w;
    Changed();
}
// Maps the path's bounding box onto ShapeRect. Fit uses one scale for both axes and centres the
// result; otherwise each axis is scaled separately. An axis with zero extent keeps scale 1, or
// takes the other axis's scale under Fit. For a 10×20 path in a 100×100 rect under Fit, s = 5,
// giving 50×100 offset by 25 in x.
QPainterPath TPathObject::LocalPath() const {
    if (path_.isEmpty()) return {};
    const QRectF src = path_.boundingRect();
    const QRectF dst = ShapeRect();
    double sx = src.width() > 0 ? dst.width() / src.width() : 1;
    double sy = src.height() > 0 ? dst.height() / src.height() : 1;
    double ox = dst.left(), oy = dst.top();
    if (wrap_ == TContentWrap::Fit) {
        const double s = std::min(src.width() > 0 ? sx : sy, src.height() > 0 ? sy : sx);
        sx = sy = s;
        ox += (dst.width() - src.width() * s) / 2;
        oy += (dst.height() - src.height() * s) / 2;
    }
    QTransform t;
    t.translate(ox, oy);
    t.scale(sx, sy);
    // QTransform applies these last to first: the path is moved to the origin, then scaled, then
    // placed.
    t.translate(-src.left(), -src.top());
    return t.map(path_);
}
void TPathObject::Paint(QPainter& p) const {
    PaintPath(p, LocalPath());
}
// Points outside the box never hit. A filled path hits inside its area; otherwise the hit uses a
// stroke band at least 6 units wide.
bool TPathObject::HitLocal(QPointF l) const {
    if (!LocalRect().contains(l)) return false;
    const QPainterPath lp = LocalPath();
    if (fill_.style != TBrushStyle::None && lp.contains(l)) return true;
    QPainterPathStroker s;
    s.setWidth(std::max(strokeThickness_, 6.0));
    return s.createStroke(lp).contains(l);
}
std::unique_ptr<TSceneObject> TPathObject::CloneSelf() const {
    auto c = std::make_unique<TPathObject>();
    c->CopyShapeFrom(*this);
    c->data_ = data_, c->path_ = path_, c->wrap_ = wrap_;
    return c;
}
void TPathObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    w.Word("Wrap", WrapWord(wrap_));
    w.String("PathData", data_);
}
bool TPathObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Wrap")
        SetWrap(TContentWrap(v.Choice({"original", "fit", "stretch"})));
    else if (key == "PathData") {
        std::string err;
        // On a parse error SetPathData has already stored the text and cleared the path before the
        // exception is thrown.
        if (!SetPathData(v.String(), &err)) throw TSceneTextError("bad PathData: " + err);
    } else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- TTextObject ---

TTextObject::TTextObject() {
    // Text starts as solid opaque black with no outline.
    fill_ = TSceneBrush::Solid(0xFF000000u);
    stroke_ = TSceneBrush::None();
}
void TTextObject::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}
void TTextObject::SetFontFamily(std::string family) {
    if (family == family_) return;
    family_ = std::move(family);
    Changed();
}
void TTextObject::SetFontSize(double size) {
    size = Clean(size, 1, 2000);
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}
void TTextObject::SetFontStyle(unsigned style) {
    // Bits above the low four are dropped.
    style &= 15u;
    if (style == fontStyle_) return;
    fontStyle_ = style;
    Changed();
}
void TTextObject::SetWordWrap(bool w) {
    if (w == wordWrap_) return;
    wordWrap_ = w;
    Changed();
}
void TTextObject::SetAlign(TTextAlign h, TTextAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h, vAlign_ = v;
    Changed();
}
void TTextObject::Paint(QPainter& p) const {
    if (text_.empty()) return;
    QFont font(QString::fromStdString(family_));
    // Points become pixels at 96/72, so 12 pt gives a 16 px font; the size is never below 1 px.
    font.setPixelSize(std::max(1, int(std::lround(fontSize_ * 96.0 / 72.0))));
    font.setBold(fontStyle_ & fsBold);
    font.setItalic(fontStyle_ & fsItalic);
    font.setUnderline(fontStyle_ & fsUnderline);
    font.setStrikeOut(fontStyle_ & fsStrikeOut);
    // Glyph positions must not depend on the screen the widget is on.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRectF box = LocalRect();
    const QString text = QString::fromStdString(text_);

    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(wordWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    opt.setAlignment(hAlign_ == TTextAlign::Near     ? Qt::AlignLeft
                     : hAlign_ == TTextAlign::Center ? Qt::AlignHCenter
                                                     : Qt::AlignRight);
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    // Without wrapping, lines are laid out in a width of 1e7 so nothing breaks except at explicit
    // line breaks; `y` sums the line heights for vertical alignment. Centring 40 units of text in
    // a 100-unit box gives dy = 30.
    const double lineWidth = wordWrap_ ? box.width() : 1e7;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    double dy = vAlign_ == TTextAlign::Near     ? 0
                : vAlign_ == TTextAlign::Center ? (box.height() - y) / 2
                                                : box.height() - y;
    double dx = 0;
    // Right alignment puts a line at the right end of the 1e7 width; dx = box.width − 1e7 moves
    // that end to the box's right edge.
    if (!wordWrap_) // lines were aligned inside the huge line width: bring them into the box
        dx = hAlign_ == TTextAlign::Near     ? 0
             : hAlign_ == TTextAlign::Center ? (box.width() - lineWidth) / 2
                                             : box.width() - lineWidth;
    p.save();
    // Text that overflows the box is cut off.
    p.setClipRect(box, Qt::IntersectClip);
    if (fill_.style != TBrushStyle::None) {
        // QTextLayout draws glyphs with the painter's pen, so the fill brush is passed as a pen.
        p.setPen(QPen(MakeQBrush(fill_, box), 1));
        layout.draw(&p, QPointF(dx, dy));
    }
    if (HasStroke()) {
        // The outline is built from each glyph's path at its laid-out position plus the same dx
        // and dy, so the stroke lines up with the filled text.
        QPainterPath outline;
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            for (const QGlyphRun& run : line.glyphRuns()) {
                const QRawFont raw = run.rawFont();
                const auto idx = run.glyphIndexes();
                const auto pos = run.positions();
                for (int g = 0; g < idx.size(); ++g)
                    outline.addPath(raw.pathForGlyph(idx[g]).translated(pos[g] + QPointF(dx, dy)));
            }
        }
        StrokePath(p, outline,
                   MakeQPen(stroke_, strokeThickness_, dash_, box, Qt::RoundCap, Qt::RoundJoin));
    }
    // Restores the clip and pen set for the text.
    p.restore();
}
std::unique_ptr<TSceneObject> TTextObject::CloneSelf() const {
    auto c = std::make_unique<TTextObject>();
    c->CopyShapeFrom(*this);
    c->text_ = text_, c->family_ = family_, c->fontSize_ = fontSize_;
    c->fontStyle_ = fontStyle_, c->wordWrap_ = wordWrap_, c->hAlign_ = hAlign_,
    c->vAlign_ = vAlign_;
    return c;
}
void TTextObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    w.String("Text", text_);
    w.String("FontFamily", family_);
    w.Number("FontSize", fontSize_);
    std::string style;
    // Set flags become a comma-separated list with the trailing comma removed; with no flags set
    // the word is "regular".
    if (fontStyle_ & fsBold) style += "bold,";
    if (fontStyle_ & fsItalic) style += "italic,";
    if (fontStyle_ & fsUnderline) style += "underline,";
    if (fontStyle_ & fsStrikeOut) style += "strikeout,";
    if (style.empty())
        style = "regular";
    else
        style.pop_back();
    w.Word("FontStyle", style.c_str());
    w.Bool("WordWrap", wordWrap_);
    w.Word("HorzAlign", AlignWord(hAlign_));
    w.Word("VertAlign", AlignWord(vAlign_));
}
bool TTextObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Text")
        SetText(v.String());
    else if (key == "FontFamily")
        SetFontFamily(v.String());
    else if (key == "FontSize")
        SetFontSize(v.Number(1, 2000));
    else if (key == "FontStyle") {
        const std::string s = v.Word();
        unsigned bits = 0;
        if (s != "regular") {
            std::size_t b = 0;
            // Splits on commas. Running to b ≤ size handles the part after the last comma, and b =
            // size + 1 then ends the loop. An empty part, as in "bold," or "", is unknown and
            // throws; "bold,italic" sets both bits.
            while (b <= s.size()) {
                std::size_t e = s.find(',', b);
                if (e == std::string::npos) e = s.size();
                const std::string part = s.substr(b, e - b);
                if (part == "bold")
                    bits |= fsBold;
                else if (part == "italic")
                    bits |= fsItalic;
                else if (part == "underline")
                    bits |= fsUnderline;
                else if (part == "strikeout")
                    bits |= fsStrikeOut;
                else
                    throw TSceneTextError("unknown font style '" + part + "'");
                b = e + 1;
            }
        }
        SetFontStyle(bits);
    } else if (key == "WordWrap")
        SetWordWrap(v.Bool());
    else if (key == "HorzAlign")
        SetAlign(TTextAlign(v.Choice({"near", "center", "far"})), vAlign_);
    else if (key == "VertAlign")
        SetAlign(hAlign_, TTextAlign(v.Choice({"near", "center", "far"})));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- blur shapes ---

TBlurShapeObject::TBlurShapeObject() {
    // Blur shapes have no stroke; only the fill is blurred.
    stroke_ = TSceneBrush::None();
}

void TBlurShapeObject::SetSoftness(double s) {
    // Softness is kept within 0..10.
    s = Clean(s, 0, 10);
    if (s == softness_) return;
    softness_ = s;
    Changed();
}
void TBlurShapeObject::Paint(QPainter& p) const {
    if (fill_.style == TBrushStyle::None) return;
    const QRectF box = LocalRect();
    if (box.isEmpty()) return;
    const double radius = BlurRadius();
    // The soft edge is centred half a radius inside the box so that it fades out
    // close to the box edge.
    const double inset = std::min({radius / 2, box.width() / 4, box.height() / 4});
    const QPainterPath outline = Outline(box.adjusted(inset, inset, -inset, -inset));
    // A tiny radius needs no blur, so the outline is filled directly.
    if (radius <= 0.05) {
        p.fillPath(outline, MakeQBrush(fill_, box));
        return;
    }
    // Blur in device pixels so the edge looks the same at every zoom.
    const QTransform dev = p.deviceTransform();
    const double scale = DeviceScale(p);
    const double devRadius = radius * scale;
    // The layer margin gives the blur room to spread. The area is clipped to the viewport widened
    // by that margin, and areas over 64 M pixels draw nothing.
    const int margin = int(std::ceil(devRadius)) + 2;
    QRect area = dev.mapRect(box).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    area &= DevicePixelRect(p).adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty() || qint64(area.width()) * area.height() > 64ll * 1024 * 1024) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        // The layer's painter maps local coordinates through the device transform with the layer's
        // top-left at (0, 0), so the blur runs in device pixels.
        lp.setTransform(dev * QTransform::fromTranslate(-area.left(), -area.top()));
        lp.fillPath(outline, MakeQBrush(fill_, box));
    }
    BlurImage(layer, devRadius);
    DrawDevicePixels(p, area.topLeft(), layer);
}
void TBlurShapeObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    w.Number("Softness", softness_);
}
bool TBlurShapeObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Softness")
        SetSoftness(v.Number(0, 10));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}
std::unique_ptr<TSceneObject> TBlurRectangleObject::CloneSelf() const {
    auto c = std::make_unique<TBlurRectangleObject>();
    c->CopyShapeFrom(*this);
    c->softness_ = softness_;
    return c;
}
QPainterPath TBlurRectangleObject::Outline(const QRectF& r) const {
    QPainterPath path;
    path.addRect(r);
    return path;
}
std::unique_ptr<TSceneObject> TBlurRoundRectObject::CloneSelf() const {
    auto c = std::make_unique<TBlurRoundRectObject>();
    c->CopyShapeFrom(*this);
    c->softness_ = softness_;
    return c;
}
QPainterPath TBlurRoundRectObject::Outline(const QRectF& r) const {
    QPainterPath path;
    // A corner radius of half the shorter side makes a capsule: 80×20 gives radius 10, so both
    // ends are fully round.
    const double rad = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, rad, rad);
    return path;
}

} // namespace pixmora
