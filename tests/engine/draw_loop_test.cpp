// The block draw loop against the simple one: on every path this processor
// can run, the same lines, sums, tables and generator state, for lists that
// stress the void draws, the block ends and the entry numbering.
#include "engine/draw_loop.h"
#include "engine/generator_jump.h"
#include "tests/engine/test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace moskelt::engine {
namespace {

using test::TestHost;

// Leaves the test when the processor lacks the path, saying so.
#define SKIP_UNLESS_SUPPORTED(path)                                                                                    \
    if (!DrawPathSupported(path))                                                                                      \
    GTEST_SKIP() << "this processor cannot run the " << DrawPathName(path) << " path; not tested here"

// Keeps the lines as numbers: the large lists make millions.
class LineHost : public CurveHost {
public:
    std::vector<ResultLine> Lines;

    std::string_view InputLine(std::size_t) override { return {}; }
    void ClearResults() override { Lines.clear(); }
    void AppendResults(std::span<const ResultLine> lines) override
    {
        Lines.insert(Lines.end(), lines.begin(), lines.end());
    }
    void ProcessPendingEvents() override {}
};

TEST(GeneratorJump, EqualsThatManySteps)
{
    for (const std::uint32_t seed : {0u, 12345u, 0xFFFFFFFFu}) {
        for (const std::uint32_t steps : {0u, 1u, 2u, 3u, 255u, 256u, 257u, 1000u}) {
            SeededGenerator generator;
            generator.Seed = seed;
            for (std::uint32_t i = 0; i < steps; ++i)
                generator.NextBelow(2);
            EXPECT_EQ(JumpAhead(steps).Apply(seed), generator.Seed) << steps << " steps from " << seed;
        }
    }
}

TEST(DrawPath, FastestIsOneThisProcessorRuns)
{
    const DrawPath fastest = FastestDrawPath();
    EXPECT_NE(fastest, DrawPath::Simple);
    EXPECT_TRUE(DrawPathSupported(fastest)) << DrawPathName(fastest);
}

struct ListCase {
    std::string Name;
    std::vector<std::uint16_t> Frequencies;
    int Repetitions;

    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }
};

std::vector<std::uint16_t> Singles(std::size_t types)
{
    return std::vector<std::uint16_t>(types, 1);
}

// Frequencies falling by 5% from type to type, adding up to total.
std::vector<std::uint16_t> Geometric(int types, int total)
{
    double weights = 0;
    for (int i = 0; i < types; ++i)
        weights += std::pow(0.95, i);
    std::vector<std::uint16_t> frequencies;
    int sum = 0;
    for (int i = 0; i < types; ++i) {
        frequencies.push_back(static_cast<std::uint16_t>(std::floor(total * std::pow(0.95, i) / weights)));
        sum += frequencies.back();
    }
    frequencies.front() = static_cast<std::uint16_t>(frequencies.front() + total - sum);
    return frequencies;
}

std::vector<std::uint16_t> OneHugeAmongSingles()
{
    std::vector<std::uint16_t> frequencies = Singles(40);
    frequencies[17] = 60000;
    return frequencies;
}

TypeTable TableOf(const std::vector<std::uint16_t>& frequencies)
{
    TypeTable types(frequencies.size() + 1); // and the empty entry
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        types[i].TypeNo = static_cast<std::uint16_t>(i + 1);
        types[i].Remaining = frequencies[i];
    }
    return types;
}

// What one run of repetitions leaves behind.
struct DrawOutcome {
    std::vector<std::vector<ResultLine>> Lines; // per repetition
    std::vector<std::uint32_t> Draws;           // per repetition
    std::vector<std::uint32_t> Seeds;           // the generator after each repetition
    std::vector<std::uint16_t> Seen;            // the table after the last one
    std::vector<std::uint16_t> Remaining;
    SumTable Sums;
};

// Repetitions in a row on fresh copies of the table and on the same sums, as
// the calculation runs them.
DrawOutcome DrawRepetitions(DrawPath path, const ListCase& list, std::uint32_t seed)
{
    const TypeTable asRead = TableOf(list.Frequencies);
    std::uint32_t total = 0;
    for (const std::uint16_t frequency : list.Frequencies)
        total += frequency;
    DrawLoop loop(path);
    SeededGenerator generator;
    generator.Seed = seed;
    DrawOutcome outcome;
    outcome.Sums.assign(total + 1, 0);
    TypeTable types;
    for (int r = 0; r < list.Repetitions; ++r) {
        LineHost host;
        types = asRead;
        outcome.Draws.push_back(loop.DrawRepetition(host, generator, types, outcome.Sums, total));
        outcome.Lines.push_back(std::move(host.Lines));
        outcome.Seeds.push_back(generator.Seed);
    }
    for (const TypeEntry& entry : types) {
        outcome.Seen.push_back(entry.Seen);
        outcome.Remaining.push_back(entry.Remaining);
    }
    return outcome;
}

