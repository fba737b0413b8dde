// The BIOM 2.1 (HDF5) reader on files this test writes with the HDF5 library:
// the ways BIOM files store ids and counts, and the refusals by HDF5 path.
#include "tables/biom_hdf5_reader.h"
#include "tables/hdf5_handle.h"
#include "tests/tables/biom_hdf5_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace moskelt::tables {
namespace {

using test::Biom2Arrays;
using test::Refusal;
using test::Summary;

// A, B and C over five types; C holds nothing.
Biom2Arrays Community()
{
    return test::FromDense({"OTU1", "OTU2", "OTU3", "OTU4", "OTU5"}, {"A", "B", "C"},
                           {{5, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 1, 0}, {12, 7, 0}});
}

std::string WriteToTemp(const Biom2Arrays& arrays, const char* name)
{
    const std::string path = test::TempPath(name);
    test::WriteBiom2(path, arrays);
    return path;
}

TEST(BiomHdf5Read, ReadsEveryWayOfStoringIdsAndCounts)
{
    Biom2Arrays fixedIds = Community();
    fixedIds.FixedLengthIds = true;
    Biom2Arrays integerData = Community();
    integerData.SignedIntegerData = true;
    Biom2Arrays unsortedRows = Community();
    std::swap(unsortedRows.Indices[0], unsortedRows.Indices[2]); // A: rows 4, 2, 0
    std::swap(unsortedRows.Data[0], unsortedRows.Data[2]);
    const struct {
        const char* Behaviour;
        Biom2Arrays Arrays;
        std::string Expected;
    } cases[] = {
        {"variable-length ids, floating-point counts", Community(), "A: 5 2 12 | B: 3 1 7 | C:"},
        {"fixed-length ids", fixedIds, "A: 5 2 12 | B: 3 1 7 | C:"},
        {"whole-number counts", integerData, "A: 5 2 12 | B: 3 1 7 | C:"},
        {"rows out of order", unsortedRows, "A: 12 2 5 | B: 3 1 7 | C:"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteToTemp(c.Arrays, "read.biom");
        const CommunityTable table = ReadBiomHdf5(path, "t.biom");
        EXPECT_EQ(Summary(table), c.Expected) << c.Behaviour;
        EXPECT_EQ(table.TypeCount, 5u) << c.Behaviour;
    }
}

struct RefusalCase {
    const char* Name;
    std::function<void(Biom2Arrays&)> Break;
    std::string Message;

    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class BiomHdf5Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(BiomHdf5Refusal, NamesTheFileAndTheHdf5Path)
{
    Biom2Arrays arrays = Community();
    GetParam().Break(arrays);
    const std::string path = WriteToTemp(arrays, "refused.biom");
    EXPECT_EQ(Refusal([&] { ReadBiomHdf5(path, "t.biom"); }), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BiomHdf5Refusal,
    testing::Values(
        RefusalCase{"NegativeCount", [](Biom2Arrays& a) { a.Data[3] = -3; },
                    "t.biom: /sample/matrix/data[3]: '-3' is negative; counts start at 0 (sample 'B')"},
        RefusalCase{"NegativeWholeNumber",
                    [](Biom2Arrays& a) {
                        a.SignedIntegerData = true;
                        a.Data[0] = -1;
                    },
                    "t.biom: /sample/matrix/data[0]: '-1' is negative; counts start at 0 (sample 'A')"},
        RefusalCase{"FractionalCount", [](Biom2Arrays& a) { a.Data[1] = 2.5; },
                    "t.biom: /sample/matrix/data[1]: '2.5' is not a whole number (sample 'A')"},
        RefusalCase{"RowPastTheTypes", [](Biom2Arrays& a) { a.Indices[4] = 5; },
                    "t.biom: /sample/matrix/indices[4]: row 5 is not one of the 5 types (sample 'B')"},
        RefusalCase{"RowTwiceInASample", [](Biom2Arrays& a) { a.Indices[1] = 0; },
                    "t.biom: /sample/matrix/indices: row 0 is given twice for sample 'A'"},
        RefusalCase{"IndptrPastTheCounts", [](Biom2Arrays& a) { a.Indptr[2] = 9; },
                    "t.biom: /sample/matrix/indptr[2]: 9 does not start sample 2 within the 6 counts"},
        RefusalCase{"IndptrShort", [](Biom2Arrays& a) { a.Indptr.pop_back(); },
                    "t.biom: /sample/matrix/indptr: has 3 elements, not one more than the 3 samples"},
        RefusalCase{"SampleNamedTwice", [](Biom2Arrays& a) { a.SampleIds[2] = a.SampleIds[0]; },
                    "t.biom: /sample/ids[2]: sample name 'A' is given twice (first at [0])"},
        RefusalCase{"ShapeDisagrees", [](Biom2Arrays& a) { a.Shape[1] = 4; },
                    "t.biom: /: the shape attribute says 4 samples, /sample/ids lists 3"},
        RefusalCase{"NoShape", [](Biom2Arrays& a) { a.Shape.clear(); },
                    "t.biom: /: the shape attribute is missing: this is no BIOM 2.1 table"},
        RefusalCase{"NoTypes",
                    [](Biom2Arrays& a) {
                        a = test::FromDense({}, {"A"}, {});
                    },
                    "t.biom: /: the table is empty: the shape attribute gives no types"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BiomHdf5Refusal, SaysWhatIsMissingOrNotHdf5)
{
    const std::string text = test::TempPath("not-hdf5.biom");
    std::ofstream(text) << "OTU,A\nt1,1\n";
    EXPECT_EQ(Refusal([&] { ReadBiomHdf5(text, "t.biom"); }), "t.biom: /: the file cannot be opened as HDF5");

    // A BIOM file's root attributes and groups, but no sample matrix.
    const std::string noMatrix = test::TempPath("no-matrix.biom");
    {
        Biom2Arrays arrays = Community();
        test::WriteBiom2(noMatrix, arrays);
        const QuietHdf5Errors quiet;
        const Hdf5File file(H5Fopen(noMatrix.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
        ASSERT_GE(H5Ldelete(file.Get(), "/sample/matrix", H5P_DEFAULT), 0);
    }
    EXPECT_EQ(Refusal([&] { ReadBiomHdf5(noMatrix, "t.biom"); }),
              "t.biom: /sample/matrix: missing: this is no BIOM 2.1 table");
}

} // namespace
} // namespace moskelt::tables
