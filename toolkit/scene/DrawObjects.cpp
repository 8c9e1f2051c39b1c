/*
 * Builds the drawing-kit objects of a scene. Point-list shapes (Bézier, wide Bézier band, polygon)
 * keep their points relative to their box, and PlacePoints recomputes the position and size from
 * the points on every change, so the box is always their extent. Box shapes (star, arc, diamond,
 * dot) derive their outline from the box, and picture objects hold a loaded bitmap. Free functions
 * create, identify, move handles, rotate, extend and restore objects by class name. RenderObjects
 * paints objects into a TBitmap32 in 128-row bands, in parallel under OpenMP when every object
 * allows it, and the clipboard functions write objects as group text and read them back after
 * checks of size, count and kind.
 */
#include "DrawObjects.h"

#include "Blend32.h"
#include "PictureCodec.h"
#include "ScenePaint.h"
#include "SceneRender.h"
#include "SceneTextIO.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pixmora {

namespace {

// Non-finite input keeps the current value; anything else is clamped. Clean(NaN, 0, 1000, 5) gives
// 5, and Clean(1500, 0, 1000, 5) gives 1000.
double Clean(double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
// Both coordinates must be finite and no farther than kDrawCoordLimit from zero.
bool InRange(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) <= kDrawCoordLimit &&
           std::abs(p.y()) <= kDrawCoordLimit;
}
// A stroked outline of `path` `width` wide, for hit tests of thin things.
bool NearPath(const QPainterPath& path, QPointF l, double width) {
    QPainterPathStroker s;
    // At least 6 wide, so a hairline or stroke-less outline can still be hit.
    s.setWidth(std::max(width, 6.0));
    return s.createStroke(path).contains(l);
}
bool HasArea(const QRectF& r) {
    // Both sides must be strictly positive; a zero or negative side means no area.
    return r.width() > 0 && r.height() > 0;
}
QPointF Rotated(QPointF p, QPointF c, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double cs = std::cos(a), sn = std::sin(a);
    const QPointF d = p - c;
    // Clockwise on screen (y down), like the objects' rotation.
    return c + QPointF(d.x() * cs - d.y() * sn, d.x() * sn + d.y() * cs);
}

} // namespace

// --- TPointsShape ---

std::vector<QPointF> TPointsShape::Points() const {
    std::vector<QPointF> out;
    out.reserve(points_.size());
    // Stored points are relative to the box, so Position is added to give parent coordinates.
    for (QPointF p : points_)
        out.push_back(p + Position());
    return out;
}

bool TPointsShape::SetPoints(const std::vector<QPointF>& parentPoints) {
    // An origin of zero makes the given points absolute parent positions.
    return PlacePoints(QPointF(0, 0), parentPoints);
}

// Checks the count and the range before changing anything, then stores the points relative to
// their minimum corner and moves the box onto that corner. With origin (10,10) and offsets (5,7)
// and (15,3), the minimum is (5,3), the stored points are (0,4) and (10,0), the position is
// (15,13) and the size is 10×4.
bool TPointsShape::PlacePoints(QPointF origin, const std::vector<QPointF>& offsets) {
    if (!CountAllowed(offsets.size())) return false;
    double x0 = offsets[0].x(), y0 = offsets[0].y(), x1 = x0, y1 = y0;
    for (QPointF p : offsets) {
        if (!InRange(origin + p)) return false;
        x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    points_.clear();
    for (QPointF p : offsets)
        points_.push_back(p - QPointF(x0, y0));
    // The base setters are used so that TPointsShape::SetSize does not rescale the points just
    // laid out.
    TSceneObject::SetPosition(origin.x() + x0, origin.y() + y0);
    TSceneObject::SetSize(x1 - x0, y1 - y0);
    Changed();
    return true;
}

// Scales the points to the new extent, and a negative side mirrors them. With width 10 and x
// values 0, 5, 10, SetSize(20, …) gives 0, 10, 20; SetSize(-20, …) gives 20, 10, 0.
void TPointsShape::SetSize(double w, double h) {
    if (!std::isfinite(w) || !std::isfinite(h)) return;
    const double ow = std::abs(Width()), oh = std::abs(Height());
    const double nw = std::abs(w), nh = std::abs(h);
    // A side of zero length cannot be scaled from: it stays as it is.
    const double sx = ow > 0 ? nw / ow : 1, sy = oh > 0 ? nh / oh : 1;
    // The farthest point lands exactly on the new side and none beyond it: the box
    // stays the points' extent, so a written Size reads back as the same number.
    const auto scaled = [](double v, double o, double n, double s) {
        return o > 0 ? (v >= o ? n : std::min(v * s, n)) : v;
    };
    for (QPointF& p : points_) {
        double x = scaled(p.x(), ow, nw, sx), y = scaled(p.y(), oh, nh, sy);
        if (w < 0) x = (ow > 0 ? nw : ow) - x;
        if (h < 0) y = (oh > 0 ? nh : oh) - y;
        p = QPointF(x, y);
    }
    // The box takes the absolute sizes, and a side that was zero stays zero.
    TSceneObject::SetSize(ow > 0 ? nw : ow, oh > 0 ? nh : oh);
    Changed();
}

double TPointsShape::PaintMargin() const {
    // Mitred corners may reach a few half-widths beyond the points.
    return HasStroke() ? strokeThickness_ * 2 : 0;
}

void TPointsShape::CopyPointsFrom(const TPointsShape& o) {
    CopyShapeFrom(o);
    // The points are already relative to the box, so they are copied as they are.
    points_ = o.points_;
}

void TPointsShape::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    std::vector<double> v;
    v.reserve(points_.size() * 2);
    for (QPointF p : points_)
        v.push_back(p.x()), v.push_back(p.y());
    // Written as one flat list, x then y for each point, relative to the box.
    w.NumberList("Points", v);
}

