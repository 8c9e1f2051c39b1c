/*
 * Builds the frame mask for the collage. SetPieces keeps blending copies of one corner piece and
 * one edge piece, and SetRows and SetColumns set how many edge pieces each side gets. MakeMask
 * then stamps the corner into all four corners and repeats the edge along each side, turning both
 * pieces a quarter clockwise from one side to the next. It finishes by filling the inside opaque
 * white. MakeMask needs both pieces set first, and rows and columns start at 10.
 */
#include "PatternFrameMask.h"

#include "ReducedRead.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace pixmora {

void TPatternFrameMask::SetPieces(const TBitmap32* corner, const TBitmap32* edge) {
    if (corner) {
        corner_ = *corner;
        corner_->SetDrawMode(dmBlend);
    }
    if (edge) {
        edge_ = *edge;
        edge_->SetDrawMode(dmBlend);
    }
}

void TPatternFrameMask::SetRows(int n) {
    // Counts below 2 become 2, so 0 or −3 give two edge pieces per side.
    rows_ = std::max(2, n);
}

void TPatternFrameMask::SetColumns(int n) {
    columns_ = std::max(2, n);
}

TRect TPatternFrameMask::FrameRect(int cornerSize, int edgeWidth, int columns, int rows) {
    return {0, 0, edgeWidth * columns + 2 * cornerSize, edgeWidth * rows + 2 * cornerSize};
}

void TPatternFrameMask::MakeMask() {
    if (!corner_ || corner_->Empty())
        throw ECollageError("[Error] TPatternFrameMask.MakeMask() -- Field FTopLeftPiece is nil.");
    if (!edge_ || edge_->Empty())
        throw ECollageError("[Error] TPatternFrameMask.MakeMask() -- Field FTopPiece is nil.");
    const int c = corner_->Width(), w = edge_->Width();
    // The corner must be square and the edge exactly as tall as the corner, because a turned edge
    // has to fill the gap between the turned corners on the left and right sides.
    if (corner_->Height() != c || edge_->Height() != c)
        throw ECollageError(
            "[Error] TPatternFrameMask.MakeMask() -- Size of pieces are not consistent..");
    // Worked in 64 bits so huge counts cannot overflow before the limit test: c = 30, w = 20, 10
    // columns and 8 rows give 20·10 + 60 = 260 by 20·8 + 60 = 220.
    const std::uint64_t W = std::uint64_t(w) * std::uint64_t(columns_) + 2 * std::uint64_t(c);
    const std::uint64_t H = std::uint64_t(w) * std::uint64_t(rows_) + 2 * std::uint64_t(c);
    if (!ImageSizeAllowed(W, H))
        throw ECollageError("The frame would be " + std::to_string(W) + " x " + std::to_string(H) +
                            " pixels, larger than a picture may be.");

    // Built aside and swapped in at the end: a failure keeps the previous mask.
    TBitmap32 mask(int(W), int(H), 0);
    const int iw = int(W), ih = int(H);
    TBitmap32 corner = *corner_, edge = *edge_;
    for (int side = 0; side < 4; ++side) {
        // Each side is the one before turned a quarter clockwise.
        if (side > 0) {
            corner = RotateClockwise(corner);
            edge = RotateClockwise(edge);
        }
        const int cx[4] = {0, iw - c, iw - c, 0}, cy[4] = {0, 0, ih - c, ih - c};
        corner.DrawTo(mask, cx[side], cy[side]);
        // Top and bottom (sides 0 and 2) take columns_ pieces and the turned sides take rows_;
        // after one turn the edge is c wide, so iw − edge.Width() sets it flush right.
        const int count = side % 2 == 0 ? columns_ : rows_;
        for (int k = 0; k < count; ++k) {
            switch (side) {
            case 0:
                edge.DrawTo(mask, c + k * edge.Width(), 0);
                break;
            case 1:
                edge.DrawTo(mask, iw - edge.Width(), c + k * edge.Height());
                break;
            case 2:
                edge.DrawTo(mask, c + k * edge.Width(), ih - edge.Height());
                break;
            default:
                edge.DrawTo(mask, 0, c + k * edge.Height());
                break;
            }
        }
    }
    mask.FillRectS(c, c, iw - c, ih - c, 0xFFFFFFFF);
    mask.SetDrawMode(dmBlend);
    mask_ = std::move(mask);
    inner_ = {25, 25, iw - 25, ih - 25};
    mask_.Changed();
}

} // namespace pixmora
