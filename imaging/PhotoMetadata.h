#pragma once
// The metadata a photo carries beside its pixels (EXIF, XMP, the ICC colour profile),
// read from JPEG and PNG files so that an edited photo keeps it when saved, and the
// EXIF orientation that every reading path applies the same way.
//
// Blocks are read by walking the file's own structure (JPEG segments, PNG chunks), so
// every reader of the program, ours or Qt's, can hand them on. A block that is
// truncated, oversized or malformed is dropped with a debug-log line: metadata never
// stops a picture from opening or saving.

#include "Bitmap32.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pixmora {

struct TPhotoMetadata {
    std::vector<std::uint8_t> exif; // TIFF structure ("II*\0" or "MM\0*" first)
    std::vector<std::uint8_t> xmp;  // the XMP packet, UTF-8
    std::vector<std::uint8_t> icc;  // the whole ICC profile

    bool Empty() const { return exif.empty() && xmp.empty() && icc.empty(); }
    bool operator==(const TPhotoMetadata&) const = default;
};

// The blocks of a JPEG or PNG file held in memory; none for other types.
TPhotoMetadata ReadPhotoMetadata(std::span<const std::uint8_t> file);
TPhotoMetadata ReadPhotoMetadataFile(const std::string& fileName);

// The EXIF orientation (1..8); 1 when there is none or the block is malformed.
int ExifOrientation(std::span<const std::uint8_t> exif);

// What a saved edit carries: the orientation reset to 1 (the pixels are upright now)
// and the embedded thumbnail dropped (it would show the unedited picture).
TPhotoMetadata MetadataForSave(const TPhotoMetadata& metadata);

// Turns or mirrors the picture so that it shows upright for an EXIF orientation;
// 1 and unknown values leave it as it is. The one place that knows the eight cases.
void ApplyExifOrientation(TBitmap32& bitmap, int orientation);

} // namespace pixmora
