// Picks the reader from the first bytes of the input.
#include "tables/table_reader.h"

#include "tables/abund_reader.h"
#include "tables/biom_hdf5_reader.h"
#include "tables/biom_json_reader.h"
#include "tables/delimited_reader.h"
#include "tables/shared_reader.h"
#include "tables/table_faults.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace moskelt::tables {
namespace {

constexpr std::string_view Hdf5Signature("\x89HDF\r\n\x1a\n", 8);
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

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

// Detects the kind from the start of in and puts in back where it started.
TableKind DetectAndRewind(std::istream& in, const std::string& file)
{
    const std::istream::pos_type origin = in.tellg();
    const TableKind kind = DetectTableKind(ReadStart(in));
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
    if (start.starts_with(Hdf5Signature))
        return TableKind::BiomHdf5;
    if (start.starts_with(ByteOrderMark))
        start.remove_prefix(ByteOrderMark.size());
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && start[first] == '{')
        return TableKind::BiomJson;
    const StartLine line = FirstLine(start);
    if (IsSharedHeader(line.Text))
        return TableKind::Shared;
    return IsAbundLine(line.Text, line.Complete || start.size() < DetectionBytes) ? TableKind::MothurAbund
                                                                                  : TableKind::Delimited;
}

CommunityTable ReadTableFile(const std::string& path, const TableReadOptions& options)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw TableError(path + ": cannot be read: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TableError(path + ": cannot be read: " + std::strerror(errno));
    const TableKind kind = DetectAndRewind(in, path);
    if (kind == TableKind::BiomHdf5) {
        CheckNoLabel(kind, path, options);
        in.close();
        return ReadBiomHdf5(path, path);
    }
    return ReadTextTable(kind, in, path, options, AbundFormOfName(path));
}

CommunityTable ReadTableStream(std::istream& in, const std::string& file, const TableReadOptions& options)
{
    const TableKind kind = DetectAndRewind(in, file);
    if (kind == TableKind::BiomHdf5)
        throw TableError(file + ": a BIOM 2.1 (HDF5) table must be given as a named file");
    return ReadTextTable(kind, in, file, options);
}

} // namespace moskelt::tables
