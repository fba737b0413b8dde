// The group file: what it assigns, its refusals, and the split of the chosen samples.
#include "tables/sample_groups.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace moskelt::tables {
namespace {

// Four samples, A to D at indexes 0 to 3, all built from the same one-type values; every call
// makes a fresh table.
CommunityTable Table()
{
    CommunityTable table;
    for (const char* name : {"A", "B", "C", "D"})
        table.Samples.push_back(Sample{name, {1}, {0}, 1});
    table.TypeCount = 1;
    return table;
}

// Returns the TableError message that a read of text is refused with, or "<accepted>" when the
// read throws none; the groups it reads are thrown away.
std::string Refusal(const std::string& text)
{
    std::istringstream in(text);
    try {
        ReadSampleGroups(in, "groups.csv", Table());
    } catch (const TableError& error) {
        return error.what();
    }
    return "<accepted>";
}

TEST(SampleGroups, AssignsGroupsInTheOrderTheFileNamesThem)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // Group numbers follow the file's first mention, not the table: C names south (0), A names
    // north (1) and B reuses south. GroupOf, in table order A, B, C, D, is therefore 1, 0, 0 and
    // NoGroup for D, which no line names. Every spelling must agree: with or without a header,
    // with a blank line, or with CR LF.
    const Case cases[] = {
        {"commas with a header", "sample,group\nC,south\nA,north\n\nB,south\n"},
        {"tabs, quotes, CR LF, no header", "C\tsouth\r\n\"A\"\tnorth\r\nB\t\"south\"\r\n"},
        {"semicolons with a header in capitals", "Sample;GROUP\nC;south\nA;north\nB;south\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        const SampleGroups groups = ReadSampleGroups(in, "groups.csv", Table());
        EXPECT_EQ(groups.Names, (std::vector<std::string>{"south", "north"})) << c.name;
        EXPECT_EQ(groups.GroupOf, (std::vector<std::size_t>{1, 0, 0, SampleGroups::NoGroup})) << c.name;
    }
}

TEST(SampleGroups, RefusesNamingFileLineAndValue)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // Columns count cells from 1 and point at the faulty cell. A one-cell line lacks its group at
    // column 2, and a three-cell line's extra cell is column 3. A repeated sample is refused even
    // with another group, and the message names the line where it first came.
    const Case cases[] = {
        {"A,north\nE,south\n", "groups.csv: line 2, column 1: sample 'E' is not in the table"},
        {"A,north\nB,south\nA,south\n", "groups.csv: line 3, column 1: sample 'A' is given twice (first in line 1)"},
        {"A,north\nB\n", "groups.csv: line 2, column 2: the line has 1 cell; a line holds a sample and its group"},
        {"A,north,x\n", "groups.csv: line 1, column 3: the line has 3 cells; a line holds a sample and its group"},
        {"A,\n", "groups.csv: line 1, column 2: sample 'A' has no group"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.text), c.message) << c.text;
}

TEST(SampleGroups, SplitLeavesOutTheUngroupedWithOneNote)
{
    const CommunityTable table = Table();
    std::istringstream in("D,x\nB,y\nA,x\n");
    const SampleGroups groups = ReadSampleGroups(in, "g", table);
    // D, B and A are grouped, but only A, B and C (indexes 0 to 2) are chosen. So x holds A alone,
    // since D is not chosen; y holds B; and C, chosen without a group, gives the one note. Groups
    // keep their file order, x before y.
    const GroupedChoice split = SplitByGroup(groups, {0, 1, 2}, table);
    ASSERT_EQ(split.Groups.size(), 2u);
    EXPECT_EQ(split.Groups[0].Name, "x");
    EXPECT_EQ(split.Groups[0].Indexes, (std::vector<std::size_t>{0}));
    EXPECT_EQ(split.Groups[1].Name, "y");
    EXPECT_EQ(split.Groups[1].Indexes, (std::vector<std::size_t>{1}));
    EXPECT_EQ(split.Notes, (std::vector<std::string>{"1 sample is in no group and left out: 'C'"}));
}

// A long list of ungrouped samples is named as the other notes on samples are:
// the first five and a count of the rest.
TEST(SampleGroups, NamesTheFirstFiveUngroupedSamples)
{
    CommunityTable table;
    for (const char* name : {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"})
        table.Samples.push_back(Sample{name, {1}, {0}, 1});
    table.TypeCount = 1;
    std::istringstream in("s8,g\n");
    // Only s8 has a group, so the other seven chosen samples are left out. The note names s1 to
    // s5, counts 7 - 5 = 2 more, and uses the plural that a single sample's note does not.
    const GroupedChoice split = SplitByGroup(ReadSampleGroups(in, "g", table), {0, 1, 2, 3, 4, 5, 6, 7}, table);
    EXPECT_EQ(split.Notes, (std::vector<std::string>{
                               "7 samples are in no group and left out: 's1', 's2', 's3', 's4', 's5' and 2 more"}));
}

} // namespace
} // namespace moskelt::tables
