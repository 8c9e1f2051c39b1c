// The text form of scene objects: writer, value tokens, reader and class factory.
#include "DrawObjects.h"
#include "SceneBitmap.h"
#include "SceneEffects.h"
#include "SceneObjects.h"
#include "SceneShapes.h"
#include "SceneTextIO.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace pixmora {

namespace {
// The first line of every scene text is this word followed by the version number; ReadTop checks
// for exactly these two tokens.
constexpr const char* kHeader = "PixmoraScene";
// ReadTop accepts versions 1 through this value and rejects anything above it.
constexpr int kVersion = 1;
// ReadObject's depth limit: the top object has depth 0, so at most 63 levels of children can be
// read before it throws.
constexpr int kMaxDepth = 64;

// std::to_chars without a precision gives the shortest text that reads back to the same double, so
// 20 becomes "20" and 0.1 becomes "0.1". A 64-byte buffer is more than any double needs.
std::string FormatNumber(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Only quote, backslash, newline, carriage return and tab are escaped. Every other byte, including
// UTF-8 sequences, is copied unchanged. Tokenize undoes exactly these five escapes.
std::string Quote(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            o += "\\\"";
            break;
        case '\\':
            o += "\\\\";
            break;
        case '\n':
            o += "\\n";
            break;
        case '\r':
            o += "\\r";
            break;
        case '\t':
            o += "\\t";
            break;
        default:
            o += c;
        }
    }
    return o + "\"";
}

using Factory = std::function<std::unique_ptr<TSceneObject>()>;
// The map is a function-local static, so it is built once, on first use. ReadObject looks up a
// class word here case-sensitively, so an object's text can be read back only if its ClassName()
// word appears as a key.
const std::map<std::string, Factory>& Factories() {
    static const std::map<std::string, Factory> m = {
        {"Group", [] { return std::make_unique<TSceneObject>(); }},
        {"Background", [] { return std::make_unique<TBackgroundObject>(); }},
        {"Image", [] { return std::make_unique<TImageObject>(); }},
        {"Text", [] { return std::make_unique<TTextObject>(); }},
        {"Rectangle", [] { return std::make_unique<TRectangleObject>(); }},
        {"Ellipse", [] { return std::make_unique<TEllipseObject>(); }},
        {"Line", [] { return std::make_unique<TLineObject>(); }},
        {"Arrow", [] { return std::make_unique<TArrowObject>(); }},
        {"Path", [] { return std::make_unique<TPathObject>(); }},
        {"BlurRectangle", [] { return std::make_unique<TBlurRectangleObject>(); }},
        {"BlurRoundRect", [] { return std::make_unique<TBlurRoundRectObject>(); }},
        {"Selection", [] { return std::make_unique<TSelectionObject>(); }},
        {"Button", [] { return std::make_unique<TButtonObject>(); }},
        {"Bezier", [] { return std::make_unique<TBezierObject>(); }},
        {"WideBezier", [] { return std::make_unique<TWideBezierObject>(); }},
        {"Polygon", [] { return std::make_unique<TPolygonObject>(); }},
        {"Star", [] { return std::make_unique<TStarObject>(); }},
        {"Arc", [] { return std::make_unique<TArcObject>(); }},
        {"Diamond", [] { return std::make_unique<TDiamondObject>(); }},
        {"Point", [] { return std::make_unique<TPointObject>(); }},
        {"Graphic", [] { return std::make_unique<TGraphicObject>(); }},
        {"ShadowEffect", [] { return std::make_unique<TShadowEffect>(); }},
        {"BevelEffect", [] { return std::make_unique<TBevelEffect>(); }},
        {"BlurEffect", [] { return std::make_unique<TBlurEffect>(); }},
        {"GlowEffect", [] { return std::make_unique<TGlowEffect>(); }},
        {"InnerGlowEffect", [] { return std::make_unique<TInnerGlowEffect>(); }},
        {"ReflectionEffect", [] { return std::make_unique<TReflectionEffect>(); }},
    };
    return m;
}

// One line split into tokens.
struct Line {
    // This is the 1-based line in the source text, and it counts skipped blank and comment lines,
    // so error messages point into the original text.
    int number = 0;
    std::vector<std::string> tokens;
    // This runs parallel to tokens, with one flag per token, so that `"{"` in quotes is never
    // taken for an object start and a word is never taken for a string.
    std::vector<bool> quoted;
};

