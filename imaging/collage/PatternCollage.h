#pragma once
// The pattern collage without widgets: a frame built from frame pieces, a background
// of a colour or a tiled texture cut and tinted by the frame, and the pattern with its
// photos rendered into the frame's inner rectangle. The collage tool adds the view,
// the mouse and the events; the command line uses it as it is.

#include "PatternFrameMask.h"
#include "PatternPuzzle.h"

#include <memory>
#include <optional>

namespace pixmora {

class TPatternCollage {
public:
    static constexpr int kMaxCanvasSide = 5000;

    // The built-in pattern; 1024 × 768 requested; white background; no frame yet.
    TPatternCollage();

    TPatternPuzzle& Pattern() { return *pattern_; }
    const TPatternPuzzle& Pattern() const { return *pattern_; }
    // Loads the file into the pattern (replacing its shapes) and applies rounded
    // corner and shadow again; a refused file leaves the pattern as it was.
    TPatternLoadResult LoadPattern(const std::string& fileName);

    // Takes copies of the pieces and lays the frame out for the requested size
    // (without the size limit). Raises ECollageError when the frame cannot be made;
    // the previous frame then stays.
    void SetFramePieces(const TBitmap32& corner, const TBitmap32& edge);
    bool HasFrame() const { return !frame_.Mask().Empty(); }
    // The frame for the requested size: false (nothing changes) without frame pieces
    // or when the frame would be larger than 5000 pixels.
    bool SetCanvasWidth(int w);
    bool SetCanvasHeight(int h);
    // Edge pieces for a side of `size` pixels: ⌈(size − 2·corner) / piece⌉ (plain
    // division when the rest is not positive); none when the side would pass 5000
    // pixels, tested before the frame's at-least-two rule.
    static std::optional<std::int64_t> PiecesFor(std::int64_t size, int corner, int piece);
    int CanvasWidth() const { return frame_.Mask().Width(); }
    int CanvasHeight() const { return frame_.Mask().Height(); }
    int RequestedWidth() const { return requestedW_; }
    int RequestedHeight() const { return requestedH_; }
    // Where the pattern lies in the canvas.
    TRect InnerRect() const { return frame_.InnerRect(); }
    const TPatternFrameMask& Frame() const { return frame_; }

    bool RoundedCorner() const { return pattern_->RoundedCorner(); }
    bool Shadow() const { return pattern_->Shadow(); }
    void SetRoundedCorner(bool b) { pattern_->SetRoundedCorner(b); }
    void SetShadow(bool b) { pattern_->SetShadow(b); }
    int BackgroundMode() const { return backMode_; }
    TColor32 BackColor() const { return backColor_; }
    void SetBackColor(TColor32 c);
    // Raises ECollageError for a missing or empty picture, with the tool's texts.
    void SetTexture(const TBitmap32* picture);

    // Frame and background (kept until they change), then the pattern.
    void Rebuild();
    // Sizes the shapes for the inner rectangle without drawing anything, so photos
    // added next are read at the size they are shown.
    void Layout();
    const TBitmap32& Canvas() const { return canvas_; }
    TBitmap32& Canvas() { return canvas_; }

private:
    void MakeFrame(std::int64_t columns, std::int64_t rows);
    void BuildBackground();

    TPatternFrameMask frame_;
    std::unique_ptr<TPatternPuzzle> pattern_;
    TBitmap32 canvas_, background_, texture_;
    bool backgroundValid_ = false;
    int backMode_ = 0;
    TColor32 backColor_ = 0xFFFFFFFF;
    int requestedW_ = 1024, requestedH_ = 768;
};

} // namespace pixmora
