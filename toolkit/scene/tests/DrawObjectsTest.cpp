// The drawing-object kit: every kind drawn into a small picture, its text form, its
// published rows, the edits the Draw Object window makes and the clipboard text.
#include "DrawObjects.h"
#include "Blend32.h"
#include "SceneBitmap.h"
#include "SceneProperties.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace pixmora {
namespace {

// The alpha byte is FF, so the backdrop is opaque. Every pixel that no object touches must keep
// exactly this value.
constexpr TColor32 kBackdrop = 0xFF205080u;
// This matches the fill that NewDrawObject gives new objects, so hand-made and factory-made shapes
// are checked against the same colour.
constexpr TColor32 kFill = kNewObjectFill;

// Always a fresh 64 by 64 picture, so renders never build on one another.
TBitmap32 Backdrop(TColor32 c = kBackdrop) {
    TBitmap32 b;
    b.SetSize(64, 64);
    b.FillRectS(0, 0, 64, 64, c);
    return b;
}

// Compares the four 8-bit channels one at a time, at shifts 0, 8, 16 and 24. With tol 1,
// 0xFF000010 and 0xFF000012 fail on the lowest channel.
bool Near(TColor32 a, TColor32 b, int tol) {
    for (int sh = 0; sh < 32; sh += 8)
        if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > tol) return false;
    return true;
}

TBitmap32 Render(const TSceneObject& o, TColor32 backdrop = kBackdrop) {
    TBitmap32 b = Backdrop(backdrop);
    RenderObjects({&o}, b);
    return b;
}

// Pixels of `a` and `b` differ by at most `tol`; returns how many differ at all.
int Compare(const TBitmap32& a, const TBitmap32& b, int tol) {
    // Counts exact mismatches, while the EXPECT checks each pixel against the tolerance. Callers
    // with tol 0 can assert that the count is zero. Both pictures must be the same size.
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.ScanLine(y)[x], q = b.ScanLine(y)[x];
            if (p != q) ++differ;
            EXPECT_TRUE(Near(p, q, tol))
                << x << "," << y << ": " << ColorToText(p) << " vs " << ColorToText(q);
        }
    return differ;
}

// Sets bounds, fill and a one-pixel stroke in that order. Only the shape kinds need the fill and
// stroke setters.
template <class T> std::unique_ptr<T> Shape(double x, double y, double w, double h) {
    auto s = std::make_unique<T>();
    s->SetBounds(x, y, w, h);
    s->SetFillColor(kFill);
    s->SetStrokeThickness(1);
    return s;
}

// One object of each kind whose fill (or, for lines, stroke) covers the centre
// (32, 32) and which stays inside (12, 12)-(52, 52) with its stroke.
struct KindCase {
    const char* name;
    std::function<std::unique_ptr<TSceneObject>()> make;
    // For kinds with an angle: the same object turned by 90 degrees, and the object
    // that turn must look like.
    std::function<std::unique_ptr<TSceneObject>()> turned, turnedLooksLike;
};

// The diagonal from (15,15) to (49,49) passes through the centre, and the 6-pixel stroke supplies
// the colour checked there.
std::unique_ptr<TSceneObject> LineCase(bool arrow) {
    std::unique_ptr<TLineObject> l;
    if (arrow)
        l = std::make_unique<TArrowObject>();
    else
        l = std::make_unique<TLineObject>();
    l->SetStrokeColor(kFill);
    l->SetStrokeThickness(6);
    if (arrow) static_cast<TArrowObject*>(l.get())->SetEndCapSize(10);
    SetLineEnds(*l, {15, 15}, {49, 49});
    return l;
}

// SetPoints is checked, so a point list that the kind refuses fails the test instead of drawing an
// empty object.
std::unique_ptr<TSceneObject> PointsCase(std::unique_ptr<TPointsShape> p,
                                         std::vector<QPointF> pts) {
    p->SetFillColor(kFill);
    p->SetStrokeThickness(1);
    EXPECT_TRUE(p->SetPoints(pts));
    return p;
}

