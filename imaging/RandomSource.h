#pragma once
// The one random source of the filters, looks and collage layouts.
//
// Counter-based: a value depends only on (seed, stream, index), never on what was drawn
// before, so a row can be filled by any thread in any order and a seed always gives the
// same pixels. Tests and `pixmora-cli --seed` pass a number; interactive use seeds from
// the clock. The mapping to 0..bound-1 is our own (library distributions differ between
// standard libraries).

#include <cstdint>

namespace pixmora {

class TRandomSource {
public:
    explicit TRandomSource(std::uint64_t seed) : seed_(seed) {}

    // A new seed from the steady clock and a process counter: two calls never match.
    static TRandomSource FromClock();

    std::uint64_t Seed() const { return seed_; }

    // 64 well-mixed bits for (stream, index): SplitMix64's finaliser over a key that
    // combines both with the seed.
    std::uint64_t Bits(std::uint64_t stream, std::uint64_t index) const {
        std::uint64_t z = seed_ ^ (stream * 0xD1B54A32D192ED03ull) ^
                          (index * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= n < bound (bound > 0; 0 for bound 0): the top 32 bits scaled by the bound.
    std::uint32_t Below(std::uint32_t bound, std::uint64_t stream, std::uint64_t index) const {
        return std::uint32_t(((Bits(stream, index) >> 32) * bound) >> 32);
    }

    // 0 <= x < 1 with 53 random bits.
    double Unit(std::uint64_t stream, std::uint64_t index) const {
        return double(Bits(stream, index) >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    std::uint64_t seed_;
};

// Sequential draws from one stream of a source, for work that is serial by nature
// (layouts, per-picture choices): each draw takes the next index.
class TRandomStream {
public:
    explicit TRandomStream(TRandomSource source, std::uint64_t stream = 0)
        : source_(source), stream_(stream) {}

    std::uint32_t Below(std::uint32_t bound) { return source_.Below(bound, stream_, index_++); }
    double Unit() { return source_.Unit(stream_, index_++); }
    std::uint64_t Bits() { return source_.Bits(stream_, index_++); }

private:
    TRandomSource source_;
    std::uint64_t stream_;
    std::uint64_t index_ = 0;
};

} // namespace pixmora
