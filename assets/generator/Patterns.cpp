// Pattern layouts from their text descriptions (sources/patterns.txt), written in the
// pattern file format of the collage: "FDPP", version 1, shape count, design size,
// then the shapes.
#include "Generators.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace {

// Collects 32-bit values as four bytes, lowest byte first; I32 cuts its argument to 32 bits, so -1
// is written as FF FF FF FF and 258 as 02 01 00 00.
struct Writer {
    Bytes bytes;
    void I32(std::int64_t v) {
        auto u = std::uint32_t(std::int32_t(v));
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(u >> (8 * i)));
    }
};

struct Pt {
    double x = 0, y = 0;
};

// Fill colours shown in a cell until it gets a photo.
const TColor32 kPalette[] = {0xFFFF99C2, 0xFFB6D172, 0xFFFFDB72, 0xFF8FC9EB, 0xFFC3A6E0,
                             0xFFFFB38A, 0xFF9ED9C8, 0xFFF2A3A3, 0xFFA8C8F0, 0xFFE8D27A};

// Builds one pattern file in memory: each shape method writes its kind and colour through Begin
// and then its coordinates into out_, and Finish puts the header in front. Units and Color affect
// only shapes added after them.
class Pattern {
public:
    // Until Units is called, one unit spans one design pixel less the gap share, because ux_ and
    // uy_ start as the design width and height.
    Pattern(int w, int h, double gap) : w_(w), h_(h), gap_(gap), ux_(w), uy_(h) {}

    void Units(double ux, double uy) { ux_ = ux, uy_ = uy; }
    // Applies to the next shape only, since Begin clears it; zero means "no colour chosen", so a
    // fully transparent black cannot be set this way.
    void Color(TColor32 c) { nextColor_ = c; }

    // Unit coordinates into design pixels: the layout area keeps half a gap free all
    // round, and each shape keeps another half gap, so gaps and margins match.
    double X(double u) const { return gap_ / 2 + u * (w_ - gap_) / ux_; }
    double Y(double u) const { return gap_ / 2 + u * (h_ - gap_) / uy_; }
    // Pixels per unit on each axis; S takes the smaller so that radii stay round when units are
    // not square.
    double Sx() const { return (w_ - gap_) / ux_; }
    double Sy() const { return (h_ - gap_) / uy_; }
    double S() const { return std::min(Sx(), Sy()); }
    double Inset() const { return gap_ / 2; }

