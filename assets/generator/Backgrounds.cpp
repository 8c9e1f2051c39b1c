// Backgrounds of the free collage: 1600 × 1200 pictures to lay photos on. Soft,
// mostly quiet in the middle, detail towards the edges. Smooth pictures are drawn at
// half size and enlarged (nothing in them is sharp); paper, linen and wood get their
// fine structure at full size. A faint grain keeps JPEG from banding the gradients.
#include "Decorations.h"

namespace assetgen {
namespace {

// All backgrounds share this size, and every builder draws in these full-size coordinates.
constexpr int W = 1600, H = 1200;

// Smooth drawing at half resolution in full-size coordinates.
TBitmap32 Soft(const DrawFn& draw, int blur = 0) {
    // The half-size canvas is filled before drawing, so areas the drawing leaves alone have a
    // defined colour.
    TBitmap32 half(W / 2, H / 2, 0xFF000000u);
    Paint(half, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        // Halving the scale lets draw functions use full-size coordinates: the point (1600, 1200)
        // lands at (800, 600) on the canvas.
        p.scale(0.5, 0.5);
        draw(p);
    });
    // The blur runs on the half-size image before enlarging, so its reach in final pixels is twice
    // the radius given.
    if (blur > 0) ClampBlur(half, blur, 3);
    return Resize(half, W, H);
}

void Grain(TBitmap32& b, double amount, std::uint32_t seed) {
    for (int y = 0; y < b.Height(); ++y) {
        TColor32* row = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
            // The same offset goes into all three channels, so the grain changes brightness and
            // not hue. It runs after enlarging, so it stays at full resolution.
            const double n = (Hash2(x, y, 1 << 20, seed) - 0.5) * amount;
            Rgb c = ToRgb(row[x]);
            row[x] = ToColor({c.r + n, c.g + n, c.b + n});
        }
    }
}

// Low-frequency noise sampled from a small field, for stains, clouds and figure.
class Blotches {
public:
    // The field is built once per object as kSize × kSize floats, and At only interpolates inside
    // it.
    Blotches(int period, int octaves, std::uint32_t seed)
        : f_(FbmField(kSize, period, octaves, seed)) {}
    double At(double x, double y) const {
        // Maps the whole picture onto the field grid: x = 0 gives u = 0, x = 800 gives about
        // 127.5, and x = 1600 gives 255.
        const double u = x / W * (kSize - 1), v = y / H * (kSize - 1);
        // Clamping to kSize - 2 keeps i + 1 inside the field. At x = 1600, i is 254 and fx is 1,
        // so the last sample is used exactly.
        const int i = std::min(int(u), kSize - 2), j = std::min(int(v), kSize - 2);
        const double fx = u - i, fy = v - j;
        // The field is stored row by row: the sample at (a, b) sits at b × kSize + a.
        auto f = [&](int a, int b) { return double(f_[std::size_t(b) * kSize + a]); };
        // Bilinear interpolation: it blends along x on the two neighbouring rows, then blends
        // those results along y.
        return Mix(Mix(f(i, j), f(i + 1, j), fx), Mix(f(i, j + 1), f(i + 1, j + 1), fx), fy);
    }

private:
    static constexpr int kSize = 256;
    std::vector<float> f_;
};

void Glow(QPainter& p, QPointF c, double r, const QColor& color) {
    // The brush fades from the full colour at the centre to the same colour, fully transparent, at
    // radius r. The ellipse has the same radius, so the glow has no visible edge.
    p.setBrush(Radial(c, r, {{0, color}, {1, WithAlpha(color, 0)}}));
    p.drawEllipse(c, r, r);
}

