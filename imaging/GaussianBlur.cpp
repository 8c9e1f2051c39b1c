/*
 * Blurs an image in place with one of two separable methods, a vertical pass and then a horizontal
 * one. Apply turns each radius into σ and asks EffectiveMethod which path to take. The IIR path
 * builds recursive-filter coefficients, splats them into vectors and filters lines in blocks of
 * four across threads. It runs a forward recursion into scratch, then a backward one that adds to
 * it and stores in place. The RLE path builds an integer kernel and sums clamped neighbour rows,
 * or an edge-extended row copy, of premultiplied pixels. It then rounds and unpremultiplies each
 * finished row.
 */
#include "GaussianBlur.h"

#include "BlurSimd.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace pixmora {

using namespace blurdetail;

// Example: radius 5 gives r' = 6 and ln(1/255) ≈ −5.541, so σ = sqrt(36 / 11.083) ≈ 1.80.
double GimpGaussianStdDev(double radius) {
    const double r = std::abs(radius) + 1.0;
    return std::sqrt(-(r * r) / (2.0 * std::log(1.0 / 255.0)));
}

TgmIirCoefficients GimpIirCoefficients(double sigma) {
    using std::cos;
    using std::exp;
    using std::sin;
    const double div = std::sqrt(2.0 * std::numbers::pi) * sigma;
    const double c0 = -1.783 / sigma;
    const double c1 = -1.723 / sigma;
    const double c2 = 0.6318 / sigma;
    const double c3 = 1.997 / sigma;
    const double c4 = 1.6803 / div;
    const double c5 = 3.735 / div;
    const double c6 = -0.6803 / div;
    const double c7 = -0.2598 / div;

    TgmIirCoefficients c{};
    c.np[0] = c4 + c6;
    c.np[1] = exp(c1) * (c7 * sin(c3) - (c6 + 2 * c4) * cos(c3)) +
              exp(c0) * (c5 * sin(c2) - (2 * c6 + c4) * cos(c2));
    c.np[2] =
        2 * exp(c0 + c1) *
            ((c4 + c6) * cos(c3) * cos(c2) - c5 * cos(c3) * sin(c2) - c7 * cos(c2) * sin(c3)) +
        c6 * exp(2 * c0) + c4 * exp(2 * c1);
    c.np[3] = exp(c1 + 2 * c0) * (c7 * sin(c3) - c6 * cos(c3)) +
              exp(c0 + 2 * c1) * (c5 * sin(c2) - c4 * cos(c2));
    c.np[4] = 0.0;

    c.dp[0] = 0.0;
    c.dp[1] = -2 * exp(c1) * cos(c3) - 2 * exp(c0) * cos(c2);
    c.dp[2] = 4 * cos(c3) * cos(c2) * exp(c0 + c1) + exp(2 * c1) + exp(2 * c0);
    c.dp[3] = -2 * cos(c2) * exp(c0 + 2 * c1) - 2 * cos(c3) * exp(c1 + 2 * c0);
    c.dp[4] = exp(2 * c0 + 2 * c1);

    // nm[0] is cleared so x[i] itself enters the output only through the forward sum vp[i]; the
    // backward sum starts at x[i+1].
    for (int i = 0; i < 5; ++i)
        c.nm[i] = c.np[i] - c.dp[i] * c.np[0];
    c.nm[0] = 0.0;

    double sumNp = 0, sumNm = 0, sumD = 0;
    for (int i = 0; i < 5; ++i) {
        sumNp += c.np[i];
        sumNm += c.nm[i];
        sumD += c.dp[i];
    }
    // bdp and bdm treat the line as continued past each end by its edge sample, with the recursion
    // already settled. For constant x the forward output settles at sumNp·x/(1 + sumD), so each
    // missing feedback term dp[j]·vp equals bdp[j]·x and can be folded into the edge weights.
    for (int i = 0; i < 5; ++i) {
        c.bdp[i] = c.dp[i] * sumNp / (1.0 + sumD);
        c.bdm[i] = c.dp[i] * sumNm / (1.0 + sumD);
    }
    return c;
}

