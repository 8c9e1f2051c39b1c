#pragma once
// The vector instruction set that the pixel kernels use, detected once from the running
// processor. Kernel code is compiled for each level and picks its variant by Current().

namespace pixmora::simd {

// Avx512Vbmi adds the byte permutes of the table lookups; every other kernel runs its
// AVX-512 variant there.
enum class Level { Sse2, Avx2, Avx512, Avx512Vbmi };

Level Current();
// "sse2", "avx2", "avx512" or "avx512vbmi".
const char* LevelName(Level level);
bool Supported(Level level);

// Switches every kernel to the named level ("best" for the fastest the processor has).
// Returns false, changing nothing, for an unknown name or a level the processor lacks.
// For tests and benchmarks; not thread-safe against running kernels.
bool SetLevel(const char* name);

// The variant of a kernel family for the current level, from its three builds.
template <class T> T Pick(T sse2, T avx2, T avx512) {
    switch (Current()) {
    case Level::Avx512Vbmi:
    case Level::Avx512:
        return avx512;
    case Level::Avx2:
        return avx2;
    case Level::Sse2:
        break;
    }
    return sse2;
}

} // namespace pixmora::simd
