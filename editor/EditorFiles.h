#pragma once
// File rules of the picture editor that need no window: the save name, the safe
// save, and the crop cut.
#include "PhotoMetadata.h"
#include "SceneBitmap.h"

#include <QRectF>

#include <string>

namespace pixmora {

// The save dialog's filter (filters 1, 2, 3: PNG, JPEG, BMP).
extern const char* const kSavePictureFilter;

// The name a save writes to: a chosen name ending in ".png" or ".jpg" (any case) is
// kept; otherwise the selected filter's extension (".png", ".jpg", ".bmp" for
// filters 1, 2, 3) is appended unless the name already ends with it.
std::string SavePictureName(const std::string& chosen, int filterIndex);

// Saves the bitmap by the name's extension without ever leaving a half-written
// file: the picture is written to a new file in the same folder, which then
// replaces the target in one rename. On failure the target is untouched, no
// temporary file is left, and `error` (when given) says what went wrong.
bool SavePictureReplacing(const TSceneBitmap& bitmap, const std::string& fileName,
                          std::string* error = nullptr,
                          const TPhotoMetadata* metadata = nullptr);

// The crop cut. `rendering` is the canvas image drawn without its objects at canvas
// width × height; `cropRect` the crop rectangle and `canvasPos` the canvas position,
// both in background coordinates; `zoom` the canvas scale. The source rectangle is
// the crop rectangle mapped into the rendering; the result is round(width) ×
// round(height) (halves to even), transparent where the rendering has no pixels.
TSceneBitmap CutPicture(const TSceneBitmap& rendering, const QRectF& cropRect, QPointF canvasPos,
                        double zoom);

} // namespace pixmora