// Only the angle changes. The expected look comes from the matching turnedLooksLike factory.
std::unique_ptr<TSceneObject> Turned(std::unique_ptr<TSceneObject> o) {
    o->SetRotation(90);
    return o;
}

// Built once. Kinds with empty turned/turnedLooksLike are skipped by TurnsByNinetyDegrees.
const std::vector<KindCase>& Cases() {
    static const std::vector<KindCase> cases = {
        {"Line", [] { return LineCase(false); }, {}, {}},
        {"Arrow", [] { return LineCase(true); }, {}, {}},
        {"Bezier",
         [] {
             // The curve starts and ends at (14,32) and loops round the centre, so it encloses
             // (32,32).
             return PointsCase(
                 std::make_unique<TBezierObject>(),
                 {{14, 32}, {14, 14}, {50, 14}, {50, 32}, {50, 50}, {14, 50}, {14, 32}});
         },
         {},
         {}},
        {"WideBezier",
         [] {
             // A straight band along y = 32. The band width of 16 makes it cover the centre.
             auto w = std::make_unique<TWideBezierObject>();
             w->SetBandWidth(16);
             return PointsCase(std::move(w), {{14, 32}, {26, 32}, {38, 32}, {50, 32}});
         },
         {},
         {}},
        {"Polygon",
         [] {
             return PointsCase(std::make_unique<TPolygonObject>(),
                               {{14, 14}, {50, 20}, {44, 50}, {16, 44}});
         },
         {},
         {}},
        {"Rectangle", [] { return Shape<TRectangleObject>(12, 12, 40, 40); },
         [] { return Turned(Shape<TRectangleObject>(12, 22, 40, 20)); },
         [] { return Shape<TRectangleObject>(22, 12, 20, 40); }},
        {"Ellipse",
         [] {
             // The balloon is expected to move from top-left to top-right under the quarter turn.
             auto e = Shape<TEllipseObject>(12, 12, 40, 40);
             e->SetBalloon(TBalloonPosition::TopLeft);
             return e;
         },
         [] {
             auto e = Shape<TEllipseObject>(12, 12, 40, 40);
             e->SetBalloon(TBalloonPosition::TopLeft);
             return Turned(std::move(e));
         },
         [] {
             auto e = Shape<TEllipseObject>(12, 12, 40, 40);
             e->SetBalloon(TBalloonPosition::TopRight);
             return e;
         }},
        {"Star", [] { return Shape<TStarObject>(12, 12, 40, 40); }, {}, {}},
        {"Arc", [] { return Shape<TArcObject>(12, 12, 40, 40); },
         [] { return Turned(Shape<TArcObject>(12, 12, 40, 40)); },
         [] {
             auto a = Shape<TArcObject>(12, 12, 40, 40);
             a->SetAngles(-90, 270); // counter-clockwise angles: a clockwise turn subtracts
             return a;
         }},
        {"Diamond", [] { return Shape<TDiamondObject>(12, 12, 40, 40); },
         [] { return Turned(Shape<TDiamondObject>(12, 22, 40, 20)); },
         [] { return Shape<TDiamondObject>(22, 12, 20, 40); }},
        {"Point",
         [] {
             auto p = std::make_unique<TPointObject>();
             p->SetFillColor(kFill);
             p->SetRadius(10);
             p->SetPoint({32, 32});
             return p;
         },
         {},
         {}},
        {"Graphic",
         [] {
             // The one-coloured 4 by 3 bitmap in the box. Its turned form is compared with a 3 by
             // 4 bitmap in the swapped box.
             auto g = std::make_unique<TGraphicObject>();
             g->SetBitmap(TSceneBitmap(4, 3, kFill));
             g->SetBounds(12, 12, 40, 40);
             return g;
         },
         [] {
             auto g = std::make_unique<TGraphicObject>();
             g->SetBitmap(TSceneBitmap(4, 3, kFill));
             g->SetBounds(12, 22, 40, 20);
             return Turned(std::move(g));
         },
         [] {
             auto g = std::make_unique<TGraphicObject>();
             g->SetBitmap(TSceneBitmap(3, 4, kFill));
             g->SetBounds(22, 12, 20, 40);
             return g;
         }},
    };
    return cases;
}

