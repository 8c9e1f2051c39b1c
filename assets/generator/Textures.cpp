// Seamless background textures for the pattern collage. Every one tiles without a
// seam by construction: noise is periodic over the tile, shapes are drawn wrapped
// round its edges, and regular patterns have periods that divide the tile size.
#include "Generators.h"
#include "PixelRect.h"

#include <functional>

namespace assetgen {
namespace {

// Generates seamless 512 by 512 background textures and packs each one as a JPEG entry under
// textures/. Most textures are colour fields sampled pixel by pixel through FromField. These
// fields are built from periodic fBm, wrapped Worley cells and hashed grain, and each takes the
// tile size so a value at x matches the value at x + N. The rest are drawn with a QPainter:
// PaintWrapped for randomly placed shapes, and Paint for lattices whose spacing divides N.
// Catalogue pairs a numbered name with a generator for each texture. TexturePack runs those
// generators in parallel, makes the results opaque, encodes them, and emits the entries in
// catalogue order.
constexpr int N = 512; // tile size

using Field = std::function<TColor32(int x, int y)>;

// Calls f once for every pixel in row-major order and stores the colour it returns. Because f
// receives only (x, y), the order of calls does not affect the image.
TBitmap32 FromField(const Field& f) {
    TBitmap32 b(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            b.SetPixel(x, y, f(x, y));
    return b;
}

// Forwards to TileFbm with the tile size fixed at N, so every caller gets noise that repeats over
// the 512-pixel tile; gain defaults to 0.5.
double Fbm(double x, double y, int period, int octaves, std::uint32_t seed, double gain = 0.5) {
    return TileFbm(x, y, N, period, octaves, seed, gain);
}
// Streaky fBm with its own period across (px) and down (py).
double SFbm2(double x, double y, int px, int py, int octaves, std::uint32_t seed) {
    // Subtracting 0.5 and multiplying by 2.6 recentres the noise on zero. For example, 0.5 maps to
    // 0 and 0.7 maps to 0.52.
    return (TileFbm2(x, y, N, px, py, octaves, seed) - 0.5) * 2.6;
}
// Signed fBm around 0 with a roughly unit spread.
double SFbm(double x, double y, int period, int octaves, std::uint32_t seed) {
    return (Fbm(x, y, period, octaves, seed) - 0.5) * 2.6;
}
// Fine per-pixel grain, periodic.
double Grain(int x, int y, std::uint32_t seed) {
    // Passing N as Hash2's period keeps the grain periodic too. Subtracting 0.5 lets callers add
    // grain in both directions, scaled by a few colour levels.
    return Hash2(x, y, N, seed) - 0.5;
}

// Distances to the nearest and second nearest feature point of a wrapped cell grid.
std::pair<double, double> Worley(double x, double y, int cells, std::uint32_t seed) {
    // cs is the cell size in pixels, and u, v are the sample position in cell units. With 96
    // cells, cs is 512/96 ≈ 5.33, so pixel 100 gives u ≈ 18.75 and lies in cell 18.
    double cs = double(N) / cells, u = x / cs, v = y / cs;
    int cx = int(std::floor(u)), cy = int(std::floor(v));
    // Both distances start at 1e9, so the first candidate always replaces d1 and later candidates
    // fill d2.
    double d1 = 1e9, d2 = 1e9;
    // Only the 3x3 block of cells around the sample is searched. Each cell holds one feature point
    // inside its own square, so this block covers the nearest candidates.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            // Hash2 gets cells as its period, so a neighbour off either edge reuses the point of
            // the cell on the opposite edge. px and py stay unwrapped, which keeps distances
            // continuous across the seam.
            double px = gx + Hash2(gx, gy, cells, seed), py = gy + Hash2(gx, gy, cells, seed + 7);
            double d = std::hypot(px - u, py - v);
            // A new minimum pushes the old minimum into d2, which keeps d1 <= d2 throughout the
            // loop.
            if (d < d1)
                d2 = d1, d1 = d;
            else if (d < d2)
                d2 = d;
        }
    return {d1, d2};
}

TColor32 C(Rgb c) {
    return ToColor(c);
}
// Shifts all three channels by the same number of colour levels. The sums may leave 0..255 before
// C converts them.
Rgb Add(Rgb c, double v) {
    return {c.r + v, c.g + v, c.b + v};
}

// ---- Papers and fabrics -------------------------------------------------
TBitmap32 Paper(TColor32 base, double mottle, std::uint32_t seed) {
    // Three offsets are added to the base colour. Broad mottle is weighted by the mottle argument,
    // fibre noise at period 64 adds 1.5 levels per unit of spread, and grain adds up to ±2.5
    // levels.
    return FromField([=](int x, int y) {
        double m = SFbm(x, y, 4, 5, seed);
        double fibre = SFbm(x * 1.0, y * 1.0, 64, 2, seed + 3) * 0.5;
        return C(Add(ToRgb(base), mottle * m + 3 * fibre + 5 * Grain(x, y, seed)));
    });
}

TBitmap32 RecycledPaper() {
    TBitmap32 b = Paper(0xFFE3DCCD, 7, 11);
    Rng rng(12);
    PaintWrapped(b, [&](QPainter& p) {
        // The painter seeds its own Rng with 12, so the flecks land in the same places on every
        // run.
        Rng r(12);
        for (int i = 0; i < 420; ++i) {
            double x = r.Range(0, N), y = r.Range(0, N), a = r.Range(0, kPi), len = r.Range(1.5, 7);
            // r.Int(0, 9) has ten outcomes. Six pick the first fleck colour, two pick the second
            // and two pick the third.
            int pick = r.Int(0, 9);
            QColor c = pick < 6   ? QColor(90, 80, 70, 140)
                       : pick < 8 ? QColor(70, 100, 150, 120)
                                  : QColor(160, 60, 60, 110);
            p.setPen(QPen(c, r.Range(0.5, 1.3), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x, y), QPointF(x + len * std::cos(a), y + len * std::sin(a)));
        }
    });
    return b;
}

TBitmap32 Kraft() {
    return FromField([](int x, int y) {
        double m = SFbm(x, y, 3, 5, 21);
        // Giving the noise different periods across and down stretches it into fibres running one
        // way.
        double fibres = SFbm2(x, y, 8, 128, 3, 23);
        Rgb c = Add(ToRgb(0xFFB68B5C), 10 * m + 9 * fibres + 9 * Grain(x, y, 25));
        // Roughly one pixel in 250, where the hash exceeds 0.996, is darkened to 70% to form
        // specks.
        if (Hash2(x, y, N, 27) > 0.996) c = Scale(c, 0.7);
        return C(c);
    });
}

// Plain weave: threads over and under, each thread's thickness wandering.
TBitmap32 Weave(TColor32 warp, TColor32 weft, double pitch, double gapDark, std::uint32_t seed,
                double slub) {
    // threads rounds the tile down to a whole number of threads, and p spreads N evenly over them.
    // For example, pitch 6 gives 85 threads of about 6.02 pixels each.
    const int threads = int(N / pitch);
    const double p = double(N) / threads;
    return FromField([=](int x, int y) {
        double u = x / p, v = y / p;
        int i = int(std::floor(u)), j = int(std::floor(v));
        double fu = u - i, fv = v - j;
        bool warpOver = (i + j) % 2 == 0;
        // Each cross-section is 1 at the centre of its thread and 0 at the thread's edges.
        double wv = std::sin(fu * kPi), wh = std::sin(fv * kPi); // thread cross-sections
        // Each column i and each row j gets its own thickness of 0.8 ± slub/2 from a hash. The
        // thread on top covers a pixel where its cross-section exceeds 1 − thickness, so thicker
        // threads cover more.
        double thickU = 0.8 + slub * (Hash2(i, 0, threads, seed) - 0.5);
        double thickV = 0.8 + slub * (Hash2(0, j, threads, seed + 1) - 0.5);
        Rgb c;
        double shade;
        // Where the warp lies on top, it shows inside its own thickness. Where the weft lies on
        // top, the warp shows only in the gaps the weft leaves.
        if (warpOver ? wv > 1 - thickU : !(wh > 1 - thickV)) {
            c = ToRgb(warp);
            // Shading follows the other coordinate, so each crossing bulges. The factors 0.9 and
            // +0.15 keep the sine at about 0.15 at both ends, so shade stays between about 0.79
            // and 1.05.
            shade = 0.75 + 0.3 * wv * std::sin(fv * kPi * 0.9 + 0.15);
        } else {
            c = ToRgb(weft);
            shade = 0.75 + 0.3 * wh * std::sin(fu * kPi * 0.9 + 0.15);
        }
        // Near cell corners both cross-sections fall below 0.25; these are the holes between
        // threads, and gapDark darkens them.
        if (wv < 0.25 && wh < 0.25) shade *= gapDark;
        double n = SFbm(x, y, 4, 4, seed + 5);
        return C(Add(Scale(c, shade), 8 * n + 6 * Grain(x, y, seed + 9)));
    });
}

TBitmap32 Denim() {
    return FromField([](int x, int y) {
        // x + 2y has a period of 8 pixels, which divides 512. At (2, 1) the sum is 4, half a
        // period, so twill is 0.5.
        double twill = 0.5 + 0.5 * std::sin((x + y * 2) * 2 * kPi / 8.0);
        double slub = SFbm2(x, y, 3, 16, 3, 31);
        double fade = Fbm(x, y, 3, 4, 33);
        Rgb blue = MixRgb(ToRgb(0xFF1F3557), ToRgb(0xFF4E6F9C), 0.3 + 0.5 * fade);
        // The mix moves at most about 0.18 toward the pale thread colour.
        Rgb c = MixRgb(blue, ToRgb(0xFFCCD6E4), 0.12 * twill + 0.06 * slub);
        return C(Add(c, 8 * Grain(x, y, 35)));
    });
}

// ---- Wood, stone and other natural surfaces -----------------------------
TBitmap32 Wood(TColor32 dark, TColor32 light, double rings, std::uint32_t seed) {
    return FromField([=](int x, int y) {
        double warp = SFbm(x, y, 2, 4, seed) * 0.9;
        // Rings are counted down the tile by y. An integer rings value such as 9 makes row N land
        // on the same ring fraction as row 0, and the noise bends the rings.
        double grain = y / double(N) * rings + warp + 0.15 * SFbm(x, y, 8, 3, seed + 1);
        double t = grain - std::floor(grain);
        // The profile rises over the first 75% of each band and falls over the last 25%, which
        // gives each ring a sharp edge. The 0.8 power widens the bright part.
        double ring = std::pow(SmoothStep(0.0, 0.75, t) * (1 - SmoothStep(0.75, 1.0, t)), 0.8);
        double fibre = SFbm2(x, y, 1, 32, 3, seed + 2);
        Rgb c = MixRgb(ToRgb(dark), ToRgb(light), 0.25 + 0.6 * ring + 0.1 * fibre);
        return C(Add(c, 5 * Grain(x, y, seed + 3)));
    });
}

TBitmap32 Planks() {
    const int plank = 64;
    return FromField([=](int x, int y) {
        int row = y / plank;
        // Each 64-pixel row gets its own horizontal offset. xs wraps the shifted position back
        // into [0, N) so the row stays periodic.
        double shift = Hash2(row, 0, N / plank, 41) * N;
        double xs = std::fmod(x + shift, double(N));
        // Each row holds two boards of N/2 = 256 pixels. piece is 0 or 1 and selects that board's
        // tone and noise seed.
        int length = N / 2, piece = int(xs / length);
        double tone = Hash2(row, piece, N / plank, 43);
        double warp = SFbm(xs, y, 4, 4, 45 + std::uint32_t(piece)) * 0.7;
        // Dividing by 9 gives about 7 grain lines across each board's 64-pixel height.
        double grain = (y % plank) / 9.0 + warp;
        double t = grain - std::floor(grain);
        double ring = SmoothStep(0.0, 0.7, t) * (1 - SmoothStep(0.7, 1.0, t));
        Rgb c = MixRgb(ToRgb(0xFF8A5A32), ToRgb(0xFFC69262), 0.2 + 0.5 * ring + 0.3 * tone);
        // edgeY and edgeX are distances to the nearest board edge. seam darkens the colour to 55%
        // within about 2.5 pixels vertically and 1.5 pixels at board ends.
        double edgeY = std::min(y % plank, plank - 1 - y % plank);
        double edgeX =
            std::min(std::fmod(xs, double(length)), length - std::fmod(xs, double(length)));
        double seam = std::min(SmoothStep(0, 2.5, edgeY), SmoothStep(0, 1.5, edgeX));
        c = Scale(c, 0.55 + 0.45 * seam);
        return C(Add(c, 5 * Grain(x, y, 47)));
    });
}

TBitmap32 Marble(TColor32 base, TColor32 vein, TColor32 tint, std::uint32_t seed, double veins) {
    return FromField([=](int x, int y) {
        double turb = Fbm(x, y, 2, 6, seed) * 6.0;
        // Adding (x + y)·veins/N full turns keeps the diagonal sine periodic over the tile, and
        // the fBm term multiplied by 6 bends the veins.
        double s = std::abs(std::sin((x + y) * 2 * kPi / N * veins + turb));
        // pow(1 − s, 10) is large only near zeros of the sine, which keeps the veins thin. For
        // example, s = 0.1 gives 0.35, and s = 0.3 gives 0.028.
        double v1 = std::pow(1 - s, 10);
        // A second vein family along x − y uses a power of 24, so these veins are finer and enter
        // the vein blend at 60%.
        double s2 = std::abs(std::sin((x - y) * 2 * kPi / N * 2 + Fbm(x, y, 4, 5, seed + 3) * 8));
        double v2 = std::pow(1 - s2, 24) * 0.6;
        double cloud = Fbm(x, y, 3, 4, seed + 5);
        Rgb c = MixRgb(ToRgb(base), ToRgb(tint), 0.35 * cloud);
        c = MixRgb(c, ToRgb(vein), std::clamp(v1 * 0.85 + v2, 0.0, 1.0));
        return C(Add(c, 3 * Grain(x, y, seed + 7)));
    });
}

TBitmap32 Granite() {
    return FromField([](int x, int y) {
        auto [d1, d2] = Worley(x, y, 96, 51);
        // Hashing both distances, each scaled by 1000 and truncated, gives a value that steps
        // across the cell. That value picks one of five grain colours.
        double id = Hash2(int(d1 * 1000), int(d2 * 1000), 1 << 20, 53);
        // d2 − d1 is zero on cell borders, so borders darken to 85% of the grain colour.
        double cell = d2 - d1;
        Rgb grains[] = {ToRgb(0xFF8E8782), ToRgb(0xFF3A3634), ToRgb(0xFFC7BFB8), ToRgb(0xFFA37E6C),
                        ToRgb(0xFF5D5A58)};
        Rgb c = grains[int(id * 5) % 5];
        c = Scale(c, 0.85 + 0.3 * SmoothStep(0, 0.3, cell));
        return C(Add(c, 10 * SFbm(x, y, 8, 3, 55) + 6 * Grain(x, y, 57)));
    });
}

TBitmap32 Slate() {
    return FromField([](int x, int y) {
        double layers = SFbm2(x, y, 1, 6, 5, 61);
        double spots = Fbm(x, y, 16, 3, 63);
        Rgb c = MixRgb(ToRgb(0xFF3D4752), ToRgb(0xFF5A6773), 0.5 + 0.35 * layers);
        c = MixRgb(c, ToRgb(0xFF6E6A5E), 0.25 * SmoothStep(0.55, 0.8, spots));
        return C(Add(c, 5 * Grain(x, y, 65)));
    });
}

TBitmap32 Concrete() {
    return FromField([](int x, int y) {
        double m = SFbm(x, y, 4, 6, 71);
        auto [d1, d2] = Worley(x, y, 48, 73);
        (void)d2;
        // pore is 1 at a feature point and falls to 0 at 0.12 cell units from it.
        double pore = 1 - SmoothStep(0.0, 0.12, d1) * 1.0;
        Rgb c = Add(ToRgb(0xFFA5A29C), 14 * m + 10 * Grain(x, y, 75));
        // Pores darken by 25%, but only inside the 8x8 blocks whose hash exceeds 0.6. Giving Hash2
        // a period of N/8 = 64 blocks keeps this periodic.
        c = Scale(c, 1 - 0.25 * pore * (Hash2(x / 8, y / 8, N / 8, 77) > 0.6 ? 1 : 0));
        return C(c);
    });
}

TBitmap32 Sand() {
    return FromField([](int x, int y) {
        // The ripples have a 32-pixel period in y, 16 per tile, and noise displaces them by about
        // 18 pixels per unit of spread.
        double ripple = std::sin((y + 18 * SFbm(x, y, 2, 3, 81)) * 2 * kPi / 32.0);
        double m = SFbm(x, y, 4, 5, 83);
        Rgb c = Add(ToRgb(0xFFE0C898), 9 * ripple + 10 * m + 16 * Grain(x, y, 85));
        return C(c);
    });
}

TBitmap32 Chalkboard() {
    return FromField([](int x, int y) {
        double smudge = Fbm(x, y, 2, 5, 91);
        // Raising |sin| to the 20th power keeps only the peaks, which leaves thin diagonal swirl
        // lines.
        double swirl =
            std::pow(std::abs(std::sin((x + y) * 2 * kPi / N * 2 + Fbm(x, y, 3, 4, 93) * 6)), 20);
        Rgb c = MixRgb(ToRgb(0xFF26332C), ToRgb(0xFF4E5E55),
                       0.35 * SmoothStep(0.35, 0.85, smudge) + 0.12 * swirl);
        return C(Add(c, 7 * Grain(x, y, 95)));
    });
}

TBitmap32 Cork() {
    return FromField([](int x, int y) {
        auto [d1, d2] = Worley(x, y, 80, 101);
        // The two different scale factors decorrelate d1 and d2 before the hash.
        double id = Hash2(int(d1 * 997), int(d2 * 991), 1 << 20, 103);
        Rgb c = MixRgb(ToRgb(0xFF9C6B3C), ToRgb(0xFFD2A06A), id);
        c = Scale(c, 0.8 + 0.25 * SmoothStep(0, 0.25, d2 - d1));
        // About 1.5% of pixels darken to 55% to form pits.
        if (Hash2(x, y, N, 105) > 0.985) c = Scale(c, 0.55);
        return C(Add(c, 8 * Grain(x, y, 107)));
    });
}

TBitmap32 Leather() {
    return FromField([](int x, int y) {
        // Shifting x by noise before the Worley lookup warps the cells. The shift is periodic in
        // x, so the tile still wraps.
        auto [d1, d2] = Worley(x + 6 * SFbm(x, y, 8, 2, 111), y, 40, 113);
        double crease = SmoothStep(0.0, 0.12, d2 - d1);
        double m = Fbm(x, y, 3, 4, 115);
        Rgb c = MixRgb(ToRgb(0xFF5B3419), ToRgb(0xFF8E5A31), 0.4 + 0.5 * m);
        // crease darkens the cell borders, and 1 − d1 brightens cell centres slightly.
        c = Scale(c, 0.7 + 0.3 * crease + 0.05 * (1 - d1));
        return C(Add(c, 5 * Grain(x, y, 117)));
    });
}

TBitmap32 Grass() {
    TBitmap32 b = FromField([](int x, int y) {
        return C(MixRgb(ToRgb(0xFF2F5E1E), ToRgb(0xFF4F8A2C), Fbm(x, y, 4, 4, 121)));
    });
    PaintWrapped(b, [](QPainter& p) {
        Rng r(123);
        // Draws 2600 blades from a fixed seed. Each blade is a closed path that rises from a
        // 2.8-pixel base to a tip len above the base and lean·len to the side, then comes back
        // down the other edge.
        for (int i = 0; i < 2600; ++i) {
            double x = r.Range(0, N), y = r.Range(0, N), len = r.Range(14, 34),
                   lean = r.Range(-0.5, 0.5);
            QColor c = QColor::fromHsvF(float(r.Range(0.22, 0.30)), float(r.Range(0.5, 0.8)),
                                        float(r.Range(0.35, 0.8)), 0.85f);
            QPainterPath blade;
            blade.moveTo(x - 1.4, y);
            blade.quadTo(x + lean * len * 0.3, y - len * 0.6, x + lean * len, y - len);
            blade.quadTo(x + lean * len * 0.3 + 0.6, y - len * 0.6, x + 1.4, y);
            blade.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(blade);
        }
    });
    return b;
}

// ---- Light, colour and soft gradients -----------------------------------
TBitmap32 Bokeh(std::vector<std::pair<double, TColor32>> background, std::vector<TColor32> lights,
                std::uint32_t seed) {
    // The lambda captures background by reference. This is safe only because FromField finishes
    // using it before returning.
    TBitmap32 b =
        FromField([&](int x, int y) { return C(Ramp(background, Fbm(x, y, 1, 3, seed))); });
    // Layers from far (small, faint, blurred) to near (large, brighter discs with a rim).
    for (int layer = 0; layer < 3; ++layer) {
        // Each layer paints onto its own bitmap so it can be blurred on its own before it is
        // screened over b.
        TBitmap32 lights2(N, N);
        PaintWrapped(lights2, [&](QPainter& p) {
            // Mixing the layer index into the seed gives each layer different lights that still
            // repeat from run to run.
            Rng r(seed * 17 + std::uint64_t(layer));
            // Discs grow from layer to layer while their count falls from 60 to 28 to 12.
            int count = layer == 0 ? 60 : layer == 1 ? 28 : 12;
            for (int i = 0; i < count; ++i) {
                double x = r.Range(0, N), y = r.Range(0, N);
                double rad = layer == 0   ? r.Range(6, 14)
                             : layer == 1 ? r.Range(14, 28)
                                          : r.Range(28, 46);
                // lights must not be empty, because Int(0, size − 1) indexes into it.
                QColor c = QC(lights[std::size_t(r.Int(0, int(lights.size()) - 1))]);
                c.setAlphaF(float(layer == 0 ? r.Range(0.25, 0.5) : r.Range(0.3, 0.55)));
                QRadialGradient g(QPointF(x, y), rad);
                QColor rim = c;
                // Gradient alpha is 75% at the centre, full at 0.85 of the radius and peaks at the
                // rim (1.35 times, capped at 1), then fades to zero at the edge.
                rim.setAlphaF(std::min(1.0f, c.alphaF() * 1.35f));
                QColor inner = c;
                inner.setAlphaF(c.alphaF() * 0.75f);
                g.setColorAt(0, inner);
                g.setColorAt(0.85, c);
                g.setColorAt(0.96, rim);
                g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawEllipse(QPointF(x, y), rad, rad);
            }
        });
        // The farthest layer gets the widest blur, 3, and the nearest gets 1.
        WrapBlur(lights2, layer == 0 ? 3 : layer == 1 ? 2 : 1, 2);
        // Screen the lights over the background.
        for (std::size_t i = 0; i < b.PixelCount(); ++i) {
            TColor32 l = lights2.Bits()[i], d = b.Bits()[i];
            // The light's colour is multiplied by its own alpha, so a fully transparent light
            // leaves the background unchanged.
            double a = pixmora::AlphaComponent(l) / 255.0;
            auto screen = [&](int s) {
                double bc = (d >> s) & 0xFF, lc = ((l >> s) & 0xFF) * a;
                // Screen never darkens the background. For example, b = 100 and l = 128 give 255 −
                // 155·127/255 ≈ 178.
                return 255 - (255 - bc) * (255 - lc) / 255;
            };
            b.Bits()[i] =
                pixmora::Color32(Clamp8(screen(16)), Clamp8(screen(8)), Clamp8(screen(0)));
        }
    }
    return b;
}

TBitmap32 SoftGradient(std::vector<std::pair<double, TColor32>> ramp, std::uint32_t seed) {
    // Broad diagonal swells of colour, bent by slow noise; periodic over the tile.
    return FromField([&](int x, int y) {
        double bend = SFbm(x, y, 2, 3, seed) * 0.9;
        // The sine makes one full turn along x + y across the tile, so t stays within 0.05..0.95
        // whatever the bend.
        double t = 0.5 + 0.45 * std::sin((x + y) * 2 * kPi / N + bend);
        return C(Add(Ramp(ramp, std::clamp(t, 0.0, 1.0)), 2.5 * Grain(x, y, seed + 1)));
    });
}

TBitmap32 Watercolor(TColor32 paper, TColor32 pigment, std::uint32_t seed) {
    return FromField([=](int x, int y) {
        double wash = Fbm(x, y, 3, 5, seed);
        // edge is smallest where the wash crosses 0.52. The Gaussian term exp(−edge²/0.0004) adds
        // a pigment rim there; for example, edge 0.02 gives e^−1 ≈ 0.37.
        double edge = std::abs(wash - 0.52);
        double density = SmoothStep(0.36, 0.6, wash) * 0.65 +
                         0.35 * std::exp(-edge * edge / 0.0004) * SmoothStep(0.45, 0.6, wash);
        double bloom = Fbm(x, y, 6, 3, seed + 2);
        Rgb c = MixRgb(ToRgb(paper), ToRgb(pigment),
                       std::clamp(density * (0.7 + 0.5 * bloom) + 0.12, 0.0, 1.0));
        return C(Add(c, 4 * SFbm(x, y, 64, 2, seed + 4)));
    });
}

TBitmap32 SkyClouds() {
    return FromField([](int x, int y) {
        double cl = Fbm(x, y, 2, 6, 131);
        // Cloud cover starts where the noise exceeds 0.45 and is full above 0.75; above 0.55 the
        // clouds also shift toward the brighter cloud colour.
        double c = SmoothStep(0.45, 0.75, cl);
        Rgb sky = MixRgb(ToRgb(0xFF4C8FD6), ToRgb(0xFF8BBDEB), Fbm(x, y, 1, 2, 133));
        Rgb cloud = MixRgb(ToRgb(0xFFD7E2EE), ToRgb(0xFFFFFFFF), SmoothStep(0.55, 0.85, cl));
        return C(MixRgb(sky, cloud, c));
    });
}

TBitmap32 NightSky() {
    TBitmap32 b = FromField([](int x, int y) {
        double neb = Fbm(x, y, 2, 5, 141);
        Rgb c = MixRgb(ToRgb(0xFF070B1F), ToRgb(0xFF1B2350), SmoothStep(0.3, 0.8, neb));
        c = MixRgb(c, ToRgb(0xFF3C2A5C), 0.4 * SmoothStep(0.6, 0.9, Fbm(x, y, 3, 4, 143)));
        return C(c);
    });
    PaintWrapped(b, [](QPainter& p) {
        Rng r(145);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 700; ++i) {
            // Raising the uniform value to the fifth power skews star sizes toward the minimum of
            // 0.35, so few stars approach 2.15.
            double x = r.Range(0, N), y = r.Range(0, N), s = std::pow(r.Uniform(), 5) * 1.8 + 0.35;
            p.setBrush(QColor(255, 250, 235, int(120 + 135 * r.Uniform())));
            p.drawEllipse(QPointF(x, y), s, s);
        }
        // The 14 bright stars each get a glow of radius 2s and an eight-point polygon that
        // alternates radius s and 0.9, which draws four long rays.
        for (int i = 0; i < 14; ++i) {
            double x = r.Range(0, N), y = r.Range(0, N), s = r.Range(5, 9);
            QRadialGradient g(QPointF(x, y), s * 2);
            g.setColorAt(0, QColor(255, 255, 245, 200));
            g.setColorAt(1, QColor(255, 255, 245, 0));
            p.setBrush(g);
            p.drawEllipse(QPointF(x, y), s * 2, s * 2);
            p.setBrush(QColor(255, 255, 250, 230));
            QPolygonF spark;
            for (int k = 0; k < 8; ++k) {
                double a = k * kPi / 4, rr = k % 2 ? 0.9 : s;
                spark << QPointF(x + rr * std::cos(a), y + rr * std::sin(a));
            }
            p.drawPolygon(spark);
        }
    });
    return b;
}

// ---- Printed patterns ----------------------------------------------------
TBitmap32 Confetti() {
    TBitmap32 b(N, N, 0xFFFFFDF8);
    PaintWrapped(b, [](QPainter& p) {
        Rng r(151);
        const TColor32 colours[] = {0xFFFF5C8A, 0xFFFFC23D, 0xFF3EC1D3,
                                    0xFF7BD35B, 0xFFA66BE8, 0xFFFF8A3D};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 260; ++i) {
            double x = r.Range(0, N), y = r.Range(0, N), a = r.Range(0, 180);
            // save and restore keep each piece's translation and rotation from affecting the next
            // piece.
            p.save();
            p.translate(x, y);
            p.rotate(a);
            p.setBrush(QC(colours[r.Int(0, 5)]));
            // kind selects the shape: 0 is a dot, 1 a bar, 2 a stroked squiggle, 3 a triangle.
            int kind = r.Int(0, 3);
            if (kind == 0)
                p.drawEllipse(QPointF(0, 0), 4.5, 4.5);
            else if (kind == 1)
                p.drawRect(QRectF(-7, -2.5, 14, 5));
            else if (kind == 2) {
                QPainterPath s;
                s.moveTo(-9, 0);
                s.cubicTo(-4, -6, 0, 6, 4, 0);
                s.cubicTo(6, -3, 8, -2, 10, 0);
                // The squiggle is stroked with a second random colour. The pen is set back to
                // NoPen afterwards so the filled shapes that follow have no outline.
                p.setPen(QPen(QC(colours[r.Int(0, 5)]), 2.4, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                p.drawPath(s);
                p.setPen(Qt::NoPen);
            } else {
                QPolygonF t;
                t << QPointF(0, -5) << QPointF(5, 4) << QPointF(-5, 4);
                p.drawPolygon(t);
            }
            p.restore();
        }
    });
    return b;
}

TBitmap32 Dots(TColor32 back, TColor32 dot, int pitch, double radius) {
    TBitmap32 b(N, N, back);
    Paint(b, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QC(dot));
        // The loop runs one pitch past each edge so that dots cut by the border also appear on the
        // opposite side. Pitch 32 gives 16 rows, which divides 512.
        for (int y = -pitch; y <= N + pitch; y += pitch)
            for (int x = -pitch; x <= N + pitch; x += pitch) {
                // Odd rows shift by half a pitch. At y = −pitch, (−1) % 2 is −1, which is nonzero,
                // so that row is offset like the other odd rows.
                double ox = ((y / pitch) % 2 ? pitch / 2.0 : 0);
                p.drawEllipse(QPointF(x + ox + pitch / 4.0, y + pitch / 4.0), radius, radius);
            }
    });
    return b;
}

