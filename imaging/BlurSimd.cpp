#include "BlurSimd.h"

#include <array>
#include <atomic>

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
            if (a == 0 || a == 255) {
                t[a * 256 + c] = std::uint8_t(c);
                continue;
            }
            const unsigned num = c * 255;
            unsigned q = num / a;
            const unsigned rest = num % a;
            if (2 * rest > a || (2 * rest == a && (q & 1))) ++q; // halves to even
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

namespace {
std::atomic<bool> avx2Allowed{true};
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && avx2Allowed.load(std::memory_order_relaxed);
}

void AllowAvx2(bool allow) {
    avx2Allowed.store(allow, std::memory_order_relaxed);
}

} // namespace pixmora::blurdetail
