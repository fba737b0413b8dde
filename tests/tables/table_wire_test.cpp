// The helper's hand-over form: a table and a refusal go through unchanged, and
// bytes cut short or lengths larger than the bytes are refused, not trusted.
#include "tables/table_wire.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

CommunityTable Study()
{
    CommunityTable table;
    table.TypeCount = 4;
    table.Samples = {{"A\n\"x\"", {5, 2, 12}, {0, 2, 3}, 19}, {"B", {3}, {1}, 3}, {"", {}, {}, 0}};
    table.Notes = {"one note", ""};
    return table;
}

TEST(TableWire, ATableGoesThroughWhole)
{
    const CommunityTable table = TableFromWire(TableToWire(Study()), "t.biom");
    EXPECT_EQ(Summary(table), "A\n\"x\": 5 2 12 | B: 3 | :");
    EXPECT_EQ(table.TypeCount, 4u);
    EXPECT_EQ(table.Samples[0].Types, (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(table.Samples[1].Types, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(table.Notes, Study().Notes);
}

TEST(TableWire, ARefusalBecomesTheSameTableError)
{
    EXPECT_EQ(Refusal([] { TableFromWire(RefusalToWire("t.biom: /sample/ids: holds no text"), "t.biom"); }),
              "t.biom: /sample/ids: holds no text");
}

TEST(TableWire, BrokenBytesAreRefused)
{
    const std::string whole = TableToWire(Study());
    std::string hugeCount = whole;
    hugeCount[16 + 8] = '\xFF'; // the sample count's lowest byte
    std::string zeroCount = whole;
    // After the name: the number of counts, then the first count's type and the count.
    zeroCount.replace(whole.find("A\n\"x\"") + 5 + 8 + 8, 8, std::string(8, '\0'));
    std::string typePastTheTable = whole;
    typePastTheTable[whole.find("A\n\"x\"") + 5 + 8] = '\x04';
    const std::string broken = "t.biom: the BIOM 2.1 reader handed back something that is no table";
    for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole + "x", hugeCount, zeroCount, typePastTheTable,
                                     std::string("moskelt refusal 1\n\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 26)})
        EXPECT_EQ(Refusal([&] { TableFromWire(bytes, "t.biom"); }), broken);
}

} // namespace
} // namespace moskelt::tables