TBitmap32 Stripes() {
    const int period = 32;
    return FromField([=](int x, int y) {
        // t is the position along a diagonal band of 32 pixels; 32 divides 512.
        double t = std::fmod(double(x + y), double(period)) / period;
        // The main band fills t from 0 to 0.5 with soft edges. thin adds a narrow line centred at
        // t = 0.75, with a width scale of about 0.64 pixels.
        double band = SmoothStep(0.0, 0.03, t) * (1 - SmoothStep(0.47, 0.5, t));
        Rgb a = ToRgb(0xFFFDF6EC), b = ToRgb(0xFF9FD3C7);
        double thin = std::exp(-std::pow((t - 0.75) / 0.02, 2));
        Rgb c = MixRgb(a, b, band);
        c = MixRgb(c, ToRgb(0xFFF2A6A6), thin);
        return C(c);
    });
}

TBitmap32 Gingham(TColor32 colour) {
    const int period = 32;
    return FromField([=](int x, int y) {
        bool vx = (x % period) < period / 2, hy = (y % period) < period / 2;
        // k counts the stripe sets covering the pixel: 0 is white, 0.5 where one set covers, and 1
        // where the vertical and horizontal stripes cross.
        double k = (vx ? 0.5 : 0) + (hy ? 0.5 : 0);
        Rgb c = MixRgb(ToRgb(0xFFFFFFFF), ToRgb(colour), k);
        // Over integer x, sin(xπ/2) cycles 0, 1, 0, −1, so this gives a 4-pixel thread texture
        // that changes brightness by at most 4%.
        double thread = 0.04 * std::sin(x * kPi / 2) * std::sin(y * kPi / 2);
        return C(Add(Scale(c, 1 - thread), 3 * Grain(x, y, 161)));
    });
}

