#include "BackgroundBlur.h"

#include "BlurSeparable.h"
#include "BlurSimd.h"
#include "BoxBlur.h"
#include "GaussianBlurReflect.h"
#include "MotionBlur.h"
#include "ParallelRows.h"
#include "PixelKernels.h"
#include "Selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace pixmora {

namespace {

constexpr int kBoxIterations = 3;
// Mask rows are compared, and cut into stretches, in blocks of this many pixels.
constexpr int kBlock = 32;
// How far beyond its rectangle the canvas may paint a shape.
constexpr int kCanvasSpill = 2;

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

// The mask of the box while it is drawn and feathered: one byte a pixel, rows padded to
// whole blocks so the column passes always work on whole blocks.
struct TPlane {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> bytes;

    void SetSize(int w, int h) {
        width = w;
        height = h;
        stride = (w + kBlock - 1) / kBlock * kBlock;
        bytes.resize(std::size_t(stride) * std::size_t(h));
    }
    std::uint8_t* Row(int y) { return bytes.data() + std::size_t(y) * std::size_t(stride); }
    const std::uint8_t* Row(int y) const {
        return bytes.data() + std::size_t(y) * std::size_t(stride);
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
    std::vector<std::uint8_t> ext; // the line with `pad` edge samples each side
    std::vector<float> acc;
    std::vector<std::uint8_t> piece; // a piece of a mask row around one edge of the shape
    TBitmap32 drawn, zone[4];
};

// The shape is drawn in strips of this many rows.
constexpr int kStripRows = 64;

// Each thread keeps its scratch from one mask to the next: a new strip bitmap every call
// costs more in fresh zeroed pages than drawing the shape into it.
TLineScratch* ThreadScratch() {
    thread_local TLineScratch scratch;
    return &scratch;
}

// A pass whose window reaches `reach` samples each way changes a sample only when the
// samples it reads are not all alike, that is when a change j lies in (i − reach,
// i + reach]: i in [j − reach, j + reach). False when the line is all alike.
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
    for (int pass = 0; pass < iterations && ActiveSpans(r, n, s); ++pass) {
        // ext[j + r] = line[j] for −r ≤ j ≤ n + r, edges repeated.
        s.ext.assign(std::size_t(r), line[0]);
        s.ext.insert(s.ext.end(), line, line + n);
        s.ext.insert(s.ext.end(), std::size_t(r) + 1, line[n - 1]);
        const std::uint8_t* e = s.ext.data() + r;
        for (auto [a, b] : s.active) {
            std::uint32_t sum = 0;
            for (int j = a - r; j <= a + r; ++j)
                sum += e[j];
            for (int i = a; i < b; ++i) {
                line[i] = std::uint8_t(sum / window);
                sum += e[i + r + 1];
                sum -= e[i - r];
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
    s.ext.resize(std::size_t(n + 2 * h));
    for (int j = -h; j < n + h; ++j)
        s.ext[std::size_t(j + h)] = line[blurdetail::MirrorIndex(j, n)];
    const std::uint8_t* e = s.ext.data() + h;
    s.acc.resize(std::size_t(n));
    float* acc = s.acc.data();
    for (auto [a, b] : s.active) {
        const int len = b - a;
        const std::uint8_t* first = e + a + h;
        for (int i = 0; i < len; ++i)
            acc[i] = kernel[0] * float(first[i]);
        for (int t = 1; t <= 2 * h; ++t) {
            const std::uint8_t* src = e + a + h - t;
            const float wt = kernel[std::size_t(t)];
            for (int i = 0; i < len; ++i)
                acc[i] += wt * float(src[i]);
        }
        for (int i = 0; i < len; ++i)
            line[a + i] = blurdetail::RoundByte(acc[i]);
    }
}

// The column passes on whole blocks x0 … x1 − 1 of one output row, from the rows of its
// window in order: the box sums (divided by the multiply below) and the Gaussian taps.
[[gnu::always_inline]] inline void BoxSpanBody(const std::uint8_t* const* rows, int count,
                                               std::uint32_t m, int x0, int x1, std::uint8_t* out) {
    for (int p = x0; p < x1; p += kBlock) {
        std::uint32_t sum[kBlock] = {};
        for (int t = 0; t < count; ++t) {
            const std::uint8_t* row = rows[t] + p;
            for (int i = 0; i < kBlock; ++i)
                sum[i] += row[i];
        }
        for (int i = 0; i < kBlock; ++i)
            out[p + i] = std::uint8_t((sum[i] * m) >> 24);
    }
}
[[gnu::always_inline]] inline void GaussSpanBody(const std::uint8_t* const* rows, const float* w,
                                                 int taps, int x0, int x1, std::uint8_t* out) {
    for (int p = x0; p < x1; p += kBlock) {
        float acc[kBlock];
        const std::uint8_t* first = rows[0] + p;
        for (int i = 0; i < kBlock; ++i)
            acc[i] = w[0] * float(first[i]);
        for (int t = 1; t < taps; ++t) {
            const std::uint8_t* row = rows[t] + p;
            const float wt = w[t];
            for (int i = 0; i < kBlock; ++i)
                acc[i] += wt * float(row[i]);
        }
        for (int i = 0; i < kBlock; ++i)
            out[p + i] = blurdetail::RoundByte(acc[i]);
    }
}
PIXMORA_BLUR_KERNEL(BoxSpan,
                    (const std::uint8_t* const* rows, int count, std::uint32_t m, int x0, int x1,
                     std::uint8_t* out),
                    (rows, count, m, x0, x1, out))
PIXMORA_BLUR_KERNEL(GaussSpan,
                    (const std::uint8_t* const* rows, const float* w, int taps, int x0, int x1,
                     std::uint8_t* out),
                    (rows, w, taps, x0, x1, out))

// One pass down the columns of `in` into `out`. Row y of `out` is a copy of row y of
// `in` except in the blocks where the rows y − reach … y + reach are not all alike;
// there span(windowRows, x0, x1, outRow) writes the pass's values, windowRows[t] being
// the row at(y, t) for t < 2·reach + 1.
template <class At, class Span>
void ColumnPass(const TPlane& in, TPlane& out, int reach, const At& at, const Span& span,
                std::vector<std::uint8_t>& changed) {
    const int w = in.width, h = in.height;
    const int blocks = in.stride / kBlock;
    // changed[y·blocks + k]: rows y − 1 and y differ in block k.
    changed.assign(std::size_t(h) * std::size_t(blocks), 0);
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
    const int taps = 2 * reach + 1;
    ParallelRows((h + kChunk - 1) / kChunk, kChunk * w, [&](int chunk) {
        const int y0 = chunk * kChunk, y1 = std::min(h, y0 + kChunk);
        // count[k]: the changes in block k between the rows of row y's window.
        std::vector<int> count(static_cast<std::size_t>(blocks), 0);
        std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(taps));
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
            std::memcpy(o, in.Row(y), std::size_t(in.stride));
            bool windowKnown = false;
            for (int k = 0; k < blocks;) {
                if (count[std::size_t(k)] == 0) {
                    ++k;
                    continue;
                }
                int k1 = k + 1;
                while (k1 < blocks && count[std::size_t(k1)] != 0)
                    ++k1;
                if (!windowKnown) {
                    for (int t = 0; t < taps; ++t)
                        rows[std::size_t(t)] = in.Row(at(y, t));
                    windowKnown = true;
                }
                span(rows.data(), k * kBlock, k1 * kBlock, o);
                k = k1;
            }
            add(long(y) + reach + 1, 1);
            add(long(y) - reach + 1, -1);
        }
    });
}

// Columns [first, last) of row y of a shape drawn over r that lie well inside it (none
// when first ≥ last). Only a guess, checked on the drawing: it says where the shape need
// not be drawn.
std::pair<int, int> WellInside(TShapeKind kind, const TRect& r, int y) {
    if (y < r.Top || y >= r.Bottom) return {0, 0};
    const double width = r.Right - r.Left, cx = (r.Left + r.Right) / 2.0;
    double half = width / 2.0;
    if (kind == TShapeKind::Ellipse) {
        const double b = (r.Bottom - r.Top) / 2.0;
        const double dy = std::abs(y + 0.5 - (r.Top + r.Bottom) / 2.0) + 1.0;
        half = dy >= b ? 0.0 : half * std::sqrt(1.0 - (dy / b) * (dy / b));
    } else if (kind == TShapeKind::RoundRect) {
        half -= kRoundRectCorner / 2.0;
    }
    const double slack = 3.0 + 0.002 * width;
    return {int(std::ceil(cx - half + slack)), int(std::floor(cx + half - slack))};
}

// The shape drawn over a w × h box at r, as it lands on a whole mask, each row taken as
// one stretch [runs[2y], runs[2y + 1]) (0, 0 when the row is empty). False when some row
// holds more than one stretch.
//
// A strip whose rows all hold a common middle well inside the shape is drawn only left
// and right of it, fill and outline apart: the canvas fills one stretch a row (the
// shapes are convex), so when the fill reaches the columns on both sides of the middle
// it covers the middle too.
bool DrawnRuns(int w, int h, TShapeKind kind, const TRect& r, std::vector<int>& runs) {
    runs.assign(std::size_t(2 * h), 0);
    const int strips = (h + kStripRows - 1) / kStripRows;
    std::vector<std::uint8_t> split(std::size_t(strips), 0);
    const auto draw = [&](TBitmap32& bitmap, int x0, int y0, int width, int rows,
                          TShapeParts parts) {
        bitmap.SetSize(width, rows, kMaskOutside);
        DrawShapeMask(bitmap, kind, {r.Left - x0, r.Top - y0, r.Right - x0, r.Bottom - y0}, false,
                      parts);
    };
    const auto setRun = [&](int strip, int y, int a, int b, unsigned gaps) {
        if (gaps) split[std::size_t(strip)] = 1;
        runs[std::size_t(2 * y)] = a;
        runs[std::size_t(2 * y) + 1] = b;
    };
    const auto whole = [&](int strip, int y0, int rows, TLineScratch& s) {
        draw(s.drawn, 0, y0, w, rows, TShapeParts::FillAndOutline);
        for (int y = 0; y < rows; ++y) {
            const TColor32* d = s.drawn.ScanLine(y);
            int a = 0;
            while (a < w && !MaskInside(d[a]))
                ++a;
            if (a == w) continue;
            int b = w;
            while (!MaskInside(d[b - 1]))
                --b;
            unsigned gaps = 0;
            for (int x = a; x < b; ++x)
                gaps |= unsigned((d[x] & 0xFFu) == 0);
            setRun(strip, y0 + y, a, b, gaps);
        }
    };
    // False when the fill does not reach both sides of the middle in some row.
    const auto sides = [&](int strip, int y0, int rows, int ml, int mr, TLineScratch& s) {
        draw(s.zone[0], 0, y0, ml, rows, TShapeParts::FillOnly);
        draw(s.zone[1], mr, y0, w - mr, rows, TShapeParts::FillOnly);
        for (int y = 0; y < rows; ++y)
            if (!MaskInside(s.zone[0].ScanLine(y)[ml - 1]) || !MaskInside(s.zone[1].ScanLine(y)[0]))
                return false;
        draw(s.zone[2], 0, y0, ml, rows, TShapeParts::OutlineOnly);
        draw(s.zone[3], mr, y0, w - mr, rows, TShapeParts::OutlineOnly);
        for (int y = 0; y < rows; ++y) {
            const TColor32 *fl = s.zone[0].ScanLine(y), *ol = s.zone[2].ScanLine(y);
            const TColor32 *fr = s.zone[1].ScanLine(y), *orr = s.zone[3].ScanLine(y);
            const auto left = [&](int x) { return ((fl[x] | ol[x]) & 0xFFu) != 0; };
            const auto right = [&](int x) { return ((fr[x] | orr[x]) & 0xFFu) != 0; };
            int a = 0;
            while (!left(a))
                ++a;
            int b = w - mr;
            while (!right(b - 1))
                --b;
            unsigned gaps = 0;
            for (int x = a; x < ml; ++x)
                gaps |= unsigned(!left(x));
            for (int x = 0; x < b; ++x)
                gaps |= unsigned(!right(x));
            setRun(strip, y0 + y, a, mr + b, gaps);
        }
        return true;
    };
    ParallelRows(strips, kStripRows * w, ThreadScratch, [&](int strip, TLineScratch* scratch) {
        const int y0 = strip * kStripRows, rows = std::min(kStripRows, h - y0);
        if (y0 + rows <= r.Top - kCanvasSpill || y0 >= r.Bottom + kCanvasSpill) return;
        int ml = 0, mr = w;
        for (int y = y0; y < y0 + rows; ++y) {
            const auto [first, last] = WellInside(kind, r, y);
            ml = std::max(ml, first), mr = std::min(mr, last);
        }
        if (ml > 0 && mr < w && mr - ml >= 2 * kBlock && sides(strip, y0, rows, ml, mr, *scratch))
            return;
        whole(strip, y0, rows, *scratch);
    });
    return std::none_of(split.begin(), split.end(), [](std::uint8_t v) { return v != 0; });
}

// Columns [a0, a1) and [b0, b1) of a mask row; either may be empty.
struct TColumns {
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;

