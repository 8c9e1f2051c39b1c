#pragma once
// Pencil sketch: the grey photo dodged by its own blurred negative, so flat areas turn
// white and edges stay as dark strokes; the white is then lowered to 245.
#include "AdjustParams.h"
#include "Bitmap32.h"

namespace pixmora {

struct TPencilSketchParams {
    static constexpr TAdjustParam kRadius{"radius", 1, 20, 2};
    static constexpr TAdjustParam kParams[] = {kRadius};
};

// dest = the sketch of source (dest takes the source size; it may be source). The
// radius is limited to 1…20; the blur radius is 3.2·radius. An empty source does
// nothing.
void PencilSketch(const TBitmap32& source, TBitmap32& dest, int radius);

} // namespace pixmora