TBitmap32 Tartan() {
    // Thread colours along one 128-pixel sett, the same across and down.
    struct Band {
        int width;
        TColor32 colour;
    };
    // The band widths sum to 128, which divides 512.
    const Band sett[] = {{28, 0xFF1E3B2A}, {4, 0xFF0B0B0B}, {20, 0xFF8E1B1F}, {4, 0xFFE7C24A},
                         {20, 0xFF8E1B1F}, {4, 0xFF0B0B0B}, {28, 0xFF1E3B2A}, {20, 0xFF1C2A57}};
    // at subtracts band widths until p falls inside a band. For example, p = 40 becomes 12, then
    // 8, which is less than 20, so it returns the third band. The final return is reached only if
    // the widths sum to less than 128.
    auto at = [&](int p) {
        p %= 128;
        for (const Band& b : sett) {
            if (p < b.width) return ToRgb(b.colour);
            p -= b.width;
        }
        return ToRgb(sett[0].colour);
    };
    return FromField([&](int x, int y) {
        // The twill steps in 2-pixel units along x + y and has period 4, which keeps it periodic
        // over the tile.
        bool warp = ((x + y) / 2) % 2 == 0; // twill: which thread shows
        Rgb c = MixRgb(at(x), at(y), warp ? 0.35 : 0.65);
        return C(Add(c, 6 * Grain(x, y, 171)));
    });
}

