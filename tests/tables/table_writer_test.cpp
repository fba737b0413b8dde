// The table writers: each format read back by Moskelt's own readers, and by
// the field's tools (biom-format in Python, read.csv and vegan in R) where
// they are installed; the format a file name asks for.
#include "tables/biom_hdf5_writer.h"
#include "tables/delimited_text.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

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

// The bytes of the delimited writers, whole and streamed: quoting, runs of
// zeros around counts stored out of type order, and a table large enough for
// its rows to be written on several threads, against the simple loop.
TEST(TableWriter, DelimitedTextWholeAndStreamed)
{
    const auto streamed = [](const CommunityTable& table, char delimiter, SamplesIn orientation) {
        std::ostringstream out;
        WriteDelimitedTable(out, table, delimiter, orientation);
        return out.str();
    };
    const auto whole = [](const CommunityTable& table, char delimiter, SamplesIn orientation) {
        return std::string(DelimitedTableText(table, delimiter, orientation).View());
    };
    const CommunityTable table = Written();
    const struct {
        char Delimiter;
        SamplesIn Orientation;
        const char* Expected;
    } cases[] = {
        {',', SamplesIn::Columns,
         "#OTU ID,A,\"B,1\",C\nOTU1,5,3,0\nk__Bacteria; p__Firmicutes,2,0,0\nnever seen,0,0,0\n\"OTU "
         "\"\"4\"\"\",12,7,0\n"},
        {'\t', SamplesIn::Rows,
         "\"\"\tOTU1\tk__Bacteria; p__Firmicutes\tnever seen\tOTU "
         "\"4\"\nA\t5\t2\t0\t12\nB,1\t3\t0\t0\t7\nC\t0\t0\t0\t0\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whole(table, c.Delimiter, c.Orientation), c.Expected);
        EXPECT_EQ(streamed(table, c.Delimiter, c.Orientation), c.Expected);
    }

    // Several megabytes: a count in every seventh cell, the rest 0.
    CommunityTable large;
    large.TypeCount = 3000;
    for (std::uint32_t s = 0; s < 400; ++s) {
        Sample& sample = large.Samples.emplace_back();
        sample.Name = "s" + std::to_string(s);
        for (std::uint32_t t = s % 7; t < large.TypeCount; t += 7) {
            sample.Types.push_back(t);
            sample.Counts.push_back(std::uint64_t{1} << ((s + t) % 64));
        }
    }
    for (const SamplesIn orientation : {SamplesIn::Columns, SamplesIn::Rows}) {
        std::string simple = orientation == SamplesIn::Columns ? "#OTU ID" : "\"\"";
        const std::size_t columns = orientation == SamplesIn::Columns ? large.Samples.size() : large.TypeCount;
        const std::size_t rows = orientation == SamplesIn::Columns ? large.TypeCount : large.Samples.size();
        for (std::size_t c = 0; c < columns; ++c)
            simple += "," + (orientation == SamplesIn::Columns ? large.Samples[c].Name : std::to_string(c + 1));
        simple += '\n';
        for (std::size_t r = 0; r < rows; ++r) {
            simple += orientation == SamplesIn::Columns ? std::to_string(r + 1) : large.Samples[r].Name;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::size_t s = orientation == SamplesIn::Columns ? c : r;
                const std::size_t t = orientation == SamplesIn::Columns ? r : c;
                simple += ',';
                simple += t % 7 == s % 7 ? std::to_string(std::uint64_t{1} << ((s + t) % 64)) : "0";
            }
            simple += '\n';
        }
        ASSERT_GT(simple.size(), std::size_t{2} << 20);
        EXPECT_TRUE(whole(large, ',', orientation) == simple);
        EXPECT_TRUE(streamed(large, ',', orientation) == simple);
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