    // Each side is pulled in by half a gap. With w 400, gap 8 and 2 units across, the rect 0..1
    // spans 8..196 and the rect 1..2 spans 204..392, so neighbours are 8 apart and the outer
    // margin is also 8. Kind 5 writes the same box for an ellipse.
    void Rect(double x0, double y0, double x1, double y1, int kind = 1) {
        Begin(kind);
        out_.I32(R(X(x0) + Inset()));
        out_.I32(R(Y(y0) + Inset()));
        out_.I32(R(X(x1) - Inset()));
        out_.I32(R(Y(y1) - Inset()));
    }
    // Equal cells over the whole unit area, row by row, so their palette colours follow in that
    // order.
    void Grid(int cols, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                Rect(c * ux_ / cols, r * uy_ / rows, (c + 1) * ux_ / cols, (r + 1) * uy_ / rows);
    }
    // Written as the bounding box of the circle (kind 5); the radius shrinks by half a gap so that
    // circles touching in units keep a gap.
    void Circle(double cx, double cy, double r) {
        double px = X(cx), py = Y(cy), pr = r * S() - Inset();
        Begin(5);
        out_.I32(R(px - pr));
        out_.I32(R(py - pr));
        out_.I32(R(px + pr));
        out_.I32(R(py + pr));
    }
    // Convex polygon in units, moved inwards by half a gap along every edge.
    void Poly(std::vector<Pt> pts, bool inset = true) {
        for (auto& p : pts)
            p = {X(p.x), Y(p.y)};
        if (inset) pts = InsetPolygon(pts, Inset());
        PolyPixels(pts);
    }
    // Kind 2: point count, then x and y of each point; Photo and Star use it directly, so their
    // outlines get no gap inset.
    void PolyPixels(const std::vector<Pt>& pts) {
        Begin(2);
        out_.I32(std::int64_t(pts.size()));
        for (const Pt& p : pts) {
            out_.I32(R(p.x));
            out_.I32(R(p.y));
        }
    }
    // Kind 3 stores the centre, one vertex and the side count; the parser's default angle of -90
    // puts that vertex straight above the centre, since y grows downwards.
    void Regular(double cx, double cy, double r, int n, double angleDeg) {
        double px = X(cx), py = Y(cy), pr = r * S() - Inset();
        double a = angleDeg * kPi / 180;
        Begin(3);
        out_.I32(R(px));
        out_.I32(R(py));
        out_.I32(R(px + pr * std::cos(a)));
        out_.I32(R(py + pr * std::sin(a)));
        out_.I32(n);
    }
    // Honeycomb of pointy-top hexagons, `cols` across and `rows` down, odd rows shifted
    // by half a cell, as large as fits the design.
    void HexGrid(int cols, int rows) {
        // For a 400-pixel square with gap 8 and 3×3 cells, r is min(392 / (3.5 × 1.732), 392 / 5)
        // = min(64.7, 78.4) = 64.7, so the width decides; ox and oy then centre the honeycomb in
        // the other direction.
        double aw = w_ - gap_, ah = h_ - gap_;
        // Width needs cols + 0.5 hexagon widths (sqrt 3 r each), height 1.5 rows + 0.5.
        double r = std::min(aw / ((cols + 0.5) * std::sqrt(3.0)), ah / (1.5 * rows + 0.5));
        double hw = std::sqrt(3.0) * r;
        double ox = gap_ / 2 + (aw - (cols + 0.5) * hw) / 2 + hw / 2;
        double oy = gap_ / 2 + (ah - (1.5 * rows + 0.5) * r) / 2 + r;
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < cols; ++c) {
                // Rows lie 1.5 r apart, the spacing at which pointy-top hexagons interlock.
                double cx = ox + c * hw + (row % 2 ? hw / 2 : 0), cy = oy + row * 1.5 * r;
                Begin(3);
                out_.I32(R(cx));
                out_.I32(R(cy));
                out_.I32(R(cx));
                // The stored vertex sits straight above the centre, giving the pointy top; only
                // the radius is shortened by half a gap.
                out_.I32(R(cy - (r - Inset())));
                out_.I32(6);
            }
    }
    // A closed Bezier curve from unit-circle control points (3n + 1 of them, the last
    // equal to the first) placed at the centre with the given radii.
    void Curve(double cx, double cy, double rx, double ry, const std::vector<Pt>& unit) {
        // Kind 4: centre, a point one x-radius to the right, segment count, point count, then the
        // control points scaled by both radii; the heart's 13 points give (13 - 1) / 3 = 4
        // segments.
        double px = X(cx), py = Y(cy), prx = rx * S() - Inset(), pry = ry * S() - Inset();
        Begin(4);
        out_.I32(R(px));
        out_.I32(R(py));
        out_.I32(R(px + prx));
        out_.I32(R(py));
        out_.I32(std::int64_t((unit.size() - 1) / 3));
        out_.I32(std::int64_t(unit.size()));
        for (const Pt& p : unit) {
            out_.I32(R(px + p.x * prx));
            out_.I32(R(py + p.y * pry));
        }
    }
    // Width and height are scaled by S, so the photo keeps its aspect ratio, and it is turned
    // about its centre by the angle; it is written as a four-point polygon.
    void Photo(double cx, double cy, double w, double h, double angleDeg) {
        double px = X(cx), py = Y(cy), hw = w * S() / 2, hh = h * S() / 2;
        double a = angleDeg * kPi / 180, c = std::cos(a), s = std::sin(a);
        std::vector<Pt> pts;
        for (Pt corner : {Pt{-hw, -hh}, Pt{hw, -hh}, Pt{hw, hh}, Pt{-hw, hh}})
            pts.push_back({px + corner.x * c - corner.y * s, py + corner.x * s + corner.y * c});
        PolyPixels(pts);
    }
    // Outer tips and inner corners alternate at half-steps of pi / n; subtracting 90 degrees puts
    // the first tip straight up at angle 0, and `inner` is the inner radius as a fraction of the
    // outer one.
    void Star(double cx, double cy, double r, int n, double inner, double angleDeg) {
        double px = X(cx), py = Y(cy), pr = r * S() - Inset();
        std::vector<Pt> pts;
        for (int k = 0; k < 2 * n; ++k) {
            double a = (angleDeg - 90) * kPi / 180 + k * kPi / n;
            double rr = k % 2 ? pr * inner : pr;
            pts.push_back({px + rr * std::cos(a), py + rr * std::sin(a)});
        }
        PolyPixels(pts);
    }

    // Header: the four letters, version 1, shape count, design width and height, each value four
    // bytes, followed by the shape bytes in the order they were added.
    Bytes Finish() const {
        Writer head;
        for (char c : {'F', 'D', 'P', 'P'})
            head.bytes.push_back(std::uint8_t(c));
        head.I32(1);
        head.I32(count_);
        head.I32(w_);
        head.I32(h_);
        head.bytes.insert(head.bytes.end(), out_.bytes.begin(), out_.bytes.end());
        return head.bytes;
    }
    int Count() const { return count_; }
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    static std::int64_t R(double v) { return std::lround(v); }
    void Begin(int kind) {
        out_.I32(kind);
        // Without a chosen colour the shape's own index picks from the ten palette entries: the
        // first shape gets index 0, the eleventh starts again at 0.
        TColor32 c = nextColor_ ? nextColor_ : kPalette[count_ % std::size(kPalette)];
        nextColor_ = 0;
        out_.I32(std::int64_t(c));
        ++count_;
    }
    // Moves every edge inwards by d and intersects neighbouring moved edges to find the new
    // corners; fewer than three points or a distance of zero or less are returned unchanged.
    static std::vector<Pt> InsetPolygon(const std::vector<Pt>& p, double d) {
        std::size_t n = p.size();
        if (n < 3 || d <= 0) return p;
        double area = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Pt &a = p[i], &b = p[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        // The sign of the shoelace sum tells the winding, so the normal below points inwards
        // whichever way the points run.
        double sign = area > 0 ? 1 : -1; // y points down: positive area turns clockwise
        std::vector<std::pair<Pt, Pt>> lines;
        for (std::size_t i = 0; i < n; ++i) {
            Pt a = p[i], b = p[(i + 1) % n];
            double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
            // Inward normal.
            double nx = -ey / len * sign, ny = ex / len * sign;
            lines.push_back({{a.x + nx * d, a.y + ny * d}, {b.x + nx * d, b.y + ny * d}});
        }
        std::vector<Pt> out;
        for (std::size_t i = 0; i < n; ++i) {
            auto [a1, a2] = lines[(i + n - 1) % n];
            auto [b1, b2] = lines[i];
            double dax = a2.x - a1.x, day = a2.y - a1.y, dbx = b2.x - b1.x, dby = b2.y - b1.y;
            double den = dax * dby - day * dbx;
            // Neighbouring edges that are parallel have no intersection, so the start of the moved
            // current edge stands in as the corner.
            if (std::abs(den) < 1e-9) {
                out.push_back(b1);
                continue;
            }
            // Line-line intersection by cross products: t is the position along the previous moved
            // edge where it meets the current one.
            double t = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / den;
            out.push_back({a1.x + t * dax, a1.y + t * day});
        }
        return out;
    }

    int w_, h_;
    double gap_;
    double ux_, uy_;
    TColor32 nextColor_ = 0;
    int count_ = 0;
    // Shape bytes only; the header is added by Finish because the count is known only at the end.
    Writer out_;
};

