#pragma once
// Strict PNG and JPEG readers and writers on TBitmap32 (libpng, libjpeg-turbo).
//
// Each function is bound to one format and its extension. A wrong extension is a
// programming error of the caller and raises EAssertionFailed. Readers give no image
// (nullptr) for a missing file and for anything they cannot decode, including
// pictures that declare more than kMaxImageSide pixels on a side or more than
// kMaxImageBytes of pixels (Bitmap32.h) (refused before any allocation). Writers raise
// EImageWriteError when the file cannot be written.

#include "Bitmap32.h"
#include "PhotoMetadata.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class QIODevice;

namespace pixmora {

// Raised for a file name whose extension does not fit the function.
class EAssertionFailed : public std::logic_error {
public:
    EAssertionFailed() : std::logic_error("Assertion failure") {}
};

// Raised by the writers when the file cannot be created or written completely.
class EImageWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PNG: any colour type, bit depth, palette, transparency chunk and interlacing.
// The name's last three characters, upper-cased, must be "PNG".
std::unique_ptr<TBitmap32> LoadPngFile(const std::string& fileName);
// Decodes from the stream's current position; the stream is left after the data read.
std::unique_ptr<TBitmap32> LoadPngStream(QIODevice& stream);
// Decodes PNG bytes held in memory (resources, pack entries).
std::unique_ptr<TBitmap32> LoadPngMemory(std::span<const std::uint8_t> bytes);

// JPEG: greyscale, colour, CMYK/YCCK, baseline and progressive; every pixel comes
// out opaque. A file whose data ends before the picture does gives none. The extension,
// lower-cased, must be ".jpg" or ".jpeg".
std::unique_ptr<TBitmap32> LoadJpegFile(const std::string& fileName);
std::unique_ptr<TBitmap32> LoadJpegStream(QIODevice& stream);
std::unique_ptr<TBitmap32> LoadJpegMemory(std::span<const std::uint8_t> bytes);
// Decodes at the smallest of the sizes M/8 of the stored one (M = 1..8) that is at
// least minWidth × minHeight (the full size when none is); pictures over the limits
// are refused as above, whatever size they would be read at.
std::unique_ptr<TBitmap32> LoadJpegMemoryReduced(std::span<const std::uint8_t> bytes, int minWidth,
                                                 int minHeight);
// The stored size from the header alone; false when the header cannot be read.
bool ReadJpegSize(std::span<const std::uint8_t> bytes, int& width, int& height);

// Writes a non-interlaced PNG whose decoded pixels, alpha included, equal the
// image's. Does nothing for an empty name; the extension must be ".png". `zlibLevel`
// 0..9 trades file size for time; below 0, zlib's default (6).
void SavePngFile(const std::string& fileName, const TBitmap32& bitmap,
                 const TPhotoMetadata* metadata = nullptr, int zlibLevel = -1);
// Writes a baseline colour JPEG at quality 90 from the red, green and blue values,
// ignoring alpha. Does nothing for an empty name; the extension must be ".jpg"/".jpeg".
void SaveJpegFile(const std::string& fileName, const TBitmap32& bitmap,
                  const TPhotoMetadata* metadata = nullptr);

// Reads a picture by its lower-cased extension, as callers that accept several
// types do: ".jpg"/".jpeg" with LoadJpegFile, ".png" with LoadPngFile, ".bmp" with
// TBitmap32's own reader; any other extension, a missing or undecodable file: none.
std::unique_ptr<TBitmap32> LoadImageByExtension(const std::string& fileName);

// The encoders behind the writers, to memory. `metadata` blocks are written as they
// are (see MetadataForSave); one the format cannot hold (an EXIF or XMP block over one
// JPEG segment) or the library refuses is left out with a debug-log line, never failing
// the encode.
std::vector<std::uint8_t> EncodePng(const TBitmap32& bitmap,
                                    const TPhotoMetadata* metadata = nullptr, int zlibLevel = -1);
// fullChroma keeps the colour at full resolution (4:4:4) instead of halving it both
// ways (4:2:0, the usual choice and that of the writer above).
std::vector<std::uint8_t> EncodeJpeg(const TBitmap32& bitmap, int quality = 90,
                                     bool fullChroma = false,
                                     const TPhotoMetadata* metadata = nullptr);

} // namespace pixmora