bool TPointsShape::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key != "Points") {
        // A key that the base does not know returns false here too.
        if (!TSceneShape::ReadProperty(key, v)) return false;
        // A position or size that carries a point past the limit would be written as
        // Points that do not read back.
        for (QPointF p : points_)
            if (!InRange(p + Position())) throw TSceneTextError("a point lies beyond ±32767");
        return true;
    }
    // The limit allows two numbers for each of at most kMaxObjectPoints points.
    const std::vector<double> n = v.NumberList(std::size_t(kMaxObjectPoints) * 2);
    if (n.size() % 2) throw TSceneTextError("Points needs x y pairs");
    std::vector<QPointF> pts;
    for (std::size_t i = 0; i < n.size(); i += 2)
        pts.emplace_back(n[i], n[i + 1]);
    if (!CountAllowed(pts.size()))
        throw TSceneTextError(std::to_string(pts.size()) + " points do not suit a " + ClassName());
    // Points are offsets from the Position already read. Written points have their minimum at
    // zero, so the position reads back unchanged.
    if (!PlacePoints(Position(), pts)) throw TSceneTextError("a point lies beyond ±32767");
    return true;
}

// --- TBezierObject ---

TBezierObject::TBezierObject() {
    // One cubic segment whose points span a 100×80 box.
    SetPoints({{0, 40}, {30, 0}, {70, 80}, {100, 40}});
}

QPainterPath TBezierObject::Curve() const {
    QPainterPath path;
    // A curve needs a start point and one full triple of control points.
    if (points_.size() < 4) return path;
    path.moveTo(points_[0]);
    // Each segment takes three more points, and a leftover pair is ignored: 6 points give one
    // segment and leave points 4 and 5 unused.
    for (std::size_t i = 1; i + 2 < points_.size(); i += 3)
        path.cubicTo(points_[i], points_[i + 1], points_[i + 2]);
    return path;
}
void TBezierObject::Paint(QPainter& p) const {
    // Only a box with both sides zero is skipped, so a flat, straight curve still paints its
    // stroke.
    if (!HasArea(LocalRect()) && LocalRect().isNull()) return;
    PaintPath(p, Curve());
}
bool TBezierObject::HitLocal(QPointF l) const {
    const QPainterPath c = Curve();
    // The inside counts only when there is a fill; otherwise only the area near the stroke is hit.
    if (fill_.style != TBrushStyle::None && c.contains(l)) return true;
    return NearPath(c, l, strokeThickness_);
}
std::unique_ptr<TSceneObject> TBezierObject::CloneSelf() const {
    auto c = std::make_unique<TBezierObject>();
    c->CopyPointsFrom(*this);
    return c;
}

// --- TWideBezierObject ---

void TWideBezierObject::SetBandWidth(double w) {
    w = Clean(w, 0, 1000, band_);
    // An unchanged width does not call Changed.
    if (w == band_) return;
    band_ = w;
    Changed();
}
QPainterPath TWideBezierObject::Band() const {
    // A zero band has no area, so painting draws nothing and hits only come from near the curve.
    if (band_ <= 0) return {};
    QPainterPathStroker s;
    s.setWidth(band_);
    // Flat caps end the band at the curve's ends. simplified() removes the stroke's self-crossings
    // so the band fills as one area.
    s.setCapStyle(Qt::FlatCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(Curve()).simplified();
}
void TWideBezierObject::Paint(QPainter& p) const {
    if (LocalRect().isNull()) return;
    PaintPath(p, Band());
}
bool TWideBezierObject::HitLocal(QPointF l) const {
    return Band().contains(l) || NearPath(Curve(), l, strokeThickness_);
}
double TWideBezierObject::PaintMargin() const {
    // Half the band reaches out on each side of the curve, plus the stroke's own margin.
    return band_ / 2 + TPointsShape::PaintMargin();
}
std::unique_ptr<TSceneObject> TWideBezierObject::CloneSelf() const {
    auto c = std::make_unique<TWideBezierObject>();
    c->CopyPointsFrom(*this);
    c->band_ = band_;
    return c;
}
void TWideBezierObject::WriteProperties(TSceneTextWriter& w) const {
    TPointsShape::WriteProperties(w);
    w.Number("BandWidth", band_);
}
bool TWideBezierObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "BandWidth")
        SetBandWidth(v.Number(0, 1000));
    else
        return TPointsShape::ReadProperty(key, v);
    return true;
}

