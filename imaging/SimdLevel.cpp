/*
 * Picks the vector instruction level once per process and lets callers read or change it. The
 * level starts as the widest one the processor supports, chosen on first use. SetLevel can replace
 * it by name, but only with a level that Supported accepts. Supported asks the compiler's
 * CPU-feature builtins.
 */
#include "SimdLevel.h"

#include <cstring>
#include <initializer_list>

namespace pixmora::simd {

namespace {
// Tries the levels from the widest down, so the first level the processor passes wins; Sse2 is the
// floor and always counts as supported.
Level Best() {
    if (Supported(Level::Avx512Vbmi)) return Level::Avx512Vbmi;
    if (Supported(Level::Avx512)) return Level::Avx512;
    if (Supported(Level::Avx2)) return Level::Avx2;
    return Level::Sse2;
}
Level& CurrentLevel() {
    // Set on the first call of Current or SetLevel; SetLevel later writes through this same
    // reference.
    static Level level = Best();
    return level;
}
} // namespace

bool Supported(Level level) {
    __builtin_cpu_init();
    switch (level) {
    case Level::Avx512Vbmi:
        return Supported(Level::Avx512) && __builtin_cpu_supports("avx512vbmi");
    case Level::Avx512:
        // Avx512 needs all four base subsets; a processor with only some of them falls back to
        // Avx2.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    case Level::Avx2:
        return __builtin_cpu_supports("avx2");
    case Level::Sse2:
        return true;
    }
    return false;
}

Level Current() {
    return CurrentLevel();
}

const char* LevelName(Level level) {
    switch (level) {
    case Level::Avx512Vbmi:
        return "avx512vbmi";
    case Level::Avx512:
        return "avx512";
    case Level::Avx2:
        return "avx2";
    case Level::Sse2:
        return "sse2";
    }
    return "";
}

bool SetLevel(const char* name) {
    if (std::strcmp(name, "best") == 0) {
        CurrentLevel() = Best();
        return true;
    }
    for (Level level : {Level::Sse2, Level::Avx2, Level::Avx512, Level::Avx512Vbmi})
        if (std::strcmp(LevelName(level), name) == 0) {
            if (!Supported(level)) return false;
            CurrentLevel() = level;
            return true;
        }
    return false;
}

} // namespace pixmora::simd
