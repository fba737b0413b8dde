// The .shared reader.
#include "tables/shared_reader.h"

#include "tables/cell_count.h"
#include "tables/delimited_fields.h"
#include "tables/table_line_reader.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace moskelt::tables {
namespace {

constexpr std::size_t FirstCountColumn = 4; // after label, Group and numOtus

bool SameWord(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view NextTabCell(std::string_view& line) noexcept
{
    const std::size_t tab = line.find('\t');
    const std::string_view cell = line.substr(0, tab);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    return cell;
}

} // namespace

bool IsSharedHeader(std::string_view line) noexcept
{
    return SameWord(NextTabCell(line), "label") && SameWord(NextTabCell(line), "Group")
           && SameWord(NextTabCell(line), "numOtus");
}

CommunityTable ReadSharedTable(std::istream& in, const std::string& file)
{
    TableLineReader lines(in, file);
    std::vector<std::string_view> cells;
    const auto split = [&] {
        const SplitFault fault = SplitCells(lines.Line(), '\t', cells);
        if (fault.Column != 0)
            FailAt(file, lines.Number(), fault.Column, fault.What);
    };

    while (lines.Next() && IsBlank(lines.Line())) {
    }
    if (!IsSharedHeader(lines.Line()))
        FailAt(file, lines.Number(), 0, "the header row does not start with label, Group and numOtus");
    const std::size_t headerLine = lines.Number();
    split();
    const std::size_t headerCells = cells.size();
    if (headerCells < FirstCountColumn)
        FailAt(file, headerLine, 0, "the header row names no OTUs");
    NameRegister typeNames;
    for (std::size_t column = FirstCountColumn; column <= headerCells; ++column) {
        if (const auto earlier = typeNames.Add(cells[column - 1], column))
            FailAt(file, headerLine, column,
                   "OTU name " + Quoted(cells[column - 1]) + " is given twice (first in column "
                       + std::to_string(*earlier) + ")");
    }

    CommunityTable table;
    table.TypeCount = headerCells - (FirstCountColumn - 1);
    std::string label;
    std::vector<std::string> otherLabels;
    std::size_t otherRows = 0;
    NameRegister groups;
    while (lines.Next()) {
        if (IsBlank(lines.Line()))
            continue;
        split();
        if (table.Samples.empty())
            label = cells[0];
        if (cells[0] != label) {
            // Another cut-off: its rows are counted for the note, not read.
            if (std::find(otherLabels.begin(), otherLabels.end(), cells[0]) == otherLabels.end())
                otherLabels.emplace_back(cells[0]);
            ++otherRows;
            continue;
        }
        CheckRowLength(cells.size(), headerCells, file, lines.Number());
        const CountReading declared = ReadCellCount(cells[2]);
        if (declared.Fault != CountFault::None || declared.Value != table.TypeCount)
            FailAt(file, lines.Number(), 3,
                   "numOtus is " + Quoted(cells[2]) + " but the header row names " + std::to_string(table.TypeCount)
                       + " OTUs");
        if (cells[1].empty())
            FailAt(file, lines.Number(), 2, "the group has no name");
        if (const auto earlier = groups.Add(cells[1], lines.Number()))
            FailAt(file, lines.Number(), 2,
                   "group " + Quoted(cells[1]) + " is given twice for label " + Quoted(label) + " (first in line "
                       + std::to_string(*earlier) + ")");

        Sample& sample = table.Samples.emplace_back();
        sample.Name = cells[1];
        for (std::size_t column = FirstCountColumn; column <= headerCells; ++column)
            AddCountCell(sample, column - FirstCountColumn, cells[column - 1], file, lines.Number(), column);
    }
    if (table.Samples.empty())
        FailAt(file, headerLine, 0, "the table is empty: no group rows follow the header row");
    if (!otherLabels.empty()) {
        std::string names;
        for (const std::string& other : otherLabels)
            names += (names.empty() ? "" : ", ") + Quoted(other);
        table.Notes.push_back("only label " + Quoted(label) + " is read; " + std::to_string(otherRows)
                              + " rows of label " + names + " are left out");
    }
    FitToCounts(table, file);
    return table;
}

} // namespace moskelt::tables