// --- TPolygonObject ---

TPolygonObject::TPolygonObject() {
    SetPoints({{20, 0}, {100, 10}, {80, 80}, {0, 60}});
}

QPainterPath TPolygonObject::Outline() const {
    QPainterPath path;
    // A closed outline needs at least three points.
    if (points_.size() < 3) return path;
    path.moveTo(points_[0]);
    for (std::size_t i = 1; i < points_.size(); ++i)
        path.lineTo(points_[i]);
    path.closeSubpath();
    return path;
}
void TPolygonObject::Paint(QPainter& p) const {
    if (LocalRect().isNull()) return;
    PaintPath(p, Outline());
}
bool TPolygonObject::HitLocal(QPointF l) const {
    const QPainterPath o = Outline();
    if (fill_.style != TBrushStyle::None && o.contains(l)) return true;
    return NearPath(o, l, strokeThickness_);
}
std::unique_ptr<TSceneObject> TPolygonObject::CloneSelf() const {
    auto c = std::make_unique<TPolygonObject>();
    c->CopyPointsFrom(*this);
    return c;
}

// --- TStarObject ---

void TStarObject::SetStarPoints(int n) {
    n = std::clamp(n, kStarPointsMin, kStarPointsMax);
    // Clamped first, so an out-of-range request equal to the limit already set changes nothing.
    if (n == count_) return;
    count_ = n;
    Changed();
}
void TStarObject::SetInnerRatio(double r) {
    r = Clean(r, 0.05, 1, inner_);
    if (r == inner_) return;
    inner_ = r;
    Changed();
}
// Builds 2·count vertices, starting at the top and stepping π/count around the box's ellipse; odd
// vertices use inner_ times the radii. Five points give ten vertices 36° apart.
QPainterPath TStarObject::Outline() const {
    QPainterPath path;
    const QRectF r = ShapeRect();
    if (!HasArea(r)) return path;
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    for (int i = 0; i < 2 * count_; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / count_;
        const double k = i % 2 ? inner_ : 1;
        const QPointF q = c + QPointF(rx * k * std::cos(a), ry * k * std::sin(a));
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    return path;
}
void TStarObject::Paint(QPainter& p) const {
    PaintPath(p, Outline());
}
bool TStarObject::HitLocal(QPointF l) const {
    const QPainterPath o = Outline();
    if (fill_.style != TBrushStyle::None && o.contains(l)) return true;
    return NearPath(o, l, strokeThickness_);
}
double TStarObject::PaintMargin() const {
    return HasStroke() ? strokeThickness_ : 0;
}
std::unique_ptr<TSceneObject> TStarObject::CloneSelf() const {
    auto c = std::make_unique<TStarObject>();
    c->CopyShapeFrom(*this);
    c->count_ = count_, c->inner_ = inner_;
    return c;
}
void TStarObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    w.Number("StarPoints", count_);
    w.Number("InnerRatio", inner_);
}
bool TStarObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "StarPoints") {
        const double n = v.Number(kStarPointsMin, kStarPointsMax);
        // The value is range-checked first, and then a fraction such as 5.5 is refused.
        if (n != std::floor(n)) throw TSceneTextError("StarPoints must be a whole number");
        SetStarPoints(int(n));
    } else if (key == "InnerRatio")
        SetInnerRatio(v.Number(0.05, 1));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- TArcObject ---

