#pragma once
// Two in-place blurs that average four neighbours per pixel while walking the picture
// row by row, so pixels already visited feed the ones after them: that order is part of
// the result.
#include "AdjustParams.h"
#include "Bitmap32.h"

namespace pixmora {

struct TAntialiasParams {
    static constexpr TAdjustParam kPasses{"passes", 0, 400, 0};
    static constexpr TAdjustParam kParams[] = {kPasses};
};

struct TSplitBlurParams {
    static constexpr TAdjustParam kDistance{"distance", 0, 400, 0};
    static constexpr TAdjustParam kParams[] = {kDistance};
};

// `passes` times: every interior pixel, row by row and left to right, becomes the
// per-channel (alpha included) (up + down + left + right) >> 2, where up and left already
// hold this pass's values. The outermost rows and columns never change.
void Antialias(TBitmap32& image, int passes);

// Row by row from the top, left to right: pixel (x, y) becomes the per-channel (alpha
// included) sum >> 2 of the pixels at (x ± a, y ± a); a row outside the picture is
// replaced by row y, a column outside by column x. Distance 0 does nothing.
void SplitBlur(TBitmap32& image, int distance);

} // namespace pixmora
