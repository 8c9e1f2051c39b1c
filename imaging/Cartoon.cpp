/*
 * Darkens edges and dark detail by comparing a narrow (radius 1) and a wide (MaskRadius) recursive
 * Gaussian blur of the lightness, keeping hue and saturation. A column pass over blocks of eight
 * columns blurs red, green and blue and stores each result's lightness in two byte maps. A row
 * pass then blurs each map in place and histograms the narrow/wide ratios per group of rows. The
 * merged histogram picks the ramp, a 256 × 256 table gives each lightness pair its new value, and
 * HslIntRelightRow writes it back.
 */
#include "Cartoon.h"

#include "GaussianBlur.h"
#include "ParallelRows.h"
#include "PixelKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixmora {

namespace {

// Nearest integer, ties to even (what nearbyint gives in the default rounding mode), for
// |v| < 2^51: adding 1.5·2^52 leaves no bits below the units.
inline int Rnd(double v) {
    // Example: Rnd(2.5) = 2 and Rnd(3.5) = 4.
    return int((v + 6755399441055744.0) - 6755399441055744.0);
}
inline int Limit(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline int Lightness(int r, int g, int b) {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Example: max 255 and min 0 give 127.5, which rounds to the even 128.
    return Rnd((mx + mn) / 2.0);
}

// np, nm, dp, dm, bdp, bdm: five each, in the order the line kernel reads them.
using TCoefficients = std::array<double, 30>;

// The radius becomes a σ through GimpGaussianStdDev, and FindConstants fills the thirty entries
// five at a time in the TCoefficients order.
TCoefficients CoefficientsFor(double radius) {
    TCoefficients k;
    const std::span<double> all(k);
    FindConstants(all.subspan(0, 5), all.subspan(5, 5), all.subspan(10, 5), all.subspan(15, 5),
                  all.subspan(20, 5), all.subspan(25, 5), GimpGaussianStdDev(radius));
    return k;
}

// Columns per block of the vertical pass (three lanes each) and rows per group of the
// horizontal pass (one lane each): lane counts the line kernel takes.
constexpr int kBlockColumns = 8;
constexpr int kGroupRows = 16;

// The ramp from a histogram of the ratios below 1.
double ChooseRamp(const long long* bins, long long count, double blackFraction) {
    // A black fraction of 0 or an empty histogram gives ramp 1. Otherwise the first bin whose
    // running share exceeds blackFraction decides: 10 % in bin 0 and 15 % in bin 1 with fraction
    // 0.2 stops at bin 1, giving 0.99. The loop ends without returning only when blackFraction is
    // at least 1, which gives 0.
    if (blackFraction == 0 || count == 0) return 1.0;
    long long sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += bins[i];
        if (blackFraction < double(sum) / double(count)) return 1 - i / 100.0;
    }
    return 0;
}

// The histogram bin of L1/L2 for every pair (index L1·256 + L2), -1 where it counts not.
const std::array<std::int8_t, 65536>& RatioBins() {
    // Built once, on the first call, and shared by every later Execute.
    static const std::array<std::int8_t, 65536> bins = [] {
        std::array<std::int8_t, 65536> b;
        for (int l1 = 0; l1 < 256; ++l1)
            for (int l2 = 0; l2 < 256; ++l2) {
                // A pair with L2 = 0 counts as ratio 1 and is marked -1, like the pairs Ramp
                // skips. int(100·q) truncates, so q = 0.999 lands in bin 99, and every bin fits an
                // int8.
                const double q = l2 == 0 ? 1.0 : double(l1) / double(l2);
                b[std::size_t(l1 * 256 + l2)] = q < 1 ? std::int8_t(int(100 * q)) : std::int8_t(-1);
            }
        return b;
    }();
    return bins;
}

} // namespace

int LightnessInt(int r, int g, int b) {
    return Lightness(r, g, b);
}