void TArcObject::SetAngles(double start, double sweep) {
    start = Clean(start, -360, 360, start_);
    sweep = Clean(sweep, -360, 360, sweep_);
    if (start == start_ && sweep == sweep_) return;
    start_ = start, sweep_ = sweep;
    Changed();
}
QPainterPath TArcObject::ArcPath() const {
    QPainterPath path;
    const QRectF r = ShapeRect();
    // A zero sweep or a box with no area gives an empty path.
    if (!HasArea(r) || sweep_ == 0) return path;
    // Moving to the start angle first makes the path begin on the ellipse rather than at its
    // centre.
    path.arcMoveTo(r, start_);
    path.arcTo(r, start_, sweep_);
    return path;
}
void TArcObject::Paint(QPainter& p) const {
    const QPainterPath arc = ArcPath();
    if (arc.isEmpty()) return;
    QPainterPath chord = arc;
    // Closing the open arc gives a chord, so the fill is a segment, not a pie.
    chord.closeSubpath();
    if (fill_.style != TBrushStyle::None) p.fillPath(chord, MakeQBrush(fill_, LocalRect()));
    if (HasStroke()) PaintPath(p, arc, false);
}
bool TArcObject::HitLocal(QPointF l) const {
    const QPainterPath arc = ArcPath();
    // contains() treats the open arc as closed, so the same chord area counts as a hit.
    if (fill_.style != TBrushStyle::None && arc.contains(l)) return true;
    return NearPath(arc, l, strokeThickness_);
}
std::unique_ptr<TSceneObject> TArcObject::CloneSelf() const {
    auto c = std::make_unique<TArcObject>();
    c->CopyShapeFrom(*this);
    c->start_ = start_, c->sweep_ = sweep_;
    return c;
}
void TArcObject::WriteProperties(TSceneTextWriter& w) const {
    TSceneShape::WriteProperties(w);
    w.Number("StartAngle", start_);
    w.Number("SweepAngle", sweep_);
}
bool TArcObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "StartAngle")
        SetAngles(v.Number(-360, 360), sweep_);
    else if (key == "SweepAngle")
        SetAngles(start_, v.Number(-360, 360));
    else
        return TSceneShape::ReadProperty(key, v);
    return true;
}

// --- TDiamondObject ---

QPainterPath TDiamondObject::Outline() const {
    QPainterPath path;
    const QRectF r = ShapeRect();
    if (!HasArea(r)) return path;
    const QPointF c = r.center();
    // The vertices are the midpoints of the box's four sides.
    path.moveTo(c.x(), r.top());
    path.lineTo(r.right(), c.y());
    path.lineTo(c.x(), r.bottom());
    path.lineTo(r.left(), c.y());
    path.closeSubpath();
    return path;
}
void TDiamondObject::Paint(QPainter& p) const {
    PaintPath(p, Outline());
}
bool TDiamondObject::HitLocal(QPointF l) const {
    const QPainterPath o = Outline();
    if (fill_.style != TBrushStyle::None && o.contains(l)) return true;
    return NearPath(o, l, strokeThickness_);
}
double TDiamondObject::PaintMargin() const {
    return HasStroke() ? strokeThickness_ : 0;
}
std::unique_ptr<TSceneObject> TDiamondObject::CloneSelf() const {
    auto c = std::make_unique<TDiamondObject>();
    c->CopyShapeFrom(*this);
    return c;
}

// --- TPointObject ---

TPointObject::TPointObject() {
    // A new dot is 8×8.
    TSceneObject::SetSize(8, 8);
}
QPointF TPointObject::Point() const {
    // The handle point is the centre of the box in parent coordinates.
    return BoundsInParent().center();
}
void TPointObject::SetPoint(QPointF p) {
    if (!InRange(p)) return;
    // Moves by the difference so that the centre lands on p; the size stays as it is.
    const QPointF d = p - Point();
    SetPosition(X() + d.x(), Y() + d.y());
}
void TPointObject::SetRadius(double r) {
    r = Clean(r, 0, 1000, Radius());
    // The centre is saved before resizing and put back afterwards. Centre (50,50) with r = 10
    // gives a 20×20 box still centred on (50,50).
    const QPointF c = Point();
    SetSize(2 * r, 2 * r);
    SetPoint(c);
}
void TPointObject::Paint(QPainter& p) const {
    const QRectF r = ShapeRect();
    if (!HasArea(r)) return;
    QPainterPath path;
    path.addEllipse(r);
    PaintPath(p, path);
}
bool TPointObject::HitLocal(QPointF l) const {
    const QRectF r = LocalRect();
    // A dot is small: anything within 4 pixels of it counts.
    const double rad = std::max(r.width() / 2, 4.0);
    return std::hypot(l.x() - r.center().x(), l.y() - r.center().y()) <= rad;
}
std::unique_ptr<TSceneObject> TPointObject::CloneSelf() const {
    auto c = std::make_unique<TPointObject>();
    c->CopyShapeFrom(*this);
    return c;
}

// --- TGraphicObject ---

