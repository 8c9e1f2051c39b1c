#include "Cartoon.h"

#include "GaussianBlur.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixmora {

namespace {

inline int Rnd(double v) {
    return int(std::nearbyint(v));
}
inline int Limit(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

struct TCoefficients {
    double np[5], nm[5], dp[5], dm[5], bdp[5], bdm[5];
};

TCoefficients CoefficientsFor(double radius) {
    TCoefficients k;
    FindConstants(k.np, k.nm, k.dp, k.dm, k.bdp, k.bdm, GimpGaussianStdDev(radius));
    return k;
}

// The recursion over `lanes` interleaved lines of n samples: x, vp and vm hold n rows of
// `lanes` values. Per sample the terms are added in order j = 0…t (n·x − d·v), then the
// edge terms j = t + 1…4, each lane exactly as a line of its own.
void Recurse(const TCoefficients& k, const double* x, double* vp, double* vm, int n, int lanes) {
    std::fill(vp, vp + std::size_t(n) * lanes, 0.0);
    std::fill(vm, vm + std::size_t(n) * lanes, 0.0);
    const double* first = x;
    const double* last = x + std::size_t(n - 1) * lanes;
    for (int i = 0; i < n; ++i) {
        const int t = std::min(i, 4);
        const int back = n - 1 - i;
        double* p = vp + std::size_t(i) * lanes;
        double* m = vm + std::size_t(back) * lanes;
        for (int j = 0; j <= t; ++j) {
            const double* xp = x + std::size_t(i - j) * lanes;
            const double* pp = vp + std::size_t(i - j) * lanes;
            const double* xm = x + std::size_t(back + j) * lanes;
            const double* mm = vm + std::size_t(back + j) * lanes;
            for (int l = 0; l < lanes; ++l) {
                p[l] += k.np[j] * xp[l] - k.dp[j] * pp[l];
                m[l] += k.nm[j] * xm[l] - k.dm[j] * mm[l];
            }
        }
        for (int j = t + 1; j <= 4; ++j)
            for (int l = 0; l < lanes; ++l) {
                p[l] += (k.np[j] - k.bdp[j]) * first[l];
                m[l] += (k.nm[j] - k.bdm[j]) * last[l];
            }
    }
}

constexpr int kBlockColumns = 8;

} // namespace

int LightnessInt(int r, int g, int b) {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    return Rnd((mx + mn) / 2.0);
}

THslInt RgbToHslInt(int r, int g, int b) {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2.0;
    if (mx == mn) return {0, 0, Rnd(l)};
    const double d = mx - mn;
    const double s = l < 128 ? 255.0 * d / (mx + mn) : 255.0 * d / (511 - mx - mn);
    double h;
    if (r == mx)
        h = 42.5 * ((g - b) / d);
    else if (g == mx)
        h = 42.5 * (2 + (b - r) / d);
    else
        h = 42.5 * (4 + (r - g) / d);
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
    r = value(h + 85);
    g = value(h);
    b = value(h - 85);
}

void FindConstants(std::span<double> n_p, std::span<double> n_m, std::span<double> d_p,
                   std::span<double> d_m, std::span<double> bd_p, std::span<double> bd_m,
                   double sigma) {
    const std::span<double> arrays[] = {n_p, n_m, d_p, d_m, bd_p, bd_m};
    const char* names[] = {"n_p", "n_m", "d_p", "d_m", "bd_p", "bd_m"};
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
    if (blackFraction == 0 || count == 0) return 1.0;
    long long sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += bins[i];
        if (blackFraction < double(sum) / double(count)) return 1 - i / 100.0;
    }
    return 0;
}

double TCartoonFilter::Multiplier(double q, double ramp) const {
    if (q >= Threshold) return 1.0;
    if (ramp == 0) return 0;
    return (ramp - std::min(Threshold - q, ramp)) / ramp;
}

