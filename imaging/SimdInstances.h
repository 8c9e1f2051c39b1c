// Builds the kernel header named by PIXMORA_KERNELS once per instruction-set level, in
// the namespaces sse2, avx2 and avx512, each with its kVectorBytes and target options;
// simd::Pick chooses among them at run time. No include guard: a kernel family's .cpp
// includes this once, inside its own anonymous namespace.
#ifndef PIXMORA_KERNELS
#error "define PIXMORA_KERNELS as the kernel header to build"
#endif

namespace sse2 {
constexpr int kVectorBytes = 16;
#include PIXMORA_KERNELS
} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr int kVectorBytes = 32;
#include PIXMORA_KERNELS
} // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq")
namespace avx512 {
constexpr int kVectorBytes = 64;
#include PIXMORA_KERNELS
} // namespace avx512
#pragma GCC pop_options

#undef PIXMORA_KERNELS
