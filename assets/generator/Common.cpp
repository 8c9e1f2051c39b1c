/*
 * Builds the shared numeric and pixel toolkit of the asset generator. Lattice hashes feed smooth
 * value noise, noise octaves feed fBm fields, and box passes feed the blurs of float fields and
 * bitmaps. The remaining routines gradient-ramp, resample, composite and rotate bitmaps and encode
 * them to PNG, JPEG or 24-bit BMP bytes. Every periodic function wraps its lattice by the period,
 * so a tile of `size` pixels joins seamlessly with its copies.
 */
#include "Common.h"

#include "ImageIO.h"

namespace assetgen {

double TileNoise(double x, double y, int size, int period, std::uint32_t seed) {
    return TileNoise2(x, y, size, period, period, seed);
}

// Each octave doubles both periods through the shift and gets its own seed, so every layer still
// tiles over `size`; dividing by the summed amplitudes keeps the result in the range of one
// octave.
double TileFbm2(double x, double y, int size, int periodX, int periodY, int octaves,
                std::uint32_t seed, double gain) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp *
               TileNoise2(x, y, size, periodX << o, periodY << o, seed + 101u * std::uint32_t(o));
        norm += amp;
        amp *= gain;
    }
    return sum / norm;
}

// Maps the pixel position onto a lattice of periodX by periodY cells. For example, with size 256
// and periodX 8, x = 32 gives u = 1, and x = 256 gives u = 8, which Hash2 wraps back to column 0,
// so the right edge matches the left.
double TileNoise2(double x, double y, int size, int periodX, int periodY, std::uint32_t seed) {
    const int period = periodX;
    const int periodV = periodY;
    double u = x * periodX / size, v = y * periodY / size;
    int ix = int(std::floor(u)), iy = int(std::floor(v));
    double fx = u - ix, fy = v - iy;
    // Quintic fade (6t^5 - 15t^4 + 10t^3) has zero first and second derivatives at 0 and 1, which
    // hides the cell borders of the bilinear mix.
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    double sx = fade(fx), sy = fade(fy);
    double a = Hash2(ix, iy, period, periodV, seed), b = Hash2(ix + 1, iy, period, periodV, seed);
    double c = Hash2(ix, iy + 1, period, periodV, seed),
           d = Hash2(ix + 1, iy + 1, period, periodV, seed);
    return Mix(Mix(a, b, sx), Mix(c, d, sx), sy);
}

// With gain 0.5 and three octaves the amplitudes are 1, 0.5 and 0.25, so norm is 1.75, and the
// periods are basePeriod, 2x and 4x.
double TileFbm(double x, double y, int size, int basePeriod, int octaves, std::uint32_t seed,
               double gain) {
    double sum = 0, amp = 1, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TileNoise(x, y, size, period, seed + 101u * std::uint32_t(o));
        norm += amp;
        amp *= gain;
        period *= 2;
    }
    return sum / norm;
}

std::vector<float> FbmField(int size, int basePeriod, int octaves, std::uint32_t seed,
                            double gain) {
    // Row-major field with one value per pixel, index y * size + x.
    std::vector<float> f(std::size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            f[std::size_t(y) * size + x] =
                float(TileFbm(x, y, size, basePeriod, octaves, seed, gain));
    return f;
}

namespace {
// One horizontal box pass over `count` rows of `w` values with stride 1, wrapping or
// clamping at the ends.
template <typename T>
void BoxPass(T* line, int n, int radius, bool wrap, std::vector<double>& tmp) {
    // A copy is needed because the loop overwrites `line` while the window still reads source
    // values on both sides of i.
    tmp.assign(line, line + n);
    double sum = 0;
    auto at = [&](int i) {
        // The double modulo maps negative indices too, e.g. i = -1 with n = 8 gives 7; clamping
        // instead repeats the end values.
        if (wrap) return tmp[std::size_t(((i % n) + n) % n)];
        return tmp[std::size_t(std::clamp(i, 0, n - 1))];
    };
    for (int i = -radius; i <= radius; ++i)
        sum += at(i);
    // Sliding-window mean: the sum is primed with 2r+1 values and then updated by one add and one
    // subtract per step. For example, r = 2 averages five values, each weighted 0.2.
    double k = 1.0 / (2 * radius + 1);
    for (int i = 0; i < n; ++i) {
        line[i] = T(sum * k);
        sum += at(i + radius + 1) - at(i - radius);
    }
}
} // namespace

// Each pass blurs every row and then every column, copying columns through `col` so BoxPass can
// work on contiguous data. Repeated passes soften the box shape; a radius of zero or below, or
// zero passes, leaves the field unchanged.
void WrapBlur(std::vector<float>& field, int w, int h, int radius, int passes) {
    if (radius <= 0) return;
    std::vector<double> tmp;
    std::vector<float> col(static_cast<std::size_t>(h));
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < h; ++y)
            BoxPass(field.data() + std::size_t(y) * w, w, radius, true, tmp);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                col[std::size_t(y)] = field[std::size_t(y) * w + x];
            BoxPass(col.data(), h, radius, true, tmp);
            for (int y = 0; y < h; ++y)
                field[std::size_t(y) * w + x] = col[std::size_t(y)];
        }
    }
}

