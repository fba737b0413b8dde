// mothur's .shared reader: the first label's rows, the note on the others,
// and its refusals.
#include "tables/shared_reader.h"
#include "tables/table_reader.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

// Reads text as a .shared file named t.shared, the name that every message below starts with.
CommunityTable Read(const std::string& text)
{
    std::istringstream in(text);
    return ReadSharedTable(in, "t.shared");
}

// Three OTUs, so each row of the read label holds six cells: label, group, numOtus and three
// counts.
const std::string Header = "label\tGroup\tnumOtus\tOtu1\tOtu2\tOtu3\n";

TEST(SharedRead, ReadsTheFirstLabelAndNotesTheOthers)
{
    // Only label 0.03 is read. A's counts 4 0 1 show as 4 1, so zero counts are not kept, and B,
    // all zero, shows none. TypeCount stays 3, from the header. The 0.05 rows have two counts and
    // five cells, yet the read succeeds; the note counts the three rows of the other labels and
    // names those labels in file order.
    const CommunityTable table = Read(Header
                                      + "0.03\tA\t3\t4\t0\t1\n"
                                        "0.03\tB\t3\t0\t0\t0\n"
                                        "0.05\tA\t2\t4\t1\n"
                                        "0.05\tB\t2\t0\t0\n"
                                        "unique\tA\t3\t1\t2\t3\n");
    EXPECT_EQ(Summary(table), "A: 4 1 | B:");
    EXPECT_EQ(table.TypeCount, 3u);
    EXPECT_EQ(table.Notes, std::vector<std::string>{"only label '0.03' is read; 3 rows of label '0.05', 'unique' "
                                                    "are left out"});
}

std::string MothurFixture(const char* name)
{
    // MOSKELT_TABLE_FIXTURES is a string literal, joined with the literal after it to reach the
    // mothur folder of fixtures.
    return std::string(MOSKELT_TABLE_FIXTURES "/mothur/") + name;
}

// Files mothur 1.48 wrote (make-fixtures.sh beside them): one cut-off per
// label, a wider one holding fewer OTUs, and the count word of ASVs.
TEST(SharedRead, MothursFilesByLabel)
{
    // An empty Label leaves the choice to the reader, which takes 'unique', the first label of
    // cutoffs.shared. TypesOfLast holds the type places of the last sample's kept counts, for
    // example {2, 3} for C's Otu3 and Otu4. A null Note means no note is expected: asv.shared,
    // read by default or as 'ASV', gives none and the same table either way.
    const struct {
        const char* File;
        const char* Label;
        const char* Expected;
        std::vector<std::string> TypeNames;
        std::vector<std::uint32_t> TypesOfLast; // of the last sample's counts
        const char* Note;
    } cases[] = {
        {"cutoffs.shared",
         "",
         "A: 1 1 1 | B: 1 1 | C: 1 1",
         {"Otu1", "Otu2", "Otu3", "Otu4"},
         {2, 3},
         "only label 'unique' is read; 6 rows of label '0.01', '0.03' are left out"},
        {"cutoffs.shared",
         "0.03",
         "A: 3 | B: 2 | C: 1 1",
         {"Otu1", "Otu2"},
         {0, 1},
         "only label '0.03' is read; 6 rows of label 'unique', '0.01' are left out"},
        {"cutoffs.shared",
         "0.01",
         "A: 2 1 | B: 1 1 | C: 1 1",
         {"Otu1", "Otu2", "Otu3"},
         {1, 2},
         "only label '0.01' is read; 6 rows of label 'unique', '0.03' are left out"},
        {"asv.shared", "", "A: 1 2 1 | B: 1 1 2 | C: 2", {"ASV1", "ASV2", "ASV3", "ASV4"}, {0}, nullptr},
        {"asv.shared", "ASV", "A: 1 2 1 | B: 1 1 2 | C: 2", {"ASV1", "ASV2", "ASV3", "ASV4"}, {0}, nullptr},
    };
    for (const auto& c : cases) {
        TableReadOptions options;
        options.Label = c.Label;
        const CommunityTable table = ReadTableFile(MothurFixture(c.File), options);
        EXPECT_EQ(Summary(table), c.Expected) << c.File << " " << c.Label;
        // TypeCount must equal the number of type names for the chosen label: 4, 2 and 3 for
        // 'unique', '0.03' and '0.01'.
        EXPECT_EQ(table.TypeCount, c.TypeNames.size()) << c.File << " " << c.Label;
        EXPECT_EQ(table.TypeNames, c.TypeNames) << c.File << " " << c.Label;
        EXPECT_EQ(table.Samples.back().Types, c.TypesOfLast) << c.File << " " << c.Label;
        // A note is expected only where the case gives one.
        EXPECT_EQ(table.Notes, c.Note ? std::vector<std::string>{c.Note} : std::vector<std::string>{})
            << c.File << " " << c.Label;
    }
}

