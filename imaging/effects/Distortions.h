#pragma once
// The distortion looks. Fish eye, bloat, shrink and disturbance resample the picture
// through a mapping from each destination pixel to its source position, computed per
// pixel (a stored displacement field of a large photo would cost far more memory than
// the picture); melt and the erase pair are pixel loops.
#include "Bitmap32.h"
#include "RandomSource.h"
#include "Transforms.h"

namespace pixmora::recipe {

// Fish eye over the ellipse inscribed in a w × h picture. With rx = w/2, ry = h/2,
// R = min(rx, ry), scale factors (sx, sy) that make the ellipse a circle of radius R and
// A = 2R/π: X = (x − rx)·sx, Y = (y − ry)·sy, d = √(X² + Y²); inside (0 < d < R) the
// source is (X·f/sx + rx, Y·f/sy + ry) with f = asin(d/R)·A/d, elsewhere the pixel
// itself. Dividing by the scale factors again keeps the mapping continuous at the
// ellipse on pictures that are not square. Single precision.
class TFishEyeTransformation : public TTransformation {
public:
    TFishEyeTransformation(int width, int height);
    TFloatPoint ReverseTransform(TFloatPoint p) const override;
    bool Transform(TFloatPoint, TFloatPoint&) const override { return false; }

private:
    float rx_, ry_, r_, sx_, sy_, a_;
};

// Bloat (strength > 0) and shrink (< 0): with B = strength·max(w, h) and
// t = B·sin(πy/h)·sin(πx/w), the source of (x, y) is (x + t·cos(πx/w), y + t·cos(πy/h)).
class TBloatTransformation : public TTransformation {
public:
    TBloatTransformation(int width, int height, double strength = 0.3);
    TFloatPoint ReverseTransform(TFloatPoint p) const override;
    bool Transform(TFloatPoint, TFloatPoint&) const override { return false; }

private:
    double width_, height_, b_;
};

// Disturbance: the source of (x, y) is (x + (r1 − 0.5)·D, y + (r2 − 0.5)·D) with two
// uniform numbers in [0, 1) drawn for the pixel (r1 first). The draws are the source's
// values for (row, 2x) and (row, 2x + 1), so any thread order gives the same picture.
class TDisturbanceTransformation : public TTransformation {
public:
    TDisturbanceTransformation(double amount, const TRandomSource& random)
        : amount_(amount), random_(random) {}
    TFloatPoint ReverseTransform(TFloatPoint p) const override;
    bool Transform(TFloatPoint, TFloatPoint&) const override { return false; }

private:
    double amount_;
    TRandomSource random_;
};

// W resampled through the mapping from a copy of itself, written opaque (a sample from
// outside the picture is transparent black), bilinear or nearest.
void Resample(TBitmap32& w, const TTransformation& mapping, bool bilinear);

// Melt: for every column pair (x = 0, 2, 4, …) a run of rows 1…n, n drawn from 0…h − 2
// (0 counts as h − 1), takes (p·192 + c·63) div 255 per channel of the running colour p
// and the pixel c, with c's alpha, written to both columns. Row 0 never changes; an odd
// last column keeps its values.
void Melt(TBitmap32& w, const TRandomSource& random);

// Every even row (or column) filled with one opaque colour of random channels 0…254.
void EraseEveryOther(TBitmap32& w, bool columns, const TRandomSource& random);

} // namespace pixmora::recipe
