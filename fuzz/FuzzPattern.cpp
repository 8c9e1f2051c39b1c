// Fuzz target: the pattern file (.ppdf) reader. An accepted file must build every
// shape, render, and save to bytes that read back and save to the same bytes.
#include "PatternPuzzle.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pixmora;
    TPatternPuzzle pattern;
    if (!pattern.LoadFromBytes({data, size}).ok) return 0;
    pattern.SetRoundedCorner(size % 2 == 1);
    pattern.SetShadow(size % 3 == 1);
    pattern.Render(97, 61);
    TBitmap32 flat(97, 61, 0xFFFFFFFF);
    pattern.DrawFlat(flat);
    pattern.HitTest({48, 30});
    const auto saved = pattern.SaveToBytes();
    TPatternPuzzle again;
    if (!again.LoadFromBytes(saved).ok || again.SaveToBytes() != saved) std::abort();
    return 0;
}
