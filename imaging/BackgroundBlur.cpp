#include "BackgroundBlur.h"

#include "BlurSeparable.h"
#include "BoxBlur.h"
#include "GaussianBlurReflect.h"
#include "MotionBlur.h"
#include "ParallelRows.h"
#include "PixelKernels.h"
#include "Selection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace pixmora {

namespace {

constexpr int kBoxIterations = 3;
// Mask rows are compared, and cut into stretches, in blocks of this many pixels.
constexpr int kBlock = 32;

// What a stretch of a mask row takes: the blurred copy (mask 0), the source (mask 255),
// or a mix by the mask.
enum : std::uint8_t { kTakeBlurred, kTakeSource, kMix };

int RoundedRadius(double r) {
    return int(RoundTiesEven(r));
}

TShapeKind ShapeKind(int focusShape) {
    switch (focusShape) {
    case fsRectangle:
        return TShapeKind::Rectangle;
    case fsRoundRect:
        return TShapeKind::RoundRect;
    default:
        return TShapeKind::Ellipse;
    }
}

// Where the mask is 0: the blurred colour under the source alpha.
void BlurredRow(const TColor32* s, const TColor32* b, TColor32* d, int n) {
    for (int i = 0; i < n; ++i)
        d[i] = (b[i] & 0x00FFFFFFu) | (s[i] & 0xFF000000u);
}

// The mask of the box while it is drawn and feathered: one byte a pixel.
struct TPlane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;

    TPlane(int w, int h) : width(w), height(h), bytes(std::size_t(w) * std::size_t(h)) {}
    std::uint8_t* Row(int y) { return bytes.data() + std::size_t(y) * std::size_t(width); }
    const std::uint8_t* Row(int y) const {
        return bytes.data() + std::size_t(y) * std::size_t(width);
    }
};

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
    unsigned diff = 0;
    if (n == kBlock) {
        for (int i = 0; i < kBlock; ++i)
            diff |= unsigned(a[i] ^ b[i]);
    } else {
        for (int i = 0; i < n; ++i)
            diff |= unsigned(a[i] ^ b[i]);
    }
    return diff == 0;
}

bool AllBytes(const std::uint8_t* a, int n, std::uint8_t v) {
    unsigned diff = 0;
    if (n == kBlock) {
        for (int i = 0; i < kBlock; ++i)
            diff |= unsigned(a[i] ^ v);
    } else {
        for (int i = 0; i < n; ++i)
            diff |= unsigned(a[i] ^ v);
    }
    return diff == 0;
}

// Stretches [begin, end) of a line, in order and apart.
using TSpans = std::vector<std::pair<int, int>>;

// The places j where line[j] differs from line[j − 1].
void ChangeSpans(const std::uint8_t* line, int n, TSpans& spans) {
    spans.clear();
    for (int j0 = 1; j0 < n; j0 += kBlock) {
        const int len = std::min(kBlock, n - j0);
        if (SameBytes(line + j0, line + j0 - 1, len)) continue;
        for (int j = j0; j < j0 + len; ++j) {
            if (line[j] == line[j - 1]) continue;
            if (!spans.empty() && spans.back().second == j)
                spans.back().second = j + 1;
            else
                spans.push_back({j, j + 1});
        }
    }
}

// Each span grown by `before` and `after`, limited to [lo, hi), overlaps merged.
void Grow(const TSpans& in, int before, int after, int lo, int hi, TSpans& out) {
    out.clear();
    for (auto [a, b] : in) {
        const int s = std::max(lo, a - before), e = std::min(hi, b + after);
        if (s >= e) continue;
        if (!out.empty() && s <= out.back().second)
            out.back().second = std::max(out.back().second, e);
        else
            out.push_back({s, e});
    }
}

struct TLineScratch {
    TSpans changes, active;
    std::vector<std::uint8_t> copy;
};

// A pass whose window reaches `reach` samples each way changes a sample only when the
// samples it reads are not all alike, that is when a change j lies in (i − reach,
// i + reach]: i in [j − reach, j + reach). Returns false when the line is all alike.
bool ActiveSpans(int reach, int n, TLineScratch& s) {
    if (s.changes.empty()) return false;
    Grow(s.changes, reach, reach - 1, 0, n, s.active);
    return true;
}

