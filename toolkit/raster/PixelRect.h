#pragma once
// Whole-picture helpers shared by the editor, the dialogs and the imaging code: a
// rectangle cut out of a picture, a picture over a bitmap's pixels, alpha made opaque.
#include "Bitmap32.h"
#include "Geometry.h"
#include "SceneBitmap.h"

#include <memory>
#include <span>

namespace pixmora {

// The pixels of `picture` under `rect` (in the picture's coordinates), as a new
// picture of the rectangle's size; the part of the rectangle outside the picture is
// transparent. A rectangle without area gives an empty picture of its size (negative
// sides count as 0).
TSceneBitmap CutRect(const TSceneBitmap& picture, const TRect& rect);

// Makes `picture` show the pixels of `pixels` without copying them. The share is
// read-only: the first change made through the picture copies the pixels first (the
// QImage's copy on write), so `pixels` never changes; it stays alive while any image
// uses it. The picture signals a change.
void SharePixels(TSceneBitmap& picture, std::shared_ptr<const TBitmap32> pixels);

// Sets every alpha byte to 255, colours unchanged.
void MakeOpaque(std::span<TColor32> pixels);
void MakeOpaque(TBitmap32& bitmap);

} // namespace pixmora
