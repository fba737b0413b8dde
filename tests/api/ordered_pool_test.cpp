// The ordered pool: results come back in the samples' order however long each
// job takes, on one thread or many, and a failing job stops the run after
// everything before it was delivered.
#include "api/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>

namespace moskelt::api {
namespace {

// Early jobs take longest, so that later ones end first.
int SlowFirst(std::size_t job, std::size_t count)
{
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (count - job)));
    return static_cast<int>(job * job);
}

TEST(OrderedPool, DeliversInOrderWhateverOrderTheJobsEndIn)
{
    for (const unsigned threads : {1u, 2u, 7u}) {
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{50}}) {
            std::vector<std::size_t> order;
            std::vector<int> values;
            RunInOrder<int>(
                count, threads, [count](std::size_t job) { return SlowFirst(job, count); },
                [&](std::size_t job, int& value) {
                    order.push_back(job);
                    values.push_back(value);
                });
            ASSERT_EQ(order.size(), count) << threads << " threads";
            for (std::size_t job = 0; job < count; ++job) {
                EXPECT_EQ(order[job], job) << threads << " threads";
                EXPECT_EQ(values[job], static_cast<int>(job * job)) << threads << " threads";
            }
        }
    }
}

// The first four jobs each wait until all four have started, which only four
// threads side by side can get past; a pool that ran them one after another
// would leave each waiting until its deadline and fail instead of hanging.
TEST(OrderedPool, RunsJobsSideBySide)
{
    constexpr std::size_t Threads = 4;
    std::latch allStarted(Threads);
    std::atomic<int> metTheOthers = 0;
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    RunInOrder<int>(
        2 * Threads, Threads,
        [&](std::size_t job) {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            if (job < Threads) {
                allStarted.count_down();
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!allStarted.try_wait() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (allStarted.try_wait())
                    ++metTheOthers;
            }
            --running;
            return 0;
        },
        [](std::size_t, int&) {});
    EXPECT_EQ(metTheOthers.load(), 4);
    EXPECT_EQ(most.load(), 4);
}

TEST(OrderedPool, AFailingJobStopsTheRunAfterTheJobsBeforeIt)
{
    for (const unsigned threads : {1u, 3u}) {
        std::vector<std::size_t> delivered;
        std::atomic<std::size_t> started = 0;
        try {
            RunInOrder<int>(
                100, threads,
                [&](std::size_t job) {
                    ++started;
                    if (job == 5)
                        throw std::runtime_error("job 5 failed");
                    return 0;
                },
                [&](std::size_t job, int&) { delivered.push_back(job); });
            ADD_FAILURE() << "no failure raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "job 5 failed");
        }
        EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << threads << " threads";
        // Jobs run at most a window ahead of the delivery, not to the end.
        EXPECT_LT(started.load(), 100u) << threads << " threads";
    }
}

TEST(OrderedPool, AFailingDeliveryStopsTheJobs)
{
    std::atomic<std::size_t> started = 0;
    EXPECT_THROW(RunInOrder<int>(
                     1000, 2,
                     [&](std::size_t) {
                         ++started;
                         return 0;
                     },
                     [](std::size_t job, int&) {
                         if (job == 2)
                             throw std::runtime_error("interrupted");
                     }),
                 std::runtime_error);
    EXPECT_LT(started.load(), 1000u);
}

} // namespace
} // namespace moskelt::api
