// Threads for the readers and writers of large tables.
#include "tables/thread_shares.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace moskelt::tables {

void RunShares(std::size_t shares, const std::function<void(std::size_t share)>& work)
{
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto run = [&](std::size_t share) {
        try {
            work(share);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t share = 1; share < shares; ++share)
            helpers.emplace_back(run, share);
        run(0);
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t CoreCount() noexcept
{
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace moskelt::tables
