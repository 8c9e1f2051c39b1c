#pragma once
// Geometric transformations of a TBitmap32 through its resampler.
//
// A transformation maps source positions to destination positions; drawing runs
// the other way: every destination pixel (x, y) in the target rectangle takes the
// source sample at ReverseTransform(x, y). Pixel centres lie at integer positions on
// both sides. Samples outside the source are transparent black, which the
// source's draw mode then puts on the destination like any other pixel (in opaque
// mode they are written, in blend mode they leave the destination as it was).

#include "Bitmap32.h"

#include <array>
#include <vector>

namespace pixmora {

class TTransformation {
public:
    virtual ~TTransformation() = default;
    // Destination position to source position.
    virtual TFloatPoint ReverseTransform(TFloatPoint p) const = 0;
    // The rectangle of destination pixels the source rectangle can reach (by
    // default the bounds of its transformed corners, one pixel larger).
    virtual TRect DestinationBounds(const TRect& source) const;
    // Source position to destination position; false where there is none.
    virtual bool Transform(TFloatPoint p, TFloatPoint& out) const = 0;
};

// x' = a·x + c·y + e, y' = b·x + d·y + f. Operations compose in call order: each
// one applies after those before it.
class TAffineTransformation : public TTransformation {
public:
    void Clear(); // identity
    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    // Turns by `degrees` about (cx, cy); positive degrees turn clockwise on screen
    // (y grows downwards).
    void Rotate(double cx, double cy, double degrees);
    void Skew(double fx, double fy);
    // The matrix as {a, b, c, d, e, f}.
    std::array<double, 6> Matrix() const { return m_; }
    void SetMatrix(const std::array<double, 6>& m) { m_ = m; }

    TFloatPoint ReverseTransform(TFloatPoint p) const override;
    bool Transform(TFloatPoint p, TFloatPoint& out) const override;

private:
    void Multiply(const std::array<double, 6>& next);
    std::array<double, 6> m_{1, 0, 0, 1, 0, 0};
};

// Maps the source rectangle onto the quadrilateral of four destination corners:
// top-left, top-right, bottom-right, bottom-left of the source.
class TProjectiveTransformation : public TTransformation {
public:
    void SetSourceRect(const TFloatRect& r);
    void SetCorners(const std::array<TFloatPoint, 4>& corners);
    // False when the corners do not form a proper quadrilateral.
    bool Valid() const { return valid_; }

    TFloatPoint ReverseTransform(TFloatPoint p) const override;
    bool Transform(TFloatPoint p, TFloatPoint& out) const override;
    TRect DestinationBounds(const TRect& source) const override;

private:
    void Update();
    TFloatRect source_{0, 0, 1, 1};
    std::array<TFloatPoint, 4> corners_{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    double forward_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double reverse_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool valid_ = true;
};

// A displacement field over the destination: the source position of destination
// pixel p is p + scale · D(p). Between pixel centres D is interpolated bilinearly;
// outside the field it is taken from the nearest edge.
class TRemapTransformation : public TTransformation {
public:
    // A field of width × height zero vectors.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    TFloatPoint& Vector(int x, int y) { return field_[std::size_t(y) * width_ + x]; }
    TFloatPoint Vector(int x, int y) const { return field_[std::size_t(y) * width_ + x]; }
    void SetScale(double scale) { scale_ = scale; }
    double Scale() const { return scale_; }
    // The displacement at any position (bilinear between pixel centres).
    TFloatPoint VectorAt(double x, double y) const;

    TFloatPoint ReverseTransform(TFloatPoint p) const override;
    // A field has no forward form: the destination is the field's own rectangle.
    bool Transform(TFloatPoint, TFloatPoint&) const override { return false; }
    TRect DestinationBounds(const TRect& source) const override;

private:
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    std::vector<TFloatPoint> field_;
};

// Draws `src` transformed onto `dst` over `dstRect` (clipped to dst), by src's
// resampler, draw mode, combine mode and master alpha.
void Transform(TBitmap32& dst, const TBitmap32& src, const TTransformation& transformation,
               const TRect& dstRect);
// The same over the destination rectangle the transformed source can reach.
void Transform(TBitmap32& dst, const TBitmap32& src, const TTransformation& transformation);

} // namespace pixmora
