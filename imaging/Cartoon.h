#pragma once
// Cartoon: a narrow and a wide blur of the lightness are compared, and every pixel whose
// neighbourhood is darker than its surroundings is darkened toward black, so edges and
// dark detail become ink lines while flat areas keep their colour. Hue and saturation
// stay; only the lightness changes.
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <span>

namespace pixmora {

// Byte-scale HSL: hue, saturation and lightness all 0…255 (hue 42.5 per sixth).
// Roundings are to the nearest integer, ties to even.
int LightnessInt(int r, int g, int b);
struct THslInt {
    int h, s, l;
};
THslInt RgbToHslInt(int r, int g, int b);
// Channels are not limited here; callers clamp.
void HslToRgbInt(int h, int s, int l, int& r, int& g, int& b);

// The recursive-Gaussian coefficients for σ into six arrays of at least five entries
// (d_m = d_p). A shorter array raises std::invalid_argument "Error -- FindConstants(),
// length of array <name> is less than 5.", the arrays checked in parameter order.
void FindConstants(std::span<double> n_p, std::span<double> n_m, std::span<double> d_p,
                   std::span<double> d_m, std::span<double> bd_p, std::span<double> bd_m,
                   double sigma);

class TCartoonFilter {
public:
    static constexpr TAdjustParam kMaskRadius{"mask-radius", 0, 250, 7.0};
    static constexpr TAdjustParam kThreshold{"threshold", 0, 1, 1.0};
    static constexpr TAdjustParam kBlackFraction{"black-fraction", 0, 1, 0.2};
    static constexpr TAdjustParam kParams[] = {kMaskRadius, kThreshold, kBlackFraction};

    double MaskRadius = kMaskRadius.defaultValue;
    double Threshold = kThreshold.defaultValue;
    double BlackFraction = kBlackFraction.defaultValue;

    // Filters the image in place; a null image does nothing. Alpha never changes.
    void Execute(TBitmap32* image) const;

    // The ramp for narrow/wide lightness ratios: the fraction of darkened pixels that
    // become fully black decides where full darkening starts. Exposed for tests.
    static double Ramp(std::span<const std::uint8_t> narrow, std::span<const std::uint8_t> wide,
                       double blackFraction);
    // The multiplier for one ratio q = L1/L2 (L2 ≠ 0).
    double Multiplier(double q, double ramp) const;
};

} // namespace pixmora