TgmRleCurve GimpRleCurve(double sigma) {
    TgmRleCurve curve;
    const double s2 = 2.0 * sigma * sigma;
    // The length is where 255·exp(−k²/2σ²) falls to 1. For σ from GimpGaussianStdDev the root
    // before ceil is r' itself, 6 for radius 5.
    curve.length = int(std::ceil(std::sqrt(-s2 * std::log(1.0 / 255.0))));
    const int len = curve.length;
    curve.weights.assign(std::size_t(2 * len + 1), 0);
    curve.weights[std::size_t(len)] = 255;
    for (int k = 1; k <= len; ++k) {
        const int w = int(255.0 * std::exp(-double(k) * k / s2));
        curve.weights[std::size_t(len + k)] = w;
        curve.weights[std::size_t(len - k)] = w;
    }
    for (int k = 0; k < 2 * len; ++k)
        curve.total += curve.weights[std::size_t(k)];
    return curve;
}

// A radius of exactly 1 or below on either axis forces RLE even when IIR is configured.
TgmBlurMethod TgmGimpGaussianBlur::EffectiveMethod() const {
    return (horizontalRadius_ > 1.0 && verticalRadius_ > 1.0) ? method_ : TgmBlurMethod::RLE;
}

namespace {

// ---------------------------------------------------------------------------------
// IIR method. K lines are filtered side by side so that the recursions of different
// lines overlap in the pipeline; every lane computes exactly the scalar recursion.

struct IirVec {
    // Each coefficient is splatted to all lanes of a V4d, so every channel held in one vector uses
    // the same value.
    V4d np[5], nm[5], dp[5];
    V4d fx[5]; // np[j] − bdp[j]: the forward boundary weight of x[0]
    V4d bx[5]; // nm[j] − bdm[j]: the backward boundary weight of x[n−1]
};

IirVec MakeIirVec(const TgmIirCoefficients& c) {
    IirVec v;
    for (int j = 0; j < 5; ++j) {
        v.np[j] = Splat(c.np[j]);
        v.nm[j] = Splat(c.nm[j]);
        v.dp[j] = Splat(c.dp[j]);
        v.fx[j] = Splat(c.np[j] - c.bdp[j]);
        v.bx[j] = Splat(c.nm[j] - c.bdm[j]);
    }
    return v;
}

struct IirArgs {
    TColor32* first;           // sample 0 of line 0
    std::ptrdiff_t lineStep;   // from one line to the next, in pixels
    std::ptrdiff_t sampleStep; // from one sample to the next, in pixels
    int n;                     // samples per line
    const IirVec* c;
    V4d* vp; // n × K scratch
};

// Filters K lines in lockstep: the outer loop walks samples, the inner loop walks lines, and each
// line keeps its own histories hx and hv. vp is laid out sample-major as vp[i·K + l]. Each
// direction starts with a loop over up to four edge samples. There, taps reaching past the end use
// fx or bx times the edge sample, and feedback exists only for j up to the distance from the edge.
// The steady loops then unroll the full sums in the same order.
template <int K, class Ops> [[gnu::always_inline]] inline void IirBlock(const IirArgs& a) {
    const IirVec& c = *a.c;
    const int n = a.n;
    V4d* vp = a.vp;
    auto at = [&](int l, int i) -> TColor32& {
        return a.first[l * a.lineStep + std::ptrdiff_t(i) * a.sampleStep];
    };

    // Forward. hx[l][j] = x[i−j], hv[l][j] = vp[i−j].
    V4d hx[K][5] = {};
    V4d hv[K][5] = {};
    V4d edge[K] = {};
    // With n below 4 the head covers the whole line: n = 2 runs i = 0 and 1 here, and the steady
    // loop never starts.
    const int head = std::min(n, 4);
    int i = 0;
    for (; i < head; ++i) {
        for (int l = 0; l < K; ++l) {
            const V4d x0 = Ops::Load(at(l, i));
            if (i == 0) edge[l] = x0;
            V4d acc = c.np[0] * x0;
            for (int j = 1; j <= 4; ++j)
                acc += j <= i ? c.np[j] * hx[l][j] : c.fx[j] * edge[l];
            // Feedback for j > i is already folded into fx, so only real earlier outputs are
            // subtracted.
            for (int j = 4; j >= 1; --j)
                if (j <= i) acc -= c.dp[j] * hv[l][j];
            vp[i * K + l] = acc;
            for (int j = 4; j >= 2; --j) {
                hx[l][j] = hx[l][j - 1];
                hv[l][j] = hv[l][j - 1];
            }
            hx[l][1] = x0;
            hv[l][1] = acc;
        }
    }
    for (; i < n; ++i) {
        for (int l = 0; l < K; ++l) {
            const V4d x0 = Ops::Load(at(l, i));
            V4d acc = c.np[0] * x0;
            acc += c.np[1] * hx[l][1];
            acc += c.np[2] * hx[l][2];
            acc += c.np[3] * hx[l][3];
            // np[4] = 0: its term adds nothing.
            acc -= c.dp[4] * hv[l][4];
            acc -= c.dp[3] * hv[l][3];
            acc -= c.dp[2] * hv[l][2];
            acc -= c.dp[1] * hv[l][1];
            vp[i * K + l] = acc;
            hx[l][3] = hx[l][2];
            hx[l][2] = hx[l][1];
            hx[l][1] = x0;
            hv[l][4] = hv[l][3];
            hv[l][3] = hv[l][2];
            hv[l][2] = hv[l][1];
            hv[l][1] = acc;
        }
    }

    // Backward. hx[l][j] = x[i+j], hv[l][j] = vm[i+j]. Each sample is read before its
    // output overwrites it.
    const int tail = std::max(n - 4, 0);
    i = n - 1;
    for (; i >= tail; --i) {
        const int m = n - 1 - i;
        for (int l = 0; l < K; ++l) {
            TColor32& px = at(l, i);
            const V4d x0 = Ops::Load(px);
            if (m == 0) edge[l] = x0;
            V4d acc = c.nm[0] * x0;
            for (int j = 1; j <= 4; ++j)
                acc += j <= m ? c.nm[j] * hx[l][j] : c.bx[j] * edge[l];
            for (int j = 4; j >= 1; --j)
                if (j <= m) acc -= c.dp[j] * hv[l][j];
            // vp holds this sample's forward result, so the stored pixel is vp[i] + vm[i] passed
            // through Ops::Store.
            px = Ops::Store(vp[i * K + l] + acc);
            for (int j = 4; j >= 2; --j) {
                hx[l][j] = hx[l][j - 1];
                hv[l][j] = hv[l][j - 1];
            }
            // hx keeps the original input x0, not the stored output, so the samples below i still
            // see unblurred history.
            hx[l][1] = x0;
            hv[l][1] = acc;
        }
    }
    for (; i >= 0; --i) {
        for (int l = 0; l < K; ++l) {
            TColor32& px = at(l, i);
            const V4d x0 = Ops::Load(px);
            // nm[0] = 0: the first term is the one of x[i+1].
            V4d acc = c.nm[1] * hx[l][1];
            acc += c.nm[2] * hx[l][2];
            acc += c.nm[3] * hx[l][3];
            acc += c.nm[4] * hx[l][4];
            acc -= c.dp[4] * hv[l][4];
            acc -= c.dp[3] * hv[l][3];
            acc -= c.dp[2] * hv[l][2];
            acc -= c.dp[1] * hv[l][1];
            px = Ops::Store(vp[i * K + l] + acc);
            hx[l][4] = hx[l][3];
            hx[l][3] = hx[l][2];
            hx[l][2] = hx[l][1];
            hx[l][1] = x0;
            hv[l][4] = hv[l][3];
            hv[l][3] = hv[l][2];
            hv[l][2] = hv[l][1];
            hv[l][1] = acc;
        }
    }
}

using IirBlockFn = void (*)(const IirArgs&);

template <int K> void IirBlockBase(const IirArgs& a) {
    IirBlock<K, GenericPixelOps>(a);
}
// The target attribute lets this instantiation use AVX2 instructions without the whole file
// requiring them. PickIir chooses it at run time only when UseAvx2 returns true.
template <int K> __attribute__((target("avx2"))) void IirBlockAvx2(const IirArgs& a) {
    IirBlock<K, Avx2PixelOps>(a);
}

constexpr int kIirLines = 4;

template <int K> IirBlockFn PickIir() {
    return UseAvx2() ? IirBlockAvx2<K> : IirBlockBase<K>;
}

// Filters `lines` lines of `n` samples; line l starts at first + l·lineStep.
void IirLines(TColor32* first, int lines, std::ptrdiff_t lineStep, std::ptrdiff_t sampleStep, int n,
              const TgmIirCoefficients& coefs) {
    // The vector coefficients are built once and shared read-only by every block.
    const IirVec c = MakeIirVec(coefs);
    const IirBlockFn wide = PickIir<kIirLines>();
    const IirBlockFn single = PickIir<1>();
    const int blocks = lines / kIirLines;
    // Array new honours the vectors' 32-byte alignment (std::vector need not).
    const auto scratch = [&] {
        return std::unique_ptr<V4d[]>(new V4d[std::size_t(n) * kIirLines]);
    };
    ParallelRows(blocks, kIirLines * n, scratch, [&](int b, std::unique_ptr<V4d[]>& s) {
        wide({first + std::ptrdiff_t(b) * kIirLines * lineStep, lineStep, sampleStep, n, &c,
              s.get()});
    });
    const int tail = blocks * kIirLines;
    ParallelRows(lines - tail, n, scratch, [&](int l, std::unique_ptr<V4d[]>& s) {
        single({first + std::ptrdiff_t(tail + l) * lineStep, lineStep, sampleStep, n, &c, s.get()});
    });
}

// ---------------------------------------------------------------------------------
// RLE method: an integer kernel with edge samples repeated. Every output sample is the
// direct sum; the long runs of equal samples that the kernel would sum in one step
// give the same value either way.

struct RleKernel {
    std::vector<std::int32_t> w;
    int len;
    std::int32_t total;
};

// The first tap assigns instead of adding, so acc needs no clearing between rows.
[[gnu::always_inline]] inline void RleAddBody(std::int32_t* acc, const std::uint8_t* src, int count,
                                              std::int32_t w, bool first) {
    if (first)
        for (int j = 0; j < count; ++j)
            acc[j] = w * std::int32_t(src[j]);
    else
        for (int j = 0; j < count; ++j)
            acc[j] += w * std::int32_t(src[j]);
}

[[gnu::always_inline]] inline void RleFinishBody(const std::int32_t* acc, int count,
                                                 std::int32_t total, std::uint8_t* out) {
    // Adding half of total before dividing rounds to nearest. The clamp matters because total
    // omits one weight, so a flat 255 input sums above 255·total.
    const std::int32_t half = total / 2;
    const double divisor = total;
    for (int j = 0; j < count; ++j) {
        // Both operands are below 2^31, so the correctly rounded quotient truncates to
        // the integer quotient.
        const std::int32_t q = std::int32_t(double(half + acc[j]) / divisor);
        out[j] = std::uint8_t(q > 255 ? 255 : q);
    }
}

PIXMORA_BLUR_KERNEL(RleAdd,
                    (std::int32_t * acc, const std::uint8_t* src, int count, std::int32_t w,
                     bool first),
                    (acc, src, count, w, first))
PIXMORA_BLUR_KERNEL(RleFinish,
                    (const std::int32_t* acc, int count, std::int32_t total, std::uint8_t* out),
                    (acc, count, total, out))

// acc[j] = Σ_k w[k]·rows[k][j]; then out[j] = min(255, (total/2 + acc[j]) / total).
inline void RleSumRows(const std::uint8_t* const* rows, const RleKernel& k, int count,
                       std::int32_t* acc, std::uint8_t* out) {
    // acc is built in pieces of 2048 bytes, with all taps applied per piece, so the t == 0
    // assignment reaches every piece before any addition.
    constexpr int kPiece = 2048;
    const auto rleAdd = PIXMORA_BLUR_PICK(RleAdd);
    const int taps = int(k.w.size());
    for (int j0 = 0; j0 < count; j0 += kPiece) {
        const int len = std::min(kPiece, count - j0);
        for (int t = 0; t < taps; ++t)
            rleAdd(acc + j0, rows[t] + j0, len, k.w[std::size_t(t)], t == 0);
    }
    // count is in bytes, four per pixel, so every channel is summed and rounded on its own.
    PIXMORA_BLUR_PICK(RleFinish)(acc, count, k.total, out);
}

// The vertical pass reads rows above and below the one it writes, so it takes its input from this
// premultiplied copy rather than from the image it overwrites.
void PremultiplyImage(const TBitmap32& src, std::vector<TColor32>& dst) {
    const std::uint8_t* pre = PremultiplyTable();
    const std::size_t count = src.PixelCount();
    dst.resize(count);
    const TColor32* s = src.Bits();
    TColor32* d = dst.data();
    const int width = src.Width();
    ParallelRows(src.Height(), width, [&](int y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        for (std::size_t i = row; i < row + std::size_t(width); ++i)
            d[i] = Premultiply(pre, s[i]);
    });
}

void UnpremultiplyRow(TColor32* row, int width) {
    const std::uint8_t* unpre = UnpremultiplyTable();
    for (int x = 0; x < width; ++x)
        row[x] = Unpremultiply(unpre, row[x]);
}

void RleVertical(TBitmap32& image, const RleKernel& k) {
    const int w = image.Width();
    const int h = image.Height();
    std::vector<TColor32> pre;
    PremultiplyImage(image, pre);
    const int taps = int(k.w.size());
    struct Scratch {
        std::vector<std::int32_t> acc;
        std::vector<const std::uint8_t*> rows;
    };
    const auto scratch = [&] {
        return Scratch{std::vector<std::int32_t>(std::size_t(w) * 4),
                       std::vector<const std::uint8_t*>(static_cast<std::size_t>(taps))};
    };
    ParallelRows(h, w, scratch, [&](int y, Scratch& s) {
        std::vector<std::int32_t>& acc = s.acc;
        std::vector<const std::uint8_t*>& rows = s.rows;
        {
            for (int t = 0; t < taps; ++t) {
                // Tap t reads row y + t − len clamped to the image: with len 6, output row 0 uses
                // row 0 for taps 0 to 6 and row 1 for tap 7.
                const int sy = std::clamp(y + t - k.len, 0, h - 1);
                rows[std::size_t(t)] =
                    reinterpret_cast<const std::uint8_t*>(pre.data() + std::size_t(sy) * w);
            }
            TColor32* out = image.ScanLine(y);
            RleSumRows(rows.data(), k, w * 4, acc.data(), reinterpret_cast<std::uint8_t*>(out));
            UnpremultiplyRow(out, w);
        }
    });
}

void RleHorizontal(TBitmap32& image, const RleKernel& k) {
    const int w = image.Width();
    const int h = image.Height();
    const int taps = int(k.w.size());
    const std::uint8_t* preTable = PremultiplyTable();
    struct Scratch {
        std::vector<std::int32_t> acc;
        std::vector<TColor32> ext;
        std::vector<const std::uint8_t*> rows;
    };
    const auto scratch = [&] {
        return Scratch{std::vector<std::int32_t>(std::size_t(w) * 4),
                       std::vector<TColor32>(static_cast<std::size_t>(w) + 2 * std::size_t(k.len)),
                       std::vector<const std::uint8_t*>(static_cast<std::size_t>(taps))};
    };
    ParallelRows(h, w, scratch, [&](int y, Scratch& s) {
        std::vector<std::int32_t>& acc = s.acc;
        std::vector<TColor32>& ext = s.ext;
        std::vector<const std::uint8_t*>& rows = s.rows;
        {
            TColor32* row = image.ScanLine(y);
            // Each row is copied premultiplied, with len copies of its edge pixel on each side, so
            // writing the row in place does not disturb its input.
            for (int x = -k.len; x < w + k.len; ++x)
                ext[std::size_t(x + k.len)] = Premultiply(preTable, row[std::clamp(x, 0, w - 1)]);
            for (int t = 0; t < taps; ++t)
                rows[std::size_t(t)] = reinterpret_cast<const std::uint8_t*>(ext.data() + t);
            RleSumRows(rows.data(), k, w * 4, acc.data(), reinterpret_cast<std::uint8_t*>(row));
            UnpremultiplyRow(row, w);
        }
    });
}

// Copies the curve's weights, length and total into the int32 form the RLE passes use.
RleKernel MakeRleKernel(double sigma) {
    const TgmRleCurve curve = GimpRleCurve(sigma);
    RleKernel k;
    k.w.assign(curve.weights.begin(), curve.weights.end());
    k.len = curve.length;
    k.total = curve.total;
    return k;
}

} // namespace

void TgmGimpGaussianBlur::Apply(TBitmap32& image) const {
    if (image.Empty()) return;
    const TgmBlurMethod method = EffectiveMethod();
    // A negative radius still yields a σ through |r|, but only a radius above 0 turns its pass on.
    const bool vertical = verticalRadius_ > 0.0;
    const bool horizontal = horizontalRadius_ > 0.0;
    const double sigmaV = GimpGaussianStdDev(verticalRadius_);
    const double sigmaH =
        horizontalRadius_ == verticalRadius_ ? sigmaV : GimpGaussianStdDev(horizontalRadius_);
    const int w = image.Width();
    const int h = image.Height();

    if (method == TgmBlurMethod::IIR) {
        // For the vertical pass each column is a line: w lines one pixel apart, each with h
        // samples a row apart. The horizontal pass swaps these.
        if (vertical) IirLines(image.Bits(), w, 1, w, h, GimpIirCoefficients(sigmaV));
        if (horizontal) IirLines(image.Bits(), h, w, 1, w, GimpIirCoefficients(sigmaH));
    } else {
        if (vertical) RleVertical(image, MakeRleKernel(sigmaV));
        if (horizontal) RleHorizontal(image, MakeRleKernel(sigmaH));
    }
}

} // namespace pixmora
