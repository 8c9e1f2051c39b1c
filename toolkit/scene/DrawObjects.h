#pragma once
// The drawing-object kit of the Draw Object window: the twelve kinds a user adds over
// a picture, the edits the window makes on them (new objects, point handles,
// rotation, extending lines), drawing them into the picture and the clipboard text.
// No widgets here: the window builds on these.
//
// Kinds and their classes: line (TLineObject), bezier, wide bezier, rectangle
// (TRectangleObject), ellipse (TEllipseObject, a balloon pointer at a corner), star,
// arrow (TArrowObject), arc, graphic, diamond, polygon, point. The box kinds are
// placed by their box; line and arrow by their two ends (the box runs diagonally
// from one to the other, a negative width or height flipping it); bezier, wide
// bezier and polygon by their points, the box being the points' bounds.
//
// Coordinates stay within ±32 767 and widths within 0..1 000; nothing allocated
// while drawing grows with an object's size.
#include "Bitmap32.h"
#include "SceneObjects.h"
#include "SceneShapes.h"

#include <QPainterPath>
#include <QPointF>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pixmora {

constexpr double kDrawCoordLimit = 32767;
constexpr int kStarPointsMin = 3, kStarPointsMax = 100;
constexpr int kMaxObjectPoints = 10000; // points of one bezier or polygon

// The fill every kind but the line gets when added.
constexpr TColor32 kNewObjectFill = 0x8030FF88u;

// Shapes placed by a list of points in their parent's coordinates. The box is the
// points' bounding rectangle: moving the box moves the points, resizing it scales
// them. The local points are relative to the box's top-left.
class TPointsShape : public TSceneShape {
public:
    std::vector<QPointF> Points() const; // parent coordinates
    const std::vector<QPointF>& LocalPoints() const { return points_; }
    // False (nothing changed) when the count does not suit the kind or a coordinate
    // is not finite or beyond ±32 767.
    bool SetPoints(const std::vector<QPointF>& parentPoints);
    virtual bool CountAllowed(std::size_t n) const = 0;
    void SetSize(double w, double h) override;
    double PaintMargin() const override;

protected:
    void CopyPointsFrom(const TPointsShape& o);
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;
    std::vector<QPointF> points_;

private:
    // SetPoints for the points origin + offsets[i]. The offsets are kept as they are
    // when their smallest x and y are 0 (the written form), so reading a text back
    // gives its own numbers, not the sums with the position rounded.
    bool PlacePoints(QPointF origin, const std::vector<QPointF>& offsets);
};

// Cubic bezier segments: start, then (control, control, end) per segment, so 3k + 1
// points. The stroke follows the curve; the fill closes it.
class TBezierObject : public TPointsShape {
public:
    TBezierObject();
    TSceneKind Kind() const override { return TSceneKind::Bezier; }
    const char* ClassName() const override { return "Bezier"; }
    bool CountAllowed(std::size_t n) const override {
        return n >= 4 && n % 3 == 1 && n <= std::size_t(kMaxObjectPoints);
    }
    QPainterPath Curve() const; // local coordinates
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
};

// A bezier drawn as a band BandWidth() wide: the band is filled with the fill and
// outlined with the stroke.
class TWideBezierObject : public TBezierObject {
public:
    TSceneKind Kind() const override { return TSceneKind::WideBezier; }
    const char* ClassName() const override { return "WideBezier"; }
    double BandWidth() const { return band_; }
    void SetBandWidth(double w); // 0..1000
    QPainterPath Band() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;
    double PaintMargin() const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double band_ = 12;
};

// A closed polygon of at least three points.
class TPolygonObject : public TPointsShape {
public:
    TPolygonObject(); // a quadrilateral, so a text without Points still reads and writes back
    TSceneKind Kind() const override { return TSceneKind::Polygon; }
    const char* ClassName() const override { return "Polygon"; }
    bool CountAllowed(std::size_t n) const override {
        return n >= 3 && n <= std::size_t(kMaxObjectPoints);
    }
    QPainterPath Outline() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
};

// A star inscribed in its box: StarPoints() outer tips (the first pointing up) and
// as many inner corners at InnerRatio() of the outer radius.
class TStarObject : public TSceneShape {
public:
    TSceneKind Kind() const override { return TSceneKind::Star; }
    const char* ClassName() const override { return "Star"; }
    int StarPoints() const { return count_; }
    void SetStarPoints(int n); // clamped to 3..100
    double InnerRatio() const { return inner_; }
    void SetInnerRatio(double r); // clamped to 0.05..1
    QPainterPath Outline() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;
    double PaintMargin() const override; // mitred tips

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    int count_ = 5;
    double inner_ = 0.45;
};

// An elliptic arc of the box's ellipse from StartAngle() over SweepAngle() degrees
// (counter-clockwise on screen, 0 = three o'clock). The stroke follows the arc; the
// fill is the region the chord closes.
class TArcObject : public TSceneShape {
public:
    TSceneKind Kind() const override { return TSceneKind::Arc; }
    const char* ClassName() const override { return "Arc"; }
    double StartAngle() const { return start_; }
    double SweepAngle() const { return sweep_; }
    void SetAngles(double start, double sweep); // each within -360..360
    QPainterPath ArcPath() const;               // open arc, local coordinates
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double start_ = 0, sweep_ = 270;
};

