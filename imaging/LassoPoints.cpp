/*
 * Keeps the lasso outline as two index-aligned arrays, image_ in image pixels and view_ in
 * displayed pixels, so every edit writes both at the same index and Rescale can rebuild view_ from
 * image_ alone. Hit tests and the region mask use the image points, while the on-screen outline is
 * drawn from the view points. Straighten drops trail points from both arrays through one shared
 * list of kept indices, which keeps them aligned.
 */
#include "LassoPoints.h"

#include "AdjustParams.h"
#include "Canvas32.h"
#include "Selection.h"

#include <cmath>
#include <cstdlib>

namespace pixmora {

// Measuring against the longer axis keeps the slope m within ±1. For a = (0, 0), b = (10, 2) and
// pos = (5, 4): m = 0.2, the line gives y = 1, and |1 − 4| = 3 < 5, so pos is near.
bool NearLassoSegment(TPoint a, TPoint b, TPoint pos) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    if (dx == 0 && dy == 0) return false;
    if (std::abs(dx) >= std::abs(dy)) {
        if (pos.X < std::min(a.X, b.X) || pos.X > std::max(a.X, b.X)) return false;
        const double m = dy / dx, c = a.Y - a.X * m;
        return std::abs(RoundTiesEven(m * pos.X + c) - pos.Y) < 5;
    }
    if (pos.Y < std::min(a.Y, b.Y) || pos.Y > std::max(a.Y, b.Y)) return false;
    const double m = dx / dy, c = a.X - a.Y * m;
    return std::abs(RoundTiesEven(m * pos.Y + c) - pos.X) < 5;
}

// Halves round to even: at scale 0.5, X = 3 gives 1.5 → 2 and X = 5 gives 2.5 → 2.
TLassoPoint TLassoPoints::ViewOf(const TLassoPoint& p) const {
    TLassoPoint v = p;
    v.X = std::int32_t(RoundTiesEven(p.X * scale_));
    v.Y = std::int32_t(RoundTiesEven(p.Y * scale_));
    return v;
}

void TLassoPoints::Clear() {
    image_.clear();
    view_.clear();
}

void TLassoPoints::Append(TPoint pos, bool key) {
    Insert(Count(), pos, key);
}

void TLassoPoints::Insert(int index, TPoint pos, bool key) {
    // An out-of-range index is clamped, so it prepends or appends; a new point is never
    // Straightened.
    index = std::clamp(index, 0, Count());
    const TLassoPoint p{pos.X, pos.Y, std::uint8_t(key), 0};
    image_.insert(image_.begin() + index, p);
    view_.insert(view_.begin() + index, ViewOf(p));
}

void TLassoPoints::MakeKey(int i) {
    if (i < 0 || i >= Count()) return;
    image_[std::size_t(i)].IsKey = view_[std::size_t(i)].IsKey = 1;
}

void TLassoPoints::Move(int i, TPoint pos, bool closed) {
    if (i < 0 || i >= Count()) return;
    const auto place = [&](std::size_t j) {
        image_[j].X = pos.X, image_[j].Y = pos.Y;
        view_[j] = ViewOf(image_[j]);
    };
    place(std::size_t(i));
    if (i == 0 && closed) place(image_.size() - 1);
}

void TLassoPoints::Rescale(double scale) {
    scale_ = scale;
    for (std::size_t i = 0; i < image_.size(); ++i)
        view_[i] = ViewOf(image_[i]);
}

// Gives false for fewer than two points, or when every point sits on one spot.
bool TLassoPoints::CanClose() const {
    for (std::size_t i = 1; i < image_.size(); ++i)
        if (image_[i].X != image_[i - 1].X || image_[i].Y != image_[i - 1].Y) return true;
    return false;
}

void TLassoPoints::Close() {
    if (Empty()) return;
    // Only clears the key flag of the last point; no point is added here.
    image_.back().IsKey = view_.back().IsKey = 0;
}

int TLassoPoints::KeyCount() const {
    int n = 0;
    for (const TLassoPoint& p : image_)
        n += p.IsKey ? 1 : 0;
    return n;
}

int TLassoPoints::LastKeyIndex() const {
    for (int i = Count() - 1; i >= 0; --i)
        if (image_[std::size_t(i)].IsKey) return i;
    return -1;
}

// Searching from the end lets the later of two overlapping handles win.
int TLassoPoints::KeyHandleAt(TPoint pos) const {
    for (int i = Count() - 1; i >= 0; --i) {
        const TLassoPoint& p = image_[std::size_t(i)];
        if (p.IsKey && InLassoHandle({p.X, p.Y}, pos)) return i;
    }
    return -1;
}

