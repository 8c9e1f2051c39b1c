/*
 * Builds a framed pattern collage. A frame mask made of corner and edge pieces sets the canvas
 * size, and the pattern is rendered inside the frame's inner rectangle. The background, a colour
 * or a tiled texture, is tinted by the mask, cut to its outline and softened by blur. It is cached
 * until the frame or background settings change. Rebuild redraws the whole pattern over a new
 * background, and otherwise only the rectangle whose faces changed. Requested canvas sizes become
 * piece counts, and a failed resize restores the earlier frame.
 */
#include "PatternCollage.h"

#include "BoxBlur.h"
#include "CollageError.h"
#include "GradientMasks.h"

#include <filesystem>

namespace pixmora {

TPatternCollage::TPatternCollage() : pattern_(TPatternPuzzle::BuiltIn()) {
    texture_.SetDrawMode(dmBlend);
}

TPatternLoadResult TPatternCollage::LoadPattern(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return {false, "the file does not exist"};
    const TPatternLoadResult result = pattern_->LoadFromFile(fileName);
    if (result.ok) {
        // Each setter receives its own current value again, so those settings pass through the
        // setters once more after the load.
        pattern_->SetRoundedCorner(pattern_->RoundedCorner());
        pattern_->SetShadow(pattern_->Shadow());
    }
    return result;
}

std::optional<std::int64_t> TPatternCollage::PiecesFor(std::int64_t size, int corner, int piece) {
    if (piece <= 0) return std::nullopt;
    // The pieces between the two corners, rounded up. Size 500, corner 50 and piece 30 give 400/30
    // = 13 remainder 10, so 14 pieces and a real side of 520. That side must not exceed
    // kMaxCanvasSide.
    const std::int64_t rest = size - 2 * std::int64_t(corner);
    std::int64_t n = rest / piece;
    if (rest % piece > 0) ++n;
    if (piece * n + 2 * std::int64_t(corner) > kMaxCanvasSide) return std::nullopt;
    return n;
}

void TPatternCollage::MakeFrame(std::int64_t columns, std::int64_t rows) {
    // The frame keeps at least two pieces a side; the mask refuses what it cannot make.
    const auto clampCount = [](std::int64_t n) {
        // Counts are held between 2 and 2^20. MakeMask decides whether it can build that size.
        return int(std::clamp<std::int64_t>(n, 2, 1 << 20));
    };
    const int oldColumns = frame_.Columns(), oldRows = frame_.Rows();
    frame_.SetColumns(clampCount(columns));
    frame_.SetRows(clampCount(rows));
    try {
        frame_.MakeMask();
    } catch (...) {
        // On failure the old counts come back before rethrowing. The background stays valid
        // because nothing changed.
        frame_.SetColumns(oldColumns);
        frame_.SetRows(oldRows);
        throw;
    }
    backgroundValid_ = false;
}

void TPatternCollage::SetFramePieces(const TBitmap32& corner, const TBitmap32& edge) {
    // The whole frame is copied, so the new pieces are undone as well if the frame cannot be made
    // with them.
    TPatternFrameMask before = frame_;
    frame_.SetPieces(&corner, &edge);
    const int c = corner.Width(), p = edge.Width();
    const auto count = [&](std::int64_t size) {
        // Counts come from the last requested sizes. A zero-width edge piece gives the minimum of
        // 2.
        if (p <= 0) return std::int64_t(2);
        const std::int64_t rest = size - 2 * std::int64_t(c);
        return rest / p + (rest % p > 0 ? 1 : 0);
    };
    try {
        MakeFrame(count(requestedW_), count(requestedH_));
    } catch (...) {
        frame_ = std::move(before);
        throw;
    }
}

bool TPatternCollage::SetCanvasWidth(int w) {
    if (!frame_.CornerPiece() || !frame_.EdgePiece()) return false;
    const auto n = PiecesFor(w, frame_.CornerPiece()->Width(), frame_.EdgePiece()->Width());
    // Returns false and keeps requestedW_ when pieces are missing, the size exceeds the limit, or
    // the mask cannot be made.
    if (!n) return false;
    try {
        MakeFrame(*n, frame_.Rows());
    } catch (const ECollageError&) {
        return false;
    }
    requestedW_ = w;
    return true;
}

bool TPatternCollage::SetCanvasHeight(int h) {
    if (!frame_.CornerPiece() || !frame_.EdgePiece()) return false;
    const auto n = PiecesFor(h, frame_.CornerPiece()->Height(), frame_.EdgePiece()->Width());
    if (!n) return false;
    try {
        MakeFrame(frame_.Columns(), *n);
    } catch (const ECollageError&) {
        return false;
    }
    requestedH_ = h;
    return true;
}

void TPatternCollage::SetBackColor(TColor32 c) {
    // backMode_ 0 means a plain colour and 1 means the tiled texture.
    backMode_ = 0;
    backColor_ = c;
    backgroundValid_ = false;
}

void TPatternCollage::SetTexture(const TBitmap32* picture) {
    if (!picture)
        throw ECollageError("[Error] TPatternPuzzleTool.SetTexture() -- Parameter AImage is nil.");
    if (picture->Empty())
        throw ECollageError(
            "[Error] TPatternPuzzleTool.SetTexture() -- The size of parameter AImage is invalid.");
    // The texture is copied, so the caller's bitmap may change afterwards.
    texture_ = *picture;
    texture_.SetDrawMode(dmBlend);
    backMode_ = 1;
    backgroundValid_ = false;
}

void TPatternCollage::BuildBackground() {
    // Marked valid at the start, so an empty mask also leaves a valid empty background.
    backgroundValid_ = true;
    const TBitmap32& mask = frame_.Mask();
    if (mask.Empty()) {
        background_.SetSize(0, 0);
        return;
    }
    // 1. The background over the frame's size.
    if (backMode_ == 1 && !texture_.Empty()) {
        background_.SetSize(mask.Width(), mask.Height(), clTransparent32);
        background_.SetCombineMode(cmBlend);
        TileImage(background_, texture_);
    } else {
        background_.SetSize(mask.Width(), mask.Height(), backColor_);
    }
    // 2. The frame pieces tint it and cut its outline.
    const std::size_t n = background_.PixelCount();
    TColor32* b = background_.Bits();
    const TColor32* m = mask.Bits();
    for (std::size_t i = 0; i < n; ++i) {
        const TColor32 mc = m[i], bc = b[i];
        const std::uint32_t ma = mc >> 24;
        // Opaque mask pixels multiply the background channel by channel: mask grey 128 over pure
        // red gives red 128, green 0 and blue 0.
        if (ma == 255) {
            const std::uint32_t r = ((mc >> 16) & 0xFF) * ((bc >> 16) & 0xFF) / 255;
            const std::uint32_t g = ((mc >> 8) & 0xFF) * ((bc >> 8) & 0xFF) / 255;
            const std::uint32_t bl = (mc & 0xFF) * (bc & 0xFF) / 255;
            b[i] = 0xFF000000u | (r << 16) | (g << 8) | bl;
        } else {
            // Elsewhere only the mask's alpha is kept and the colour is cleared, which cuts the
            // frame's outline.
            b[i] = ma << 24;
        }
    }
    // 3. A blurred copy over it softens the frame's edges.
    TBitmap32 soft = background_;
    BoxBlur(soft, 1, 3);
    soft.SetDrawMode(dmBlend);
    soft.SetCombineMode(cmMerge); // the frame's transparent outside gains the soft edge
    soft.DrawTo(background_, 0, 0);
}

void TPatternCollage::Layout() {
    const TRect inner = frame_.InnerRect();
    if (!inner.IsEmpty()) pattern_->Layout(inner.Width(), inner.Height());
}

void TPatternCollage::Rebuild() {
    const bool fresh = !backgroundValid_ || canvas_.Width() != background_.Width() ||
                       canvas_.Height() != background_.Height();
    if (!backgroundValid_) BuildBackground();
    // The canvas is replaced by the background when the background was rebuilt or its size
    // differs. Otherwise the earlier canvas is reused.
    if (fresh || !backgroundValid_) canvas_ = background_;
    canvas_.SetDrawMode(dmBlend);
    if (canvas_.Empty()) return;
    // 4. The pattern in the inner rectangle: all of it on a new background, else only
    // where its faces changed.
    const TRect inner = frame_.InnerRect();
    if (inner.IsEmpty()) return;
    const TRect dirty = pattern_->Render(inner.Width(), inner.Height());
    const TBitmap32& target = pattern_->Target();
    // A new background takes the whole pattern.
    if (fresh) {
        target.DrawTo(canvas_, inner.Left, inner.Top);
        return;
    }
    if (dirty.IsEmpty()) return;
    const int x = inner.Left + dirty.Left, y = inner.Top + dirty.Top;
    // Restores the background under the changed rectangle before the pattern is blended over it,
    // so blending does not build up on pixels from the last render.
    for (int row = 0; row < dirty.Height(); ++row) {
        const TColor32* from = background_.ScanLine(y + row) + x;
        std::copy(from, from + dirty.Width(), canvas_.ScanLine(y + row) + x);
    }
    target.DrawTo(canvas_, x, y, dirty);
}

} // namespace pixmora
