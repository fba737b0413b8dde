// The table writers: each format read back by Moskelt's own readers, and by
// the field's tools (biom-format in Python, read.csv and vegan in R) where
// they are installed; the format a file name asks for.
#include "tables/biom_hdf5_writer.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace moskelt::tables {
namespace {

using test::Summary;
using test::TempPath;

// Names a delimited file must quote, a type no sample holds, a sample without
// isolates, counts stored out of type order.
CommunityTable Written()
{
    CommunityTable table;
    table.TypeCount = 4;
    table.TypeNames = {"OTU1", "k__Bacteria; p__Firmicutes", "never seen", "OTU \"4\""};
    const auto add = [&](std::string name, std::vector<std::uint64_t> counts, std::vector<std::uint32_t> types) {
        Sample& sample = table.Samples.emplace_back();
        sample.Name = std::move(name);
        sample.Counts = std::move(counts);
        sample.Types = std::move(types);
        for (const std::uint64_t count : sample.Counts)
            sample.Total += count;
    };
    add("A", {5, 2, 12}, {0, 1, 3});
    add("B,1", {7, 3}, {3, 0});
    add("C", {}, {});
    return table;
}

// The same table as Summary shows it once read back in type order.
constexpr const char* ReadBack = "A: 5 2 12 | B,1: 3 7 | C:";

void WriteAs(const std::string& path, const CommunityTable& table, SamplesIn orientation)
{
    const std::optional<TableFormat> format = TableFormatOfName(path);
    ASSERT_TRUE(format) << path;
    if (*format == TableFormat::BiomHdf5) {
        WriteBiomHdf5(path, table, "rarefied", "moskelt tests");
        return;
    }
    std::ofstream out(path, std::ios::binary);
    if (*format == TableFormat::BiomJson)
        WriteBiomJson(out, table, "rarefied", "moskelt tests");
    else
        WriteDelimitedTable(out, table, *format == TableFormat::Csv ? ',' : '\t', orientation);
    ASSERT_TRUE(out.flush()) << path;
}

TEST(TableWriter, EveryFormatReadsBackTheSame)
{
    const CommunityTable table = Written();
    const struct {
        const char* Name;
        SamplesIn Orientation;
    } cases[] = {
        {"rows.csv", SamplesIn::Rows},       {"columns.csv", SamplesIn::Columns}, {"rows.tsv", SamplesIn::Rows},
        {"columns.tsv", SamplesIn::Columns}, {"table.json", SamplesIn::Columns},  {"table.biom", SamplesIn::Columns},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(c.Name);
        WriteAs(path, table, c.Orientation);
        TableReadOptions options;
        options.Orientation = c.Orientation;
        const CommunityTable back = ReadTableFile(path, options, {MOSKELT_BIOM_READER});
        EXPECT_EQ(Summary(back), ReadBack) << c.Name;
        EXPECT_EQ(back.TypeCount, 4u) << c.Name;
        EXPECT_EQ(back.TypeNames, table.TypeNames) << c.Name;
        EXPECT_TRUE(back.Notes.empty()) << c.Name;
    }
}

TEST(TableWriter, FormatFromTheName)
{
    const struct {
        const char* Path;
        std::optional<TableFormat> Format;
    } cases[] = {
        {"out.csv", TableFormat::Csv},   {"OUT.CSV", TableFormat::Csv},     {"a.tsv", TableFormat::Tsv},
        {"a.txt", TableFormat::Tsv},     {"a.json", TableFormat::BiomJson}, {"a.biom", TableFormat::BiomHdf5},
        {"a.h5", TableFormat::BiomHdf5}, {"a.hdf5", TableFormat::BiomHdf5}, {"a.svg", std::nullopt},
        {"dir.csv/table", std::nullopt}, {"noextension", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableFormatOfName(c.Path), c.Format) << c.Path;
}

// What a command prints on standard output; nothing when it fails.
std::optional<std::string> Output(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe)
        return std::nullopt;
    std::string text;
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), got);
    if (pclose(pipe.release()) != 0)
        return std::nullopt;
    return text;
}

std::string Peers(const char* name)
{
    return std::string(MOSKELT_TABLE_PEERS "/") + name;
}

TEST(TableWriter, BiomFormatLoadsTheBiomAndTsvFiles)
{
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (python.empty() && Output(std::string(candidate) + " -c 'import biom'"))
            python = candidate;
    if (python.empty())
        GTEST_SKIP() << "biom-format for Python is not installed";
    const CommunityTable table = Written();
    std::string command = python + " " + Peers("biom_load.py");
    for (const char* name : {"table.json", "table.biom", "columns.tsv"}) {
        const std::string path = TempPath(name);
        WriteAs(path, table, SamplesIn::Columns);
        command += " " + path;
    }
    const std::string expected = "OTU1 k__Bacteria; p__Firmicutes never seen OTU \"4\"; A=19/3 B,1=10/2 C=0/0\n";
    EXPECT_EQ(Output(command), expected + expected + expected);
}

TEST(TableWriter, ReadCsvAndVeganReadTheCsvFile)
{
    if (!Output("Rscript -e 'suppressPackageStartupMessages(library(vegan))'"))
        GTEST_SKIP() << "R with vegan is not installed";
    const std::string path = TempPath("rows.csv");
    WriteAs(path, Written(), SamplesIn::Rows);
    EXPECT_EQ(Output("Rscript " + Peers("vegan_read.R") + " " + path),
              "OTU1 k__Bacteria; p__Firmicutes never seen OTU \"4\"; A=19/3 B,1=10/2 C=0/0\n");
}

} // namespace
} // namespace moskelt::tables