TGraphicObject::TGraphicObject() {
    SetWrap(TContentWrap::Stretch);
}
bool TGraphicObject::LoadPicture(const std::string& fileName, std::string* error) {
    TSceneBitmap picture;
    // On failure the object keeps its picture; a specific reason is used when there is one,
    // otherwise a generic message.
    if (!LoadPictureFile(fileName, picture) || picture.IsEmpty()) {
        if (error) *error = PictureLoadFailure(fileName);
        if (error && error->empty()) *error = "the picture cannot be read";
        return false;
    }
    // The size check also comes before anything changes.
    if (!ImageSizeAllowed(std::uint64_t(picture.Width()), std::uint64_t(picture.Height()))) {
        if (error) *error = "the picture is too large";
        return false;
    }
    SetBitmap(picture);
    // The name is recorded only after a successful load.
    fileName_ = fileName;
    Changed();
    return true;
}
std::unique_ptr<TSceneObject> TGraphicObject::CloneSelf() const {
    auto c = std::make_unique<TGraphicObject>();
    // CopyBaseFrom, not CopyShapeFrom: a picture object takes only the base scene properties.
    c->CopyBaseFrom(*this);
    c->SetBitmap(Bitmap());
    c->SetWrap(Wrap());
    c->fileName_ = fileName_;
    return c;
}
void TGraphicObject::WriteProperties(TSceneTextWriter& w) const {
    TImageObject::WriteProperties(w);
    // FileName is written only when a picture was loaded from a file.
    if (!fileName_.empty()) w.String("FileName", fileName_);
}
bool TGraphicObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    // The name only says where the picture came from; the picture itself is in the text.
    if (key == "FileName")
        fileName_ = v.String();
    else
        return TImageObject::ReadProperty(key, v);
    return true;
}

// --- kit operations ---

const char* DrawKindClassName(TDrawKind kind) {
    // The order must follow the TDrawKind values; a kind out of range gives an empty name.
    static const char* const names[kDrawKindCount] = {
        "Line",  "Bezier", "WideBezier", "Rectangle", "Ellipse", "Star",
        "Arrow", "Arc",    "Graphic",    "Diamond",   "Polygon", "Point"};
    const int i = int(kind);
    return i >= 0 && i < kDrawKindCount ? names[i] : "";
}

bool IsDrawObject(const TSceneObject& obj) {
    for (int i = 0; i < kDrawKindCount; ++i)
        if (std::string_view(obj.ClassName()) == DrawKindClassName(TDrawKind(i))) return true;
    return false;
}

std::unique_ptr<TSceneObject> NewDrawObject(TDrawKind kind, QPointF at) {
    // A position out of range falls back to the origin.
    if (!InRange(at)) at = QPointF(0, 0);
    std::unique_ptr<TSceneObject> obj;
    switch (kind) {
    case TDrawKind::Line:
    case TDrawKind::Arrow: {
        // Line and arrow return early, so the generic 100×80 bounds and fill at the end do not
        // apply; the ends give a diagonal 100×50.
        std::unique_ptr<TLineObject> l;
        if (kind == TDrawKind::Line)
            l = std::make_unique<TLineObject>();
        else
            l = std::make_unique<TArrowObject>();
        l->SetStrokeThickness(2);
        // The arrow keeps the fill like every kind but the line, though it draws none.
        if (kind == TDrawKind::Arrow) l->SetFillColor(kNewObjectFill);
        SetLineEnds(*l, at, at + QPointF(100, 50));
        return l;
    }
    case TDrawKind::Bezier:
    case TDrawKind::WideBezier: {
        std::unique_ptr<TBezierObject> b;
        if (kind == TDrawKind::Bezier)
            b = std::make_unique<TBezierObject>();
        else
            b = std::make_unique<TWideBezierObject>();
        // The points are absolute and their minimum offset is (0,0), so the box lands exactly at
        // `at`.
        b->SetPoints({at + QPointF(0, 40), at + QPointF(30, 0), at + QPointF(70, 80),
                      at + QPointF(100, 40)});
        obj = std::move(b);
        break;
    }
    case TDrawKind::Polygon: {
        // The polygon keeps its constructor points and only moves its box.
        obj = std::make_unique<TPolygonObject>();
        obj->SetPosition(at.x(), at.y());
        break;
    }
    case TDrawKind::Rectangle:
        obj = std::make_unique<TRectangleObject>();
        break;
    case TDrawKind::Ellipse: {
        auto e = std::make_unique<TEllipseObject>();
        e->SetBalloon(TBalloonPosition::TopLeft);
        obj = std::move(e);
        break;
    }
    case TDrawKind::Star:
        obj = std::make_unique<TStarObject>();
        break;
    case TDrawKind::Arc:
        obj = std::make_unique<TArcObject>();
        break;
    case TDrawKind::Diamond:
        obj = std::make_unique<TDiamondObject>();
        break;
    case TDrawKind::Graphic: {
        auto g = std::make_unique<TGraphicObject>();
        // A picture returns early: it has a 100×100 box and no fill colour.
        g->SetBounds(at.x(), at.y(), 100, 100);
        return g;
    }
    case TDrawKind::Point: {
        auto p = std::make_unique<TPointObject>();
        p->SetStrokeThickness(1);
        p->SetPoint(at);
        p->SetFillColor(kNewObjectFill);
        return p;
    }
    }
    // Null when the kind matches no case.
    if (!obj) return nullptr;
    // Point shapes keep the box their points give.
    if (!obj->As<TPointsShape>()) obj->SetBounds(at.x(), at.y(), 100, 80);
    if (auto* s = obj->As<TSceneShape>()) s->SetFillColor(kNewObjectFill);
    return obj;
}

