/*
 * Shades an image as lit relief. The selected channel (0 red, 1 green, 2 blue, any other value
 * intensity) over each 3 × 3 neighbourhood gives a surface gradient, and the dot product of its
 * normal with a light set by Azimuth and Elevation in degrees gives a shade. Execute reads only
 * from a copy with repeated edge rows, so ParallelRows can compute rows independently and write
 * them straight into the image. Emboss mode writes grey shades; the other mode scales a
 * neighbour's colour. Alpha is kept.
 */
#include "Emboss.h"

#include "ColorSpace.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pixmora {

namespace {

int ChannelValue(TColor32 c, int channel) {
    switch (channel) {
    case 0:
        return RedComponent(c);
    case 1:
        return GreenComponent(c);
    case 2:
        return BlueComponent(c);
    default:
        return Intensity(c);
    }
}

} // namespace

void TgmEmbossFilter::Execute(TBitmap32& image) const {
    const int w = image.Width(), h = image.Height();
    // Images with fewer than three rows are left untouched; widths under 3 skip the inner loop.
    if (w <= 0 || h < 3) return;
    const double toRad = std::numbers::pi / 180.0;
    const double az = Azimuth * toRad, el = Elevation * toRad;
    const double lx = std::cos(az) * std::cos(el) * 255.9;
    const double ly = std::sin(az) * std::cos(el) * 255.9;
    const double lz = std::sin(el) * 255.9;
    // Depth below 1 counts as 1. A larger Depth shortens the normal's z part and deepens the
    // relief: Depth 1 gives 1530, Depth 10 gives 153.
    const double nz = 1530.0 / std::max<int>(Depth, 1);
    const double nz2 = nz * nz;
    const double nzlz = nz * lz;
    // A flat neighbourhood has normal (0, 0, nz), whose shade is lz. For example, elevation 30°
    // gives 0.5 × 255.9 = 127.95, which rounds to 128.
    const int flat = Clamp255(int(std::nearbyint(lz)));
    const bool emboss = EmbossFunction == 1;

    // The copy's edge rows repeat their inner neighbours, so rows 0 and 1 (and the last
    // two) read the same three rows.
    TBitmap32 copy = image;
    std::copy_n(copy.ScanLine(1), w, copy.ScanLine(0));
    std::copy_n(copy.ScanLine(h - 2), w, copy.ScanLine(h - 1));

    ParallelRows(h, w, [&](int y) {
        const int mid = std::clamp(y, 1, h - 2);
        const TColor32* rows[3] = {copy.ScanLine(mid - 1), copy.ScanLine(mid),
                                   copy.ScanLine(mid + 1)};
        // Each thread reuses one scratch buffer across its rows instead of allocating one per row.
        thread_local std::vector<int> values;
        values.resize(std::size_t(3) * w);
        for (int r = 0; r < 3; ++r)
            for (int x = 0; x < w; ++x)
                values[std::size_t(r) * w + x] = ChannelValue(rows[r][x], Channel);
        const int* up = values.data();
        const int* md = up + w;
        const int* dn = md + w;
        TColor32* out = image.ScanLine(y);
        for (int x = 1; x < w - 1; ++x) {
            // These are unweighted column and row differences, each within ±765.
            const int nx = up[x - 1] + md[x - 1] + dn[x - 1] - up[x + 1] - md[x + 1] - dn[x + 1];
            const int ny = dn[x - 1] + dn[x] + dn[x + 1] - up[x - 1] - up[x] - up[x + 1];
            int shade;
            if (nx == 0 && ny == 0) {
                shade = flat;
            } else {
                const double ndotl = std::nearbyint(nx * lx + ny * ly + nzlz);
                // A surface facing away from the light is black; otherwise the rounded dot product
                // is divided by the normal's length.
                shade = ndotl < 0 ? 0
                                  : Clamp255(int(std::nearbyint(
                                        ndotl / std::sqrt(double(nx * nx + ny * ny) + nz2))));
            }
            // Alpha is read before the pixel is overwritten, while colour reads come from the
            // copy.
            const TColor32 alpha = out[x] & 0xFF000000u;
            if (emboss) {
                out[x] = alpha | TColor32(shade) * 0x010101u;
            } else {
                // Colour mode scales the copy's pixel from the row above by shade/256, so even
                // shade 255 keeps slightly less than the full colour.
                const TColor32 t = rows[0][x];
                out[x] = alpha | Color32(std::uint8_t(RedComponent(t) * shade / 256),
                                         std::uint8_t(GreenComponent(t) * shade / 256),
                                         std::uint8_t(BlueComponent(t) * shade / 256), 0);
            }
        }
        // The inner loop skips the first and last columns. In emboss mode they turn grey from
        // their own intensity; in colour mode they keep their pixels.
        if (emboss) {
            for (int x : {0, w - 1})
                out[x] = (out[x] & 0xFF000000u) | TColor32(Intensity(out[x])) * 0x010101u;
        }
    });
    image.Changed();
}

} // namespace pixmora
