// Runs one job per sample on several threads and hands the results over in
// the samples' order, whatever order the jobs end in.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace moskelt::api {

// The threads to use when none are asked for: all the machine has.
inline unsigned AllCores() noexcept
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(i) for i = 0 .. count - 1 on `threads` threads and calls
// deliver(i, result) on the calling thread in the order of i, each as soon as
// it and all before it are done. Jobs run at most a window of a few per thread
// ahead of the delivery, so finished results do not pile up. When a job throws,
// the jobs after it are not started or are dropped, everything before it is
// delivered, and the exception is raised again here.
template <typename Result>
void RunInOrder(std::size_t count, unsigned threads, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&)>& deliver)
{
    threads = std::max(1u, threads);
    const std::size_t window = 4 * static_cast<std::size_t>(threads);
    struct Slot {
        std::optional<Result> Value;
        std::exception_ptr Failure;
    };
    std::vector<Slot> results(count);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;      // the next job to start
    std::size_t delivered = 0; // jobs handed over so far
    bool stopping = false;     // a job failed or a delivery threw: start no more

    const auto worker = [&] {
        for (;;) {
            std::size_t job = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || next >= count || next < delivered + window; });
                if (stopping || next >= count)
                    return;
                job = next++;
            }
            Slot done;
            try {
                done.Value.emplace(work(job));
            } catch (...) {
                done.Failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                results[job] = std::move(done);
            }
            changed.notify_all();
        }
    };

    std::vector<std::jthread> pool;
    const unsigned started = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    for (unsigned t = 0; t < started; ++t)
        pool.emplace_back(worker);
    // Lets the jobs that run end and joins their threads.
    const auto stopAll = [&] {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        pool.clear();
    };

    try {
        for (std::size_t job = 0; job < count; ++job) {
            Slot ready;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return results[job].Value.has_value() || results[job].Failure != nullptr; });
                ready = std::move(results[job]);
                results[job] = Slot{};
                ++delivered;
            }
            changed.notify_all();
            if (ready.Failure)
                std::rethrow_exception(ready.Failure);
            deliver(job, *ready.Value);
        }
    } catch (...) {
        stopAll();
        throw;
    }
    pool.clear();
}

} // namespace moskelt::api