TBitmap32 Hearts() {
    TBitmap32 b(N, N, 0xFFFCE4EC);
    Paint(b, [](QPainter& p) {
        const int pitch = 64;
        p.setPen(Qt::NoPen);
        // Rows are 32 pixels apart, and every other row is shifted by half a pitch. The loops
        // extend one pitch past each edge so that hearts cut by the border are completed.
        for (int y = -pitch; y <= N + pitch; y += pitch / 2)
            for (int x = -pitch; x <= N + pitch; x += pitch) {
                double ox = ((y / (pitch / 2)) % 2 ? pitch / 2.0 : 0);
                double cx = x + ox, cy = y, s = 11;
                QPainterPath h;
                h.moveTo(cx, cy + s);
                h.cubicTo(cx - 0.3 * s, cy + 0.72 * s, cx - s, cy + 0.3 * s, cx - s, cy - 0.32 * s);
                h.cubicTo(cx - s, cy - 0.82 * s, cx - 0.38 * s, cy - 1.08 * s, cx, cy - 0.55 * s);
                h.cubicTo(cx + 0.38 * s, cy - 1.08 * s, cx + s, cy - 0.82 * s, cx + s,
                          cy - 0.32 * s);
                h.cubicTo(cx + s, cy + 0.3 * s, cx + 0.3 * s, cy + 0.72 * s, cx, cy + s);
                // The indices are wrapped to be non-negative. For example, x = −64 gives (−1 % 8 +
                // 8) % 8 = 7.
                int ix = ((x / pitch) % 8 + 8) % 8, iy = ((y / (pitch / 2)) % 16 + 16) % 16;
                bool alt = (ix + iy) % 4 == 0; // periods divide the tile
                p.setBrush(alt ? QColor(0xE75480) : QColor(0xF48FB1));
                p.drawPath(h);
            }
    });
    return b;
}