bool IsBlank(char c) {
    // '\n' never reaches here because FromText splits on it. Counting '\r' as blank lets CRLF text
    // read the same as LF text.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into quoted strings and bare words. A bare word ends at a blank or at a quote, so
// `a"b"` yields the word a followed by the quoted string b.
Line Tokenize(std::string_view text, int number) {
    Line line;
    line.number = number;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the last character breaks out with closed still false, so it is
                // reported as an unterminated string.
                if (c == '\\') {
                    if (i >= text.size()) break;
                    char e = text[i++];
                    switch (e) {
                    case 'n':
                        s += '\n';
                        break;
                    case 'r':
                        s += '\r';
                        break;
                    case 't':
                        s += '\t';
                        break;
                    case '"':
                        s += '"';
                        break;
                    case '\\':
                        s += '\\';
                        break;
                    default:
                        throw TSceneTextError(std::string("unknown escape \\") + e);
                    }
                } else {
                    s += c;
                }
            }
            if (!closed) throw TSceneTextError("unterminated string");
            // `""` yields an empty token that is still marked quoted.
            line.tokens.push_back(std::move(s));
            line.quoted.push_back(true);
            continue;
        }
        std::size_t b = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != '"')
            ++i;
        line.tokens.emplace_back(text.substr(b, i - b));
        line.quoted.push_back(false);
    }
    return line;
}

class Reader {
public:
    explicit Reader(std::vector<Line> lines) : lines_(std::move(lines)) {}

    // Returns the single top-level object. The first line must be exactly `PixmoraScene <n>`,
    // where <n> is an integer that fills the whole token and lies in 1..kVersion.
    std::unique_ptr<TSceneObject> ReadTop() {
        if (lines_.empty()) throw TSceneTextError("empty text: no \"PixmoraScene\" header");
        const Line& h = lines_[0];
        // line_ is updated before each check that can throw, so FromText can report the line that
        // failed.
        line_ = h.number;
        if (h.tokens.size() != 2 || h.quoted[0] || h.tokens[0] != kHeader)
            throw TSceneTextError("expected the header \"PixmoraScene 1\"");
        int version = 0;
        auto& v = h.tokens[1];
        auto r = std::from_chars(v.data(), v.data() + v.size(), version);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size())
            throw TSceneTextError("bad version number '" + v + "'");
        if (version < 1 || version > kVersion)
            throw TSceneTextError("unsupported scene text version " + v);
        pos_ = 1;
        auto obj = ReadObject(0);
        // Only one top-level object is allowed, so any line left over after its closing brace is
        // an error.
        if (pos_ < lines_.size()) {
            line_ = lines_[pos_].number;
            throw TSceneTextError("text after the end of the object");
        }
        return obj;
    }

    int LineNumber() const { return line_; }

private:
    // Reads the object-start line at pos_ together with everything up to its matching "}".
    // Children are read recursively and appended in text order, and each property line goes to the
    // object's ReadProperty. On return, pos_ is just past the "}".
    std::unique_ptr<TSceneObject> ReadObject(int depth) {
        if (pos_ >= lines_.size()) throw TSceneTextError("expected an object");
        const Line& l = lines_[pos_++];
        line_ = l.number;
        // The start line has already been consumed and line_ set, so a nesting error names the
        // line of the object that is one level too deep.
        if (depth >= kMaxDepth) throw TSceneTextError("objects nested too deeply");
        if (l.tokens.size() != 2 || l.quoted[0] || l.quoted[1] || l.tokens[1] != "{")
            throw TSceneTextError("expected an object start such as 'Rectangle {'");
        auto it = Factories().find(l.tokens[0]);
        if (it == Factories().end())
            throw TSceneTextError("unknown object class '" + l.tokens[0] + "'");
        auto obj = it->second();
        const std::string className = l.tokens[0];
        while (true) {
            if (pos_ >= lines_.size()) throw TSceneTextError("missing '}' of " + className);
            const Line& p = lines_[pos_];
            line_ = p.number;
            // A lone unquoted "}" ends this object.
            if (p.tokens.size() == 1 && !p.quoted[0] && p.tokens[0] == "}") {
                ++pos_;
                return obj;
            }
            // Any line whose second token is an unquoted "{" is a child. Its first token is
            // checked for quoting and class name by the recursive call, not here.
            if (p.tokens.size() == 2 && !p.quoted[1] && p.tokens[1] == "{") {
                auto child = ReadObject(depth + 1);
                obj->InsertChildAt(obj->ChildCount(), std::move(child));
                continue;
            }
            // pos_ moves on before the syntax check, but line_ already points at this line for the
            // error message.
            ++pos_;
            if (p.tokens.size() < 2 || p.quoted[0] || p.quoted[1] || p.tokens[1] != "=")
                throw TSceneTextError("expected 'Property = value'");
            // The value gets only the tokens after "=". For example, `Opacity = 0.5 0.7` has
            // Number() take 0.5, and then Finish throws "unexpected '0.7'".
            TSceneTextValue value({p.tokens.begin() + 2, p.tokens.end()},
                                  {p.quoted.begin() + 2, p.quoted.end()});
            // ReadProperty returns false for an unknown key, and that becomes an error here
            // instead of being skipped.
            if (!Read(*obj, p.tokens[0], value))
                throw TSceneTextError("unknown property '" + p.tokens[0] + "' of " + className);
            value.Finish();
        }
    }

    static bool Read(TSceneObject& o, const std::string& key, TSceneTextValue& v);

    std::vector<Line> lines_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

} // namespace

