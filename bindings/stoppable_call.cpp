// The work's thread, the calling thread's questions and the one stop flag.
#include "bindings/stoppable_call.h"

#include "analysis/stop_request.h"

#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

namespace moskelt::bindings {

namespace {

// The stop check is one for the whole process, so an interrupt stops every
// computation running at the time; the flag is cleared when the last ends.
std::mutex callsMutex;
int runningCalls = 0;
std::atomic<bool> stopAsked{false};

bool StopAsked() noexcept
{
    return stopAsked.load(std::memory_order_relaxed);
}

struct RunningCall {
    RunningCall()
    {
        const std::lock_guard lock(callsMutex);
        if (runningCalls++ == 0)
            analysis::InstallStopCheck(&StopAsked);
    }
    ~RunningCall()
    {
        const std::lock_guard lock(callsMutex);
        if (--runningCalls == 0)
            stopAsked.store(false, std::memory_order_relaxed);
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
};

} // namespace

void RunStoppable(const std::function<void()>& work, const std::function<bool()>& interrupted)
{
    const RunningCall call;
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    bool userInterrupted = false;
    while (done.wait_for(InterruptPollPeriod) != std::future_status::ready) {
        if (!userInterrupted && interrupted()) {
            userInterrupted = true;
            stopAsked.store(true, std::memory_order_relaxed);
        }
    }
    worker.join();
    try {
        done.get();
    } catch (const analysis::StopRequested&) {
        throw Interrupted{};
    }
    if (userInterrupted)
        throw Interrupted{};
}

} // namespace moskelt::bindings
