#pragma once
// The outline of the pattern collage: a rectangular frame built from one corner piece
// and one edge piece repeated around the border; its size is the collage's canvas.

#include "Bitmap32.h"
#include "CollageError.h"

#include <optional>

namespace pixmora {

class TPatternFrameMask {
public:
    // Copies each given piece (nullptr keeps the one set before) and sets it to
    // blending.
    void SetPieces(const TBitmap32* corner, const TBitmap32* edge);
    // Edge pieces down each side, and along the top and bottom; at least 2.
    void SetRows(int n);
    void SetColumns(int n);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Assembles the frame. Raises ECollageError when a piece is missing, the pieces
    // do not fit together, or the frame would exceed the picture size limits; the
    // previous mask then stays.
    void MakeMask();

    const TBitmap32& Mask() const { return mask_; }
    // The mask inset by 25 pixels on every side (right and bottom exclusive).
    TRect InnerRect() const { return inner_; }
    const std::optional<TBitmap32>& CornerPiece() const { return corner_; }
    const std::optional<TBitmap32>& EdgePiece() const { return edge_; }

    // The frame size for pieces of these sizes: (w·columns + 2c) × (w·rows + 2c).
    static TRect FrameRect(int cornerSize, int edgeWidth, int columns, int rows);

private:
    std::optional<TBitmap32> corner_, edge_;
    int rows_ = 10, columns_ = 10;
    TBitmap32 mask_;
    TRect inner_{};
};

} // namespace pixmora
