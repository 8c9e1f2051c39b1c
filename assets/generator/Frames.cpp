// The eleven frames of the pattern collage. Each frame is a band running round the
// collage: a function of the position along the band (u, periodic with the edge piece
// width) and the depth from the outer rim (v). The edge piece samples it directly; the
// corner piece joins the top band and the left band at a mitre along its diagonal, the
// left band being the edge piece turned counter-clockwise, so every joint of the
// assembled frame continues the band without a seam.
#include "Generators.h"

#include <functional>

namespace assetgen {
namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};
Rgba Opaque(Rgb c) {
    return {c.r, c.g, c.b, 255};
}
Rgba Opaque(TColor32 c) {
    return Opaque(ToRgb(c));
}
Rgba Over(Rgba top, Rgba bottom) {
    double ta = top.a / 255, ba = bottom.a / 255, oa = ta + ba * (1 - ta);
    if (oa <= 0) return {};
    auto ch = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / oa; };
    return {ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), oa * 255};
}
Rgba WithAlpha(Rgba c, double a) {
    return {c.r, c.g, c.b, c.a * std::clamp(a, 0.0, 1.0)};
}
Rgba ScaleRgb(Rgba c, double k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

double Wrap(double u, double period) {
    double m = std::fmod(u, period);
    return m < 0 ? m + period : m;
}

const Rgba kWhite = Opaque(pixmora::clWhite32);

struct FrameStyle {
    int corner; // c: corner size and piece height
    int width;  // w: edge piece width
    std::function<Rgba(double u, double v)> band;
    // Optional finish of the corner piece (ornaments, rounded rim), in corner pixels.
    std::function<Rgba(double x, double y, Rgba under)> cornerFinish;
};

// Shading from a height field across the band: light falls from the outer rim.
template <typename H> double Light(H&& height, double u, double v, double strength) {
    const double e = 0.25;
    double dv = (height(u, v + e) - height(u, v - e)) / (2 * e);
    double du = (height(u + e, v) - height(u - e, v)) / (2 * e);
    return std::clamp(1.0 - strength * (dv * 0.8 + du * 0.35), 0.35, 1.8);
}

Rgb Gold(double light) {
    return Ramp({{0.0, 0xFF3A2708},
                 {0.45, 0xFF8C6A1E},
                 {0.75, 0xFFC9A43C},
                 {0.95, 0xFFF0D77A},
                 {1.2, 0xFFFFF8DC}},
                light * 0.75);
}

// ---- 1 Wood: a moulded walnut frame with a bead, a flat and a gilt fillet.
FrameStyle Wood() {
    const int w = 30;
    auto height = [](double, double v) {
        if (v < 2) return v / 2 * 0.6;
        if (v < 10) return 0.6 + 0.9 * std::sin((v - 2) / 8 * kPi);
        if (v < 19) return 0.5 - 0.15 * std::sin((v - 10) / 9 * kPi);
        if (v < 22) return 0.5 - (v - 19) / 3 * 0.5;
        if (v < 25) return 0.15 + 0.2 * std::sin((v - 22) / 3 * kPi);
        return 0.0;
    };
    return {31, w,
            [=](double u, double v) {
                if (v >= 25) return kWhite;
                double light = Light(height, u, v, 1.1);
                if (v >= 22) return Opaque(Gold(light * 1.05));
                // Long grain following the band, wavering gently along it.
                double wave =
                    1.2 * TileNoise(u, v * 0.15, w, 2, 7) + 0.5 * TileNoise(u, v * 0.6, w, 3, 9);
                double grain = 0.5 + 0.5 * std::sin((v * 0.9 + wave * 4.0) * 1.7);
                double fine = TileNoise(u * 0.5, v * 3.0, w, 6, 11);
                double t = std::clamp(0.35 + 0.4 * grain + 0.25 * fine, 0.0, 1.0);
                Rgb wood = Ramp({{0.0, 0xFF3B200E}, {0.5, 0xFF6E4223}, {1.0, 0xFF9A6238}}, t);
                Rgba c = Opaque(Scale(wood, light));
                if (v < 0.8) c = ScaleRgb(c, 0.55);
                return c;
            },
            nullptr};
}

// ---- 2 Gilt: beads, a cove and an egg-and-dart run in burnished gold.
FrameStyle Gilt() {
    const int w = 24;
    auto height = [](double u, double v) {
        double h = 0;
        if (v < 2)
            h = v / 2 * 0.4;
        else if (v < 8.5) {
            double du = Wrap(u, 8) - 4, dv = v - 5.2;
            double d2 = du * du + dv * dv;
            h = d2 < 3.1 * 3.1 ? 0.4 + std::sqrt(3.1 * 3.1 - d2) / 3.1 * 0.9 : 0.3;
        } else if (v < 15)
            h = 0.9 - 0.6 * std::sin((v - 8.5) / 6.5 * kPi);
        else if (v < 21.5) {
            double du = Wrap(u, 12) - 6, dv = v - 18.2;
            double e = (du * du) / (4.2 * 4.2) + (dv * dv) / (2.7 * 2.7);
            double dart = std::abs(Wrap(u, 12)) < 1.0 || std::abs(Wrap(u, 12) - 12) < 1.0
                              ? 0.5 * (1 - std::abs(dv) / 3)
                              : 0;
            h = e < 1 ? 0.4 + 0.8 * std::sqrt(1 - e) : 0.25 + std::max(0.0, dart);
        } else if (v < 23.5)
            h = 0.6;
        else
            h = 0.6 - (v - 23.5) / 1.5 * 0.6;
        return h;
    };
    auto rosette = [](double x, double y, Rgba under) {
        // A gilt rosette over the mitre: eight petals and a boss.
        double cx = 12.5, cy = 12.5, dx = x - cx, dy = y - cy;
        double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        double petal = 8.5 * (0.72 + 0.28 * std::abs(std::cos(4 * a)));
        if (r > petal + 0.5) return under;
        double h = r < 3.2 ? 1.0 + std::sqrt(std::max(0.0, 3.2 * 3.2 - r * r)) / 3.2
                           : 0.9 * (1 - (r - 3.2) / (petal - 3.2 + 1e-6)) + 0.2 * std::cos(4 * a);
        double lx = -(dx + dy) / (r + 1e-6);
        double light = std::clamp(0.85 + 0.5 * lx * (r < 3.2 ? 1 : 0.6) + 0.35 * h, 0.3, 1.7);
        Rgba c = Opaque(Gold(light));
        return Over(WithAlpha(c, Inside(r - petal)), under);
    };
    return {36, w,
            [=](double u, double v) {
                if (v >= 25) return kWhite;
                double light = Light(height, u, v, 0.9) * (0.85 + 0.3 * height(u, v));
                Rgba c = Opaque(Gold(light));
                if (v < 0.8 || (v > 24 && v < 25)) c = ScaleRgb(c, 0.6);
                return c;
            },
            rosette};
}

// ---- 3 Film strip: black base with sprocket holes cut through.
FrameStyle Film() {
    const int w = 22, c = 30;
    auto sprocket = [](double u, double v) {
        // Signed distance to a rounded rectangle hole 11 x 7 with radius 1.5.
        double du = std::abs(Wrap(u, 22) - 11) - (5.5 - 1.5), dv = std::abs(v - 8.5) - (3.5 - 1.5);
        double outside = std::hypot(std::max(du, 0.0), std::max(dv, 0.0));
        return outside + std::min(std::max(du, dv), 0.0) - 1.5;
    };
    auto base = [=](double u, double v, bool holes) {
        if (v >= 25) return kWhite;
        double n = TileNoise(u, v, w, 11, 5);
        Rgb film = ToRgb(0xFF1B1A19);
        film = Scale(film, 0.9 + 0.2 * n);
        Rgba col = Opaque(film);
        if (v > 17.2 && v < 18.2) col = Opaque(0xFF5A4A32); // edge print line
        if (v > 19.5 && v < 21 && Wrap(u, 22) > 8 && Wrap(u, 22) < 14)
            col = Opaque(0xFF8A6E3A); // frame index marks
        if (v > 23.2) col = Opaque(0xFF0E0E0E);
        if (holes) col.a *= Inside(-sprocket(u, v));
        return col;
    };
    return {c, w, [=](double u, double v) { return base(u, v, true); },
            [=](double x, double y, Rgba) {
                // A solid corner without holes, its outer corner rounded.
                Rgba col = y < x ? base(x - c, y, false) : base(c - y, x, false);
                double r = 6;
                if (x < r && y < r) col.a *= Inside(std::hypot(r - x, r - y) - r);
                return col;
            }};
}

// ---- 4 Lace: scalloped edge, pierced rosettes and a net of eyelets.
FrameStyle Lace() {
    const int w = 20;
    auto lace = [](double u, double v) {
        double s = Wrap(u, 20) - 10;
        double edge = 10.5 - std::sqrt(std::max(0.0, 110.25 - s * s)); // scallop arc
        double alpha = Inside(edge - v);
        if (v >= 25) return kWhite;
        Rgb cream = ToRgb(0xFFF1E6D0);
        // Holes: a rosette in each scallop, a diamond net, a row of eyelets.
        double hole = 1e9;
        hole = std::min(hole, std::hypot(s, v - 6.0) - 2.0);
        for (int k = 0; k < 6; ++k) {
            double a = k * kPi / 3;
            hole = std::min(hole,
                            std::hypot(s - 4.2 * std::cos(a), v - 6.0 - 3.4 * std::sin(a)) - 0.9);
        }
        if (v > 11 && v < 19) {
            double nu = Wrap(u + (std::fmod(std::floor((v - 11) / 4), 2) ? 2.5 : 0), 5) - 2.5;
            double nv = Wrap(v - 11, 4) - 2;
            hole = std::min(hole, std::abs(nu) / 1.6 + std::abs(nv) / 1.3 - 1.0);
        }
        if (v > 19.5 && v < 23.5)
            hole = std::min(hole, std::hypot(Wrap(u, 10) - 5, v - 21.5) - 1.2);
        // The openings show the mat beneath instead of letting the background through:
        // the collage turns every partly transparent frame pixel dark.
        double solid = Inside(-hole * 1.5);
        double rim = std::clamp(1.0 - std::abs(hole) / 1.4, 0.0, 1.0);
        Rgb col = MixRgb(cream, ToRgb(0xFFBFA982), rim * 0.75);
        col = MixRgb(ToRgb(0xFFFBF8F2), col, solid);
        if (v > 23.5) col = ToRgb(0xFFD8C7A6);
        return Rgba{col.r, col.g, col.b, 255 * alpha};
    };
    return {32, w, lace, [=](double x, double y, Rgba under) {
                // A round medallion covers the join of the two scalloped edges.
                double r = std::hypot(x - 9, y - 9);
                if (r > 9.5) return under;
                Rgb cream = ToRgb(0xFFF1E6D0);
                double ring = std::abs(r - 5.5) - 0.9;
                double hole = std::min(r - 1.8, ring);
                Rgb col = MixRgb(ToRgb(0xFFFBF8F2), cream, Inside(-hole * 1.5));
                col = MixRgb(col, ToRgb(0xFFBFA982),
                             0.75 * std::clamp(1.0 - std::abs(hole) / 1.4, 0.0, 1.0));
                Rgba c{col.r, col.g, col.b, 255 * Inside(r - 9)};
                return Over(c, under);
            }};
}

// ---- 5 Stitched: denim with twill weave, a folded hem and golden top-stitching.
FrameStyle Stitched() {
    const int w = 16;
    return {32, w,
            [=](double u, double v) {
                if (v >= 25) return kWhite;
                double twill = 0.5 + 0.5 * std::sin((u + v) * kPi / 2);
                double slub = TileNoise(u, v * 0.3, w, 2, 21);
                Rgb denim = Ramp({{0.0, 0xFF223A5E}, {1.0, 0xFF4D6E99}},
                                 0.25 + 0.45 * twill * (0.6 + 0.4 * slub));
                double light = 1.0;
                if (v < 2.5) light = 0.75 + 0.1 * v; // folded outer edge
                if (v > 21.5) light = 0.7;           // hem shadow
                Rgba c = Opaque(Scale(denim, light));
                auto stitch = [&](double centre) {
                    double along = Wrap(u, 16);
                    double dash = std::max(std::abs(along - 8) - 4.5, 0.0);
                    double d = std::hypot(dash, v - centre) - 0.95;
                    Rgba shadow = WithAlpha(Opaque(0xFF0F1B2E),
                                            0.5 * Inside(std::hypot(dash, v - centre - 0.9) - 1.0));
                    c = Over(shadow, c);
                    double hl = 0.85 + 0.3 * std::clamp(centre - v, -1.0, 1.0);
                    c = Over(WithAlpha(Opaque(Scale(ToRgb(0xFFE8B54A), hl)), Inside(d)), c);
                };
                stitch(6.5);
                stitch(16.5);
                return c;
            },
            nullptr};
}

// ---- 6 Stamp: perforated cream paper with a red engraved border.
FrameStyle Stamp() {
    const int w = 14;
    auto paper = [=](double u, double v) {
        if (v >= 25) return kWhite;
        double fibre = TileNoise(u, v, w, 7, 31);
        Rgb p = Scale(ToRgb(0xFFFBF6EA), 0.96 + 0.05 * fibre);
        Rgba c = Opaque(p);
        if ((v > 12 && v < 14) || (v > 15.5 && v < 16.2)) c = Opaque(0xFFB03A2E);
        return c;
    };
    auto hole = [](double u, double v) { return std::hypot(Wrap(u, 14) - 7, v + 0.8) - 4.2; };
    return {30, w,
            [=](double u, double v) {
                Rgba c = paper(u, v);
                c.a *= Inside(-hole(u, v));
                return c;
            },
            [=](double x, double y, Rgba under) {
                Rgba c = y < x ? paper(x - 30, y) : paper(30 - y, x);
                // Perforation of both edges and a hole right at the corner.
                double h = std::min(
                    {hole(x - 30, y), hole(30 - y, x), std::hypot(x + 0.8, y + 0.8) - 4.2});
                c.a *= Inside(-h);
                (void)under;
                return c;
            }};
}

// ---- 7 Rope: three-strand hemp laid round the picture, knotted at the corners.
FrameStyle Rope() {
    const int w = 18;
    auto rope = [](double u, double v) {
        const double centre = 12, radius = 8.6;
        double across = (v - centre) / radius;              // -1..1 across the rope
        double phase = Wrap(u + (v - centre) * 0.9, 6) / 6; // one strand every 6 pixels
        double bulge = std::sin(phase * kPi);
        double r = radius * (0.86 + 0.14 * bulge);
        double d = std::abs(v - centre) - r;
        if (v >= 25) return kWhite;
        Rgba under = v > centre ? kWhite : Rgba{};
        if (d > 0.5) return under;
        double tube = std::sqrt(std::max(0.0, 1 - across * across));
        double light = std::clamp(0.35 + 0.55 * tube + 0.35 * bulge - 0.25 * across, 0.2, 1.4);
        double fibre = TileNoise(u * 1.0, v * 2.0, w, 9, 41);
        Rgb hemp = Ramp({{0.0, 0xFF4A3519}, {0.5, 0xFFA9844F}, {1.0, 0xFFEBD6A9}},
                        light * (0.9 + 0.15 * fibre));
        return Over(WithAlpha(Opaque(hemp), Inside(d)), under);
    };
    return {32, w, rope, [](double x, double y, Rgba under) {
                // A round knot where the two runs meet.
                double dx = x - 12, dy = y - 12, r = std::hypot(dx, dy);
                if (r > 11) return under;
                double a = std::atan2(dy, dx);
                double swirl = 0.5 + 0.5 * std::sin(3 * a + r * 0.9);
                double dome = std::sqrt(std::max(0.0, 1 - (r / 10.5) * (r / 10.5)));
                double light =
                    std::clamp(0.3 + 0.6 * dome + 0.3 * swirl - 0.2 * (dx + dy) / 15, 0.15, 1.4);
                Rgb hemp = Ramp({{0.0, 0xFF4A3519}, {0.5, 0xFFA9844F}, {1.0, 0xFFEBD6A9}}, light);
                return Over(WithAlpha(Opaque(hemp), Inside(r - 10.5)), under);
            }};
}

// ---- 8 Brushed metal: bevelled steel with screws in the corners.
FrameStyle Metal() {
    const int w = 32;
    auto height = [](double, double v) {
        if (v < 4) return v / 4;
        if (v < 18) return 1.0;
        if (v < 22) return 1.0 - (v - 18) / 4 * 0.8;
        return 0.2;
    };
    auto steel = [=](double u, double v) {
        if (v >= 25) return kWhite;
        double brushed =
            0.6 * TileNoise(u, v * 6.0, w, 2, 51) + 0.4 * TileNoise(u, v * 13.0, w, 4, 53);
        double light = Light(height, u, v, 0.9);
        double t = std::clamp((0.55 + 0.25 * brushed) * light - 0.1, 0.0, 1.2);
        Rgba c = Opaque(Ramp({{0.0, 0xFF3E444B}, {0.5, 0xFF9CA4AD}, {1.0, 0xFFF2F5F8}}, t));
        if (v > 22 && v < 23.2) c = Opaque(0xFF5A6068);
        return c;
    };
    return {32, w, steel, [=](double x, double y, Rgba under) {
                Rgba c = under;
                double r = 5;
                if (x < r && y < r) c.a *= Inside(std::hypot(r - x, r - y) - r);
                double dx = x - 11, dy = y - 11, d = std::hypot(dx, dy);
                if (d < 4.6) {
                    double dome = std::sqrt(std::max(0.0, 1 - (d / 4.2) * (d / 4.2)));
                    double light = 0.55 + 0.45 * dome - 0.35 * (dx + dy) / 6;
                    Rgba screw = Opaque(
                        Ramp({{0.0, 0xFF3E444B}, {0.5, 0xFF9CA4AD}, {1.0, 0xFFF2F5F8}}, light));
                    // A cross-slot turned a little.
                    double sx = (dx - dy) * 0.7071, sy = (dx + dy) * 0.7071;
                    double slot =
                        std::min(std::abs(sx * 0.9 + sy * 0.4), std::abs(sy * 0.9 - sx * 0.4));
                    if (d < 3.2)
                        screw = Over(WithAlpha(Opaque(0xFF2A2E33), Inside(slot - 0.55)), screw);
                    Rgba ring =
                        WithAlpha(Opaque(0xFF2F3338), 0.6 * Inside(std::abs(d - 4.3) - 0.6));
                    c = Over(ring, Over(WithAlpha(screw, Inside(d - 4.2)), c));
                }
                return c;
            }};
}

// ---- 9 Deckled paper: hand-made paper with a torn edge.
FrameStyle Deckle() {
    const int w = 40;
    return {30, w,
            [=](double u, double v) {
                if (v >= 25) return kWhite;
                double tear =
                    1.2 + 2.6 * TileFbm(u, 0, w, 3, 3, 61) + 0.9 * TileNoise(u, 0, w, 20, 67);
                double fibre = TileFbm(u, v, w, 5, 3, 71);
                Rgb p = Scale(ToRgb(0xFFEFE3C8), 0.92 + 0.1 * fibre);
                double edge = v - tear;
                p = Scale(p, 0.9 + 0.1 * std::clamp(edge / 3, 0.0, 1.0));
                if (v > 21 && v < 22) p = ToRgb(0xFFB9A27A);
                return WithAlpha(Opaque(p), Inside(-edge));
            },
            nullptr};
}

// ---- 10 Pearls: a string of pearls on a gold line, a larger pearl at each corner.
FrameStyle Pearls() {
    const int w = 16;
    auto pearl = [](double dx, double dy, double r) {
        double d = std::hypot(dx, dy);
        if (d > r + 0.5) return Rgba{};
        double z = std::sqrt(std::max(0.0, 1 - (d / r) * (d / r)));
        double lx = -0.55, ly = -0.6, lz = 0.58;
        double diffuse = std::max(0.0, (dx / r) * lx + (dy / r) * ly + z * lz);
        double spec = std::pow(std::max(0.0, diffuse), 24);
        double rim = 1 - z;
        Rgb base = MixRgb(ToRgb(0xFFF3EDE6), ToRgb(0xFFE6D3DB), rim * 0.8);
        base = MixRgb(base, ToRgb(0xFFD4DDEA), std::clamp(dy / r, 0.0, 1.0) * 0.4);
        Rgb c = Scale(base, 0.62 + 0.45 * diffuse);
        c = MixRgb(c, ToRgb(0xFFFFFFFF), spec * 0.9);
        return WithAlpha(Opaque(c), Inside(d - r));
    };
    return {
        30, w,
        [=](double u, double v) {
            if (v >= 25) return kWhite;
            Rgba under = v > 10 ? kWhite : Rgba{};
            if (v > 19 && v < 20.6) under = Opaque(Gold(1.1 - 0.4 * std::abs(v - 19.8)));
            Rgba thread = WithAlpha(Opaque(0xFFBFA98A), Inside(std::abs(v - 10) - 0.6));
            under = Over(thread, under);
            return Over(pearl(Wrap(u, 16) - 8, v - 10, 6.4), under);
        },
        [=](double x, double y, Rgba under) { return Over(pearl(x - 10, y - 10, 8.2), under); }};
}

// ---- 11 Ebony and gold: black lacquer with a running Greek key.
FrameStyle GreekKey() {
    const int w = 20;
    auto key = [](double u, double v) {
        // Bars of the key in one 20 x 14 cell (u 0..20, v 5..19), 2 pixels thick.
        struct Bar {
            double u0, v0, u1, v1;
        };
        static const Bar bars[] = {{0, 5, 20, 7},   {0, 17, 20, 19}, {2, 7, 4, 15},
                                   {2, 13, 14, 15}, {12, 9, 14, 15}, {6, 9, 14, 11},
                                   {6, 9, 8, 13},   {16, 9, 18, 17}};
        double uu = Wrap(u, 20), best = 1e9;
        for (const Bar& b : bars) {
            double du = std::max({b.u0 - uu, uu - b.u1, 0.0}),
                   dv = std::max({b.v0 - v, v - b.v1, 0.0});
            double inside = std::min(std::min(uu - b.u0, b.u1 - uu), std::min(v - b.v0, b.v1 - v));
            double d = (du > 0 || dv > 0) ? std::hypot(du, dv) : -inside;
            best = std::min(best, d);
        }
        return best;
    };
    return {32, w,
            [=](double u, double v) {
                if (v >= 25) return kWhite;
                double gloss = 0.9 + 0.25 * std::exp(-std::pow((v - 3) / 2.0, 2)) - 0.2 * (v / 25);
                Rgba c = Opaque(Scale(ToRgb(0xFF1A1614), gloss));
                if (v > 22.5) c = Opaque(Gold(0.9 + 0.3 * std::sin((v - 22.5) / 2.5 * kPi)));
                if (v < 1) c = ScaleRgb(c, 0.6);
                double d = key(u, v);
                double light = 1.0 + 0.25 * std::clamp(-d, 0.0, 1.0);
                return Over(WithAlpha(Opaque(Gold(light)), Inside(d)), c);
            },
            [=](double x, double y, Rgba under) {
                // A gold square boss with a sunk centre on the mitre.
                double d = std::max(std::abs(x - 12), std::abs(y - 12)) - 7;
                if (d > 1) return under;
                double inner = std::max(std::abs(x - 12), std::abs(y - 12)) - 3.5;
                double light = inner < 0 ? 0.8 : 1.15 - 0.04 * (x + y - 24);
                return Over(WithAlpha(Opaque(Gold(light)), Inside(d)), under);
            }};
}

std::vector<FrameStyle> Styles() {
    return {Wood(), Gilt(),  Film(),   Lace(),   Stitched(), Stamp(),
            Rope(), Metal(), Deckle(), Pearls(), GreekKey()};
}

// Averages 4 x 4 samples per pixel (premultiplied) for clean edges and mitres.
template <typename F> TBitmap32 Sample(int w, int h, F&& at) {
    TBitmap32 out(w, h);
    const int n = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    Rgba c = at(x + (i + 0.5) / n, y + (j + 0.5) / n);
                    a += c.a;
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                }
            double k = a > 0 ? 1.0 / a : 0;
            // Nearly opaque pixels are made fully opaque: the collage shows any partly
            // transparent frame pixel as a dark fringe, which only the rim should have.
            double alpha = a / (n * n);
            if (alpha > 250) alpha = 255;
            if (alpha < 3) alpha = 0;
            out.SetPixel(
                x, y, pixmora::Color32(Clamp8(r * k), Clamp8(g * k), Clamp8(b * k), Clamp8(alpha)));
        }
    return out;
}

} // namespace