int TLassoPoints::PointHandleAt(TPoint pos) const {
    for (int i = Count() - 1; i >= 0; --i) {
        const TLassoPoint& p = image_[std::size_t(i)];
        if (InLassoHandle({p.X, p.Y}, pos)) return i;
    }
    return -1;
}

int TLassoPoints::SegmentAt(TPoint pos) const {
    for (int i = 0; i + 1 < Count(); ++i) {
        const TLassoPoint &a = image_[std::size_t(i)], &b = image_[std::size_t(i) + 1];
        // The returned i + 1 is the index to pass to Insert, so the new point lands between a and
        // b.
        if (NearLassoSegment({a.X, a.Y}, {b.X, b.Y}, pos)) return i + 1;
    }
    return -1;
}

bool TLassoPoints::Straighten(int k) {
    if (k < 0 || k >= Count() || KeyCount() <= 2) return false;
    const int last = LastKeyIndex();
    if (k > last || image_[std::size_t(k)].Straightened) return false;
    // The flag is set before rebuilding, so the kept copy of k carries it and a second call on k
    // returns false.
    image_[std::size_t(k)].Straightened = view_[std::size_t(k)].Straightened = 1;

    // The kept indices; -1 stands for a copy of point 0 that closes the outline.
    std::vector<int> keep;
    int prev = -1, next = -1;
    for (int i = k - 1; i >= 0 && prev < 0; --i)
        if (image_[std::size_t(i)].IsKey) prev = i;
    for (int i = k + 1; i < Count() && next < 0; ++i)
        if (image_[std::size_t(i)].IsKey) next = i;
    // With keys at 0, 3 and 6 among nine points: k = 3 keeps 0, 3, 6, 7, 8; k = 6, the last key,
    // keeps 0–3, 6 and a closing copy of 0; k = 0 keeps 0, 3–6 and the copy, so the trail after
    // the last key is dropped too.
    if (k == 0) {
        keep.push_back(0);
        for (int i = next; i <= last; ++i)
            keep.push_back(i);
        keep.push_back(-1);
    } else {
        for (int i = 0; i <= prev; ++i)
            keep.push_back(i);
        keep.push_back(k);
        if (k == last) {
            keep.push_back(-1);
        } else {
            for (int i = next; i < Count(); ++i)
                keep.push_back(i);
        }
    }
    const auto rebuild = [&keep](std::vector<TLassoPoint>& points) {
        std::vector<TLassoPoint> out;
        out.reserve(keep.size());
        for (int i : keep) {
            // Index −1 reads point 0 and clears its key flag, so the closing copy never shows as a
            // key handle.
            TLassoPoint p = points[std::size_t(std::max(i, 0))];
            if (i < 0) p.IsKey = 0;
            out.push_back(p);
        }
        points.swap(out);
    };
    rebuild(image_);
    rebuild(view_);
    return true;
}

namespace {
std::vector<TPoint> Corners(const std::vector<TLassoPoint>& points) {
    std::vector<TPoint> out;
    out.reserve(points.size());
    for (const TLassoPoint& p : points)
        out.push_back({p.X, p.Y});
    return out;
}
void WhitePen(TCanvas32& canvas) {
    canvas.Pen.Color = clWhite32;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    canvas.Brush.Color = clWhite32;
    canvas.Brush.Style = bsSolid;
}
} // namespace

void TLassoPoints::DrawMask(TBitmap32& mask) const {
    mask.Clear(kMaskOutside);
    if (Empty()) return;
    TCanvas32 canvas(mask);
    WhitePen(canvas);
    const std::vector<TPoint> corners = Corners(image_);
    // Filling from image points makes the mask match the picture's pixels whatever the view scale.
    canvas.Polygon(corners);
}

void TLassoPoints::DrawOutline(TBitmap32& outline) const {
    // Drawn as an open polyline, so it looks closed only when the last point lies on point 0.
    if (Count() < 2) return;
    TCanvas32 canvas(outline);
    WhitePen(canvas);
    const std::vector<TPoint> corners = Corners(view_);
    canvas.Polyline(corners);
}

void TLassoPoints::DrawOutlineSegment(TBitmap32& outline, int i) const {
    if (i < 1 || i >= Count()) return;
    TCanvas32 canvas(outline);
    WhitePen(canvas);
    const TLassoPoint &a = view_[std::size_t(i) - 1], &b = view_[std::size_t(i)];
    canvas.MoveTo(a.X, a.Y);
    canvas.LineTo(b.X, b.Y);
}

} // namespace pixmora