// Gives the reader access to the protected hook.
class TSceneTextReader {
public:
    // Forwards to the protected virtual ReadProperty, so the most-derived class handles the key.
    static bool Read(TSceneObject& o, const std::string& key, TSceneTextValue& v) {
        return o.ReadProperty(key, v);
    }
    // Writes the class line, then all of this object's properties, then its children recursively
    // in index order, then the closing brace. The reader also accepts properties after children,
    // but the writer never produces that.
    static void Write(const TSceneObject& o, TSceneTextWriter& w) {
        w.Begin(o.ClassName());
        o.WriteProperties(w);
        for (int i = 0; i < o.ChildCount(); ++i)
            Write(*o.Child(i), w);
        w.End();
    }
};

// Defined out of line because TSceneTextReader is declared only after Reader.
bool Reader::Read(TSceneObject& o, const std::string& key, TSceneTextValue& v) {
    return TSceneTextReader::Read(o, key, v);
}

// --- writer ---

void TSceneTextWriter::Key(const char* key) {
    // The indent is two spaces per nesting level, matching the lines Begin writes.
    out_.append(std::size_t(depth_) * 2, ' ');
    out_ += key;
    out_ += " =";
}
void TSceneTextWriter::Number(const char* key, double v) {
    Key(key);
    out_ += ' ' + FormatNumber(v) + '\n';
}
void TSceneTextWriter::Numbers(const char* key, double a, double b) {
    Key(key);
    out_ += ' ' + FormatNumber(a) + ' ' + FormatNumber(b) + '\n';
}
void TSceneTextWriter::NumberList(const char* key, const std::vector<double>& v) {
    Key(key);
    for (double x : v)
        out_ += ' ' + FormatNumber(x);
    out_ += '\n';
}
void TSceneTextWriter::Bool(const char* key, bool v) {
    // A bool is written as the bare word true or false, which TSceneTextValue::Bool reads back
    // through Choice.
    Word(key, v ? "true" : "false");
}
void TSceneTextWriter::String(const char* key, const std::string& v) {
    Key(key);
    out_ += ' ' + Quote(v) + '\n';
}
void TSceneTextWriter::Color(const char* key, TColor32 c) {
    Key(key);
    out_ += ' ' + ColorToText(c) + '\n';
}
void TSceneTextWriter::Word(const char* key, const char* word) {
    Key(key);
    out_ += ' ';
    out_ += word;
    out_ += '\n';
}

namespace {
// A null or empty bitmap becomes the word "empty". Any other bitmap is PNG-encoded in memory and
// written as "png:" plus base64. The base64 alphabet has no blanks or quotes, so Tokenize keeps
// the whole picture as one bare word.
std::string BitmapWord(const TSceneBitmap* b) {
    if (!b || b->IsEmpty()) return "empty";
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    b->Image().save(&buf, "PNG");
    return "png:" + TSceneTextValue::Base64Encode(bytes.toStdString());
}
} // namespace