// `iterations` passes of the box blur along a line of grey values: floor of the window
// sum over 2r + 1, edge samples repeated; what BoxBlur does to each channel of an opaque
// grey picture.
void BoxLine(std::uint8_t* line, int n, int r, int iterations, TLineScratch& s) {
    ChangeSpans(line, n, s.changes);
    const std::uint32_t window = std::uint32_t(2 * r + 1);
    const auto clampAt = [n](long j) { return std::size_t(std::clamp(j, 0L, long(n) - 1)); };
    for (int pass = 0; pass < iterations && ActiveSpans(r, n, s); ++pass) {
        s.copy.assign(line, line + n);
        const std::uint8_t* in = s.copy.data();
        for (auto [a, b] : s.active) {
            std::uint32_t sum = 0;
            for (long j = long(a) - r; j <= long(a) + r; ++j)
                sum += in[clampAt(j)];
            for (int i = a; i < b; ++i) {
                line[i] = std::uint8_t(sum / window);
                sum += in[clampAt(long(i) + r + 1)];
                sum -= in[clampAt(long(i) - r)];
            }
        }
        // New changes lie in the rewritten spans or just after them.
        Grow(s.active, 0, 1, 1, n, s.changes);
    }
}

// One pass of the trimmed Gaussian along a line, mirrored edges: Σ w[t]·x[i + h − t]
// added from t = 0 in single precision, then rounded; what GaussianBlurReflect does to
// each channel.
void GaussLine(std::uint8_t* line, int n, const std::vector<float>& kernel, TLineScratch& s) {
    const int h = int(kernel.size()) / 2;
    ChangeSpans(line, n, s.changes);
    if (!ActiveSpans(h, n, s)) return;
    s.copy.assign(line, line + n);
    const std::uint8_t* in = s.copy.data();
    for (auto [a, b] : s.active)
        for (int i = a; i < b; ++i) {
            float acc = kernel[0] * float(in[blurdetail::MirrorIndex(i + h, n)]);
            for (int t = 1; t <= 2 * h; ++t)
                acc += kernel[std::size_t(t)] * float(in[blurdetail::MirrorIndex(i + h - t, n)]);
            line[i] = blurdetail::RoundByte(acc);
        }
}

// One pass down the columns of `in` into `out`. Row y of `out` is a copy of row y of
// `in` except in the blocks where the rows y − reach … y + reach are not all alike;
// there column(y, x0, x1, outRow) writes the pass's values for x0 … x1 − 1.
template <class Column>
void ColumnPass(const TPlane& in, TPlane& out, int reach, const Column& column) {
    const int w = in.width, h = in.height;
    const int blocks = (w + kBlock - 1) / kBlock;
    // changed[y·blocks + k]: rows y − 1 and y differ in block k.
    std::vector<std::uint8_t> changed(std::size_t(h) * std::size_t(blocks), 0);
    ParallelRows(h, w, [&](int y) {
        if (y == 0) return;
        const std::uint8_t* a = in.Row(y - 1);
        const std::uint8_t* b = in.Row(y);
        for (int k = 0; k < blocks; ++k) {
            const int x0 = k * kBlock;
            changed[std::size_t(y) * std::size_t(blocks) + std::size_t(k)] =
                !SameBytes(a + x0, b + x0, std::min(kBlock, w - x0));
        }
    });
    constexpr int kChunk = 64;
    ParallelRows((h + kChunk - 1) / kChunk, kChunk * w, [&](int chunk) {
        const int y0 = chunk * kChunk, y1 = std::min(h, y0 + kChunk);
        // count[k]: the changes in block k between the rows of row y's window.
        std::vector<int> count(static_cast<std::size_t>(blocks), 0);
        const auto add = [&](long y, int delta) {
            if (y < 1 || y >= h) return;
            const std::uint8_t* c = changed.data() + std::size_t(y) * std::size_t(blocks);
            for (int k = 0; k < blocks; ++k)
                count[std::size_t(k)] += delta * c[k];
        };
        for (long y = long(y0) - reach + 1; y <= long(y0) + reach; ++y)
            add(y, 1);
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* o = out.Row(y);
            std::memcpy(o, in.Row(y), std::size_t(w));
            for (int k = 0; k < blocks;) {
                if (count[std::size_t(k)] == 0) {
                    ++k;
                    continue;
                }
                int k1 = k + 1;
                while (k1 < blocks && count[std::size_t(k1)] != 0)
                    ++k1;
                column(y, k * kBlock, std::min(w, k1 * kBlock), o);
                k = k1;
            }
            add(long(y) + reach + 1, 1);
            add(long(y) - reach + 1, -1);
        }
    });
}

