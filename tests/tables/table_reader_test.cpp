// Reading a table of any kind: the kind comes from the content, never the
// name; one community in every format reads the same; files that cannot be read.
#include "tables/table_reader.h"
#include "tests/tables/biom_hdf5_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

std::string Fixture(const char* name)
{
    return std::string(MOSKELT_TABLE_FIXTURES "/") + name;
}

// A copy of a fixture under another name, to show the name plays no part.
std::string CopyAs(const char* fixture, const char* name)
{
    const std::string path = test::TempPath(name);
    std::filesystem::copy_file(Fixture(fixture), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

// The first 4096 bytes of a .rabund line of 5000 OTUs, cut inside a count.
std::string LongAbundLine()
{
    std::string line = "unique\t5000";
    while (line.size() < 4096)
        line += "\t12";
    line.resize(4096);
    return line;
}

TEST(TableKind, ComesFromTheFirstBytes)
{
    const struct {
        const char* Behaviour;
        std::string Start;
        TableKind Expected;
    } cases[] = {
        {"HDF5 signature", std::string("\x89HDF\r\n\x1a\n\0\0", 10), TableKind::BiomHdf5},
        {"JSON object", "{\"id\": null", TableKind::BiomJson},
        {"JSON after a byte-order mark and blank lines", "\xEF\xBB\xBF\n \r\n  {", TableKind::BiomJson},
        {".shared header", "label\tGroup\tnumOtus\tOtu1\n", TableKind::Shared},
        {".shared header after a blank line, any case", "\r\nLABEL\tgroup\tNumOtus\tOtu1", TableKind::Shared},
        {".shared names with commas", "label,Group,numOtus,Otu1\n", TableKind::Delimited},
        {"delimited", "#OTU ID\tA\tB\n", TableKind::Delimited},
        {".shared header counting ASVs", "label\tGroup\tnumASVs\tASV1\n", TableKind::Shared},
        {".shared header counting phylotypes", "label\tGroup\tnumPhylos\tPhylo01\n", TableKind::Shared},
        {".rabund or .sabund line", "0.03\t3\t6\t1\t1\n", TableKind::MothurAbund},
        {".rabund line longer than the bytes looked at", LongAbundLine(), TableKind::MothurAbund},
        {"too short for the length it gives", "0.03\t3\t6\t1\n", TableKind::Delimited},
        {"nothing", "", TableKind::Delimited},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectTableKind(c.Start), c.Expected) << c.Behaviour;
}

TEST(TableFile, OneCommunityReadsTheSameInEveryFormat)
{
    const std::string hdf5 = test::TempPath("community.biom");
    test::WriteBiom2(hdf5, test::FromDense({"OTU1", "OTU2", "OTU3", "OTU4", "OTU5"}, {"A", "B", "C"},
                                           {{5, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 1, 0}, {12, 7, 0}}));
    const TableReadOptions rows{SamplesIn::Rows, 0, {}};
    const struct {
        std::string Path;
        TableReadOptions Options;
    } cases[] = {
        {Fixture("qiime-export.tsv"), {}},
        {Fixture("vegan-rows.csv"), rows},
        {Fixture("semicolons-crlf.csv"), {}},
        {Fixture("study.shared"), {}},
        {Fixture("dense.biom"), {}},
        {Fixture("sparse-data-first.biom"), {}},
        {hdf5, {}},
        // The orientation is the delimited reader's; the other kinds say their own.
        {Fixture("dense.biom"), rows},
        {CopyAs("dense.biom", "json-named.csv"), {}},
        {CopyAs("study.shared", "shared-named.biom"), {}},
        {CopyAs("qiime-export.tsv", "text-named.biom"), {}},
    };
    for (const auto& c : cases) {
        const CommunityTable table = ReadTableFile(c.Path, c.Options);
        EXPECT_EQ(Summary(table), "A: 5 2 12 | B: 3 1 7 | C:") << c.Path;
        EXPECT_EQ(table.TypeCount, 5u) << c.Path;
    }
}

TEST(TableFile, StandardInputHeldInMemoryReadsAsAFileDoes)
{
    std::ifstream file(Fixture("sparse-data-first.biom"));
    std::stringstream in;
    in << file.rdbuf();
    EXPECT_EQ(Summary(ReadTableStream(in, "-", {})), "A: 5 2 12 | B: 3 1 7 | C:");
}

TEST(TableFile, RefusesWhatCannotBeRead)
{
    const std::string folder = test::TempPath("a-folder");
    std::filesystem::create_directories(folder);
    const std::string missing = test::TempPath("no-such-table.csv");
    std::stringstream hdf5(std::string("\x89HDF\r\n\x1a\n", 8) + "rest");
    EXPECT_EQ(Refusal([&] { ReadTableFile(missing, {}); }), missing + ": cannot be read: No such file or directory");
    EXPECT_EQ(Refusal([&] { ReadTableFile(folder, {}); }), folder + ": cannot be read: it is a folder");
    EXPECT_EQ(Refusal([&] { ReadTableStream(hdf5, "-", {}); }),
              "-: a BIOM 2.1 (HDF5) table must be given as a named file");
}

} // namespace
} // namespace moskelt::tables
