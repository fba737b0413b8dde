// The samples' summary: worked values of both coverages and the first ten
// frequency counts, the empty cases, C_n equal to the coverage the Hill
// numbers have at n, and Good's coverage against scikit-bio's
// (peers/goods_coverage.py writes the reference).
#include "analysis/hill.h"
#include "analysis/incidence_hill.h"
#include "analysis/list_reading.h"
#include "analysis/sample_summary.h"

#include "tests/shared/fixture_files.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace moskelt::analysis {
namespace {

TEST(SampleSummary, GivesTheWorkedValues)
{
    struct Case {
        const char* Name;
        std::vector<std::uint64_t> Counts;
        std::uint64_t Isolates;
        std::uint64_t Seen;
        double Coverage;
        double Goods;
        std::array<std::uint64_t, SummaryFrequencies> F;
    };
    const Case cases[] = {
        // 1 - (3/15) 14*3 / (14*3 + 2*2)
        {"singletons and doubletons",
         {1, 1, 1, 2, 2, 3, 5, 0},
         15,
         7,
         1.0 - 0.2 * 42.0 / 46.0,
         0.8,
         {3, 2, 1, 0, 1, 0, 0, 0, 0, 0}},
        // no doubletons: 1 - (3/6) 5*2 / (5*2 + 2)
        {"no doubletons", {1, 1, 1, 3}, 6, 4, 1.0 - 0.5 * 10.0 / 12.0, 0.5, {3, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"no singletons", {2, 4, 10, 11}, 27, 4, 1.0, 1.0, {0, 1, 0, 1, 0, 0, 0, 0, 0, 1}},
        // f0 = 0 with one isolate, so nothing is missing
        {"one isolate", {1}, 1, 1, 1.0, 0.0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SampleSummary s = SummarizeSample(Summarize(c.Counts));
        EXPECT_EQ(s.Isolates, c.Isolates) << c.Name;
        EXPECT_EQ(s.TypesSeen, c.Seen) << c.Name;
        EXPECT_EQ(s.SeenTimes, c.F) << c.Name;
        ASSERT_TRUE(s.Coverage && s.GoodsCoverage) << c.Name;
        EXPECT_NEAR(*s.Coverage, c.Coverage, 1e-15) << c.Name;
        EXPECT_NEAR(*s.GoodsCoverage, c.Goods, 1e-15) << c.Name;
        const std::vector<NamedValue> rows = CoverageRows(s);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Name, "goods_coverage");
        EXPECT_EQ(rows[0].Value, s.GoodsCoverage);
        EXPECT_EQ(rows[1].Name, "coverage");
        EXPECT_EQ(rows[1].Value, s.Coverage);
    }
}

TEST(SampleSummary, GivesTheWorkedIncidenceValues)
{
    struct Case {
        const char* Name;
        IncidenceData Data;
        std::uint64_t Incidences;
        std::uint64_t Seen;
        std::optional<double> Coverage;
        std::array<std::uint64_t, SummaryFrequencies> Q;
    };
    const Case cases[] = {
        // 1 - (3/15) 4*3 / (4*3 + 2*2)
        {"uniques and duplicates",
         {5, {1, 1, 1, 2, 0, 2, 3, 5}},
         15,
         7,
         1.0 - 0.2 * 12.0 / 16.0,
         {3, 2, 1, 0, 1, 0, 0, 0, 0, 0}},
        // no duplicates: 1 - (2/5) 2*1 / (2*1 + 2)
        {"no duplicates", {3, {1, 1, 3}}, 5, 3, 1.0 - 0.4 * 0.5, {2, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"nothing found", {3, {0, 0}}, 0, 0, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const IncidenceSampleSummary s = SummarizeIncidenceSample(SummarizeIncidence(c.Data));
        EXPECT_EQ(s.Units, c.Data.Units) << c.Name;
        EXPECT_EQ(s.Incidences, c.Incidences) << c.Name;
        EXPECT_EQ(s.TypesSeen, c.Seen) << c.Name;
        EXPECT_EQ(s.FoundInUnits, c.Q) << c.Name;
        ASSERT_EQ(s.Coverage.has_value(), c.Coverage.has_value()) << c.Name;
        if (c.Coverage) {
            EXPECT_NEAR(*s.Coverage, *c.Coverage, 1e-15) << c.Name;
        }
        const std::vector<NamedValue> rows = CoverageRows(s);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Name, "coverage");
        EXPECT_EQ(rows[0].Value, s.Coverage);
    }
}

TEST(SampleSummary, EmptyListHasNoCoverage)
{
    const SampleSummary s = SummarizeSample(Summarize(std::vector<std::uint64_t>{0, 0}));
    EXPECT_EQ(s.Isolates, 0u);
    EXPECT_FALSE(s.Coverage);
    EXPECT_FALSE(s.GoodsCoverage);
}

// The summary's coverage is the one the curves reach at the sample itself.
TEST(SampleSummary, CoverageIsTheCurvesAtTheSample)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 1, 2, 2, 3, 7, 40, 1, 9};
    const AbundanceSummary list = Summarize(counts);
    EXPECT_EQ(*SummarizeSample(list).Coverage, HillProfile(list).CoverageAt(static_cast<double>(list.Isolates)));
    const IncidenceSummary incidence = SummarizeIncidence({6, {1, 1, 1, 2, 2, 3, 6, 4, 1}});
    EXPECT_NEAR(*SummarizeIncidenceSample(incidence).Coverage, IncidenceHillProfile(incidence).CoverageAt(6.0), 1e-15);
}

TEST(SampleSummary, GoodsCoverageIsScikitBios)
{
    const std::string peers = MOSKELT_PEER_FIXTURE;
    const auto rows = test::CsvRows(peers + "/goods_coverage.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const std::vector<std::string> text =
            test::FileLines(std::string(MOSKELT_VEGAN_FIXTURE) + "/lists/" + row.at("list"));
        const std::vector<std::string_view> lines(text.begin(), text.end());
        const SampleSummary s = SummarizeSample(Summarize(ReadAbundanceList(lines)));
        EXPECT_NEAR(*s.GoodsCoverage, test::FixtureNumber(row.at("goods_coverage")), 1e-15) << row.at("list");
    }
}

} // namespace
} // namespace moskelt::analysis
