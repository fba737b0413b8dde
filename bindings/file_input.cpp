// Telling a table from a list by the name and the first line, and reading either.
#include "bindings/file_input.h"

#include "bindings/biom_helper.h"

#include "analysis/incidence_reading.h"
#include "analysis/list_reading.h"
#include "tables/table_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace moskelt::bindings {

namespace {

// A line of a list is kept up to this many bytes, as moskelt-curve keeps it.
constexpr std::size_t MaxListLineBytes = 16384;

bool NamesATable(std::string_view path)
{
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string_view ending : {".csv", ".tsv", ".shared", ".biom"})
        if (lower.size() >= ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

std::ifstream Opened(const std::string& path, const std::string& what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw tables::TableError("cannot read the " + what + " '" + path + "': " + std::strerror(errno));
    return in;
}

// The list's lines up to the one that ends it: LF or CR LF ends a line, a
// UTF-8 byte-order mark before the first is skipped.
std::vector<std::uint64_t> ReadListFile(const std::string& path)
{
    std::ifstream in = Opened(path, "list");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > MaxListLineBytes)
            line.resize(MaxListLineBytes);
        const bool ends = !(line > " ");
        lines.push_back(std::move(line));
        if (ends)
            break;
    }
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return analysis::ReadAbundanceList(views);
}

} // namespace

tables::CommunityTable ReadTablePath(const std::string& path, const tables::TableReadOptions& options)
{
    const tables::BiomReaderProcess helper = BiomHelper();
    try {
        return tables::ReadTableFile(path, options, helper);
    } catch (const tables::TableError& error) {
        if (helper.Program == tables::BiomReaderProgramName && std::strstr(error.what(), "cannot be run") != nullptr)
            throw tables::TableError(std::string(error.what()) + "; " + MissingBiomHelperAdvice());
        throw;
    }
}

AnalysisInput ReadFileInput(const std::string& path, const tables::TableReadOptions& options, bool incidence,
                            bool asTable)
{
    AnalysisInput input;
    input.Source = path;
    if (asTable || (NamesATable(path) && !tables::StartsAsTypedList(path))) {
        input.Type = AnalysisInput::Kind::Table;
        input.Table = ReadTablePath(path, options);
        return input;
    }
    if (incidence) {
        std::ifstream in = Opened(path, "list");
        analysis::IncidenceData data = analysis::ReadIncidenceFrequencies(in, path);
        input.Counts.push_back(data.Units);
        input.Counts.insert(input.Counts.end(), data.Frequencies.begin(), data.Frequencies.end());
        return input;
    }
    input.Counts = ReadListFile(path);
    return input;
}

} // namespace moskelt::bindings
