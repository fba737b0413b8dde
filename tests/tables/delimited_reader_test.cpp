// The delimited text reader: both orientations, the delimiters it finds or is
// given, the quoting of spreadsheets and R, and every refusal's message.
#include "tables/delimited_reader.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

CommunityTable Read(const std::string& text, TableReadOptions options)
{
    std::istringstream in(text);
    return ReadDelimitedTable(in, "t.csv", options);
}

// Chosen, so that the small tables here, which often hold more samples than
// types, read without the note on the orientation.
const TableReadOptions Columns{SamplesIn::Columns, 0, {}, true};
const TableReadOptions Rows{SamplesIn::Rows, 0, {}};

struct ReadCase {
    const char* Name;
    std::string Text;
    TableReadOptions Options;
    std::string Expected;
    std::size_t Types;

    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }
};

class DelimitedRead : public testing::TestWithParam<ReadCase> {};

TEST_P(DelimitedRead, GivesEachSampleItsNonZeroCounts)
{
    const ReadCase& c = GetParam();
    const CommunityTable table = Read(c.Text, c.Options);
    EXPECT_EQ(Summary(table), c.Expected);
    EXPECT_EQ(table.TypeCount, c.Types);
    EXPECT_TRUE(table.Notes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DelimitedRead,
    testing::Values(
        ReadCase{"SamplesInColumnsByDefault", "OTU,A,B\nt1,1,0\nt2,3,4\n", Columns, "A: 1 3 | B: 4", 2},
        ReadCase{"SamplesInRows", "id,t1,t2,t3\nA,1,0,2\nB,0,0,5\n", Rows, "A: 1 2 | B: 5", 3},
        ReadCase{"AllZeroTypeStillCounts", "OTU,A\nt1,0\nt2,2\n", Columns, "A: 2", 2},
        ReadCase{"SampleWithoutIsolatesIsKept", "OTU,A,B\nt1,0,1\n", Columns, "A: | B: 1", 1},
        ReadCase{"TabFoundFromTheHeader", "OTU\tA,x\tB\nt1\t1\t2\n", Columns, "A,x: 1 | B: 2", 1},
        ReadCase{"SemicolonFoundFromTheHeader", "OTU;A,x;B\nt1;1;2\n", Columns, "A,x: 1 | B: 2", 1},
        ReadCase{"TieGoesToTheSemicolon", "OTU;A,B\nt1;7\n", Columns, "A,B: 7", 1},
        ReadCase{"ForcedDelimiterOverridesTheHeader", "OTU\tA,B,C\nt1\t5\n",
                 TableReadOptions{SamplesIn::Columns, '\t', {}}, "A,B,C: 5", 1},
        ReadCase{"QuotedAsRWritesIt", "\"\",\"A \"\"x\"\"\",\"B, y\"\n\"t1\",1,\"2\"\n", Columns,
                 "A \"x\": 1 | B, y: 2", 1},
        ReadCase{"CommentsBeforeTheHeader", "# Constructed from biom file\n#OTU ID\tA\nt1\t3\n", Columns, "A: 3", 1},
        ReadCase{"BlankLinesPassedOver", "\nOTU,A\n\nt1,1\n   \nt2,2\n\n", Columns, "A: 1 2", 2},
        ReadCase{"CrLfAndByteOrderMark", "\xEF\xBB\xBFOTU,A\r\nt1,4\r\n", Columns, "A: 4", 1},
        ReadCase{"LastLineWithoutEnd", "OTU,A\nt1,4", Columns, "A: 4", 1},
        ReadCase{"SpacesAroundCells", "OTU, A , B\nt1, 1 , 2\n", Columns, "A: 1 | B: 2", 1},
        ReadCase{"ZerosInOtherSpellingsLeftOut", "OTU,A,B\nt1,0.0,1e0\nt2,-0,0e3\n", Columns, "A: | B: 1", 2},
        ReadCase{"TotalUpToTheLargestCount", "OTU,A\nt1,18446744073709551614\nt2,1\n", Columns,
                 "A: 18446744073709551614 1", 2}),
    [](const auto& info) { return std::string(info.param.Name); });

struct RefusalCase {
    const char* Name;
    std::string Text;
    TableReadOptions Options;
    std::string Message;

    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class DelimitedRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(DelimitedRefusal, NamesTheFileLineAndColumn)
{
    const RefusalCase& c = GetParam();
    EXPECT_EQ(Refusal([&] { Read(c.Text, c.Options); }), c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DelimitedRefusal,
    testing::Values(
        RefusalCase{"NotANumber", "OTU,A,B\nt1,x,1\n", Columns,
                    "t.csv: line 2, column 2: 'x' is not a count (sample 'A')"},
        RefusalCase{"NegativeCount", "id,t1,t2\nA,1,-2\n", Rows,
                    "t.csv: line 2, column 3: '-2' is negative; counts start at 0 (sample 'A')"},
        RefusalCase{"NotWhole", "OTU,A\nt1,2.5\n", Columns,
                    "t.csv: line 2, column 2: '2.5' is not a whole number (sample 'A')"},
        RefusalCase{"EmptyCell", "OTU,A,B\nt1,,1\n", Columns,
                    "t.csv: line 2, column 2: an empty cell is not a count (sample 'A')"},
        RefusalCase{"CommaInsideACountOfASemicolonTable", "OTU;A;B\nt1;1,5;2\n", Columns,
                    "t.csv: line 2, column 2: '1,5' is not a count (sample 'A')"},
        RefusalCase{"RowTooShort", "OTU,A,B\nt1,1\n", Columns,
                    "t.csv: line 2, column 3: the row has 2 cells, the header row 3"},
        RefusalCase{"RowTooLong", "OTU,A\nt1,1\nt2,1,2\n", Columns,
                    "t.csv: line 3, column 3: the row has 3 cells, the header row 2"},
        RefusalCase{"SampleNamedTwice", "OTU,A,B,A\nt1,1,2,3\n", Columns,
                    "t.csv: line 1, column 4: sample name 'A' is given twice (first in column 2)"},
        RefusalCase{"SampleRowNamedTwice", "id,t1\nA,1\nB,2\nA,3\n", Rows,
                    "t.csv: line 4, column 1: sample name 'A' is given twice (first in line 2)"},
        RefusalCase{"TypeNamedTwice", "OTU,A\nt1,1\nt1,2\n", Columns,
                    "t.csv: line 3, column 1: type name 't1' is given twice (first in line 2)"},
        RefusalCase{"TypeColumnNamedTwice", "id,t1,t1\nA,1,2\n", Rows,
                    "t.csv: line 1, column 3: type name 't1' is given twice (first in column 2)"},
        RefusalCase{"SampleWithoutName", "OTU,A,\nt1,1,2\n", Columns,
                    "t.csv: line 1, column 3: the sample has no name"},
        RefusalCase{"EmptyFile", "", Columns, "t.csv: line 1: the table is empty: there is no header row"},
        RefusalCase{"HeaderOnly", "OTU,A,B\n\n", Columns,
                    "t.csv: line 1: the table is empty: no type rows follow the header row"},
        RefusalCase{"HeaderOnlyWithSamplesInRows", "id,t1\n", Rows,
                    "t.csv: line 1: the table is empty: no sample rows follow the header row"},
        RefusalCase{"HeaderOfOneCell", "OTU\nt1\n", Columns,
                    "t.csv: line 1: the header row names no samples (is the delimiter right?)"},
        RefusalCase{"QuoteNotClosed", "OTU,\"A,B\nt1,1\n", Columns,
                    "t.csv: line 1, column 2: a quote is not closed on this line"},
        RefusalCase{"TextAfterTheQuote", "OTU,\"A\"x,B\n", Columns,
                    "t.csv: line 1, column 2: text follows the closing quote"},
        RefusalCase{"LinesEndInCrAlone", "OTU,A\rt1,1\rt2,2\r", Columns,
                    "t.csv: line 1: the lines end in a carriage return alone (CR), as in old Mac files; save the "
                    "table with LF or CR LF line ends"},
        RefusalCase{"TypedListSavedAsATable", "1,12\n2,15\n3,2\n4,26\n", Columns,
                    "t.csv: line 1: the header row is all numbers, as the first line of a list of types "
                    "(type,isolates) is: leave out --table to read the file as such a list, or give it a header row "
                    "that names the samples to read it as a table"},
        RefusalCase{"TypedListWithSamplesInRows", "1;12\n2;15\n", Rows,
                    "t.csv: line 1: the header row is all numbers, as the first line of a list of types "
                    "(type,isolates) is: leave out --table to read the file as such a list, or give it a header row "
                    "that names the types to read it as a table"},
        RefusalCase{"NulInACell", std::string("OTU,A\nt1,1\0\n", 12), Columns,
                    "t.csv: line 2, column 2: '1\\0' is not a count (sample 'A')"},
        RefusalCase{"ControlCharactersInAName", "OTU,A\x1B[7m\x07,A\x1B[7m\x07\nt1,1,2\n", Columns,
                    "t.csv: line 1, column 3: sample name 'A\\x1B[7m\\x07' is given twice (first in column 2)"},
        RefusalCase{"TotalPastTheLargestCount", "OTU,A\nt1,18446744073709551615\nt2,1\n", Columns,
                    "t.csv: line 3, column 2: the isolates of sample 'A' add up to more than 18446744073709551615"}),
    [](const auto& info) { return std::string(info.param.Name); });

std::string Fixture(const char* name)
{
    return std::string(MOSKELT_TABLE_FIXTURES "/") + name;
}

// vegan's BCI through R's write.csv (make-bci.R beside it): 50 plots in rows.
TEST(DelimitedOrientation, RWriteCsvOfACommunityMatrixGetsANote)
{
    std::ifstream in(Fixture("r-write-csv/bci.csv"));
    const CommunityTable asColumns = ReadDelimitedTable(in, "bci.csv", {});
    EXPECT_EQ(asColumns.Samples.size(), 225u);
    EXPECT_EQ(asColumns.TypeCount, 50u);
    EXPECT_EQ(asColumns.Notes,
              std::vector<std::string>{
                  "the samples were read from the columns (225 samples of 50 types); the header row starts with an "
                  "empty cell, as R's write.csv writes a data frame such as vegan's community matrix, which has its "
                  "samples in rows: if the samples are the rows, give --samples-in rows"});

    in.clear();
    in.seekg(0);
    const CommunityTable asRows = ReadDelimitedTable(in, "bci.csv", Rows);
    EXPECT_TRUE(asRows.Notes.empty());
    ASSERT_EQ(asRows.Samples.size(), 50u);
    EXPECT_EQ(asRows.TypeCount, 225u);
    // Each plot's total as R's rowSums gives it.
    std::ifstream totals(Fixture("r-write-csv/bci-totals.csv"));
    std::string line;
    std::getline(totals, line);
    for (const Sample& plot : asRows.Samples) {
        ASSERT_TRUE(std::getline(totals, line));
        EXPECT_EQ(plot.Name + "," + std::to_string(plot.Total), line);
    }
}

TEST(DelimitedOrientation, NoteOnlyWhenTheDefaultMayBeWrong)
{
    const struct {
        const char* Behaviour;
        const char* Text;
        TableReadOptions Options;
        std::size_t Notes;
    } cases[] = {
        {"more samples than types", "OTU,A,B\nt1,1,2\n", {}, 1},
        {"as many samples as types", "OTU,A,B\nt1,1,2\nt2,3,4\n", {}, 0},
        {"an empty corner, fewer samples", ",A\nt1,1\nt2,3\n", {}, 1},
        {"the orientation chosen", ",A,B\nt1,1,2\n", Columns, 0},
        {"samples in rows", ",t1\nA,1\nB,2\n", Rows, 0},
    };
    for (const auto& c : cases) {
        const CommunityTable table = Read(c.Text, c.Options);
        EXPECT_EQ(table.Notes.size(), c.Notes) << c.Behaviour;
    }
    EXPECT_EQ(Read("OTU,A,B\nt1,1,2\n", {}).Notes,
              std::vector<std::string>{"the samples were read from the columns (2 samples of 1 type); that is more "
                                       "samples than types: if the samples are the rows, give --samples-in rows"});
}

// Rows after the first are read in one pass when they hold no quote; a row
// with a quote is split first. Both ways give the same table and the same
// refusal, so each row here is read both ways: plain, and with its name quoted.
TEST(DelimitedRead, PlainRowsReadAsSplitRowsDo)
{
    const char* rows[] = {
        "t2,0,5,0",   "t2, 3 ,0 , 12", "t2,0,0,0",   "t2,1e3,12.0,-0", "t2,x,1,1",   "t2,1,,1",
        "t2,1,2",     "t2,1,2,3,4",    " t2 ,0,0,1", "t2,0, x ,1",     "t1,1,1,1",   ",1,1,1",
        "t2,1.5,0,0", "t2,0,0,-2",     "t2,1,0,0,",  "t2,0,0,0 ",      "t2,00,0,01", "t2,18446744073709551615,0,0",
    };
    const auto outcome = [](const std::string& text) {
        try {
            const CommunityTable table = Read(text, Columns);
            return Summary(table) + " / " + std::to_string(table.TypeCount) + " types, "
                   + std::to_string(table.TypeNames.size()) + " names";
        } catch (const TableError& error) {
            return std::string(error.what());
        }
    };
    for (const char* row : rows) {
        const std::string plain = row;
        const std::size_t comma = plain.find(',');
        std::string name = plain.substr(0, comma);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        const std::string quoted = "\"" + name + "\"" + plain.substr(comma);
        const std::string head = "OTU,A,B,C\nt1,1,0,2\n";
        EXPECT_EQ(outcome(head + plain + "\nt3,4,0,0\n"), outcome(head + quoted + "\nt3,4,0,0\n")) << row;
    }
}

} // namespace
} // namespace moskelt::tables