// The box blur's column passes (edge rows repeated), each a window sum over 2r + 1
// rows divided with truncation.
void BoxColumns(TPlane& plane, int r, int iterations) {
    TPlane other(plane.width, plane.height);
    const int h = plane.height;
    const std::uint32_t window = std::uint32_t(2 * r + 1);
    // s div window = (s·m) >> 24 for every s ≤ 255·window when window ≤ 256: the error
    // s·(m − 2^24/window)/2^24 stays below 1/window, and the product below 2^32.
    const bool multiply = window <= 256;
    const std::uint32_t m = (1u << 24) / window + 1;
    for (int pass = 0; pass < iterations; ++pass) {
        const TPlane& in = plane;
        ColumnPass(in, other, r, [&](int y, int x0, int x1, std::uint8_t* o) {
            for (int p = x0; p < x1; p += kBlock) {
                const int len = std::min(kBlock, x1 - p);
                std::uint32_t sum[kBlock] = {};
                for (int k = -r; k <= r; ++k) {
                    const std::uint8_t* row = in.Row(std::clamp(y + k, 0, h - 1)) + p;
                    for (int i = 0; i < len; ++i)
                        sum[i] += row[i];
                }
                if (multiply)
                    for (int i = 0; i < len; ++i)
                        o[p + i] = std::uint8_t((sum[i] * m) >> 24);
                else
                    for (int i = 0; i < len; ++i)
                        o[p + i] = std::uint8_t(sum[i] / window);
            }
        });
        std::swap(plane.bytes, other.bytes);
    }
}

void GaussColumns(TPlane& plane, const std::vector<float>& kernel) {
    TPlane out(plane.width, plane.height);
    const int h = plane.height;
    const int half = int(kernel.size()) / 2;
    ColumnPass(plane, out, half, [&](int y, int x0, int x1, std::uint8_t* o) {
        for (int p = x0; p < x1; p += kBlock) {
            const int len = std::min(kBlock, x1 - p);
            float acc[kBlock];
            const std::uint8_t* first = plane.Row(blurdetail::MirrorIndex(y + half, h)) + p;
            for (int i = 0; i < len; ++i)
                acc[i] = kernel[0] * float(first[i]);
            for (int t = 1; t <= 2 * half; ++t) {
                const std::uint8_t* row = plane.Row(blurdetail::MirrorIndex(y + half - t, h)) + p;
                const float wt = kernel[std::size_t(t)];
                for (int i = 0; i < len; ++i)
                    acc[i] += wt * float(row[i]);
            }
            for (int i = 0; i < len; ++i)
                o[p + i] = blurdetail::RoundByte(acc[i]);
        }
    });
    std::swap(plane.bytes, out.bytes);
}

} // namespace

void TBackgroundBlur::SetSource(const TBitmap32& image) {
    source_.SetSize(image.Width(), image.Height());
    if (!image.Empty())
        std::memcpy(source_.Bits(), image.Bits(), image.PixelCount() * sizeof(TColor32));
    ComputeBlurred();
}

void TBackgroundBlur::SetBlurType(int type) {
    if (type == blurType_ || !TBackgroundBlurParams::kBlurType.Contains(type)) return;
    blurType_ = type;
    ComputeBlurred();
}

void TBackgroundBlur::SetBlurRadius(double radius) {
    if (!(radius >= 1.0) || radius == blurRadius_) return;
    blurRadius_ = radius;
    ComputeBlurred();
}

void TBackgroundBlur::SetFeatherRadius(double radius) {
    if (!(radius >= 1.0)) return;
    featherRadius_ = radius;
}

void TBackgroundBlur::SetFocusShape(int shape) {
    if (TBackgroundBlurParams::kFocusShape.Contains(shape)) focusShape_ = shape;
}

void TBackgroundBlur::ComputeBlurred() {
    const int k = RoundedRadius(blurRadius_);
    blurred_ = source_;
    if (source_.Empty()) return;
    switch (blurType_) {
    case btFast:
        BoxBlur(blurred_, k, kBoxIterations);
        break;
    case btGaussian:
        GaussianBlurReflect(blurred_, k);
        break;
    case btMotion:
        MotionBlur(source_, blurred_, std::min(k, kMaxMotionBlurRadius), 0);
        break;
    }
}

int TBackgroundBlur::FeatherReach() const {
    switch (blurType_) {
    case btFast:
        // Three passes of 2r + 1 samples spread the mask 3r pixels; the edge sample a
        // cut-out repeats is still 0 whenever a pass reads it, as the zeros beyond are.
        return kBoxIterations * RoundedRadius(featherRadius_);
    case btGaussian:
        // One pass each way spreads h pixels; the mirrored samples of a cut-out then
        // read zeros, as the zeros beyond it do.
        return int(GaussianBlurReflectKernel(featherRadius_).size() / 2) + 1;
    default:
        return 0;
    }
}

