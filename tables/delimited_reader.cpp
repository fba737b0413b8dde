// The delimited text reader: counts go straight into each sample's list of
// non-zero counts, one line at a time.
#include "tables/delimited_reader.h"

#include "tables/cell_count.h"
#include "tables/delimited_fields.h"
#include "tables/metadata_columns.h"
#include "tables/table_faults.h"
#include "tables/table_line_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace moskelt::tables {
namespace {

bool AllCounts(const std::vector<std::string_view>& cells)
{
    return cells.size() >= 2
           && std::all_of(cells.begin(), cells.end(),
                          [](std::string_view cell) { return ReadCellCount(cell).Fault == CountFault::None; });
}

class DelimitedReader {
public:
    DelimitedReader(std::istream& in, const std::string& file, const TableReadOptions& options)
        : Lines(in, file), File(file), Options(options), Delimiter(options.Delimiter)
    {
    }

    CommunityTable Read()
    {
        ReadHeader();
        if (Options.Orientation == SamplesIn::Columns)
            ReadTypeRows();
        else
            ReadSampleRows();
        FitToCounts(Table, File);
        return std::move(Table);
    }

private:
    TableLineReader Lines;
    const std::string& File;
    const TableReadOptions& Options;
    char Delimiter;
    std::vector<std::string_view> Cells;
    std::vector<std::string> Header; // the names the header gives, corner included
    std::size_t HeaderLine = 0;
    CommunityTable Table;

    bool Columns() const noexcept { return Options.Orientation == SamplesIn::Columns; }

    // The next line that is not blank, split into Cells; false at the end.
    bool NextRow()
    {
        while (Lines.Next()) {
            if (IsBlank(Lines.Line()))
                continue;
            const SplitFault fault = SplitCells(Lines.Line(), Delimiter, Cells);
            if (fault.Column != 0)
                FailAt(File, Lines.Number(), fault.Column, fault.What);
            return true;
        }
        return false;
    }

    bool IsComment(const std::string& line) const
    {
        const char delimiter = Delimiter != 0 ? Delimiter : DetectDelimiter(line);
        return line.starts_with('#') && !HoldsDelimiter(line, delimiter);
    }

    void ReadHeader()
    {
        for (;;) {
            if (!Lines.Next())
                FailAt(File, Lines.Number() + 1, 0, "the table is empty: there is no header row");
            if (!IsBlank(Lines.Line()) && !IsComment(Lines.Line()))
                break;
        }
        HeaderLine = Lines.Number();
        // Lines that end in CR alone run together into one.
        if (Lines.Line().find('\r') != std::string::npos)
            FailAt(File, HeaderLine, 0,
                   "the lines end in a carriage return alone (CR), as in old Mac files; save the table with LF or "
                   "CR LF line ends");
        if (Delimiter == 0)
            Delimiter = DetectDelimiter(Lines.Line());
        const SplitFault fault = SplitCells(Lines.Line(), Delimiter, Cells);
        if (fault.Column != 0)
            FailAt(File, HeaderLine, fault.Column, fault.What);
        if (Cells.size() < 2)
            FailAt(File, HeaderLine, 0,
                   std::string("the header row names no ") + (Columns() ? "samples" : "types")
                       + " (is the delimiter right?)");
        Header.assign(Cells.begin(), Cells.end());
        if (AllCounts(Cells))
            FailAt(File, HeaderLine, 0,
                   std::string("the header row is all numbers, as the first line of a list of types (type,isolates) "
                               "is: leave out --table to read the file as such a list, or give it a header row that "
                               "names the ")
                       + (Columns() ? "samples" : "types") + " to read it as a table");

        if (Columns()) {
            NameRegister names;
            Table.Samples.resize(Header.size() - 1);
            for (std::size_t column = 2; column <= Header.size(); ++column)
                Table.Samples[column - 2].Name = CheckedName(names, Header[column - 1], "sample", HeaderLine, column);
        } else {
            NameRegister names;
            for (std::size_t column = 2; column <= Header.size(); ++column)
                Table.TypeNames.push_back(CheckedName(names, Header[column - 1], "type", HeaderLine, column));
            Table.TypeCount = Header.size() - 1;
        }
    }

    // The name, once it is known not to be empty or given before: in the
    // header row a name is told apart by its column, elsewhere by its line.
    std::string CheckedName(NameRegister& names, std::string_view name, const char* what, std::size_t line,
                            std::size_t column) const
    {
        if (name.empty())
            FailAt(File, line, column, std::string("the ") + what + " has no name");
        const bool inHeader = line == HeaderLine;
        if (const auto earlier = names.Add(name, inHeader ? column : line))
            FailAt(File, line, column,
                   std::string(what) + " name " + Quoted(name) + " is given twice (first in "
                       + (inHeader ? "column " : "line ") + std::to_string(*earlier) + ")");
        return std::string(name);
    }

    void ReadTypeRows()
    {
        NameRegister types;
        std::size_t metadata = 0; // trailing columns that describe the types
        while (NextRow()) {
            CheckRowLength(Cells.size(), Header.size(), File, Lines.Number());
            if (Table.TypeCount == 0 && (metadata = MetadataColumns(Header, Cells)) != 0) {
                Table.Samples.resize(Header.size() - 1 - metadata);
                Table.Notes.push_back(MetadataNote(Header, metadata));
            }
            Table.TypeNames.push_back(CheckedName(types, Cells[0], "type", Lines.Number(), 1));
            for (std::size_t column = 2; column <= Cells.size() - metadata; ++column)
                AddCountCell(Table.Samples[column - 2], Table.TypeCount, Cells[column - 1], File, Lines.Number(),
                             column);
            ++Table.TypeCount;
        }
        if (Table.TypeCount == 0)
            FailAt(File, HeaderLine, 0, "the table is empty: no type rows follow the header row");
    }

    void ReadSampleRows()
    {
        NameRegister samples;
        while (NextRow()) {
            CheckRowLength(Cells.size(), Header.size(), File, Lines.Number());
            Sample& sample = Table.Samples.emplace_back();
            sample.Name = CheckedName(samples, Cells[0], "sample", Lines.Number(), 1);
            for (std::size_t column = 2; column <= Cells.size(); ++column)
                AddCountCell(sample, column - 2, Cells[column - 1], File, Lines.Number(), column);
        }
        if (Table.Samples.empty())
            FailAt(File, HeaderLine, 0, "the table is empty: no sample rows follow the header row");
    }
};

} // namespace

CommunityTable ReadDelimitedTable(std::istream& in, const std::string& file, const TableReadOptions& options)
{
    return DelimitedReader(in, file, options).Read();
}

bool IsTypedListLine(std::string_view line)
{
    std::string copy(line);
    std::vector<std::string_view> cells;
    return SplitCells(copy, DetectDelimiter(copy), cells).Column == 0 && AllCounts(cells);
}

} // namespace moskelt::tables
