// Fuzz target: the packed stream reader (zlib, then a length and that many bytes).
#include "PackedStream.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view packed(reinterpret_cast<const char*>(data), size);
    std::string content;
    try {
        content = pixmora::UnpackBytes(packed);
    } catch (const pixmora::PackedStreamError&) {
        return 0;
    }
    // What was read packs and reads back the same.
    if (pixmora::UnpackBytes(pixmora::PackBytes(content)) != content) __builtin_trap();
    return 0;
}
