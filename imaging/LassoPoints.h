#pragma once
// The lasso's outline: two parallel point arrays, one in image pixels and one in
// displayed pixels (the image point × the view scale, rounded halves to even), with
// the operations the lasso tool runs on them: appending while drawing, closing, hit
// tests, inserting, straightening around a key point, rescaling, and the region mask.
#include "Bitmap32.h"
#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace pixmora {

struct TLassoPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    // A point the user placed or adopted as a handle; the others are the free-hand trail.
    std::uint8_t IsKey = 0;
    // Set once the trail on both sides has been replaced by straight segments.
    std::uint8_t Straightened = 0;
    bool operator==(const TLassoPoint&) const = default;
};

// A move of more than this many pixels from the last key point appends a key point.
constexpr float kMinKeyDistance = 20.0f;
constexpr double kMinKeyDistance2 = double(kMinKeyDistance) * double(kMinKeyDistance);
constexpr int kLassoHandle = 4; // half size of a handle square

// Whether a drawing move to pos is far enough from the last key point to append a key.
constexpr bool FarFromKey(TPoint lastKey, TPoint pos) {
    const double dx = double(pos.X) - lastKey.X, dy = double(pos.Y) - lastKey.Y;
    return dx * dx + dy * dy > kMinKeyDistance2;
}

// Whether `pos` lies in the handle square [p − 4, p + 4) × [p − 4, p + 4) of p.
constexpr bool InLassoHandle(TPoint p, TPoint pos) {
    return pos.X >= p.X - kLassoHandle && pos.X < p.X + kLassoHandle &&
           pos.Y >= p.Y - kLassoHandle && pos.Y < p.Y + kLassoHandle;
}

// Whether `pos` is near the segment a–b (never when a = b): within the segment's span
// along its longer axis, and less than five pixels off the line across it.
bool NearLassoSegment(TPoint a, TPoint b, TPoint pos);

class TLassoPoints {
public:
    const std::vector<TLassoPoint>& ImagePoints() const { return image_; }
    const std::vector<TLassoPoint>& ViewPoints() const { return view_; }
    int Count() const { return int(image_.size()); }
    bool Empty() const { return image_.empty(); }
    void Clear();
    double Scale() const { return scale_; }

    // Appends a point at an image position.
    void Append(TPoint pos, bool key);
    // Inserts a point before `index` (the later points move up by one).
    void Insert(int index, TPoint pos, bool key);
    // Makes point i a key point.
    void MakeKey(int i);
    // Moves point i to an image position; moving point 0 of a closed outline also moves
    // the last point, which stands for the closing point.
    void Move(int i, TPoint pos, bool closed);
    // A new view scale: every view point is recomputed.
    void Rescale(double scale);

    // True when two consecutive points differ (the outline can enclose something).
    bool CanClose() const;
    // Closes the outline: the last point stands for the closing point and is no key.
    void Close();

    int KeyCount() const;
    int LastKeyIndex() const; // −1 without key points
    // The last key point whose handle square holds pos; −1 for none.
    int KeyHandleAt(TPoint pos) const;
    // The last point of any kind whose handle square holds pos; −1 for none.
    int PointHandleAt(TPoint pos) const;
    // The insert index (i + 1) of the first segment i → i + 1 near pos; −1 for none.
    int SegmentAt(TPoint pos) const;

    // Replaces the free-hand trail on both sides of key point k by straight segments
    // to its neighbouring key points. Done once per point, only with more than two key
    // points and k not after the last one; false when nothing was done.
    bool Straighten(int k);

    // Clears the mask to opaque black and fills the polygon through the image points
    // in white, even-odd (a loop that crosses itself leaves a hole).
    void DrawMask(TBitmap32& mask) const;
    // Draws the polyline through the view points in white onto the outline.
    void DrawOutline(TBitmap32& outline) const;
    // Draws only the segment into view point i (from point i − 1) in white.
    void DrawOutlineSegment(TBitmap32& outline, int i) const;

private:
    TLassoPoint ViewOf(const TLassoPoint& p) const;
    std::vector<TLassoPoint> image_, view_;
    double scale_ = 1;
};

} // namespace pixmora
