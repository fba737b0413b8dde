// The BIOM 1.0 reader: a SAX handler that follows where in the document each
// value stands and hands the matrix's entries straight to the samples.
#include "tables/biom_json_reader.h"

#include "tables/cell_count.h"
#include "tables/counting_stream_buf.h"
#include "tables/table_faults.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace moskelt::tables {
namespace {

using Json = nlohmann::json;

// What a JSON container is, seen from the table.
enum class Role { Other, Root, Shape, Columns, Column, Rows, Row, Data, Entry };

// One container on the path from the document root to the current value. Only containers whose
// role is not Other are pushed.
struct Frame {
    Role What = Role::Other;
    std::string Key;        // in an object: the key of the value that comes next
    std::size_t Values = 0; // in an array: how many values it holds so far
    // In the table's own objects: the keys so far and the line of each, to refuse a repeat.
    std::vector<std::pair<std::string, std::size_t>> Keys;
};

// Whether the keys of such an object say what the table is: these may not repeat.
bool KeysMatter(Role role) noexcept
{
    // Only the root, a column and a row record their keys; the keys of other objects are neither
    // stored nor checked.
    return role == Role::Root || role == Role::Column || role == Role::Row;
}

// What the matrix says about itself; "data" is read once all of it is known.
struct MatrixLayout {
    // Empty until "matrix_type" is read, so Finish can tell a missing type apart from a dense one.
    std::optional<bool> Sparse;
    std::vector<std::uint64_t> Shape;
    bool ShapeComplete = false;
    bool ColumnsComplete = false;
    std::size_t Rows = 0;

    // "data" can be read only once the matrix type, both shape numbers and the full column list
    // are known. Otherwise its size and its sample targets could not be checked.
    bool Known() const noexcept { return Sparse && ShapeComplete && ColumnsComplete; }
};

// Gets nlohmann's SAX callbacks. In the first pass it builds the samples and the layout. In the
// second pass (dataPass_) it reads only "data", against the layout and samples kept from the first
// pass.
class BiomHandler {
public:
    BiomHandler(const std::string& file, CountingStreamBuf& input, CommunityTable& table, MatrixLayout& layout,
                bool dataPass)
        : file_(file), input_(input), table_(table), layout_(layout), dataPass_(dataPass)
    {
    }

    bool DataRead() const noexcept { return dataDone_; }

