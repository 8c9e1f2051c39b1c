// The HSL kernels must repeat the scalar float operations exactly: never fuse a multiply
// and an add, which the AVX-512 target would otherwise allow.
#pragma GCC optimize("fp-contract=off")

#include "BlendKernels.h"

#include "BlendFormulas.h"
#include "SimdLevel.h"

#include <array>
#include <cstdint>
#include <immintrin.h>
#include <utility>

namespace pixmora::blend {

namespace {

namespace sse2 {
constexpr int kVectorBytes = 16;
#include "BlendKernelsImpl.h"
} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr int kVectorBytes = 32;
#include "BlendKernelsImpl.h"
} // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq")
namespace avx512 {
constexpr int kVectorBytes = 64;
#include "BlendKernelsImpl.h"
} // namespace avx512
#pragma GCC pop_options

struct KernelSet {
    std::array<RowAlphaFn, BlendModeCount> alpha;
    std::array<RowOpaqueFn, BlendModeCount> opaque;
};

constexpr auto kModes = std::make_index_sequence<BlendModeCount>();
const KernelSet kSse2{sse2::AlphaKernels(kModes), sse2::OpaqueKernels(kModes)};
const KernelSet kAvx2{avx2::AlphaKernels(kModes), avx2::OpaqueKernels(kModes)};
const KernelSet kAvx512{avx512::AlphaKernels(kModes), avx512::OpaqueKernels(kModes)};

const KernelSet& Current() {
    switch (simd::Current()) {
    case simd::Level::Avx512:
        return kAvx512;
    case simd::Level::Avx2:
        return kAvx2;
    case simd::Level::Sse2:
        break;
    }
    return kSse2;
}

} // namespace

RowAlphaFn RowAlphaKernel(BlendMode mode) {
    return Current().alpha[std::size_t(mode)];
}
RowOpaqueFn RowOpaqueKernel(BlendMode mode) {
    return Current().opaque[std::size_t(mode)];
}

} // namespace pixmora::blend