class DrawKinds : public testing::TestWithParam<KindCase> {};

// Checks colour at the centre and none outside. Over the opaque backdrop the centre must equal the
// blended colour; over a transparent picture it must equal the fill itself.
TEST_P(DrawKinds, DrawsItsFillAtTheCentreAndNothingOutside) {
    const auto obj = GetParam().make();
    EXPECT_TRUE(IsDrawObject(*obj));
    const TBitmap32 b = Render(*obj);
    EXPECT_TRUE(Near(b.Pixel(32, 32), BlendReg(kFill, kBackdrop), 1))
        << ColorToText(b.Pixel(32, 32));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The band from 11 to 52 allows one pixel on each side of the 12 to 52 limit that
            // KindCase promises.
            if (x < 11 || x > 52 || y < 11 || y > 52) {
                ASSERT_EQ(b.Pixel(x, y), kBackdrop) << x << "," << y;
            }
        }
    }
    // Over a transparent picture the object shows as it is.
    const TBitmap32 t = Render(*obj, 0);
    EXPECT_TRUE(Near(t.Pixel(32, 32), kFill, 1)) << ColorToText(t.Pixel(32, 32));
    EXPECT_EQ(t.Pixel(2, 2), 0u);
}

TEST_P(DrawKinds, HitsAtTheCentreOnly) {
    const auto obj = GetParam().make();
    // HitLocal takes the object's own coordinates, so scene points are mapped first.
    EXPECT_TRUE(obj->HitLocal(obj->MapFromScene({32, 32})));
    for (QPointF far : {QPointF(2, 2), QPointF(61, 3), QPointF(3, 61)})
        EXPECT_FALSE(obj->HitLocal(obj->MapFromScene(far))) << far.x() << "," << far.y();
}

TEST_P(DrawKinds, TurnsByNinetyDegrees) {
    if (!GetParam().turned) GTEST_SKIP() << "no angle";
    const auto a = GetParam().turned(), b = GetParam().turnedLooksLike();
    EXPECT_TRUE(HasAngleProperty(*a));
    // A channel tolerance of 2 allows small edge differences. The mismatch count is not checked.
    Compare(Render(*a), Render(*b), 2);
}

// Writing, reading and writing again must give the same class, identical text and identical
// pixels.
TEST_P(DrawKinds, TextRoundTripGivesTheSameTextAndPixels) {
    const auto obj = GetParam().make();
    const std::string text = obj->ToText();
    std::string error;
    const auto back = TSceneObject::FromText(text, &error);
    ASSERT_TRUE(back) << error << "\n" << text;
    EXPECT_STREQ(back->ClassName(), obj->ClassName());
    EXPECT_EQ(back->ToText(), text);
    EXPECT_EQ(Compare(Render(*obj), Render(*back), 0), 0);
}