    // Moves the sparse entries into the samples once "data" is read whole: in
    // row order, each cell once.
    void FinishSparse()
    {
        for (std::size_t column = 0; column < cells_.size(); ++column) {
            auto& cells = cells_[column];
            // Sorting the (type, count) pairs puts repeats of one type next to each other. For
            // example, {(3,5),(1,2),(3,7)} becomes (1,2),(3,5),(3,7), and the check below reports
            // row 4 as given twice.
            std::sort(cells.begin(), cells.end());
            Sample& sample = table_.Samples[column];
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i > 0 && cells[i].first == cells[i - 1].first)
                    throw TableError(file_ + ": \"data\": row " + std::to_string(cells[i].first + 1) + ", column "
                                     + std::to_string(column + 1) + " (sample " + Quoted(sample.Name)
                                     + ") is given twice");
                if (!AddCount(sample, cells[i].first, cells[i].second))
                    throw TableError(file_ + ": \"data\": the isolates of sample " + Quoted(sample.Name)
                                     + " add up to more than 18446744073709551615");
            }
            // Swapping with an empty vector frees the column's memory now, rather than when the
            // handler is destroyed.
            std::vector<std::pair<std::uint64_t, std::uint64_t>>().swap(cells);
        }
    }

    // The SAX interface.
    bool null() { return Scalar("null"); }
    bool boolean(bool value) { return Scalar(value ? "true" : "false"); }
    // Every number, whatever type the parser chose, is turned back into text so that ReadCellCount
    // judges it in one place.
    bool number_integer(Json::number_integer_t value) { return Number(std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Number(std::to_string(value)); }
    bool number_float(Json::number_float_t, const Json::string_t& text) { return Number(text); }
    bool string(Json::string_t& value) { return Text(value); }
    bool binary(Json::binary_t&) { return Scalar("binary"); }
    bool key(Json::string_t& key)
    {
        // Inside an ignored container, keys are neither recorded nor checked.
        if (otherDepth_ > 0)
            return true;
        Frame& top = stack_.back();
        if (KeysMatter(top.What)) {
            // The line where the parser stands when the key is reported is kept, so a later repeat
            // can name it.
            const std::size_t line = input_.Taken().Line;
            for (const auto& [seen, firstLine] : top.Keys)
                if (seen == key)
                    Fail("the key \"" + Shortened(key) + "\" is given twice (first in line " + std::to_string(firstLine)
                         + ")");
            top.Keys.emplace_back(key, line);
        }
        // The key is kept until the next value arrives; Text and ChildRole use it to decide what
        // that value is.
        top.Key = std::move(key);
        return true;
    }
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        // The parser's text says where it stopped and what it expected there:
        // "[json.exception.parse_error.101] parse error at line 7, column 22: syntax error ...".
        const std::string what = error.what();
        TextPlace place = input_.Taken();
        // A number too large for the parser is repeated whole in its text.
        const std::string overflow = "number overflow parsing '";
        // The parser's message ends with the number and a closing quote, hence the one character
        // dropped. From "number overflow parsing '1e999'" the text 1e999 is quoted back.
        if (const std::size_t at = what.find(overflow); at != std::string::npos) {
            const std::size_t start = at + overflow.size();
            FailAt(file_, place.Line, place.Column,
                   "the number " + Shortened(std::string_view(what).substr(start, what.size() - start - 1))
                       + " is too large to read");
        }
        std::string reason = what;
        if (const std::size_t at = what.find(" at line "); at != std::string::npos) {
            unsigned long line = 0;
            unsigned long column = 0;
            // If the parser names a place, that place replaces the stream's; only the part after
            // the next ": " is kept as the reason.
            if (std::sscanf(what.c_str() + at, " at line %lu, column %lu", &line, &column) == 2)
                place = TextPlace{line, column};
            if (const std::size_t colon = what.find(": ", at); colon != std::string::npos)
                reason = what.substr(colon + 2);
        }
        FailAt(file_, place.Line, place.Column, "not valid JSON: " + reason);
    }

