// Picks the reader from the first bytes of the input.
#include "tables/table_reader.h"

#include "tables/abund_reader.h"
#include "tables/biom_hdf5_process.h"
#include "tables/biom_json_reader.h"
#include "tables/delimited_reader.h"
#include "tables/shared_reader.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace moskelt::tables {
namespace {

constexpr std::string_view Hdf5Signature("\x89HDF\r\n\x1a\n", 8);
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// HDF5 looks for its signature at 0 and after a user block of 512, 1024, 2048 ... bytes.
constexpr std::size_t UserBlockSizes[] = {0, 512, 1024, 2048};

// Enough of the start to see the signature, a JSON brace after blank lines,
// or the first three names of a .shared header.
constexpr std::size_t DetectionBytes = 4096;

struct StartLine {
    std::string_view Text;
    bool Complete = true; // false: the line goes on past the bytes looked at
};

// The first line that holds more than spaces, without its line end.
StartLine FirstLine(std::string_view text) noexcept
{
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(' ') != std::string_view::npos || end == std::string_view::npos)
            return {line, end != std::string_view::npos};
        text.remove_prefix(end + 1);
    }
}

std::string ReadStart(std::istream& in)
{
    std::string start(DetectionBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return start;
}

// A table without a single isolate has nothing to draw from.
CommunityTable WithIsolates(CommunityTable table, const std::string& file)
{
    if (std::all_of(table.Samples.begin(), table.Samples.end(), [](const Sample& sample) { return sample.Total == 0; }))
        throw TableError(file + ": the table holds no isolates: every count of every sample is 0");
    return table;
}

// A label asked of a table that has none is refused rather than passed over.
void CheckNoLabel(TableKind kind, const std::string& file, const TableReadOptions& options)
{
    if (!options.Label.empty() && kind != TableKind::Shared && kind != TableKind::MothurAbund)
        throw TableError(file + ": label " + Quoted(options.Label)
                         + " cannot be chosen: only mothur's .shared, .rabund and .sabund files have labels");
}

CommunityTable ReadTextTable(TableKind kind, std::istream& in, const std::string& file,
                             const TableReadOptions& options, AbundForm form = AbundForm::Unknown)
{
    CheckNoLabel(kind, file, options);
    switch (kind) {
    case TableKind::Shared:
        return ReadSharedTable(in, file, options.Label);
    case TableKind::MothurAbund:
        return ReadAbundFile(in, file, options.Label, form);
    case TableKind::BiomJson:
        return ReadBiomJson(in, file);
    case TableKind::Delimited:
    case TableKind::BiomHdf5:
        break;
    }
    return ReadDelimitedTable(in, file, options);
}

// Refuses, saying what it is, a file that no reader could make sense of.
void RefuseUnreadable(std::string_view start, const std::string& file)
{
    if (start.starts_with("\x1F\x8B"))
        throw TableError(file + ": the file is compressed with gzip; unpack it first (gunzip)");
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        throw TableError(file + ": the file is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as "
                                "UTF-8 (a spreadsheet's \"CSV UTF-8\")");
}

std::string SizeText(std::size_t bytes)
{
    if (bytes % (std::size_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Whether path is a pipe or a device, which can be read only once.
bool ReadOnlyOnce(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
}

// Detects the kind from the start of in and puts in back where it started.
TableKind DetectAndRewind(std::istream& in, const std::string& file)
{
    const std::istream::pos_type origin = in.tellg();
    const std::string start = ReadStart(in);
    RefuseUnreadable(start, file);
    const TableKind kind = DetectTableKind(start);
    if (in.bad())
        throw TableError(file + ": the file cannot be read");
    in.clear();
    if (origin == std::istream::pos_type(-1) || !in.seekg(origin))
        throw TableError(file + ": the input cannot be read from its start again");
    return kind;
}

} // namespace

TableKind DetectTableKind(std::string_view start) noexcept
{
    for (const std::size_t offset : UserBlockSizes)
        if (start.size() >= offset && start.substr(offset).starts_with(Hdf5Signature))
            return TableKind::BiomHdf5;
    if (start.starts_with(ByteOrderMark))
        start.remove_prefix(ByteOrderMark.size());
    // A JSON array is no BIOM table either, but the JSON reader says so.
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (start[first] == '{' || start[first] == '['))
        return TableKind::BiomJson;
    const StartLine line = FirstLine(start);
    if (IsSharedHeader(line.Text))
        return TableKind::Shared;
    return IsAbundLine(line.Text, line.Complete || start.size() < DetectionBytes) ? TableKind::MothurAbund
                                                                                  : TableKind::Delimited;
}

CommunityTable ReadTableFile(const std::string& path, const TableReadOptions& options,
                             const BiomReaderProcess& biom)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw TableError(path + ": cannot be read: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (in && ReadOnlyOnce(path)) {
        const auto read = [&in, &path](char* buffer, std::size_t size) {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad())
                throw TableError(path + ": the file cannot be read");
            return static_cast<std::size_t>(in.gcount());
        };
        return ReadTableInput(read, path, options);
    }
    if (!in)
        throw TableError(path + ": cannot be read: " + std::strerror(errno));
    const TableKind kind = DetectAndRewind(in, path);
    if (kind == TableKind::BiomHdf5) {
        CheckNoLabel(kind, path, options);
        in.close();
        return WithIsolates(ReadBiomHdf5InProcess(path, path, biom), path);
    }
    return WithIsolates(ReadTextTable(kind, in, path, options, AbundFormOfName(path)), path);
}

CommunityTable ReadTableStream(std::istream& in, const std::string& file, const TableReadOptions& options)
{
    const TableKind kind = DetectAndRewind(in, file);
    if (kind == TableKind::BiomHdf5)
        throw TableError(file + ": a BIOM 2.1 (HDF5) table must be given as a file, not through a pipe");
    return WithIsolates(ReadTextTable(kind, in, file, options), file);
}

bool StartsAsTypedList(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes = ReadStart(in);
    std::string_view start = bytes;
    if (DetectTableKind(start) != TableKind::Delimited)
        return false;
    if (start.starts_with(ByteOrderMark))
        start.remove_prefix(ByteOrderMark.size());
    return IsTypedListLine(FirstLine(start).Text);
}

CommunityTable ReadTableInput(const InputRead& read, const std::string& file, const TableReadOptions& options,
                              std::size_t limit)
{
    std::string text;
    std::string buffer(std::size_t{1} << 16, '\0');
    while (const std::size_t got = read(buffer.data(), buffer.size())) {
        if (got > limit - text.size())
            throw TableError(file + ": the input holds more than " + SizeText(limit)
                             + ", the most a table read from a pipe may hold; give a table that large as a file");
        text.append(buffer.data(), got);
    }
    std::istringstream in(std::move(text));
    return ReadTableStream(in, file, options);
}

} // namespace moskelt::tables
