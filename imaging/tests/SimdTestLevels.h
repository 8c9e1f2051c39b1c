#pragma once
// The instruction-set levels a test runs its kernels with: those this processor has. The
// others are named on standard output, so a run on an older machine says what it did
// not test instead of passing silently.
#include "SimdLevel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pixmora::test {

inline std::vector<std::string> SimdLevelsToTest() {
    std::vector<std::string> levels;
    for (const char* name : {"sse2", "avx2", "avx512", "avx512vbmi"}) {
        if (simd::SetLevel(name))
            levels.push_back(name);
        else
            std::printf("[ NOT RUN  ] the %s kernels: this processor cannot run them\n", name);
    }
    simd::SetLevel("best");
    return levels;
}

} // namespace pixmora::test