TBitmap32 Gradient(unsigned top, unsigned bottom, unsigned glowA, unsigned glowB,
                   std::uint32_t seed) {
    // A diagonal gradient from the top-left toward (0.3 W, H), then two tinted glows near opposite
    // corners and a faint white one above the middle.
    TBitmap32 b = Soft([&](QPainter& p) {
        p.fillRect(QRectF(0, 0, W, H),
                   Linear({0, 0}, {W * 0.3, H}, {{0, Hex(top)}, {1, Hex(bottom)}}));
        Glow(p, {W * 0.2, H * 0.25}, 900, Hex(glowA, 150));
        Glow(p, {W * 0.85, H * 0.8}, 800, Hex(glowB, 140));
        Glow(p, {W * 0.6, H * 0.35}, 500, QColor(255, 255, 255, 70));
    });
    Grain(b, 4, seed);
    return b;
}

TBitmap32 Bokeh(unsigned top, unsigned bottom, std::vector<unsigned> lights, std::uint32_t seed) {
    TBitmap32 b = Soft(
        [&](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H),
                       Radial({W * 0.5, H * 0.45}, W * 0.75, {{0, Hex(top)}, {1, Hex(bottom)}}));
            // A fresh generator is made from the seed inside the drawing, so the disc layout
            // depends only on the seed.
            Rng rng(seed);
            // 3 layers × 34 = 102 discs. Radii shrink and opacity grows from layer to layer: layer
            // 0 has radii 63–189 and alpha factor 0.5, layer 2 has radii 21–63 and factor 1.0.
            // Later, smaller and sharper lights are drawn on top.
            for (int layer = 0; layer < 3; ++layer)
                for (int k = 0; k < 34; ++k) {
                    // Centres may lie 50 pixels beyond each edge, so some discs are cut off by the
                    // frame.
                    const QPointF c(rng.Range(-50, W + 50), rng.Range(-50, H + 50));
                    const double r = rng.Range(30, 90) * (3 - layer) * 0.7;
                    // Picks one of the given light colours, so `lights` must not be empty.
                    const QColor col = Hex(lights[std::size_t(rng.Int(0, int(lights.size()) - 1))]);
                    const int a = int(rng.Range(40, 110) * (0.5 + 0.25 * layer));
                    // Out-of-focus lights: nearly flat discs with a slightly brighter rim.
                    p.setBrush(Radial(c, r,
                                      {{0, WithAlpha(col, a * 3 / 4)},
                                       {0.85, WithAlpha(col, a)},
                                       {0.95, WithAlpha(Tone(col, 1.2), a + 20)},
                                       {1, WithAlpha(col, 0)}}));
                    p.drawEllipse(c, r, r);
                }
        },
        2);
    Grain(b, 4, seed);
    return b;
}

TBitmap32 Paper(unsigned base, double fibres, std::uint32_t seed) {
    TBitmap32 b(W, H);
    // Two independent fields: fine stains (period 4, five octaves) and broad clouds (period 12,
    // three octaves). The second uses seed + 1 so the two do not match.
    Blotches stain(4, 5, seed), cloud(12, 3, seed + 1);
    // `base` is a 24-bit colour; setting the top byte gives the full 32-bit value that ToRgb
    // reads.
    const Rgb c = ToRgb(0xFF000000u | base);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double s = stain.At(x, y), m = cloud.At(x, y);
            const double fibre =
                Hash2(x / 3, y, 1 << 20, seed) + Hash2(x, y / 5, 1 << 20, seed + 7);
            // Darkens toward the border by the larger of the two normalised distances, which gives
            // a rectangular vignette. The centre keeps 1, halfway out gives 1 - 0.12 × 0.125 =
            // 0.985, and the border gives 0.88.
            const double edge = 1 - 0.12 * std::pow(std::max(std::abs(x - W / 2.0) / (W / 2.0),
                                                             std::abs(y - H / 2.0) / (H / 2.0)),
                                                    3);
            // Brightness factor: a base of 0.93, plus stain, cloud and fibre terms, all scaled by
            // the edge factor.
            const double k = (0.93 + 0.09 * s + 0.04 * m + fibres * (fibre - 1)) * edge;
            b.SetPixel(x, y, ToColor(Scale(c, k)));
        }
    return b;
}

