/*
 * Publishes each drawing-object kind's editable properties as rows that are read and written as
 * C-locale grid text, and converts each value type to and from that text. Row builders wrap a
 * getter and setter lambda per property. The lambdas cast the object to the expected kind and
 * enforce the row's range. PublishedProperties maps an object's ClassName to its kind's row list,
 * built once on first use. FindProperty walks dotted paths through group children, and GetProperty
 * and SetProperty combine the lookup with the row's get or set.
 */
#include "SceneProperties.h"

#include "DrawObjects.h"
#include "SceneShapes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <typeindex>

namespace pixmora {

// --- grid text ---

namespace {

// Coordinate bound for positions and points, checked inclusively on both signs; for example, 32767
// passes and 32767.5 is rejected.
constexpr double kCoordLimit = 32767;

// Strips only spaces and tabs from both ends; other whitespace, such as newlines, stays and makes
// the parsers fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A finite number at the start of `s` (no locale); advances `s` past it.
std::optional<double> TakeNumber(std::string_view& s) {
    // from_chars takes no leading '+' and no leading whitespace, so both are removed first. A '+'
    // is removed only once, so "++1" fails.
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Out-of-range text such as "1e400" sets an error code, and "inf" or "nan" parse but fail
    // isfinite, so each gives nullopt and leaves `s` where it was.
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    s.remove_prefix(std::size_t(r.ptr - s.data()));
    return v;
}

// Skips leading blanks and consumes `c` only when it is next; on failure `s` is still trimmed but
// keeps its first character.
bool TakeChar(std::string_view& s, char c) {
    s = Trim(s);
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// 16.16 fixed point: what a point coordinate keeps.
double Fixed(double v) {
    // Snaps to the nearest multiple of 1/65536; for example, 1.00001 × 65536 = 65536.655, which
    // rounds to 65537, giving 1.0000152587890625.
    return std::round(v * 65536.0) / 65536.0 + 0.0; // + 0.0 turns -0 into 0
}

// Appends v as "%1.2f" in the C locale.
char* Fixed2(char* out, char* end, double v) {
    // Rounding to hundredths before formatting, then adding 0.0, makes tiny negatives print
    // without a sign: -0.001 becomes round(-0.1) = -0, then 0, giving "0.00". 3.14159 gives
    // "3.14".
    return std::to_chars(out, end, std::round(v * 100) / 100 + 0.0, std::chars_format::fixed, 2)
        .ptr;
}

} // namespace

std::string FormatPropInteger(long long v) {
    return std::to_string(v);
}
std::string FormatPropFloat(double v) {
    char buf[64];
    // The general format with 4 digits is "%1.4g" in the C locale.
    auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0, std::chars_format::general, 4);
    return std::string(buf, r.ptr);
}
std::string FormatPropColor(TColor32 c) {
    // Emits all eight nibbles from the top, uppercase, so 0x8030FF88 gives "$8030FF88" and 0xFF
    // gives "$000000FF".
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "$";
    for (int sh = 28; sh >= 0; sh -= 4)
        s += hex[(c >> sh) & 15];
    return s;
}
std::string FormatPropColorList(const std::vector<TColor32>& colors) {
    std::string s;
    for (std::size_t i = 0; i < colors.size(); ++i)
        s += (i ? ", " : "") + FormatPropColor(colors[i]);
    return s;
}
std::string FormatPropPoint(QPointF p) {
    // Room for two fixed-format numbers plus the parentheses and comma. Each Fixed2 call is given
    // an end short of the buffer's end, leaving space for the characters written after it.
    char buf[160];
    char* const end = buf + sizeof buf;
    char* o = buf;
    *o++ = '(';
    o = Fixed2(o, end - 2, p.x());
    *o++ = ',';
    o = Fixed2(o, end - 1, p.y());
    *o++ = ')';
    return std::string(buf, o);
}
std::string FormatPropPointList(const std::vector<QPointF>& points) {
    std::string s;
    for (std::size_t i = 0; i < points.size(); ++i)
        s += (i ? ", " : "") + FormatPropPoint(points[i]);
    return s;
}
std::string FormatPropBool(bool v) {
    return v ? "True" : "False";
}

std::optional<long long> ParsePropInteger(std::string_view text) {
    std::string_view s = Trim(text);
    long long v = 0;
    const char* end = s.data() + s.size();
    std::from_chars_result r{};
    // A '$' prefix reads up to 16 hex digits as unsigned, but only values up to 0xFFFFFFFF are
    // accepted. "$FF" gives 255, "$" alone gives nullopt, and "$100000000" gives nullopt.
    if (!s.empty() && s.front() == '$') {
        if (s.size() < 2 || s.size() > 17) return std::nullopt;
        unsigned long long u = 0;
        r = std::from_chars(s.data() + 1, end, u, 16);
        // r.ptr != end rejects trailing garbage such as "$1G".
        if (r.ec != std::errc() || r.ptr != end || u > 0xFFFFFFFFull) return std::nullopt;
        return (long long)u;
    }
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    r = std::from_chars(s.data(), end, v);
    // Decimal text must be consumed entirely; " +12 " gives 12 and "12px" gives nullopt. An empty
    // string (or a lone "+") also fails here.
    if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}
std::optional<double> ParsePropFloat(std::string_view text) {
    std::string_view s = text;
    auto v = TakeNumber(s);
    // Anything other than blanks after the number, such as "1.5x", rejects the whole text.
    if (!v || !Trim(s).empty()) return std::nullopt;
    return v;
}
std::optional<TColor32> ParsePropColor(std::string_view text) {
    std::string_view s = Trim(text);
    // Accepts "$", "#" or "0x"/"0X" before the hex digits; bare digits without a prefix are
    // rejected.
    if (!s.empty() && (s.front() == '$' || s.front() == '#'))
        s.remove_prefix(1);
    else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    else
        return std::nullopt;
    // From one to eight hex digits; fewer digits fill from the low end, so "#FF" gives 0x000000FF.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}
std::optional<std::vector<TColor32>> ParsePropColorList(std::string_view text) {
    std::vector<TColor32> out;
    std::string_view s = Trim(text);
    // An empty or blank text is a valid empty list, not a failure.
    if (s.empty()) return out;
    while (true) {
        const std::size_t comma = s.find(',');
        // Each comma-separated piece is trimmed by ParsePropColor. An empty piece, as left by a
        // trailing or doubled comma, fails the whole list.
        auto c = ParsePropColor(s.substr(0, comma));
        if (!c) return std::nullopt;
        out.push_back(*c);
        if (comma == std::string_view::npos) return out;
        s.remove_prefix(comma + 1);
    }
}
std::optional<QPointF> ParsePropPoint(std::string_view text) {
    auto list = ParsePropPointList(text);
    // Reuses the list parser and requires exactly one point, so "" (an empty list) and "(1,2),
    // (3,4)" both give nullopt.
    if (!list || list->size() != 1) return std::nullopt;
    return list->front();
}
std::optional<std::vector<QPointF>> ParsePropPointList(std::string_view text) {
    std::vector<QPointF> out;
    std::string_view s = Trim(text);
    // A blank text gives an empty list; otherwise each item must be "(x,y)", with blanks allowed
    // around every token.
    if (s.empty()) return out;
    while (true) {
        if (!TakeChar(s, '(')) return std::nullopt;
        auto x = TakeNumber(s);
        if (!x || !TakeChar(s, ',')) return std::nullopt;
        auto y = TakeNumber(s);
        if (!y || !TakeChar(s, ')')) return std::nullopt;
        out.emplace_back(*x, *y);
        s = Trim(s);
        if (s.empty()) return out;
        // Items must be separated by commas; a trailing comma loops back and fails at the missing
        // '('.
        if (!TakeChar(s, ',')) return std::nullopt;
    }
}
std::optional<bool> ParsePropBool(std::string_view text) {
    // Case-insensitive after trimming: "TRUE", " true " and "True" all give true; anything else
    // gives nullopt.
    std::string s(Trim(text));
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

// --- row builders ---

namespace {

// dynamic_cast yields null for an object of another kind; every getter then returns "" and every
// setter returns false.
template <class T> const T* Cast(const TSceneObject& o) {
    return dynamic_cast<const T*>(&o);
}
template <class T> T* Cast(TSceneObject& o) {
    return dynamic_cast<T*>(&o);
}

template <class T, class G, class S>
TPropInfo FloatRow(std::string name, double lo, double hi, G get, S set) {
    // The aggregate fields are, in order, name, type, min, max, choices, get, set and children.
    TPropInfo r{std::move(name), TPropType::Float, lo, hi, {}, {}, {}, {}};
    r.get = [get](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        return t ? FormatPropFloat(get(*t)) : std::string();
    };
    r.set = [set, lo, hi](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        auto v = ParsePropFloat(text);
        // Bounds are inclusive. The value is stored as parsed, with no rounding to the displayed
        // four digits.
        if (!t || !v || *v < lo || *v > hi) return false;
        set(*t, *v);
        return true;
    };
    return r;
}

template <class T, class G, class S>
TPropInfo IntRow(std::string name, double lo, double hi, G get, S set) {
    TPropInfo r{std::move(name), TPropType::Integer, lo, hi, {}, {}, {}, {}};
    r.get = [get](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        // The getter's value is cast to long long so that int or long long fields format the same
        // way.
        return t ? FormatPropInteger((long long)get(*t)) : std::string();
    };
    r.set = [set, lo, hi](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        auto v = ParsePropInteger(text);
        // The parsed integer is compared as a double against the double bounds; "$" hex input
        // passes through the same check.
        if (!t || !v || double(*v) < lo || double(*v) > hi) return false;
        set(*t, *v);
        return true;
    };
    return r;
}

template <class T, class G, class S> TPropInfo ColorRow(std::string name, G get, S set) {
    // The max field records the full 32-bit color span; the setter itself needs no range check
    // because the parser already limits colors to 32 bits.
    TPropInfo r{std::move(name), TPropType::Color, 0, 0xFFFFFFFFu, {}, {}, {}, {}};
    r.get = [get](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        return t ? FormatPropColor(get(*t)) : std::string();
    };
    r.set = [set](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        auto v = ParsePropColor(text);
        if (!t || !v) return false;
        set(*t, *v);
        return true;
    };
    return r;
}

template <class T, class G, class S>
TPropInfo EnumRow(std::string name, std::vector<std::string> choices, G get, S set) {
    TPropInfo r{
        std::move(name), TPropType::Enum, 0, double(choices.size() - 1), choices, {}, {}, {}};
    r.get = [get, choices](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        if (!t) return std::string();
        const int i = get(*t);
        // An index outside the choice list reads as "" rather than failing.
        return i >= 0 && std::size_t(i) < choices.size() ? choices[std::size_t(i)] : std::string();
    };
    r.set = [set, choices](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        if (!t) return false;
        // Matching is exact and case-sensitive after trimming, and the found position is the value
        // passed to `set`. The setter's own result decides success, so it may refuse a valid name.
        auto it = std::find(choices.begin(), choices.end(), Trim(text));
        if (it == choices.end()) return false;
        return bool(set(*t, int(it - choices.begin())));
    };
    return r;
}

template <class T, class G, class S> TPropInfo PointRow(std::string name, G get, S set) {
    // The range is checked on the parsed values, before snapping to 16.16 fixed point.
    TPropInfo r{std::move(name), TPropType::Point, -kCoordLimit, kCoordLimit, {}, {}, {}, {}};
    r.get = [get](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        return t ? FormatPropPoint(get(*t)) : std::string();
    };
    r.set = [set](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        auto v = ParsePropPoint(text);
        // A point outside ±kCoordLimit on either axis is refused and leaves the old value
        // unchanged.
        if (!t || !v || std::abs(v->x()) > kCoordLimit || std::abs(v->y()) > kCoordLimit)
            return false;
        set(*t, QPointF(Fixed(v->x()), Fixed(v->y())));
        return true;
    };
    return r;
}

// `set` returns false when the list has a length the kind does not take.
template <class T, class G, class S> TPropInfo PointListRow(std::string name, G get, S set) {
    TPropInfo r{std::move(name), TPropType::PointList, -kCoordLimit, kCoordLimit, {}, {}, {}, {}};
    r.get = [get](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        return t ? FormatPropPointList(get(*t)) : std::string();
    };
    r.set = [set](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        auto v = ParsePropPointList(text);
        if (!t || !v) return false;
        for (QPointF& p : *v) {
            // A single coordinate out of range rejects the whole list. Points are snapped in the
            // parsed copy, so the object is touched only through `set`.
            if (std::abs(p.x()) > kCoordLimit || std::abs(p.y()) > kCoordLimit) return false;
            p = QPointF(Fixed(p.x()), Fixed(p.y()));
        }
        return bool(set(*t, *v));
    };
    return r;
}

template <class T, class G, class S>
TPropInfo TextRow(std::string name, TPropType type, G get, S set) {
    TPropInfo r{std::move(name), type, 0, 0, {}, {}, {}, {}};
    r.get = [get](const TSceneObject& o) {
        const T* t = Cast<T>(o);
        return t ? std::string(get(*t)) : std::string();
    };
    r.set = [set](TSceneObject& o, std::string_view text) {
        T* t = Cast<T>(o);
        // The text is passed whole, without trimming; the setter's result decides success.
        return t && bool(set(*t, std::string(text)));
    };
    return r;
}

TPropInfo GroupRow(std::string name, std::vector<TPropInfo> children) {
    TPropInfo r{std::move(name), TPropType::Group, 0, 0, {}, {}, {}, std::move(children)};
    // Groups read as "" and have no setter, so SetProperty on a group path returns false.
    r.get = [](const TSceneObject&) { return std::string(); };
    return r;
}

// --- rows shared by several kinds ---

const std::vector<std::string> kPenStyles = {"Solid",   "Dash",       "Dot",
                                             "DashDot", "DashDotDot", "Clear"};
// The position in this list is cast straight to TBrushStyle by the Style row, so the order must
// follow that enum's values.
const std::vector<std::string> kBrushStyles = {"Clear", "Solid", "Bitmap"};

TPropInfo PenRow() {
    using S = TSceneShape;
    return GroupRow("Pen",
                    {ColorRow<S>(
                         "Color", [](const S& s) { return s.Stroke().color; },
                         [](S& s, TColor32 c) {
                             // Changing the color of a bitmap stroke replaces it with a solid
                             // brush of that color and drops the bitmap. A stroke styled None
                             // keeps None and only stores the new color.
                             TSceneBrush b = s.Stroke();
                             b.color = c;
                             if (b.style == TBrushStyle::Bitmap) b = TSceneBrush::Solid(c);
                             s.SetStroke(b);
                         }),
                     FloatRow<S>(
                         "Width", 0, 1000, [](const S& s) { return s.StrokeThickness(); },
                         [](S& s, double v) { s.SetStrokeThickness(v); }),
                     EnumRow<S>(
                         "Style", kPenStyles,
                         [](const S& s) {
                             // Index 5 ("Clear") stands for a stroke with no brush; otherwise the
                             // index is the dash value, so kPenStyles must follow TStrokeDash's
                             // order up to "DashDotDot".
                             return s.Stroke().style == TBrushStyle::None ? 5 : int(s.StrokeDash());
                         },
                         [](S& s, int i) {
                             TSceneBrush b = s.Stroke();
                             // Choosing "Clear" removes the brush but leaves the dash unchanged.
                             // Any other choice revives a None stroke as Solid and then sets the
                             // dash.
                             if (i == 5) {
                                 b.style = TBrushStyle::None;
                                 b.bitmap = nullptr;
                             } else {
                                 if (b.style == TBrushStyle::None) b.style = TBrushStyle::Solid;
                                 s.SetStrokeDash(TStrokeDash(i));
                             }
                             // The brush is written back in both cases, so a dash change also
                             // applies the possibly revived style.
                             s.SetStroke(b);
                             return true;
                         })});
}

TPropInfo BrushRow() {
    using S = TSceneShape;
    return GroupRow("Brush",
                    {ColorRow<S>(
                         "Color", [](const S& s) { return s.Fill().color; },
                         [](S& s, TColor32 c) {
                             // Same rule as the pen color: a bitmap fill becomes a solid fill of
                             // the new color.
                             TSceneBrush b = s.Fill();
                             b.color = c;
                             if (b.style == TBrushStyle::Bitmap) b = TSceneBrush::Solid(c);
                             s.SetFill(b);
                         }),
                     EnumRow<S>(
                         "Style", kBrushStyles, [](const S& s) { return int(s.Fill().style); },
                         [](S& s, int i) {
                             const TBrushStyle want = TBrushStyle(i);
                             // Choosing the current style succeeds without touching the fill,
                             // which is how an existing bitmap fill survives a "Bitmap" write.
                             if (want == s.Fill().style) return true;
                             // A bitmap brush cannot be made from a name.
                             if (want == TBrushStyle::Bitmap) return false;
                             TSceneBrush b = s.Fill();
                             b.style = want;
                             // Switching to Clear or Solid drops any bitmap reference.
                             b.bitmap = nullptr;
                             s.SetFill(b);
                             return true;
                         })});
}

// Left, Top, Width, Height of the object's box in its parent.
std::vector<TPropInfo> BoxRows() {
    using O = TSceneObject;
    // Left and Top move the object by keeping the other coordinate as it is.
    return {FloatRow<O>(
                "Left", -kCoordLimit, kCoordLimit, [](const O& o) { return o.X(); },
                [](O& o, double v) { o.SetPosition(v, o.Y()); }),
            FloatRow<O>(
                "Top", -kCoordLimit, kCoordLimit, [](const O& o) { return o.Y(); },
                [](O& o, double v) { o.SetPosition(o.X(), v); }),
            FloatRow<O>(
                "Width", 0, kCoordLimit, [](const O& o) { return std::abs(o.Width()); },
                [](O& o, double v) { o.SetSize(v, o.Height()); }),
            FloatRow<O>(
                "Height", 0, kCoordLimit, [](const O& o) { return std::abs(o.Height()); },
                [](O& o, double v) { o.SetSize(o.Width(), v); })};
}

TPropInfo AngleRow() {
    using O = TSceneObject;
    // Rotation is accepted only within -360..360 inclusive.
    return FloatRow<O>(
        "Angle", -360, 360, [](const O& o) { return o.Rotation(); },
        [](O& o, double v) { o.SetRotation(v); });
}

// Moves the rows of `b` after those of `a`, keeping the order the grid shows.
std::vector<TPropInfo> Concat(std::vector<TPropInfo> a, std::vector<TPropInfo> b) {
    for (auto& r : b)
        a.push_back(std::move(r));
    return a;
}

// --- the kinds ---

std::vector<TPropInfo> RectangleRows() {
    using R = TRectangleObject;
    // Rows appear in this order: box, Angle, Radius, Pen, Brush.
    return Concat(BoxRows(),
                  {AngleRow(),
                   FloatRow<R>(
                       "Radius", 0, kCoordLimit, [](const R& r) { return r.CornerRadius(); },
                       [](R& r, double v) { r.SetCornerRadius(v); }),
                   PenRow(), BrushRow()});
}

std::vector<TPropInfo> EllipseRows() {
    using E = TEllipseObject;
    return Concat(BoxRows(),
                  {AngleRow(),
                   EnumRow<E>(
                       "Balloon", {"None", "TopLeft", "TopRight", "BottomLeft", "BottomRight"},
                       [](const E& e) { return int(e.Balloon()); },
                       [](E& e, int i) {
                           // The index from the choice list is cast straight to TBalloonPosition,
                           // so the names must follow that enum's order.
                           e.SetBalloon(TBalloonPosition(i));
                           return true;
                       }),
                   PenRow(), BrushRow()});
}

std::vector<TPropInfo> ArcRows() {
    using A = TArcObject;
    return Concat(BoxRows(),
                  {AngleRow(),
                   FloatRow<A>(
                       "StartAngle", -360, 360, [](const A& a) { return a.StartAngle(); },
                       [](A& a, double v) { a.SetAngles(v, a.SweepAngle()); }),
                   FloatRow<A>(
                       "SweepAngle", -360, 360, [](const A& a) { return a.SweepAngle(); },
                       [](A& a, double v) { a.SetAngles(a.StartAngle(), v); }),
                   PenRow(), BrushRow()});
}

std::vector<TPropInfo> DiamondRows() {
    return Concat(BoxRows(), {AngleRow(), PenRow(), BrushRow()});
}

std::vector<TPropInfo> StarRows() {
    using S = TStarObject;
    // StarPoints is bounded by kStarPointsMin..kStarPointsMax; InnerRatio must lie in 0.05..1.
    return Concat(BoxRows(), {IntRow<S>(
                                  "StarPoints", kStarPointsMin, kStarPointsMax,
                                  [](const S& s) { return s.StarPoints(); },
                                  [](S& s, long long v) { s.SetStarPoints(int(v)); }),
                              FloatRow<S>(
                                  "InnerRatio", 0.05, 1, [](const S& s) { return s.InnerRatio(); },
                                  [](S& s, double v) { s.SetInnerRatio(v); }),
                              PenRow(), BrushRow()});
}

std::vector<TPropInfo> LineRows(bool arrow) {
    using L = TLineObject;
    // Each end point is set by passing the other end's current value along with the new one to
    // SetLineEnds.
    std::vector<TPropInfo> rows = {PointRow<L>(
                                       "StartPoint", [](const L& l) { return LineStart(l); },
                                       [](L& l, QPointF p) { SetLineEnds(l, p, LineEnd(l)); }),
                                   PointRow<L>(
                                       "EndPoint", [](const L& l) { return LineEnd(l); },
                                       [](L& l, QPointF p) { SetLineEnds(l, LineStart(l), p); })};
    // HeadSize casts to the arrow kind, so it applies only to objects that are arrows; that is why
    // it is added only for "Arrow".
    if (arrow) {
        using A = TArrowObject;
        rows.push_back(FloatRow<A>(
            "HeadSize", 0, 1000, [](const A& a) { return a.EndCapSize(); },
            [](A& a, double v) { a.SetEndCapSize(v); }));
    }
    // Lines get only a Pen group, with no Brush and no box rows.
    rows.push_back(PenRow());
    return rows;
}

std::vector<TPropInfo> PointsRows(bool wide) {
    using P = TPointsShape;
    // Point-based shapes publish Left and Top but no Width, Height or Angle. The Points setter's
    // own result can refuse a list whose length does not fit the kind.
    std::vector<TPropInfo> rows = {
        FloatRow<P>(
            "Left", -kCoordLimit, kCoordLimit, [](const P& p) { return p.X(); },
            [](P& p, double v) { p.SetPosition(v, p.Y()); }),
        FloatRow<P>(
            "Top", -kCoordLimit, kCoordLimit, [](const P& p) { return p.Y(); },
            [](P& p, double v) { p.SetPosition(p.X(), v); }),
        PointListRow<P>(
            "Points", [](const P& p) { return p.Points(); },
            [](P& p, const std::vector<QPointF>& v) { return p.SetPoints(v); })};
    // BandWidth casts to TWideBezierObject and is added only for "WideBezier".
    if (wide) {
        using W = TWideBezierObject;
        rows.push_back(FloatRow<W>(
            "BandWidth", 0, 1000, [](const W& w) { return w.BandWidth(); },
            [](W& w, double v) { w.SetBandWidth(v); }));
    }
    rows.push_back(PenRow());
    rows.push_back(BrushRow());
    return rows;
}

std::vector<TPropInfo> PointRows() {
    using D = TPointObject;
    // Point objects have no box rows; their position is the single Point row.
    return {
        PointRow<D>(
            "Point", [](const D& d) { return d.Point(); }, [](D& d, QPointF p) { d.SetPoint(p); }),
        FloatRow<D>(
            "Radius", 0, 1000, [](const D& d) { return d.Radius(); },
            [](D& d, double v) { d.SetRadius(v); }),
        PenRow(), BrushRow()};
}

std::vector<TPropInfo> GraphicRows() {
    using G = TGraphicObject;
    // An unchanged file name succeeds without reloading. Otherwise success is whatever LoadPicture
    // returns.
    return Concat(BoxRows(), {AngleRow(), TextRow<G>(
                                              "Picture", TPropType::FileName,
                                              [](const G& g) { return g.FileName(); },
                                              [](G& g, const std::string& file) {
                                                  // The same name again keeps the picture it holds.
                                                  return file == g.FileName() ||
                                                         g.LoadPicture(file);
                                              })});
}

std::vector<TPropInfo> FixtureRows() {
    using F = TPropFixtureObject;
    return {
        IntRow<F>(
            "Integer", -1000000, 1000000, [](const F& f) { return f.integer; },
            [](F& f, long long v) { f.integer = v; }),
        FloatRow<F>(
            "Float", -1e6, 1e6, [](const F& f) { return f.real; },
            [](F& f, double v) { f.real = v; }),
        ColorRow<F>(
            "Color", [](const F& f) { return f.color; }, [](F& f, TColor32 c) { f.color = c; }),
        [] {
            // Built inline because no row template handles color lists. The range records the
            // 32-bit span of each item, and parsing alone enforces it.
            TPropInfo r{"Colors", TPropType::ColorList, 0, 0xFFFFFFFFu, {}, {}, {}, {}};
            r.get = [](const TSceneObject& o) {
                const F* f = Cast<F>(o);
                return f ? FormatPropColorList(f->colors) : std::string();
            };
            r.set = [](TSceneObject& o, std::string_view text) {
                F* f = Cast<F>(o);
                auto v = ParsePropColorList(text);
                if (!f || !v) return false;
                f->colors = *v;
                return true;
            };
            return r;
        }(),
        EnumRow<F>(
            "Style", kPenStyles, [](const F& f) { return f.choice; },
            [](F& f, int i) {
                f.choice = i;
                return true;
            }),
        TextRow<F>(
            "Font", TPropType::Font, [](const F& f) { return f.font; },
            [](F& f, std::string s) {
                // An empty font name is refused and keeps the old value.
                if (s.empty()) return false;
                f.font = std::move(s);
                return true;
            }),
        TextRow<F>(
            "Text", TPropType::Text, [](const F& f) { return f.text; },
            [](F& f, std::string s) {
                f.text = std::move(s);
                return true;
            }),
        PointRow<F>(
            "Point", [](const F& f) { return f.point; }, [](F& f, QPointF p) { f.point = p; }),
        PointListRow<F>(
            "Points", [](const F& f) { return f.points; },
            [](F& f, const std::vector<QPointF>& v) {
                f.points = v;
                return true;
            }),
        [] {
            // Built inline because no row template handles booleans. The range 0..1 records false
            // and true.
            TPropInfo r{"Flag", TPropType::Bool, 0, 1, {}, {}, {}, {}};
            r.get = [](const TSceneObject& o) {
                const F* f = Cast<F>(o);
                return f ? FormatPropBool(f->flag) : std::string();
            };
            r.set = [](TSceneObject& o, std::string_view text) {
                F* f = Cast<F>(o);
                auto v = ParsePropBool(text);
                if (!f || !v) return false;
                f->flag = *v;
                return true;
            };
            return r;
        }(),
        TextRow<F>(
            "FileName", TPropType::FileName, [](const F& f) { return f.fileName; },
            [](F& f, std::string s) {
                f.fileName = std::move(s);
                return true;
            }),
        GroupRow("Pen", {ColorRow<F>(
                             "Color", [](const F& f) { return f.nestedColor; },
                             [](F& f, TColor32 c) { f.nestedColor = c; }),
                         FloatRow<F>(
                             "Width", 0, 1000, [](const F& f) { return f.nestedWidth; },
                             [](F& f, double v) { f.nestedWidth = v; })}),
    };
}

} // namespace

// Copies the base state and then every published field, so a field added to the fixture must also
// be added here or its clones will keep the default.
std::unique_ptr<TSceneObject> TPropFixtureObject::CloneSelf() const {
    auto c = std::make_unique<TPropFixtureObject>();
    c->CopyBaseFrom(*this);
    c->integer = integer, c->real = real, c->color = color, c->colors = colors;
    c->choice = choice, c->font = font, c->text = text, c->point = point, c->points = points;
    c->flag = flag, c->fileName = fileName, c->nestedColor = nestedColor;
    c->nestedWidth = nestedWidth;
    return c;
}

const std::vector<TPropInfo>& PublishedProperties(const TSceneObject& obj) {
    // A static empty list, so the returned reference stays valid for kinds that publish nothing.
    static const std::vector<TPropInfo> none;
    // The function-local static is built once on the first call, and all objects of a kind share
    // these rows. "Bezier" and "Polygon" get identical rows.
    static const std::map<std::string, std::vector<TPropInfo>> byClass = {
        {"Rectangle", RectangleRows()},
        {"Ellipse", EllipseRows()},
        {"Line", LineRows(false)},
        {"Arrow", LineRows(true)},
        {"Bezier", PointsRows(false)},
        {"WideBezier", PointsRows(true)},
        {"Polygon", PointsRows(false)},
        {"Star", StarRows()},
        {"Arc", ArcRows()},
        {"Diamond", DiamondRows()},
        {"Point", PointRows()},
        {"Graphic", GraphicRows()},
        {"PropFixture", FixtureRows()},
    };
    // Lookup is by the object's ClassName, so a kind missing from the map publishes no rows.
    auto it = byClass.find(obj.ClassName());
    return it == byClass.end() ? none : it->second;
}

const TPropInfo* FindProperty(const std::vector<TPropInfo>& rows, std::string_view path) {
    // Splits off the first path segment and recurses into that row's children. "Pen.Color" finds
    // "Pen", then "Color" among its children.
    const std::size_t dot = path.find('.');
    const std::string_view head = path.substr(0, dot);
    for (const TPropInfo& r : rows)
        if (r.name == head)
            return dot == std::string_view::npos ? &r
                                                 : FindProperty(r.children, path.substr(dot + 1));
    // The first row with a matching name wins. A path with an empty segment, such as "Pen.", finds
    // nothing unless a row has an empty name.
    return nullptr;
}

std::string GetProperty(const TSceneObject& obj, std::string_view path) {
    const TPropInfo* r = FindProperty(PublishedProperties(obj), path);
    // Unknown paths give "" as well as Group rows, so "" alone does not show that a path exists.
    return r && r->get ? r->get(obj) : std::string();
}

bool SetProperty(TSceneObject& obj, std::string_view path, std::string_view text) {
    const TPropInfo* r = FindProperty(PublishedProperties(obj), path);
    // False covers an unknown path, a Group row, the wrong object kind and text the row rejects.
    return r && r->set && r->set(obj, text);
}

} // namespace pixmora