TBitmap32 Snowflakes() {
    TBitmap32 b = FromField([](int x, int y) {
        return C(MixRgb(ToRgb(0xFF9CC6E8), ToRgb(0xFFCFE5F5), Fbm(x, y, 1, 3, 181)));
    });
    PaintWrapped(b, [](QPainter& p) {
        Rng r(183);
        for (int i = 0; i < 38; ++i) {
            // Flakes have sixfold symmetry, so rotations of 0..60 degrees cover every orientation.
            double x = r.Range(0, N), y = r.Range(0, N), s = r.Range(7, 20), a = r.Range(0, 60);
            p.save();
            p.translate(x, y);
            p.rotate(a);
            p.setPen(QPen(QColor(255, 255, 255, 230), std::max(1.2, s / 9), Qt::SolidLine,
                          Qt::RoundCap));
            // Each arm draws a spoke and two twigs branching at 55% of its length, then rotates
            // 60°, so six arms complete the turn.
            for (int k = 0; k < 6; ++k) {
                p.drawLine(QPointF(0, 0), QPointF(0, -s));
                p.drawLine(QPointF(0, -s * 0.55), QPointF(s * 0.25, -s * 0.75));
                p.drawLine(QPointF(0, -s * 0.55), QPointF(-s * 0.25, -s * 0.75));
                p.rotate(60);
            }
            p.restore();
        }
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 260; ++i) {
            double x = r.Range(0, N), y = r.Range(0, N), s = r.Range(0.8, 2.4);
            p.setBrush(QColor(255, 255, 255, int(r.Range(120, 230))));
            p.drawEllipse(QPointF(x, y), s, s);
        }
    });
    return b;
}

