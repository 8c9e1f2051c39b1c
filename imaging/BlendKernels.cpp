// The HSL kernels must repeat the scalar float operations exactly: never fuse a multiply
// and an add, which the AVX-512 target would otherwise allow.
#pragma GCC optimize("fp-contract=off")

#include "BlendKernels.h"

#include "BlendFormulas.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    const char* name;
    std::array<RowAlphaFn, BlendModeCount> alpha;
    std::array<RowOpaqueFn, BlendModeCount> opaque;
};

constexpr auto kModes = std::make_index_sequence<BlendModeCount>();
const KernelSet kSse2{"sse2", sse2::AlphaKernels(kModes), sse2::OpaqueKernels(kModes)};
const KernelSet kAvx2{"avx2", avx2::AlphaKernels(kModes), avx2::OpaqueKernels(kModes)};
const KernelSet kAvx512{"avx512", avx512::AlphaKernels(kModes), avx512::OpaqueKernels(kModes)};

bool Supports(const KernelSet& set) {
    __builtin_cpu_init();
    if (&set == &kAvx512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    if (&set == &kAvx2) return __builtin_cpu_supports("avx2");
    return true;
}

const KernelSet* Best() {
    for (const KernelSet* set : {&kAvx512, &kAvx2})
        if (Supports(*set)) return set;
    return &kSse2;
}

const KernelSet*& Current() {
    static const KernelSet* current = Best();
    return current;
}

} // namespace

RowAlphaFn RowAlphaKernel(BlendMode mode) {
    return Current()->alpha[std::size_t(mode)];
}
RowOpaqueFn RowOpaqueKernel(BlendMode mode) {
    return Current()->opaque[std::size_t(mode)];
}
const char* KernelInstructionSet() {
    return Current()->name;
}

bool SetKernelInstructionSet(const char* name) {
    for (const KernelSet* set : {&kAvx512, &kAvx2, &kSse2})
        if (std::strcmp(set->name, name) == 0) {
            if (!Supports(*set)) return false;
            Current() = set;
            return true;
        }
    if (std::strcmp(name, "best") == 0) {
        Current() = Best();
        return true;
    }
    return false;
}

} // namespace pixmora::blend