    void Add(int& lo, int& hi, int c0, int c1) {
        if (c0 >= c1) return;
        if (lo >= hi)
            lo = c0, hi = c1;
        else
            lo = std::min(lo, c0), hi = std::max(hi, c1);
    }
    // Grows to hold c's columns: its left part to the left, its right part to the right,
    // a single part to both; parts that meet become one.
    void Add(const TColumns& c) {
        const bool single = c.b0 >= c.b1;
        Add(a0, a1, c.a0, c.a1);
        Add(b0, b1, single ? c.a0 : c.b0, single ? c.a1 : c.b1);
        if (a0 < a1 && b0 < b1 && b0 <= a1) {
            a0 = std::min(a0, b0), a1 = std::max(a1, b1);
            b0 = b1 = 0;
        }
    }
};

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
    // The canvas may paint up to two pixels beyond the shape's box (an ellipse's widest
    // rows do), so the cut-out holds those too.
    const int reach = FeatherReach() + kCanvasSpill;
    m.box = IntersectRect(
        {shape.Left - reach, shape.Top - reach, shape.Right + reach, shape.Bottom + reach},
        source_.BoundsRect());
    m.weights.clear();
    m.stretches.clear();
    m.rowStart.assign(1, 0);
    if (m.box.IsEmpty()) return m;