TBitmap32 BrushedMetal() {
    return FromField([](int x, int y) {
        // Two streak layers are blended 0.6 to 0.4, with different periods.
        double streak = 0.6 * SFbm2(x, y, 2, 128, 2, 191) + 0.4 * SFbm2(x, y, 12, 256, 1, 193);
        double sheen = Fbm(x, y, 1, 2, 195);
        Rgb c = MixRgb(ToRgb(0xFF8E959C), ToRgb(0xFFD9DEE3), 0.35 + 0.45 * sheen);
        return C(Add(c, 14 * streak + 4 * Grain(x, y, 197)));
    });
}

TBitmap32 CarbonFiber() {
    return FromField([](int x, int y) {
        const int cell = 16;
        int i = x / cell, j = y / cell;
        // Adding 0.5 samples pixel centres, so fu and fv run from 1/32 to 31/32 and tube never
        // reaches exactly zero.
        double fu = (x % cell + 0.5) / cell, fv = (y % cell + 0.5) / cell;
        // The 16-pixel tiles alternate direction in a checkerboard. There are 32 tiles per side,
        // an even number, so the pattern repeats.
        bool horizontal = (i + j) % 2 == 0;
        double across = horizontal ? fv : fu;
        double along = horizontal ? fu : fv;
        double tube = std::sin(across * kPi);
        double sheen = std::pow(tube, 3) * (0.6 + 0.4 * std::sin(along * kPi));
        // Vertical tiles reach only 0.6 of the sheen, against 0.9 for horizontal tiles.
        Rgb c = MixRgb(ToRgb(0xFF111315), ToRgb(0xFF4A5157), sheen * (horizontal ? 0.9 : 0.6));
        return C(Add(c, 3 * Grain(x, y, 201)));
    });
}

