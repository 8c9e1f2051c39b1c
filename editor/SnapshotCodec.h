#pragma once
// The undo snapshot format: exact pixels, compressed fast. Each pixel is stored as its
// byte-wise difference from the pixel to its left (photos turn into small numbers),
// in horizontal stripes compressed side by side with zstd at its fastest level. A
// 12-megapixel photo takes well under the raw 48 MB and a fraction of a second.
//
// Layout: "PXSNAP1\n", width and height (32-bit little-endian), stripe count, then
// for every stripe its row count and compressed size (32-bit each) and the bytes.
#include "SceneBitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pixmora {

std::vector<std::uint8_t> EncodeSnapshot(const TSceneBitmap& picture);
// False for anything that is not a whole snapshot; `picture` is then left as it was.
bool DecodeSnapshot(std::span<const std::uint8_t> bytes, TSceneBitmap& picture);

} // namespace pixmora
