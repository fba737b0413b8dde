// Plain type rows read in blocks on several threads: each block keeps its
// cells in row order, and the blocks are joined in the file's order, so the
// table is the one the line-by-line reader makes.
#include "tables/type_row_blocks.h"

#include "tables/cell_count.h"
#include "tables/delimited_fields.h"
#include "tables/thread_shares.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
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
    std::string_view Text;
    std::vector<std::string_view> Names;
    std::vector<Cell> Cells;
    std::vector<std::uint64_t> Totals; // per sample, of this block's cells
    std::vector<std::size_t> Kept;     // per sample, this block's non-zero cells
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

// Reads the line [at, end) into block; false when it is not a plain row. A
// quote in a count cell makes it no count; one in the name would be taken out
// by the other reader. Most cells of a large table are "0": they are passed
// over four at a time where they come in runs.
bool ReadRow(const char* at, const char* const end, char delimiter, std::size_t samples, Block& block)
{
    const char* cellEnd = CellEnd(at, end, delimiter);
    const std::string_view name = WithoutSpaces(at, cellEnd);
    if (name.empty() || name.find('"') != std::string_view::npos || cellEnd == end
        || block.Names.size() == std::numeric_limits<std::uint32_t>::max())
        return false;
    const auto row = static_cast<std::uint32_t>(block.Names.size());
    const std::uint64_t fourZeros = FourZeros(delimiter);
    for (std::size_t sample = 0;; ++sample) {
        at = cellEnd + 1;
        for (std::uint64_t eight = 0; end - at >= 8 && (std::memcpy(&eight, at, 8), eight == fourZeros);) {
            at += 8;
            sample += 4;
        }
        if (sample >= samples)
            return false;
        cellEnd = CellEnd(at, end, delimiter);
        if (cellEnd != at + 1 || *at != '0') {
            const CountReading count = ReadCellCount(WithoutSpaces(at, cellEnd));
            if (count.Fault != CountFault::None)
                return false;
            if (count.Value != 0) {
                std::uint64_t& total = block.Totals[sample];
                if (count.Value > std::numeric_limits<std::uint64_t>::max() - total)
                    return false;
                total += count.Value;
                ++block.Kept[sample];
                block.Cells.push_back({static_cast<std::uint32_t>(sample), row, count.Value});
            }
        }
        if (cellEnd == end) {
            if (sample + 1 != samples)
                return false;
            break;
        }
    }
    block.Names.push_back(name);
    return true;
}

void ReadBlock(Block& block, char delimiter, std::size_t samples)
{
    block.Totals.assign(samples, 0);
    block.Kept.assign(samples, 0);
    // Room for a table of reads with a few percent of its cells not 0, so that the cells are seldom moved.
    block.Cells.reserve(block.Text.size() / 64);
    const char* at = block.Text.data();
    const char* const end = at + block.Text.size();
    while (at != end) {
        const char* const lineEnd = Find(at, end, '\n');
        // A line ends at LF or CR LF; lines of spaces alone are passed over.
        const char* const rowEnd = lineEnd != at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        const bool blank = std::all_of(at, rowEnd, [](char c) { return c == ' '; });
        if (!blank && !ReadRow(at, rowEnd, delimiter, samples, block)) {
            block.Plain = false;
            return;
        }
        at = lineEnd == end ? end : lineEnd + 1;
    }
}

// Cuts rows into pieces of about size bytes, each ending at a line end.
std::vector<Block> BlocksOf(std::string_view rows, std::size_t size)
{
    std::vector<Block> blocks;
    while (!rows.empty()) {
        std::size_t cut = rows.size();
        if (size < rows.size()) {
            const std::size_t lineEnd = rows.find('\n', std::max<std::size_t>(size, 1) - 1);
            cut = lineEnd == std::string_view::npos ? rows.size() : lineEnd + 1;
        }
        blocks.emplace_back().Text = rows.substr(0, cut);
        rows.remove_prefix(cut);
    }
    return blocks;
}

// Reads every block, on up to threads threads; false as soon as one is not plain.
bool ReadBlocks(std::vector<Block>& blocks, char delimiter, std::size_t samples, std::size_t threads)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> plain{true};
    RunShares(threads, [&](std::size_t) {
        while (plain) {
            const std::size_t i = next++;
            if (i >= blocks.size())
                break;
            ReadBlock(blocks[i], delimiter, samples);
            if (!blocks[i].Plain)
                plain = false;
        }
    });
    return plain;
}

} // namespace

bool ReadPlainTypeRows(std::string_view rows, char delimiter, std::size_t headerCells, NameRegister& types,
                       CommunityTable& table, const LineBlocks& blocks)
{
    const std::size_t samples = headerCells - 1;
    if (samples != table.Samples.size() || samples > std::numeric_limits<std::uint32_t>::max())
        return false;
    std::vector<Block> pieces = BlocksOf(rows, blocks.BlockBytes);
    const std::size_t cores = blocks.Threads != 0 ? blocks.Threads : CoreCount();
    if (!ReadBlocks(pieces, delimiter, samples, std::min(cores, pieces.size())))
        return false;

    // Every check before anything is changed, so that a fault leaves the table as it was.
    NameRegister names = types;
    std::size_t rowCount = 0;
    for (const Block& block : pieces) {
        for (const std::string_view name : block.Names)
            // The place is only ever shown in the refusal of a name given twice, which the other reader makes.
            if (names.Add(name, 0))
                return false;
        rowCount += block.Names.size();
    }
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
        for (const std::string_view name : block.Names)
            table.TypeNames.emplace_back(name);
        table.TypeCount += block.Names.size();
    }
    types = std::move(names);
    return true;
}

} // namespace moskelt::tables