namespace {
void BlurBitmap(TBitmap32& b, int radius, int passes, bool wrap) {
    if (radius <= 0 || b.Empty()) return;
    int w = b.Width(), h = b.Height();
    // Blur premultiplied channels so transparent pixels do not bleed their colour.
    std::vector<float> ch[4];
    for (auto& c : ch)
        c.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < b.PixelCount(); ++i) {
        TColor32 c = b.Bits()[i];
        float a = pixmora::AlphaComponent(c) / 255.f;
        // Alpha stays in 0..255, while the colours are multiplied by alpha as a fraction, so a
        // fully transparent pixel contributes no colour at all.
        ch[0][i] = pixmora::AlphaComponent(c);
        ch[1][i] = pixmora::RedComponent(c) * a;
        ch[2][i] = pixmora::GreenComponent(c) * a;
        ch[3][i] = pixmora::BlueComponent(c) * a;
    }
    std::vector<double> tmp;
    std::vector<float> col(static_cast<std::size_t>(h));
    for (auto& f : ch)
        for (int p = 0; p < passes; ++p) {
            for (int y = 0; y < h; ++y)
                BoxPass(f.data() + std::size_t(y) * w, w, radius, wrap, tmp);
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < h; ++y)
                    col[std::size_t(y)] = f[std::size_t(y) * w + x];
                BoxPass(col.data(), h, radius, wrap, tmp);
                for (int y = 0; y < h; ++y)
                    f[std::size_t(y) * w + x] = col[std::size_t(y)];
            }
        }
    for (std::size_t i = 0; i < b.PixelCount(); ++i) {
        double a = ch[0][i];
        // Undoes the premultiplication; near-zero alpha skips the division, so such pixels come
        // out black with alpha rounded to 0 instead of taking amplified noise.
        double k = a > 0.01 ? 255.0 / a : 0;
        b.Bits()[i] = pixmora::Color32(Clamp8(ch[1][i] * k), Clamp8(ch[2][i] * k),
                                       Clamp8(ch[3][i] * k), Clamp8(a));
    }
}
} // namespace

void WrapBlur(TBitmap32& b, int radius, int passes) {
    BlurBitmap(b, radius, passes, true);
}
void ClampBlur(TBitmap32& b, int radius, int passes) {
    BlurBitmap(b, radius, passes, false);
}

// Stops must be non-empty and ascending; t outside them takes the end colour. Two stops at the
// same position give a hard edge without dividing by zero, because reaching index i already needs
// t above the earlier position. For example, with stops (0, black) and (1, white), t = 0.25 gives
// k = 0.25.
Rgb Ramp(const std::vector<std::pair<double, TColor32>>& stops, double t) {
    if (t <= stops.front().first) return ToRgb(stops.front().second);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            double k = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            return MixRgb(ToRgb(stops[i - 1].second), ToRgb(stops[i].second), k);
        }
    }
    return ToRgb(stops.back().second);
}

TBitmap32 Downsample(const TBitmap32& src, int factor) {
    // Integer division drops leftover edge pixels: a width of 257 with factor 2 gives 128 columns,
    // and the last column is ignored.
    int w = src.Width() / factor, h = src.Height() / factor;
    TBitmap32 out(w, h);
    double n = double(factor) * factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0, r = 0, g = 0, bl = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    TColor32 c = src.Pixel(x * factor + i, y * factor + j);
                    double ca = pixmora::AlphaComponent(c);
                    a += ca;
                    // Colours are weighted by alpha, so transparent samples do not darken the
                    // average; alpha itself is the plain mean over factor squared samples.
                    r += pixmora::RedComponent(c) * ca;
                    g += pixmora::GreenComponent(c) * ca;
                    bl += pixmora::BlueComponent(c) * ca;
                }
            double k = a > 0 ? 1.0 / a : 0;
            out.SetPixel(
                x, y,
                pixmora::Color32(Clamp8(r * k), Clamp8(g * k), Clamp8(bl * k), Clamp8(a / n)));
        }
    return out;
}

