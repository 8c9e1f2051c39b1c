#pragma once
// Shared tools of the asset generator: deterministic random numbers, tileable noise,
// pixel helpers and encoders. Everything here must give the same bytes on every run.
#include "Bitmap32.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

using pixmora::TBitmap32;
using pixmora::TColor32;
using Bytes = std::vector<std::uint8_t>;

// The generated files: path inside the pack (or file name) → content.
using FileMap = std::map<std::string, Bytes>;

constexpr double kPi = 3.14159265358979323846;

// SplitMix64: small, fast and identical everywhere (std distributions are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Int(int lo, int hi) { return lo + int(Next() % std::uint64_t(hi - lo + 1)); }
    double Gauss() {
        double u = std::max(Uniform(), 1e-12), v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * kPi * v);
    }

private:
    std::uint64_t state_;
};

// Lattice hash in [0, 1) for integer coordinates, wrapped by the period so that the
// noise built on it tiles.
inline double Hash2(int x, int y, int periodX, int periodY, std::uint32_t seed) {
    x %= periodX;
    if (x < 0) x += periodX;
    y %= periodY;
    if (y < 0) y += periodY;
    std::uint32_t h =
        std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return double(h & 0xFFFFFF) / double(0x1000000);
}
inline double Hash2(int x, int y, int period, std::uint32_t seed) {
    return Hash2(x, y, period, period, seed);
}

// Smooth value noise with period `period` cells over a tile of `size` pixels:
// noise(x + size, y) == noise(x, y).
double TileNoise(double x, double y, int size, int period, std::uint32_t seed);
// Value noise with different periods across and down (streaks, fibres, grain).
double TileNoise2(double x, double y, int size, int periodX, int periodY, std::uint32_t seed);
double TileFbm2(double x, double y, int size, int periodX, int periodY, int octaves,
                std::uint32_t seed, double gain = 0.5);
// Sum of octaves of TileNoise, normalised to about [0, 1].
double TileFbm(double x, double y, int size, int basePeriod, int octaves, std::uint32_t seed,
               double gain = 0.5);

// A grey field of fBm values for a whole tile.
std::vector<float> FbmField(int size, int basePeriod, int octaves, std::uint32_t seed,
                            double gain = 0.5);

// Box blur with wrap-around edges (for tiles), radius in pixels, on a float field.
void WrapBlur(std::vector<float>& field, int w, int h, int radius, int passes = 3);
// The same on the colour and alpha channels of a bitmap.
void WrapBlur(TBitmap32& bitmap, int radius, int passes = 3);
// Box blur that clamps at the edges.
void ClampBlur(TBitmap32& bitmap, int radius, int passes = 3);

inline std::uint8_t Clamp8(double v) {
    return std::uint8_t(std::clamp(std::lround(v), 0l, 255l));
}
inline double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double SmoothStep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Coverage of a signed distance (negative inside) for a soft one-pixel edge.
inline double Inside(double d) {
    return std::clamp(0.5 - d, 0.0, 1.0);
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb ToRgb(TColor32 c) {
    return {double(pixmora::RedComponent(c)), double(pixmora::GreenComponent(c)),
            double(pixmora::BlueComponent(c))};
}
inline Rgb MixRgb(Rgb a, Rgb b, double t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}
inline Rgb Scale(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline TColor32 ToColor(Rgb c, double alpha = 255) {
    return pixmora::Color32(Clamp8(c.r), Clamp8(c.g), Clamp8(c.b), Clamp8(alpha));
}
// Colour of a gradient given as (position, colour) stops in ascending order.
Rgb Ramp(const std::vector<std::pair<double, TColor32>>& stops, double t);

// A QImage sharing the bitmap's pixels, for drawing with QPainter.
inline QImage Wrap(TBitmap32& b) {
    return QImage(reinterpret_cast<uchar*>(b.Bits()), b.Width(), b.Height(), b.Width() * 4,
                  QImage::Format_ARGB32);
}
// Painter on a premultiplied copy is what QPainter blends best; this helper draws
// with a callback into a premultiplied image and converts back.
template <typename F> void Paint(TBitmap32& b, F&& draw) {
    QImage image = Wrap(b).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < b.Height(); ++y) {
        const auto* row = reinterpret_cast<const TColor32*>(image.constScanLine(y));
        std::copy(row, row + b.Width(), b.ScanLine(y));
    }
}
// Draws the painting callback nine times, shifted by the tile size, so shapes that
// cross an edge come back on the other side.
template <typename F> void PaintWrapped(TBitmap32& b, F&& draw) {
    Paint(b, [&](QPainter& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                p.save();
                p.translate(dx * b.Width(), dy * b.Height());
                draw(p);
                p.restore();
            }
    });
}

// Downscales by an integer factor with a box filter (supersampled drawing).
TBitmap32 Downsample(const TBitmap32& src, int factor);
// Resamples to any size with bilinear filtering over a box prefilter.
TBitmap32 Resize(const TBitmap32& src, int w, int h);

// Alpha-blends `top` over `bottom` at (x, y).
void BlendOver(TBitmap32& bottom, const TBitmap32& top, int x, int y);
// Turns the bitmap by 90 degrees clockwise.
TBitmap32 RotateCW(const TBitmap32& src);

Bytes EncodePng(const TBitmap32& b);
Bytes EncodeJpeg(const TBitmap32& b, int quality);
Bytes EncodeBmp24(const TBitmap32& b);

inline QColor QC(TColor32 c) {
    return QColor::fromRgba(c);
}

} // namespace assetgen
