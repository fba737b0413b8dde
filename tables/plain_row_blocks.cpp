// Plain rows read in blocks on several threads: each block keeps its cells
// (or, with the samples in rows, its samples) in row order, and the blocks
// are joined in the file's order, so the table is the one the line-by-line
// reader makes.
#include "tables/plain_row_blocks.h"

#include "tables/cell_count.h"
#include "tables/delimited_fields.h"
#include "tables/thread_shares.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace moskelt::tables {
namespace {

struct Cell {
    std::uint32_t Sample;
    std::uint32_t Row; // within the block
    std::uint64_t Count;
};

struct Block {
    std::uint64_t Begin = 0;           // the rows that start from here
    std::uint64_t End = 0;             // up to here
    std::string Names;                 // the rows' names one after the other,
    std::vector<std::size_t> NameEnds; // each ending here
    std::vector<Cell> Cells;
    std::vector<std::uint64_t> Totals; // per sample, of this block's cells
    std::vector<std::size_t> Kept;     // per sample, this block's non-zero cells
    std::vector<Sample> Samples;       // with the samples in rows: one per row
    bool Plain = true;
};

const char* Find(const char* at, const char* end, char c) noexcept
{
    const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// The end of the cell that starts at at: counts are short, so a plain loop
// is quicker than a call.
const char* CellEnd(const char* at, const char* end, char delimiter) noexcept
{
    while (at != end && *at != delimiter)
        ++at;
    return at;
}

// Eight bytes of "0\t0\t0\t0\t" (with the table's delimiter): four cells of 0.
std::uint64_t FourZeros(char delimiter) noexcept
{
    const char text[8] = {'0', delimiter, '0', delimiter, '0', delimiter, '0', delimiter};
    std::uint64_t zeros = 0;
    std::memcpy(&zeros, text, sizeof zeros);
    return zeros;
}

// Reads the line [at, end) as a row of columns counts after its name, which
// it returns; an empty name when it is not a plain row. add(column, count)
// takes each count that is not 0, false when it cannot. A quote in a count
// cell makes it no count; one in the name would be taken out by the other
// reader. Most cells of a large table are "0": they are passed over four at
// a time where they come in runs.
template <typename Add>
std::string_view ReadRow(const char* at, const char* const end, char delimiter, std::size_t columns, const Add& add)
{
    const char* cellEnd = CellEnd(at, end, delimiter);
    const std::string_view name = WithoutSpaces(at, cellEnd);
    if (name.empty() || name.find('"') != std::string_view::npos || cellEnd == end)
        return {};
    const std::uint64_t fourZeros = FourZeros(delimiter);
    for (std::size_t column = 0;; ++column) {
        at = cellEnd + 1;
        for (std::uint64_t eight = 0; end - at >= 8 && (std::memcpy(&eight, at, 8), eight == fourZeros);) {
            at += 8;
            column += 4;
        }
        if (column >= columns)
            return {};
        cellEnd = CellEnd(at, end, delimiter);
        if (cellEnd != at + 1 || *at != '0') {
            const CountReading count = ReadCellCount(WithoutSpaces(at, cellEnd));
            if (count.Fault != CountFault::None || (count.Value != 0 && !add(column, count.Value)))
                return {};
        }
        if (cellEnd == end)
            return column + 1 == columns ? name : std::string_view();
    }
}

// Reads a row of type counts, one per sample, into block; false when it is not plain.
bool ReadTypeRow(const char* at, const char* const end, char delimiter, std::size_t samples, Block& block)
{
    if (block.NameEnds.size() == std::numeric_limits<std::uint32_t>::max())
        return false;
    const auto row = static_cast<std::uint32_t>(block.NameEnds.size());
    const std::string_view name = ReadRow(at, end, delimiter, samples, [&](std::size_t sample, std::uint64_t count) {
        std::uint64_t& total = block.Totals[sample];
        if (count > std::numeric_limits<std::uint64_t>::max() - total)
            return false;
        total += count;
        ++block.Kept[sample];
        block.Cells.push_back({static_cast<std::uint32_t>(sample), row, count});
        return true;
    });
    if (name.empty())
        return false;
    block.Names += name;
    block.NameEnds.push_back(block.Names.size());
    return true;
}

// Reads a sample's row, one count per type, into block; false when it is not plain.
bool ReadSampleRow(const char* at, const char* const end, char delimiter, std::size_t types, Block& block)
{
    Sample& sample = block.Samples.emplace_back();
    const std::string_view name = ReadRow(at, end, delimiter, types, [&](std::size_t type, std::uint64_t count) {
        return AddCount(sample, type, count);
    });
    if (name.empty())
        return false;
    sample.Name = name;
    block.Names += name;
    block.NameEnds.push_back(block.Names.size());
    return true;
}

// What a row is: its cells and how it is read.
struct RowShape {
    char Delimiter;
    std::size_t Columns; // the counts after the name
    SamplesIn Orientation;
};

// Reads into text the bytes from `from` up to `to`, and on past `to` until
// the line that holds the byte before it ends; text ends with that line.
void ReadLines(const InputBytes& input, std::uint64_t from, std::uint64_t to, std::string& text)
{
    text.resize(static_cast<std::size_t>(to - from));
    std::size_t size = 0;
    while (size < text.size())
        if (const std::size_t got = input.Read(text.data() + size, text.size() - size, from + size))
            size += got;
        else
            break;
    text.resize(size);
    constexpr std::size_t Step = std::size_t{1} << 16;
    for (std::size_t searched = size; !text.empty() && text.back() != '\n';) {
        text.resize(searched + Step);
        const std::size_t got = input.Read(text.data() + searched, Step, from + searched);
        text.resize(searched + got);
        if (got == 0)
            return; // the last line has no end
        const std::size_t found = text.find('\n', searched);
        if (found != std::string::npos)
            text.resize(found + 1);
        searched = text.size();
    }
}

// Reads the rows that start in the block; text is the thread's buffer.
void ReadBlock(const InputBytes& input, Block& block, const RowShape& shape, std::string& text)
{
    const bool typeRows = shape.Orientation == SamplesIn::Columns;
    if (typeRows) {
        block.Totals.assign(shape.Columns, 0);
        block.Kept.assign(shape.Columns, 0);
    }
    // The byte before the block tells whether a row starts where the block does.
    const std::uint64_t from = block.Begin - 1;
    ReadLines(input, from, block.End, text);
    const std::size_t first = text.find('\n');
    if (first == std::string::npos || first + 1 >= block.End - from)
        return; // no row starts in the block
    const char* at = text.data() + first + 1;
    const char* const end = text.data() + text.size();
    // Room for a table of reads with a few percent of its cells not 0, so that the cells are seldom moved.
    if (typeRows)
        block.Cells.reserve(text.size() / 64);
    while (at != end) {
        const char* const lineEnd = Find(at, end, '\n');
        // A line ends at LF or CR LF; lines of spaces alone are passed over.
        const char* const rowEnd = lineEnd != at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        const bool blank = std::all_of(at, rowEnd, [](char c) { return c == ' '; });
        if (!blank
            && !(typeRows ? ReadTypeRow(at, rowEnd, shape.Delimiter, shape.Columns, block)
                          : ReadSampleRow(at, rowEnd, shape.Delimiter, shape.Columns, block))) {
            block.Plain = false;
            return;
        }
        at = lineEnd == end ? end : lineEnd + 1;
    }
}

// Cuts the bytes from begin to the end of input into blocks of size bytes.
std::vector<Block> BlocksOf(const InputBytes& input, std::uint64_t begin, std::size_t size)
{
    std::vector<Block> blocks;
    for (std::uint64_t at = begin; at < input.Size; at += size) {
        Block& block = blocks.emplace_back();
        block.Begin = at;
        block.End = std::min<std::uint64_t>(input.Size, at + size);
    }
    return blocks;
}

// Reads every block, on up to threads threads; false as soon as one is not plain.
bool ReadBlocks(const InputBytes& input, std::uint64_t begin, const RowShape& shape, const LineBlocks& sharing,
                std::vector<Block>& blocks)
{
    // A row that starts at begin: the block reading it looks at the byte before.
    if (begin == 0 || shape.Columns > std::numeric_limits<std::uint32_t>::max())
        return false;
    blocks = BlocksOf(input, begin, std::max<std::size_t>(sharing.BlockBytes, 1));
    const std::size_t threads =
        std::min(sharing.Threads != 0 ? std::size_t{sharing.Threads} : CoreCount(), blocks.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> plain{true};
    RunShares(threads, [&](std::size_t) {
        std::string text;
        while (plain) {
            const std::size_t i = next++;
            if (i >= blocks.size())
                break;
            ReadBlock(input, blocks[i], shape, text);
            if (!blocks[i].Plain)
                plain = false;
        }
    });
    return plain;
}

// Each name of the block's rows, in order.
template <typename Use>
void EachName(const Block& block, const Use& use)
{
    for (std::size_t i = 0, start = 0; i < block.NameEnds.size(); start = block.NameEnds[i++])
        use(std::string_view(block.Names).substr(start, block.NameEnds[i] - start));
}

// Registers the rows' names in a copy of names, which it returns; nothing
// when a name is given twice.
std::optional<NameRegister> NewNames(const NameRegister& names, const std::vector<Block>& blocks)
{
    NameRegister added = names;
    bool repeated = false;
    // The place is only ever shown in the refusal of a name given twice, which the other reader makes.
    for (const Block& block : blocks)
        EachName(block, [&](std::string_view name) { repeated = repeated || added.Add(name, 0).has_value(); });
    if (repeated)
        return std::nullopt;
    return added;
}

} // namespace

InputBytes BytesOf(std::string_view text)
{
    return {text.size(), [text](char* buffer, std::size_t size, std::uint64_t offset) {
                const std::string_view part = text.substr(std::min<std::size_t>(offset, text.size()), size);
                std::memcpy(buffer, part.data(), part.size());
                return part.size();
            }};
}

bool ReadPlainTypeRows(const InputBytes& input, std::uint64_t begin, char delimiter, std::size_t headerCells,
                       NameRegister& types, CommunityTable& table, const LineBlocks& blocks)
{
    const std::size_t samples = headerCells - 1;
    std::vector<Block> pieces;
    if (samples != table.Samples.size()
        || !ReadBlocks(input, begin, {delimiter, samples, SamplesIn::Columns}, blocks, pieces))
        return false;

    // Every check before anything is changed, so that a fault leaves the table as it was.
    std::optional<NameRegister> names = NewNames(types, pieces);
    if (!names)
        return false;
    std::size_t rowCount = 0;
    for (const Block& block : pieces)
        rowCount += block.NameEnds.size();
    std::vector<std::uint64_t> totals(samples);
    std::vector<std::size_t> kept(samples);
    for (std::size_t s = 0; s < samples; ++s) {
        totals[s] = table.Samples[s].Total;
        kept[s] = table.Samples[s].Counts.size();
        for (const Block& block : pieces) {
            if (block.Totals[s] > std::numeric_limits<std::uint64_t>::max() - totals[s])
                return false;
            totals[s] += block.Totals[s];
            kept[s] += block.Kept[s];
        }
    }

    for (std::size_t s = 0; s < samples; ++s) {
        Sample& sample = table.Samples[s];
        sample.Counts.reserve(kept[s]);
        sample.Types.reserve(kept[s]);
        sample.Total = totals[s];
    }
    table.TypeNames.reserve(table.TypeNames.size() + rowCount);
    for (const Block& block : pieces) {
        for (const Cell& cell : block.Cells) {
            Sample& sample = table.Samples[cell.Sample];
            sample.Counts.push_back(cell.Count);
            // A place past 32 bits is cut here, as AddCount cuts it, and the table refused when it is read whole.
            sample.Types.push_back(static_cast<std::uint32_t>(table.TypeCount + cell.Row));
        }
        EachName(block, [&](std::string_view name) { table.TypeNames.emplace_back(name); });
        table.TypeCount += block.NameEnds.size();
    }
    types = std::move(*names);
    return true;
}

bool ReadPlainSampleRows(const InputBytes& input, std::uint64_t begin, char delimiter, std::size_t headerCells,
                         NameRegister& samples, CommunityTable& table, const LineBlocks& blocks)
{
    std::vector<Block> pieces;
    if (headerCells - 1 != table.TypeCount
        || !ReadBlocks(input, begin, {delimiter, headerCells - 1, SamplesIn::Rows}, blocks, pieces))
        return false;
    std::optional<NameRegister> names = NewNames(samples, pieces);
    if (!names)
        return false;
    for (Block& block : pieces)
        std::move(block.Samples.begin(), block.Samples.end(), std::back_inserter(table.Samples));
    samples = std::move(*names);
    return true;
}

} // namespace moskelt::tables