THslInt RgbToHslInt(int r, int g, int b) {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2.0;
    if (mx == mn) return {0, 0, Rnd(l)};
    const double d = mx - mn;
    // Example: pure red (255, 0, 0) gives l = 127.5 < 128, so s = 255 · 255 / 255 = 255 and h = 0,
    // which rounds to {0, 255, 128}.
    const double s = l < 128 ? 255.0 * d / (mx + mn) : 255.0 * d / (511 - mx - mn);
    double h;
    if (r == mx)
        h = 42.5 * ((g - b) / d);
    else if (g == mx)
        h = 42.5 * (2 + (b - r) / d);
    else
        h = 42.5 * (4 + (r - g) / d);
    // Wraps hue back into 0…255; only the red-max branch can go negative.
    if (h < 0)
        h += 255;
    else if (h > 255)
        h -= 255;
    return {Rnd(h), Rnd(s), Rnd(l)};
}

void HslToRgbInt(int h, int s, int l, int& r, int& g, int& b) {
    if (s == 0) {
        r = g = b = l;
        return;
    }
    // m2 and m1 are the HSL helper values on a 0…1 scale, derived from byte-scale l and s.
    const double m2 = l >= 128 ? (l + s - l * s / 255.0) / 255.0 : l * (s + 255) / 65025.0;
    const double m1 = l / 127.5 - m2;
    auto value = [&](double x) {
        if (x > 255)
            x -= 255;
        else if (x < 0)
            x += 255;
        double v;
        if (x < 42.5)
            v = m1 + (m2 - m1) * x / 42.5;
        else if (x < 127.5)
            v = m2;
        else if (x < 170)
            v = m1 + (m2 - m1) * (170 - x) / 42.5;
        else
            v = m1;
        return Rnd(255 * v);
    };
    // The red and blue curves are offset by 85, a third of the 255-step hue circle, and the value
    // lambda wraps them once.
    r = value(h + 85);
    g = value(h);
    b = value(h - 85);
}

void FindConstants(std::span<double> n_p, std::span<double> n_m, std::span<double> d_p,
                   std::span<double> d_m, std::span<double> bd_p, std::span<double> bd_m,
                   double sigma) {
    const std::span<double> arrays[] = {n_p, n_m, d_p, d_m, bd_p, bd_m};
    const char* names[] = {"n_p", "n_m", "d_p", "d_m", "bd_p", "bd_m"};
    // Every length is checked before anything is written, so a throw leaves all six arrays
    // untouched.
    for (int i = 0; i < 6; ++i)
        if (arrays[i].size() < 5)
            throw std::invalid_argument(std::string("Error -- FindConstants(), length of array ") +
                                        names[i] + " is less than 5.");
    const TgmIirCoefficients c = GimpIirCoefficients(sigma);
    for (int i = 0; i < 5; ++i) {
        n_p[i] = c.np[i];
        n_m[i] = c.nm[i];
        d_p[i] = c.dp[i];
        d_m[i] = c.dp[i];
        bd_p[i] = c.bdp[i];
        bd_m[i] = c.bdm[i];
    }
}

double TCartoonFilter::Ramp(std::span<const std::uint8_t> narrow,
                            std::span<const std::uint8_t> wide, double blackFraction) {
    // This is the same histogram Execute builds per row group, here over flat spans. Pixels with
    // wide 0 are skipped, and narrow must be at least as long as wide.
    long long bins[100] = {};
    long long count = 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == 0) continue;
        const double q = double(narrow[i]) / double(wide[i]);
        if (q < 1) {
            ++bins[int(100 * q)];
            ++count;
        }
    }
    return ChooseRamp(bins, count, blackFraction);
}

double TCartoonFilter::Multiplier(double q, double ramp) const {
    // Below the threshold the multiplier falls linearly to 0 over ramp. With threshold 1 and ramp
    // 0.5, q = 0.8 gives (0.5 − 0.2)/0.5 = 0.6, and q = 0.4 caps the gap at 0.5 and gives 0. Ramp
    // 0 returns 0 without dividing.
    if (q >= Threshold) return 1.0;
    if (ramp == 0) return 0;
    return (ramp - std::min(Threshold - q, ramp)) / ramp;
}

