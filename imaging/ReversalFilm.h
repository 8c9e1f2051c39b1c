#pragma once
// Reversal film: the cross-processed look of slide film developed as a negative: crushed
// reds, lifted greens, a cold cast from compressed blues, more contrast and saturation.
#include "Bitmap32.h"

#include <cstdint>

namespace pixmora {

class TgmRFNDFilter {
public:
    // dest = the treated source (dest takes the source size; it may be the source).
    // An empty source does nothing.
    void Execute(const TBitmap32& source, TBitmap32& dest) const;

private:
    std::uint8_t k1_ = 51;
    std::uint8_t k2_ = 128;
};

} // namespace pixmora