TBitmap32 Linen(unsigned base, std::uint32_t seed) {
    TBitmap32 b(W, H);
    Blotches slub(30, 2, seed);
    const Rgb c = ToRgb(0xFF000000u | base);
    // One random offset in [-1, 1] per pixel row and per pixel column gives the uneven thickness
    // of the threads.
    std::vector<double> rows(H), cols(W);
    Rng rng(seed);
    for (auto& r : rows)
        r = rng.Range(-1, 1);
    for (auto& r : cols)
        r = rng.Range(-1, 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Threads three pixels apart crossing over and under each other.
            const double over = ((x / 3 + y / 3) % 2) ? 1 : -1;
            const double weave =
                0.035 * over * std::sin((x % 3) * kPi / 3) * std::sin((y % 3) * kPi / 3);
            // Only even entries are used, so two pixel rows share one offset: y = 4 and y = 5 both
            // read rows[4]. Threads are therefore two pixels thick.
            const double k = 0.95 + 0.04 * rows[std::size_t(y / 2) * 2] +
                             0.04 * cols[std::size_t(x / 2) * 2] + weave +
                             0.05 * (slub.At(x, y) - 0.5);
            b.SetPixel(x, y, ToColor(Scale(c, k)));
        }
    return b;
}

TBitmap32 Wood(unsigned light, unsigned dark, std::uint32_t seed) {
    TBitmap32 b(W, H);
    Blotches figure(6, 4, seed), fine(40, 2, seed + 3);
    const Rgb l = ToRgb(0xFF000000u | light), d = ToRgb(0xFF000000u | dark);
    // Planks 240 pixels tall give five rows in 1200 pixels.
    const int plank = 240;
    for (int y = 0; y < H; ++y) {
        const int row = y / plank;
        // The generator is seeded from the row number, so every pixel line of a plank gets the
        // same shift, tone and joint, and different planks get different ones.
        Rng rowRng(seed + std::uint32_t(row) * 31);
        // The shift slides each plank's grain along x, so neighbouring planks do not line up.
        const double shift = rowRng.Range(0, 4000), tone = rowRng.Range(0.9, 1.08);
        const double joint = rowRng.Range(200, 1400);
        for (int x = 0; x < W; ++x) {
            const double fx = x + shift;
            // Scaling x by 0.12 samples the field slowly along the plank, stretching the figure
            // into long grain, and fmod keeps the sample inside [0, W). The (y % plank) × 0.045
            // term adds 10.8 ring cycles from the top of a plank to its bottom.
            const double g = figure.At(std::fmod(fx * 0.12, W), y) * 9 + (y % plank) * 0.045;
            const double ring = 0.5 + 0.5 * std::sin(g * 2 * kPi);
            const double pores = Hash2(x / 6, y, 1 << 20, seed) * 0.08;
            // Squaring the ring sharpens the dark rings, the fine field adds variation, and pores
            // darken short streaks. The result is clamped into [0, 1] for the light-to-dark mix.
            double t = std::clamp(0.25 + 0.5 * ring * ring +
                                      0.25 * fine.At(std::fmod(fx * 0.08, W), y) - pores,
                                  0.0, 1.0);
            Rgb c = Scale(MixRgb(l, d, t), tone);
            // Dark gaps between planks and at the butt joint of each row.
            const int yin = y % plank;
            // The top two lines of each plank, and about three pixels around the joint, are
            // darkened to 0.55. The next three lines get a milder 0.88.
            if (yin < 2 || std::abs(x - joint) < 1.5)
                c = Scale(c, 0.55);
            else if (yin < 5)
                c = Scale(c, 0.88);
            b.SetPixel(x, y, ToColor(c));
        }
    }
    return b;
}