// The word order "none", "solid", "bitmap", then "tile"/"stretch", matches the Choice lists in
// TSceneTextValue::Brush.
void TSceneTextWriter::Brush(const char* key, const TSceneBrush& b) {
    Key(key);
    switch (b.style) {
    case TBrushStyle::None:
        out_ += " none\n";
        break;
    case TBrushStyle::Solid:
        out_ += " solid " + ColorToText(b.color) + '\n';
        break;
    case TBrushStyle::Bitmap:
        out_ += std::string(" bitmap ") + (b.wrap == TBitmapWrap::Tile ? "tile " : "stretch ") +
                BitmapWord(b.bitmap.get()) + '\n';
        break;
    }
}
void TSceneTextWriter::Bitmap(const char* key, const TSceneBitmap& b) {
    Key(key);
    out_ += ' ' + BitmapWord(&b) + '\n';
}
void TSceneTextWriter::Begin(const char* className) {
    // The header goes in only when nothing has been written yet, so it appears once, ahead of the
    // top object.
    if (depth_ == 0 && out_.empty())
        out_ = std::string(kHeader) + ' ' + std::to_string(kVersion) + '\n';
    out_.append(std::size_t(depth_) * 2, ' ');
    out_ += className;
    out_ += " {\n";
    // Every Begin must be paired with an End, since depth_ drives the indentation and End
    // decrements it.
    ++depth_;
}
void TSceneTextWriter::End() {
    --depth_;
    out_.append(std::size_t(depth_) * 2, ' ');
    out_ += "}\n";
}

// --- values ---

const std::string& TSceneTextValue::Next(bool wantQuoted) {
    // Consumes one token and requires its quoting to match. A quoted "5" is rejected where a
    // number is expected, and a bare word is rejected where a string is expected.
    if (pos_ >= tokens_.size()) throw TSceneTextError("value missing");
    if (quoted_[pos_] != wantQuoted)
        throw TSceneTextError(wantQuoted ? "expected a quoted string"
                                         : "expected a word, not a quoted string");
    return tokens_[pos_++];
}

double TSceneTextValue::Number() {
    const std::string& t = Next(false);
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole token must parse, so "5px" is rejected. Non-finite results are rejected too, so
    // "inf" and "nan" cannot reach the setters.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        throw TSceneTextError("'" + t + "' is not a number");
    return v;
}
double TSceneTextValue::Number(double lo, double hi) {
    double v = Number();
    // Both bounds are inclusive. For example, Number(0, 1) accepts 0 and 1 and rejects 1.5.
    if (v < lo || v > hi)
        throw TSceneTextError("number " + FormatNumber(v) + " outside " + FormatNumber(lo) + ".." +
                              FormatNumber(hi));
    return v;
}
// Consumes every remaining token as a number, so it must be the last value read on its line. The
// check runs before each push, so exactly maxCount numbers are allowed.
std::vector<double> TSceneTextValue::NumberList(std::size_t maxCount) {
    std::vector<double> v;
    while (pos_ < tokens_.size()) {
        if (v.size() >= maxCount)
            throw TSceneTextError("more than " + std::to_string(maxCount) + " numbers");
        v.push_back(Number());
    }
    return v;
}
bool TSceneTextValue::Bool() {
    return Choice({"false", "true"}) == 1;
}
std::string TSceneTextValue::String() {
    return Next(true);
}
TColor32 TSceneTextValue::Color() {
    const std::string& t = Next(false);
    auto c = TextToColor(t);
    if (!c) throw TSceneTextError("'" + t + "' is not a colour like #FFFF0000");
    return *c;
}
std::string TSceneTextValue::Word() {
    return Next(false);
}
// Returns the position of the matching name in the list. For example, Choice({"none", "solid",
// "bitmap"}) on "bitmap" returns 2. Otherwise it throws, quoting the whole list.
int TSceneTextValue::Choice(std::initializer_list<const char*> names) {
    const std::string& t = Next(false);
    int i = 0;
    std::string list;
    for (const char* n : names) {
        if (t == n) return i;
        list += (i ? ", " : "") + std::string(n);
        ++i;
    }
    throw TSceneTextError("'" + t + "' is not one of " + list);
}
TSceneBrush TSceneTextValue::Brush() {
    switch (Choice({"none", "solid", "bitmap"})) {
    case 0:
        return TSceneBrush::None();
    case 1:
        return TSceneBrush::Solid(Color());
    default: {
        TBitmapWrap wrap =
            Choice({"tile", "stretch"}) == 0 ? TBitmapWrap::Tile : TBitmapWrap::Stretch;
        auto bmp = std::make_shared<TSceneBitmap>();
        Bitmap(*bmp);
        return TSceneBrush::Bitmap(std::move(bmp), wrap);
    }
    }
}
void TSceneTextValue::Bitmap(TSceneBitmap& out) {
    const std::string& t = Next(false);
    if (t == "empty") {
        out.SetSize(0, 0);
        return;
    }
    // rfind with start 0 can match only at index 0, so this checks that the token begins with
    // "png:".
    if (t.rfind("png:", 0) != 0) throw TSceneTextError("expected a picture 'png:...' or 'empty'");
    std::string bytes;
    if (!Base64Decode(t.substr(4), bytes)) throw TSceneTextError("picture data is not base64");
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG") ||
        img.isNull())
        throw TSceneTextError("picture data is not a readable PNG");
    out.AssignImage(img);
}
// Called after ReadProperty so that extra tokens on a property line are an error rather than
// silently ignored.
void TSceneTextValue::Finish() const {
    if (pos_ < tokens_.size()) throw TSceneTextError("unexpected '" + tokens_[pos_] + "'");
}

