#pragma once
// A picture with a frame around it: the band is stroked along the outline of the
// enlarged picture, in a colour or a tiled picture, solid or dashed, with square,
// round, bevelled, inner-round or notched corners.
#include "Bitmap32.h"

namespace pixmora {

enum TFrameCorner { fcRound = 0, fcBevel = 1, fcInnerRound = 2, fcInnerLine = 3 };
enum TFrameDash {
    fdSolid = 0,
    fdDash = 1,
    fdDot = 2,
    fdDashDot = 3,
    fdDashDotDot = 4,
    fdCustom = 5
};

struct TFrameOptions {
    int width = 20;
    TFrameCorner corner = fcRound;
    TFrameDash dash = fdSolid;
    // Corner radii; with either of them 0 the corners are square whatever the style.
    int xRadius = 0;
    int yRadius = 0;
    bool fillWithPicture = false;
    TColor32 color = clWhite32;       // drawn opaque
    const TBitmap32* brush = nullptr; // tiled from the top-left corner when used
};

// The framed picture: (source width + w) × (source height + w), transparent, the
// source at (w / 2, w / 2), and the outline of the whole rectangle stroked w wide
// centred on the edge (antialiased).
TBitmap32 MakeFramedPicture(const TBitmap32& source, const TFrameOptions& options);

} // namespace pixmora
