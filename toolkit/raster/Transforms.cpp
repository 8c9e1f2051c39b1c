/*
 * Implements the transformation classes and the drawing loop that uses them. The Transform
 * functions call ReverseTransform once per destination pixel to find a source position, sample it
 * in 16.16 fixed point through detail::Sample, and hand each finished row to detail::CombineRow.
 * The affine class keeps a 2 × 3 matrix that grows by composing operations. The projective class
 * rebuilds matching forward and inverse 3 × 3 matrices whenever its source rectangle or corners
 * change, and the remap class reads a bilinearly interpolated displacement field. kNowhere stands
 * for a source position that cannot be computed, and the drawing loop turns it into a transparent
 * sample.
 */
#include "Transforms.h"

#include "Resample.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Far outside any picture: where a transformation has no answer.
constexpr TFloatPoint kNowhere{-1e9, -1e9};

TRect BoundsOf(std::span<const TFloatPoint> points) {
    double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
    for (const TFloatPoint& p : points) {
        l = std::min(l, p.X), t = std::min(t, p.Y);
        r = std::max(r, p.X), b = std::max(b, p.Y);
    }
    // Clamping before the int conversion keeps huge coordinates in int range. Right and bottom get
    // + 2, one for the exclusive edge and one for the margin: x from 3.2 to 7.5 gives Left 2,
    // Right 10.
    const auto clampInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    // One pixel of margin for the resamplers' fading edges.
    return {clampInt(std::floor(l) - 1), clampInt(std::floor(t) - 1), clampInt(std::ceil(r) + 2),
            clampInt(std::ceil(b) + 2)};
}

// Applies a 3 × 3 projective matrix (row-major) to a point.
bool Project(const double* m, TFloatPoint p, TFloatPoint& out) {
    const double w = m[6] * p.X + m[7] * p.Y + m[8];
    // A w not above 1e-12, NaN included, gives no result, so the division below never comes near
    // zero or changes sign.
    if (!(w > 1e-12)) return false;
    out = {(m[0] * p.X + m[1] * p.Y + m[2]) / w, (m[3] * p.X + m[4] * p.Y + m[5]) / w};
    return std::isfinite(out.X) && std::isfinite(out.Y);
}

// Row-major product a · b; out must be a separate array from a and b, because entries are written
// while others are still read.
void Multiply3(const double* a, const double* b, double* out) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}

// Inverts by the adjugate: a, b and c are the cofactors of the first row, and det is expanded
// along that row; they also form the first column of adj.
bool Invert3(const double* m, double* out) {
    const double a = m[4] * m[8] - m[5] * m[7], b = m[5] * m[6] - m[3] * m[8];
    const double c = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * a + m[1] * b + m[2] * c;
    // Near-zero or non-finite determinants fail, leaving out untouched.
    if (!(std::abs(det) > 1e-15) || !std::isfinite(det)) return false;
    const double adj[9] = {a, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                           b, m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                           c, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    for (int i = 0; i < 9; ++i)
        out[i] = adj[i] / det;
    return true;
}

} // namespace

TRect TTransformation::DestinationBounds(const TRect& source) const {
    // Right - 1 and Bottom - 1 are the last pixel centres, since centres sit at integer positions;
    // BoundsOf adds the margin.
    const TFloatPoint corners[] = {{double(source.Left), double(source.Top)},
                                   {double(source.Right - 1), double(source.Top)},
                                   {double(source.Right - 1), double(source.Bottom - 1)},
                                   {double(source.Left), double(source.Bottom - 1)}};
    TFloatPoint mapped[4];
    for (int i = 0; i < 4; ++i)
        if (!Transform(corners[i], mapped[i]))
            return {-1000000000, -1000000000, 1000000000, 1000000000};
    return BoundsOf(mapped);
}

// --- affine

void TAffineTransformation::Clear() {
    m_ = {1, 0, 0, 1, 0, 0};
}

void TAffineTransformation::Multiply(const std::array<double, 6>& n) {
    // m refers to m_, but the whole new array is built from the braced list before it is assigned,
    // so every entry reads the old values.
    const auto& m = m_;
    // The result maps a point through m_ first and then through n, which is why operations apply
    // in call order.
    m_ = {n[0] * m[0] + n[2] * m[1],        n[1] * m[0] + n[3] * m[1],
          n[0] * m[2] + n[2] * m[3],        n[1] * m[2] + n[3] * m[3],
          n[0] * m[4] + n[2] * m[5] + n[4], n[1] * m[4] + n[3] * m[5] + n[5]};
}

