// mothur's .rabund and .sabund read as one sample: both forms, told apart by
// their content, the label choice, and the refusals.
#include "tables/abund_reader.h"
#include "tables/table_reader.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

std::string Fixture(const std::string& name)
{
    return std::string(MOSKELT_TABLE_FIXTURES "/mothur/") + name;
}

std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AbundRead, BothFormsByContentAndByLabel)
{
    const struct {
        const char* File;
        const char* Label;
        const char* Expected;
    } cases[] = {
        {"cutoffs.rabund", "", "unique: 3 2 1 1"},   {"cutoffs.rabund", "0.03", "0.03: 6 1"},
        {"cutoffs.sabund", "", "unique: 1 1 2 3"},   {"cutoffs.sabund", "0.01", "0.01: 1 3 3"},
        {"cutoffs.sabund", "0.03", "0.03: 1 6"},     {"reads.rabund", "0.02", "0.02: 6 2 2 2"},
        {"reads.sabund", "", "unique: 1 1 1 2 2 5"},
    };
    for (const auto& c : cases) {
        TableReadOptions options;
        options.Label = c.Label;
        // By name, and as a stream that has no name: the content decides.
        EXPECT_EQ(Summary(ReadTableFile(Fixture(c.File), options)), c.Expected) << c.File << " " << c.Label;
        std::istringstream in(Text(Fixture(c.File)));
        EXPECT_EQ(Summary(ReadTableStream(in, "-", options)), c.Expected) << "stream " << c.File << " " << c.Label;
    }
}

TEST(AbundRead, NotesTheOtherLabels)
{
    TableReadOptions options;
    options.Label = "0.01";
    const CommunityTable table = ReadTableFile(Fixture("cutoffs.rabund"), options);
    EXPECT_EQ(table.TypeCount, 3u);
    EXPECT_EQ(table.Notes, std::vector<std::string>{"only label '0.01' is read; 2 lines of label 'unique', '0.03' "
                                                    "are left out"});
}

TEST(AbundRead, OneLineLeftOutIsNamedInTheSingular)
{
    std::istringstream in("0.03\t3\t1\t2\t3\nunique\t3\t2\t2\t1\n");
    const CommunityTable table = ReadAbundFile(in, "t.rabund", {}, AbundForm::Rabund);
    EXPECT_EQ(table.Notes, std::vector<std::string>{"only label '0.03' is read; 1 line of label 'unique' is left out"});
}

TEST(AbundRead, OneLineTheContentCannotTellIsTakenByName)
{
    const std::string line = "0.03\t3\t2\t1\t1\n";
    std::istringstream rabund(line);
    EXPECT_EQ(Summary(ReadAbundFile(rabund, "x", {}, AbundForm::Unknown)), "0.03: 2 1 1");
    std::istringstream sabund(line);
    EXPECT_EQ(Summary(ReadAbundFile(sabund, "x.sabund", {}, AbundFormOfName("x.sabund"))), "0.03: 1 1 2 3");
}

TEST(AbundRead, Refusals)
{
    const struct {
        std::string Text;
        std::string Label;
        std::string Message;
    } cases[] = {
        {"unique\t3\t2\t1\n", "", "t.rabund: line 1, column 2: the line gives 3 as its length but holds 2 counts"},
        {"unique\t2\t2\tx\n", "", "t.rabund: line 1, column 4: 'x' is not a count"},
        {"unique\t1\t2\n0.03\t1\t2\n", "0.05",
         "t.rabund: line 2: label '0.05' is not in the file; it holds "
         "'unique', '0.03'"},
        {"unique\t1\t2\nunique\t1\t2\n", "",
         "t.rabund: line 2, column 1: label 'unique' is given twice (first in "
         "line 1)"},
        {"x\t2\t0\t18446744073709551615\n", "", "t.rabund: line 1: the line stands for more than 100000000 OTUs"},
        {"", "", "t.rabund: line 1: the file is empty: it holds no label lines"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Text);
        EXPECT_EQ(Refusal([&] { ReadAbundFile(in, "t.rabund", c.Label); }), c.Message) << c.Text;
    }
}

} // namespace
} // namespace moskelt::tables