void Clouds(QPainter& p, Rng& rng, int count, double yMin, double yMax, int alpha) {
    for (int k = 0; k < count; ++k) {
        // Cloud centres may lie 100 pixels past either side.
        const QPointF c(rng.Range(-100, W + 100), rng.Range(yMin, yMax));
        const double s = rng.Range(0.6, 1.4);
        // Each cloud is nine overlapping puffs spread much wider (±170) than tall (-40 to 30) and
        // drawn 0.8 as high as wide, so clouds come out flat. All of it is scaled by s.
        for (int j = 0; j < 9; ++j) {
            const QPointF at = c + QPointF(rng.Range(-170, 170) * s, rng.Range(-40, 30) * s);
            const double r = rng.Range(60, 120) * s;
            p.setBrush(Radial(at, r,
                              {{0, QColor(255, 255, 255, alpha)},
                               {0.6, QColor(255, 255, 255, alpha * 2 / 3)},
                               {1, QColor(255, 255, 255, 0)}}));
            p.drawEllipse(at, r, r * 0.8);
        }
    }
}

QPainterPath Leaf(QPointF c, double r, double angle) {
    // A maple-like leaf of five lobes.
    QPainterPath path;
    const int points = 10;
    // Eleven points at 36° steps starting straight up; i = 10 repeats the direction of i = 0. Even
    // indices are tips at radius r and odd ones are notches at 0.45 r. Tips 4 and 6 are shortened
    // to 0.8 r, which gives five lobes with an uneven outline.
    for (int i = 0; i <= points; ++i) {
        const double a = angle + i * kPi / (points / 2.0) - kPi / 2;
        const double rr = (i % 2 ? 0.45 : 1.0) * r * (i == 4 || i == 6 ? 0.8 : 1.0);
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void Snowflake(QPainter& p, QPointF c, double r, int alpha) {
    p.setPen(
        QPen(QColor(255, 255, 255, alpha), std::max(1.5, r * 0.09), Qt::SolidLine, Qt::RoundCap));
    // Six arms 60° apart. Each carries side branches at 45% and 70% of its length, angled ±0.7
    // radians and 0.28 r long.
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c, c + d * r);
        for (double t : {0.45, 0.7}) {
            const QPointF b = c + d * r * t;
            for (double s : {-1.0, 1.0}) {
                const double a2 = a + s * 0.7;
                p.drawLine(b, b + QPointF(std::cos(a2), std::sin(a2)) * r * 0.28);
            }
        }
    }
    // The pen is cleared so later fills by the caller get no outline.
    p.setPen(Qt::NoPen);
}

} // namespace