TEST(SharedRead, ALabelTheFileLacksIsRefused)
{
    TableReadOptions options;
    options.Label = "0.05";
    EXPECT_EQ(Refusal([&] { ReadTableFile(MothurFixture("cutoffs.shared"), options); }),
              MothurFixture("cutoffs.shared")
                  + ": line 1: label '0.05' is not in the file; it holds 'unique', "
                    "'0.01', '0.03'");
    // Only mothur's files have labels.
    const std::string biom = MOSKELT_TABLE_FIXTURES "/dense.biom";
    // A label given for a BIOM file is refused, not ignored.
    EXPECT_EQ(Refusal([&] { ReadTableFile(biom, options); }),
              biom + ": label '0.05' cannot be chosen: only mothur's .shared, .rabund and .sabund files have labels");
}

// A file clustered at many distances: the note names a few labels and counts
// the rest, however many there are.
TEST(SharedRead, ManyLabelsGiveAShortNote)
{
    std::string text = Header;
    // Twenty thousand labels of one row each: the note stays short, naming five of the 19999 other
    // labels and counting the remaining 19994.
    for (int label = 0; label < 20000; ++label) {
        text += 'l';
        text += std::to_string(label);
        text += "\tA\t3\t1\t2\t3\n";
    }
    const CommunityTable table = Read(text);
    EXPECT_EQ(Summary(table), "A: 1 2 3");
    EXPECT_EQ(table.Notes, std::vector<std::string>{"only label 'l0' is read; 19999 rows of label 'l1', 'l2', 'l3', "
                                                    "'l4', 'l5' and 19994 more are left out"});
}

// One refusal case; Name is both the gtest instance's name and what PrintTo shows.
struct RefusalCase {
    const char* Name;
    std::string Text;
    std::string Message;

    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class SharedRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SharedRefusal, NamesTheFileLineAndColumn)
{
    // GetParam is static in gtest's parameter interface, so the lambda reaches it without a
    // capture.
    EXPECT_EQ(Refusal([] { Read(GetParam().Text); }), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SharedRefusal,
    testing::Values(
        RefusalCase{"NotASharedHeader", "label\tgroup\tOtu1\n",
                    "t.shared: line 1: the header row does not start with "
                    "label, Group and numOtus"},
        RefusalCase{"NoOtus", "label\tGroup\tnumOtus\n0.03\tA\t0\n", "t.shared: line 1: the header row names no OTUs"},
        RefusalCase{"NoRows", Header, "t.shared: line 1: the table is empty: no group rows follow the header row"},
        RefusalCase{"NumOtusDisagrees", Header + "0.03\tA\t4\t1\t2\t3\n",
                    "t.shared: line 2, column 3: numOtus is '4' but the header row names 3 OTUs"},
        RefusalCase{"RaggedRow", Header + "0.03\tA\t3\t1\t2\n",
                    "t.shared: line 2, column 6: the row has 5 cells, the header row 6"},
        RefusalCase{"BadCount", Header + "0.03\tA\t3\t1\t-2\t3\n",
                    "t.shared: line 2, column 5: '-2' is negative; counts start at 0 (sample 'A')"},
        RefusalCase{"GroupTwice", Header + "0.03\tA\t3\t1\t2\t3\n0.03\tA\t3\t1\t2\t3\n",
                    "t.shared: line 3, column 2: group 'A' is given twice for label '0.03' (first in line 2)"},
        RefusalCase{"FewerOtusThanTheLabelsFirstRow", Header + "0.03\tA\t3\t1\t2\t3\n0.03\tB\t2\t1\t2\n",
                    "t.shared: line 3, column 3: numOtus is '2' but the first row of label '0.03' says 3"},
        RefusalCase{"RowShorterThanItsCount", Header + "0.03\tA\t2\t1\n",
                    "t.shared: line 2, column 5: the row has 4 cells, the header row 6"},
        RefusalCase{"OtuTwice", "label\tGroup\tnumOtus\tOtu1\tOtu1\n",
                    "t.shared: line 1, column 5: OTU name 'Otu1' is given twice (first in column 4)"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace moskelt::tables
