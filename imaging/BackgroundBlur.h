#pragma once
// Background blur for soft focus: the picture stays sharp inside a shape and is blurred
// outside it, with a feathered transition (none for the motion blur).
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace pixmora {

struct TBackgroundBlurParams {
    // 1 fast (box) blur, 2 Gaussian blur, 3 horizontal motion blur.
    static constexpr TAdjustParam kBlurType{"type", 1, 3, 1};
    static constexpr TAdjustParam kBlurRadius{"radius", 1, 100, 5};
    static constexpr TAdjustParam kFeatherRadius{"feather", 1, 100, 5};
    // 0 rectangle, 1 ellipse, 2 rounded rectangle (45 × 45 corners).
    static constexpr TAdjustParam kFocusShape{"shape", 0, 2, 1};
    static constexpr TAdjustParam kParams[] = {kBlurType, kBlurRadius, kFeatherRadius, kFocusShape};
};

enum TBlurType { btFast = 1, btGaussian = 2, btMotion = 3 };
enum TFocusShape { fsRectangle = 0, fsEllipse = 1, fsRoundRect = 2 };

class TBackgroundBlur {
public:
    // Copies the image as the source and computes its blurred copy.
    void SetSource(const TBitmap32& image);
    const TBitmap32& Source() const { return source_; }
    const TBitmap32& Blurred() const { return blurred_; }

    int BlurType() const { return blurType_; }
    double BlurRadius() const { return blurRadius_; }
    double FeatherRadius() const { return featherRadius_; }
    int FocusShape() const { return focusShape_; }

    // A new type recomputes the blurred copy; types outside 1…3 are ignored.
    void SetBlurType(int type);
    // Ignored below 1 or unchanged; otherwise the blurred copy is recomputed.
    void SetBlurRadius(double radius);
    // Ignored below 1.
    void SetFeatherRadius(double radius);
    // Shapes outside 0…2 are ignored.
    void SetFocusShape(int shape);

    // dest := the source sharp inside the focus shape over (left, top)–(right, bottom)
    // (image pixels, right and bottom exclusive, either corner first) and blurred outside
    // it: per colour channel (m·source + (255 − m)·blurred) div 255 with m the feathered
    // mask, alpha from the source. Only the shape's box plus the feather's reach is
    // masked; elsewhere m is 0. The mask is kept for the next call with the same shape,
    // so calls on one object must not overlap.
    void Render(TBitmap32& dest, int left, int top, int right, int bottom) const;

    // How far the feathering of the current type spreads the mask beyond the shape, in
    // pixels, with the margin its blur's edge handling needs.
    int FeatherReach() const;

private:
    // The feathered mask over the shape's box, one byte a pixel, and each of its rows cut
    // into stretches that take the blurred copy (mask 0), the source (255) or a mix.
    struct TStretch {
        int left, right;
        std::uint8_t kind;
    };
    struct TFocusMask {
        TRect shape, box;
        int focusShape = -1, blurType = 0, imageWidth = 0, imageHeight = 0;
        double feather = 0.0;
        int stride = 0; // bytes from one row of weights to the next
        std::vector<std::uint8_t> weights;
        std::vector<TStretch> stretches;
        std::vector<int> rowStart; // the stretches of box row y: rowStart[y] … rowStart[y + 1]
        std::vector<std::uint8_t> spare, changed; // scratch kept for the next mask
    };

    void ComputeBlurred();
    const TFocusMask& FocusMask(const TRect& shape) const;
    // The feathered mask of a shape drawn as one stretch a row at most ([runs[2y],
    // runs[2y + 1]) of box row y), worked out only near the shape's edge.
    void BandMask(TFocusMask& m, const std::vector<int>& runs) const;
    // The feathered mask of any drawn shape, the whole box blurred.
    void PlaneMask(TFocusMask& m, const TRect& drawRect) const;

    TBitmap32 source_;
    TBitmap32 blurred_;
    int blurType_ = int(TBackgroundBlurParams::kBlurType.defaultValue);
    double blurRadius_ = TBackgroundBlurParams::kBlurRadius.defaultValue;
    double featherRadius_ = TBackgroundBlurParams::kFeatherRadius.defaultValue;
    int focusShape_ = int(TBackgroundBlurParams::kFocusShape.defaultValue);
    mutable TFocusMask mask_;
};

} // namespace pixmora
