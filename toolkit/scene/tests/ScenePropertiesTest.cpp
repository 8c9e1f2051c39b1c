// Published properties: the grid text of every value type and each kind's rows.
#include "SceneProperties.h"
#include "SceneShapes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>

namespace pixmora {
namespace {

// Switches the process to a German locale (decimal comma) for the test's duration,
// building it into the test output folder when the system has none installed.
class GermanLocale {
public:
    // Saves the current locale, then tries the system's de_DE.UTF-8. If that is absent, it
    // compiles one with localedef into the output folder, only once, and points LOCPATH there. If
    // localedef fails it returns with the locale unchanged, which Active() then reports.
    GermanLocale() {
        // The name is copied into a std::string because the pointer setlocale returns can be
        // overwritten by the calls that follow.
        old_ = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return;
        const std::string dir = std::string(PIXMORA_TEST_OUTPUT_DIR) + "/locales";
        if (!std::filesystem::exists(dir + "/de_DE.UTF-8")) {
            std::filesystem::create_directories(dir);
            const std::string cmd =
                "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) return;
        }
        // The third argument, 1, replaces any existing LOCPATH; glibc's setlocale looks there for
        // the compiled locale.
        setenv("LOCPATH", dir.c_str(), 1);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    // Restores the saved locale and drops LOCPATH, so later tests run as before.
    ~GermanLocale() {
        std::setlocale(LC_ALL, old_.c_str());
        unsetenv("LOCPATH");
    }
    // Checks the decimal point actually in use rather than trusting what setlocale returned.
    bool Active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    std::string old_;
};

// The snprintf check proves the comma locale is live, yet the formatters must still write '.'.
// Floats keep four significant digits (1234.56 gives 1235 and 123456789 gives 1.235e+08), minus
// zero prints as 0, colours are '$' and eight upper-case hex digits, and points use two decimals,
// so -0.001 becomes 0.00.
TEST(PropText, FormatsInTheCLocaleWhateverTheProcessLocale) {
    GermanLocale german;
    if (!german.Active()) GTEST_SKIP() << "no German locale could be made";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.4g", 1.5);
    ASSERT_STREQ(buf, "1,5"); // the locale really is active

    EXPECT_EQ(FormatPropFloat(1234.56), "1235");
    EXPECT_EQ(FormatPropFloat(1.5), "1.5");
    EXPECT_EQ(FormatPropFloat(-0.0), "0");
    EXPECT_EQ(FormatPropFloat(0.000123456), "0.0001235");
    EXPECT_EQ(FormatPropFloat(123456789), "1.235e+08");
    EXPECT_EQ(FormatPropColor(0x8030FF88u), "$8030FF88");
    EXPECT_EQ(FormatPropColorList({0xFFFF0000u, 0x000000FFu}), "$FFFF0000, $000000FF");
    EXPECT_EQ(FormatPropPoint({1.005, -2.5}), "(1.00,-2.50)");
    EXPECT_EQ(FormatPropPointList({{0, 0}, {10.25, -0.001}}), "(0.00,0.00), (10.25,0.00)");
    EXPECT_EQ(ParsePropFloat("2.5"), 2.5);
    // Even with the comma locale active, a comma is not accepted as a decimal point.
    EXPECT_FALSE(ParsePropFloat("2,5").has_value());
    EXPECT_EQ(ParsePropPointList("(1.5,2), ( -3 , 4.25 )"),
              (std::vector<QPointF>{{1.5, 2}, {-3, 4.25}}));
}

// Integers allow spaces around them, a '+' sign and '$' hex, but not a fraction or a value too big
// to hold. Floats refuse NaN, infinities, overflow and hex. Colours take '$' or '#' and at most
// eight digits. An empty colour list gives an empty vector, but stray commas fail. Point lists
// need each pair in brackets, with commas between the pairs.
TEST(PropText, ParsersRefuseWhatIsNotAValue) {
    EXPECT_EQ(ParsePropInteger(" 42 "), 42);
    EXPECT_EQ(ParsePropInteger("$FF"), 255);
    EXPECT_EQ(ParsePropInteger("+7"), 7);
    EXPECT_EQ(ParsePropColor("$8030ff88"), 0x8030FF88u);
    EXPECT_EQ(ParsePropColor("#FF00FF00"), 0xFF00FF00u);
    EXPECT_EQ(ParsePropColorList(""), std::vector<TColor32>{});
    EXPECT_EQ(ParsePropBool("true"), true);
    EXPECT_EQ(ParsePropBool("False"), false);
    for (const char* bad : {"", "x", "4x", "1.5", "$", "$G", "99999999999999999999"})
        EXPECT_FALSE(ParsePropInteger(bad).has_value()) << bad;
    for (const char* bad : {"", "nan", "NaN", "inf", "-inf", "1e999", "1.5.2", "1,5", "0x10"})
        EXPECT_FALSE(ParsePropFloat(bad).has_value()) << bad;
    for (const char* bad : {"", "FF00FF00", "$", "$123456789", "$FF00FG00", "#"})
        EXPECT_FALSE(ParsePropColor(bad).has_value()) << bad;
    for (const char* bad : {"$FF,", "$FF,,$00", "red"})
        EXPECT_FALSE(ParsePropColorList(bad).has_value()) << bad;
    for (const char* bad : {"(1,2", "1,2", "(1;2)", "(1,2)(3,4)", "(1,2),", "(nan,1)", "(1,inf)"})
        EXPECT_FALSE(ParsePropPointList(bad).has_value()) << bad;
    EXPECT_FALSE(ParsePropPoint("(1,2), (3,4)").has_value());
    EXPECT_FALSE(ParsePropBool("yes").has_value());
}

// Walks every row (children too), calling f(path, row).
template <class F>
void ForEachRow(const std::vector<TPropInfo>& rows, const std::string& prefix, F&& f) {
    for (const TPropInfo& r : rows) {
        const std::string path = prefix.empty() ? r.name : prefix + "." + r.name;
        f(path, r);
        ForEachRow(r.children, path, f);
    }
}

// Every row's own text written back gives the same text, and text that does not
// parse or lies outside the range keeps the old value.
void ExpectRowsRoundTrip(TSceneObject& obj) {
    const auto& rows = PublishedProperties(obj);
    ASSERT_FALSE(rows.empty()) << obj.ClassName();
    ForEachRow(rows, "", [&](const std::string& path, const TPropInfo& r) {
        SCOPED_TRACE(std::string(obj.ClassName()) + "." + path);
        ASSERT_TRUE(r.get);
        if (r.type == TPropType::Group) {
            EXPECT_FALSE(r.set);
            EXPECT_FALSE(r.children.empty());
            return;
        }
        ASSERT_TRUE(r.set);
        const std::string before = r.get(obj);
        EXPECT_TRUE(r.set(obj, before)) << before;
        EXPECT_EQ(r.get(obj), before);
        std::vector<std::string> bad = {"not a value"};
        switch (r.type) {
        case TPropType::Integer:
        case TPropType::Float:
            bad.insert(bad.end(), {"nan", "inf", "-inf", FormatPropFloat(r.max * 2 + 1),
                                   FormatPropFloat(r.min * 2 - 1)});
            break;
        case TPropType::Point:
        case TPropType::PointList:
            // 40000 lies outside the 16.16 fixed point range of point coordinates, which is
            // roughly ±32768.
            bad.insert(bad.end(), {"(nan,0)", "(0,inf)", "(40000,0)", "(0,-40000)"});
            break;
        case TPropType::Text:
        case TPropType::FileName:
        case TPropType::Font:
            bad.clear(); // any text is a value
            break;
        default:
            break;
        }
        for (const std::string& b : bad) {
            EXPECT_FALSE(r.set(obj, b)) << b;
            EXPECT_EQ(r.get(obj), before) << b;
        }
    });
}

// The fixture's rows, nested ones included, hold twelve distinct value types, and each row
// round-trips. A nested row is set by its dotted path, and unknown names read as empty text and
// refuse writes.
TEST(PropRows, FixtureHasEveryValueTypeAndRoundTrips) {
    TPropFixtureObject f;
    std::set<TPropType> types;
    ForEachRow(PublishedProperties(f), "",
               [&](const std::string&, const TPropInfo& r) { types.insert(r.type); });
    EXPECT_EQ(types.size(), 12u);
    ExpectRowsRoundTrip(f);
    // A row shows what it holds in grid text; editing one row leaves the others.
    EXPECT_EQ(GetProperty(f, "Float"), "1235");
    EXPECT_EQ(GetProperty(f, "Colors"), "$FFFF0000, $8000FF00, $000000FF");
    EXPECT_EQ(GetProperty(f, "Points"), "(0.00,0.00), (10.50,20.00), (-30.00,40.25)");
    EXPECT_EQ(GetProperty(f, "Style"), "Dash");
    EXPECT_EQ(GetProperty(f, "Flag"), "True");
    EXPECT_TRUE(SetProperty(f, "Pen.Color", "$FF112233"));
    EXPECT_EQ(f.nestedColor, 0xFF112233u);
    EXPECT_EQ(GetProperty(f, "Nope"), "");
    EXPECT_FALSE(SetProperty(f, "Pen.Nope", "1"));
    // Point coordinates keep 16.16 fixed point.
    EXPECT_TRUE(SetProperty(f, "Point", "(0.1,-32767)"));
    EXPECT_EQ(f.point, QPointF(std::round(0.1 * 65536) / 65536, -32767));
}

TEST(PropRows, RectangleAndEllipseRows) {
    TRectangleObject r;
    r.SetBounds(10, 20, 30, 40);
    ExpectRowsRoundTrip(r);
    EXPECT_EQ(GetProperty(r, "Left"), "10");
    EXPECT_TRUE(SetProperty(r, "Pen.Width", "2.5"));
    EXPECT_EQ(r.StrokeThickness(), 2.5);
    EXPECT_FALSE(SetProperty(r, "Pen.Width", "1001"));
    EXPECT_TRUE(SetProperty(r, "Brush.Color", "$8030FF88"));
    EXPECT_EQ(r.Fill(), TSceneBrush::Solid(0x8030FF88u));
    EXPECT_TRUE(SetProperty(r, "Pen.Style", "Clear"));
    EXPECT_EQ(r.Stroke().style, TBrushStyle::None);
    EXPECT_TRUE(SetProperty(r, "Pen.Style", "Dot"));
    EXPECT_EQ(r.Stroke().style, TBrushStyle::Solid);
    EXPECT_EQ(r.StrokeDash(), TStrokeDash::Dot);
    EXPECT_TRUE(SetProperty(r, "Angle", "270"));
    EXPECT_EQ(r.Rotation(), 270);
    EXPECT_FALSE(SetProperty(r, "Angle", "400"));
    EXPECT_FALSE(SetProperty(r, "Left", "32768"));
    EXPECT_EQ(r.X(), 10);

    TEllipseObject e;
    e.SetBounds(0, 0, 50, 30);
    ExpectRowsRoundTrip(e);
    // Balloon is set by its enum name; a name the enum lacks is refused.
    EXPECT_TRUE(SetProperty(e, "Balloon", "BottomRight"));
    EXPECT_EQ(e.Balloon(), TBalloonPosition::BottomRight);
    EXPECT_FALSE(SetProperty(e, "Balloon", "Middle"));
}

} // namespace
} // namespace pixmora
