// The .shared reader.
#include "tables/shared_reader.h"

#include "tables/cell_count.h"
#include "tables/delimited_fields.h"
#include "tables/mothur_labels.h"
#include "tables/table_faults.h"
#include "tables/table_line_reader.h"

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

// mothur names the count after its kind of type: "num" and the kind's tag.
bool IsCountWord(std::string_view word) noexcept
{
    return word.size() > 3 && SameWord(word.substr(0, 3), "num")
           && std::all_of(word.begin() + 3, word.end(),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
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
           && IsCountWord(NextTabCell(line));
}

CommunityTable ReadSharedTable(std::istream& in, const std::string& file, const std::string& label)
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
    const std::string countWord(cells[2]);
    const std::size_t namedTypes = headerCells - (FirstCountColumn - 1);
    NameRegister typeNames;
    CommunityTable table;
    for (std::size_t column = FirstCountColumn; column <= headerCells; ++column) {
        if (const auto earlier = typeNames.Add(cells[column - 1], column))
            FailAt(file, headerLine, column,
                   "OTU name " + Quoted(cells[column - 1]) + " is given twice (first in column "
                       + std::to_string(*earlier) + ")");
        table.TypeNames.emplace_back(cells[column - 1]);
    }

    LabelChoice choice(label);
    NameRegister groups;
    while (lines.Next()) {
        if (IsBlank(lines.Line()))
            continue;
        split();
        if (!choice.Takes(cells[0])) {
            // Another cut-off: its rows are counted for the note, not read.
            choice.PassOver(cells[0]);
            continue;
        }
        // A wider cut-off has fewer OTUs than the header names: its rows are
        // as long as their count says. Any other row is held to the header.
        const CountReading declared = cells.size() >= 3 ? ReadCellCount(cells[2]) : CountReading{};
        const bool fewer = declared.Fault == CountFault::None && declared.Value > 0 && declared.Value < namedTypes
                           && cells.size() == declared.Value + (FirstCountColumn - 1);
        if (!fewer) {
            CheckRowLength(cells.size(), headerCells, file, lines.Number());
            if (declared.Fault != CountFault::None || declared.Value != namedTypes)
                FailAt(file, lines.Number(), 3,
                       countWord + " is " + Quoted(cells[2]) + " but the header row names " + std::to_string(namedTypes)
                           + " OTUs");
        }
        const auto types = static_cast<std::size_t>(declared.Value);
        if (table.Samples.empty())
            table.TypeCount = types;
        if (types != table.TypeCount)
            FailAt(file, lines.Number(), 3,
                   countWord + " is " + Quoted(cells[2]) + " but the first row of label " + Quoted(choice.Chosen())
                       + " says " + std::to_string(table.TypeCount));
        if (cells[1].empty())
            FailAt(file, lines.Number(), 2, "the group has no name");
        if (const auto earlier = groups.Add(cells[1], lines.Number()))
            FailAt(file, lines.Number(), 2,
                   "group " + Quoted(cells[1]) + " is given twice for label " + Quoted(choice.Chosen())
                       + " (first in line " + std::to_string(*earlier) + ")");

        Sample& sample = table.Samples.emplace_back();
        sample.Name = cells[1];
        for (std::size_t column = FirstCountColumn; column <= cells.size(); ++column)
            AddCountCell(sample, column - FirstCountColumn, cells[column - 1], file, lines.Number(), column);
    }
    if (!label.empty() && !choice.Found())
        FailAt(file, headerLine, 0, choice.Missing());
    if (table.Samples.empty())
        FailAt(file, headerLine, 0, "the table is empty: no group rows follow the header row");
    table.TypeNames.resize(table.TypeCount);
    if (std::string note = choice.Note("row"); !note.empty())
        table.Notes.push_back(std::move(note));
    FitToCounts(table, file);
    return table;
}

} // namespace moskelt::tables
