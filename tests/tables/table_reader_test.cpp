// Reading a table of any kind: the kind comes from the content, never the
// name; one community in every format reads the same; files that cannot be read.
#include "tables/gzip_input.h"
#include "tables/table_reader.h"
#include "tests/tables/biom_hdf5_writer.h"
#include "tests/tables/table_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

namespace moskelt::tables {
namespace {

using test::Refusal;
using test::Summary;

std::string Fixture(const char* name)
{
    // Path of a fixture under the folder named by MOSKELT_TABLE_FIXTURES.
    return std::string(MOSKELT_TABLE_FIXTURES "/") + name;
}

// A copy of a fixture under another name, to show the name plays no part.
std::string CopyAs(const char* fixture, const char* name)
{
    const std::string path = test::TempPath(name);
    // TempPath keeps the copy to this test, and overwrite_existing lets a rerun replace an earlier
    // copy.
    std::filesystem::copy_file(Fixture(fixture), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

// The first 4096 bytes of a .rabund line of 5000 OTUs, cut inside a count.
std::string LongAbundLine()
{
    // The start is 11 characters and claims 5000 counts. Pieces of 3 are added until the size
    // reaches 4096, which takes 1362 pieces and 4097 characters. The cut then drops the final 2,
    // leaving the line ending in a tab and 1.
    std::string line = "unique\t5000";
    while (line.size() < 4096)
        line += "\t12";
    line.resize(4096);
    return line;
}

TEST(TableKind, ComesFromTheFirstBytes)
{
    // Byte strings with zero bytes are built with explicit lengths so the zeros are kept. A
    // .shared file is told by a tab-separated header of label, group and a count word (numOtus,
    // numASVs or numPhylos) in any case, even after blank lines; the same names with commas read
    // as delimited. A .rabund or .sabund line must hold as many values as it gives: one too few
    // falls to delimited, as empty input does, while a line cut at the bytes looked at still
    // counts.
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
    // The same community as a BIOM 2.1 file: each matrix row is an OTU and each column a sample. A
    // therefore holds 5, 2 and 12 from OTU1, OTU3 and OTU5, and C holds nothing.
    test::WriteBiom2(hdf5, test::FromDense({"OTU1", "OTU2", "OTU3", "OTU4", "OTU5"}, {"A", "B", "C"},
                                           {{5, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 1, 0}, {12, 7, 0}}));
    // Samples in rows, as the vegan-style file holds them.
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
    // Whatever the format, orientation option or file name, every case must give the same counts
    // and five types; C, with no counts, still appears.
    for (const auto& c : cases) {
        const CommunityTable table = ReadTableFile(c.Path, c.Options, {MOSKELT_BIOM_READER});
        EXPECT_EQ(Summary(table), "A: 5 2 12 | B: 3 1 7 | C:") << c.Path;
        EXPECT_EQ(table.TypeCount, 5u) << c.Path;
    }
}

TEST(TableFile, StandardInputHeldInMemoryReadsAsAFileDoes)
{
    // The file is copied into memory and read under the name "-", with no path to reopen.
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
    // An HDF5 signature followed by other bytes: known from its start, then refused because it
    // arrives as a stream.
    std::stringstream hdf5(std::string("\x89HDF\r\n\x1a\n", 8) + "rest");
    EXPECT_EQ(Refusal([&] { ReadTableFile(missing, {}); }), missing + ": cannot be read: No such file or directory");
    EXPECT_EQ(Refusal([&] { ReadTableFile(folder, {}); }), folder + ": cannot be read: it is a folder");
    EXPECT_EQ(Refusal([&] { ReadTableStream(hdf5, "-", {}); }),
              "-: a BIOM 2.1 (HDF5) table must be given as a file, not through a pipe");
}

std::string WriteTemp(const char* name, const std::string& bytes)
{
    const std::string path = test::TempPath(name);
    // Binary mode keeps the bytes as given, gzip data included.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The bytes of path, compressed with gzip; each part of cuts (offsets in the
// file) becomes a member of its own, as `cat a.gz b.gz` joins them.
std::string Gzipped(const std::string& bytes, std::vector<std::size_t> cuts = {})
{
    // The end of the bytes closes the last member, so cuts must rise and stay within the bytes.
    // Gzipped(tsv, {10}) makes two members: bytes 0 to 10, then 10 to the end.
    cuts.push_back(bytes.size());
    std::string packed;
    std::size_t from = 0;
    for (const std::size_t to : cuts) {
        z_stream stream{};
        // Level 9; adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of
        // its own.
        EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        // deflateBound gives the most the input can grow to, so one deflate call with Z_FINISH
        // ends the member, which Z_STREAM_END confirms.
        std::string out(deflateBound(&stream, to - from), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + from));
        stream.avail_in = static_cast<uInt>(to - from);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        // Trim the buffer to what was written.
        out.resize(stream.total_out);
        deflateEnd(&stream);
        packed += out;
        from = to;
    }
    return packed;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// gzip is unpacked whatever the file is called, and the kind still comes
// from the (unpacked) content.
TEST(TableFile, GzipIsReadAsTheTableItHolds)
{
    const std::string hdf5 = test::TempPath("community.biom");
    test::WriteBiom2(hdf5, test::FromDense({"OTU1", "OTU2", "OTU3", "OTU4", "OTU5"}, {"A", "B", "C"},
                                           {{5, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 1, 0}, {12, 7, 0}}));
    const std::string tsv = FileBytes(Fixture("qiime-export.tsv"));
    // The names take no part: one has no ending, one ends in .txt yet holds a .shared file, and
    // the HDF5 file is compressed like the rest.
    const struct {
        const char* Behaviour;
        std::string Path;
    } cases[] = {
        {"delimited, no ending", WriteTemp("packed", Gzipped(tsv))},
        {"delimited, in two members", WriteTemp("two-members.csv.gz", Gzipped(tsv, {10}))},
        {"BIOM 1.0", WriteTemp("dense.biom.gz", Gzipped(FileBytes(Fixture("dense.biom"))))},
        {"BIOM 2.1, through a temporary file", WriteTemp("hdf5.gz", Gzipped(FileBytes(hdf5)))},
        {".shared", WriteTemp("study.txt", Gzipped(FileBytes(Fixture("study.shared"))))},
    };
    for (const auto& c : cases) {
        const CommunityTable table = ReadTableFile(c.Path, {}, {MOSKELT_BIOM_READER});
        EXPECT_EQ(Summary(table), "A: 5 2 12 | B: 3 1 7 | C:") << c.Behaviour;
        EXPECT_EQ(table.TypeCount, 5u) << c.Behaviour;
    }
    // Standard input and pipes are held in memory, then unpacked as they are read.
    std::stringstream in(Gzipped(tsv));
    // Read under the name "-", the stream must give what the files gave.
    EXPECT_EQ(Summary(ReadTableStream(in, "-", {})), "A: 5 2 12 | B: 3 1 7 | C:");
}

TEST(TableFile, RefusesGzipThatIsDamagedOrTooLarge)
{
    // The third line holds 'x' in sample A's column, where a count goes.
    const std::string packed = Gzipped("OTU,A\nt1,4\nt2,x\n");
    // Dropping the last 6 bytes cuts into the 8-byte gzip trailer, so the data ends early.
    const std::string cut = WriteTemp("cut.csv.gz", packed.substr(0, packed.size() - 6));
    const std::string fault = WriteTemp("fault.csv.gz", packed);
    EXPECT_EQ(Refusal([&] { ReadTableFile(cut, {}); }), cut + ": the gzip data ends early: the file is cut short");
    // A fault inside is placed in the unpacked text.
    EXPECT_EQ(Refusal([&] { ReadTableFile(fault, {}); }),
              fault + ": line 3, column 2: 'x' is not a count (sample 'A')");

    // 3 MiB of one line unpack from a few kilobytes: the bound stops them.
    std::string bomb = Gzipped("OTU,A\n" + std::string(std::size_t{3} << 20, '0'));
    std::stringstream in(bomb);
    // The buffer unpacks from the stream with a bound of 1 << 20 bytes, 1 MiB, a third of what the
    // data unpacks to.
    GzipStreamBuf buffer(StreamSource(in, "bomb.gz"), "bomb.gz", std::size_t{1} << 20);
    std::istream text(&buffer);
    std::string line;
    // Draining through std::istream stops at the bound without the error reaching the test;
    // Rethrow then raises the refusal the buffer kept.
    while (std::getline(text, line)) {
    }
    EXPECT_EQ(Refusal([&] { buffer.Rethrow(); }),
              "bomb.gz: unpacked, the gzip data holds more than 1 MiB, the most a compressed input may hold; unpack it "
              "first (gunzip)");
}

TEST(TableFile, SaysWhatAFileIsWhenItIsNoTable)
{
    // Each byte string gives its length so its zero bytes are kept; the messages below name what
    // each start is.
    const std::string qza = WriteTemp("table.qza", std::string("PK\x03\x04\x14\0\0\0", 8));
    const std::string utf16 = WriteTemp("u16.tsv", std::string("\xFF\xFEO\0T\0U\0\t\0A\0", 12));
    const std::string array = WriteTemp("array.csv", "[{\"id\": 1}]");
    // Two samples whose every count is 0 parse as a table but are refused as holding no isolates.
    const std::string empty = WriteTemp("empty.csv", "OTU,A,B\nt1,0,0\nt2,0,0\n");
    EXPECT_EQ(Refusal([&] { ReadTableFile(qza, {}); }),
              qza
                  + ": the file is a zip archive, such as a QIIME 2 artifact (.qza), not a table; export the table "
                    "from it first (qiime tools export --input-path FILE.qza --output-path exported), then give the "
                    "feature-table.biom it writes");
    EXPECT_EQ(Refusal([&] { ReadTableFile(utf16, {}); }),
              utf16
                  + ": the file is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as UTF-8 (a "
                    "spreadsheet's \"CSV UTF-8\")");
    EXPECT_EQ(Refusal([&] { ReadTableFile(array, {}); }),
              array + ": line 1, column 1: not a BIOM table: the JSON is an array, not an object");
    EXPECT_EQ(Refusal([&] { ReadTableFile(empty, {}); }),
              empty + ": the table holds no isolates: every count of every sample is 0");
}

// HDF5 finds its signature after a user block of 512 bytes or more.
TEST(TableFile, AnHdf5FileWithAUserBlockIsBiom)
{
    const std::string plain = test::TempPath("plain.biom");
    test::WriteBiom2(plain, test::FromDense({"OTU1", "OTU2"}, {"A", "B"}, {{5, 0}, {2, 3}}));
    std::ifstream in(plain, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // 512 bytes of '#' come before the HDF5 file, so the signature must be found past them.
    const std::string blocked = WriteTemp("user-block.biom", std::string(512, '#') + bytes.str());
    EXPECT_EQ(Summary(ReadTableFile(blocked, {}, {MOSKELT_BIOM_READER})), "A: 5 2 | B: 3");
}

// A named pipe is read once, as standard input is, and never past the bound.
TEST(TableFile, APipeIsReadAsStandardInputIs)
{
    const std::string fifo = test::TempPath("table.fifo");
    // Remove a pipe left by an earlier run, or mkfifo would fail.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO blocks until both ends are open, so the writer opens its end in a thread of
    // its own while the read opens the other; join waits for it to finish.
    std::thread writer([&] { std::ofstream(fifo) << "OTU,A,B\nt1,5,0\nt2,2,3\n"; });
    const std::string read = Summary(ReadTableFile(fifo, {}));
    writer.join();
    EXPECT_EQ(read, "A: 5 2 | B: 3");

    // A source that fills every buffer with 'x' and never reports an end, so only the bound can
    // stop the read.
    const auto endless = [](char* buffer, std::size_t size) {
        std::fill_n(buffer, size, 'x');
        return size;
    };
    // ReadTableInput reads through the callback, bounded at 1 MiB.
    EXPECT_EQ(Refusal([&] { ReadTableInput(endless, "-", {}, std::size_t{1} << 20); }),
              "-: the input holds more than 1 MiB, the most a table read from a pipe may hold; give a table that "
              "large as a file");
}

TEST(TableFile, ATypedListIsToldFromATable)
{
    // A typed list starts with a first line of two numbers, after any byte-order mark and blank
    // lines. One number, a header row, an empty corner cell or JSON does not make one.
    const struct {
        const char* Behaviour;
        std::string Text;
        bool Expected;
    } cases[] = {
        {"typed list", "1,12\n2,15\n", true},
        {"after a byte-order mark and a blank line, with semicolons", "\xEF\xBB\xBF\n1;12\n", true},
        {"counts in other spellings", "1, 1.2e1\n", true},
        {"a table's header", "OTU,A,B\nt1,1,2\n", false},
        {"a header of numbers under an empty corner", ",1,2\nt1,1,2\n", false},
        {"one number", "12\n", false},
        {"JSON", "[1, 2]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsAsTypedList(WriteTemp("first-line.csv", c.Text)), c.Expected) << c.Behaviour;
    // A missing file gives false.
    EXPECT_FALSE(StartsAsTypedList(test::TempPath("missing.csv")));
}

// Content decides where it shows a table; plain delimited text is told from
// a list by its name alone, as before.
TEST(TableFile, ContentShowsATableWhateverItsName)
{
    // Content alone decides for the mothur, BIOM, HDF5 and zip cases, and for damaged gzip, which
    // gives true with only its first four bytes. Gzip is unpacked to decide, so a packed delimited
    // table gives true and a packed list false. Plain delimited text and a typed list give false.
    const struct {
        const char* Behaviour;
        std::string Bytes;
        bool Expected;
    } cases[] = {
        {".rabund", "0.03\t3\t6\t1\t1\n", true},
        {".shared", "label\tGroup\tnumOtus\tOtu1\n0.03\tA\t1\t4\n", true},
        {"BIOM 1.0", "{\"id\": null}", true},
        {"HDF5", std::string("\x89HDF\r\n\x1a\n", 8), true},
        {"zip archive", "PK\x03\x04", true},
        {"gzip of a delimited table", Gzipped("OTU,A,B\nt1,1,2\n"), true},
        {"gzip of a typed list", Gzipped("1,12\n2,3\n"), false},
        {"gzip of a list of numbers", Gzipped("12\n3\n"), false},
        {"damaged gzip", std::string("\x1F\x8B\x08\0", 4), true},
        {"plain delimited text", "OTU,A,B\nt1,1,2\n", false},
        {"a typed list", "1,12\n2,3\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentShowsATable(WriteTemp("content", c.Bytes)), c.Expected) << c.Behaviour;
    // A missing file gives false.
    EXPECT_FALSE(ContentShowsATable(test::TempPath("missing")));
}

} // namespace
} // namespace moskelt::tables
