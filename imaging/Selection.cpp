/*
 * Does the pixel work behind selections. Shapes are painted white onto a black mask or outline
 * through a canvas. The mask then decides, pixel by pixel, how the processed image, the dimmed
 * background and the view are combined when showing, committing or cropping. Every pass uses the
 * same MaskInside test, so a pixel counts as inside whenever its lowest byte is non-zero. A
 * TDimTable is built once per veil colour and opacity, after which each outside pixel costs three
 * table reads. The rectangle helpers keep shape rectangles within the image, and OutlinePixels
 * lists the border pixels in row order.
 */
#include "Selection.h"

#include "AdjustParams.h"
#include "Canvas32.h"

#include <algorithm>

namespace pixmora {

// Row c holds every channel value v seen through a veil of value c; with the default black veil
// and opacity 102, v = 200 gives 200·153 div 255 = 120.
TDimTable::TDimTable(TColor32 color, int opacity) : color_(color) {
    for (int c = 0; c < 256; ++c)
        for (int v = 0; v < 256; ++v)
            table_[std::size_t(c) * 256 + v] =
                std::uint8_t((v * (255 - opacity) + c * opacity) / 255);
}

TColor32 TDimTable::Dim(TColor32 pixel, TColor32 alpha) const {
    // Each channel of the veil colour picks its own 256-byte row, so dimming a pixel takes one
    // lookup per channel.
    const std::uint8_t* r = &table_[std::size_t(RedComponent(color_)) * 256];
    const std::uint8_t* g = &table_[std::size_t(GreenComponent(color_)) * 256];
    const std::uint8_t* b = &table_[std::size_t(BlueComponent(color_)) * 256];
    // Red goes back into bits 16–23, green into 8–15 and blue into 0–7; only the top byte of
    // `alpha` is kept, so the caller chooses which alpha survives.
    return (alpha & 0xFF000000u) | TColor32(r[RedComponent(pixel)]) << 16 |
           TColor32(g[GreenComponent(pixel)]) << 8 | b[BlueComponent(pixel)];
}

namespace {
// Sets a white pen and brush in copy mode; `fill` chooses a solid or a clear brush, so one setup
// serves both filled masks and bare outlines.
void WhiteCanvas(TCanvas32& canvas, bool fill) {
    canvas.Pen.Color = clWhite32;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    canvas.Brush.Color = clWhite32;
    canvas.Brush.Style = fill ? bsSolid : bsClear;
}

// Only the rounded rectangle uses `corner`; every shape takes r's four edges as given.
void DrawShape(TCanvas32& canvas, TShapeKind kind, const TRect& r, int corner) {
    switch (kind) {
    case TShapeKind::Ellipse:
        canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case TShapeKind::Rectangle:
        canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case TShapeKind::RoundRect:
        canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
        break;
    }
}
} // namespace

void DrawShapeMask(TBitmap32& mask, TShapeKind kind, const TRect& r, bool clear,
                   TShapeParts parts) {
    if (clear) mask.Clear(kMaskOutside);
    TCanvas32 canvas(mask);
    // The brush fills for FillAndOutline and FillOnly, and OutlineOnly gets a clear brush;
    // FillOnly then drops the pen so that only the interior turns white.
    WhiteCanvas(canvas, parts != TShapeParts::OutlineOnly);
    if (parts == TShapeParts::FillOnly) canvas.Pen.Style = psClear;
    // The mask always uses the fixed corner in image pixels, whereas DrawShapeOutline takes its
    // corner from the caller in displayed pixels.
    DrawShape(canvas, kind, r, kRoundRectCorner);
}

void DrawShapeOutline(TBitmap32& outline, TShapeKind kind, const TRect& r, int corner, bool clear) {
    if (clear) outline.Clear(kMaskOutside);
    TCanvas32 canvas(outline);
    WhiteCanvas(canvas, false);
    DrawShape(canvas, kind, r, corner);
}

TRect ScaleRect(const TRect& r, double s) {
    // Each edge is scaled and rounded on its own, so the displayed width is the difference of two
    // rounded edges, not the rounded width.
    const auto rnd = [s](int v) { return int(RoundTiesEven(v * s)); };
    return {rnd(r.Left), rnd(r.Top), rnd(r.Right), rnd(r.Bottom)};
}

void CompositeSelection(TBitmap32& view, const TBitmap32& background, const TBitmap32& processed,
                        const TBitmap32& mask, const TDimTable& dim, TRect area) {
    const int w = mask.Width(), h = mask.Height();
    // On any size mismatch the view is left untouched, and nothing is reported.
    if (view.Width() != w || view.Height() != h || background.Width() != w ||
        background.Height() != h || processed.Width() != w || processed.Height() != h)
        return;
    // An empty `area` means the whole mask; otherwise only the part of `area` that overlaps the
    // mask is visited.
    const TRect r = area.IsEmpty() ? mask.BoundsRect() : IntersectRect(area, mask.BoundsRect());
    for (int y = r.Top; y < r.Bottom; ++y) {
        const TColor32* m = mask.ScanLine(y);
        const TColor32* bg = background.ScanLine(y);
        const TColor32* pr = processed.ScanLine(y);
        TColor32* v = view.ScanLine(y);
        // v[x] is read before it is overwritten, so an outside pixel keeps the view's former alpha
        // with the dimmed background colour; an inside pixel takes the processed pixel, alpha
        // included.
        for (int x = r.Left; x < r.Right; ++x)
            v[x] = MaskInside(m[x]) ? pr[x] : dim.Dim(bg[x], v[x]);
    }
    view.Changed();
}

void CommitSelection(TBitmap32& target, const TBitmap32& background, const TBitmap32& processed,
                     const TBitmap32& mask) {
    // The result is built in a copy and assigned last, so target may be the same bitmap as any
    // input; if the sizes do not match the mask, target just becomes the background.
    TBitmap32 result = background;
    if (processed.Width() == mask.Width() && processed.Height() == mask.Height() &&
        background.Width() == mask.Width() && background.Height() == mask.Height())
        for (std::size_t i = 0; i < mask.PixelCount(); ++i)
            if (MaskInside(mask.Bits()[i])) result.Bits()[i] = processed.Bits()[i];
    target.Assign(result);
}

TRect MaskBounds(const TBitmap32& mask) {
    // The box starts inverted (Left = width, Right = 0), so the first inside pixel pulls every
    // edge in; if no pixel is inside, the box stays empty and an empty TRect is returned.
    TRect box{mask.Width(), mask.Height(), 0, 0};
    for (int y = 0; y < mask.Height(); ++y) {
        const TColor32* m = mask.ScanLine(y);
        int first = -1, last = -1;
        for (int x = 0; x < mask.Width(); ++x)
            if (MaskInside(m[x])) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        box.Left = std::min(box.Left, first);
        box.Right = std::max(box.Right, last + 1);
        box.Top = std::min(box.Top, y);
        // Rows are scanned downward, so the last row with an inside pixel sets Bottom; for
        // example, inside pixels only at (2,3) and (5,4) give {2, 3, 6, 5}.
        box.Bottom = y + 1;
    }
    return box.IsEmpty() ? TRect{} : box;
}

namespace {
// The processed pixels of r inside the mask, transparent 0 elsewhere (r inside both).
void CopyRegion(TBitmap32& target, const TBitmap32& processed, const TBitmap32& mask,
                const TRect& r) {
    // The result starts fully transparent (0), so pixels of r outside the mask stay 0; mask and
    // processed are read at image coordinates, while out is written at coordinates relative to r.
    TBitmap32 out(r.Width(), r.Height(), 0);
    for (int y = r.Top; y < r.Bottom; ++y) {
        const TColor32* m = mask.ScanLine(y);
        const TColor32* p = processed.ScanLine(y);
        TColor32* o = out.ScanLine(y - r.Top);
        for (int x = r.Left; x < r.Right; ++x)
            if (MaskInside(m[x])) o[x - r.Left] = p[x];
    }
    out.SetDrawMode(dmBlend);
    target.Assign(out);
}

bool SameSize(const TBitmap32& a, const TBitmap32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height();
}
} // namespace

bool CropShape(TBitmap32& target, const TBitmap32& processed, const TBitmap32& mask, TRect r) {
    if (!SameSize(processed, mask)) return false;
    // r is clipped to the mask first, so a rectangle reaching past the image crops only the part
    // that overlaps it.
    r = IntersectRect(r, mask.BoundsRect());
    // The second test checks r against the bounding box of all inside pixels, which needs a full
    // scan of the mask; if they do not overlap, target is left as it is.
    if (r.IsEmpty() || IntersectRect(MaskBounds(mask), r).IsEmpty()) return false;
    CopyRegion(target, processed, mask, r);
    return true;
}

bool CropLasso(TBitmap32& target, const TBitmap32& processed, const TBitmap32& mask) {
    if (!SameSize(processed, mask)) return false;
    const TRect box = MaskBounds(mask);
    // An empty mask gives an empty box of width 0, so it fails this test just as a one-pixel-wide
    // line does.
    if (box.Width() < 2 || box.Height() < 2) return false;
    CopyRegion(target, processed, mask, box);
    return true;
}

TRect ClampShapeRect(TRect r, const TRect& old, int width, int height, bool move) {
    if (move) {
        // Each edge pushed past the image moves the whole rectangle back; for example, with width
        // 100, old width 30 and proposed Left 85, Right becomes 115, is clamped to 100, and Left
        // becomes 70.
        const int w = old.Width(), h = old.Height();
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
        if (r.Left < 0) r.Left = 0, r.Right = w;
        if (r.Top < 0) r.Top = 0, r.Bottom = h;
        if (r.Right > width) r.Right = width, r.Left = width - w;
        if (r.Bottom > height) r.Bottom = height, r.Top = height - h;
    } else {
        // A handle drag clips each edge on its own, so edges that stayed inside the image keep
        // their place.
        r.Left = std::max(r.Left, 0);
        r.Top = std::max(r.Top, 0);
        r.Right = std::min(r.Right, width);
        r.Bottom = std::min(r.Bottom, height);
    }
    // At least one pixel, inside the image.
    if (r.Right <= r.Left) {
        // A rectangle that collapses past the right edge becomes the last column: Left 120 on a
        // 100-wide image gives Right 100 ≤ 120, so Left 99 and Right 100; a zero-width image still
        // gives Left 0 and Right 1.
        if (r.Left >= width)
            r.Left = std::max(width - 1, 0), r.Right = r.Left + 1;
        else
            r.Right = r.Left + 1;
    }
    if (r.Bottom <= r.Top) {
        if (r.Top >= height)
            r.Top = std::max(height - 1, 0), r.Bottom = r.Top + 1;
        else
            r.Bottom = r.Top + 1;
    }
    return r;
}

TRect InitialShapeRect(int width, int height) {
    // The edges are integer thirds: a 100 × 60 image gives {33, 20, 66, 40}.
    return {width / 3, height / 3, 2 * width / 3, 2 * height / 3};
}

std::vector<TPoint> OutlinePixels(const TBitmap32& outline, TRect area) {
    // Pixels are collected top to bottom and left to right within each row, and the caller
    // receives them in that order.
    const TRect r =
        area.IsEmpty() ? outline.BoundsRect() : IntersectRect(area, outline.BoundsRect());
    std::vector<TPoint> pixels;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const TColor32* row = outline.ScanLine(y);
        for (int x = r.Left; x < r.Right; ++x)
            if (MaskInside(row[x])) pixels.push_back({x, y});
    }
    return pixels;
}

} // namespace pixmora
