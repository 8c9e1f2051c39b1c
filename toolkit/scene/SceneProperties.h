#pragma once
// Published properties of the drawing objects: the rows a property grid shows and
// edits. Each kind declares its list once (name, type, range or choices, getter,
// setter, nested rows); the grid, the tests and anything else that edits objects by
// name read that list.
//
// Values travel as grid text, always in the C locale whatever the user's locale is:
//   Integer    "%d" (parsing also takes "$" + hexadecimal)
//   Float      "%1.4g"
//   Color      "$%08X" (AARRGGBB)
//   ColorList  Color items joined by ", "
//   Point      "(%1.2f,%1.2f)"; coordinates are 16.16 fixed point, within ±32 767
//   PointList  Point items joined by ", "
//   Bool       "True" / "False"
//   Enum       one of `choices`
//   Text, Font, FileName   the text itself (Font: a font family name)
//   Group      no value of its own (get gives ""), only `children`
// A setter returns false and keeps the old value when the text does not parse, is not
// finite or is outside the row's range (min..max; for lists the range of every
// coordinate or item). A getter never fails.
#include "SceneObject.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixmora {

enum class TPropType {
    Group,
    Integer,
    Float,
    Color,
    ColorList,
    Enum,
    Font,
    Text,
    Point,
    PointList,
    Bool,
    FileName
};

struct TPropInfo {
    std::string name;
    TPropType type = TPropType::Group;
    double min = 0, max = 0;          // Integer, Float, Point and PointList coordinates
    std::vector<std::string> choices; // Enum names, in value order
    std::function<std::string(const TSceneObject&)> get;
    std::function<bool(TSceneObject&, std::string_view)> set; // empty for Group rows
    std::vector<TPropInfo> children;
};

// The rows of `obj`'s kind, built once per kind and shared (empty for kinds that
// publish nothing). The object passed to get and set must be of the same kind.
const std::vector<TPropInfo>& PublishedProperties(const TSceneObject& obj);

// A row by its dotted path ("Pen.Color"), or nullptr.
const TPropInfo* FindProperty(const std::vector<TPropInfo>& rows, std::string_view path);
// Reads or writes `obj`'s row at `path`; unknown rows give "" and false.
std::string GetProperty(const TSceneObject& obj, std::string_view path);
bool SetProperty(TSceneObject& obj, std::string_view path, std::string_view text);

// The grid text of each value type, formatted and parsed in the C locale. Parsers
// give nullopt for text that does not parse or is not finite; ranges are the rows'.
std::string FormatPropInteger(long long v);
std::string FormatPropFloat(double v);
std::string FormatPropColor(TColor32 c);
std::string FormatPropColorList(const std::vector<TColor32>& colors);
std::string FormatPropPoint(QPointF p);
std::string FormatPropPointList(const std::vector<QPointF>& points);
std::string FormatPropBool(bool v);
std::optional<long long> ParsePropInteger(std::string_view text);
std::optional<double> ParsePropFloat(std::string_view text);
std::optional<TColor32> ParsePropColor(std::string_view text);
std::optional<std::vector<TColor32>> ParsePropColorList(std::string_view text);
std::optional<QPointF> ParsePropPoint(std::string_view text);
std::optional<std::vector<QPointF>> ParsePropPointList(std::string_view text);
std::optional<bool> ParsePropBool(std::string_view text);

// An object that publishes one row of every value type (and a nested group), for
// tests of anything that shows published properties. It draws nothing.
class TPropFixtureObject : public TSceneObject {
public:
    const char* ClassName() const override { return "PropFixture"; }
    long long integer = 42;
    double real = 1234.56;
    TColor32 color = 0x8030FF88u;
    std::vector<TColor32> colors{0xFFFF0000u, 0x8000FF00u, 0x000000FFu};
    int choice = 1; // "Dash"
    std::string font = "DejaVu Sans";
    std::string text = "Hello";
    QPointF point{12.5, -3.25};
    std::vector<QPointF> points{{0, 0}, {10.5, 20}, {-30, 40.25}};
    bool flag = true;
    std::string fileName;
    TColor32 nestedColor = 0xFF000000u;
    double nestedWidth = 1;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
};

} // namespace pixmora