TBitmap32 Resize(const TBitmap32& src, int w, int h) {
    // Scaling the premultiplied form keeps colour from transparent pixels out of the filtered
    // result; the scaled image is then converted back to straight ARGB to match TBitmap32 rows.
    QImage in =
        Wrap(const_cast<TBitmap32&>(src)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage scaled = in.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    TBitmap32 out(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const TColor32*>(scaled.constScanLine(y));
        std::copy(row, row + w, out.ScanLine(y));
    }
    return out;
}

// Standard straight-alpha "over" operator. Pixels of `top` that land outside `bottom` are skipped,
// so negative or large offsets are allowed. For example, with ta = 0.5 and ba = 1, oa = 1 and each
// channel is half top, half bottom.
void BlendOver(TBitmap32& bottom, const TBitmap32& top, int ox, int oy) {
    for (int y = 0; y < top.Height(); ++y) {
        int by = oy + y;
        if (by < 0 || by >= bottom.Height()) continue;
        for (int x = 0; x < top.Width(); ++x) {
            int bx = ox + x;
            if (bx < 0 || bx >= bottom.Width()) continue;
            TColor32 t = top.Pixel(x, y), b = bottom.Pixel(bx, by);
            double ta = pixmora::AlphaComponent(t) / 255.0, ba = pixmora::AlphaComponent(b) / 255.0;
            double oa = ta + ba * (1 - ta);
            // Both inputs fully transparent: writes 0 instead of dividing by zero.
            if (oa <= 0) {
                bottom.SetPixel(bx, by, 0);
                continue;
            }
            auto ch = [&](int shift) {
                double tc = (t >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
                return (tc * ta + bc * ba * (1 - ta)) / oa;
            };
            bottom.SetPixel(
                bx, by,
                pixmora::Color32(Clamp8(ch(16)), Clamp8(ch(8)), Clamp8(ch(0)), Clamp8(oa * 255)));
        }
    }
}

TBitmap32 RotateCW(const TBitmap32& src) {
    // Width and height swap. Source (x, y) goes to (H-1-y, x), so the top-left pixel lands in the
    // top-right corner.
    TBitmap32 out(src.Height(), src.Width());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            out.SetPixel(src.Height() - 1 - y, x, src.Pixel(x, y));
    return out;
}

Bytes EncodePng(const TBitmap32& b) {
    return pixmora::EncodePng(b);
}

Bytes EncodeJpeg(const TBitmap32& b, int quality) {
    return pixmora::EncodeJpeg(b, quality);
}

Bytes EncodeBmp24(const TBitmap32& b) {
    // Bottom-up rows of blue, green, red, each row padded to four bytes.
    int w = b.Width(), h = b.Height();
    // Rounds up to a multiple of four, e.g. width 5 gives 15 bytes padded to 16. The 54 bytes are
    // the 14-byte file header plus the 40-byte info header.
    int stride = (w * 3 + 3) & ~3;
    std::uint32_t imageSize = std::uint32_t(stride * h), fileSize = 54 + imageSize;
    Bytes out;
    auto u16 = [&](std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(fileSize);
    u32(0);
    u32(54);
    u32(40);
    u32(std::uint32_t(w));
    // A positive height marks bottom-up row order, which the loop below writes.
    u32(std::uint32_t(h));
    u16(1);
    u16(24);
    u32(0);
    u32(imageSize);
    // Horizontal and vertical resolution in pixels per metre; the next two fields leave the
    // palette counts at zero.
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = h - 1; y >= 0; --y) {
        const TColor32* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Only blue, green and red are written; alpha is dropped.
            out.push_back(pixmora::BlueComponent(row[x]));
            out.push_back(pixmora::GreenComponent(row[x]));
            out.push_back(pixmora::RedComponent(row[x]));
        }
        for (int p = w * 3; p < stride; ++p)
            out.push_back(0);
    }
    return out;
}

} // namespace assetgen
