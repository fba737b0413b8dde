// Trailing columns of observation metadata in a table with the types in rows:
// left out with one note, as biom-format's TSV export and QIIME 2 write them.
#include "tables/delimited_reader.h"
#include "tables/table_reader.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

TEST(MetadataColumns, BiomConvertWithTaxonomy)
{
    // Written by `biom convert --to-tsv --header-key taxonomy` (make-fixtures.sh beside it).
    const CommunityTable table = ReadTableFile(MOSKELT_TABLE_FIXTURES "/biom-tsv/taxonomy.tsv", {});
    EXPECT_EQ(Summary(table), "A: 5 12 | B: 2 3");
    EXPECT_EQ(table.TypeNames, (std::vector<std::string>{"OTU1", "OTU2", "OTU3"}));
    EXPECT_EQ(table.Notes, std::vector<std::string>{"column 'taxonomy' holds no counts and is left out"});
}

TEST(MetadataColumns, ByNameOrByTextInTheFirstRow)
{
    const struct {
        const char* Behaviour;
        const char* Text;
        const char* Expected;
        const char* Note;
    } cases[] = {
        {"QIIME 2's two columns, any case",
         "id\tA\tB\tTaxon\tCONFIDENCE\nf1\t1\t0\tk__Bacteria\t0.99\nf2\t0\t4\t\t0.7\n", "A: 1 | B: 4",
         "columns 'Taxon', 'CONFIDENCE' hold no counts and are left out"},
        {"a named column whose first cell is empty", "id\tA\ttaxonomy\nf1\t3\t\n", "A: 3",
         "column 'taxonomy' holds no counts and is left out"},
        {"any name, text all the way down", "id\tA\tB\tkingdom\nf1\t1\t2\tBacteria\nf2\t1\t2\t\nf3\t1\t2\tArchaea\n",
         "A: 1 1 1 | B: 2 2 2", "column 'kingdom' holds no counts and is left out"},
        {"no metadata", "id\tA\tB\nf1\t1\t2\n", "A: 1 | B: 2", nullptr},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        const CommunityTable table = ReadDelimitedTable(in, "t.tsv", {SamplesIn::Columns, 0, {}, true});
        EXPECT_EQ(Summary(table), c.Expected) << c.Behaviour;
        EXPECT_EQ(table.Notes, c.Note ? std::vector<std::string>{c.Note} : std::vector<std::string>{}) << c.Behaviour;
    }
}

TEST(MetadataColumns, ASampleColumnStaysACountColumn)
{
    const struct {
        const char* Behaviour;
        const char* Text;
        const char* Message;
    } cases[] = {
        // Text first seen after the first row is a fault in a sample, as before.
        {"text in a later row", "id\tA\tB\nf1\t1\t2\nf2\t1\tx\n",
         "t.tsv: line 3, column 3: 'x' is not a count (sample 'B')"},
        // A number that is no count is not metadata: the sample is refused.
        {"a fraction in the first row", "id\tA\tB\nf1\t1\t2.5\n",
         "t.tsv: line 2, column 3: '2.5' is not a whole number (sample 'B')"},
        // A sample whose first cell is a typo or a missing value is no metadata.
        {"a typo in the first row, counts below", "id,A,B\nf1,1,x\nf2,1,2\n",
         "t.tsv: line 2, column 3: 'x' is not a count (sample 'B')"},
        {"a typo in the first row, a count in the last", "id,A,B\nf1,1,x\nf2,1,y\nf3,1,\nf4,1,5\n",
         "t.tsv: line 2, column 3: 'x' is not a count (sample 'B')"},
        {"a missing value in the first row", "id,A,B\nf1,1,NA\nf2,1,2\n",
         "t.tsv: line 2, column 3: 'NA' is not a count (sample 'B')"},
        {"a missing value in a text column", "id,A,B\nf1,1,x\nf2,1,NaN\n",
         "t.tsv: line 2, column 3: 'x' is not a count (sample 'B')"},
        // The first sample always stays.
        {"text in every column", "id\tA\nf1\tx\n", "t.tsv: line 2, column 2: 'x' is not a count (sample 'A')"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        EXPECT_EQ(Refusal([&] { ReadDelimitedTable(in, "t.tsv", {}); }), c.Message) << c.Behaviour;
    }
}

} // namespace
} // namespace moskelt::tables
