#pragma once
// The editor's picture codec: any of BMP, JPEG, PNG, TIFF, GIF and ICO into a
// TSceneBitmap (BMP through the raster toolkit's reader, the rest through Qt's image
// readers), and out again by extension.
//
// Nothing here reports failures to the user: a file that cannot be read leaves the
// bitmap as it was, a name without an encoder writes nothing. The results say what
// happened for callers that care.

#include "PhotoMetadata.h"
#include "SceneBitmap.h"

#include <string>

class QIODevice;

namespace pixmora {

// "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico"
std::string PictureFileTypes();

// Decodes the file into the bitmap (which takes the picture's size) and signals its
// change. A missing or undecodable file leaves the bitmap unchanged and gives false.
// Photos with an EXIF orientation come out the right way up. `metadata`, when given,
// receives the file's EXIF, XMP and ICC blocks as stored (see MetadataForSave).
bool LoadPictureFile(const std::string& fileName, TSceneBitmap& bitmap,
                     TPhotoMetadata* metadata = nullptr);

// Why LoadPictureFile refused the file, in a few words for the status line ("the file
// is damaged", "it is too large (40000 x 30000 pixels)"...).
std::string PictureLoadFailure(const std::string& fileName);

// Writes by the lower-cased extension: .jpg/.jpeg, .bmp, .png, .tif/.tiff, .gif.
// `options` is blank-separated name=value items; "quality=N" (0..100, name in any
// case) sets the JPEG quality, other items are ignored. Returns false, writing
// nothing, for any other extension or when the file cannot be written. `metadata` is
// written into JPEG and PNG files as it is; other formats cannot hold it.
bool SavePictureFile(const TSceneBitmap& bitmap, const std::string& fileName,
                     const std::string& options = {}, const TPhotoMetadata* metadata = nullptr);

// Writes the bitmap as one complete image file at the stream's position: PNG when
// any pixel has an alpha below 255, else JPEG at quality 100.
bool SavePictureStream(const TSceneBitmap& bitmap, QIODevice& stream);

// Decodes the image file held from the stream's position to its end, whatever its
// type, into the bitmap and signals the change. Unchanged and false when it cannot.
bool LoadPictureStream(TSceneBitmap& bitmap, QIODevice& stream,
                       TPhotoMetadata* metadata = nullptr);

} // namespace pixmora
