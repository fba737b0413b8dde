// Messages for tables that cannot be read, and the checks all readers share.
#include "tables/table_faults.h"

#include "tables/cell_count.h"
#include "tables/visible_text.h"

#include <algorithm>

namespace moskelt::tables {

void FailAt(const std::string& file, std::size_t line, std::size_t column, const std::string& what)
{
    std::string message = file + ": line " + std::to_string(line);
    if (column > 0)
        message += ", column " + std::to_string(column);
    throw TableError(message + ": " + what);
}

void FailAtPath(const std::string& file, const std::string& path, const std::string& what)
{
    throw TableError(file + ": " + path + ": " + what);
}

std::string Shortened(std::string_view text)
{
    // A line of a broken file can be megabytes long; the start says enough.
    constexpr std::size_t Longest = 60;
    std::string shortened = WithVisibleControls(text.substr(0, Longest));
    if (text.size() > Longest)
        shortened += "...";
    return shortened;
}

std::string SizeText(std::size_t bytes)
{
    if (bytes % (std::size_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string Quoted(std::string_view name)
{
    std::string quoted(1, '\'');
    quoted += Shortened(name);
    quoted += '\'';
    return quoted;
}

std::string Indexed(std::string_view path, std::uint64_t index)
{
    std::string indexed(path);
    indexed += '[';
    indexed += std::to_string(index);
    indexed += ']';
    return indexed;
}

std::optional<std::size_t> NameRegister::Add(std::string_view name, std::size_t place)
{
    const auto [found, added] = places_.try_emplace(std::string(name), place);
    if (added)
        return std::nullopt;
    return found->second;
}

bool AddCount(Sample& sample, std::size_t type, std::uint64_t count)
{
    if (count > UINT64_MAX - sample.Total)
        return false;
    sample.Total += count;
    sample.Counts.push_back(count);
    // A place past 32 bits is cut here and the table refused when it is read whole.
    sample.Types.push_back(static_cast<std::uint32_t>(type));
    return true;
}

void AddCountCellSlowly(Sample& sample, std::size_t type, std::string_view cell, const std::string& file,
                        std::size_t line, std::size_t column)
{
    const CountReading count = ReadCellCount(cell);
    if (count.Fault != CountFault::None)
        FailAt(file, line, column, CountFaultText(cell, count.Fault) + " (sample " + Quoted(sample.Name) + ")");
    if (count.Value != 0 && !AddCount(sample, type, count.Value))
        FailAt(file, line, column,
               "the isolates of sample " + Quoted(sample.Name) + " add up to more than 18446744073709551615");
}

void CheckRowLength(std::size_t cells, std::size_t headerCells, const std::string& file, std::size_t line)
{
    if (cells != headerCells)
        FailAt(file, line, std::min(cells, headerCells) + 1,
               "the row has " + std::to_string(cells) + " cells, the header row " + std::to_string(headerCells));
}

void FitToCounts(CommunityTable& table, const std::string& file)
{
    if (table.TypeCount > MaxTableTypes)
        throw TableError(file + ": the table lists " + std::to_string(table.TypeCount) + " types; at most "
                         + std::to_string(MaxTableTypes) + " can be read");
    for (Sample& sample : table.Samples) {
        sample.Counts.shrink_to_fit();
        sample.Types.shrink_to_fit();
    }
    table.Samples.shrink_to_fit();
}

} // namespace moskelt::tables
