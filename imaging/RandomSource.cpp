#include "RandomSource.h"

#include <atomic>
#include <chrono>

namespace pixmora {

TRandomSource TRandomSource::FromClock() {
    static std::atomic<std::uint64_t> counter{0};
    const auto ticks = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // Mixed once more so that seeds taken a tick apart are unrelated.
    return TRandomSource(TRandomSource(ticks).Bits(counter.fetch_add(1), 0));
}

} // namespace pixmora