// Thirteen points form four Bezier segments starting and ending at the bottom tip (0, 1); (0,
// -0.55) is the dip between the two lobes, as y points down.
std::vector<Pt> HeartPoints() {
    return {{0, 1},         {-0.3, 0.72}, {-1, 0.3},     {-1, -0.32}, {-1, -0.82},
            {-0.38, -1.08}, {0, -0.55},   {0.38, -1.08}, {1, -0.82},  {1, -0.32},
            {1, 0.3},       {0.3, 0.72},  {0, 1}};
}

// Rounded petals: each petal one Bezier segment between two points near the centre,
// its handles reaching out past the rim.
std::vector<Pt> FlowerPoints(int petals, double innerRadius) {
    // Each petal adds an anchor at innerRadius and two handles at radius 1.3, at 5% and 95% of its
    // angle step; the next petal's anchor ends the segment, and the front point repeated at the
    // end closes the curve. Five petals give 16 points.
    std::vector<Pt> pts;
    double step = 2 * kPi / petals;
    auto at = [](double r, double a) { return Pt{r * std::cos(a), r * std::sin(a)}; };
    for (int k = 0; k < petals; ++k) {
        double a = -kPi / 2 + k * step;
        pts.push_back(at(innerRadius, a));
        pts.push_back(at(1.3, a + step * 0.05));
        pts.push_back(at(1.3, a + step * 0.95));
    }
    pts.push_back(pts.front());
    return pts;
}

