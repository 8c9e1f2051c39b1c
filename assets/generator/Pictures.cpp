// Single pictures: the effect-thumbnail sample photo, the rainbow and sun-flare
// overlays, the three frame masks of the photo effects and the colour chart.
#include "Generators.h"
#include "PixelRect.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace assetgen {

// A girl in a sunny meadow: blue sky with clouds and sun, skin, hair, a red top,
// trees and flowers, so every effect thumbnail shows how it treats sky, skin and leaves.
TBitmap32 DrawSamplePhoto() {
    // Drawn at 8 times the size on a 64 × 60 unit grid, 512 × 480 pixels, then reduced by the same
    // factor to 64 × 60, so edges come out smooth.
    const int k = 8;
    TBitmap32 big(64 * k, 60 * k, pixmora::clWhite32);
    Paint(big, [&](QPainter& p) {
        p.scale(k, k);
        p.setPen(Qt::NoPen);
        QLinearGradient sky(0, 0, 0, 34);
        sky.setColorAt(0, QColor(0x2F6FC4));
        sky.setColorAt(0.6, QColor(0x6FA8E6));
        sky.setColorAt(1, QColor(0xC4E1F6));
        p.fillRect(QRectF(0, 0, 64, 36), sky);
        // The glow fades to full transparency at radius 14, so the sun blends into the sky without
        // an edge.
        QRadialGradient glow(QPointF(54, 7), 14);
        glow.setColorAt(0, QColor(255, 250, 220, 255));
        glow.setColorAt(0.25, QColor(255, 240, 170, 230));
        glow.setColorAt(1, QColor(255, 230, 160, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(54, 7), 14, 14);
        p.setBrush(QColor(255, 252, 235));
        p.drawEllipse(QPointF(54, 7), 3.6, 3.6);
        auto cloud = [&](double x, double y, double s) {
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawEllipse(QPointF(x, y), 5 * s, 3 * s);
            p.drawEllipse(QPointF(x + 4 * s, y - 1.5 * s), 4 * s, 3.2 * s);
            p.drawEllipse(QPointF(x + 8 * s, y + 0.3 * s), 4.2 * s, 2.6 * s);
            // A flat greyish ellipse drawn over the lower part gives each cloud a shaded
            // underside.
            p.setBrush(QColor(214, 226, 240, 200));
            p.drawEllipse(QPointF(x + 4 * s, y + 1.6 * s), 7 * s, 1.4 * s);
        };
        cloud(6, 9, 1.0);
        cloud(30, 5, 0.7);
        // Far hills, meadow.
        QPainterPath hills;
        hills.moveTo(0, 33);
        hills.cubicTo(12, 26, 22, 31, 32, 29);
        hills.cubicTo(44, 27, 54, 31, 64, 28);
        hills.lineTo(64, 40);
        hills.lineTo(0, 40);
        p.setBrush(QColor(0x5E8F76));
        p.drawPath(hills);
        QLinearGradient meadow(0, 33, 0, 60);
        meadow.setColorAt(0, QColor(0x8CC04A));
        meadow.setColorAt(1, QColor(0x3D7A22));
        QPainterPath field;
        field.moveTo(0, 36);
        field.cubicTo(20, 32, 40, 35, 64, 33);
        field.lineTo(64, 60);
        field.lineTo(0, 60);
        p.setBrush(meadow);
        p.drawPath(field);
        // Trees at the left.
        auto leaves = [&](double x, double y, double r, QColor c) {
            p.setBrush(c);
            p.drawEllipse(QPointF(x, y), r, r * 1.1);
        };
        p.setBrush(QColor(0x5A3B22));
        p.drawRect(QRectF(6.3, 26, 2.2, 12));
        leaves(7, 22, 7.5, QColor(0x2F6B2A));
        leaves(3.5, 25, 5, QColor(0x3E8233));
        leaves(10.5, 19, 5, QColor(0x4E9A3A));
        leaves(8, 15.5, 4, QColor(0x67B048));
        leaves(18, 31, 3.4, QColor(0x3B7A30));
        // The girl: hair behind, shoulders in a red top, face, hair fringe.
        p.setBrush(QColor(0x5B3520));
        p.drawEllipse(QPointF(38, 27), 10, 12);
        QPainterPath top;
        top.moveTo(25, 60);
        top.cubicTo(25, 48, 30, 44, 38, 44);
        top.cubicTo(46, 44, 51, 48, 51, 60);
        p.setBrush(QColor(0xD8342C));
        p.drawPath(top);
        p.setBrush(QColor(0xB0241F));
        p.drawEllipse(QPointF(38, 45.5), 4.5, 1.8);
        p.setBrush(QColor(0xE9B08C));
        p.drawRect(QRectF(35.3, 36, 5.4, 9));
        QRadialGradient skin(QPointF(36.5, 27), 9);
        skin.setColorAt(0, QColor(0xF8D2B4));
        skin.setColorAt(0.7, QColor(0xF0BE98));
        skin.setColorAt(1, QColor(0xD89A74));
        p.setBrush(skin);
        p.drawEllipse(QPointF(38, 29), 7, 8.6);
        p.setBrush(QColor(0x6A3F24));
        QPainterPath fringe;
        fringe.moveTo(30.5, 28);
        fringe.cubicTo(30, 18, 46, 16, 45.6, 27);
        fringe.cubicTo(42, 22, 36, 21, 30.5, 28);
        p.drawPath(fringe);
        p.setBrush(QColor(0x3A2618));
        p.drawEllipse(QPointF(35.2, 29.3), 0.95, 1.1);
        p.drawEllipse(QPointF(40.8, 29.3), 0.95, 1.1);
        p.setBrush(QColor(240, 140, 140, 120));
        p.drawEllipse(QPointF(34, 32.6), 1.8, 1.1);
        p.drawEllipse(QPointF(42, 32.6), 1.8, 1.1);
        p.setPen(QPen(QColor(0xB3434A), 0.7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, counterclockwise from three o'clock,
        // so 200 to 340 degrees is the lower part of the ellipse, a smile.
        p.drawArc(QRectF(35.6, 32.2, 4.8, 3), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        // Flowers in the grass.
        const struct {
            double x, y;
            unsigned c;
        } flowers[] = {{4, 50, 0xF2C12E},  {10, 55, 0xE8443A}, {15, 47, 0xF4F0F4},
                       {20, 56, 0xD94FA0}, {56, 48, 0xF2C12E}, {60, 55, 0xE8443A},
                       {53, 56, 0xF4F0F4}, {22, 44, 0xE8443A}, {58, 41, 0xD94FA0},
                       {7, 42, 0xF4F0F4}};
        for (auto f : flowers) {
            p.setBrush(QColor(f.c));
            // Five petals, 72 degrees apart, each 1.1 units from the flower's centre, then a
            // yellow middle on top.
            for (int i = 0; i < 5; ++i) {
                double a = i * 2 * kPi / 5;
                p.drawEllipse(QPointF(f.x + 1.1 * std::cos(a), f.y + 1.1 * std::sin(a)), 0.95,
                              0.95);
            }
            p.setBrush(QColor(0xF7D04A));
            p.drawEllipse(QPointF(f.x, f.y), 0.6, 0.6);
        }
    });
    TBitmap32 photo = Downsample(big, k);
    MakeOpaque(photo);
    return photo;
}

namespace {
Rgb Spectrum(double t) {
    // Red on the outside of the arc to violet inside.
    return Ramp({{0.0, 0xFFFF2A1A},
                 {0.18, 0xFFFF8A14},
                 {0.34, 0xFFFFE92E},
                 {0.52, 0xFF3CD84A},
                 {0.7, 0xFF2F8CFF},
                 {0.86, 0xFF4B3BD8},
                 {1.0, 0xFF9A3FD0}},
                t);
}
} // namespace

TBitmap32 DrawRainbow() {
    const int n = 600;
    TBitmap32 out(n, n);
    // The centre lies 40 pixels below the picture, so only the top of the bow shows; radius 470
    // gives t = 0 and radius 375 gives t = 1.
    const double cx = 300, cy = 640, outer = 470, width = 95;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double r = std::hypot(x - cx, y - cy);
            double t = (outer - r) / width; // 0 at the outer (red) edge, 1 inside (violet)
            double band = SmoothStep(-0.12, 0.08, t) * (1 - SmoothStep(0.9, 1.12, t));
            // The arc fades towards its feet and a faint second bow sits outside it.
            double feet = SmoothStep(600, 330, y);
            // The faint bow lies between t = -0.8 and -0.25, outside the main one; its colour
            // index is reversed, so it is violet at its outer edge and red at its inner edge.
            double second = 0.22 * SmoothStep(-0.8, -0.55, t) * (1 - SmoothStep(-0.45, -0.25, t));
            Rgb c = Scale(Spectrum(std::clamp(t, 0.0, 1.0)), 0.85 * band * feet);
            Rgb c2 =
                Scale(Spectrum(std::clamp((t + 0.8) / 0.55, 0.0, 1.0) * -1 + 1), second * feet);
            // A soft lighter sky inside the bow.
            double inner = 0.10 * SmoothStep(1.0, 2.2, t) * feet * (1 - SmoothStep(2.2, 5.0, t));
            out.SetPixel(x, y,
                         ToColor({c.r + c2.r + 255 * inner, c.g + c2.g + 255 * inner,
                                  c.b + c2.b + 255 * inner}));
        }
    ClampBlur(out, 4, 3);
    return out;
}

TBitmap32 DrawSunshine() {
    const int n = 600;
    TBitmap32 out(n, n);
    const double sx = 455, sy = 125;
    // A fixed seed gives the same 48 rays, with their angles and strengths, on every run.
    Rng rng(2024);
    std::vector<std::pair<double, double>> rays; // angle, strength
    for (int i = 0; i < 48; ++i)
        rays.push_back({rng.Range(0, 2 * kPi), rng.Range(0.3, 1.0)});
    struct Ghost {
        double t, r;
        Rgb c;
        int sides;
    };
    const Ghost ghosts[] = {{0.45, 26, ToRgb(0xFF66FFB0), 6}, {0.8, 14, ToRgb(0xFFFFC060), 0},
                            {1.15, 40, ToRgb(0xFF9F7BFF), 6}, {1.35, 9, ToRgb(0xFFFFFFFF), 0},
                            {1.6, 60, ToRgb(0xFF60C8FF), 6},  {1.85, 22, ToRgb(0xFFFF9050), 0}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = x - sx, dy = y - sy, d = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // A Gaussian core with sigma 22 pixels, plus two exponential falloffs for the wider
            // glow.
            double core = std::exp(-d * d / (2 * 22.0 * 22.0));
            double glow = std::exp(-d / 120.0) * 0.55 + std::exp(-d / 300.0) * 0.18;
            double ray = 0;
            for (auto [ra, rs] : rays) {
                // The remainder wraps the angle difference into -pi..pi, so rays near the angle
                // seam still reach both sides; each ray has an angular sigma of 0.03 radians and
                // fades with distance.
                double da = std::remainder(a - ra, 2 * kPi);
                ray += rs * std::exp(-da * da / (2 * 0.0009)) * std::exp(-d / 260.0);
            }
            // A thin ring about 170 pixels from the sun, about 14 pixels wide.
            double halo = 0.12 * std::exp(-std::pow((d - 170) / 14.0, 2));
            Rgb warm = ToRgb(0xFFFFD27A), white = ToRgb(0xFFFFFCF0);
            Rgb sum = {warm.r * (glow + ray * 0.6 + halo) + white.r * core,
                       warm.g * (glow + ray * 0.6 + halo * 0.8) + white.g * core,
                       warm.b * (glow * 0.7 + ray * 0.5 + halo * 0.5) + white.b * core};
            // Lens ghosts on the line from the sun through the picture's centre.
            for (const Ghost& g : ghosts) {
                // At t = 0.5 a ghost sits on the picture's centre (300, 300) and at t = 1 on the
                // point mirrored through it; t = 0.45 gives (315.5, 282.5).
                double gx = sx + (300 - sx) * 2 * g.t, gy = sy + (300 - sy) * 2 * g.t;
                double gd;
                double ex = x - gx, ey = y - gy;
                if (g.sides) {
                    double ang = std::atan2(ey, ex), seg = 2 * kPi / g.sides;
                    double local = std::remainder(ang, seg);
                    // Scales the distance by the angle within the current sector, so gd reaches
                    // g.r along a hexagon outline whose corners lie at g.r; zero sides gives a
                    // plain circle.
                    gd = std::hypot(ex, ey) * std::cos(local) / std::cos(seg / 2);
                } else {
                    gd = std::hypot(ex, ey);
                }
                // A fill that fades in from 0.6 r to full strength at the centre, plus a bright
                // rim about 2.5 pixels wide at r.
                double body = 0.16 * SmoothStep(g.r, g.r * 0.6, gd) +
                              0.1 * std::exp(-std::pow((gd - g.r) / 2.5, 2));
                sum.r += g.c.r * body;
                sum.g += g.c.g * body;
                sum.b += g.c.b * body;
            }
            out.SetPixel(x, y, ToColor(sum));
        }
    return out;
}

// Frame masks drawn over a photo with alpha blending: transparent in the middle.
TBitmap32 DrawFrameMask(int which) {
    // Mask 1 is 640 × 640, mask 2 is 640 × 644 and any other value gives 640 × 650.
    const int w = 640, h = which == 1 ? 640 : which == 2 ? 644 : 650;
    TBitmap32 out(w, h);
    auto edgeDistance = [&](double x, double y, double radius) {
        // Distance inside a rounded rectangle the size of the picture.
        double qx = std::max(radius - x, x - (w - radius)),
               qy = std::max(radius - y, y - (h - radius));
        // In a corner square this measures the distance to the rounding arc, so it turns negative
        // beyond the arc: with radius 120 the point (10, 10) gives 120 - 155.6 = -35.6.
        if (qx > 0 && qy > 0) return radius - std::hypot(qx, qy);
        return std::min({x, y, w - x, h - y});
    };
    if (which == 1) {
        // Soft vintage edges: sepia darkening that creeps in unevenly, with grain.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double d = edgeDistance(x + 0.5, y + 0.5, 120);
                double n = TileFbm(x, y, 640, 4, 4, 81);
                // The noise makes the darkening reach further in some places than in others, so
                // the edge is uneven.
                double reach = 70 + 60 * n;
                double t = 1 - SmoothStep(0, reach, d);
                double grain = TileNoise(x, y, 640, 160, 83);
                // t is 1 at the rim and 0 at `reach`; the power keeps the inner part faint, and
                // grain appears only where some darkening is present.
                double a = std::pow(t, 1.6) * 235 + (t > 0.05 ? 12 * grain : 0);
                Rgb c =
                    MixRgb(ToRgb(0xFF3A2412), ToRgb(0xFF7A5530), SmoothStep(0.2, 0.9, 1 - t) * 0.7);
                out.SetPixel(x, y, ToColor(c, a));
            }
    } else if (which == 2) {
        // Burnt corners: black char at the rim, a brown scorch, yellowed paper beyond.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double d = edgeDistance(x + 0.5, y + 0.5, 10);
                double cornerX = std::min(x, w - x) / double(w),
                       cornerY = std::min(y, h - y) / double(h);
                // The factor is 1 at the corners and about exp(-10) in the middle of a side, so
                // the extra 95 pixels of burn collect at the corners.
                double corner = std::exp(-(cornerX * cornerX + cornerY * cornerY) * 40);
                double n = TileFbm(x, y, 640, 5, 5, 91);
                double burn = 10 + 26 * n + 95 * corner * (0.6 + 0.8 * n);
                double e = d - burn;
                double a;
                Rgb c;
                // e is the distance past the burn line: char inside it, a 9-pixel brown scorch
                // whose alpha drops from 255 to 185, then paper tint fading out by about 200
                // pixels.
                if (e < 0) {
                    c = ToRgb(0xFF120A05);
                    a = 255;
                } else if (e < 9) {
                    double t = e / 9;
                    c = MixRgb(ToRgb(0xFF2A1406), ToRgb(0xFF8A4A16), t);
                    a = 255 - 70 * t;
                } else {
                    double t = SmoothStep(9, 60, e);
                    c = MixRgb(ToRgb(0xFF9A6A2A), ToRgb(0xFFC9A062), t);
                    a = (1 - t) * 170 + 16 * (1 - SmoothStep(60, 200, e));
                }
                out.SetPixel(x, y, ToColor(c, a));
            }
        ClampBlur(out, 1, 1);
    } else {
        // Rounded film border: black rim with rounded inner corners and a soft inner shade.
        const double rim = 26, radius = 46;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double px = x + 0.5, py = y + 0.5;
                // The same rounded-rectangle distance as edgeDistance, measured from the opening
                // inset by the rim, with inner corner radius 46.
                double qx = std::max(rim + radius - px, px - (w - rim - radius));
                double qy = std::max(rim + radius - py, py - (h - rim - radius));
                double inside; // distance inside the picture opening
                if (qx > 0 && qy > 0)
                    inside = radius - std::hypot(qx, qy);
                else
                    inside = std::min({px - rim, py - rim, w - rim - px, h - rim - py});
                double wobble = 0.8 * TileNoise(x, y, 640, 80, 97);
                double cover = Inside(inside - wobble);
                // The shade darkens the first 28 pixels of the opening only where the rim does not
                // already cover it, and the alpha takes the larger of the two.
                double shade = 90 * (1 - SmoothStep(0, 28, inside)) * (1 - cover);
                double a = std::max(cover * 255, shade);
                out.SetPixel(x, y, ToColor(ToRgb(0xFF0B0B0C), a));
            }
    }
    return out;
}

TBitmap32 DrawColorPicker() {
    // The left 168 columns hold the hues and the right 16 columns a grey strip.
    const int w = 184, h = 88, hues = 168;
    TBitmap32 out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c;
            if (x < hues) {
                // The hue steps by 1/168 per column, so x = 84 is hue 0.5, cyan.
                QColor hue = QColor::fromHsvF(float(x) / hues, 1.0f, 1.0f);
                Rgb pure{double(hue.red()), double(hue.green()), double(hue.blue())};
                double t = (y + 0.5) / h;
                // The upper half runs from white to the pure hue and the lower half from the pure
                // hue to black; using pixel centres keeps the first row from pure white and the
                // last from pure black.
                c = t < 0.5 ? MixRgb({255, 255, 255}, pure, t / 0.5)
                            : MixRgb(pure, {0, 0, 0}, (t - 0.5) / 0.5);
            } else {
                // The grey strip runs from white in row 0 to black in row 87, both ends included.
                double g = 255 * (1 - double(y) / (h - 1));
                c = {g, g, g};
            }
            out.SetPixel(x, y, ToColor(c));
        }
    return out;
}

} // namespace assetgen