TEST_P(DrawKinds, PublishedRowsRoundTripThroughGridText) {
    auto obj = GetParam().make();
    const TBitmap32 before = Render(*obj);
    const auto& rows = PublishedProperties(*obj);
    ASSERT_FALSE(rows.empty());
    // Group rows are walked recursively, and their names are joined with dots into paths such as
    // "Pen.Width".
    std::function<void(const std::vector<TPropInfo>&, const std::string&)> walk =
        [&](const std::vector<TPropInfo>& list, const std::string& prefix) {
            for (const TPropInfo& r : list) {
                const std::string path = prefix + r.name;
                SCOPED_TRACE(path);
                if (r.type == TPropType::Group) {
                    walk(r.children, path + ".");
                    continue;
                }
                // Writing back the row's own text must succeed and read back unchanged.
                const std::string text = r.get(*obj);
                EXPECT_TRUE(r.set(*obj, text)) << text;
                EXPECT_EQ(r.get(*obj), text);
                std::vector<std::string> bad = {"garbage"};
                // Values just outside the range. For max 100 the first is 102; for min 3 the
                // second is 3 - 0.03 - 1 = 1.97.
                if (r.type == TPropType::Float || r.type == TPropType::Integer)
                    bad.insert(bad.end(), {"nan", "inf", FormatPropFloat(r.max * 1.01 + 1),
                                           FormatPropFloat(r.min - std::abs(r.min) * 0.01 - 1)});
                if (r.type == TPropType::Point || r.type == TPropType::PointList)
                    bad.insert(bad.end(), {"(nan,1)", "(32768,0)"});
                // File-name rows only get the missing-file case. They replace the list rather than
                // adding to it.
                if (r.type == TPropType::FileName) bad = {"/no/such/picture.png"};
                for (const std::string& b : bad) {
                    // Every rejected value must also leave the old text in place.
                    EXPECT_FALSE(r.set(*obj, b)) << b;
                    EXPECT_EQ(r.get(*obj), text) << b;
                }
            }
        };
    walk(rows, "");
    // Geometry written back through rounded grid text moves nothing here (whole
    // numbers), so the drawing is the same.
    EXPECT_EQ(Compare(before, Render(*obj), 0), 0);
}