void TCartoonFilter::Execute(TBitmap32* image) const {
    if (!image || image->Empty()) return;
    const int w = image->Width(), h = image->Height();
    const TCoefficients narrowK = CoefficientsFor(1.0), wideK = CoefficientsFor(MaskRadius);
    std::vector<std::uint8_t> narrow(image->PixelCount()), wide(image->PixelCount());

    // Columns, a block at a time: both blurs of red, green and blue, and the lightness
    // of each result.
    const int blocks = (w + kBlockColumns - 1) / kBlockColumns;
    ParallelRows(blocks, h * kBlockColumns, [&](int block) {
        const int x0 = block * kBlockColumns, cols = std::min(kBlockColumns, w - x0);
        const int lanes = 3 * cols;
        thread_local std::vector<double> x, vp, vm;
        x.resize(std::size_t(h) * lanes);
        vp.resize(x.size());
        vm.resize(x.size());
        for (int i = 0; i < h; ++i) {
            const TColor32* row = image->ScanLine(i) + x0;
            for (int c = 0; c < cols; ++c)
                for (int ch = 0; ch < 3; ++ch)
                    x[std::size_t(i) * lanes + 3 * c + ch] =
                        double((row[c] >> (16 - 8 * ch)) & 255);
        }
        for (int b = 0; b < 2; ++b) {
            Recurse(b == 0 ? narrowK : wideK, x.data(), vp.data(), vm.data(), h, lanes);
            std::vector<std::uint8_t>& map = b == 0 ? narrow : wide;
            for (int i = 0; i < h; ++i) {
                const double* p = vp.data() + std::size_t(i) * lanes;
                const double* m = vm.data() + std::size_t(i) * lanes;
                for (int c = 0; c < cols; ++c) {
                    int v[3];
                    for (int ch = 0; ch < 3; ++ch)
                        v[ch] = Limit(Rnd(p[3 * c + ch] + m[3 * c + ch]));
                    map[std::size_t(i) * w + x0 + c] = std::uint8_t(LightnessInt(v[0], v[1], v[2]));
                }
            }
        }
    });

    // Rows: each map blurred along its rows with its own coefficients.
    ParallelRows(h, w, [&](int y) {
        thread_local std::vector<double> x, vp, vm;
        x.resize(std::size_t(w));
        vp.resize(x.size());
        vm.resize(x.size());
        for (int b = 0; b < 2; ++b) {
            std::uint8_t* row = (b == 0 ? narrow : wide).data() + std::size_t(y) * w;
            for (int i = 0; i < w; ++i)
                x[std::size_t(i)] = row[i];
            Recurse(b == 0 ? narrowK : wideK, x.data(), vp.data(), vm.data(), w, 1);
            for (int i = 0; i < w; ++i)
                row[i] = std::uint8_t(Limit(Rnd(vp[std::size_t(i)] + vm[std::size_t(i)])));
        }
    });

    const double ramp = Ramp(narrow, wide, BlackFraction);

    // The multiplier carries over pixels whose wide lightness is 0, also from row to
    // row: each row starts from the last pixel before it that sets one.
    std::vector<std::int64_t> lastSetter(std::size_t(h), -1);
    ParallelRows(h, w, [&](int y) {
        const std::uint8_t* row = wide.data() + std::size_t(y) * w;
        for (int x = w - 1; x >= 0; --x)
            if (row[x] != 0) {
                lastSetter[std::size_t(y)] = std::int64_t(y) * w + x;
                break;
            }
    });
    std::vector<std::int64_t> before(std::size_t(h), -1);
    for (int y = 1; y < h; ++y)
        before[std::size_t(y)] = lastSetter[std::size_t(y - 1)] >= 0
                                     ? lastSetter[std::size_t(y - 1)]
                                     : before[std::size_t(y - 1)];

    ParallelRows(h, w, [&](int y) {
        const std::int64_t from = before[std::size_t(y)];
        double m =
            from < 0
                ? 0.0
                : Multiplier(double(narrow[std::size_t(from)]) / double(wide[std::size_t(from)]),
                             ramp);
        TColor32* row = image->ScanLine(y);
        const std::uint8_t* l1 = narrow.data() + std::size_t(y) * w;
        const std::uint8_t* l2 = wide.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            if (l2[x] != 0) m = Multiplier(double(l1[x]) / double(l2[x]), ramp);
            const double lightness = std::clamp(l1[x] * m, 0.0, 255.0);
            const TColor32 c = row[x];
            const THslInt hsl =
                RgbToHslInt(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255));
            int r, g, b;
            HslToRgbInt(hsl.h, hsl.s, Rnd(lightness), r, g, b);
            row[x] = (c & 0xFF000000u) | (TColor32(Limit(r)) << 16) | (TColor32(Limit(g)) << 8) |
                     TColor32(Limit(b));
        }
    });
    image->Changed();
}

} // namespace pixmora