// A soft blob: a circle of n Bezier arcs whose radii wander.
std::vector<Pt> CirclePoints(int n, const std::vector<double>& radii) {
    std::vector<Pt> pts;
    // k = 4/3 tan(step / 4) is the usual handle length for a Bezier arc that follows a circle;
    // with n = 4 it is about 0.552. Handles lie along the tangent at each end, scaled by that
    // end's radius.
    double step = 2 * kPi / n, k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < n; ++i) {
        double a0 = -kPi / 2 + i * step, a1 = a0 + step;
        // Radii are taken modulo their count, so the last arc runs back to the first radius and
        // the curve stays closed.
        double r0 = radii[std::size_t(i) % radii.size()],
               r1 = radii[std::size_t(i + 1) % radii.size()];
        Pt p0{r0 * std::cos(a0), r0 * std::sin(a0)};
        Pt p1{r1 * std::cos(a1), r1 * std::sin(a1)};
        pts.push_back(p0);
        pts.push_back({p0.x - k * r0 * std::sin(a0), p0.y + k * r0 * std::cos(a0)});
        pts.push_back({p1.x + k * r1 * std::sin(a1), p1.y - k * r1 * std::cos(a1)});
    }
    pts.push_back(pts.front());
    return pts;
}

// Reads every remaining token on the line as "x,y" without spaces; any token that does not give
// two numbers aborts the whole pack.
std::vector<Pt> ParsePoints(std::istringstream& in) {
    std::vector<Pt> pts;
    std::string token;
    while (in >> token) {
        Pt p;
        if (std::sscanf(token.c_str(), "%lf,%lf", &p.x, &p.y) != 2)
            throw std::runtime_error("patterns: bad point " + token);
        pts.push_back(p);
    }
    return pts;
}

} // namespace

