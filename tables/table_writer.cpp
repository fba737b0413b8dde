// The text writers. Lines are built in a buffer and written whole: a dense
// table of thousands of samples has tens of millions of cells.
#include "tables/table_writer.h"

#include "tables/delimited_text.h"
#include "tables/type_rows.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <ctime>

namespace moskelt::tables {
namespace {

void AppendCount(std::string& line, std::uint64_t count)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    line.append(digits, end);
}

// Writes the line once it is large, so the buffer stays small.
void Flush(std::ostream& out, std::string& line, bool always = false)
{
    if (always || line.size() >= (std::size_t{1} << 16)) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
    }
}

std::string JsonText(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// The time of writing in UTC, as biom-format dates its tables.
std::string CreationDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc));
}

void WriteDelimitedTable(std::ostream& out, const CommunityTable& table, char delimiter, SamplesIn orientation)
{
    const DelimitedRows rows(table, delimiter, orientation);
    std::string line = rows.Header();
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        const std::size_t size = line.size();
        line.resize(size + rows.Bytes(r));
        rows.Put(r, line.data() + size);
        Flush(out, line);
    }
    Flush(out, line, true);
}

void WriteBiomJson(std::ostream& out, const CommunityTable& table, const std::string& id,
                   const std::string& generatedBy)
{
    std::string text = "{\"id\": " + JsonText(id)
                       + ", \"format\": \"Biological Observation Matrix 1.0.0\", \"format_url\": "
                         "\"http://biom-format.org\", \"type\": \"OTU table\", \"generated_by\": "
                       + JsonText(generatedBy) + ", \"date\": \"" + CreationDate()
                       + "\", \"matrix_type\": \"sparse\", \"matrix_element_type\": \"int\", \"shape\": ["
                       + std::to_string(table.TypeCount) + ", " + std::to_string(table.Samples.size())
                       + "],\n\"rows\": [";
    for (std::size_t t = 0; t < table.TypeCount; ++t) {
        text += t == 0 ? "" : ", ";
        text += "{\"id\": " + JsonText(TypeName(table, t)) + ", \"metadata\": null}";
        Flush(out, text);
    }
    text += "],\n\"columns\": [";
    for (std::size_t s = 0; s < table.Samples.size(); ++s) {
        text += s == 0 ? "" : ", ";
        text += "{\"id\": " + JsonText(table.Samples[s].Name) + ", \"metadata\": null}";
        Flush(out, text);
    }
    text += "],\n\"data\": [";
    // Row by row, as biom-format writes them.
    const TypeRows rows = ByType(table);
    bool first = true;
    for (std::size_t t = 0; t < table.TypeCount; ++t) {
        for (std::uint64_t k = rows.Start[t]; k < rows.Start[t + 1]; ++k) {
            text += first ? "[" : ",\n[";
            first = false;
            AppendCount(text, t);
            text += ", ";
            AppendCount(text, rows.Samples[k]);
            text += ", ";
            AppendCount(text, rows.Counts[k]);
            text += ']';
            Flush(out, text);
        }
    }
    text += "]}\n";
    Flush(out, text, true);
}

} // namespace moskelt::tables