// The base64 alphabet; a 6-bit value 0..63 indexes one character.
static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes each three bytes as four characters and pads the remainder with '='. For example, 5
// bytes give one full group, then i = 3 with two bytes left, so 3 characters plus '=' follow, 8 in
// total, which equals (5+2)/3*4 reserved.
std::string TSceneTextValue::Base64Encode(const std::string& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v =
            (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += kB64[v >> 18], out += kB64[(v >> 12) & 63], out += kB64[(v >> 6) & 63],
            out += kB64[v & 63];
    }
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += kB64[v >> 18], out += kB64[(v >> 12) & 63], out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += kB64[v >> 18], out += kB64[(v >> 12) & 63], out += kB64[(v >> 6) & 63], out += '=';
    }
    return out;
}

// Accepts only lengths that are a multiple of 4, with '=' padding allowed only in the last group.
// "xx==" yields one byte, "xxx=" yields two, and "xx=y" is rejected because c is padding while d
// is not.
bool TSceneTextValue::Base64Decode(const std::string& in, std::string& out) {
    if (in.size() % 4 != 0) return false;
    out.clear();
    out.reserve(in.size() / 4 * 3);
    auto val = [](char c) -> int {
        // The null check matters because strchr would find the string's terminating NUL, giving a
        // '\0' input an index of 64 instead of rejecting it.
        const char* p = c ? std::strchr(kB64, c) : nullptr;
        return p ? int(p - kB64) : -1;
    };
    for (std::size_t i = 0; i < in.size(); i += 4) {
        int a = val(in[i]), b = val(in[i + 1]);
        if (a < 0 || b < 0) return false;
        bool last = i + 4 == in.size();
        // -2 marks padding and -1 marks an invalid character. '=' is not in the alphabet, so
        // outside the last group it comes back as -1.
        int c = in[i + 2] == '=' && last ? -2 : val(in[i + 2]);
        int d = in[i + 3] == '=' && last ? -2 : val(in[i + 3]);
        if (c == -1 || d == -1 || (c == -2 && d != -2)) return false;
        out += char((a << 2) | (b >> 4));
        if (c >= 0) out += char(((b & 15) << 4) | (c >> 2));
        if (d >= 0) out += char(((c & 3) << 6) | d);
    }
    return true;
}

const char* DashWord(TStrokeDash d) {
    static const char* w[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};
    // The array index is the enum's underlying value, so the word order must follow the enum
    // declaration order.
    return w[int(d)];
}
const char* AlignWord(TTextAlign a) {
    static const char* w[] = {"near", "center", "far"};
    return w[int(a)];
}
const char* WrapWord(TContentWrap w) {
    static const char* n[] = {"original", "fit", "stretch"};
    return n[int(w)];
}

// --- the base properties ---

