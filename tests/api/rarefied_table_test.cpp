// Rarefying a table: the chosen samples that reach the depth, in the table's
// order, the others named; each drawn from its own seed, so alike alone, in a
// subset or in the whole table, on any number of threads.
#include "api/rarefied_table.h"

#include "api/sample_seed.h"
#include "tables/rarefy.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moskelt::api {
namespace {

using tables::CommunityTable;
using tables::Sample;
using tables::test::MakeSample;
using tables::test::Summary;

CommunityTable Study()
{
    CommunityTable table;
    table.TypeCount = 5;
    table.TypeNames = {"t1", "t2", "t3", "t4", "t5"};
    table.Samples.push_back(MakeSample("A", {40, 1, 7}, {0, 2, 3}));
    table.Samples.push_back(MakeSample("B", {3, 2}, {1, 4}));
    table.Samples.push_back(MakeSample("C", {100, 100, 100, 100, 100}, {0, 1, 2, 3, 4}));
    table.Samples.push_back(MakeSample("D", {}, {}));
    table.Samples.push_back(MakeSample("E", {9, 30}, {1, 3}));
    return table;
}

std::vector<std::string> NamesOf(const CommunityTable& table)
{
    std::vector<std::string> names;
    for (const Sample& sample : table.Samples)
        names.push_back(sample.Name);
    return names;
}

TEST(RarefiedTable, KeepsTheChosenSamplesThatReachTheDepthInTheTablesOrder)
{
    struct Case {
        const char* behaviour;
        std::vector<std::size_t> chosen;
        std::uint64_t depth;
        std::vector<std::string> kept;
        std::vector<std::string> leftOut;
    };
    const Case cases[] = {
        {"every sample reaches a depth of 1 but the empty one", {0, 1, 2, 3, 4}, 1, {"A", "B", "C", "E"}, {"D"}},
        {"the small ones are left out", {0, 1, 2, 3, 4}, 39, {"A", "C", "E"}, {"B", "D"}},
        {"a depth of all of a sample's isolates keeps it", {0, 1, 2, 3, 4}, 48, {"A", "C"}, {"B", "D", "E"}},
        {"only the chosen samples", {1, 2, 4}, 5, {"B", "C", "E"}, {}},
        {"no chosen sample reaches the depth", {0, 1}, 49, {}, {"A", "B"}},
        {"nothing chosen", {}, 5, {}, {}},
    };
    const CommunityTable table = Study();
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 3u}) {
            const RarefiedTable rarefied = Rarefy(table, c.chosen, c.depth, 7, threads);
            EXPECT_EQ(NamesOf(rarefied.Table), c.kept) << c.behaviour;
            EXPECT_EQ(rarefied.LeftOut, c.leftOut) << c.behaviour;
            for (const Sample& drawn : rarefied.Table.Samples)
                EXPECT_EQ(drawn.Total, c.depth) << c.behaviour << ": " << drawn.Name;
            // Every type of the table, also those no sample keeps.
            EXPECT_EQ(rarefied.Table.TypeNames, table.TypeNames) << c.behaviour;
            EXPECT_EQ(rarefied.Table.TypeCount, 5u) << c.behaviour;
        }
    }
}

// A sample's draw is the first one its own seed gives, SampleSeed of the run's
// seed and its name: the same alone, in a subset or in the whole table.
TEST(RarefiedTable, DrawsEachSampleFromItsOwnSeed)
{
    const CommunityTable table = Study();
    const RarefiedTable whole = Rarefy(table, {0, 1, 2, 3, 4}, 5, 2024, 3);
    ASSERT_EQ(NamesOf(whole.Table), (std::vector<std::string>{"A", "B", "C", "E"}));
    std::string expected;
    for (const std::size_t index : {0u, 1u, 2u, 4u}) {
        const Sample& sample = table.Samples[index];
        const Sample drawn = tables::SampleDraws(sample, SampleSeed(2024, sample.Name)).Next(5);
        const std::string summary = Summary(CommunityTable{{drawn}, 5, {}, {}});
        expected += (expected.empty() ? "" : " | ") + summary;
        EXPECT_EQ(Summary(Rarefy(table, {index}, 5, 2024, 1).Table), summary) << sample.Name << " alone";
    }
    EXPECT_EQ(Summary(whole.Table), expected);
    EXPECT_EQ(Summary(Rarefy(table, {2, 4}, 5, 2024, 2).Table),
              Summary(CommunityTable{{whole.Table.Samples[2], whole.Table.Samples[3]}, 5, {}, {}}));
    // Another run's seed, another draw.
    EXPECT_NE(Summary(Rarefy(table, {2}, 250, 1).Table), Summary(Rarefy(table, {2}, 250, 2).Table));
}

} // namespace
} // namespace moskelt::api