// Returns named builders without rendering anything; each picture is drawn only when its function
// is called.
std::vector<std::pair<std::string, std::function<TBitmap32()>>> BackgroundPictures() {
    std::vector<std::pair<std::string, std::function<TBitmap32()>>> out;
    auto add = [&](const std::string& name, std::function<TBitmap32()> f) {
        char prefix[8];
        // The two-digit position, counted from 1, makes the first name "01 Peach Dawn". Names sort
        // in the order of the add calls, so reordering the calls renumbers the pictures.
        std::snprintf(prefix, sizeof prefix, "%02zu ", out.size() + 1);
        out.emplace_back(prefix + name, std::move(f));
    };
    add("Peach Dawn", [] { return Gradient(0xFFE3D0, 0xF7B7A3, 0xFFF4E0, 0xF59FB0, 11); });
    add("Mint Breeze", [] { return Gradient(0xE6F7EF, 0x9ED8C2, 0xFFFFFF, 0x7CC6B6, 12); });
    add("Lavender Mist", [] { return Gradient(0xF0E8FA, 0xB7A4DE, 0xFFF0F8, 0x9C8AD8, 13); });
    add("Ocean Calm", [] { return Gradient(0xDCEFFA, 0x4F8FC8, 0xFFFFFF, 0x2E6FB0, 14); });
    add("Golden Bokeh", [] {
        return Bokeh(0x6A4A22, 0x1E140A, {0xFFD27A, 0xFFB34A, 0xFFF0C0, 0xF29A3A}, 21);
    });
    add("Rose Bokeh", [] {
        return Bokeh(0xF6C8D4, 0xB8607A, {0xFFFFFF, 0xFFD6E2, 0xFFB0C8, 0xFFE8D0}, 22);
    });
    add("Night Lights", [] {
        return Bokeh(0x1A2A5A, 0x05081A, {0x5AA8FF, 0xA070FF, 0xFF70C0, 0x70E0FF}, 23);
    });
    add("Spring Bokeh", [] {
        return Bokeh(0xCFEFB0, 0x4E8A3A, {0xFFFFE0, 0xE8FFB0, 0xFFFFFF, 0xFFF0A0}, 24);
    });
    add("Cream Paper", [] { return Paper(0xF6EEDC, 0.035, 31); });
    add("Kraft Paper", [] { return Paper(0xC49A6C, 0.06, 32); });
    add("White Linen", [] { return Linen(0xF1EEE8, 41); });
    add("Grey Linen", [] { return Linen(0xA8ACB0, 42); });
    add("Light Oak", [] { return Wood(0xE2C08C, 0xB08250, 51); });
    add("Walnut", [] { return Wood(0x8A5A36, 0x3E2414, 52); });
    add("Blue Sky", [] {
        TBitmap32 b = Soft(
            [](QPainter& p) {
                p.fillRect(QRectF(0, 0, W, H),
                           Linear({0, 0}, {0, H},
                                  {{0, Hex(0x2F73C8)}, {0.7, Hex(0x8EC2F0)}, {1, Hex(0xD8ECFA)}}));
                Rng rng(61);
                // Nine clouds with centres between y = 150 and y = 1050.
                Clouds(p, rng, 9, 150, 1050, 110);
            },
            3);
        Grain(b, 3, 61);
        return b;
    });
    add("Sunset", [] {
        TBitmap32 b = Soft(
            [](QPainter& p) {
                p.fillRect(QRectF(0, 0, W, H), Linear({0, 0}, {0, H},
                                                      {{0, Hex(0x3A2A6A)},
                                                       {0.45, Hex(0xD8607A)},
                                                       {0.75, Hex(0xFFB060)},
                                                       {1, Hex(0xFFE0A0)}}));
                // The glow is centred slightly above the sun disc. The disc reaches y = 1040, and
                // the hills drawn afterwards cover its lower part, so the sun sits behind them.
                Glow(p, {W * 0.62, H * 0.78}, 520, Hex(0xFFF0C0, 200));
                p.setBrush(Hex(0xFFF6DA));
                p.drawEllipse(QPointF(W * 0.62, H * 0.8), 80, 80);
                QPainterPath hills;
                hills.moveTo(0, 980);
                hills.cubicTo(400, 900, 700, 1020, 1000, 960);
                hills.cubicTo(1250, 910, 1450, 980, 1600, 940);
                hills.lineTo(1600, 1200);
                hills.lineTo(0, 1200);
                p.setBrush(Hex(0x3A2040));
                p.drawPath(hills);
            },
            1);
        Grain(b, 4, 62);
        return b;
    });
    add("Starry Night", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H),
                       Linear({0, 0}, {0, H}, {{0, Hex(0x070B22)}, {1, Hex(0x20306A)}}));
            p.save();
            // Moving to the centre, turning 25° and squashing the height to 0.22 turns the round
            // glow into a tilted band across the sky. save and restore undo this before the stars
            // are drawn.
            p.translate(W / 2.0, H / 2.0);
            p.rotate(-25);
            p.scale(1, 0.22);
            Glow(p, {0, 0}, 1000, Hex(0x8A9AE0, 60));
            p.restore();
            Rng rng(63);
            for (int k = 0; k < 700; ++k) {
                const QPointF c(rng.Range(0, W), rng.Range(0, H));
                // The fourth power keeps most stars near the smallest radius of 1.2; a draw of 0.5
                // gives about 1.51, and the largest possible radius is 6.2.
                const double r = std::pow(rng.Uniform(), 4) * 5 + 1.2;
                p.setBrush(QColor(255, 255, rng.Int(220, 255), rng.Int(120, 255)));
                p.drawEllipse(c, r, r);
            }
            // Eight bright stars are kept 100 pixels from the sides and out of the bottom 300
            // pixels.
            for (int k = 0; k < 8; ++k) {
                const QPointF c(rng.Range(100, W - 100), rng.Range(80, H - 300));
                Glow(p, c, 26, QColor(255, 255, 240, 160));
                p.fillPath(StarPath(c, 22, 3, 4, 0), QColor(255, 255, 255, 230));
            }
        });
        Grain(b, 3, 63);
        return b;
    });
    add("Spring Blossoms", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H),
                       Linear({0, 0}, {0, H}, {{0, Hex(0xE4F2FF)}, {1, Hex(0xFCE8EE)}}));
            Rng rng(71);
            // Two flowering branches reaching in from opposite corners.
            for (int corner = 0; corner < 2; ++corner) {
                p.save();
                if (corner) {
                    p.translate(W, H);
                    p.rotate(180);
                }
                // Scaling by 1.6 lets the branch, drawn up to x = 760, reach 1216 pixels into the
                // picture.
                p.scale(1.6, 1.6);
                p.setPen(QPen(Hex(0x5A3A2A), 18, Qt::SolidLine, Qt::RoundCap));
                QPainterPath branch;
                branch.moveTo(-20, 140);
                branch.cubicTo(300, 120, 500, 260, 760, 210);
                // A second moveTo starts the side twig as its own subpath; pointAtPercent later
                // spreads flowers over both parts.
                branch.moveTo(300, 150);
                branch.cubicTo(380, 60, 460, 40, 560, 20);
                p.setBrush(Qt::NoBrush);
                p.drawPath(branch);
                p.setPen(Qt::NoPen);
                for (int k = 0; k < 46; ++k) {
                    const double t = rng.Uniform();
                    const QPointF at =
                        branch.pointAtPercent(t) + QPointF(rng.Range(-40, 40), rng.Range(-36, 36));
                    SimpleFlower(p, at, rng.Range(18, 30),
                                 Hex(rng.Uniform() < 0.5 ? 0xFFC8D8 : 0xFFE0EA), Hex(0xE0607A));
                }
                p.restore();
            }
            for (int k = 0; k < 60; ++k) { // falling petals
                p.save();
                // Petals fall only from y = 250 downward, leaving the top to the branches.
                p.translate(rng.Range(0, W), rng.Range(250, H));
                p.rotate(rng.Range(0, 360));
                p.setBrush(Hex(0xFFC0D2, rng.Int(120, 220)));
                p.drawEllipse(QPointF(0, 0), rng.Range(8, 16), rng.Range(5, 9));
                p.restore();
            }
        });
        Grain(b, 3, 71);
        return b;
    });
    add("Summer Beach", [] {
        TBitmap32 b = Soft(
            [](QPainter& p) {
                p.fillRect(QRectF(0, 0, W, H),
                           Linear({0, 0}, {0, 620}, {{0, Hex(0x4FA6E8)}, {1, Hex(0xBFE6FA)}}));
                Glow(p, {1250, 180}, 300, Hex(0xFFFBE0, 220));
                p.setBrush(Hex(0xFFFDF0));
                p.drawEllipse(QPointF(1250, 180), 70, 70);
                Rng rng(72);
                Clouds(p, rng, 4, 120, 420, 90);
                p.fillRect(QRectF(0, 600, W, 260),
                           Linear({0, 600}, {0, 860}, {{0, Hex(0x1E7FB8)}, {1, Hex(0x5EC8D8)}}));
                QPainterPath sand;
                sand.moveTo(0, 880);
                sand.cubicTo(500, 820, 1100, 900, 1600, 830);
                sand.lineTo(1600, 1200);
                sand.lineTo(0, 1200);
                p.setBrush(Linear({0, 830}, {0, 1200}, {{0, Hex(0xF4E2B8)}, {1, Hex(0xE2C48E)}}));
                p.drawPath(sand);
                p.setPen(QPen(QColor(255, 255, 255, 200), 10, Qt::SolidLine, Qt::RoundCap));
                QPainterPath foam;
                // The foam follows the sand curve four pixels higher and marks the waterline.
                foam.moveTo(0, 876);
                foam.cubicTo(500, 816, 1100, 896, 1600, 826);
                p.setBrush(Qt::NoBrush);
                p.drawPath(foam);
            },
            1);
        Grain(b, 3, 72);
        return b;
    });
    add("Autumn Leaves", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H), Radial({W / 2.0, H / 2.0}, W * 0.7,
                                                  {{0, Hex(0xFFF0D8)}, {1, Hex(0xE8B070)}}));
            Rng rng(73);
            const unsigned colors[] = {0xD8541E, 0xE88A1E, 0xC23A1E, 0xE8B02A, 0x9A4A1E};
            for (int k = 0; k < 70; ++k) {
                // Leaves gather along the edges, leaving the middle calm.
                QPointF c(rng.Range(0, W), rng.Range(0, H));
                // A leaf that lands in the central 960 × 660 box moves into the top or bottom 200
                // rows and keeps its x.
                if (std::abs(c.x() - W / 2.0) < 480 && std::abs(c.y() - H / 2.0) < 330)
                    c.setY(rng.Uniform() < 0.5 ? rng.Range(0, 200) : rng.Range(1000, H));
                const QColor col = Hex(colors[rng.Int(0, 4)]);
                const double r = rng.Range(40, 90);
                QPainterPath leaf = Leaf(c, r, rng.Range(0, 2 * kPi));
                p.setBrush(Radial(c, r, {{0, Tone(col, 1.25)}, {1, Tone(col, 0.8)}}));
                p.drawPath(leaf);
                p.setPen(QPen(Tone(col, 0.6), 3));
                // A stem from the centre in a random direction, each component up to 0.6 r long.
                p.drawLine(c, c + QPointF(rng.Range(-1, 1), rng.Range(-1, 1)) * r * 0.6);
                p.setPen(Qt::NoPen);
            }
        });
        Grain(b, 3, 73);
        return b;
    });
    add("Winter Snow", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H),
                       Linear({0, 0}, {0, H}, {{0, Hex(0x7EA8D8)}, {1, Hex(0xDCEBF8)}}));
            QPainterPath hill;
            hill.moveTo(0, 1000);
            hill.cubicTo(500, 900, 900, 1060, 1600, 950);
            hill.lineTo(1600, 1200);
            hill.lineTo(0, 1200);
            p.setBrush(Linear({0, 920}, {0, 1200}, {{0, Hex(0xFFFFFF)}, {1, Hex(0xD8E4F2)}}));
            p.drawPath(hill);
            Rng rng(74);
            for (int k = 0; k < 30; ++k)
                Snowflake(p, QPointF(rng.Range(0, W), rng.Range(0, 950)), rng.Range(14, 40),
                          rng.Int(140, 230));
            // Three hundred flakes over the whole picture, in front of the hill.
            for (int k = 0; k < 300; ++k) {
                p.setBrush(QColor(255, 255, 255, rng.Int(120, 230)));
                const double r = rng.Range(2, 7);
                p.drawEllipse(QPointF(rng.Range(0, W), rng.Range(0, H)), r, r);
            }
        });
        Grain(b, 3, 74);
        return b;
    });
    add("Confetti", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H), Hex(0xFFFBF4));
            Rng rng(81);
            const unsigned colors[] = {0xF25C7A, 0x3AB8E8, 0xF2C12E, 0x6AD08A, 0xA070E8, 0xFF8A3A};
            for (int k = 0; k < 260; ++k) {
                QPointF c(rng.Range(0, W), rng.Range(0, H));
                // Four in five pieces that land in the central 860 × 600 box are skipped, which
                // thins the middle without emptying it.
                if (std::abs(c.x() - W / 2.0) < 430 && std::abs(c.y() - H / 2.0) < 300 &&
                    rng.Uniform() < 0.8)
                    continue;
                p.save();
                p.translate(c);
                p.rotate(rng.Range(0, 360));
                p.setBrush(Hex(colors[rng.Int(0, 5)]));
                if (rng.Uniform() < 0.6)
                    p.drawRect(QRectF(-12, -6, 24, 12));
                else
                    p.drawEllipse(QPointF(0, 0), 8, 8);
                p.restore();
            }
        });
        Grain(b, 3, 81);
        return b;
    });
    add("Streamers", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H),
                       Linear({0, 0}, {W, H}, {{0, Hex(0x2A1A5A)}, {1, Hex(0x7A2A6A)}}));
            Rng rng(82);
            const unsigned colors[] = {0xF2C12E, 0xF25C9A, 0x3AD0E8, 0x8AE86A, 0xFFFFFF};
            p.setBrush(Qt::NoBrush);
            for (int k = 0; k < 14; ++k) {
                QPainterPath s;
                // Each streamer starts 20 pixels above or below the picture. dir turns it inward,
                // and six segments of 60–120 pixels carry it 360–720 pixels in.
                double x = rng.Range(0, W), y = rng.Uniform() < 0.5 ? -20 : H + 20;
                s.moveTo(x, y);
                const double dir = y < 0 ? 1 : -1;
                for (int j = 0; j < 6; ++j) {
                    const double nx = x + rng.Range(-160, 160), ny = y + dir * rng.Range(60, 120);
                    // Control points 140 pixels to either side of the segment ends bend each
                    // segment into an S curve.
                    s.cubicTo(x + 140, y + dir * 20, nx - 140, ny - dir * 20, nx, ny);
                    x = nx, y = ny;
                }
                p.setPen(QPen(Hex(colors[rng.Int(0, 4)], 220), 16, Qt::SolidLine, Qt::RoundCap));
                p.drawPath(s);
            }
            p.setPen(Qt::NoPen);
            for (int k = 0; k < 80; ++k)
                Glow(p, QPointF(rng.Range(0, W), rng.Range(0, H)), rng.Range(4, 12),
                     QColor(255, 240, 200, 200));
        });
        Grain(b, 4, 82);
        return b;
    });
    add("Golden Stars", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H), Radial({W / 2.0, H / 2.0}, W * 0.7,
                                                  {{0, Hex(0x1E2A5A)}, {1, Hex(0x0A0E24)}}));
            Rng rng(83);
            for (int k = 0; k < 90; ++k) {
                const QPointF c(rng.Range(0, W), rng.Range(0, H));
                // Squaring puts most radii near 8 and a few near 48.
                const double r = std::pow(rng.Uniform(), 2) * 40 + 8;
                Glow(p, c, r * 2.2, QColor(255, 210, 120, 90));
                QPainterPath star = StarPath(c, r, r * 0.45, 5, rng.Range(-110, -70));
                // The gradient runs across the star's bounding square from its top-left to its
                // bottom-right corner.
                p.setBrush(Linear(c - QPointF(r, r), c + QPointF(r, r),
                                  {{0, Hex(0xFFF2B0)}, {0.5, Hex(0xF2C14A)}, {1, Hex(0xB07A1E)}}));
                p.drawPath(star);
            }
        });
        Grain(b, 3, 83);
        return b;
    });
    add("Soft Rainbow", [] {
        TBitmap32 b = Soft([](QPainter& p) {
            p.fillRect(QRectF(0, 0, W, H), Linear({0, 0}, {W, 0},
                                                  {{0, Hex(0xFFD6D6)},
                                                   {0.2, Hex(0xFFE8C8)},
                                                   {0.4, Hex(0xFFF8C8)},
                                                   {0.6, Hex(0xD8F6D8)},
                                                   {0.8, Hex(0xD0E6FF)},
                                                   {1, Hex(0xE8D8FF)}}));
            // A large white glow lightens the middle, where photos are placed.
            Glow(p, {W * 0.5, H * 0.5}, 900, QColor(255, 255, 255, 140));
        });
        Grain(b, 4, 84);
        return b;
    });
    return out;
}

} // namespace assetgen
