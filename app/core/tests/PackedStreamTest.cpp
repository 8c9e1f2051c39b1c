/*
 * Checks the packed format: zlib data whose uncompressed form is a four-byte little-endian length
 * followed by the payload. The tests round-trip through both the string functions and the stream
 * functions, read packed data with plain zlib, and check that empty input gives empty output and
 * that every malformed input throws PackedStreamError.
 */
#include "PackedStream.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <sstream>

using namespace pixmora;

namespace {

std::string Deflate(const std::string& plain) {
    uLongf size = compressBound(uLong(plain.size()));
    std::string out(size, '\0');
    // Unlike the language tests' copy, this helper checks that zlib succeeded, so a bad case
    // cannot pass just because building it failed.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()), 6),
              Z_OK);
    out.resize(size);
    return out;
}

std::string Le32(std::int32_t n) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = char((std::uint32_t(n) >> (8 * i)) & 0xFF);
    return s;
}

std::string RandomBytes(size_t n, unsigned seed) {
    // A fixed seed makes the random input the same on every run, so failures can be reproduced.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(rng() & 0xFF);
    return s;
}

} // namespace

TEST(PackedStream, RoundTrip) {
    for (const std::string& data : {std::string("a"), std::string("\0\xff\x01", 3),
                                    std::string(70000, 'z'), RandomBytes(150000, 7)}) {
        std::string packed = PackBytes(data);
        EXPECT_EQ(UnpackBytes(packed), data) << data.size();
        std::istringstream src(packed);
        std::ostringstream dst;
        DecompressStream(src, dst);
        EXPECT_EQ(dst.str(), data);
    }
}

TEST(PackedStream, FormatIsZlibOfLengthAndPayload) {
    std::string packed = PackBytes("abc");
    ASSERT_GE(packed.size(), 2u);
    // 0x78 is the first byte zlib writes for its usual window size, showing the output is plain
    // zlib with no header of its own.
    EXPECT_EQ((unsigned char)packed[0], 0x78) << "zlib header, default level";
    std::string plain(64, '\0');
    uLongf size = plain.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())),
              Z_OK);
    plain.resize(size);
    EXPECT_EQ(plain, Le32(3) + "abc");
    // Written by another packer with a zero length: nothing comes out.
    EXPECT_EQ(UnpackBytes(Deflate(Le32(0))), "");
}

TEST(PackedStream, EmptySourceWritesNothing) {
    std::istringstream src("");
    std::ostringstream dst;
    CompressStream(src, dst);
    EXPECT_TRUE(dst.str().empty());
    EXPECT_EQ(PackBytes(""), "");
    EXPECT_EQ(UnpackBytes(""), "");
}

TEST(PackedStream, BadInputIsAnErrorNotAnAllocation) {
    // The good stream is the base for the truncated and damaged cases, so only the cut or flipped
    // byte makes them bad.
    std::string good = PackBytes(std::string(1000, 'q'));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", RandomBytes(300, 1)},
        {"truncated", good.substr(0, good.size() - 6)},
        {"cut inside the zlib header", good.substr(0, 1)},
        {"negative length", Deflate(Le32(-1) + "abc")},
        {"length larger than data", Deflate(Le32(0x7FFFFFFF) + "abc")},
        {"length smaller than data", Deflate(Le32(2) + "abc")},
        {"no complete length", Deflate("\x01\x02")},
        {"damaged body",
         [&] {
             std::string s = good;
             s[s.size() / 2] ^= 0x55;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        // Each case must throw PackedStreamError from both the string and the stream function; a
        // huge or negative length must be rejected before any buffer is sized from it.
        EXPECT_THROW(UnpackBytes(c.bytes), PackedStreamError) << c.what;
        std::istringstream src(c.bytes);
        std::ostringstream dst;
        EXPECT_THROW(DecompressStream(src, dst), PackedStreamError) << c.what;
    }
}