const TBackgroundBlur::TFocusMask& TBackgroundBlur::FocusMask(const TRect& shape) const {
    const double feather = blurType_ == btMotion ? 0.0 : featherRadius_;
    TFocusMask& m = mask_;
    if (m.shape == shape && m.focusShape == focusShape_ && m.blurType == blurType_ &&
        m.feather == feather && m.imageWidth == source_.Width() &&
        m.imageHeight == source_.Height())
        return m;
    m.shape = shape;
    m.focusShape = focusShape_;
    m.blurType = blurType_;
    m.feather = feather;
    m.imageWidth = source_.Width();
    m.imageHeight = source_.Height();
    // The mask is 0 beyond the shape's box plus the feather's reach, so only that part
    // is drawn and feathered; its cut-out gives the same values as a whole-image mask.
    const int reach = FeatherReach();
    m.box = IntersectRect(
        {shape.Left - reach, shape.Top - reach, shape.Right + reach, shape.Bottom + reach},
        source_.BoundsRect());
    m.weights.clear();
    m.stretches.clear();
    m.rowStart.assign(1, 0);
    if (m.box.IsEmpty()) return m;

    const int w = m.box.Width(), h = m.box.Height();
    TPlane plane(w, h);
    {
        // White drawn on black; the blue byte is the weight.
        TBitmap32 drawn(w, h);
        DrawShapeMask(drawn, ShapeKind(focusShape_),
                      {shape.Left - m.box.Left, shape.Top - m.box.Top, shape.Right - m.box.Left,
                       shape.Bottom - m.box.Top});
        ParallelRows(h, w, [&](int y) {
            const TColor32* d = drawn.ScanLine(y);
            std::uint8_t* p = plane.Row(y);
            for (int x = 0; x < w; ++x)
                p[x] = std::uint8_t(d[x]);
        });
    }
    // The mask is grey and opaque, so each blur acts on one byte a pixel as it would on
    // every channel of the picture; it changes only what lies near an edge of the shape.
    switch (blurType_) {
    case btFast: {
        const int r = RoundedRadius(featherRadius_);
        ParallelRows(
            h, w, [] { return TLineScratch{}; },
            [&](int y, TLineScratch& s) { BoxLine(plane.Row(y), w, r, kBoxIterations, s); });
        BoxColumns(plane, r, kBoxIterations);
        break;
    }
    case btGaussian: {
        const std::vector<float> kernel = GaussianBlurReflectKernel(featherRadius_);
        ParallelRows(
            h, w, [] { return TLineScratch{}; },
            [&](int y, TLineScratch& s) { GaussLine(plane.Row(y), w, kernel, s); });
        GaussColumns(plane, kernel);
        break;
    }
    default:
        break; // the motion blur keeps a hard edge
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = plane.Row(y);
        const std::size_t first = m.stretches.size();
        for (int x = 0; x < w; x += kBlock) {
            const int len = std::min(kBlock, w - x);
            const std::uint8_t kind = AllBytes(row + x, len, 0)     ? kTakeBlurred
                                      : AllBytes(row + x, len, 255) ? kTakeSource
                                                                    : kMix;
            if (m.stretches.size() > first && m.stretches.back().kind == kind)
                m.stretches.back().right = x + len;
            else
                m.stretches.push_back({x, x + len, kind});
        }
        m.rowStart.push_back(int(m.stretches.size()));
    }
    m.weights = std::move(plane.bytes);
    return m;
}

void TBackgroundBlur::Render(TBitmap32& dest, int left, int top, int right, int bottom) const {
    const int w = source_.Width(), h = source_.Height();
    if (dest.Width() != w || dest.Height() != h) dest.SetSize(w, h);
    if (source_.Empty()) {
        dest.Changed();
        return;
    }
    const TRect shape{std::min(left, right), std::min(top, bottom), std::max(left, right),
                      std::max(top, bottom)};
    const TFocusMask& m = FocusMask(shape);
    const TRect& box = m.box;
    ParallelRows(h, w, [&](int y) {
        const TColor32* s = source_.ScanLine(y);
        const TColor32* b = blurred_.ScanLine(y);
        TColor32* d = dest.ScanLine(y);
        if (y < box.Top || y >= box.Bottom) {
            BlurredRow(s, b, d, w);
            return;
        }
        BlurredRow(s, b, d, box.Left);
        const int row = y - box.Top;
        const std::uint8_t* weights = m.weights.data() + std::size_t(row) * box.Width();
        for (int i = m.rowStart[std::size_t(row)]; i < m.rowStart[std::size_t(row) + 1]; ++i) {
            const TStretch& t = m.stretches[std::size_t(i)];
            const int x = box.Left + t.left, n = t.right - t.left;
            switch (t.kind) {
            case kTakeBlurred:
                BlurredRow(s + x, b + x, d + x, n);
                break;
            case kTakeSource:
                std::memcpy(d + x, s + x, std::size_t(n) * sizeof(TColor32));
                break;
            default:
                pixelkernels::MaskMixRow(s + x, b + x, weights + t.left, d + x, n);
                break;
            }
        }
        BlurredRow(s + box.Right, b + box.Right, d + box.Right, w - box.Right);
    });
    dest.Changed();
}

} // namespace pixmora
