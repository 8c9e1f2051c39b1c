/*
 * Tests a loader that hands named pictures to a pool of decoding threads and reports each result
 * by id through a callback. The first two tests pass in a decoder lambda that an atomic flag can
 * hold back. Jobs then pile up, so the tests can check the waiting count, removal, reordering, and
 * what closing does with queued and running jobs. The third test calls the default decoder on PNG
 * files written to a temporary folder and checks the sizes it reads at several screen ratios.
 */
#include "ThumbnailLoader.h"

#include "ImageIO.h"

#include <gtest/gtest.h>

#include <filesystem>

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
            // Job "first" spins here until released. While it holds the single thread, the later
            // Add, Remove and Reorder calls act on a queue that nothing is taking from.
            while (name == "first" && !release)
                std::this_thread::yield();
            std::lock_guard lock(m);
            decoded.push_back(name);
            if (name == "bad") return nullptr;
            return std::make_unique<TBitmap32>(box, box);
        });
    loader.Add(1, "first", 10); // holds the only thread until released
    // Waits until the only thread has taken job 1, so the jobs added next are sure to stay queued
    // while it blocks.
    while (loader.Waiting() != 0)
        std::this_thread::yield();
    loader.Add(2, "b", 10);
    loader.Add(3, "c", 10);
    loader.Add(4, "bad", 10);
    loader.Add(5, "dropped", 10);
    loader.Remove(5);
    // The expected decode order "first", "bad", "c", "b" shows that queued jobs run in the new
    // order, and that the removed job 5 is neither decoded nor reported.
    loader.Reorder({1, 4, 3, 2}); // the user moved the thumbnails meanwhile
    release = true;
    loader.WaitIdle();
    EXPECT_EQ(decoded, (std::vector<std::string>{"first", "bad", "c", "b"}));
    // A decoder returning null still reaches the callback, with a null picture, so id 4 maps to
    // false rather than being absent.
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
        // Both threads are now blocked inside the decoder, so the other eight jobs must still be
        // waiting.
        while (started < 2)
            std::this_thread::yield();
        EXPECT_EQ(loader.Waiting(), 8);
        release = true;
    }
    // Leaving the block destroyed the loader. Equal counts mean each decode that began had
    // reported back before the destructor returned.
    EXPECT_EQ(finished, started.load());
    EXPECT_LE(started.load(), 10);
}

// On a scaled screen the picture is read at device pixels, its size rounded in logical
// pixels first so that it covers a whole number of them; small pictures are never
// enlarged, whatever the ratio.
TEST(ThumbnailLoader, PicturesAreReadAtDevicePixels) {
    // Naming the folder after the run's random seed keeps separate runs from writing the same
    // file.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("thumbs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const struct {
        int w, h;
        double ratio;
        int expectW, expectH;
    } rows[] = {
        {300, 100, 1.0, 100, 33},  {300, 100, 2.0, 200, 66}, // not 67: 33 logical pixels
        {300, 100, 1.5, 150, 50},  {100, 300, 2.0, 66, 200}, {30, 20, 2.0, 30, 20},
        {150, 150, 2.0, 150, 150}, // larger than the logical box, smaller than the device one
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " at " +
                     std::to_string(r.ratio));
        const std::string name = (dir / "p.png").string();
        // Each row overwrites the same file before it is decoded with a 100-pixel box.
        SavePngFile(name, TBitmap32(r.w, r.h, 0xFF336699u));
        const auto p = TThumbnailLoader::DefaultDecoder(name, 100, r.ratio);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Width(), r.expectW);
        EXPECT_EQ(p->Height(), r.expectH);
        // The centre pixel shows that the scaled picture keeps the file's colour, not just the
        // expected size.
        EXPECT_EQ(p->Pixel(p->Width() / 2, p->Height() / 2), 0xFF336699u);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
