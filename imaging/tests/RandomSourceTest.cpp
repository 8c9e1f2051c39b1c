/*
 * Checks that TRandomSource values depend on nothing but seed, stream and index, that Below
 * spreads evenly inside its bound, and that TRandomStream walks one stream's indices in order.
 */
#include "RandomSource.h"

#include <gtest/gtest.h>

#include <array>

namespace pixmora {
namespace {

TEST(RandomSource, ValueDependsOnlyOnSeedStreamAndIndex) {
    const TRandomSource a(42), b(42), other(43);
    // Drawn in reverse order from a second source: same values.
    std::array<std::uint64_t, 16> forward{};
    for (int i = 0; i < 16; ++i)
        forward[i] = a.Bits(7, i);
    for (int i = 15; i >= 0; --i)
        EXPECT_EQ(b.Bits(7, i), forward[i]);
    EXPECT_NE(other.Bits(7, 0), forward[0]);
    EXPECT_NE(a.Bits(8, 0), forward[0]);
    // Swapping stream and index must change the value, so the two arguments are not
    // interchangeable.
    EXPECT_NE(a.Bits(0, 7), a.Bits(7, 0));
}

TEST(RandomSource, BelowStaysInRangeAndCoversIt) {
    const TRandomSource r(1);
    for (std::uint32_t bound : {1u, 2u, 3u, 50u, 256u}) {
        std::array<int, 256> seen{};
        for (int i = 0; i < 20000; ++i) {
            const std::uint32_t n = r.Below(bound, bound, i);
            ASSERT_LT(n, bound);
            ++seen[n];
        }
        // Every value turns up, none more than twice its share.
        for (std::uint32_t n = 0; n < bound; ++n) {
            EXPECT_GT(seen[n], 0) << bound << " " << n;
            // The limit is twice the expected count of 20000 / bound, plus 50 of slack.
            EXPECT_LT(seen[n], 2 * 20000 / int(bound) + 50) << bound << " " << n;
        }
    }
    EXPECT_EQ(r.Below(0, 0, 0), 0u);
}

TEST(RandomSource, StreamDrawsInOrderAndClockSeedsDiffer) {
    const TRandomSource src(9);
    TRandomStream s(src, 3);
    EXPECT_EQ(s.Bits(), src.Bits(3, 0));
    // Bits used index 0 of stream 3, so this draw reads index 1: each draw advances the stream by
    // one index.
    EXPECT_EQ(s.Below(10), src.Below(10, 3, 1));
    const double u = s.Unit();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    EXPECT_NE(TRandomSource::FromClock().Seed(), TRandomSource::FromClock().Seed());
}

} // namespace
} // namespace pixmora