private:
    const std::string& file_;
    CountingStreamBuf& input_;
    CommunityTable& table_;
    MatrixLayout& layout_;
    const bool dataPass_;        // the second reading: only "data" is read
    std::vector<Frame> stack_;   // the containers that matter to the table
    // While this is above zero, every callback returns at once without touching stack_.
    std::size_t otherDepth_ = 0; // containers nested in one that does not, above the top of stack_
    bool dataDone_ = false;
    bool postponed_ = false;
    NameRegister sampleNames_;
    std::vector<std::uint64_t> entry_; // the numbers of the current sparse entry
    std::size_t dataRows_ = 0;         // dense: the rows of "data" so far
    // Sparse entries per sample, as (type, count), until they can be checked for repeats.
    std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>> cells_;

    [[noreturn]] void Fail(const std::string& what, std::size_t back = 0) const
    {
        const TextPlace place = input_.Taken(back);
        FailAt(file_, place.Line, place.Column, what);
    }

    Frame* Top() noexcept { return stack_.empty() ? nullptr : &stack_.back(); }

    Role ChildRole(bool array)
    {
        Frame* parent = Top();
        if (parent == nullptr) {
            if (array)
                Fail("not a BIOM table: the JSON is an array, not an object");
            return Role::Root;
        }
        switch (parent->What) {
        case Role::Root:
            if (!array)
                return Role::Other;
            // In the data pass, "shape", "columns" and "rows" become Other, so what the first pass
            // read from them is not read again.
            if (parent->Key == "shape")
                return dataPass_ ? Role::Other : Role::Shape;
            if (parent->Key == "columns")
                return dataPass_ ? Role::Other : Role::Columns;
            if (parent->Key == "rows")
                return dataPass_ ? Role::Other : Role::Rows;
            if (parent->Key == "data")
                return StartData();
            return Role::Other;
        case Role::Columns: return array ? Role::Other : Role::Column;
        case Role::Rows: return array ? Role::Other : Role::Row;
        case Role::Data:
            if (!array)
                Fail("\"data\" holds an object where an array of numbers belongs");
            return Role::Entry;
        case Role::Shape:
        case Role::Entry: Fail(std::string("an ") + (array ? "array" : "object") + " where a number belongs");
        default: return Role::Other;
        }
    }

    Role StartData()
    {
        // When "data" comes before the layout is complete, it is skipped as an Other container and
        // postponed_ is set. ParseOnce then returns false and ReadBiomJson reads the input a
        // second time.
        if (!layout_.Known()) {
            postponed_ = true;
            return Role::Other;
        }
        if (dataDone_)
            Fail("\"data\" is given twice");
        const std::uint64_t types = layout_.Shape[0];
        const std::uint64_t samples = layout_.Shape[1];
        if (samples != table_.Samples.size())
            Fail("\"shape\" says " + std::to_string(samples) + " columns, \"columns\" lists "
                 + std::to_string(table_.Samples.size()));
        // The type count comes from "shape" alone; ReadBiomJson later compares it with the number
        // of row ids.
        table_.TypeCount = static_cast<std::size_t>(types);
        if (*layout_.Sparse)
            cells_.resize(table_.Samples.size());
        return Role::Data;
    }

    // Containers that do not matter to the table (metadata, however deep) are
    // only counted, so that nesting costs no memory per level.
    bool Open(bool array)
    {
        if (otherDepth_ > 0) {
            ++otherDepth_;
            return true;
        }
        Frame* parent = Top();
        // An Other container under a table container is not pushed. It only starts otherDepth_, so
        // metadata nested to any depth costs a counter, not a Frame per level.
        const Role role = parent != nullptr && parent->What == Role::Other ? Role::Other : ChildRole(array);
        if (parent != nullptr)
            ++parent->Values;
        if (role == Role::Other && parent != nullptr) {
            otherDepth_ = 1;
            return true;
        }
        if (role == Role::Column)
            table_.Samples.emplace_back();
        else if (role == Role::Row)
            ++layout_.Rows;
        // Only containers that matter reach the stack. The root is pushed even though it has no
        // parent.
        stack_.push_back(Frame{role, {}, 0, {}});
        return true;
    }

    bool Close()
    {
        if (otherDepth_ > 0) {
            --otherDepth_;
            return true;
        }
        // The frame is taken off before it is handled, so Fail reports the place where the
        // container closed.
        const Frame frame = std::move(stack_.back());
        stack_.pop_back();
        switch (frame.What) {
        case Role::Root: Finish(); break;
        case Role::Shape:
            if (layout_.Shape.size() != 2)
                Fail("\"shape\" must hold two numbers, types and samples");
            layout_.ShapeComplete = true;
            break;
        case Role::Columns: layout_.ColumnsComplete = true; break;
        case Role::Column:
            if (table_.Samples.back().Name.empty())
                Fail("column " + std::to_string(table_.Samples.size()) + " has no \"id\"");
            break;
        // For a dense matrix an Entry is one row, and its count of values must equal the sample
        // count. For a sparse matrix it is one (row, column, count) triple.
        case Role::Entry: CloseEntry(frame.Values); break;
        case Role::Data:
            dataDone_ = true;
            if (!*layout_.Sparse && dataRows_ != layout_.Shape[0])
                Fail("\"data\" has " + std::to_string(dataRows_) + " rows, \"shape\" says "
                     + std::to_string(layout_.Shape[0]));
            break;
        default: break;
        }
        return true;
    }

    void CloseEntry(std::size_t values)
    {
        if (*layout_.Sparse) {
            if (values != 3)
                Fail("a sparse entry holds " + std::to_string(values) + " numbers, not 3 (row, column, count)");
            // Zero counts are dropped here. They never reach cells_, so they can be neither stored
            // nor reported as repeats.
            if (entry_[2] != 0)
                cells_[entry_[1]].emplace_back(entry_[0], entry_[2]);
            entry_.clear();
        } else {
            if (values != table_.Samples.size())
                Fail("row " + std::to_string(dataRows_ + 1) + " of \"data\" is " + std::to_string(values)
                     + " long, \"shape\" gives " + std::to_string(table_.Samples.size()) + " columns");
            ++dataRows_;
        }
    }

    bool Scalar(const std::string& what)
    {
        if (stack_.empty())
            Fail("not a BIOM table: the JSON is " + what + ", not an object");
        // Values inside Other containers pass unchecked. Under table containers they are counted
        // so that Entry lengths come out right, and they are refused where only numbers or
        // containers belong.
        if (Frame* top = Top(); otherDepth_ == 0 && top->What != Role::Other) {
            ++top->Values;
            if (top->What == Role::Shape || top->What == Role::Entry)
                Fail(what + " where a number belongs");
            if (top->What == Role::Data || top->What == Role::Columns || top->What == Role::Rows)
                Fail(what + " where an array or object belongs");
        }
        return true;
    }

    bool Text(const std::string& value)
    {
        Frame* top = Top();
        if (top == nullptr)
            return Scalar("the text " + Quoted(value));
        if (otherDepth_ > 0 || top->What == Role::Other)
            return true;
        // Root text is read only in the first pass. A "matrix_element_type" other than "unicode"
        // is accepted whatever it says.
        if (top->What == Role::Root && !dataPass_) {
            if (top->Key == "matrix_type") {
                if (value != "sparse" && value != "dense")
                    Fail("\"matrix_type\" is " + Quoted(value) + ", not \"sparse\" or \"dense\"");
                layout_.Sparse = value == "sparse";
            } else if (top->Key == "matrix_element_type" && value == "unicode") {
                Fail("the table holds text, not counts (\"matrix_element_type\" is \"unicode\")");
            }
            return true;
        }
        // One name is appended per row id. Rows without an id leave fewer names than types, and
        // ReadBiomJson then drops all the names.
        if (top->What == Role::Row && top->Key == "id") {
            table_.TypeNames.push_back(value);
            return true;
        }
        if (top->What == Role::Column && top->Key == "id") {
            if (value.empty())
                Fail("column " + std::to_string(table_.Samples.size()) + " has an empty \"id\"");
            // Add returns the column of an earlier use of the name, if there is one. The column
            // count at this point is this column's 1-based number.
            if (const auto earlier = sampleNames_.Add(value, table_.Samples.size()))
                Fail("sample name " + Quoted(value) + " is given twice (first in column " + std::to_string(*earlier)
                     + ")");
            table_.Samples.back().Name = value;
            return true;
        }
        return Scalar("the text " + Quoted(value));
    }

    bool Number(const std::string& text)
    {
        // A number's last digit is one character before the last one the parser
        // took: it had to see what follows the number.
        constexpr std::size_t back = 1;
        Frame* top = Top();
        if (otherDepth_ > 0)
            return true;
        if (top == nullptr || (top->What != Role::Shape && top->What != Role::Entry))
            return Scalar("the number " + Shortened(text));
        // The value's index is its position inside the shape array or entry, counted before this
        // value.
        const std::size_t index = top->Values++;
        const CountReading reading = ReadCellCount(text);
        if (reading.Fault != CountFault::None)
            Fail(CountFaultText(text, reading.Fault), back);
        if (top->What == Role::Shape) {
            if (index >= 2)
                Fail("\"shape\" must hold two numbers, types and samples", back);
            layout_.Shape.push_back(reading.Value);
        } else if (*layout_.Sparse) {
            SparseValue(index, reading.Value, back);
        } else {
            if (index >= table_.Samples.size())
                Fail("row " + std::to_string(dataRows_ + 1) + " of \"data\" is longer than the "
                         + std::to_string(table_.Samples.size()) + " columns",
                     back);
            // In a dense row the index is the sample and dataRows_ the type; zero cells are
            // skipped without a call to AddCount.
            if (reading.Value != 0 && !AddCount(table_.Samples[index], dataRows_, reading.Value))
                Fail("the isolates of sample " + Quoted(table_.Samples[index].Name)
                         + " add up to more than 18446744073709551615",
                     back);
        }
        return true;
    }

    void SparseValue(std::size_t index, std::uint64_t value, std::size_t back)
    {
        if (index >= 3)
            Fail("a sparse entry holds more than 3 numbers (row, column, count)", back);
        // Row and column indexes are checked as they arrive, so the index into cells_ in
        // CloseEntry is always in range.
        if (index == 0 && value >= layout_.Shape[0])
            Fail("row index " + std::to_string(value) + " is past the " + std::to_string(layout_.Shape[0])
                     + " rows that \"shape\" gives (indexes count from 0)",
                 back);
        if (index == 1 && value >= table_.Samples.size())
            Fail("column index " + std::to_string(value) + " is past the " + std::to_string(table_.Samples.size())
                     + " columns (indexes count from 0)",
                 back);
        entry_.push_back(value);
    }

    // At the end of the document: every part is there and agrees.
    void Finish()
    {
        if (dataPass_)
            return;
        if (!layout_.Sparse)
            Fail("the table has no \"matrix_type\"");
        if (!layout_.ShapeComplete)
            Fail("the table has no \"shape\"");
        if (!layout_.ColumnsComplete)
            Fail("the table has no \"columns\"");
        // Checked only after the shape is known to be complete, so Shape[0] exists here.
        if (layout_.Rows != layout_.Shape[0])
            Fail("\"shape\" says " + std::to_string(layout_.Shape[0]) + " rows, \"rows\" lists "
                 + std::to_string(layout_.Rows));
        if (table_.Samples.empty())
            Fail("the table is empty: it has no samples");
        if (layout_.Shape[0] == 0)
            Fail("the table is empty: it has no types");
        // Postponed "data" is excused here because the second pass reads it.
        if (!dataDone_ && !postponed_)
            Fail("the table has no \"data\"");
    }
};