std::vector<FramePieces> DrawFrames() {
    std::vector<FramePieces> frames;
    for (const FrameStyle& s : Styles()) {
        FramePieces p;
        const double c = s.corner;
        p.edge = Sample(s.width, s.corner, [&](double x, double y) { return s.band(x, y); });
        p.corner = Sample(s.corner, s.corner, [&](double x, double y) {
            Rgba under = y < x ? s.band(x - c, y) : s.band(c - y, x);
            return s.cornerFinish ? s.cornerFinish(x, y, under) : under;
        });
        frames.push_back(std::move(p));
    }
    return frames;
}

TBitmap32 AssembleFrame(const FramePieces& p, int columns, int rows) {
    const int c = p.corner.Width(), w = p.edge.Width();
    const int W = w * columns + 2 * c, H = w * rows + 2 * c;
    TBitmap32 out(W, H);
    for (int y = c; y < H - c; ++y)
        for (int x = c; x < W - c; ++x)
            out.SetPixel(x, y, pixmora::clWhite32);
    TBitmap32 corner = p.corner, edge = p.edge;
    BlendOver(out, corner, 0, 0);
    for (int k = 0; k < columns; ++k)
        BlendOver(out, edge, c + k * w, 0);
    corner = RotateCW(corner);
    edge = RotateCW(edge);
    BlendOver(out, corner, W - c, 0);
    for (int k = 0; k < rows; ++k)
        BlendOver(out, edge, W - edge.Width(), c + k * edge.Height());
    corner = RotateCW(corner);
    edge = RotateCW(edge);
    BlendOver(out, corner, W - c, H - c);
    for (int k = 0; k < columns; ++k)
        BlendOver(out, edge, c + k * edge.Width(), H - edge.Height());
    corner = RotateCW(corner);
    edge = RotateCW(edge);
    BlendOver(out, corner, 0, H - c);
    for (int k = 0; k < rows; ++k)
        BlendOver(out, edge, 0, c + k * edge.Height());
    return out;
}

Entries FramePack(const std::vector<FramePieces>& frames) {
    Entries e;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string n = "Frames/Frame" + std::to_string(i + 1);
        e.emplace_back(n + " Top.png", EncodePng(frames[i].edge));
        e.emplace_back(n + " TopLeft.png", EncodePng(frames[i].corner));
    }
    return e;
}

Entries FrameIcons(const std::vector<FramePieces>& frames) {
    Entries e;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FramePieces& p = frames[i];
        // About 150 pixels square, then reduced: a small picture of the whole frame.
        int n = std::max(2, (150 - 2 * p.corner.Width()) / p.edge.Width());
        TBitmap32 frame = AssembleFrame(p, n, n);
        TBitmap32 icon(frame.Width(), frame.Height(), 0xFFEDEDED);
        BlendOver(icon, frame, 0, 0);
        char name[64];
        std::snprintf(name, sizeof name, "GUI/Frame Icons/%03zu.jpg", i + 1);
        e.emplace_back(name, EncodeJpeg(Resize(icon, 80, 80), 92));
    }
    return e;
}

} // namespace assetgen
