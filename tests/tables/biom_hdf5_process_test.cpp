// The BIOM 2.1 helper process: a table read through it is the table read in
// place; a helper that crashes, hangs, is missing or hands back garbage ends
// with a message naming the file, never the program that asked.
#include "tables/biom_hdf5_process.h"
#include "tables/biom_hdf5_reader.h"
#include "tests/tables/biom_hdf5_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

namespace moskelt::tables {
namespace {

using namespace std::chrono_literals;
using test::Refusal;
using test::Summary;

// A stand-in for the helper: a shell script that behaves as told.
std::string FakeHelper(const char* name, const std::string& body)
{
    const std::string path = test::TempPath(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(BiomHdf5Process, HandsBackTheTableTheReaderReads)
{
    const std::string path = test::TempPath("community.biom");
    test::WriteBiom2(path, test::FromDense({"OTU1", "OTU2", "OTU3"}, {"A", "B"}, {{5, 0}, {0, 3}, {2, 1}}));
    const CommunityTable table = ReadBiomHdf5InProcess(path, "t.biom", {MOSKELT_BIOM_READER});
    EXPECT_EQ(Summary(table), "A: 5 2 | B: 3 1");
    EXPECT_EQ(table.TypeCount, 3u);
}

TEST(BiomHdf5Process, WritesATableTheReaderReadsBack)
{
    CommunityTable table;
    table.TypeCount = 3;
    table.TypeNames = {"OTU1", "OTU2", "never seen"};
    table.Samples = {{"A", {5, 2}, {1, 0}, 7}, {"B", {3}, {1}, 3}};
    const std::string path = test::TempPath("written.biom");
    WriteBiomHdf5InProcess(path, table, "rarefied", "moskelt tests", {MOSKELT_BIOM_READER});
    const CommunityTable back = ReadBiomHdf5InProcess(path, "t.biom", {MOSKELT_BIOM_READER});
    EXPECT_EQ(Summary(back), "A: 2 5 | B: 3");
    EXPECT_EQ(back.TypeNames, table.TypeNames);

    const std::string nowhere = test::TempPath("no-such-folder") + "/t.biom";
    EXPECT_EQ(Refusal([&] { WriteBiomHdf5InProcess(nowhere, table, "t", "moskelt tests", {MOSKELT_BIOM_READER}); }),
              nowhere + ": cannot be created");
    // A helper that ends before taking the whole table leaves this program running.
    table.Samples[0].Name.assign(std::size_t{1} << 20, 'A');
    const std::string quitter = FakeHelper("quitter", "exit 3");
    EXPECT_EQ(Refusal([&] { WriteBiomHdf5InProcess(path, table, "t", "moskelt tests", {quitter}); }),
              path + ": the BIOM 2.1 writer " + quitter + " ended with status 3");
}

TEST(BiomHdf5Process, HandsBackTheReadersRefusal)
{
    const std::string text = test::TempPath("not-hdf5.biom");
    std::ofstream(text) << "OTU,A\nt1,1\n";
    EXPECT_EQ(Refusal([&] { ReadBiomHdf5InProcess(text, "t.biom", {MOSKELT_BIOM_READER}); }),
              "t.biom: /: the file cannot be opened as HDF5");
}

TEST(BiomHdf5Process, AHelperThatFailsEndsWithAMessage)
{
    const struct {
        const char* Behaviour;
        std::string Body;
        std::string Message;
    } cases[] = {
        {"crash", "kill -SEGV $$",
         "t.biom: the HDF5 library crashed while reading the table (signal 11, Segmentation fault); the file may be "
         "damaged"},
        {"hang after some progress", "printf ..; exec sleep 30",
         "t.biom: the HDF5 library gave no sign of progress for 0.3 s while reading the table and was stopped; the "
         "file may be damaged"},
        {"garbage", "printf 'moskelt table 1\\nxy'",
         "t.biom: the BIOM 2.1 reader handed back something that is no table"},
        {"nothing", "exit 0", "t.biom: the BIOM 2.1 reader handed back something that is no table"},
    };
    for (const auto& c : cases) {
        const std::string helper = FakeHelper("helper.sh", c.Body);
        EXPECT_EQ(Refusal([&] {
                      ReadBiomHdf5InProcess("x.biom", "t.biom", {helper, 300ms});
                  }),
                  c.Message)
            << c.Behaviour;
    }
    const std::string failing = FakeHelper("failing.sh", "exit 3");
    EXPECT_EQ(Refusal([&] {
                  ReadBiomHdf5InProcess("x.biom", "t.biom", {failing, 300ms});
              }),
              "t.biom: the BIOM 2.1 reader " + failing + " ended with status 3");
    const std::string missing = test::TempPath("no-helper");
    EXPECT_EQ(Refusal([&] { ReadBiomHdf5InProcess("x.biom", "t.biom", {missing}); }),
              "t.biom: a BIOM 2.1 (HDF5) table is read by the helper program " + missing
                  + ", which cannot be run: No such file or directory");
}

// Files on which the HDF5 library crashes or hangs (see the fixtures' README):
// the helper ends, the program that asked gets a message naming the file.
TEST(BiomHdf5Process, ADamagedFileThatBreaksTheLibraryEndsWithAMessage)
{
    const struct {
        const char* Name;
        const char* Start;
    } cases[] = {
        {"crash-1.biom", "t.biom: the HDF5 library crashed while reading the table (signal 11"},
        {"crash-2.biom", "t.biom: the HDF5 library crashed while reading the table (signal 11"},
        {"crash-3.biom", "t.biom: the HDF5 library crashed while reading the table (signal 11"},
        {"hang.biom", "t.biom: the HDF5 library gave no sign of progress for 3 s"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(MOSKELT_TABLE_FIXTURES "/damaged-hdf5/") + c.Name;
        const std::string message = Refusal([&] { ReadBiomHdf5InProcess(path, "t.biom", {MOSKELT_BIOM_READER, 3s}); });
        // Another version of the library may refuse the file in its own words instead.
        EXPECT_TRUE(message.starts_with(c.Start) || message.starts_with("t.biom: /")) << c.Name << ": " << message;
    }
    const CommunityTable original = ReadBiomHdf5InProcess(MOSKELT_TABLE_FIXTURES "/damaged-hdf5/original.biom",
                                                          "t.biom", {MOSKELT_BIOM_READER, 3s});
    EXPECT_EQ(Summary(original), "A: 12 2 5 | B: 3 1 7 | C:");
}

// The file made in memory reads back as the table, and nothing is written to
// disk; a stop check that asks to stop ends the helper at once.
TEST(BiomHdf5Process, HandsBackTheFileItMakesInMemory)
{
    CommunityTable table;
    table.TypeCount = 3;
    table.TypeNames = {"OTU1", "OTU2", "never seen"};
    table.Samples = {{"A", {5, 2}, {1, 0}, 7}, {"B", {3}, {1}, 3}};
    BiomReaderProcess helper{MOSKELT_BIOM_READER};
    const std::string bytes = BiomHdf5ImageInProcess("out.biom", table, "rarefied", "moskelt tests", helper);
    const std::string path = test::TempPath("image.biom");
    std::ofstream(path, std::ios::binary) << bytes;
    const CommunityTable back = ReadBiomHdf5InProcess(path, "image.biom", helper);
    EXPECT_EQ(Summary(back), "A: 2 5 | B: 3");
    EXPECT_EQ(back.TypeNames, table.TypeNames);
    EXPECT_FALSE(std::filesystem::exists("out.biom"));

    struct Stopped {};
    helper.Stop = [] { throw Stopped{}; };
    bool stopped = false;
    try {
        BiomHdf5ImageInProcess("out.biom", table, "rarefied", "moskelt tests", helper);
    } catch (const Stopped&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    // The helper was ended and waited for: this process has no child left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
} // namespace moskelt::tables
