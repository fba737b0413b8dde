// Choosing samples: position ranges as typed, ranges past the end, names in
// any order, and samples without isolates left out with a note.
#include "tables/sample_selection.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace moskelt::tables {
namespace {

using Indexes = std::vector<std::size_t>;

// One parsing case; Expected is empty when the text must be refused.
struct RangeCase {
    const char* Name;
    std::string Text;
    std::optional<PositionRange> Expected;

    // Lets gtest print a failing case by its name instead of its bytes.
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.Name; }
};

class RangeText : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeText, ReadsFromAndTo)
{
    const RangeCase& c = GetParam();
    const auto range = ParsePositionRange(c.Text);
    // Refusal and acceptance must agree first; as an ASSERT, this stops the test before c.Expected
    // is dereferenced below when it is empty.
    ASSERT_EQ(range.has_value(), c.Expected.has_value());
    if (range) {
        EXPECT_EQ(range->From, c.Expected->From);
        EXPECT_EQ(range->To, c.Expected->To);
    }
}

// Positions start at 1, so 0 is refused, and To 0 stands for an open end, as "1001-" shows. An end
// too large for std::size_t is expected as 0, like an open end, and such a start as the largest
// std::size_t. Leading spaces, signs, words and a third part are refused. The last argument names
// each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Texts, RangeText,
    testing::Values(RangeCase{"FromTo", "3-7", PositionRange{3, 7}}, RangeCase{"Single", "5", PositionRange{5, 5}},
                    RangeCase{"OneLong", "4-4", PositionRange{4, 4}},
                    RangeCase{"OpenEnd", "1001-", PositionRange{1001, 0}}, RangeCase{"Empty", "", std::nullopt},
                    RangeCase{"ZeroIsNoPosition", "0-3", std::nullopt},
                    RangeCase{"EndsBeforeItStarts", "7-3", std::nullopt}, RangeCase{"OpenStart", "-3", std::nullopt},
                    RangeCase{"Words", "a-b", std::nullopt}, RangeCase{"ThreeParts", "1-2-3", std::nullopt},
                    RangeCase{"Space", " 1-2", std::nullopt}, RangeCase{"Negative", "-1-2", std::nullopt},
                    RangeCase{"EndPastTwoToThe64", "2-99999999999999999999", PositionRange{2, 0}},
                    RangeCase{"StartPastTwoToThe64", "99999999999999999999-",
                              PositionRange{std::numeric_limits<std::size_t>::max(), 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Five samples; the third holds no isolates.
CommunityTable FiveSamples()
{
    CommunityTable table;
    for (const char* name : {"s1", "s2", "empty", "s4", "s5"}) {
        Sample& sample = table.Samples.emplace_back();
        sample.Name = name;
        // Sample 'empty' keeps its default counts and total; each other sample counts 2 of one
        // type.
        if (sample.Name != "empty") {
            sample.Counts = {2};
            sample.Total = 2;
        }
    }
    return table;
}

// Positions in notes count from 1, so the empty sample at index 2 is position 3.
const std::string EmptyNote = "sample 'empty' (position 3) has no isolates and is left out";

TEST(SampleChoice, AllLeavesOutTheEmptySampleWithANote)
{
    const SampleChoice choice = AllSamples(FiveSamples());
    // Index 2 is skipped, and the others keep table order.
    EXPECT_EQ(choice.Indexes, (Indexes{0, 1, 3, 4}));
    EXPECT_EQ(choice.Notes, std::vector<std::string>{EmptyNote});
}

TEST(SampleChoice, RangesEndAtTheLastSample)
{
    struct Case {
        const char* Behaviour;
        PositionRange Range;
        Indexes Expected;
        std::vector<std::string> Notes;
    };
    // Ranges are inclusive 1-based positions, and results are 0-based indexes. {2, 4} covers
    // indexes 1 to 3 less the empty one, giving {1, 3} and its note. {4, 100} stops at the fifth
    // sample without a note, and {5, 0} runs to the end. {6, 10} starts past the table, so it
    // chooses none and says so.
    const Case cases[] = {
        {"within the table", {1, 2}, {0, 1}, {}},
        {"over the empty sample", {2, 4}, {1, 3}, {EmptyNote}},
        {"past the end", {4, 100}, {3, 4}, {}},
        {"to the end", {5, 0}, {4}, {}},
        {"starting past the end", {6, 10}, {}, {"positions from 6 are past the table's 5 samples; none is chosen"}},
    };
    const CommunityTable table = FiveSamples();
    for (const Case& c : cases) {
        const SampleChoice choice = SamplesInRange(table, c.Range);
        EXPECT_EQ(choice.Indexes, c.Expected) << c.Behaviour;
        EXPECT_EQ(choice.Notes, c.Notes) << c.Behaviour;
    }
}

TEST(SampleChoice, NamesComeInTableOrderOnceEach)
{
    // s5 is named twice and before s1, yet each comes once and in table order; naming 'empty'
    // still leaves it out, with the same note.
    const SampleChoice choice = SamplesNamed(FiveSamples(), {"s5", "s1", "empty", "s5"}, "t.csv");
    EXPECT_EQ(choice.Indexes, (Indexes{0, 4}));
    EXPECT_EQ(choice.Notes, std::vector<std::string>{EmptyNote});
}

TEST(SampleChoice, AnUnknownNameIsRefused)
{
    try {
        // Names match case for case, so 'S1' is unknown although 's1' exists; ADD_FAILURE runs
        // only if nothing is thrown.
        SamplesNamed(FiveSamples(), {"s1", "S1"}, "t.csv");
        ADD_FAILURE() << "unknown name accepted";
    } catch (const TableError& error) {
        EXPECT_STREQ(error.what(), "t.csv: the table has no sample named 'S1'");
    }
}

} // namespace
} // namespace moskelt::tables
