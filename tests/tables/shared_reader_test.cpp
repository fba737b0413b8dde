// mothur's .shared reader: the first label's rows, the note on the others,
// and its refusals.
#include "tables/shared_reader.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

CommunityTable Read(const std::string& text)
{
    std::istringstream in(text);
    return ReadSharedTable(in, "t.shared");
}

const std::string Header = "label\tGroup\tnumOtus\tOtu1\tOtu2\tOtu3\n";

TEST(SharedRead, ReadsTheFirstLabelAndNotesTheOthers)
{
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

struct RefusalCase {
    const char* Name;
    std::string Text;
    std::string Message;

    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class SharedRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SharedRefusal, NamesTheFileLineAndColumn)
{
    EXPECT_EQ(Refusal([] { Read(GetParam().Text); }), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SharedRefusal,
    testing::Values(
        RefusalCase{"NotASharedHeader", "label\tgroup\tOtu1\n", "t.shared: line 1: the header row does not start with "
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
        RefusalCase{"OtuTwice", "label\tGroup\tnumOtus\tOtu1\tOtu1\n",
                    "t.shared: line 1, column 5: OTU name 'Otu1' is given twice (first in column 4)"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace moskelt::tables