// Reads patterns.txt line by line; "pattern" starts a new pattern after finishing the previous
// one, and every other command needs a pattern already started. Any malformed line throws.
Entries PatternPack(const std::string& sourceDir) {
    std::ifstream file(sourceDir + "/patterns.txt");
    if (!file) throw std::runtime_error("patterns: cannot read patterns.txt");
    Entries entries;
    std::unique_ptr<Pattern> current;
    int number = 0, lineNo = 0;
    auto flush = [&] {
        if (!current) return;
        if (current->Count() == 0) throw std::runtime_error("patterns: pattern without shapes");
        char name[64];
        // The number from the pattern line names the file with four digits, so pattern 7 becomes
        // Patterns/Pattern0007.ppdf.
        std::snprintf(name, sizeof name, "Patterns/Pattern%04d.ppdf", number);
        entries.emplace_back(name, current->Finish());
        current.reset();
    };
    std::string line;
    while (std::getline(file, line)) {
        ++lineNo;
        // '#' followed by a hex digit is a colour, any other '#' starts a comment.
        for (std::size_t hash = line.find('#'); hash != std::string::npos;
             hash = line.find('#', hash + 1)) {
            // In "color #FF8FC9EB # blue" the first '#' is followed by a hex digit and stays,
            // while the text from the second '#' is cut off.
            if (hash + 1 >= line.size() ||
                !std::isxdigit(static_cast<unsigned char>(line[hash + 1]))) {
                line.erase(hash);
                break;
            }
        }
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        // The message shows the line number and the line as it was after the comment was removed.
        auto need = [&](bool ok) {
            if (!ok)
                throw std::runtime_error("patterns.txt line " + std::to_string(lineNo) + ": " +
                                         line);
        };
        if (cmd == "pattern") {
            flush();
            int w = 0, h = 0;
            double gap = 8;
            need(bool(in >> number >> w >> h));
            std::string word;
            // The optional fourth word must be exactly "gap" followed by a number; other words are
            // ignored and the gap stays 8.
            if (in >> word && word == "gap") in >> gap;
            current = std::make_unique<Pattern>(w, h, gap);
            continue;
        }
        need(current != nullptr);
        if (cmd == "units") {
            double ux, uy;
            need(bool(in >> ux >> uy));
            current->Units(ux, uy);
        } else if (cmd == "color") {
            std::string hex;
            // Requires '#' plus eight hex digits, read as one 32-bit colour with the alpha byte
            // first, as in kPalette.
            need(bool(in >> hex) && hex.size() == 9 && hex[0] == '#');
            current->Color(TColor32(std::stoul(hex.substr(1), nullptr, 16)));
        } else if (cmd == "grid") {
            int c, r;
            need(bool(in >> c >> r));
            current->Grid(c, r);
        } else if (cmd == "rect" || cmd == "ellipse") {
            double a, b, c, d;
            need(bool(in >> a >> b >> c >> d));
            current->Rect(a, b, c, d, cmd == "rect" ? 1 : 5);
        } else if (cmd == "circle") {
            double x, y, r;
            need(bool(in >> x >> y >> r));
            current->Circle(x, y, r);
        } else if (cmd == "poly") {
            auto pts = ParsePoints(in);
            need(pts.size() >= 3);
            current->Poly(pts);
        } else if (cmd == "regular") {
            double x, y, r, angle = -90;
            int n;
            need(bool(in >> x >> y >> r >> n));
            in >> angle;
            current->Regular(x, y, r, n, angle);
        } else if (cmd == "hexgrid") {
            int c, r;
            need(bool(in >> c >> r));
            current->HexGrid(c, r);
        } else if (cmd == "heart" || cmd == "flower" || cmd == "blob" || cmd == "oval") {
            double x, y, rx, ry;
            need(bool(in >> x >> y >> rx >> ry));
            if (cmd == "heart") {
                current->Curve(x, y, rx, ry, HeartPoints());
            } else if (cmd == "flower") {
                int petals = 5;
                double inner = 0.35;
                in >> petals >> inner;
                current->Curve(x, y, rx, ry, FlowerPoints(petals, inner));
            } else if (cmd == "oval") {
                // Four arcs of radius 1 stretched by rx and ry make an ellipse from Bezier curves.
                current->Curve(x, y, rx, ry, CirclePoints(4, {1.0}));
            } else {
                std::vector<double> radii;
                double v;
                while (in >> v)
                    radii.push_back(v);
                need(!radii.empty());
                // A blob has one arc per radius given, so "blob 2 2 1 1 1 1.2 0.9" has three arcs.
                current->Curve(x, y, rx, ry, CirclePoints(int(radii.size()), radii));
            }
        } else if (cmd == "photo") {
            double x, y, w, h, a;
            need(bool(in >> x >> y >> w >> h >> a));
            current->Photo(x, y, w, h, a);
        } else if (cmd == "star") {
            double x, y, r, inner, angle = 0;
            int n;
            need(bool(in >> x >> y >> r >> n >> inner));
            in >> angle;
            current->Star(x, y, r, n, inner, angle);
        } else {
            need(false);
        }
    }
    // Writes the last pattern; a file without any pattern line yields an empty list.
    flush();
    return entries;
}

} // namespace assetgen
