#pragma once
// The pixel side of the picture selections: region masks, the dimming outside the
// region, commit and crop, the rubber band's rectangle rule and the marching ants.
// The widgets that drive them live in editor/ (SelectionTools.h).
//
// A mask has the size of the selected image: opaque black, the region drawn in white;
// a pixel is inside when its lowest (blue) byte is non-zero. An outline has the size
// of the displayed picture and carries the region's border in white on black.
#include "Bitmap32.h"
#include "Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pixmora {

constexpr int kDimOpacity = 102;
constexpr TColor32 kDimColor = 0xFF000000u;
constexpr TColor32 kMaskOutside = 0xFF000000u;
constexpr TColor32 kMaskInside = 0xFFFFFFFFu;
// The corner ellipse of the rounded rectangle, in image pixels.
constexpr int kRoundRectCorner = 45;

inline bool MaskInside(TColor32 m) {
    return (m & 0xFFu) != 0;
}

// T[c][v] = (v × (255 − opacity) + c × opacity) div 255: a channel v seen through a
// veil of channel value c.
class TDimTable {
public:
    explicit TDimTable(TColor32 color = kDimColor, int opacity = kDimOpacity);
    std::uint8_t operator()(int c, int v) const { return table_[std::size_t(c) * 256 + v]; }
    // The pixel dimmed, its alpha taken from `alpha`.
    TColor32 Dim(TColor32 pixel, TColor32 alpha) const;

private:
    std::array<std::uint8_t, 256 * 256> table_;
    TColor32 color_;
};

enum class TShapeKind { Ellipse, Rectangle, RoundRect };

// Which strokes of a shape DrawShapeMask draws: the white of a mask is the brush's fill
// and the pen's outline together.
enum class TShapeParts { FillAndOutline, FillOnly, OutlineOnly };

// Clears the mask to outside and fills the shape over r (right and bottom left out) in
// white, not antialiased. Without `clear` the caller has cleared what needs it.
void DrawShapeMask(TBitmap32& mask, TShapeKind kind, const TRect& r, bool clear = true,
                   TShapeParts parts = TShapeParts::FillAndOutline);
// Clears the outline to black and draws the shape's border over r in white, no fill;
// `corner` is the rounded rectangle's corner ellipse in the outline's pixels.
void DrawShapeOutline(TBitmap32& outline, TShapeKind kind, const TRect& r, int corner,
                      bool clear = true);
// The displayed span of an image rectangle at view scale s: every edge rnd(edge × s).
TRect ScaleRect(const TRect& r, double s);

// Where the selection shows: inside the mask the view takes the processed pixel,
// outside it keeps its own alpha and shows the background dimmed. All images have the
// mask's size. `area` limits the work to a rectangle (all when empty).
void CompositeSelection(TBitmap32& view, const TBitmap32& background, const TBitmap32& processed,
                        const TBitmap32& mask, const TDimTable& dim, TRect area = {});

// target := background with every pixel inside the mask replaced by the processed one.
void CommitSelection(TBitmap32& target, const TBitmap32& background, const TBitmap32& processed,
                     const TBitmap32& mask);

// The smallest rectangle holding every inside pixel (right and bottom exclusive); empty
// when nothing is inside.
TRect MaskBounds(const TBitmap32& mask);

// Shape crop: target becomes r's size, holding the processed pixels inside the mask
// unchanged and transparent 0 elsewhere. A rectangle without inside pixels leaves the
// target as it is and gives false.
bool CropShape(TBitmap32& target, const TBitmap32& processed, const TBitmap32& mask, TRect r);
// Lasso crop: the same over the mask's bounds, done only when they are at least two
// columns wide and two rows high.
bool CropLasso(TBitmap32& target, const TBitmap32& processed, const TBitmap32& mask);

// The rubber band's rule for a new rectangle (image pixels) within a width × height
// image. A move keeps the old size exactly and, pushed past an edge, stays against it;
// a handle drag clamps only the edges that left the image. Either way the rectangle
// keeps at least one pixel.
TRect ClampShapeRect(TRect proposed, const TRect& old, int width, int height, bool move);

// The first rectangle of a shape selection on a width × height image: the middle third.
TRect InitialShapeRect(int width, int height);

// --- marching ants ---
constexpr int kAntsPeriod = 8;
// Counts 8, 7, … 1, then 8 again.
constexpr int NextAntsPhase(int phase) {
    return phase - 1 <= 0 ? kAntsPeriod : phase - 1;
}
constexpr bool AntsBlack(int x, int y, int phase) {
    return ((x + y + phase) % kAntsPeriod + kAntsPeriod) % kAntsPeriod < 4;
}
// Every outline pixel (lowest byte non-zero) within `area` (all when empty), row by row.
std::vector<TPoint> OutlinePixels(const TBitmap32& outline, TRect area = {});

} // namespace pixmora
