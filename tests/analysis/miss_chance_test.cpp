// The chance to miss a type, C(n-k, m) / C(n, m), against long double
// products of all its factors, over the ranges where the formula switches.
#include "analysis/miss_chance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace moskelt::analysis {
namespace {

// sum over j < min(k, m) of log(1 - max(k, m) / (n - j)), term by term in long double.
long double Reference(std::uint64_t n, std::uint64_t k, std::uint64_t m)
{
    const std::uint64_t fewer = std::min(k, m);
    const auto more = static_cast<long double>(std::max(k, m));
    long double sum = 0.0L;
    for (std::uint64_t j = 0; j < fewer; ++j)
        sum += std::log1p(-more / static_cast<long double>(n - j));
    return sum;
}

struct Case {
    const char* behaviour;
    std::uint64_t n, k, m;
};

TEST(LogMissChance, AgreesWithTheProductOfItsFactors)
{
    const Case cases[] = {
        {"a type of one isolate, one draw", 10, 1, 1},
        {"small count, table of m", 5000, 7, 2500},
        {"largest count of the table", 5000, LogMissChances::SmallCounts, 4000},
        {"small sample, large count", 5000, 900, 3},
        {"both past the table", 5000, 40, 300},
        {"the sample leaves one isolate beside the type", 5000, 40, 4959},
        {"a large count and a large sample", 100000, 20000, 30000},
        {"a sample just below the rest of the list", 100000, 99000, 999},
        {"reads-scale list, singleton, one draw", 1'000'000'000'000, 1, 1},
        {"reads-scale list, singleton, half the list", 1'000'000'000'000, 1, 500'000'000'000},
        {"reads-scale list, dominant type, one draw", 1'000'000'000'000, 400'000'000'000, 1},
        {"reads-scale list, moderate count and sample", 1'000'000'000, 1000, 500'000},
        {"reads-scale list, both near the square root", 1'000'000'000'000, 1'000'000, 1'000'000},
        {"the largest list", (std::uint64_t{1} << 53) - 1, 3, 1'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        const long double expected = Reference(c.n, c.k, c.m);
        const double got = LogMissChance(c.n, c.k, c.m);
        // A few units in the last place of the larger of |result| and min(k, m).
        const double tolerance =
            8.0 * std::numeric_limits<double>::epsilon()
            * std::max({1.0, std::fabs(static_cast<double>(expected)), static_cast<double>(std::min(c.k, c.m))});
        EXPECT_NEAR(got, static_cast<double>(expected), tolerance) << c.behaviour;
        EXPECT_NEAR(LogMissChance(c.n, c.m, c.k), got, tolerance)
            << c.behaviour << ": C(n-k,m)/C(n,m) = C(n-m,k)/C(n,k)";
    }
}

TEST(LogMissChance, IsExactAtTheEnds)
{
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    const Case zero[] = {{"no draws", 50, 7, 0}, {"a type of no isolates", 50, 0, 20}, {"empty list", 0, 0, 0}};
    for (const Case& c : zero)
        EXPECT_EQ(LogMissChance(c.n, c.k, c.m), 0.0) << c.behaviour;
    const Case never[] = {{"the sample takes more than the rest", 50, 7, 44},
                          {"the whole list", 50, 1, 50},
                          {"a count past the list", 50, 60, 1},
                          {"reads-scale, the whole rest plus one", 1'000'000'000'000, 600'000, 999'999'400'001}};
    for (const Case& c : never)
        EXPECT_EQ(LogMissChance(c.n, c.k, c.m), minusInfinity) << c.behaviour;
    // The sample takes exactly the rest: one sample in C(n, m) misses the type.
    EXPECT_NEAR(LogMissChance(50, 7, 43), -(std::lgamma(51.0) - std::lgamma(44.0) - std::lgamma(8.0)), 1e-12);
}

TEST(LogMissChances, GivesForEveryCountWhatTheSingleCallGives)
{
    const LogMissChances chances(123456, 777);
    for (const std::uint64_t k : {1u, 2u, 16u, 17u, 500u, 122679u, 122680u})
        EXPECT_EQ(chances(k), LogMissChance(123456, k, 777)) << k;
}

} // namespace
} // namespace moskelt::analysis