void TCartoonFilter::Execute(TBitmap32* image) const {
    if (!image || image->Empty()) return;
    const int w = image->Width(), h = image->Height();
    // The narrow blur always uses radius 1; only the wide one follows MaskRadius.
    const TCoefficients narrowK = CoefficientsFor(1.0), wideK = CoefficientsFor(MaskRadius);
    // Every entry of both maps is written before it is read.
    const std::unique_ptr<std::uint8_t[]> narrowMap(new std::uint8_t[image->PixelCount()]),
        wideMap(new std::uint8_t[image->PixelCount()]);
    std::uint8_t* const narrow = narrowMap.get();
    std::uint8_t* const wide = wideMap.get();

    // Columns, a block at a time: both blurs of red, green and blue, and the lightness
    // of each result. Lanes of missing columns in the last block run on zeros.
    constexpr int kLanes = 3 * kBlockColumns;
    // Rounds up: a width of 20 gives 3 blocks, and the last has 4 real columns.
    const int blocks = (w + kBlockColumns - 1) / kBlockColumns;
    ParallelRows(blocks, h * kBlockColumns, [&](int block) {
        const int x0 = block * kBlockColumns, cols = std::min(kBlockColumns, w - x0);
        // The buffers are per thread and reused by each block that thread runs; the resize keeps
        // them at h rows of 24 lanes.
        thread_local std::vector<double> x, out;
        x.resize(std::size_t(h) * kLanes);
        out.resize(x.size());
        for (int i = 0; i < h; ++i) {
            const TColor32* row = image->ScanLine(i) + x0;
            double* xi = x.data() + std::size_t(i) * kLanes;
            for (int c = 0; c < cols; ++c)
                for (int ch = 0; ch < 3; ++ch)
                    xi[3 * c + ch] = double((row[c] >> (16 - 8 * ch)) & 255);
            std::fill(xi + 3 * cols, xi + kLanes, 0.0);
        }
        // The same gathered columns feed both blurs: b = 0 uses the narrow coefficients into
        // narrow, b = 1 the wide ones into wide.
        for (int b = 0; b < 2; ++b) {
            pixelkernels::IirLines((b == 0 ? narrowK : wideK).data(), x.data(), out.data(), h,
                                   kLanes);
            std::uint8_t* map = (b == 0 ? narrow : wide) + x0;
            for (int i = 0; i < h; ++i) {
                const double* o = out.data() + std::size_t(i) * kLanes;
                for (int c = 0; c < cols; ++c)
                    map[std::size_t(i) * w + c] = std::uint8_t(Lightness(
                        Limit(Rnd(o[3 * c])), Limit(Rnd(o[3 * c + 1])), Limit(Rnd(o[3 * c + 2]))));
            }
        }
    });

    // Rows, a group at a time: each map blurred along its rows with its own coefficients;
    // then the group's share of the ramp histogram.
    const int groups = (h + kGroupRows - 1) / kGroupRows;
    std::vector<std::array<long long, 100>> groupBins(static_cast<std::size_t>(groups));
    const std::array<std::int8_t, 65536>& ratioBins = RatioBins();
    ParallelRows(groups, w * kGroupRows, [&](int group) {
        // The last group can hold fewer than 16 rows; its missing lanes are filled with zeros
        // below.
        const int y0 = group * kGroupRows, rows = std::min(kGroupRows, h - y0);
        thread_local std::vector<double> x, out;
        x.resize(std::size_t(w) * kGroupRows);
        out.resize(x.size());
        for (int b = 0; b < 2; ++b) {
            std::uint8_t* map = (b == 0 ? narrow : wide) + std::size_t(y0) * w;
            for (int i = 0; i < w; ++i) {
                double* xi = x.data() + std::size_t(i) * kGroupRows;
                // Transposes the group: pixel column i becomes line i, and row r of the group
                // becomes lane r.
                for (int r = 0; r < kGroupRows; ++r)
                    xi[r] = r < rows ? map[std::size_t(r) * w + i] : 0.0;
            }
            pixelkernels::IirLines((b == 0 ? narrowK : wideK).data(), x.data(), out.data(), w,
                                   kGroupRows);
            for (int i = 0; i < w; ++i) {
                const double* o = out.data() + std::size_t(i) * kGroupRows;
                for (int r = 0; r < rows; ++r)
                    map[std::size_t(r) * w + i] = std::uint8_t(Limit(Rnd(o[r])));
            }
        }
        // Each group counts into its own bins, so no counters are shared between threads; they are
        // summed after the pass.
        std::array<long long, 100>& bins = groupBins[std::size_t(group)];
        bins.fill(0);
        const std::size_t from = std::size_t(y0) * w, to = from + std::size_t(rows) * w;
        for (std::size_t i = from; i < to; ++i) {
            // Both maps are final for these rows here, because both blurs of this group finished
            // in the loop above.
            const int bin = ratioBins[std::size_t(narrow[i]) * 256 + wide[i]];
            if (bin >= 0) ++bins[std::size_t(bin)];
        }
    });

    long long bins[100] = {};
    long long count = 0;
    for (const auto& g : groupBins)
        for (int i = 0; i < 100; ++i) {
            bins[i] += g[std::size_t(i)];
            count += g[std::size_t(i)];
        }
    const double ramp = ChooseRamp(bins, count, BlackFraction);

    // The new lightness of every pair whose wide lightness is not 0.
    std::array<std::uint8_t, 65536> lightness;
    for (int l1 = 0; l1 < 256; ++l1)
        for (int l2 = 1; l2 < 256; ++l2) {
            // Example: l1 = 60 and l2 = 100 with threshold 1 and ramp 0.5 give m = (0.5 − 0.4)/0.5
            // = 0.2, so the new lightness is 12. Entries with l2 = 0 are never read.
            const double m = Multiplier(double(l1) / double(l2), ramp);
            lightness[std::size_t(l1 * 256 + l2)] =
                std::uint8_t(Rnd(std::clamp(l1 * m, 0.0, 255.0)));
        }

    // The multiplier carries over pixels whose wide lightness is 0, also from row to
    // row: each row starts from the last pixel before it that sets one.
    std::vector<std::int64_t> lastSetter(std::size_t(h), -1);
    ParallelRows(h, w, [&](int y) {
        const std::uint8_t* row = wide + std::size_t(y) * w;
        // Scans right to left, so the first nonzero wide value found is the row's last setter.
        for (int x = w - 1; x >= 0; --x)
            if (row[x] != 0) {
                lastSetter[std::size_t(y)] = std::int64_t(y) * w + x;
                break;
            }
    });
    std::vector<std::int64_t> before(std::size_t(h), -1);
    // The carry must run in order, since each row's start depends on all earlier rows; rows
    // without a setter pass on the previous value.
    for (int y = 1; y < h; ++y)
        before[std::size_t(y)] = lastSetter[std::size_t(y - 1)] >= 0
                                     ? lastSetter[std::size_t(y - 1)]
                                     : before[std::size_t(y - 1)];

    ParallelRows(h, w, [&](int y) {
        thread_local std::vector<std::uint8_t> newLight;
        newLight.resize(std::size_t(w));
        // The pixel whose ratio sets the multiplier; -1 for the 0 before the first.
        std::int64_t setter = before[std::size_t(y)];
        TColor32* row = image->ScanLine(y);
        const std::size_t start = std::size_t(y) * w;
        const std::uint8_t* l1 = narrow + start;
        const std::uint8_t* l2 = wide + start;
        for (int x = 0; x < w; ++x) {
            int l;
            if (l2[x] != 0) {
                setter = std::int64_t(start) + x;
                l = lightness[std::size_t(l1[x]) * 256 + l2[x]];
            } else {
                // With no earlier setter the multiplier is 0, so the pixel turns black.
                const double m = setter < 0 ? 0.0
                                            : Multiplier(double(narrow[std::size_t(setter)]) /
                                                             double(wide[std::size_t(setter)]),
                                                         ramp);
                l = Rnd(std::clamp(l1[x] * m, 0.0, 255.0));
            }
            newLight[std::size_t(x)] = std::uint8_t(l);
        }
        // The row is both source and destination; only the lightness comes from newLight.
        pixelkernels::HslIntRelightRow(row, newLight.data(), row, w);
    });
    // Runs after all rows have been written.
    image->Changed();
}

} // namespace pixmora
