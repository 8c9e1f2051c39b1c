#pragma once
// Small value types shared by the scene objects: brushes, dashes, alignment and the
// "#AARRGGBB" colour notation.
#include "Color32.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pixmora {

class TSceneBitmap; // toolkit/raster/SceneBitmap.h: the picture type of image objects and brushes

// Colours of the scene are TColor32 (0xAARRGGBB, straight alpha). In text they are
// written "#" + eight hexadecimal digits, alpha first: "#FFFF0000" is opaque red.
std::string ColorToText(TColor32 color);
// Accepts "#AARRGGBB" and "#RRGGBB" (opaque), either letter case; nullopt otherwise.
std::optional<TColor32> TextToColor(std::string_view text);

enum class TBrushStyle { None, Solid, Bitmap };

// How a bitmap brush covers the area it paints.
enum class TBitmapWrap {
    Tile,   // the bitmap repeated at its own pixel size from the area's top-left
    Stretch // the bitmap stretched over the area's bounding box
};

// Fill or stroke paint of a shape. The bitmap is shared between copies: replace the
// whole brush (SetFill/SetStroke) to change it, never the bitmap in place.
struct TSceneBrush {
    TBrushStyle style = TBrushStyle::None;
    TColor32 color = 0xFFFFFFFFu;
    std::shared_ptr<const TSceneBitmap> bitmap;
    TBitmapWrap wrap = TBitmapWrap::Tile;

    static TSceneBrush None() { return {}; }
    static TSceneBrush Solid(TColor32 c) { return {TBrushStyle::Solid, c, nullptr}; }
    static TSceneBrush Bitmap(std::shared_ptr<const TSceneBitmap> b,
                              TBitmapWrap w = TBitmapWrap::Tile) {
        return {TBrushStyle::Bitmap, 0xFFFFFFFFu, std::move(b), w};
    }
    bool operator==(const TSceneBrush& o) const {
        return style == o.style && color == o.color && bitmap == o.bitmap && wrap == o.wrap;
    }
};

// Stroke dash patterns, numbered as the editor's dash drop-down lists them (0..4).
enum class TStrokeDash { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

enum class TTextAlign { Near, Center, Far };

// Font style bits of text objects.
enum TFontStyle : unsigned {
    fsNone = 0,
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8
};

// How image and path objects place their content in their box.
enum class TContentWrap {
    Original, // own pixel size, anchored top-left (images only; paths treat it as Stretch)
    Fit,      // largest uniform scale that fits, centred
    Stretch   // scaled independently in x and y to fill the box
};

} // namespace pixmora
