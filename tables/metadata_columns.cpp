// Telling trailing metadata columns from sample columns.
#include "tables/metadata_columns.h"

#include "tables/cell_count.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace moskelt::tables {
namespace {

// The names biom-format, QIIME 1 and QIIME 2 give such columns.
constexpr std::array<std::string_view, 6> MetadataNames = {
    "taxonomy", "taxon", "confidence", "consensus lineage", "consensuslineage", "lineage"};

} // namespace

bool IsMetadataName(std::string_view name) noexcept
{
    return std::any_of(MetadataNames.begin(), MetadataNames.end(), [&](std::string_view known) {
        return known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

bool IsDescriptiveText(std::string_view cell) noexcept
{
    return ReadCellCount(cell).Fault == CountFault::NotANumber && cell != "NA" && cell != "NaN";
}

std::size_t MetadataColumns(const std::vector<std::string>& header, const std::vector<std::string_view>& firstRow)
{
    std::size_t count = 0;
    // The corner and at least one sample stay.
    while (count + 2 < header.size()) {
        const std::size_t column = header.size() - 1 - count;
        const bool text = column < firstRow.size() && IsDescriptiveText(firstRow[column]);
        if (!IsMetadataName(header[column]) && !text)
            break;
        ++count;
    }
    return count;
}

TextColumns::TextColumns(const std::vector<std::string>& header, std::size_t count,
                         const std::vector<std::string_view>& row, std::size_t line)
    : line_(line)
{
    for (std::size_t column = header.size() - count; column < header.size(); ++column)
        if (!IsMetadataName(header[column]))
            columns_.push_back({column + 1, std::string(row[column]), header[column]});
}

void TextColumns::Check(const std::vector<std::string_view>& row, const std::string& file) const
{
    for (const FirstCell& first : columns_) {
        const std::string_view cell = row[first.Column - 1];
        // An empty cell is a type without a description.
        if (!cell.empty() && !IsDescriptiveText(cell))
            FailAt(file, line_, first.Column,
                   CountFaultText(first.Text, CountFault::NotANumber) + " (sample " + Quoted(first.Name) + ")");
    }
}

std::string MetadataNote(const std::vector<std::string>& header, std::size_t count)
{
    std::string names;
    for (std::size_t column = header.size() - count; column < header.size(); ++column)
        names += (names.empty() ? "" : ", ") + Quoted(header[column]);
    return (count == 1 ? "column " + names + " holds no counts and is left out"
                       : "columns " + names + " hold no counts and are left out");
}

} // namespace moskelt::tables
