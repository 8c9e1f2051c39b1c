#pragma once
#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

// The program's packed stream: one zlib stream (RFC 1950, default level) whose
// inflated content is a 32-bit little-endian signed length N followed by exactly N
// bytes. Language files are stored this way.
namespace pixmora {

class PackedStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packs the bytes; an empty source gives an empty result (nothing at all).
std::string PackBytes(std::string_view source);

// Unpacks the bytes; an empty source gives an empty result. Throws PackedStreamError
// when the data is not a packed stream, is cut short, or its length field is negative
// or does not match the data. Memory grows with the data actually inflated, never
// with what the length field claims.
std::string UnpackBytes(std::string_view packed);
// The same, refusing (PackedStreamError) a payload larger than maxSize bytes before
// more than that has been inflated.
std::string UnpackBytes(std::string_view packed, std::size_t maxSize);

// Stream forms of the above: the whole rest of the source is read and the result
// appended to the target. DecompressStream throws PackedStreamError as UnpackBytes;
// both throw PackedStreamError when the target cannot be written.
void CompressStream(std::istream& source, std::ostream& target);
void DecompressStream(std::istream& source, std::ostream& target);

} // namespace pixmora