class BlockLoop : public testing::TestWithParam<std::tuple<ListCase, std::uint32_t, DrawPath>> {};

TEST_P(BlockLoop, EqualsTheSimpleLoop)
{
    const auto& [list, seed, path] = GetParam();
    SKIP_UNLESS_SUPPORTED(path);
    const DrawOutcome simple = DrawRepetitions(DrawPath::Simple, list, seed);
    const DrawOutcome block = DrawRepetitions(path, list, seed);
    EXPECT_EQ(block.Seeds, simple.Seeds);
    EXPECT_EQ(block.Draws, simple.Draws);
    EXPECT_EQ(block.Sums, simple.Sums);
    EXPECT_EQ(block.Seen, simple.Seen);
    EXPECT_EQ(block.Remaining, simple.Remaining);
    ASSERT_EQ(block.Lines.size(), simple.Lines.size());
    for (std::size_t r = 0; r < simple.Lines.size(); ++r)
        EXPECT_TRUE(block.Lines[r] == simple.Lines[r]) << "lines of repetition " << r + 1 << " differ";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BlockLoop,
    testing::Combine(testing::Values(ListCase{"ThreeTypesEndInTheFirstBlock", {3, 2, 1}, 3},
                                     ListCase{"ThousandSingles", Singles(1000), 3},
                                     // up to 256 and 1024 entries the wide paths keep the
                                     // live bits in registers; types beyond must still be drawn
                                     ListCase{"SinglesPast256Entries", Singles(300), 2},
                                     ListCase{"SinglesPast1024Entries", Singles(1100), 2},
                                     ListCase{"Geometric", Geometric(100, 20000), 2},
                                     ListCase{"OneHugeType", {65535}, 2},
                                     ListCase{"OneHugeAmongSingles", OneHugeAmongSingles(), 1},
                                     ListCase{"EmptyEntriesBetween", {0, 3, 0, 0, 5, 0, 1, 0}, 4},
                                     ListCase{"OnlyEmptyEntries", {0, 0, 0}, 3}, ListCase{"NoTypes", {}, 3},
                                     // 65536 entries with the empty one: the most a packed step holds
                                     ListCase{"MostTypes", Singles(65535), 1}),
                     testing::Values(0u, 4711u, 0x80000000u, 0xFFFFFFFFu),
                     testing::Values(DrawPath::Baseline, DrawPath::Avx2, DrawPath::Avx512)),
    [](const auto& info) {
        std::string path(DrawPathName(std::get<2>(info.param)));
        std::erase(path, '-');
        return std::get<0>(info.param).Name + "_Seed" + std::to_string(std::get<1>(info.param)) + "_" + path;
    });

// The whole calculation on each path, with a Randomize and an edit of the
// list between repetitions: both must meet the generator as the simple loop leaves it.
class CalculationPath : public testing::TestWithParam<DrawPath> {};

TEST_P(CalculationPath, EqualsTheSimplePathWithChangesBetweenRepetitions)
{
    const DrawPath path = GetParam();
    SKIP_UNLESS_SUPPORTED(path);
    struct Run {
        TestHost Host{{"1,12", "2,15", "3,2", "4,26", "5,0", "6,300"}};
        test::Calculation Calculation;
        std::vector<std::uint32_t> SeedsAtEvents;
    };
    auto calculate = [](DrawPath on) {
        Run run;
        run.Host.OnPendingEvents = [&run](TestHost& host) {
            run.SeedsAtEvents.push_back(run.Calculation.Generator.Seed);
            if (run.SeedsAtEvents.size() == 2)
                run.Calculation.Generator.Randomize(TimeOfDay{12, 34, 56, 789});
            if (run.SeedsAtEvents.size() == 3)
                host.Input = {"1,1", "2,700", "3,0"};
        };
        CalcCurve(run.Host, "5", "-7", run.Calculation.Generator, run.Calculation.Tables, on);
        return run;
    };
    const Run simple = calculate(DrawPath::Simple);
    const Run block = calculate(path);
    EXPECT_EQ(block.SeedsAtEvents, simple.SeedsAtEvents);
    EXPECT_EQ(block.Calculation.Generator.Seed, simple.Calculation.Generator.Seed);
    EXPECT_EQ(block.Host.ClearedResults, simple.Host.ClearedResults);
    EXPECT_EQ(block.Host.Results, simple.Host.Results);
    EXPECT_EQ(block.Host.Results.size(), 701u);
}

INSTANTIATE_TEST_SUITE_P(Paths, CalculationPath, testing::Values(DrawPath::Baseline, DrawPath::Avx2, DrawPath::Avx512),
                         [](const auto& info) {
                             std::string path(DrawPathName(info.param));
                             std::erase(path, '-');
                             return path;
                         });

} // namespace
} // namespace moskelt::engine
