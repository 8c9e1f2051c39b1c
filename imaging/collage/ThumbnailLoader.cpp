/*
 * Jobs wait in a deque guarded by one mutex. Add starts worker threads only as they are needed, up
 * to the limit. Each worker takes the front job, runs the decoder and the done callback with the
 * lock released, then relocks and wakes WaitIdle once nothing waits or runs. Remove, Clear and
 * Reorder touch only waiting jobs. The destructor empties the queue, wakes every worker and joins
 * them.
 */
#include "ThumbnailLoader.h"

#include "ReducedRead.h"

#include <algorithm>
#include <cmath>

#include <unordered_map>

namespace pixmora {

TThumbnailLoader::TThumbnailLoader(TDone done, int threads, TDecoder decoder)
    : done_(std::move(done)), decoder_(decoder ? std::move(decoder) : TDecoder(DefaultDecoder)),
      threadLimit_(std::max(1, threads)) {}

TThumbnailLoader::~TThumbnailLoader() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a worker waiting on wake_ sees it. A worker in the middle of
        // a decode still calls done_ before the join below returns.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

std::unique_ptr<TBitmap32> TThumbnailLoader::DefaultDecoder(const std::string& fileName, int box,
                                                            double ratio) {
    return LoadReducedPicture(fileName, [box, ratio](int w, int h) {
        const TPictureSize fit = FitSize(w, h, box, box);
        // Example: if FitSize gives 100 × 75 and ratio is 1.5, the reader asks for 150 × 113,
        // because lround takes 112.5 away from zero. The max keeps a very small ratio from asking
        // for a zero side.
        return TPictureSize{std::max(1, int(std::lround(fit.width * ratio))),
                            std::max(1, int(std::lround(fit.height * ratio)))};
    });
}

void TThumbnailLoader::Add(std::uint64_t id, const std::string& fileName, int box, double ratio) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({id, fileName, box, ratio});
        // Threads start with the first jobs and stay until the loader goes.
        if (int(threads_.size()) < threadLimit_ &&
            int(threads_.size()) < running_ + int(jobs_.size()))
            threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
}

void TThumbnailLoader::Remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(jobs_, [id](const Job& j) { return j.id == id; });
    // Wakes WaitIdle when removing the last waiting job leaves the loader idle.
    if (jobs_.empty() && running_ == 0) idle_.notify_all();
}

void TThumbnailLoader::Clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
    if (running_ == 0) idle_.notify_all();
}

void TThumbnailLoader::Reorder(const std::vector<std::uint64_t>& displayOrder) {
    std::lock_guard lock(mutex_);
    if (jobs_.size() < 2) return;
    std::unordered_map<std::uint64_t, std::size_t> rank;
    for (std::size_t i = 0; i < displayOrder.size(); ++i)
        rank.emplace(displayOrder[i], i);
    // All unlisted ids share the rank rank.size(), and stable_sort keeps their earlier order. A
    // duplicate id in displayOrder keeps its first position, because emplace does not overwrite.
    std::stable_sort(jobs_.begin(), jobs_.end(), [&](const Job& a, const Job& b) {
        const auto ra = rank.find(a.id), rb = rank.find(b.id);
        const std::size_t ia = ra == rank.end() ? rank.size() : ra->second;
        const std::size_t ib = rb == rank.end() ? rank.size() : rb->second;
        return ia < ib;
    });
}

void TThumbnailLoader::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

int TThumbnailLoader::Waiting() const {
    std::lock_guard lock(mutex_);
    return int(jobs_.size());
}

void TThumbnailLoader::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        // The decoder runs unlocked so that Add, Remove and the other workers can proceed, which
        // is why TDecoder must allow calls from several threads at once.
        lock.unlock();
        std::unique_ptr<TBitmap32> picture;
        try {
            picture = decoder_(job.fileName, job.box, job.ratio);
        } catch (...) {
            picture.reset(); // a failed read is reported as no picture
        }
        if (done_) done_(job.id, std::move(picture));
        lock.lock();
        // running_ keeps WaitIdle blocked while a job decodes, even though the job has already
        // left jobs_.
        --running_;
        if (jobs_.empty() && running_ == 0) idle_.notify_all();
    }
}

} // namespace pixmora
