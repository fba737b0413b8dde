// The BIOM 2.1 (HDF5) reader on files this test writes with the HDF5 library:
// the ways BIOM files store ids and counts, and the refusals by HDF5 path.
#include "tables/biom_hdf5_reader.h"
#include "tables/hdf5_handle.h"
#include "tests/tables/biom_hdf5_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
    testing::Values(RefusalCase{"NegativeCount", [](Biom2Arrays& a) { a.Data[3] = -3; },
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
                    RefusalCase{"NoTypes", [](Biom2Arrays& a) { a = test::FromDense({}, {"A"}, {}); },
                                "t.biom: /: the table is empty: the shape attribute gives no types"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The fuzzer reads files made in memory; they read as the same file on disk.
TEST(BiomHdf5Read, AFileInMemoryReadsAsOnDisk)
{
    EXPECT_EQ(Summary(ReadBiomHdf5Image(test::Biom2Image(Community()), "t.biom")), "A: 5 2 12 | B: 3 1 7 | C:");
    EXPECT_EQ(Refusal([] { ReadBiomHdf5Image("OTU,A\nt1,1\n", "t.biom"); }),
              "t.biom: /: the file cannot be opened as HDF5");
}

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

// Replaces a dataset of a written file by one of fileType declaring `declared`
// elements, of which only the first values.size() are written: the rest is
// never stored, as in a file that declares more than it holds.
template <typename T>
void Redeclare(const std::string& path, const char* name, hid_t fileType, hid_t memoryType, hsize_t declared,
               const std::vector<T>& values)
{
    const QuietHdf5Errors quiet;
    const Hdf5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    ASSERT_GE(H5Ldelete(file.Get(), name, H5P_DEFAULT), 0) << name;
    const Hdf5Space space(H5Screate_simple(1, &declared, nullptr));
    const Hdf5PropertyList layout(H5Pcreate(H5P_DATASET_CREATE));
    const hsize_t chunk = std::min<hsize_t>(declared, 1024);
    ASSERT_GE(H5Pset_chunk(layout.Get(), 1, &chunk), 0);
    const Hdf5Dataset dataset(
        H5Dcreate2(file.Get(), name, fileType, space.Get(), H5P_DEFAULT, layout.Get(), H5P_DEFAULT));
    ASSERT_TRUE(dataset.Valid()) << name;
    if (values.empty())
        return;
    hsize_t count = values.size();
    const hsize_t start = 0;
    const Hdf5Space memorySpace(H5Screate_simple(1, &count, nullptr));
    const Hdf5Space fileSpace(H5Dget_space(dataset.Get()));
    ASSERT_GE(H5Sselect_hyperslab(fileSpace.Get(), H5S_SELECT_SET, &start, nullptr, &count, nullptr), 0);
    ASSERT_GE(H5Dwrite(dataset.Get(), memoryType, memorySpace.Get(), fileSpace.Get(), H5P_DEFAULT, values.data()), 0);
}

// Fixed-length ids of the given width, none of them written.
void WideUnwrittenIds(const std::string& path, std::size_t width, hsize_t count)
{
    const QuietHdf5Errors quiet;
    const Hdf5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    ASSERT_GE(H5Ldelete(file.Get(), "/sample/ids", H5P_DEFAULT), 0);
    const Hdf5Type type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type.Get(), width);
    const Hdf5Space space(H5Screate_simple(1, &count, nullptr));
    const Hdf5PropertyList layout(H5Pcreate(H5P_DATASET_CREATE));
    const hsize_t chunk = 1;
    ASSERT_GE(H5Pset_chunk(layout.Get(), 1, &chunk), 0);
    ASSERT_TRUE(Hdf5Dataset(H5Dcreate2(file.Get(), "/sample/ids", type.Get(), space.Get(), H5P_DEFAULT, layout.Get(),
                                       H5P_DEFAULT))
                    .Valid());
}

void SetShape(const std::string& path, std::int64_t types, std::int64_t samples)
{
    const QuietHdf5Errors quiet;
    const Hdf5File file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
    const Hdf5Attribute shape(H5Aopen(file.Get(), "shape", H5P_DEFAULT));
    const std::int64_t values[] = {types, samples};
    ASSERT_GE(H5Awrite(shape.Get(), H5T_NATIVE_INT64, values), 0);
}

// Sizes a file declares but does not hold are refused before they are read,
// so that memory and time follow what the file holds.
TEST(BiomHdf5Refusal, DeclaredSizesAreCheckedBeforeReading)
{
    constexpr hsize_t Many = 50'000'000;
    const std::vector<std::int64_t> none;
    const struct {
        const char* Behaviour;
        std::function<void(const std::string&)> Declare;
        std::string Message;
    } cases[] = {
        {"a sample with more counts than types",
         [&](const std::string& path) {
             const std::vector<std::int64_t> starts = {0, std::int64_t{Many}, std::int64_t{Many}, std::int64_t{Many}};
             Redeclare(path, "/sample/matrix/indptr", H5T_STD_I64LE, H5T_NATIVE_INT64, 4, starts);
             Redeclare(path, "/sample/matrix/indices", H5T_STD_I32LE, H5T_NATIVE_INT64, Many, none);
             Redeclare(path, "/sample/matrix/data", H5T_IEEE_F64LE, H5T_NATIVE_INT64, Many, none);
         },
         "t.biom: /sample/matrix/indptr[1]: sample 'A' has 50000000 counts, more than the 5 types"},
        {"ids that were never written",
         [&](const std::string& path) {
             SetShape(path, 5, std::int64_t{Many / 5});
             WideUnwrittenIds(path, 8, Many / 5);
             Redeclare(path, "/sample/matrix/indptr", H5T_STD_I64LE, H5T_NATIVE_INT64, Many / 5 + 1, none);
         },
         "t.biom: /sample/ids[0]: the sample has no name"},
        {"more ids than sample starts, before the ids are read",
         [&](const std::string& path) {
             SetShape(path, 5, std::int64_t{Many / 5});
             WideUnwrittenIds(path, 8, Many / 5);
         },
         "t.biom: /sample/matrix/indptr: has 4 elements, not one more than the 10000000 samples"},
        {"an id a quarter of a GiB wide",
         [&](const std::string& path) { WideUnwrittenIds(path, std::size_t{1} << 28, 3); },
         "t.biom: /sample/ids: the ids are stored 268435456 bytes wide; at most 65536 are read"},
        {"counts wider than 8 bytes",
         [&](const std::string& path) {
             const std::vector<long double> counts = {5, 2, 12, 3, 1, 7};
             Redeclare(path, "/sample/matrix/data", H5T_NATIVE_LDOUBLE, H5T_NATIVE_LDOUBLE, 6, counts);
         },
         "t.biom: /sample/matrix/data: holds numbers 16 bytes wide; at most 8 are read"},
        {"a row index past 2^63, not clipped",
         [&](const std::string& path) {
             const std::vector<std::uint64_t> rows = {UINT64_MAX, 2, 4, 1, 3, 4};
             Redeclare(path, "/sample/matrix/indices", H5T_STD_U64LE, H5T_NATIVE_UINT64, 6, rows);
         },
         "t.biom: /sample/matrix/indices[0]: row 18446744073709551615 is not one of the 5 types (sample 'A')"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteToTemp(Community(), "declared.biom");
        c.Declare(path);
        EXPECT_EQ(Refusal([&] { ReadBiomHdf5(path, "t.biom"); }), c.Message) << c.Behaviour;
    }
}

} // namespace
} // namespace moskelt::tables
