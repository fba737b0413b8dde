// Rarefying one sample: every draw is depth isolates of the sample's own,
// each subset of isolates equally likely, the same for the same seed however
// the counts are stored; the averages over draws.
#include "tables/rarefy.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>
#include <thread>

namespace moskelt::tables {
namespace {

using test::MakeSample;

CommunityTable Study()
{
    CommunityTable table;
    table.TypeCount = 6;
    table.TypeNames = {"t1", "t2", "t3", "t4", "t5", "t6"};
    table.Samples.push_back(MakeSample("A", {40, 1, 7, 300}, {0, 2, 3, 5}));
    table.Samples.push_back(MakeSample("B", {3, 2}, {1, 4}));
    table.Samples.push_back(MakeSample("C", {100, 100, 100, 100, 100, 100}, {0, 1, 2, 3, 4, 5}));
    table.Samples.push_back(MakeSample("D", {}, {}));
    return table;
}

TEST(Rarefy, EachDrawKeepsDepthOfTheSamplesOwnIsolates)
{
    for (const Sample& source : Study().Samples) {
        for (const std::uint64_t depth : {0ull, 1ull, 5ull, 200ull, 340ull, 348ull, 600ull}) {
            if (depth > source.Total)
                continue;
            const Sample drawn = SampleDraws(source, 7).Next(depth);
            EXPECT_EQ(drawn.Name, source.Name);
            std::uint64_t total = 0;
            for (std::size_t i = 0; i < drawn.Counts.size(); ++i) {
                const auto at = std::find(source.Types.begin(), source.Types.end(), drawn.Types[i]);
                ASSERT_NE(at, source.Types.end()) << drawn.Name << " depth " << depth;
                EXPECT_LE(drawn.Counts[i], source.Counts[static_cast<std::size_t>(at - source.Types.begin())]);
                EXPECT_GT(drawn.Counts[i], 0u);
                if (i > 0) {
                    EXPECT_LT(drawn.Types[i - 1], drawn.Types[i]);
                }
                total += drawn.Counts[i];
            }
            EXPECT_EQ(total, depth) << drawn.Name;
            EXPECT_EQ(drawn.Total, depth) << drawn.Name;
        }
    }
    // All of a sample's isolates: the sample itself.
    const Sample b = Study().Samples[1];
    const Sample whole = SampleDraws(b, 7).Next(5);
    EXPECT_EQ(whole.Counts, b.Counts);
    EXPECT_EQ(whole.Types, b.Types);
    // Past its isolates: the caller's fault.
    EXPECT_THROW(SampleDraws(b, 7).Next(6), std::invalid_argument);
}

TEST(Rarefy, TheSameSeedDrawsTheSameInAnyStoredOrder)
{
    const Sample c = Study().Samples[2];
    const Sample first = SampleDraws(c, 2024).Next(5);
    // The same counts stored in another order (as an HDF5 file may hold them).
    const Sample shuffled = MakeSample("C", {100, 100, 100, 100, 100, 100}, {5, 3, 1, 0, 2, 4});
    for (const Sample& source : {c, shuffled}) {
        const Sample again = SampleDraws(source, 2024).Next(5);
        EXPECT_EQ(again.Counts, first.Counts);
        EXPECT_EQ(again.Types, first.Types);
    }
    // Another seed, another draw.
    EXPECT_NE(SampleDraws(c, 1).Next(300).Counts, SampleDraws(c, 2).Next(300).Counts);
}

// Drawing 5 of 5 + 5 isolates: type 0 keeps k with the hypergeometric
// probability C(5,k) C(5,5-k) / C(10,5), for small and large depths alike
// (a depth past half the isolates draws those left behind), and for a few
// isolates of many (positions kept sorted instead of a bit per isolate).
TEST(Rarefy, EverySubsetOfIsolatesIsEquallyLikely)
{
    for (const auto& [first, second, depth] :
         {std::tuple{5ull, 5ull, 5ull}, std::tuple{3ull, 9ull, 8ull}, std::tuple{3000ull, 9000ull, 20ull},
          std::tuple{3000ull, 9000ull, 11990ull}}) {
        const Sample sample = MakeSample("S", {first, second}, {0, 1});
        SampleDraws draws(sample, 99);
        constexpr int Draws = 40000;
        std::map<std::uint64_t, int> kept;
        for (int d = 0; d < Draws; ++d) {
            const Sample drawn = draws.Next(depth);
            kept[drawn.Types.empty() || drawn.Types[0] != 0 ? 0 : drawn.Counts[0]] += 1;
        }
        const auto choose = [](double n, double k) {
            return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1));
        };
        const double total = static_cast<double>(first + second);
        for (std::uint64_t k = 0; k <= std::min(first, depth); ++k) {
            if (depth < k || depth - k > second)
                continue;
            const double p = choose(static_cast<double>(first), static_cast<double>(k))
                             * choose(static_cast<double>(second), static_cast<double>(depth - k))
                             / choose(total, static_cast<double>(depth));
            const double expected = p * Draws;
            EXPECT_NEAR(kept[k], expected, 5 * std::sqrt(expected * (1 - p)) + 1)
                << first << "+" << second << " depth " << depth << " k " << k;
        }
    }
}

