// Rows read in blocks on several threads: the rows a block can read give the
// table the line-by-line reader gives, whatever the blocks' size; any row it
// cannot read leaves the table as it was; and read from memory, a table or
// its refusal is the stream reader's, line and column included.
#include "tables/delimited_reader.h"
#include "tables/plain_row_blocks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace moskelt::tables {
namespace {

// Each count with the name of its type, so that a type's place is checked too.
std::string Cells(const CommunityTable& table)
{
    std::string text = std::to_string(table.TypeCount) + " types";
    for (const Sample& sample : table.Samples) {
        text += " | " + sample.Name + " (" + std::to_string(sample.Total) + "):";
        for (std::size_t i = 0; i < sample.Counts.size(); ++i)
            text += " " + table.TypeNames.at(sample.Types[i]) + "=" + std::to_string(sample.Counts[i]);
    }
    for (const std::string& note : table.Notes)
        text += " | note: " + note;
    return text;
}

// Sizes from a byte (a block per line at most) to one block for everything.
constexpr std::size_t BlockSizes[] = {1, 2, 7, 16, 40, std::size_t{1} << 20};

// A table of samples A to E whose first type row "t1,1,0,0,0,2" is read.
constexpr std::string_view FirstRows = "OTU,A,B,C,D,E\nt1,1,0,0,0,2\n";
constexpr std::uint64_t FirstRowsBytes = FirstRows.size();

CommunityTable FirstRowRead(NameRegister& types)
{
    std::istringstream in{std::string(FirstRows)};
    CommunityTable table = ReadDelimitedTable(in, "t.csv", {SamplesIn::Columns, 0, {}, true});
    types.Add("t1", 2);
    return table;
}

// The bytes of the whole input: the header and the first row, then rows.
struct WithFirstRows {
    explicit WithFirstRows(std::string_view rows) : Text(std::string(FirstRows) + std::string(rows)) {}
    operator const InputBytes&() const { return Bytes; }
    std::string Text;
    InputBytes Bytes = BytesOf(Text);
};

TEST(PlainRowBlocks, PlainRowsJoinInTheFilesOrder)
{
    const struct {
        const char* Behaviour;
        const char* Rows;
        const char* Expected;
    } cases[] = {
        {"runs of zeros of every length", "t2,0,0,0,0,7\nt3,5,0,0,0,0\nt4,0,0,0,0,0\nt5,3,4,0,0,0\n",
         "5 types | A (9): t1=1 t3=5 t5=3 | B (4): t5=4 | C (0): | D (0): | E (9): t1=2 t2=7"},
        {"blank lines, CR LF and a last line without its end", "\r\n   \nt2,1,1,1,1,1\r\n\nt3,0,0,0,0,9",
         "3 types | A (2): t1=1 t2=1 | B (1): t2=1 | C (1): t2=1 | D (1): t2=1 | E (12): t1=2 t2=1 t3=9"},
        {"spaces around names and counts", " t2 , 3 ,0, 0 ,00,1e2\n",
         "2 types | A (4): t1=1 t2=3 | B (0): | C (0): | D (0): | E (102): t1=2 t2=100"},
        {"zeros in other spellings", "t2,0.0,-0,0e5,000,0\n",
         "2 types | A (1): t1=1 | B (0): | C (0): | D (0): | E (2): t1=2"},
        {"nothing after the first row", "", "1 types | A (1): t1=1 | B (0): | C (0): | D (0): | E (2): t1=2"},
        {"totals up to the largest count", "t2,18446744073709551614,0,0,0,0\n",
         "2 types | A (18446744073709551615): t1=1 t2=18446744073709551614 | B (0): | C (0): | D (0): | E (2): t1=2"},
    };
    for (const auto& c : cases) {
        for (const std::size_t size : BlockSizes) {
            NameRegister types;
            CommunityTable table = FirstRowRead(types);
            ASSERT_TRUE(ReadPlainTypeRows(WithFirstRows(c.Rows), FirstRowsBytes, ',', 6, types, table, {3, size}))
                << c.Behaviour << ", " << size;
            EXPECT_EQ(Cells(table), c.Expected) << c.Behaviour << ", blocks of " << size;
            for (const std::string& name : table.TypeNames)
                EXPECT_TRUE(types.Add(name, 0).has_value()) << c.Behaviour << ": " << name << " is registered";
        }
    }
}

TEST(PlainRowBlocks, AnyRowNotPlainLeavesTheTableAsItWas)
{
    const struct {
        const char* Behaviour;
        const char* Rows;
    } cases[] = {
        {"a quoted name", "t2,1,0,0,0,0\n\"t3\",1,0,0,0,0\n"},
        {"a quoted count", "t2,1,0,0,0,0\nt3,\"1\",0,0,0,0\n"},
        {"a row too short", "t2,1,0,0,0,0\nt3,1,0,0,0\n"},
        {"a row too long", "t2,1,0,0,0,0\nt3,1,0,0,0,0,0\n"},
        {"a row too long after a run of zeros", "t3,0,0,0,0,0,0,0,0\n"},
        {"a name alone", "t2,1,0,0,0,0\nt3\n"},
        {"an empty name", "t2,1,0,0,0,0\n ,1,0,0,0,0\n"},
        {"a cell that is no count", "t2,1,0,0,0,0\nt3,0,0,0,0,x\n"},
        {"an empty last cell", "t2,1,0,0,0,\n"},
        {"a negative count", "t2,0,-3,0,0,0\n"},
        {"a name given before the rows", "t2,1,0,0,0,0\nt1,1,0,0,0,0\n"},
        {"a name given twice in the rows", "t2,1,0,0,0,0\nt3,0,0,0,0,0\nt2,1,0,0,0,0\n"},
        {"a total past the largest count", "t2,18446744073709551614,0,0,0,0\nt3,1,0,0,0,0\n"},
        {"a carriage return alone", "t2,1,0,0,0,0\rt3,1,0,0,0,0\n"},
    };
    for (const auto& c : cases) {
        for (const std::size_t size : BlockSizes) {
            NameRegister types;
            CommunityTable table = FirstRowRead(types);
            const std::string before = Cells(table);
            EXPECT_FALSE(ReadPlainTypeRows(WithFirstRows(c.Rows), FirstRowsBytes, ',', 6, types, table, {3, size}))
                << c.Behaviour << ", " << size;
            EXPECT_EQ(Cells(table), before) << c.Behaviour << ", blocks of " << size;
            EXPECT_EQ(table.TypeNames.size(), 1u) << c.Behaviour << ", blocks of " << size;
            EXPECT_FALSE(types.Add("t2", 0).has_value()) << c.Behaviour << ": no name of the rows is registered";
        }
    }
}

// With the samples in rows, each plain row is a sample of its own; a row that
// is not plain leaves the samples to the other reader.
TEST(PlainRowBlocks, SampleRowsJoinInTheFilesOrder)
{
    constexpr std::string_view Header = "id,t1,t2,t3,t4,t5\n";
    const struct {
        const char* Behaviour;
        const char* Rows;
        const char* Expected; // empty: the rows are left to the other reader
    } cases[] = {
        {"plain rows, a blank line, CR LF", "A,0,0,0,0,7\r\n\nB,5,0,0,0,0\r\nC,0,0,0,0,0\nD, 3 ,4,0,0,1",
         "5 types | A (7): t5=7 | B (5): t1=5 | C (0): | D (8): t1=3 t2=4 t5=1"},
        {"no rows", "", "5 types"},
        {"a sample named twice", "A,1,0,0,0,0\nB,1,0,0,0,0\nA,1,0,0,0,0\n", ""},
        {"a total past the largest count", "A,18446744073709551615,1,0,0,0\n", ""},
        {"a quoted name", "A,1,0,0,0,0\n\"B\",1,0,0,0,0\n", ""},
        {"a row too short", "A,1,0,0,0\n", ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t size : BlockSizes) {
            CommunityTable table;
            table.TypeNames = {"t1", "t2", "t3", "t4", "t5"};
            table.TypeCount = 5;
            const std::string text = std::string(Header) + c.Rows;
            NameRegister samples;
            const bool read = ReadPlainSampleRows(BytesOf(text), Header.size(), ',', 6, samples, table, {3, size});
            EXPECT_EQ(read, *c.Expected != 0) << c.Behaviour << ", blocks of " << size;
            EXPECT_EQ(Cells(table), read ? c.Expected : "5 types") << c.Behaviour << ", blocks of " << size;
        }
    }
}

// The table, or the refusal, as one text.
template <typename Read>
std::string Outcome(const Read& read)
{
    try {
        return Cells(read());
    } catch (const TableError& error) {
        return error.what();
    }
}

TEST(PlainRowBlocks, TableInMemoryReadsAsTheStreamReads)
{
    const TableReadOptions columns{SamplesIn::Columns, 0, {}, true};
    const struct {
        const char* Behaviour;
        std::string Text;
        TableReadOptions Options;
    } cases[] = {
        {"a plain table with a header comment", "# from biom\n#OTU ID\tA\tB\nt1\t1\t0\nt2\t0\t3\nt3\t4\t4\n", columns},
        {"a fault in a later row", "OTU,A,B\nt1,1,0\n\nt2,0,0\nt3,x,1\nt4,y,1\n", columns},
        {"a row too short after blank lines", "OTU,A,B\r\nt1,1,0\r\n\r\n\r\nt2,1\r\n", columns},
        {"a type named twice far apart", "OTU,A\nt1,1\nt2,1\nt3,1\nt4,1\nt2,1\n", columns},
        {"a quoted row among plain ones", "OTU,A,B\nt1,1,0\n\"t,2\",0,5\nt3,2,2\n", columns},
        {"a quoted row, then a fault", "OTU,A,B\nt1,1,0\n\"t2\",0,5\nt3,2,-1\n", columns},
        {"a total past the largest count", "OTU,A\nt1,18446744073709551615\nt2,0\nt3,1\n", columns},
        {"metadata columns after the counts", "OTU,A,B,taxonomy\nt1,1,0,k__B\nt2,0,2,k__A\n", columns},
        {"a text column that turns out to be a sample", "OTU,A,B\nt1,1,x\nt2,0,2\n", columns},
        {"a note on the orientation", ",A,B,C\nt1,1,0,1\nt2,0,2,0\n", {}},
        {"samples in rows", "id,t1,t2\nA,1,0\nB,0,2\n", {SamplesIn::Rows, 0, {}}},
        {"samples in rows, a fault in a later row", "id,t1,t2\nA,1,0\n\nB,0,2\nC,1,1.5\n", {SamplesIn::Rows, 0, {}}},
        {"samples in rows, a sample named twice", "id,t1,t2\nA,1,0\nB,0,2\nA,1,1\n", {SamplesIn::Rows, 0, {}}},
        {"samples in rows, a quoted row", "id,t1,t2\nA,1,0\n\"B,b\",0,2\n", {SamplesIn::Rows, 0, {}}},
        {"samples in rows, the header alone", "id,t1,t2\n", {SamplesIn::Rows, 0, {}}},
        {"the header alone", "OTU,A,B\n\n", columns},
    };
    for (const auto& c : cases) {
        const std::string expected = Outcome([&] {
            std::istringstream in(c.Text);
            return ReadDelimitedTable(in, "t.csv", c.Options);
        });
        for (const std::size_t size : BlockSizes)
            EXPECT_EQ(Outcome([&] {
                          return ReadDelimitedTable(std::string_view(c.Text), "t.csv", c.Options, {3, size});
                      }),
                      expected)
                << c.Behaviour << ", blocks of " << size;
    }
}

} // namespace
} // namespace moskelt::tables
