// The delimited text reader: counts go straight into each sample's list of
// non-zero counts, one line at a time.
#include "tables/delimited_reader.h"

#include "tables/cell_count.h"
#include "tables/delimited_fields.h"
#include "tables/metadata_columns.h"
#include "tables/table_faults.h"
#include "tables/table_line_reader.h"
#include "tables/text_view_buf.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

namespace moskelt::tables {
namespace {

std::string Counted(std::size_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

bool AllCounts(const std::vector<std::string_view>& cells)
{
    return cells.size() >= 2 && std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
               return ReadCellCount(cell).Fault == CountFault::None;
           });
}

class DelimitedReader {
public:
    // input, when given, holds the bytes in reads: the rows after the header
    // (with the samples in columns, after the first type row) are then read
    // in blocks.
    DelimitedReader(std::istream& in, const std::string& file, const TableReadOptions& options,
                    const InputBytes* input = nullptr, const LineBlocks& blocks = {})
        : in_(in),
          lines_(in, file),
          file_(file),
          options_(options),
          delimiter_(options.Delimiter),
          input_(input),
          blocks_(blocks)
    {
    }

    CommunityTable Read()
    {
        ReadHeader();
        if (options_.Orientation == SamplesIn::Columns)
            ReadTypeRows();
        else
            ReadSampleRows();
        NoteDoubtfulOrientation();
        FitToCounts(table_, file_);
        return std::move(table_);
    }

private:
    std::istream& in_;
    TableLineReader lines_;
    const std::string& file_;
    const TableReadOptions& options_;
    char delimiter_;
    const InputBytes* input_;
    LineBlocks blocks_;
    std::vector<std::string_view> cells_;
    std::vector<std::string> header_; // the names the header gives, corner included
    std::size_t headerLine_ = 0;
    CommunityTable table_;

    bool Columns() const noexcept { return options_.Orientation == SamplesIn::Columns; }

    // Moves to the next line that is not blank; false at the end.
    bool NextLine()
    {
        while (lines_.Next())
            if (!IsBlank(lines_.Line()))
                return true;
        return false;
    }

    // Splits the current line into cells_.
    void SplitRow()
    {
        const SplitFault fault = SplitCells(lines_.Line(), delimiter_, cells_);
        if (fault.Column != 0)
            FailAt(file_, lines_.Number(), fault.Column, fault.What);
    }

    // The next line that is not blank, split into cells_; false at the end.
    bool NextRow()
    {
        if (!NextLine())
            return false;
        SplitRow();
        return true;
    }

