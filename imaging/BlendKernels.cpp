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

#define PIXMORA_KERNELS "BlendKernelsImpl.h"
#include "SimdInstances.h"

struct KernelSet {
    std::array<RowAlphaFn, BlendModeCount> alpha;
    std::array<RowOpaqueFn, BlendModeCount> opaque;
};

constexpr auto kModes = std::make_index_sequence<BlendModeCount>();
const KernelSet kSse2{sse2::AlphaKernels(kModes), sse2::OpaqueKernels(kModes)};
const KernelSet kAvx2{avx2::AlphaKernels(kModes), avx2::OpaqueKernels(kModes)};
const KernelSet kAvx512{avx512::AlphaKernels(kModes), avx512::OpaqueKernels(kModes)};

const KernelSet& Current() {
    return *simd::Pick(&kSse2, &kAvx2, &kAvx512);
}

} // namespace

RowAlphaFn RowAlphaKernel(BlendMode mode) {
    return Current().alpha[std::size_t(mode)];
}
RowOpaqueFn RowOpaqueKernel(BlendMode mode) {
    return Current().opaque[std::size_t(mode)];
}

} // namespace pixmora::blend