void TAffineTransformation::Translate(double dx, double dy) {
    Multiply({1, 0, 0, 1, dx, dy});
}

void TAffineTransformation::Scale(double sx, double sy) {
    Multiply({sx, 0, 0, sy, 0, 0});
}

void TAffineTransformation::Rotate(double cx, double cy, double degrees) {
    // With y pointing down, {c, s, -s, c} maps (1, 0) to (cos, sin); at 90 degrees that is (0, 1),
    // straight down, which reads as clockwise.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // The centre moves to the origin, the turn applies, then the centre moves back, each step
    // composing after the previous one.
    Translate(-cx, -cy);
    Multiply({c, s, -s, c, 0, 0});
    Translate(cx, cy);
}

void TAffineTransformation::Skew(double fx, double fy) {
    // Gives x' = x + fx·y and y' = fy·x + y.
    Multiply({1, fy, fx, 1, 0, 0});
}

bool TAffineTransformation::Transform(TFloatPoint p, TFloatPoint& out) const {
    out = {m_[0] * p.X + m_[2] * p.Y + m_[4], m_[1] * p.X + m_[3] * p.Y + m_[5]};
    return std::isfinite(out.X) && std::isfinite(out.Y);
}

TFloatPoint TAffineTransformation::ReverseTransform(TFloatPoint p) const {
    const double det = m_[0] * m_[3] - m_[1] * m_[2];
    // A degenerate matrix such as the one left by Scale(0, 1) has no inverse and gives kNowhere.
    if (!(std::abs(det) > 1e-15)) return kNowhere;
    const double x = p.X - m_[4], y = p.Y - m_[5];
    return {(m_[3] * x - m_[2] * y) / det, (m_[0] * y - m_[1] * x) / det};
}

// --- projective

void TProjectiveTransformation::SetSourceRect(const TFloatRect& r) {
    source_ = r;
    // Each setter recomputes both matrices, so forward_ and reverse_ always match the current
    // rectangle and corners.
    Update();
}

void TProjectiveTransformation::SetCorners(const std::array<TFloatPoint, 4>& corners) {
    corners_ = corners;
    Update();
}

void TProjectiveTransformation::Update() {
    // Unit square to the quadrilateral (Heckbert's construction).
    const auto& q = corners_;
    const double sx = q[0].X - q[1].X + q[2].X - q[3].X, sy = q[0].Y - q[1].Y + q[2].Y - q[3].Y;
    const double dx1 = q[1].X - q[2].X, dx2 = q[3].X - q[2].X;
    const double dy1 = q[1].Y - q[2].Y, dy2 = q[3].Y - q[2].Y;
    double g = 0, h = 0;
    // sx and sy are both zero when the corners form a parallelogram; then g = h = 0 and the
    // mapping stays affine.
    if (sx != 0 || sy != 0) {
        const double det = dx1 * dy2 - dx2 * dy1;
        // Parallel edge vectors mean a degenerate quadrilateral; valid_ turns false and the
        // matrices keep their earlier values.
        if (!(std::abs(det) > 1e-15)) {
            valid_ = false;
            return;
        }
        g = (sx * dy2 - dx2 * sy) / det;
        h = (dx1 * sy - sx * dy1) / det;
    }
    // Maps the unit square's (0, 0), (1, 0), (1, 1), (0, 1) to q[0], q[1], q[2], q[3]. For (1, 0)
    // the x row gives (1 + g)·q[1].X over w = 1 + g.
    const double square[9] = {q[1].X - q[0].X + g * q[1].X,
                              q[3].X - q[0].X + h * q[3].X,
                              q[0].X,
                              q[1].Y - q[0].Y + g * q[1].Y,
                              q[3].Y - q[0].Y + h * q[3].Y,
                              q[0].Y,
                              g,
                              h,
                              1};
    const double w = source_.Right - source_.Left, ht = source_.Bottom - source_.Top;
    if (!(std::abs(w) > 1e-12) || !(std::abs(ht) > 1e-12)) {
        valid_ = false;
        return;
    }
    // Maps the source rectangle onto the unit square: source (10, 20)-(30, 60) sends (20, 40) to
    // (0.5, 0.5). Multiply3 applies normalize first.
    const double normalize[9] = {1 / w, 0, -source_.Left / w, 0, 1 / ht, -source_.Top / ht, 0,
                                 0,     1};
    Multiply3(square, normalize, forward_);
    // The combined matrix must also be invertible for the transformation to count as valid.
    valid_ = Invert3(forward_, reverse_);
}