// A rhombus through the middles of the box's sides.
class TDiamondObject : public TSceneShape {
public:
    TSceneKind Kind() const override { return TSceneKind::Diamond; }
    const char* ClassName() const override { return "Diamond"; }
    QPainterPath Outline() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;
    double PaintMargin() const override; // mitred tips

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
};

// A dot: the disc inscribed in its box. Its point is the box centre.
class TPointObject : public TSceneShape {
public:
    TPointObject();
    TSceneKind Kind() const override { return TSceneKind::Point; }
    const char* ClassName() const override { return "Point"; }
    QPointF Point() const; // parent coordinates
    void SetPoint(QPointF p);
    double Radius() const { return std::abs(Width()) / 2; }
    void SetRadius(double r); // 0..1000, keeps the point
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
};

// A picture from a file, stretched over its box.
class TGraphicObject : public TImageObject {
public:
    TGraphicObject();
    TSceneKind Kind() const override { return TSceneKind::Graphic; }
    const char* ClassName() const override { return "Graphic"; }
    const std::string& FileName() const { return fileName_; }
    // Loads the picture (LoadPictureFile, sizes ImageSizeAllowed). On failure the
    // object is unchanged and `error` says why. Does not resize the box.
    bool LoadPicture(const std::string& fileName, std::string* error = nullptr);

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    std::string fileName_;
};

// --- the kit's operations ---

// The twelve kinds in the order of the Add menu.
enum class TDrawKind {
    Line,
    Bezier,
    WideBezier,
    Rectangle,
    Ellipse,
    Star,
    Arrow,
    Arc,
    Graphic,
    Diamond,
    Polygon,
    Point
};
constexpr int kDrawKindCount = 12;
const char* DrawKindClassName(TDrawKind kind);
// True for the twelve kinds' classes (by class name).
bool IsDrawObject(const TSceneObject& obj);

// A new object of `kind` with its default geometry, its top-left at `at` (a point
// object is centred on `at`). Every kind but the line is filled with kNewObjectFill;
// an ellipse gets its balloon pointer top-left. A graphic has no picture yet.
std::unique_ptr<TSceneObject> NewDrawObject(TDrawKind kind, QPointF at);

// Rectangle, ellipse, arc, diamond and graphic publish an "Angle" (their rotation).
bool HasAngleProperty(const TSceneObject& obj);

// Point handles: the line's and arrow's two ends, the points of beziers and
// polygons, the point of a point object (parent coordinates). Empty for box kinds.
std::vector<QPointF> HandlePoints(const TSceneObject& obj);
// Moves one point handle; false when there is no such handle or the point is out
// of range.
bool MoveHandlePoint(TSceneObject& obj, int index, QPointF parentPos);

// A line's or arrow's ends in parent coordinates (any line kind), and setting them
// (the line becomes diagonal in a box with signed size).
QPointF LineStart(const TLineObject& line);
QPointF LineEnd(const TLineObject& line);
bool SetLineEnds(TLineObject& line, QPointF start, QPointF end);

// The centre of an object's box in parent coordinates (what rotation turns about).
QPointF DrawObjectCentre(const TSceneObject& obj);
// Turns the object by `degrees` (clockwise on screen) about `centre` (parent
// coordinates): point kinds turn their points, box kinds their rotation with the
// box centre turning about `centre`. Zero-size objects stay finite.
void RotateDrawObject(TSceneObject& obj, double degrees, QPointF centre);
// Puts geometry and points of `saved` (a clone of `obj` made earlier) back into
// `obj`; other properties stay. False when the two are of different classes.
bool RestoreDrawGeometry(TSceneObject& obj, const TSceneObject& saved);

// Line and wide bezier can be extended.
bool CanExtendLine(const TSceneObject& obj);
// Moves the end `distance` along the last segment's direction. Nothing happens (false)
// for other kinds, a zero-length last segment or an end beyond ±32 767.
bool ExtendLine(TSceneObject& obj, double distance = 50);

// Draws the objects in order onto `picture` (their parent coordinates are picture
// pixels), source over: objects over transparent parts of the picture show there,
// pixels no object touches keep their exact value.
void RenderObjects(const std::vector<const TSceneObject*>& objects, TBitmap32& picture);

// Clipboard text: the objects as one Group in the scene text form.
std::string CopyObjectsText(const std::vector<const TSceneObject*>& objects);
constexpr std::size_t kMaxPasteObjects = 1000;
constexpr std::size_t kMaxPasteBytes = std::size_t(256) << 20;
// Reads clipboard text. Takes only a Group (or one object) of the twelve kinds
// without effects or children; anything else gives no objects and `error` says why.
std::vector<std::unique_ptr<TSceneObject>> PasteObjectsText(std::string_view text,
                                                            std::string* error);

} // namespace pixmora