TEST_P(DrawKinds, ZeroSizeDrawsNothingAndEditsStayFinite) {
    // Each kind is collapsed in its own way: line ends together, all points on one spot, radius 0,
    // or a zero-size box.
    auto obj = GetParam().make();
    if (auto* l = obj->As<TLineObject>())
        SetLineEnds(*l, {30, 30}, {30, 30});
    else if (auto* p = obj->As<TPointsShape>())
        p->SetPoints(std::vector<QPointF>(p->LocalPoints().size(), QPointF(30, 30)));
    else if (auto* d = obj->As<TPointObject>())
        d->SetRadius(0);
    else
        obj->SetSize(0, 0);
    EXPECT_EQ(Compare(Render(*obj), Backdrop(), 0), 0);
    // Rotating and extending degenerate geometry must not yield NaN or infinite bounds or handles.
    // ExtendLine's result is ignored here.
    RotateDrawObject(*obj, 45, DrawObjectCentre(*obj));
    ExtendLine(*obj);
    const QRectF b = obj->BoundsInParent();
    EXPECT_TRUE(std::isfinite(b.x()) && std::isfinite(b.y()) && std::isfinite(b.width()) &&
                std::isfinite(b.height()));
    for (QPointF p : HandlePoints(*obj))
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

// Uses the case name, so each test instance is named after its kind.
INSTANTIATE_TEST_SUITE_P(Kit, DrawKinds, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawKit, EveryKindIsNamedMadeAndFilled) {
    // Relies on TDrawKind values running from 0 to kDrawKindCount - 1.
    for (int i = 0; i < kDrawKindCount; ++i) {
        const auto kind = TDrawKind(i);
        const auto obj = NewDrawObject(kind, {20, 20});
        ASSERT_TRUE(obj);
        EXPECT_STREQ(obj->ClassName(), DrawKindClassName(kind));
        EXPECT_FALSE(PublishedProperties(*obj).empty()) << obj->ClassName();
        // s is null for kinds that are not shapes, which skips the fill check. A Line is checked
        // for no fill instead.
        const auto* s = obj->As<TSceneShape>();
        if (kind == TDrawKind::Line) {
            EXPECT_EQ(s->Fill().style, TBrushStyle::None);
        } else if (s) {
            EXPECT_EQ(s->Fill(), TSceneBrush::Solid(kFill)) << obj->ClassName();
        }
        // A point object is placed by its point, while the other kinds are placed by the top-left
        // corner of their box.
        if (kind == TDrawKind::Point)
            EXPECT_EQ(obj->As<TPointObject>()->Point(), QPointF(20, 20));
        else
            EXPECT_EQ(obj->BoundsInParent().topLeft(), QPointF(20, 20)) << obj->ClassName();
    }
    EXPECT_EQ(NewDrawObject(TDrawKind::Ellipse, {})->As<TEllipseObject>()->Balloon(),
              TBalloonPosition::TopLeft);
}

TEST(DrawKit, BadValuesKeepTheOldOnes) {
    auto star = NewDrawObject(TDrawKind::Star, {0, 0});
    // StarPoints accepts 100 and refuses 2, 101, 5.5 and nan. Each refusal keeps 100.
    EXPECT_TRUE(SetProperty(*star, "StarPoints", "100"));
    for (const char* bad : {"2", "101", "5.5", "nan"})
        EXPECT_FALSE(SetProperty(*star, "StarPoints", bad)) << bad;
    EXPECT_EQ(star->As<TStarObject>()->StarPoints(), 100);
    EXPECT_FALSE(SetProperty(*star, "Pen.Width", "1000.5"));
    EXPECT_TRUE(SetProperty(*star, "Pen.Width", "1000"));

    auto poly = NewDrawObject(TDrawKind::Polygon, {0, 0});
    const std::string pts = GetProperty(*poly, "Points");
    // Two points are refused and a coordinate of 32767.5 is refused, and neither changes the
    // points.
    EXPECT_FALSE(SetProperty(*poly, "Points", "(0,0), (1,1)")); // two points: no polygon
    EXPECT_FALSE(SetProperty(*poly, "Points", "(0,0), (1,1), (32767.5,0)"));
    EXPECT_EQ(GetProperty(*poly, "Points"), pts);
    EXPECT_TRUE(SetProperty(*poly, "Points", "(-32767,-32767), (32767,0), (0,32767)"));
    // The box is exactly the points' extent: -32767 to 32767 is 65534 wide and high.
    EXPECT_EQ(poly->BoundsInParent(), QRectF(-32767, -32767, 65534, 65534));

    auto bez = NewDrawObject(TDrawKind::Bezier, {0, 0});
    // A Bezier refuses 5 points and takes 7.
    EXPECT_FALSE(SetProperty(*bez, "Points", "(0,0), (1,1), (2,2), (3,3), (4,4)"));
    EXPECT_TRUE(SetProperty(*bez, "Points", "(0,0), (1,1), (2,2), (3,3), (4,4), (5,5), (6,6)"));

    TBezierObject b;
    EXPECT_FALSE(b.SetPoints({{0, 0}, {1, 1}, {NAN, 2}, {3, 3}}));
    EXPECT_FALSE(b.SetPoints(std::vector<QPointF>(kMaxObjectPoints + 3, QPointF(1, 1))));

    auto g = NewDrawObject(TDrawKind::Graphic, {0, 0});
    std::string error;
    // A failed load must report an error and leave the bitmap empty.
    EXPECT_FALSE(g->As<TGraphicObject>()->LoadPicture("/no/such/file.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(g->As<TGraphicObject>()->Bitmap().IsEmpty());
}

TEST(DrawKit, HugeObjectsDrawIntoASmallPictureCheaply) {
    // The drawing never allocates by the object's size: a rectangle over the whole
    // coordinate range on a 64 x 64 picture only costs the picture.
    TRectangleObject r;
    // The box spans the whole coordinate range. A 1000-pixel stroke and a zero stroke are both
    // drawn into the small picture.
    r.SetBounds(-32767, -32767, 65534, 65534);
    r.SetFillColor(kFill);
    r.SetStrokeThickness(1000);
    TStarObject s;
    s.SetBounds(-32767, -32767, 65534, 65534);
    s.SetFillColor(kFill);
    s.SetStrokeThickness(0);
    for (const TSceneObject* o :
         {static_cast<const TSceneObject*>(&r), static_cast<const TSceneObject*>(&s)}) {
        TBitmap32 b = Backdrop();
        RenderObjects({o}, b);
        EXPECT_TRUE(Near(b.Pixel(32, 32), BlendReg(kFill, kBackdrop), 1)) << o->ClassName();
    }
}

TEST(DrawKit, PointHandlesMoveEndsAndPoints) {
    // The factory line runs from (10,10) to (110,60), as the handle list after the move shows.
    auto line = NewDrawObject(TDrawKind::Line, {10, 10});
    ASSERT_EQ(HandlePoints(*line).size(), 2u);
    // Dragging the start past the end flips the box; the ends stay where they were put.
    EXPECT_TRUE(MoveHandlePoint(*line, 0, {200, 100}));
    EXPECT_EQ(HandlePoints(*line), (std::vector<QPointF>{{200, 100}, {110, 60}}));
    EXPECT_EQ(GetProperty(*line, "StartPoint"), "(200.00,100.00)");
    // Handle 2 does not exist on a line, and x = 40000 is outside the coordinate range. Both moves
    // are refused.
    EXPECT_FALSE(MoveHandlePoint(*line, 2, {0, 0}));
    EXPECT_FALSE(MoveHandlePoint(*line, 1, {40000, 0}));

    auto poly = NewDrawObject(TDrawKind::Polygon, {0, 0});
    EXPECT_TRUE(MoveHandlePoint(*poly, 2, {300, 300}));
    EXPECT_EQ(HandlePoints(*poly)[2], QPointF(300, 300));
    EXPECT_EQ(poly->BoundsInParent().bottomRight(), QPointF(300, 300));
    // Moving the box moves the points; resizing scales them.
    poly->SetPosition(poly->X() + 5, poly->Y());
    EXPECT_EQ(HandlePoints(*poly)[2], QPointF(305, 300));
    // Halving the width maps the point's offset of 300 from the box's left edge to 150, so the
    // point lands at 5 + 150.
    poly->SetSize(poly->Width() / 2, poly->Height());
    EXPECT_EQ(HandlePoints(*poly)[2].x(), 5 + 150);
    // 415 to 8 and back gives 8.000000000000002 for the farthest point in floating
    // point: the box must stay the points' extent, flipped or not.
    for (double w : {415.0, 8.0, -8.0, 3.0}) {
        poly->SetSize(w, 8);
        double far = 0;
        for (QPointF p : static_cast<TPointsShape&>(*poly).LocalPoints())
            far = std::max(far, p.x());
        EXPECT_EQ(far, std::abs(w));
        EXPECT_EQ(poly->Width(), std::abs(w));
    }

    auto dot = NewDrawObject(TDrawKind::Point, {50, 60});
    // Handle 0 of a point object is the point itself.
    EXPECT_TRUE(MoveHandlePoint(*dot, 0, {70, 80}));
    EXPECT_EQ(GetProperty(*dot, "Point"), "(70.00,80.00)");
}

TEST(DrawKit, RotationFromAStartStateAndBack) {
    // Star to 30 then to 45 turns it 45 in total; going back to the start state
    // restores it exactly.
    auto star = NewDrawObject(TDrawKind::Star, {10, 10});
    const auto saved = star->Clone();
    const QPointF c = DrawObjectCentre(*star);
    for (double slider : {30.0, 45.0}) {
        // Each slider value is applied to the restored start state, so the angle is absolute. The
        // second step gives 45, not 75.
        RestoreDrawGeometry(*star, *saved);
        RotateDrawObject(*star, slider - 0, c);
    }
    EXPECT_DOUBLE_EQ(star->Rotation(), 45);
    EXPECT_EQ(DrawObjectCentre(*star), c);
    RestoreDrawGeometry(*star, *saved);
    EXPECT_EQ(star->ToText(), saved->ToText());

    auto line = NewDrawObject(TDrawKind::Line, {0, 0}); // (0,0) to (100,50)
    const auto lineSaved = line->Clone();
    // Turning by 90 about (50,25) maps an offset (dx,dy) to (-dy,dx). The start offset (-50,-25)
    // becomes (25,-50), giving (75,-25). The end offset (50,25) becomes (-25,50), giving (25,75).
    RotateDrawObject(*line, 90, {50, 25});
    const auto ends = HandlePoints(*line);
    EXPECT_NEAR(ends[0].x(), 75, 1e-9);
    EXPECT_NEAR(ends[0].y(), -25, 1e-9);
    EXPECT_NEAR(ends[1].x(), 25, 1e-9);
    EXPECT_NEAR(ends[1].y(), 75, 1e-9);
    RestoreDrawGeometry(*line, *lineSaved);
    EXPECT_EQ(line->ToText(), lineSaved->ToText());

    auto bez = NewDrawObject(TDrawKind::Bezier, {0, 0});
    RotateDrawObject(*bez, 180, DrawObjectCentre(*bez));
    EXPECT_NEAR(HandlePoints(*bez)[0].x(), 100, 1e-9); // the start went to the other side
}

TEST(DrawKit, ExtendLineMovesTheEndFiftyAlongTheLastSegment) {
    auto line = NewDrawObject(TDrawKind::Line, {0, 0});
    // (30,40) is 50 from (0,0). Adding 50 along the direction (0.6,0.8) gives (60,80).
    ASSERT_TRUE(MoveHandlePoint(*line, 1, {30, 40})); // length 50
    EXPECT_TRUE(ExtendLine(*line));
    EXPECT_EQ(HandlePoints(*line)[1], QPointF(60, 80));

    auto wide = NewDrawObject(TDrawKind::WideBezier, {0, 0});
    auto pts = HandlePoints(*wide);
    // The point before the last is set 10 straight above it, so the extension adds 50 in y only.
    ASSERT_TRUE(MoveHandlePoint(*wide, 2, pts[3] - QPointF(0, 10))); // last segment points down
    EXPECT_TRUE(ExtendLine(*wide));
    EXPECT_EQ(HandlePoints(*wide)[3], pts[3] + QPointF(0, 50));

    auto rect = NewDrawObject(TDrawKind::Rectangle, {0, 0});
    EXPECT_FALSE(CanExtendLine(*rect));
    EXPECT_FALSE(ExtendLine(*rect));
    auto bez = NewDrawObject(TDrawKind::Bezier, {0, 0});
    EXPECT_FALSE(ExtendLine(*bez));
}

TEST(DrawKit, RenderObjectsCompositesInOrderSourceOver) {
    // Left half transparent, right half opaque.
    TBitmap32 pic = Backdrop();
    // Left half transparent, right half opaque.
    pic.FillRectS(0, 0, 32, 64, 0x00000000u);
    const TBitmap32 original = pic;
    auto a = NewDrawObject(TDrawKind::Rectangle, {8, 8});
    a->SetSize(48, 20);
    a->As<TSceneShape>()->SetStrokeThickness(0);
    auto b = NewDrawObject(TDrawKind::Rectangle, {8, 36});
    b->SetSize(48, 20);
    b->As<TSceneShape>()->SetFillColor(0xFFFF0000u);
    b->As<TSceneShape>()->SetStrokeThickness(0);
    RenderObjects({a.get(), b.get()}, pic);
    // Over the transparent half the fill shows as it is. Over the opaque half it is blended with
    // the backdrop.
    EXPECT_TRUE(Near(pic.Pixel(16, 16), kFill, 1));
    EXPECT_TRUE(Near(pic.Pixel(48, 16), BlendReg(kFill, kBackdrop), 1));
    EXPECT_EQ(pic.Pixel(16, 44), 0xFFFF0000u);
    EXPECT_EQ(pic.Pixel(48, 44), 0xFFFF0000u);
    // The points lie outside both rectangles, including (40,30) in the gap between a (y 8 to 28)
    // and b (y 36 to 56).
    for (auto [x, y] : {std::pair{2, 2}, {40, 30}, {60, 60}, {20, 62}})
        EXPECT_EQ(pic.Pixel(x, y), original.Pixel(x, y));
    // A level line has a box without height; its stroke still shows whole.
    TLineObject level;
    level.SetStrokeThickness(6);
    // The box of a level line has zero height. Pixels two above and two below y = 40 must still
    // carry the 6-pixel stroke.
    SetLineEnds(level, {10, 40}, {50, 40});
    TBitmap32 lined = Backdrop();
    RenderObjects({&level}, lined);
    EXPECT_EQ(lined.Pixel(30, 38), 0xFF000000u);
    EXPECT_EQ(lined.Pixel(30, 42), 0xFF000000u);
    // Later objects lie over earlier ones.
    b->SetPosition(8, 8);
    TBitmap32 again = original;
    RenderObjects({a.get(), b.get()}, again);
    EXPECT_EQ(again.Pixel(16, 16), 0xFFFF0000u);
}

TEST(DrawKit, ClipboardCopiesOneGroupAndPastesOnlyDrawingObjects) {
    auto a = NewDrawObject(TDrawKind::Star, {1, 2});
    auto b = NewDrawObject(TDrawKind::Line, {3, 4});
    const std::string text = CopyObjectsText({a.get(), b.get()});
    // The copied text must start with the scene header followed directly by one Group.
    EXPECT_EQ(text.rfind("PixmoraScene 1\nGroup {\n", 0), 0u) << text;
    std::string error;
    auto pasted = PasteObjectsText(text, &error);
    ASSERT_EQ(pasted.size(), 2u) << error;
    EXPECT_EQ(pasted[0]->ToText(), a->ToText());
    EXPECT_EQ(pasted[1]->ToText(), b->ToText());

    auto withEffect = NewDrawObject(TDrawKind::Rectangle, {0, 0});
    // A rectangle with an effect child, a text object and a group of 1001 points are built to be
    // refused.
    withEffect->AddChild(TSceneObject::FromText("PixmoraScene 1\nShadowEffect {\n}\n"));
    TTextObject foreign;
    TSceneObject many;
    for (int i = 0; i < 1001; ++i)
        many.AddChild(NewDrawObject(TDrawKind::Point, {double(i % 60), 0}));
    // The refused texts are: empty, not scene text, a malformed Size, a foreign kind, a shape with
    // an effect child, too many objects, a group with its own Position, and an empty group. Each
    // must give no objects and a non-empty error.
    const std::string refused[] = {
        "",
        "hello",
        "PixmoraScene 1\nRectangle {\n  Size = 1\n}\n", // malformed
        CopyObjectsText({&foreign}),
        CopyObjectsText({withEffect.get()}),
        many.ToText(),
        "PixmoraScene 1\nGroup {\n  Position = 5 5\n  Star {\n  }\n}\n",
        "PixmoraScene 1\nGroup {\n}\n",
    };
    for (const std::string& t : refused) {
        error.clear();
        EXPECT_TRUE(PasteObjectsText(t, &error).empty()) << t.substr(0, 80);
        EXPECT_FALSE(error.empty()) << t.substr(0, 80);
    }
    // One object on its own is taken too.
    EXPECT_EQ(PasteObjectsText(a->ToText(), &error).size(), 1u);
}

} // namespace
} // namespace pixmora

namespace pixmora {
namespace {

TEST(DrawKit, FuzzSeedHoldsEveryKind) {
    // The scene reader's fuzz seed must stay readable, or the fuzzer starts blind.
    QFile f(PIXMORA_SOURCE_DIR "/fuzz/corpus/scene/drawobjects.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    std::string error;
    const auto objects = PasteObjectsText(text.toStdString(), &error);
    ASSERT_EQ(objects.size(), std::size_t(kDrawKindCount)) << error;
    for (int i = 0; i < kDrawKindCount; ++i)
        EXPECT_STREQ(objects[std::size_t(i)]->ClassName(), DrawKindClassName(TDrawKind(i)));
}

} // namespace
} // namespace pixmora
