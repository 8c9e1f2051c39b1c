#pragma once
// A drawing canvas over a TBitmap32 in the manner of a classic GDI canvas: a pen
// for outlines and lines, a brush for fills, a font for text, integer coordinates,
// no antialiasing except for text. It writes the red, green and blue channels only:
// the alpha of every pixel stays as it was.

#include "Bitmap32.h"

#include <span>
#include <string>

namespace pixmora {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
// How the pen's colour meets the pixels: copy it, or invert where the pen's colour
// is black (not-xor; drawing twice restores the picture), or xor.
enum TPenMode { pmCopy, pmNotXor, pmXor };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor32 Color = clBlack32; // alpha is ignored
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor32 Color = clWhite32; // alpha is ignored
    TBrushStyle Style = bsSolid;
};

struct TFont {
    std::string Name = "DejaVu Sans";
    int Size = 10; // points at 96 dots per inch
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor32 Color = clBlack32;
};

class TCanvas32 {
public:
    explicit TCanvas32(TBitmap32& bitmap) : bitmap_(bitmap) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A line from the pen position to (x, y), the end point excluded; the pen moves
    // there. One-pixel pens draw each pixel of a line or outline once, so not-xor
    // drawing is undone by drawing the same again.
    void LineTo(int x, int y);
    void Polyline(std::span<const TPoint> points);
    // Shapes within the rectangle (x1, y1)-(x2, y2), right and bottom exclusive,
    // filled with the brush and outlined with the pen.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    // A rectangle whose corners are quarters of a w × h ellipse; a pixel belongs to it
    // when its centre does, and the pen draws its border pixels one pixel wide.
    void RoundRect(int x1, int y1, int x2, int y2, int w, int h);
    void Polygon(std::span<const TPoint> points);
    // The brush over a rectangle, no outline.
    void FillRect(const TRect& r);
    // Text with its top-left corner at (x, y); the brush fills behind it unless clear.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

private:
    template <typename Paint> void Draw(TRect affected, Paint paint);
    void Lines(std::span<const TPoint> points, bool closed);
    void ThinLine(TPoint from, TPoint to, int& step);
    void PenPixel(int x, int y, int& step);

    TBitmap32& bitmap_;
    TPoint penPos_;
};

} // namespace pixmora