TBitmap32 Bricks() {
    const int bw = 64, bh = 32, mortar = 3;
    return FromField([=](int x, int y) {
        int row = y / bh;
        // Odd rows shift by half a brick and wrap with % N. There are 16 rows, an even number, so
        // the stagger repeats.
        int xs = (x + (row % 2 ? bw / 2 : 0)) % N;
        int col = xs / bw;
        double tone = Hash2(col, row, N / bh, 211);
        // mx and my are the distances to the nearest edge of the brick.
        double mx = std::min(xs % bw, bw - 1 - xs % bw), my = std::min(y % bh, bh - 1 - y % bh);
        // The change from mortar to brick blends between 2 and 3.8 pixels from the edge.
        double inBrick = SmoothStep(mortar - 1.0, mortar + 0.8, std::min(mx, my));
        Rgb brick = MixRgb(ToRgb(0xFF8C3A24), ToRgb(0xFFB85A3A), tone);
        brick = Add(brick, 14 * SFbm(x, y, 16, 3, 213) + 10 * Grain(x, y, 215));
        Rgb mortarC = Add(ToRgb(0xFFC9C1B3), 10 * SFbm(x, y, 32, 2, 217));
        return C(MixRgb(mortarC, brick, inBrick));
    });
}

TBitmap32 Damask() {
    // Tone-on-tone quatrefoil lattice with a small four-petal flower in every cell.
    TBitmap32 b = FromField(
        [](int x, int y) { return C(Add(ToRgb(0xFF7A1F2B), 6 * SFbm(x, y, 4, 4, 221))); });
    Paint(b, [](QPainter& p) {
        // Pitch 64 divides 512. The loops include x = N and y = N, so the outlines at those edges
        // complete the ones cut at 0.
        const double pitch = 64;
        QColor ink(0xA8404D), soft(0x93303C);
        for (double y = 0; y <= N; y += pitch)
            for (double x = 0; x <= N; x += pitch) {
                QPainterPath q;
                for (int k = 0; k < 4; ++k) {
                    double a = k * kPi / 2;
                    // Four circles of radius 13, each offset by 13, form the quatrefoil.
                    // simplified merges them, so only the outer outline is stroked.
                    q.addEllipse(QPointF(x + 13 * std::cos(a), y + 13 * std::sin(a)), 13, 13);
                }
                q.setFillRule(Qt::WindingFill);
                q = q.simplified();
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ink, 3));
                p.drawPath(q);
                // The flower is drawn at the centre of each lattice cell.
                double cx = x + pitch / 2, cy = y + pitch / 2;
                p.setPen(Qt::NoPen);
                p.setBrush(soft);
                for (int k = 0; k < 4; ++k) {
                    double a = kPi / 4 + k * kPi / 2;
                    p.drawEllipse(QPointF(cx + 6 * std::cos(a), cy + 6 * std::sin(a)), 5, 5);
                }
                p.setBrush(ink);
                p.drawEllipse(QPointF(cx, cy), 3, 3);
            }
    });
    return b;
}

TBitmap32 Herringbone() {
    const int w = 64, h = 16; // one board 64 x 16, laid at 45 degrees in a zigzag
    return FromField([=](int x, int y) {
        // Column of the zigzag every 2h pixels across; boards rise in one column and fall in the
        // next.
        int colw = 2 * h * 2;
        // colw is 64, so there are 8 columns, an even number, and the rise–fall alternation wraps
        // across the tile.
        int col = x / colw;
        double lx = x % colw;
        double up = (col % 2 == 0) ? 1 : -1;
        // v shears the column by 45°, upward in even columns and downward in odd ones. Sliding
        // along the diagonal therefore stays on the same board.
        double v = y + up * lx;
        int board = int(std::floor(v / h));
        double tone = Hash2(board, col, 32, 231);
        // In falling columns v can be negative, so across is moved back into [0, h).
        double across = std::fmod(v, double(h));
        if (across < 0) across += h;
        double along = std::fmod(lx + std::floor(v / w) * 7, double(w));
        double grain = std::sin((across * 0.9 + 2 * SFbm(x, y, 16, 3, 233)) * 1.2);
        Rgb c = MixRgb(ToRgb(0xFF9C6A3C), ToRgb(0xFFD3A06B), 0.3 + 0.4 * tone + 0.15 * grain);
        // seam darkens the colour at the board edges and at the column boundaries.
        double seam = std::min({SmoothStep(0, 1.5, across), SmoothStep(0, 1.5, h - across),
                                SmoothStep(0, 1.5, lx), SmoothStep(0, 1.5, colw - lx)});
        (void)along;
        return C(Add(Scale(c, 0.6 + 0.4 * seam), 5 * Grain(x, y, 235)));
    });
}