// One pass over the document; false when "data" must be read in a second one.
bool ParseOnce(std::istream& in, const std::string& file, CommunityTable& table, MatrixLayout& layout, bool dataPass)
{
    CountingStreamBuf counting(in);
    std::istream stream(&counting);
    BiomHandler handler(file, counting, table, layout, dataPass);
    // Errors end the parse by throwing from inside the handler; the parser's own return value is
    // not looked at.
    Json::sax_parse(stream, &handler);
    if (in.bad())
        throw TableError(file + ": the file cannot be read");
    // Sparse entries are moved into the samples only after a pass that read "data". A pass that
    // postponed it leaves cells_ unfilled.
    if (!handler.DataRead())
        return false;
    handler.FinishSparse();
    return true;
}

} // namespace

CommunityTable ReadBiomJson(std::istream& in, const std::string& file)
{
    CommunityTable table;
    MatrixLayout layout;
    // The start position is saved before reading, so that a postponed "data" can be read again
    // from the same place.
    const std::istream::pos_type start = in.tellg();
    if (!ParseOnce(in, file, table, layout, false)) {
        in.clear();
        // tellg gives -1 on streams that cannot seek, such as a pipe; such input cannot be read
        // twice.
        if (start == std::istream::pos_type(-1) || !in.seekg(start))
            throw TableError(file
                             + ": \"data\" comes before the table's \"shape\", \"matrix_type\" and "
                               "\"columns\", and the input cannot be read twice");
        // Reuses table and layout, so the second pass adds only the counts from "data".
        ParseOnce(in, file, table, layout, true);
    }
    // The names are kept only when every row has one.
    if (table.TypeNames.size() != table.TypeCount)
        table.TypeNames.clear();
    // Runs after both passes, on the finished table.
    FitToCounts(table, file);
    return table;
}

} // namespace moskelt::tables
