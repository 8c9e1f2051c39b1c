#pragma once
// Pictures read for small display (thumbnails, picker cells): JPEG files are reduced
// by the decoder's DCT scaling, then every picture is brought to the exact size by
// an alpha-weighted area average. Photos with an EXIF orientation come out upright.
// Nothing here uses more than the calling thread.

#include "Bitmap32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace pixmora {

struct TPictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const TPictureSize&) const = default;
};

// The picture scaled by min(boxWidth / width, boxHeight / height), each side rounded
// to the nearest pixel and at least 1.
TPictureSize FitSize(int width, int height, int boxWidth, int boxHeight);

// Reduces `src` to exactly width × height. Every result pixel is the average of the
// source area it covers (partly covered pixels by their share), its colour weighted
// by alpha so that transparent pixels lend no colour; halves round up. A side
// larger than the source's is stretched the same way (each result pixel takes the
// source pixels it overlaps).
TBitmap32 AreaReduce(const TBitmap32& src, int width, int height);

// The EXIF orientation (1..8) of JPEG bytes, 1 when there is none.
int JpegExifOrientation(std::span<const std::uint8_t> bytes);
// Turns a picture stored with that EXIF orientation upright.
void ApplyExifOrientation(TBitmap32& image, int orientation);
// The picture turned a quarter clockwise.
TBitmap32 RotateClockwise(const TBitmap32& image);

// Decides the shown size from the upright size of the picture.
using TTargetSize = std::function<TPictureSize(int width, int height)>;

// Reads a picture by its lower-cased extension (".bmp", ".jpg"/".jpeg", ".png") and
// reduces it to the size `target` gives for its upright size; a target as large as
// the picture or larger keeps the picture's own size (display scaling enlarges).
// `uprightSize`, when given, receives the picture's full upright size. None for a
// missing, undecodable or over-limit file or an unaccepted type.
std::unique_ptr<TBitmap32> LoadReducedPicture(const std::string& fileName,
                                              const TTargetSize& target,
                                              TPictureSize* uprightSize = nullptr);

} // namespace pixmora
