/*
 * Implements the packed stream format. PackBytes puts a 4-byte little-endian length in front of
 * the data and compresses the result with zlib. Every unpacking path goes through Inflate, which
 * decompresses into a 64 KiB buffer, takes the length header off as it arrives and checks the
 * payload against it. Only payload bytes reach a sink, which appends to a string, enforces a size
 * cap or writes to a stream. The stream functions first read their whole source into memory.
 */
#include "PackedStream.h"

#include <zlib.h>

#include <cstdint>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace pixmora {
namespace {

std::string ReadAll(std::istream& source) {
    std::ostringstream buffer;
    buffer << source.rdbuf();
    return std::move(buffer).str();
}

// Inflates the packed data and hands every payload chunk to the sink. The length
// field is checked against the data as it arrives, so a lying header costs nothing.
template <typename Sink> void Inflate(std::string_view packed, Sink&& sink) {
    // Empty input makes no sink call and raises no error, which is how an empty PackBytes result
    // round-trips to an empty string.
    if (packed.empty()) return;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw PackedStreamError("zlib: cannot start inflating");
    // The guard calls inflateEnd on every exit, including each throw below.
    struct Guard {
        z_stream* zs;
        ~Guard() { inflateEnd(zs); }
    } guard{&zs};

    // avail_in is a 32-bit uInt and the whole input is handed to zlib in one go, so the input must
    // fit in it.
    if (packed.size() > 0xFFFFFFFFu) throw PackedStreamError("packed stream too large");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = uInt(packed.size());

    unsigned char header[4];
    size_t headerHave = 0;
    std::int64_t remaining = -1; // payload bytes still expected, once the header is known
    unsigned char out[65536];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = out;
        zs.avail_out = sizeof out;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            if (rc == Z_BUF_ERROR) throw PackedStreamError("packed stream is truncated");
            throw PackedStreamError(std::string("not a packed stream: ") +
                                    (zs.msg ? zs.msg : "zlib error"));
        }
        size_t got = sizeof out - zs.avail_out;
        const unsigned char* p = out;
        // The header bytes may arrive split across buffers, so headerHave carries over between
        // passes of the outer loop.
        while (got > 0 && headerHave < 4) {
            header[headerHave++] = *p++;
            --got;
            if (headerHave == 4) {
                // Header bytes 05 00 00 00 give 5; a set top bit in the last byte gives a negative
                // length.
                std::int32_t n =
                    std::int32_t(std::uint32_t(header[0]) | std::uint32_t(header[1]) << 8 |
                                 std::uint32_t(header[2]) << 16 | std::uint32_t(header[3]) << 24);
                if (n < 0) throw PackedStreamError("packed stream has a negative length");
                remaining = n;
            }
        }
        if (got > 0) {
            // Any bytes left here come after a complete header, so remaining is already known.
            // Payload beyond the declared length is refused as soon as it appears.
            if (std::int64_t(got) > remaining)
                throw PackedStreamError("packed stream holds more data than its length says");
            sink(reinterpret_cast<const char*>(p), got);
            remaining -= std::int64_t(got);
        }
        // If inflate returned Z_OK with all input used while output space is left, no more data
        // can come, so the stream was cut short; this check also keeps the loop from spinning.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            throw PackedStreamError("packed stream is truncated");
    }
    // Ending with fewer than four header bytes, or with payload still owed, means the data does
    // not match its length field.
    if (headerHave < 4) throw PackedStreamError("packed stream has no length");
    if (remaining != 0) throw PackedStreamError("packed stream length is larger than its data");
}

} // namespace

std::string PackBytes(std::string_view source) {
    // An empty source produces no header at all rather than a zero length.
    if (source.empty()) return {};
    // The limit is the largest signed 32-bit value, because the length is read back as signed.
    if (source.size() > 0x7FFFFFFF) throw PackedStreamError("data too large to pack");
    std::string plain;
    plain.reserve(source.size() + 4);
    std::uint32_t n = std::uint32_t(source.size());
    for (int i = 0; i < 4; ++i)
        plain.push_back(char((n >> (8 * i)) & 0xFF));
    plain.append(source);
    // compressBound gives the worst-case output size; the string is then shrunk to the size
    // compress2 reports.
    uLongf size = compressBound(uLong(plain.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw PackedStreamError("zlib: cannot pack");
    packed.resize(size);
    return packed;
}

std::string UnpackBytes(std::string_view packed) {
    std::string result;
    Inflate(packed, [&](const char* data, size_t size) { result.append(data, size); });
    return result;
}

std::string UnpackBytes(std::string_view packed, std::size_t maxSize) {
    std::string result;
    Inflate(packed, [&](const char* data, size_t size) {
        // The subtraction form avoids overflow, and result.size() never exceeds maxSize, so the
        // subtraction cannot wrap.
        if (size > maxSize - result.size())
            throw PackedStreamError("packed stream is larger than " + std::to_string(maxSize) +
                                    " bytes");
        result.append(data, size);
    });
    return result;
}

void CompressStream(std::istream& source, std::ostream& target) {
    std::string packed = PackBytes(ReadAll(source));
    target.write(packed.data(), std::streamsize(packed.size()));
    if (!target) throw PackedStreamError("cannot write the packed stream");
}

void DecompressStream(std::istream& source, std::ostream& target) {
    std::string packed = ReadAll(source);
    // Data is written as it inflates, so after an error the target may already hold partial
    // output.
    Inflate(packed, [&](const char* data, size_t size) {
        target.write(data, std::streamsize(size));
        if (!target) throw PackedStreamError("cannot write the unpacked stream");
    });
}

} // namespace pixmora
