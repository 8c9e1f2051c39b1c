#include "ThumbnailLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

using namespace pixmora;

namespace {

TEST(ThumbnailLoader, OneThreadTakesJobsInDisplayOrder) {
    std::mutex m;
    std::vector<std::string> decoded;
    std::map<std::uint64_t, bool> results;
    std::atomic<bool> release{false};
    TThumbnailLoader loader(
        [&](std::uint64_t id, std::unique_ptr<TBitmap32> picture) {
            std::lock_guard lock(m);
            results[id] = picture != nullptr;
        },
        1,
        [&](const std::string& name, int box, double) -> std::unique_ptr<TBitmap32> {
            while (name == "first" && !release)
                std::this_thread::yield();
            std::lock_guard lock(m);
            decoded.push_back(name);
            if (name == "bad") return nullptr;
            return std::make_unique<TBitmap32>(box, box);
        });
    loader.Add(1, "first", 10); // holds the only thread until released
    while (loader.Waiting() != 0)
        std::this_thread::yield();
    loader.Add(2, "b", 10);
    loader.Add(3, "c", 10);
    loader.Add(4, "bad", 10);
    loader.Add(5, "dropped", 10);
    loader.Remove(5);
    loader.Reorder({1, 4, 3, 2}); // the user moved the thumbnails meanwhile
    release = true;
    loader.WaitIdle();
    EXPECT_EQ(decoded, (std::vector<std::string>{"first", "bad", "c", "b"}));
    EXPECT_EQ(results,
              (std::map<std::uint64_t, bool>{{1, true}, {2, true}, {3, true}, {4, false}}));
}

TEST(ThumbnailLoader, ClosingDropsWaitingJobsAndWaitsForRunningOnes) {
    std::atomic<int> started{0}, finished{0};
    std::atomic<bool> release{false};
    {
        TThumbnailLoader loader([&](std::uint64_t, std::unique_ptr<TBitmap32>) { ++finished; }, 2,
                                [&](const std::string&, int, double) -> std::unique_ptr<TBitmap32> {
                                    ++started;
                                    while (!release)
                                        std::this_thread::yield();
                                    return nullptr;
                                });
        for (int i = 0; i < 10; ++i)
            loader.Add(std::uint64_t(i), "x", 10);
        while (started < 2)
            std::this_thread::yield();
        EXPECT_EQ(loader.Waiting(), 8);
        release = true;
    }
    EXPECT_EQ(finished, started.load());
    EXPECT_LE(started.load(), 10);
}

} // namespace
