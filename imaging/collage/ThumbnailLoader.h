#pragma once
// Reads thumbnails in the background: at most a few worker threads (two by default)
// take the waiting jobs in display order, each job on its own thread alone. Results
// go to a callback on the worker thread, keyed by the job's id; the caller brings
// them to its own thread and looks the id up, so a job whose owner is gone is
// simply not found.

#include "Bitmap32.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pixmora {

class TThumbnailLoader {
public:
    // Reads `fileName` reduced to fit a box × box square of logical pixels, at
    // `ratio` device pixels per logical one (never enlarged); nullptr when it cannot.
    // Must be safe to call from several threads at once.
    using TDecoder = std::function<std::unique_ptr<TBitmap32>(const std::string& fileName, int box,
                                                              double ratio)>;
    // Called on a worker thread; `picture` is nullptr when the file did not decode.
    using TDone = std::function<void(std::uint64_t id, std::unique_ptr<TBitmap32> picture)>;

    explicit TThumbnailLoader(TDone done, int threads = 2, TDecoder decoder = {});
    // Drops the waiting jobs and waits for the running ones.
    ~TThumbnailLoader();
    TThumbnailLoader(const TThumbnailLoader&) = delete;
    TThumbnailLoader& operator=(const TThumbnailLoader&) = delete;

    // The reader used when no decoder is given: the reduced reader, upright.
    // The fitted size is rounded in logical pixels first, so that the device picture
    // shows at exactly a whole number of logical pixels.
    static std::unique_ptr<TBitmap32> DefaultDecoder(const std::string& fileName, int box,
                                                     double ratio = 1.0);

    void Add(std::uint64_t id, const std::string& fileName, int box, double ratio = 1.0);
    // Drops the job when it is still waiting (a running one finishes and is ignored
    // by the owner).
    void Remove(std::uint64_t id);
    void Clear();
    // Puts the waiting jobs in this order (ids not listed go last, as they were).
    void Reorder(const std::vector<std::uint64_t>& displayOrder);
    // Blocks until no job waits or runs (command line, benchmarks, tests).
    void WaitIdle();
    int Waiting() const;

private:
    struct Job {
        std::uint64_t id;
        std::string fileName;
        int box;
        double ratio;
    };
    void Work();

    TDone done_;
    TDecoder decoder_;
    int threadLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    int running_ = 0;
    bool stopping_ = false;
};

} // namespace pixmora
