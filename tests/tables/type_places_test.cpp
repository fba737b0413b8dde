// Each count keeps the place of its type in the table's type order, whichever
// reader read it: incidence across samples rests on it.
#include "tables/biom_json_reader.h"
#include "tables/delimited_reader.h"
#include "tables/shared_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace moskelt::tables {
namespace {

// Types t0 .. t3; sample A holds t1 and t3, B holds t0 and t2, C nothing.
const std::vector<std::vector<std::uint32_t>> Expected = {{1, 3}, {0, 2}, {}};

TEST(TypePlaces, AreKeptByEveryReader)
{
    struct Case {
        const char* reader;
        std::function<CommunityTable(std::istream&)> read;
        std::string text;
    };
    const Case cases[] = {
        {"delimited, samples in columns",
         [](std::istream& in) {
             return ReadDelimitedTable(in, "t.tsv", {SamplesIn::Columns, '\t', {}});
         },
         "id\tA\tB\tC\nt0\t0\t4\t0\nt1\t2\t0\t0\nt2\t0\t1\t0\nt3\t7\t0\t0\n"},
        {"delimited, samples in rows",
         [](std::istream& in) {
             return ReadDelimitedTable(in, "t.csv", {SamplesIn::Rows, ',', {}});
         },
         "id,t0,t1,t2,t3\nA,0,2,0,7\nB,4,0,1,0\nC,0,0,0,0\n"},
        {"mothur .shared", [](std::istream& in) { return ReadSharedTable(in, "t.shared"); },
         "label\tGroup\tnumOtus\tt0\tt1\tt2\tt3\n0.03\tA\t4\t0\t2\t0\t7\n0.03\tB\t4\t4\t0\t1\t0\n"
         "0.03\tC\t4\t0\t0\t0\t0\n"},
        {"BIOM 1.0, sparse", [](std::istream& in) { return ReadBiomJson(in, "t.biom"); },
         R"({"id":"x","format":"Biological Observation Matrix 1.0.0","type":"OTU table","matrix_type":"sparse",)"
         R"("shape":[4,3],"rows":[{"id":"t0"},{"id":"t1"},{"id":"t2"},{"id":"t3"}],)"
         R"("columns":[{"id":"A"},{"id":"B"},{"id":"C"}],"data":[[3,0,7],[0,1,4],[2,1,1],[1,0,2]]})"},
        {"BIOM 1.0, dense", [](std::istream& in) { return ReadBiomJson(in, "t.biom"); },
         R"({"id":"x","format":"Biological Observation Matrix 1.0.0","type":"OTU table","matrix_type":"dense",)"
         R"("shape":[4,3],"rows":[{"id":"t0"},{"id":"t1"},{"id":"t2"},{"id":"t3"}],)"
         R"("columns":[{"id":"A"},{"id":"B"},{"id":"C"}],"data":[[0,4,0],[2,0,0],[0,1,0],[7,0,0]]})"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        const CommunityTable table = c.read(in);
        ASSERT_EQ(table.Samples.size(), Expected.size()) << c.reader;
        EXPECT_EQ(table.TypeCount, 4u) << c.reader;
        for (std::size_t s = 0; s < Expected.size(); ++s)
            EXPECT_EQ(table.Samples[s].Types, Expected[s]) << c.reader << ", sample " << s;
    }
}

} // namespace
} // namespace moskelt::tables
