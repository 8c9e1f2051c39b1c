#pragma once
// The vector instruction set that the pixel kernels use, detected once from the running
// processor. Kernel code is compiled for each level and picks its variant by Current().

namespace pixmora::simd {

enum class Level { Sse2, Avx2, Avx512 };

Level Current();
// "sse2", "avx2" or "avx512".
const char* LevelName(Level level);
bool Supported(Level level);

// Switches every kernel to the named level ("best" for the fastest the processor has).
// Returns false, changing nothing, for an unknown name or a level the processor lacks.
// For tests and benchmarks; not thread-safe against running kernels.
bool SetLevel(const char* name);

} // namespace pixmora::simd