    const TRect drawRect{shape.Left - m.box.Left, shape.Top - m.box.Top, shape.Right - m.box.Left,
                         shape.Bottom - m.box.Top};
    std::vector<int> runs;
    if (DrawnRuns(m.box.Width(), m.box.Height(), ShapeKind(focusShape_), drawRect, runs))
        BandMask(m, runs);
    else
        PlaneMask(m, drawRect);
    return m;
}

void TBackgroundBlur::PlaneMask(TFocusMask& m, const TRect& drawRect) const {
    const int w = m.box.Width(), h = m.box.Height();
    TPlane plane;
    plane.bytes = std::move(m.weights); // the last mask's memory
    plane.SetSize(w, h);
    const int r = RoundedRadius(featherRadius_);
    const std::vector<float> kernel =
        blurType_ == btGaussian ? GaussianBlurReflectKernel(featherRadius_) : std::vector<float>();
    // The mask is grey and opaque, so each blur acts on one byte a pixel as it would on
    // every channel of the picture, and changes only what lies near an edge of the shape.
    // The shape is drawn in strips of rows (white on black, the blue byte is the weight),
    // and each row is feathered along right after.
    ParallelRows((h + kStripRows - 1) / kStripRows, kStripRows * w, ThreadScratch,
                 [&](int strip, TLineScratch* scratch) {
                     TLineScratch& s = *scratch;
                     const int y0 = strip * kStripRows, rows = std::min(kStripRows, h - y0);
                     s.drawn.SetSize(w, rows, kMaskOutside);
                     DrawShapeMask(
                         s.drawn, ShapeKind(focusShape_),
                         {drawRect.Left, drawRect.Top - y0, drawRect.Right, drawRect.Bottom - y0},
                         false);
                     for (int y = 0; y < rows; ++y) {
                         const TColor32* d = s.drawn.ScanLine(y);
                         std::uint8_t* p = plane.Row(y0 + y);
                         for (int x = 0; x < w; ++x)
                             p[x] = std::uint8_t(d[x]);
                         std::memset(p + w, 0, std::size_t(plane.stride - w));
                         if (blurType_ == btFast) BoxLine(p, w, r, kBoxIterations, s);
                         if (blurType_ == btGaussian) GaussLine(p, w, kernel, s);
                     }
                 });
    TPlane other;
    other.bytes = std::move(m.spare);
    other.SetSize(w, h);
    if (blurType_ == btFast) {
        const std::uint32_t window = std::uint32_t(2 * r + 1);
        // s div window = (s·m) >> 24 for every s ≤ 255·window when window ≤ 256: the error
        // s·(m − 2^24/window)/2^24 stays below 1/window, and the product below 2^32.
        const std::uint32_t multiplier = (1u << 24) / window + 1;
        const auto boxSpan = PIXMORA_BLUR_PICK(BoxSpan);
        const auto at = [&](int y, int t) { return std::clamp(y - r + t, 0, h - 1); };
        const auto span = [&](const std::uint8_t* const* rows, int x0, int x1, std::uint8_t* o) {
            if (window <= 256) return boxSpan(rows, int(window), multiplier, x0, x1, o);
            for (int x = x0; x < x1; ++x) {
                std::uint32_t sum = 0;
                for (std::uint32_t t = 0; t < window; ++t)
                    sum += rows[t][x];
                o[x] = std::uint8_t(sum / window);
            }
        };
        for (int pass = 0; pass < kBoxIterations; ++pass) {
            ColumnPass(plane, other, r, at, span, m.changed);
            std::swap(plane.bytes, other.bytes);
        }
    } else if (blurType_ == btGaussian) {
        const int half = int(kernel.size()) / 2;
        const auto gaussSpan = PIXMORA_BLUR_PICK(GaussSpan);
        const auto at = [&](int y, int t) { return blurdetail::MirrorIndex(y + half - t, h); };
        const auto span = [&](const std::uint8_t* const* rows, int x0, int x1, std::uint8_t* o) {
            gaussSpan(rows, kernel.data(), int(kernel.size()), x0, x1, o);
        };
        ColumnPass(plane, other, half, at, span, m.changed);
        std::swap(plane.bytes, other.bytes);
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
    m.stride = plane.stride;
    m.weights = std::move(plane.bytes);
    m.spare = std::move(other.bytes);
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
        const std::uint8_t* weights = m.weights.data() + std::size_t(row) * std::size_t(m.stride);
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

void TBackgroundBlur::BandMask(TFocusMask& m, const std::vector<int>& runs) const {
    const int w = m.box.Width(), h = m.box.Height();
    const auto addStretch = [&](int a, int b, std::uint8_t kind) {
        if (a < b) m.stretches.push_back({a, b, kind});
    };
    if (blurType_ == btMotion) { // a hard edge: no mix at all
        for (int y = 0; y < h; ++y) {
            const int l = runs[std::size_t(2 * y)], r = runs[std::size_t(2 * y) + 1];
            addStretch(0, l, kTakeBlurred);
            addStretch(l, r, kTakeSource);
            addStretch(l < r ? r : 0, w, kTakeBlurred);
            m.rowStart.push_back(int(m.stretches.size()));
        }
        return;
    }
    const bool box = blurType_ == btFast;
    const int r = RoundedRadius(featherRadius_);
    const std::vector<float> kernel =
        box ? std::vector<float>() : GaussianBlurReflectKernel(featherRadius_);
    const int half = int(kernel.size()) / 2;
    // The passes along the rows spread the mask reachH pixels; `passes` passes of radius
    // rv down the columns then spread it reachV pixels.
    const int passes = box ? kBoxIterations : 1, rv = box ? r : half;
    const int reachH = passes * rv, reachV = passes * rv;

    // After the passes along the rows, row y is 0 outside [outL, outR), 255 on
    // [inL, inR) and something between elsewhere: every sample a pass reads there alike.
    struct TRowShape {
        int outL = 0, outR = 0, inL = 0, inR = 0;
    };
    std::vector<TRowShape> rowShape(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const int l = runs[std::size_t(2 * y)], rr = runs[std::size_t(2 * y) + 1];
        if (l >= rr) continue;
        TRowShape& s = rowShape[std::size_t(y)];
        s.outL = std::max(0, l - reachH);
        s.outR = std::min(w, rr + reachH);
        if (l + reachH < rr - reachH) s.inL = l + reachH, s.inR = rr - reachH;
    }
    // The same reasoning down the columns gives each mask row its mixed columns
    // (need[passes]); each earlier pass needs what the rows of the next one's window read.
    std::vector<std::vector<TColumns>> need(std::size_t(passes) + 1,
                                            std::vector<TColumns>(std::size_t(h)));
    // Per mask row: the columns that are neither 0 nor 255 for certain, and those that are 255.
    std::vector<std::pair<int, int>> mixed(std::size_t(h), {0, 0}), inner(std::size_t(h), {0, 0});
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - reachV), y1 = std::min(h - 1, y + reachV);
        int lo = w, hi = 0, ilo = 0, ihi = w;
        bool all = true;
        for (int t = y0; t <= y1; ++t) {
            const TRowShape& s = rowShape[std::size_t(t)];
            if (s.outL >= s.outR) {
                all = false;
                continue;
            }
            lo = std::min(lo, s.outL), hi = std::max(hi, s.outR);
            if (s.inL >= s.inR) all = false;
            ilo = std::max(ilo, s.inL), ihi = std::min(ihi, s.inR);
        }
        if (lo >= hi) continue;
        mixed[std::size_t(y)] = {lo, hi};
        TColumns& c = need[std::size_t(passes)][std::size_t(y)];
        if (all && ilo < ihi) {
            inner[std::size_t(y)] = {ilo, ihi};
            c.a0 = lo, c.a1 = ilo, c.b0 = ihi, c.b1 = hi;
        } else {
            c.a0 = lo, c.a1 = hi;
        }
    }
    for (int k = passes; k > 0; --k)
        for (int y = 0; y < h; ++y) {
            TColumns& c = need[std::size_t(k) - 1][std::size_t(y)];
            for (int t = std::max(0, y - rv); t <= std::min(h - 1, y + rv); ++t)
                c.Add(need[std::size_t(k)][std::size_t(t)]);
        }

    TPlane plane, other;
    plane.bytes = std::move(m.spare);
    other.bytes = std::move(m.weights);
    plane.SetSize(w, h);
    other.SetSize(w, h);
    // The rows after the passes along them, where the first pass down needs them; near
    // an edge of the shape from the drawn stretch alone (the rows hold nothing else).
    const int margin = 2 * reachH;
    ParallelRows(h, reachH * 8, ThreadScratch, [&](int y, TLineScratch* scratch) {
        const TColumns& c = need[0][std::size_t(y)];
        const TRowShape& s = rowShape[std::size_t(y)];
        const int l = runs[std::size_t(2 * y)], rr = runs[std::size_t(2 * y) + 1];
        std::uint8_t* p = plane.Row(y);
        const auto fill = [&](int c0, int c1) {
            if (c0 >= c1) return;
            std::memset(p + c0, 0, std::size_t(c1 - c0));
            if (s.inL < s.inR) {
                const int i0 = std::max(c0, s.inL), i1 = std::min(c1, s.inR);
                if (i0 < i1) std::memset(p + i0, 255, std::size_t(i1 - i0));
            }
            const auto feather = [&](int b0, int b1) {
                b0 = std::max(b0, c0), b1 = std::min(b1, c1);
                if (b0 >= b1) return;
                // The row around [b0, b1), far enough each way that its ends change nothing
                // there, unless they are the row's own.
                const int e0 = std::max(0, b0 - margin), e1 = std::min(w, b1 + margin);
                std::vector<std::uint8_t>& piece = scratch->piece;
                piece.resize(std::size_t(e1 - e0));
                for (int x = e0; x < e1; ++x)
                    piece[std::size_t(x - e0)] = x >= l && x < rr ? 255 : 0;
                if (box)
                    BoxLine(piece.data(), e1 - e0, r, kBoxIterations, *scratch);
                else
                    GaussLine(piece.data(), e1 - e0, kernel, *scratch);
                std::memcpy(p + b0, piece.data() + (b0 - e0), std::size_t(b1 - b0));
            };
            if (s.outL >= s.outR) return;
            if (s.inL < s.inR) {
                feather(s.outL, s.inL);
                feather(s.inR, s.outR);
            } else {
                feather(s.outL, s.outR);
            }
        };
        fill(c.a0, c.a1);
        fill(c.b0, c.b1);
    });
    // The passes down the columns, each over the columns its rows need, in whole blocks.
    // The box passes go down each block of columns keeping the window's sums, so a row
    // costs one row added and one taken off whatever the radius.
    const std::uint32_t window = std::uint32_t(2 * r + 1);
    const std::uint32_t multiplier = (1u << 24) / window + 1; // as in PlaneMask
    const int blocks = plane.stride / kBlock;
    std::vector<std::uint8_t> wanted;
    for (int k = 1; k <= passes; ++k) {
        if (box) {
            // wanted[y·blocks + b]: row y needs block b.
            wanted.assign(std::size_t(h) * std::size_t(blocks), 0);
            for (int y = 0; y < h; ++y) {
                const TColumns& c = need[std::size_t(k)][std::size_t(y)];
                std::uint8_t* want = wanted.data() + std::size_t(y) * std::size_t(blocks);
                for (auto [c0, c1] : {std::pair{c.a0, c.a1}, std::pair{c.b0, c.b1}})
                    for (int b = c0 / kBlock; c0 < c1 && b < (c1 + kBlock - 1) / kBlock; ++b)
                        want[b] = 1;
            }
            ParallelRows(blocks, h * kBlock, [&](int b) {
                const int x = b * kBlock;
                const auto in = [&](int y) { return plane.Row(std::clamp(y, 0, h - 1)) + x; };
                std::uint32_t sum[kBlock];
                bool running = false;
                for (int y = 0; y < h; ++y) {
                    if (!wanted[std::size_t(y) * std::size_t(blocks) + std::size_t(b)]) {
                        running = false;
                        continue;
                    }
                    if (!running) {
                        for (int i = 0; i < kBlock; ++i)
                            sum[i] = 0;
                        for (int t = -r; t <= r; ++t) {
                            const std::uint8_t* row = in(y + t);
                            for (int i = 0; i < kBlock; ++i)
                                sum[i] += row[i];
                        }
                        running = true;
                    } else {
                        const std::uint8_t* add = in(y + r);
                        const std::uint8_t* drop = in(y - r - 1);
                        for (int i = 0; i < kBlock; ++i)
                            sum[i] = sum[i] + add[i] - drop[i];
                    }
                    std::uint8_t* o = other.Row(y) + x;
                    if (window <= 256)
                        for (int i = 0; i < kBlock; ++i)
                            o[i] = std::uint8_t((sum[i] * multiplier) >> 24);
                    else
                        for (int i = 0; i < kBlock; ++i)
                            o[i] = std::uint8_t(sum[i] / window);
                }
            });
        } else {
            const auto gaussSpan = PIXMORA_BLUR_PICK(GaussSpan);
            ParallelRows(h, reachV * 8, [&](int y) {
                const TColumns& c = need[std::size_t(k)][std::size_t(y)];
                if (c.a0 >= c.a1 && c.b0 >= c.b1) return;
                const int taps = int(kernel.size());
                std::vector<const std::uint8_t*> at(static_cast<std::size_t>(taps));
                for (int t = 0; t < taps; ++t)
                    at[std::size_t(t)] = plane.Row(blurdetail::MirrorIndex(y + half - t, h));
                std::uint8_t* o = other.Row(y);
                const auto span = [&](int c0, int c1) {
                    if (c0 >= c1) return;
                    const int x0 = c0 / kBlock * kBlock, x1 = (c1 + kBlock - 1) / kBlock * kBlock;
                    gaussSpan(at.data(), kernel.data(), taps, x0, x1, o);
                };
                span(c.a0, c.a1);
                span(c.b0, c.b1);
            });
        }
        std::swap(plane.bytes, other.bytes);
    }
    // The mixed columns cut by blocks: where a block came out all 0 or all 255 it takes
    // the blurred copy or the source without mixing.
    const auto addMixed = [&](const std::uint8_t* row, int a, int b) {
        for (int x = a; x < b;) {
            const int e = std::min(b, (x / kBlock + 1) * kBlock), len = e - x;
            const std::uint8_t kind = AllBytes(row + x, len, 0)     ? kTakeBlurred
                                      : AllBytes(row + x, len, 255) ? kTakeSource
                                                                    : kMix;
            if (!m.stretches.empty() && m.stretches.back().right == x &&
                m.stretches.back().kind == kind)
                m.stretches.back().right = e;
            else
                m.stretches.push_back({x, e, kind});
            x = e;
        }
    };
    for (int y = 0; y < h; ++y) {
        const auto [lo, hi] = mixed[std::size_t(y)];
        const auto [ilo, ihi] = inner[std::size_t(y)];
        const std::uint8_t* row = plane.Row(y);
        const std::size_t first = m.stretches.size();
        const auto add = [&](int a, int b, std::uint8_t kind) {
            if (a >= b) return;
            if (m.stretches.size() > first && m.stretches.back().kind == kind)
                m.stretches.back().right = b;
            else
                m.stretches.push_back({a, b, kind});
        };
        if (lo >= hi) {
            add(0, w, kTakeBlurred);
        } else if (ilo < ihi) {
            add(0, lo, kTakeBlurred);
            addMixed(row, lo, ilo);
            add(ilo, ihi, kTakeSource);
            addMixed(row, ihi, hi);
            add(hi, w, kTakeBlurred);
        } else {
            add(0, lo, kTakeBlurred);
            addMixed(row, lo, hi);
            add(hi, w, kTakeBlurred);
        }
        m.rowStart.push_back(int(m.stretches.size()));
    }
    m.stride = plane.stride;
    m.weights = std::move(plane.bytes);
    m.spare = std::move(other.bytes);
}

} // namespace pixmora