bool TProjectiveTransformation::Transform(TFloatPoint p, TFloatPoint& out) const {
    return valid_ && Project(forward_, p, out);
}

TFloatPoint TProjectiveTransformation::ReverseTransform(TFloatPoint p) const {
    TFloatPoint out;
    if (!valid_ || !Project(reverse_, p, out)) return kNowhere;
    return out;
}

TRect TProjectiveTransformation::DestinationBounds(const TRect&) const {
    // The whole quadrilateral, whatever part of the source is drawn.
    if (!valid_) return {};
    return BoundsOf(corners_);
}

// --- remap

void TRemapTransformation::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Resizing discards every vector already set.
    field_.assign(std::size_t(width_) * height_, TFloatPoint{});
}

TFloatPoint TRemapTransformation::VectorAt(double x, double y) const {
    // With no field or a non-finite position the displacement is zero, so ReverseTransform returns
    // p unchanged.
    if (field_.empty() || !std::isfinite(x) || !std::isfinite(y)) return {};
    // Positions outside the field read the edge vectors: x = -3 uses column 0.
    x = std::clamp(x, 0.0, double(width_ - 1));
    y = std::clamp(y, 0.0, double(height_ - 1));
    const int x0 = int(x), y0 = int(y);
    // Neighbours are clamped too; on the last column fx is 0, so only x0 contributes.
    const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    const double fx = x - x0, fy = y - y0;
    const TFloatPoint a = Vector(x0, y0), b = Vector(x1, y0), c = Vector(x0, y1),
                      d = Vector(x1, y1);
    return {(a.X * (1 - fx) + b.X * fx) * (1 - fy) + (c.X * (1 - fx) + d.X * fx) * fy,
            (a.Y * (1 - fx) + b.Y * fx) * (1 - fy) + (c.Y * (1 - fx) + d.Y * fx) * fy};
}

TFloatPoint TRemapTransformation::ReverseTransform(TFloatPoint p) const {
    const TFloatPoint v = VectorAt(p.X, p.Y);
    // With scale 2 and D = (0.5, -1) at (10, 10), the source position is (11, 8).
    return {p.X + scale_ * v.X, p.Y + scale_ * v.Y};
}

TRect TRemapTransformation::DestinationBounds(const TRect&) const {
    return {0, 0, width_, height_};
}

// --- drawing

void Transform(TBitmap32& dst, const TBitmap32& src, const TTransformation& transformation,
               const TRect& dstRect) {
    // Only the part of dstRect inside dst is drawn.
    const TRect area = IntersectRect(dstRect, dst.BoundsRect());
    if (area.IsEmpty() || src.Empty()) return;
    const TRect bounds = src.BoundsRect();
    const TResamplerKind kind = src.Resampler();
    // OpenMP splits rows only when the draw mode is not dmCustom and the area has at least 16384
    // pixels, for example 128 × 128.
    const bool parallel =
        src.DrawMode() != dmCustom && std::int64_t(area.Width()) * area.Height() >= 16384;
#pragma omp parallel if (parallel)
    {
        // Each thread fills its own row buffer.
        std::vector<TColor32> row(area.Width());
#pragma omp for schedule(static)
        for (int y = area.Top; y < area.Bottom; ++y) {
            for (int x = area.Left; x < area.Right; ++x) {
                const TFloatPoint p = transformation.ReverseTransform({double(x), double(y)});
                // Positions far outside (or none at all) sample nothing.
                if (!(std::abs(p.X) < 1e7) || !(std::abs(p.Y) < 1e7)) {
                    row[x - area.Left] = 0;
                    continue;
                }
                // Converts to 16.16 fixed point with pixel centres at integers: 2.5 becomes
                // 163840.
                row[x - area.Left] = detail::Sample(src, bounds, kind, std::llround(p.X * 65536),
                                                    std::llround(p.Y * 65536));
            }
            // A whole row is sampled before it is combined, so CombineRow receives a contiguous
            // run of area.Width() pixels.
            detail::CombineRow(src, row.data(), dst.ScanLine(y) + area.Left, area.Width());
        }
    }
    // Changed() is called once, after every row.
    dst.Changed();
}

void Transform(TBitmap32& dst, const TBitmap32& src, const TTransformation& transformation) {
    // The destination area is wherever the whole source rectangle can land.
    Transform(dst, src, transformation, transformation.DestinationBounds(src.BoundsRect()));
}

} // namespace pixmora
