/*
 * Adds uniform random offsets to the colour channels of an image in place, one row per
 * ParallelRows call. Noise<Mono> is the single loop behind both public variants, the overloads
 * without a source take one from TRandomSource::FromClock, and Shift adds the offsets with
 * clamping while leaving alpha as it is.
 */
#include "Noise.h"

#include "ParallelRows.h"

#include <cstdint>

namespace pixmora {

namespace {

inline TColor32 Shift(TColor32 c, int dr, int dg, int db) {
    auto ch = [](int v) { return TColor32(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return (c & 0xFF000000u) | (ch(int((c >> 16) & 255) + dr) << 16) |
           (ch(int((c >> 8) & 255) + dg) << 8) | ch(int(c & 255) + db);
}

template <bool Mono> void Noise(TBitmap32& image, int amount, const TRandomSource& random) {
    if (amount <= 1 || image.Empty()) return; // amount 0 and 1 always draw n = amount div 2
    const std::uint32_t bound = std::uint32_t(amount);
    // Example: amount 10 gives draws 0…9 and half 5, so offsets run from −5 to +4.
    const int half = amount / 2;
    const int w = image.Width();
    ParallelRows(image.Height(), w, [&](int y) {
        TColor32* row = image.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Pixels with alpha 0 get no draws, so their bytes stay exactly as they were.
            if ((row[x] >> 24) == 0) continue;
            if constexpr (Mono) {
                const int d = int(random.Below(bound, std::uint64_t(y), std::uint64_t(x))) - half;
                row[x] = Shift(row[x], d, d, d);
            } else {
                // Colour noise asks for indices 3x, 3x+1 and 3x+2 in the row's stream, so no two
                // pixels or channels share an index.
                const std::uint64_t i = std::uint64_t(x) * 3;
                const int dr = int(random.Below(bound, std::uint64_t(y), i)) - half;
                const int dg = int(random.Below(bound, std::uint64_t(y), i + 1)) - half;
                const int db = int(random.Below(bound, std::uint64_t(y), i + 2)) - half;
                row[x] = Shift(row[x], dr, dg, db);
            }
        }
    });
    image.Changed();
}

} // namespace

void AddNoise(TBitmap32& image, int amount, const TRandomSource& random) {
    Noise<false>(image, amount, random);
}
void AddNoise(TBitmap32& image, int amount) {
    AddNoise(image, amount, TRandomSource::FromClock());
}
void AddMonoNoise(TBitmap32& image, int amount, const TRandomSource& random) {
    Noise<true>(image, amount, random);
}
void AddMonoNoise(TBitmap32& image, int amount) {
    AddMonoNoise(image, amount, TRandomSource::FromClock());
}

} // namespace pixmora