    // Reads a type row without quotes in one pass, its cells found and read as
    // they come rather than split first: nearly every row of a large table
    // is such a row, and most of its cells are "0". False for a row that
    // holds a quote, which SplitRow takes apart.
    bool ReadPlainTypeRow(NameRegister& types)
    {
        const std::string& line = lines_.Line();
        if (line.find('"') != std::string::npos)
            return false;
        const char delimiter = delimiter_;
        const std::size_t cells = static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter)) + 1;
        CheckRowLength(cells, header_.size(), file_, lines_.Number());
        const char* at = line.data();
        const char* const end = at + line.size();
        const char* cellEnd = std::find(at, end, delimiter);
        table_.TypeNames.push_back(CheckedName(types, WithoutSpaces(at, cellEnd), "type", lines_.Number(), 1));
        Sample* sample = table_.Samples.data();
        for (std::size_t column = 2; column <= cells; ++column, ++sample) {
            at = cellEnd + 1;
            if (at[0] == '0' && (at + 1 == end || at[1] == delimiter)) {
                cellEnd = at + 1;
                continue;
            }
            cellEnd = at;
            while (cellEnd != end && *cellEnd != delimiter)
                ++cellEnd;
            AddCountCellSlowly(*sample, table_.TypeCount, WithoutSpaces(at, cellEnd), file_, lines_.Number(), column);
        }
        return true;
    }

    bool IsComment(const std::string& line) const
    {
        const char delimiter = delimiter_ != 0 ? delimiter_ : DetectDelimiter(line);
        return line.starts_with('#') && !HoldsDelimiter(line, delimiter);
    }

    void ReadHeader()
    {
        for (;;) {
            if (!lines_.Next())
                FailAt(file_, lines_.Number() + 1, 0, "the table is empty: there is no header row");
            if (!IsBlank(lines_.Line()) && !IsComment(lines_.Line()))
                break;
        }
        headerLine_ = lines_.Number();
        RefuseLoneCarriageReturns(lines_.Line(), file_, headerLine_, "table");
        if (delimiter_ == 0)
            delimiter_ = DetectDelimiter(lines_.Line());
        const SplitFault fault = SplitCells(lines_.Line(), delimiter_, cells_);
        if (fault.Column != 0)
            FailAt(file_, headerLine_, fault.Column, fault.What);
        if (cells_.size() < 2)
            FailAt(file_, headerLine_, 0,
                   std::string("the header row names no ") + (Columns() ? "samples" : "types")
                       + " (is the delimiter right?)");
        header_.assign(cells_.begin(), cells_.end());
        if (AllCounts(cells_))
            FailAt(file_, headerLine_, 0,
                   std::string("the header row is all numbers, as the first line of a list of types (type,isolates) "
                               "is: leave out --table to read the file as such a list, or give it a header row that "
                               "names the ")
                       + (Columns() ? "samples" : "types") + " to read it as a table");

        if (Columns()) {
            NameRegister names;
            table_.Samples.resize(header_.size() - 1);
            for (std::size_t column = 2; column <= header_.size(); ++column)
                table_.Samples[column - 2].Name =
                    CheckedName(names, header_[column - 1], "sample", headerLine_, column);
        } else {
            NameRegister names;
            for (std::size_t column = 2; column <= header_.size(); ++column)
                table_.TypeNames.push_back(CheckedName(names, header_[column - 1], "type", headerLine_, column));
            table_.TypeCount = header_.size() - 1;
        }
    }

    // The name, once it is known not to be empty or given before: in the
    // header row a name is told apart by its column, elsewhere by its line.
    std::string CheckedName(NameRegister& names, std::string_view name, const char* what, std::size_t line,
                            std::size_t column) const
    {
        if (name.empty())
            FailAt(file_, line, column, std::string("the ") + what + " has no name");
        const bool inHeader = line == headerLine_;
        if (const auto earlier = names.Add(name, inHeader ? column : line))
            FailAt(file_, line, column,
                   std::string(what) + " name " + Quoted(name) + " is given twice (first in "
                       + (inHeader ? "column " : "line ") + std::to_string(*earlier) + ")");
        return std::string(name);
    }

    void ReadTypeRows()
    {
        NameRegister types;
        std::size_t metadata = 0; // trailing columns that describe the types
        std::optional<TextColumns> textColumns;
        while (NextLine()) {
            // The first row decides the metadata columns; rows after it without any go the plain way.
            if (table_.TypeCount != 0 && metadata == 0 && ReadPlainTypeRow(types)) {
                ++table_.TypeCount;
                continue;
            }
            SplitRow();
            CheckRowLength(cells_.size(), header_.size(), file_, lines_.Number());
            if (table_.TypeCount == 0 && (metadata = MetadataColumns(header_, cells_)) != 0) {
                table_.Samples.resize(header_.size() - 1 - metadata);
                textColumns.emplace(header_, metadata, cells_, lines_.Number());
            } else if (textColumns) {
                textColumns->Check(cells_, file_);
            }
            table_.TypeNames.push_back(CheckedName(types, cells_[0], "type", lines_.Number(), 1));
            for (std::size_t column = 2; column <= cells_.size() - metadata; ++column)
                AddCountCell(table_.Samples[column - 2], table_.TypeCount, cells_[column - 1], file_, lines_.Number(),
                             column);
            ++table_.TypeCount;
            // The first row has decided the metadata; a table without any reads the rest in blocks, unless a
            // row there is not plain, when they are read here line by line to find what is wrong with it.
            if (input_ != nullptr && metadata == 0 && ReadRestInBlocks(types))
                break;
        }
        if (table_.TypeCount == 0)
            FailAt(file_, headerLine_, 0, "the table is empty: no type rows follow the header row");
        // Known only now that every row showed its text.
        if (metadata != 0)
            table_.Notes.push_back(MetadataNote(header_, metadata));
    }

    // Hands the rows after the current one to the block reader, once; false
    // when they are left to be read line by line.
    bool ReadRestInBlocks(NameRegister& names)
    {
        const InputBytes& input = *std::exchange(input_, nullptr);
        // At the end of the input there is no place to tell, and nothing left to read.
        const std::istream::pos_type at = in_.tellg();
        if (at == std::istream::pos_type(-1))
            return false;
        const auto begin = static_cast<std::uint64_t>(at);
        return Columns() ? ReadPlainTypeRows(input, begin, delimiter_, header_.size(), names, table_, blocks_)
                         : ReadPlainSampleRows(input, begin, delimiter_, header_.size(), names, table_, blocks_);
    }

    // R's write.csv writes a data frame with an empty corner, and vegan keeps
    // its samples in rows; more samples than types is also unusual for a
    // table with the samples in columns. Either way the reader says which way
    // it read the table, unless the caller chose.
    void NoteDoubtfulOrientation()
    {
        if (!Columns() || options_.OrientationChosen)
            return;
        const bool emptyCorner = header_.front().empty();
        if (!emptyCorner && table_.Samples.size() <= table_.TypeCount)
            return;
        table_.Notes.push_back(
            "the samples were read from the columns (" + Counted(table_.Samples.size(), "sample") + " of "
            + Counted(table_.TypeCount, "type") + "); "
            + (emptyCorner ? "the header row starts with an empty cell, as R's write.csv writes a data frame such as "
                             "vegan's community matrix, which has its samples in rows"
                           : "that is more samples than types")
            + ": if the samples are the rows, give --samples-in rows");
    }

    void ReadSampleRows()
    {
        NameRegister samples;
        // Rows that are not all plain are read here, line by line, from the first.
        const bool read = input_ != nullptr && ReadRestInBlocks(samples);
        while (!read && NextRow()) {
            CheckRowLength(cells_.size(), header_.size(), file_, lines_.Number());
            Sample& sample = table_.Samples.emplace_back();
            sample.Name = CheckedName(samples, cells_[0], "sample", lines_.Number(), 1);
            for (std::size_t column = 2; column <= cells_.size(); ++column)
                AddCountCell(sample, column - 2, cells_[column - 1], file_, lines_.Number(), column);
        }
        if (table_.Samples.empty())
            FailAt(file_, headerLine_, 0, "the table is empty: no sample rows follow the header row");
    }
};

} // namespace

CommunityTable ReadDelimitedTable(std::istream& in, const std::string& file, const TableReadOptions& options)
{
    return DelimitedReader(in, file, options).Read();
}

CommunityTable ReadDelimitedTable(std::istream& in, const InputBytes& input, const std::string& file,
                                  const TableReadOptions& options, const LineBlocks& blocks)
{
    return DelimitedReader(in, file, options, &input, blocks).Read();
}

CommunityTable ReadDelimitedTable(std::string_view text, const std::string& file, const TableReadOptions& options,
                                  const LineBlocks& blocks)
{
    TextViewBuf view(text);
    std::istream in(&view);
    return ReadDelimitedTable(in, BytesOf(text), file, options, blocks);
}

bool IsTypedListLine(std::string_view line)
{
    std::string copy(line);
    std::vector<std::string_view> cells;
    return SplitCells(copy, DetectDelimiter(copy), cells).Column == 0 && AllCounts(cells);
}

} // namespace moskelt::tables