// name is used as the output file name. make builds the bitmap only when called, which lets
// TexturePack run entries independently.
struct Texture {
    const char* name;
    std::function<TBitmap32()> make;
};

// Each name becomes a path textures/<name>.jpg.
std::vector<Texture> Catalogue() {
    return {
        {"01 White Paper", [] { return Paper(0xFFF7F5F0, 5, 1); }},
        {"02 Cream Paper", [] { return Paper(0xFFF3E7CF, 9, 3); }},
        {"03 Recycled Paper", RecycledPaper},
        {"04 Kraft", Kraft},
        {"05 Canvas", [] { return Weave(0xFFEDE6D8, 0xFFE2D9C6, 4, 0.75, 5, 0.2); }},
        {"06 Linen", [] { return Weave(0xFFD9CDB6, 0xFFCBBD9F, 6, 0.85, 7, 0.5); }},
        {"07 Burlap", [] { return Weave(0xFFB08D5E, 0xFF9A7649, 8, 0.35, 9, 0.6); }},
        {"08 Denim", Denim},
        {"09 Oak", [] { return Wood(0xFFA87A4A, 0xFFDDB27F, 9, 13); }},
        {"10 Walnut", [] { return Wood(0xFF3A2416, 0xFF7A5132, 11, 15); }},
        {"11 Floor Boards", Planks},
        {"12 Parquet", Herringbone},
        {"13 White Marble", [] { return Marble(0xFFF2F0EC, 0xFF8E8D8B, 0xFFDAD6CF, 17, 2); }},
        {"14 Black Marble", [] { return Marble(0xFF16161A, 0xFFD8C9A0, 0xFF2C2C34, 19, 3); }},
        {"15 Green Marble", [] { return Marble(0xFF1E4D3A, 0xFFCFE3D6, 0xFF2F6B50, 29, 2); }},
        {"16 Granite", Granite},
        {"17 Slate", Slate},
        {"18 Concrete", Concrete},
        {"19 Sand", Sand},
        {"20 Chalkboard", Chalkboard},
        {"21 Cork", Cork},
        {"22 Leather", Leather},
        {"23 Brick Wall", Bricks},
        {"24 Grass", Grass},
        {"25 Warm Bokeh",
         [] {
             return Bokeh({{0, 0xFF1A0E08}, {0.5, 0xFF3A1E0E}, {1, 0xFF5A2E12}},
                          {0xFFFFB347, 0xFFFFD27A, 0xFFFF8C42}, 37);
         }},
        {"26 Blue Bokeh",
         [] {
             return Bokeh({{0, 0xFF070D24}, {0.5, 0xFF13235A}, {1, 0xFF2A1A55}},
                          {0xFF6FA8FF, 0xFF9B7BFF, 0xFF7FE3FF}, 39);
         }},
        {"27 Pink Bokeh",
         [] {
             return Bokeh({{0, 0xFFE9A6B8}, {0.5, 0xFFF3C6CF}, {1, 0xFFF8DDE2}},
                          {0xFFFFFFFF, 0xFFFFE0EC, 0xFFFFF1D6}, 41);
         }},
        {"28 Sunset Gradient",
         [] {
             return SoftGradient({{0, 0xFFFF7E5F}, {0.5, 0xFFFEB47B}, {1, 0xFFFFDFA8}}, 43);
         }},
        {"29 Ocean Gradient",
         [] {
             return SoftGradient({{0, 0xFF1F5F8B}, {0.5, 0xFF3FA7C4}, {1, 0xFF9FE2E0}}, 45);
         }},
        {"30 Pastel Gradient",
         [] {
             return SoftGradient({{0, 0xFFFBC2EB}, {0.5, 0xFFE6D5F7}, {1, 0xFFA6C1EE}}, 47);
         }},
        {"31 Carbon Fibre", CarbonFiber},
        {"32 Blue Watercolor", [] { return Watercolor(0xFFFBFAF6, 0xFF5B8FC7, 51); }},
        {"33 Rose Watercolor", [] { return Watercolor(0xFFFCF8F5, 0xFFE2849A, 53); }},
        {"34 Sky", SkyClouds},
        {"35 Starry Night", NightSky},
        {"36 Confetti", Confetti},
        {"37 Polka Dots", [] { return Dots(0xFFF7C6D0, 0xFFFFFFFF, 32, 6.5); }},
        {"38 Brushed Metal", BrushedMetal},
        {"39 Candy Stripes", Stripes},
        {"40 Red Gingham", [] { return Gingham(0xFFD43A3A); }},
        {"41 Tartan", Tartan},
        {"42 Hearts", Hearts},
        {"43 Snowflakes", Snowflakes},
        {"44 Damask", Damask},
    };
}

} // namespace

// Dynamic scheduling hands out one entry at a time, which balances generators of uneven cost. Each
// iteration writes only its own slot in out, and the entries are appended in catalogue order after
// the loop.
Entries TexturePack() {
    Entries e;
    auto catalogue = Catalogue();
    std::vector<Bytes> out(catalogue.size());
#pragma omp parallel for schedule(dynamic)
    for (int i = 0; i < int(catalogue.size()); ++i) {
        TBitmap32 t = catalogue[std::size_t(i)].make();
        // JPEG stores no alpha channel, so each bitmap is made opaque before it is encoded.
        MakeOpaque(t);
        // 85 is the JPEG quality setting passed to the encoder.
        out[std::size_t(i)] = EncodeJpeg(t, 85);
    }
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        e.emplace_back(std::string("textures/") + catalogue[i].name + ".jpg", std::move(out[i]));
    return e;
}

} // namespace assetgen
