#pragma once
// The Gaussian blur the effects run on full-size photos: a recursive (IIR) filter whose
// cost does not depend on the radius, and a run-length (RLE) kernel method for small
// radii. Separate horizontal and vertical radii; colours are blurred premultiplied by
// their alpha so transparent pixels lend no colour to their neighbours.
#include "Bitmap32.h"

#include <vector>

namespace pixmora {

// σ for a blur radius r: r' = |r| + 1, σ = sqrt(−r'² / (2·ln(1/255))).
double GimpGaussianStdDev(double radius);

// The coefficients of the fourth-order recursive Gaussian (after Deriche) for σ.
// nm[0] = np[4] = dp[0] = 0; the backward denominators equal dp.
// A line x[0..n−1] is filtered as out[i] = round(vp[i] + vm[i]) with
//   vp[i] = Σ_{j=0..4} Xj − Σ_{j=4..1, j≤i} dp[j]·vp[i−j],
//   Xj = np[j]·x[i−j] for j ≤ i, (np[j] − bdp[j])·x[0] otherwise,
// and vm[i] likewise with nm, bdm, x[i+j] and x[n−1] from the other end. The sums are
// taken in exactly that order (X terms by rising j, then d terms by falling j), which
// keeps the newest feedback term last and the recursion short.
struct TgmIirCoefficients {
    double np[5];
    double nm[5];
    double dp[5];
    double bdp[5];
    double bdm[5];
};
TgmIirCoefficients GimpIirCoefficients(double sigma);

// The integer kernel of the RLE method: weights[L + k] = curve[k] for k = −L … L.
// total leaves out the last weight (curve[L]).
struct TgmRleCurve {
    int length = 0;
    std::vector<int> weights;
    int total = 0;
};
TgmRleCurve GimpRleCurve(double sigma);

enum class TgmBlurMethod { IIR = 0, RLE = 1 };

class TgmGimpGaussianBlur {
public:
    double HorizontalRadius() const { return horizontalRadius_; }
    void SetHorizontalRadius(double r) { horizontalRadius_ = r; }
    double VerticalRadius() const { return verticalRadius_; }
    void SetVerticalRadius(double r) { verticalRadius_ = r; }
    void SetRadius(double r) { horizontalRadius_ = verticalRadius_ = r; }
    TgmBlurMethod Method() const { return method_; }
    void SetMethod(TgmBlurMethod m) { method_ = m; }

    // The method Apply really runs: the configured one when both radii are above 1,
    // otherwise RLE.
    TgmBlurMethod EffectiveMethod() const;

    // Blurs the image in place: the vertical pass (VerticalRadius) first, then the
    // horizontal pass; a pass whose radius is not above 0 is skipped.
    void Apply(TBitmap32& image) const;

private:
    double horizontalRadius_ = 5.0;
    double verticalRadius_ = 5.0;
    TgmBlurMethod method_ = TgmBlurMethod::IIR;
};

} // namespace pixmora