TEST(Rarefy, AveragesAStatisticOverDraws)
{
    const Sample sample = Study().Samples[0]; // 40, 1, 7, 300
    const DrawStatistic typesAndTotal = [](const std::vector<std::uint64_t>& counts) {
        std::uint64_t total = 0;
        for (const std::uint64_t count : counts)
            total += count;
        return std::vector<double>{static_cast<double>(counts.size()), static_cast<double>(total)};
    };
    // One draw: the values of the first draw from the same seed, the one a table gets.
    const DrawSummary one = AverageOverDraws(sample, 20, 5, 1, typesAndTotal);
    const Sample first = SampleDraws(sample, 5).Next(20);
    EXPECT_EQ(one.Mean, (std::vector<double>{static_cast<double>(first.Counts.size()), 20.0}));
    EXPECT_EQ(one.Sd, (std::vector<double>{0.0, 0.0}));

    // Many draws: the total never varies; the types average to the exact
    // expectation, the sum over types of 1 - C(N - c, n) / C(N, n).
    constexpr std::size_t Draws = 4000;
    const DrawSummary many = AverageOverDraws(sample, 20, 5, Draws, typesAndTotal);
    EXPECT_EQ(many.Mean[1], 20.0);
    EXPECT_EQ(many.Sd[1], 0.0);
    double expected = 0;
    for (const double count : {40.0, 1.0, 7.0, 300.0}) {
        double absent = 1; // C(N - c, n) / C(N, n) as a product
        for (int i = 0; i < 20; ++i)
            absent *= (348.0 - count - i) / (348.0 - i);
        expected += 1 - absent;
    }
    EXPECT_GT(many.Sd[0], 0.1);
    EXPECT_NEAR(many.Mean[0], expected, 5 * many.Sd[0] / std::sqrt(static_cast<double>(Draws)));
}

struct Stopped {};

// A deep draw asks the caller's stop check while it draws and while it sorts
// what it drew, so a request ends it soon however deep it goes.
TEST(Rarefy, ADeepDrawStopsSoonWhenAsked)
{
    const Sample huge = MakeSample("H", {std::uint64_t{1} << 32, std::uint64_t{3} << 32}, {0, 1}); // 2^34 isolates
    for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(150)}) {
        std::atomic<bool> asked{false};
        std::chrono::steady_clock::time_point askedAt;
        std::thread asker([&] {
            std::this_thread::sleep_for(wait);
            askedAt = std::chrono::steady_clock::now();
            asked = true;
        });
        SampleDraws draws(huge, 7, [&] {
            if (asked)
                throw Stopped{};
        });
        bool stopped = false;
        try {
            draws.Next(std::uint64_t{1} << 26);
        } catch (const Stopped&) {
            stopped = true;
        }
        const auto after = std::chrono::steady_clock::now();
        asker.join();
        EXPECT_TRUE(stopped) << wait.count();
        // A fraction of a second, with room for a busy machine.
        EXPECT_LT(after - askedAt, std::chrono::milliseconds(500)) << wait.count();
    }
}

} // namespace
} // namespace moskelt::tables