void TSceneObject::WriteProperties(TSceneTextWriter& w) const {
    // Position and Size are always written. Every other property is written only when it differs
    // from the value tested here, so reading a text that omits a key leaves the object's own
    // starting value.
    if (!name_.empty()) w.String("Name", name_);
    w.Numbers("Position", x_, y_);
    w.Numbers("Size", width_, height_);
    if (scaleX_ != 1 || scaleY_ != 1) w.Numbers("Scale", scaleX_, scaleY_);
    if (rotation_ != 0) w.Number("Rotation", rotation_);
    if (opacity_ != 1) w.Number("Opacity", opacity_);
    if (!visible_) w.Bool("Visible", visible_);
    if (!hitTest_) w.Bool("HitTest", hitTest_);
    if (designHide_) w.Bool("DesignHide", designHide_);
    if (locked_) w.Bool("Locked", locked_);
    if (!rotatable_) w.Bool("Rotatable", rotatable_);
    if (clipChildren_) w.Bool("ClipChildren", clipChildren_);
    // The outline width is written only together with a non-zero outline colour.
    if (outlineColor_ != 0) {
        w.Color("DesignOutline", outlineColor_);
        w.Number("DesignOutlineWidth", outlineWidth_);
    }
}

// Handles the properties common to all objects and returns false for any other key. ReadObject
// reports a false result as an unknown property.
bool TSceneObject::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Name")
        SetName(v.String());
    else if (key == "Position") {
        // Two separate declarations read x before y. Passing two v.Number() calls as the arguments
        // of one function call would leave their order unspecified.
        double x = v.Number(), y = v.Number();
        SetPosition(x, y);
    } else if (key == "Size") {
        double w = v.Number(), h = v.Number();
        SetSize(w, h);
    } else if (key == "Scale") {
        double x = v.Number(), y = v.Number();
        SetScale(x, y);
    } else if (key == "Rotation")
        SetRotation(v.Number());
    else if (key == "Opacity")
        SetOpacity(v.Number(0, 1));
    else if (key == "Visible")
        SetVisible(v.Bool());
    else if (key == "HitTest")
        SetHitTest(v.Bool());
    else if (key == "DesignHide")
        SetDesignHide(v.Bool());
    else if (key == "Locked")
        SetLocked(v.Bool());
    else if (key == "Rotatable")
        SetRotatable(v.Bool());
    else if (key == "ClipChildren")
        SetClipChildren(v.Bool());
    else if (key == "DesignOutline")
        SetDesignOutline(v.Color(), outlineWidth_);
    else if (key == "DesignOutlineWidth")
        SetDesignOutline(outlineColor_, v.Number(0, 1000));
    else
        return false;
    return true;
}

// Produces the same layout that FromText reads: the header, then this object and its subtree.
std::string TSceneObject::ToText() const {
    TSceneTextWriter w;
    TSceneTextReader::Write(*this, w);
    return w.Text();
}

// Returns the parsed object, or nullptr on any failure. When error is non-null it receives a
// message with the line number for syntax errors, or without one for other exceptions.
std::unique_ptr<TSceneObject> TSceneObject::FromText(std::string_view text, std::string* error) {
    int lineNo = 0;
    try {
        std::vector<Line> lines;
        std::size_t start = 0;
        // Using <= makes the last line count even without a trailing newline. A text ending in
        // '\n' just adds one empty line, which is skipped.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++lineNo;
            std::string_view raw = text.substr(start, end - start);
            std::size_t f = 0;
            while (f < raw.size() && IsBlank(raw[f]))
                ++f;
            // Lines that are empty, all blank, or have '#' as their first non-blank character are
            // skipped, but lineNo still counts them.
            if (f < raw.size() && raw[f] != '#') {
                if (raw.find('\0') != std::string_view::npos)
                    throw TSceneTextError("NUL character in the text");
                lines.push_back(Tokenize(raw, lineNo));
            }
            start = end + 1;
        }
        Reader r(std::move(lines));
        try {
            return r.ReadTop();
        } catch (const TSceneTextError&) {
            // During tokenizing, lineNo is already the failing line. During reading, the reader's
            // line_ replaces it before rethrowing to the outer handler.
            lineNo = r.LineNumber();
            throw;
        }
    } catch (const TSceneTextError& e) {
        if (error) *error = "scene text, line " + std::to_string(lineNo) + ": " + e.what();
    } catch (const std::exception& e) {
        if (error) *error = std::string("scene text: ") + e.what();
    }
    return nullptr;
}

} // namespace pixmora