bool HasAngleProperty(const TSceneObject& obj) {
    const std::string_view n = obj.ClassName();
    // True only for these five class names.
    return n == "Rectangle" || n == "Ellipse" || n == "Arc" || n == "Diamond" || n == "Graphic";
}

QPointF LineStart(const TLineObject& line) {
    // A diagonal starts at the local origin, a horizontal line at its left middle and a vertical
    // line at its top middle. A horizontal line of height 10 starts at local (0, 5), which is then
    // mapped to parent coordinates.
    return line.LocalTransform().map(
        line.LineKind() == TLineKind::Horizontal ? QPointF(0, std::abs(line.Height()) / 2)
        : line.LineKind() == TLineKind::Vertical ? QPointF(std::abs(line.Width()) / 2, 0)
                                                 : QPointF(0, 0));
}
QPointF LineEnd(const TLineObject& line) {
    const double w = std::abs(line.Width()), h = std::abs(line.Height());
    return line.LocalTransform().map(line.LineKind() == TLineKind::Horizontal ? QPointF(w, h / 2)
                                     : line.LineKind() == TLineKind::Vertical ? QPointF(w / 2, h)
                                                                              : QPointF(w, h));
}
bool SetLineEnds(TLineObject& line, QPointF a, QPointF b) {
    if (!InRange(a) || !InRange(b)) return false;
    // Kind, rotation and scale are reset so that the box alone describes the line.
    line.SetLineKind(TLineKind::Diagonal);
    line.SetRotation(0);
    line.SetScale(1);
    // The box spans the two ends; a negative side mirrors the diagonal so that the
    // start stays at `a`.
    line.SetPosition(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    // With a = (50,20) and b = (10,40), the position is (10,20) and the size is (-40,20).
    line.SetSize(b.x() - a.x(), b.y() - a.y());
    return true;
}

std::vector<QPointF> HandlePoints(const TSceneObject& obj) {
    // Lines are checked first; every branch returns handles in parent coordinates.
    if (auto* l = obj.As<TLineObject>()) return {LineStart(*l), LineEnd(*l)};
    if (auto* p = obj.As<TPointsShape>()) return p->Points();
    if (auto* d = obj.As<TPointObject>()) return {d->Point()};
    return {};
}

bool MoveHandlePoint(TSceneObject& obj, int index, QPointF pos) {
    if (!InRange(pos) || index < 0) return false;
    if (auto* l = obj.As<TLineObject>()) {
        if (index > 1) return false;
        // Index 0 moves the start and index 1 the end, keeping the other end where it is.
        return index == 0 ? SetLineEnds(*l, pos, LineEnd(*l)) : SetLineEnds(*l, LineStart(*l), pos);
    }
    if (auto* p = obj.As<TPointsShape>()) {
        std::vector<QPointF> pts = p->Points();
        // An index past the last point is refused; SetPoints recomputes the box.
        if (std::size_t(index) >= pts.size()) return false;
        pts[std::size_t(index)] = pos;
        return p->SetPoints(pts);
    }
    if (auto* d = obj.As<TPointObject>()) {
        if (index != 0) return false;
        d->SetPoint(pos);
        return true;
    }
    return false;
}

QPointF DrawObjectCentre(const TSceneObject& obj) {
    // The centre of the local rect, mapped to parent coordinates.
    return obj.LocalTransform().map(obj.LocalRect().center());
}

void RotateDrawObject(TSceneObject& obj, double degrees, QPointF centre) {
    if (!std::isfinite(degrees) || !InRange(centre)) return;
    if (auto* l = obj.As<TLineObject>()) {
        // A line is rebuilt from its rotated ends, so its own rotation stays 0.
        const QPointF a = Rotated(LineStart(*l), centre, degrees);
        const QPointF b = Rotated(LineEnd(*l), centre, degrees);
        SetLineEnds(*l, a, b);
        return;
    }
    if (auto* p = obj.As<TPointsShape>()) {
        // Point shapes take the rotation into their points and keep no angle.
        std::vector<QPointF> pts = p->Points();
        for (QPointF& q : pts)
            q = Rotated(q, centre, degrees);
        p->SetPoints(pts);
        return;
    }
    // Box kinds turn about their box centre; that centre turns about `centre`.
    const QPointF c = DrawObjectCentre(obj);
    const QPointF moved = Rotated(c, centre, degrees);
    // fmod keeps the angle within ±360, so 350 + 20 gives 10. Adding 0.0 turns a result of -0.0
    // into 0.0.
    double r = std::fmod(obj.Rotation() + degrees, 360.0);
    obj.SetRotation(r + 0.0);
    // The new rotation is kept even when the moved centre falls out of range; only the move is
    // skipped then.
    if (InRange(moved)) obj.SetPosition(obj.Position() + (moved - c));
}

bool RestoreDrawGeometry(TSceneObject& obj, const TSceneObject& saved) {
    // Only an object of the same class can take the saved geometry.
    if (std::string_view(obj.ClassName()) != saved.ClassName()) return false;
    // Point shapes are restored from their points alone.
    if (auto* p = obj.As<TPointsShape>()) return p->SetPoints(saved.As<TPointsShape>()->Points());
    obj.SetRotation(saved.Rotation());
    obj.SetScale(saved.ScaleX(), saved.ScaleY());
    obj.SetSize(saved.Width(), saved.Height());
    obj.SetPosition(saved.Position());
    if (auto* l = obj.As<TLineObject>()) l->SetLineKind(saved.As<TLineObject>()->LineKind());
    return true;
}

bool CanExtendLine(const TSceneObject& obj) {
    const std::string_view n = obj.ClassName();
    // True only for a line or a wide Bézier.
    return n == "Line" || n == "WideBezier";
}

bool ExtendLine(TSceneObject& obj, double distance) {
    if (!CanExtendLine(obj) || !std::isfinite(distance)) return false;
    // Moves `to` on by `distance` along from→to. From (0,0) to (3,4) with distance 5, the length
    // is 5 and the result is (6,8). A zero length fails, and a negative distance shortens.
    auto along = [distance](QPointF from, QPointF to, QPointF& out) {
        const QPointF d = to - from;
        const double len = std::hypot(d.x(), d.y());
        if (!(len > 0)) return false;
        out = to + d * (distance / len);
        return InRange(out);
    };
    if (auto* l = obj.As<TLineObject>()) {
        QPointF end;
        if (!along(LineStart(*l), LineEnd(*l), end)) return false;
        return SetLineEnds(*l, LineStart(*l), end);
    }
    // CanExtendLine leaves only the wide Bézier here.
    auto* b = obj.As<TPointsShape>();
    std::vector<QPointF> pts = b->Points();
    const std::size_t n = pts.size();
    // Along the curve's direction at its end: from the last control point that
    // differs from the end.
    for (std::size_t i = n - 1; i-- > 0;) {
        if (pts[i] == pts[n - 1]) continue;
        QPointF end;
        if (!along(pts[i], pts[n - 1], end)) return false;
        pts[n - 1] = end;
        return b->SetPoints(pts);
    }
    return false;
}

// --- drawing into a picture ---

namespace {

// Objects whose drawing keeps caches of its own (effects, soft edges, translucent
// shapes drawn through a layer, reduced pictures) are drawn by one thread only.
bool ThreadSafeToPaint(const TSceneObject& obj) {
    // There must be no children and full opacity, the object must be a drawing kind, and it must
    // not be a picture.
    return obj.ChildCount() == 0 && obj.Opacity() == 1 && IsDrawObject(obj) &&
           !obj.As<TImageObject>();
}

} // namespace

// Blends the visible objects, in list order, onto the picture; only pixels under them change.
void RenderObjects(const std::vector<const TSceneObject*>& objects, TBitmap32& picture) {
    if (picture.Empty()) return;
    const QRect pictureRect(0, 0, picture.Width(), picture.Height());
    QRect area;
    std::vector<std::pair<const TSceneObject*, QRect>> todo;
    bool parallel = true;
    for (const TSceneObject* o : objects) {
        if (!o || !o->Visible()) continue;
        // Strokes and caps may stand out of the box by their thickness (a horizontal
        // line's box has no height at all).
        const TSceneShape* shape = o->IsShape() ? static_cast<const TSceneShape*>(o) : nullptr;
        // A points shape with thickness 4 has PaintMargin 8, so at scale 1 m is 12 and the box
        // grows by 14 on each side.
        const double m = (o->PaintMargin() + (shape ? shape->StrokeThickness() : 0)) *
                         std::max(std::abs(o->ScaleX()), std::abs(o->ScaleY()));
        const QRectF b = o->BoundsInParent().adjusted(-m - 2, -m - 2, m + 2, m + 2);
        if (!b.intersects(QRectF(pictureRect))) continue;
        // Rounded outward to whole pixels and clipped to the picture.
        const QRect r = b.toAlignedRect() & pictureRect;
        todo.emplace_back(o, r);
        // `area` is the union of all boxes, and the bands cover only that union.
        area |= r;
        // A single object that is not thread-safe makes the whole render serial.
        parallel = parallel && ThreadSafeToPaint(*o);
    }
    if (todo.empty()) return;

    // The objects are drawn in bands onto a transparent layer that is then laid over
    // the picture: memory stays at one band per thread, and pixels no object covers
    // are never rewritten.
    constexpr int kBand = 128;
    // An area 300 rows high gives 3 bands: 128, 128 and 44 rows.
    const int bands = (area.height() + kBand - 1) / kBand;
    const int w = area.width();
#pragma omp parallel for schedule(dynamic) if (parallel && bands > 1)
    for (int band = 0; band < bands; ++band) {
        const int top = area.top() + band * kBand;
        // QRect's bottom is top + height - 1, hence the +1 for the last, shorter band.
        const int h = std::min(kBand, area.bottom() + 1 - top);
        const QRect bandRect(area.left(), top, w, h);
        // Each band has its own layer and painter, and bands write disjoint rows, so threads share
        // nothing.
        QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
        // A layer that could not be allocated leaves its band untouched.
        if (layer.isNull()) continue;
        layer.fill(Qt::transparent);
        bool drawn = false;
        {
            QPainter p(&layer);
            // Shifts parent coordinates so that the band's top-left is the layer's origin.
            p.translate(-area.left(), -top);
            for (const auto& [o, r] : todo) {
                // Objects are still painted in list order, so later objects cover earlier ones
                // within the band.
                if (!r.intersects(bandRect)) continue;
                PaintObject(p, *o);
                drawn = true;
            }
        }
        if (!drawn) continue;
        for (int y = 0; y < h; ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            TColor32* d = picture.ScanLine(top + y) + area.left();
            for (int x = 0; x < w; ++x) {
                const QRgb v = s[x];
                const unsigned a = qAlpha(v);
                // The layer is premultiplied: the colour is unpremultiplied and merged with its
                // alpha as the weight, and fully transparent pixels leave the picture as it is.
                if (a == 0) continue;
                d[x] = MergeWeighted(qUnpremultiply(v), d[x], a);
            }
        }
    }
    // Signalled once, after all bands are done.
    picture.Changed();
}

// --- clipboard text ---

std::string CopyObjectsText(const std::vector<const TSceneObject*>& objects) {
    TSceneObject group;
    for (const TSceneObject* o : objects)
        if (o) group.AddChild(o->Clone());
    return group.ToText();
}

std::vector<std::unique_ptr<TSceneObject>> PasteObjectsText(std::string_view text,
                                                            std::string* error) {
    std::vector<std::unique_ptr<TSceneObject>> out;
    // Records the reason and returns an empty list, so a refused paste adds nothing.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        out.clear();
        return std::move(out);
    };
    // The size, the format marker and the number of braces are checked before any parsing.
    if (text.size() > kMaxPasteBytes) return fail("the clipboard text is larger than 256 MB");
    if (text.find("PixmoraScene") == std::string_view::npos)
        return fail("the clipboard does not hold drawing objects");
    // Count object starts before reading, so a huge list is refused cheaply.
    std::size_t starts = 0;
    for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1))
        ++starts;
    // One brace more than the limit is allowed for the root itself.
    if (starts > kMaxPasteObjects + 1) return fail("the clipboard holds more than 1000 objects");
    std::string why;
    std::unique_ptr<TSceneObject> root = TSceneObject::FromText(text, &why);
    if (!root) return fail("the clipboard does not hold drawing objects (" + why + ")");
    std::vector<std::unique_ptr<TSceneObject>> items;
    if (std::string_view(root->ClassName()) == "Group") {
        // Children sit relative to the group, so only a group with a neutral transform and full
        // opacity is unpacked.
        if (root->X() != 0 || root->Y() != 0 || root->ScaleX() != 1 || root->ScaleY() != 1 ||
            root->Rotation() != 0 || root->Opacity() != 1)
            return fail("the clipboard's group is moved or scaled; it is not a copy of objects");
        // Ownership passes child by child until the group is empty.
        while (root->ChildCount() > 0)
            items.push_back(root->RemoveChild(root->Child(0)));
    } else {
        // A single object that is not a group is pasted as it is.
        items.push_back(std::move(root));
    }
    if (items.size() > kMaxPasteObjects) return fail("the clipboard holds more than 1000 objects");
    for (auto& o : items) {
        // One object with effects, another kind or children refuses the whole paste.
        if (o->IsEffect() || !o->Effects().empty())
            return fail("the clipboard's objects carry effects, which drawing objects do not have");
        if (!IsDrawObject(*o))
            return fail(std::string("the clipboard holds a '") + o->ClassName() +
                        "', not a drawing object");
        if (o->ChildCount() > 0) return fail("the clipboard's objects have children");
    }
    // A group with no children is refused as well.
    if (items.empty()) return fail("the clipboard holds no objects");
    return items;
}

} // namespace pixmora
