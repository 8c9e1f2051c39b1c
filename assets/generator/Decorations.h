#pragma once
// Drawing kit of the decoration packs: pictures with alpha that a user lays over a
// portrait. Every picture is vector art drawn with QPainter on a transparent canvas
// and given a soft drop shadow, so it sits on a photo instead of floating flat.
#include "Common.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace assetgen {

using DrawFn = std::function<void(QPainter&)>;

struct Shadow {
    double dx = 0, dy = 5; // offset, pixels
    int blur = 5;          // box radius, three passes
    double opacity = 0.32; // 0: no shadow (soft make-up patches)
};

// One picture of a pack: its size and how it is drawn.
struct Decoration {
    int width = 0, height = 0;
    DrawFn draw;
    Shadow shadow;
    int soften = 0; // blur radius for make-up that must have no hard edge
};

struct DecorationPack {
    std::string name;
    std::vector<Decoration> pictures;
};

// The 22 packs in the order of the picture list, and the rendered picture.
std::vector<DecorationPack> DecorationPacks();
TBitmap32 RenderDecoration(const Decoration& d);

// Pack groups, one file each.
void FacePacks(std::vector<DecorationPack>& packs); // Blush .. Pupil
void HeadPacks(std::vector<DecorationPack>& packs); // Glasses, Hat, crowns, wigs...
void WearPacks(std::vector<DecorationPack>& packs); // Necklace, Muffler, Earrings...
void FunPacks(std::vector<DecorationPack>& packs);  // Spoof, FunnyObject, Carton...

// Background pictures of the free collage, as (name, JPEG bytes).
std::vector<std::pair<std::string, std::function<TBitmap32()>>> BackgroundPictures();

// ---- small helpers for the drawing code.
inline QColor Hex(unsigned rgb, int alpha = 255) {
    QColor c(QRgb(rgb & 0xFFFFFF));
    c.setAlpha(alpha);
    return c;
}
// Lighter (k > 1) or darker (k < 1) in value, keeping the hue.
inline QColor Tone(const QColor& c, double k) {
    return k >= 1 ? c.lighter(int(k * 100)) : c.darker(int(100 / k));
}
inline QColor MixColor(unsigned a, unsigned b, double t = 0.5) {
    const QColor x = Hex(a), y = Hex(b);
    return QColor(int(Mix(x.red(), y.red(), t)), int(Mix(x.green(), y.green(), t)),
                  int(Mix(x.blue(), y.blue(), t)));
}
inline QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}
using Stops = std::initializer_list<std::pair<double, QColor>>;
inline QLinearGradient Linear(QPointF a, QPointF b, Stops stops) {
    QLinearGradient g(a, b);
    for (auto& [t, c] : stops)
        g.setColorAt(t, c);
    return g;
}
inline QRadialGradient Radial(QPointF c, double r, Stops stops, QPointF focus = {-1e9, -1e9}) {
    QRadialGradient g(c, r, focus.x() < -1e8 ? c : focus);
    for (auto& [t, col] : stops)
        g.setColorAt(t, col);
    return g;
}
// A metal or satin body: dark edge, mid, light band, mid (top to bottom of `r`).
QLinearGradient Sheen(const QRectF& r, const QColor& base, bool vertical = true);
// A soft white highlight clipped to `shape`, an ellipse centred at `at`.
void Highlight(QPainter& p, const QPainterPath& shape, QPointF at, QSizeF size, int alpha = 150);
// A glossy sphere (bead, pearl, gem) lit from the upper left.
void Bead(QPainter& p, QPointF c, double r, const QColor& color, double gloss = 1.0);
// A faceted gem seen from above.
void Gem(QPainter& p, QPointF c, double r, const QColor& color, int sides = 8);
// A five-pointed (or n-pointed) star outline.
QPainterPath StarPath(QPointF c, double outer, double inner, int points = 5, double turn = -90);
// A heart in the box.
QPainterPath HeartPath(const QRectF& box);
// A flower of `petals` ellipses round the centre.
void SimpleFlower(QPainter& p, QPointF c, double r, const QColor& petal, const QColor& heart,
                  int petals = 5);

} // namespace assetgen
