// The table formats' endings, signatures and names.
#include "tables/table_formats.h"

#include "tables/abund_reader.h"
#include "tables/shared_reader.h"

#include <algorithm>
#include <array>

namespace moskelt::tables {
namespace {

constexpr std::string_view Hdf5Signature("\x89HDF\r\n\x1a\n", 8);
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// HDF5 looks for its signature at 0 and after a user block of 512, 1024, 2048 ... bytes.
constexpr std::size_t UserBlockSizes[] = {0, 512, 1024, 2048};
// Every zip archive starts with a local file header (a QIIME 2 .qza is one).
constexpr std::string_view ZipSignature = "PK\x03\x04";

struct StartLine {
    std::string_view Text;
    bool Complete = true; // false: the line goes on past the bytes looked at
};

StartLine FirstLine(std::string_view text) noexcept
{
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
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

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) noexcept
{
    return text.size() >= ending.size()
           && std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                         [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

constexpr std::array<std::string_view, 4> ReadEndings = {".csv", ".tsv", ".shared", ".biom"};

struct WriteEnding {
    std::string_view Ending;
    TableFormat Format;
};
constexpr std::array<WriteEnding, 7> WriteEndings = {{{".csv", TableFormat::Csv},
                                                      {".tsv", TableFormat::Tsv},
                                                      {".txt", TableFormat::Tsv},
                                                      {".json", TableFormat::BiomJson},
                                                      {".biom", TableFormat::BiomHdf5},
                                                      {".h5", TableFormat::BiomHdf5},
                                                      {".hdf5", TableFormat::BiomHdf5}}};

} // namespace

std::string_view FirstLineOf(std::string_view start) noexcept
{
    return FirstLine(start).Text;
}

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

std::optional<std::string> UnreadableKind(std::string_view start)
{
    if (start.starts_with(ZipSignature))
        return std::string("the file is a zip archive, such as a QIIME 2 artifact (.qza), not a table; export the "
                           "table from it first (qiime tools export --input-path FILE.qza --output-path exported), "
                           "then give the feature-table.biom it writes");
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        return std::string("the file is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as "
                           "UTF-8 (a spreadsheet's \"CSV UTF-8\")");
    return std::nullopt;
}

std::string_view WithoutGzipEnding(std::string_view path) noexcept
{
    if (EndsWithIgnoringCase(path, ".gz"))
        path.remove_suffix(3);
    return path;
}

bool NamesATable(std::string_view path) noexcept
{
    path = WithoutGzipEnding(path);
    return std::any_of(ReadEndings.begin(), ReadEndings.end(),
                       [path](std::string_view ending) { return EndsWithIgnoringCase(path, ending); });
}

std::string TableEndings()
{
    std::string text;
    for (std::size_t i = 0; i < ReadEndings.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == ReadEndings.size() ? " or " : ", ") + std::string(ReadEndings[i]);
    return text;
}

std::optional<TableFormat> TableFormatOfName(std::string_view path) noexcept
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    for (const WriteEnding& known : WriteEndings)
        if (path.size() - dot == known.Ending.size() && EndsWithIgnoringCase(path, known.Ending))
            return known.Format;
    return std::nullopt;
}

std::string WritableEndings()
{
    std::string text;
    for (std::size_t i = 0; i < WriteEndings.size(); ++i) {
        text += std::string(i == 0                         ? ""
                            : i + 1 == WriteEndings.size() ? " or "
                                                           : ", ")
                + std::string(WriteEndings[i].Ending);
        // Each BIOM version is named after its last ending.
        const bool lastOfItsFormat =
            i + 1 == WriteEndings.size() || WriteEndings[i + 1].Format != WriteEndings[i].Format;
        if (lastOfItsFormat && WriteEndings[i].Format == TableFormat::BiomJson)
            text += " (BIOM 1.0)";
        if (lastOfItsFormat && WriteEndings[i].Format == TableFormat::BiomHdf5)
            text += " (BIOM 2.1)";
    }
    return text;
}

} // namespace moskelt::tables
