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
    table.Samples = {{"A\n\"x\"", {5, 2, 12}, {0, 3, 1}, 19}, {"B", {3}, {2}, 3}, {"", {}, {}, 0}};
    table.TypeNames = {"OTU_1", "", "Otu\t3", "x"};
    table.Notes = {"one note", ""};
    return table;
}

TEST(TableWire, ATableGoesThroughWhole)
{
    const CommunityTable table = TableFromWire(TableToWire(Study()), "t.biom");
    EXPECT_EQ(Summary(table), "A\n\"x\": 5 2 12 | B: 3 | :");
    EXPECT_EQ(table.TypeCount, 4u);
    EXPECT_EQ(table.Samples[0].Types, (std::vector<std::uint32_t>{0, 3, 1}));
    EXPECT_EQ(table.Samples[1].Types, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(table.TypeNames, Study().TypeNames);
    EXPECT_EQ(table.Notes, Study().Notes);

    CommunityTable unnamed = Study();
    unnamed.TypeNames.clear();
    EXPECT_TRUE(TableFromWire(TableToWire(unnamed), "t.biom").TypeNames.empty());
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
    const std::size_t firstCount = whole.find("A\n\"x\"") + 5 + 8;
    std::string zeroCount = whole;
    zeroCount.replace(firstCount, 8, std::string(8, '\0'));
    std::string typePastTable = whole;
    typePastTable[firstCount + 8] = 4; // the first count's type; the table has types 0 to 3
    std::string namesNotOnePerType = whole;
    const std::size_t namesAt = whole.find("OTU_1") - 16; // the names' count, before the first name's length
    namesNotOnePerType[namesAt] = 3;
    const std::string broken = "t.biom: the BIOM 2.1 reader handed back something that is no table";
    for (const std::string& bytes :
         {whole.substr(0, whole.size() - 1), whole + "x", hugeCount, zeroCount, typePastTable, namesNotOnePerType,
          std::string("moskelt refusal 1\n\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 26)})
        EXPECT_EQ(Refusal([&] { TableFromWire(bytes, "t.biom"); }), broken);
}

} // namespace
} // namespace moskelt::tables
