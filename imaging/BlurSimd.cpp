/*
 * Builds the premultiply and unpremultiply tables, each indexed by alpha·256 + channel, once on
 * first use through function-local statics. Also tells the blur kernels whether to take their AVX2
 * forms.
 */
#include "BlurSimd.h"

#include "SimdLevel.h"

#include <array>

namespace pixmora::blurdetail {

namespace {

std::array<std::uint8_t, 65536> MakePremultiply() {
    std::array<std::uint8_t, 65536> t{};
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c)
            t[a * 256 + c] = std::uint8_t((c * a + 127) / 255); // c·a/255 never ends in .5
    return t;
}

std::array<std::uint8_t, 65536> MakeUnpremultiply() {
    std::array<std::uint8_t, 65536> t{};
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) {
            // Alpha 0 has no quotient, and alpha 255 divides by one, so both rows copy the
            // channel.
            if (a == 0 || a == 255) {
                t[a * 256 + c] = std::uint8_t(c);
                continue;
            }
            const unsigned num = c * 255;
            unsigned q = num / a;
            const unsigned rest = num % a;
            if (2 * rest > a || (2 * rest == a && (q & 1))) ++q; // halves to even
            // When c exceeds a the quotient passes 255; c = 200 and a = 100 give 510, which is
            // limited to 255.
            t[a * 256 + c] = std::uint8_t(q > 255 ? 255 : q);
        }
    return t;
}

} // namespace

const std::uint8_t* PremultiplyTable() {
    static const std::array<std::uint8_t, 65536> table = MakePremultiply();
    return table.data();
}

const std::uint8_t* UnpremultiplyTable() {
    static const std::array<std::uint8_t, 65536> table = MakeUnpremultiply();
    return table.data();
}

bool UseAvx2() {
    // Every level other than Sse2 selects the AVX2 kernels.
    return simd::Current() != simd::Level::Sse2;
}

} // namespace pixmora::blurdetail
