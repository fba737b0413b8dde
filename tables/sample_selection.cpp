// Choosing samples by name or position.
#include "tables/sample_selection.h"

#include "tables/table_faults.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>

namespace moskelt::tables {
namespace {

// A position; one past the largest number is past every table's last sample.
std::optional<std::size_t> ReadPosition(std::string_view text) noexcept
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::size_t>::max();
    if (error != std::errc{} || value == 0)
        return std::nullopt;
    return value;
}

// Adds index to the choice, or a note when the sample holds no isolates.
void Choose(const CommunityTable& table, std::size_t index, SampleChoice& choice)
{
    const Sample& sample = table.Samples[index];
    if (sample.Total == 0) {
        choice.Notes.push_back("sample " + Quoted(sample.Name) + " (position " + std::to_string(index + 1)
                               + ") has no isolates and is left out");
        choice.WithoutIsolates.push_back(sample.Name);
    } else
        choice.Indexes.push_back(index);
}

} // namespace

std::optional<PositionRange> ParsePositionRange(std::string_view text) noexcept
{
    const std::size_t dash = text.find('-');
    const auto from = ReadPosition(text.substr(0, dash));
    if (!from)
        return std::nullopt;
    if (dash == std::string_view::npos)
        return PositionRange{*from, *from};
    if (dash + 1 == text.size())
        return PositionRange{*from, 0};
    const auto to = ReadPosition(text.substr(dash + 1));
    if (!to || *to < *from)
        return std::nullopt;
    // The end of any table, which the range runs to.
    if (*to == std::numeric_limits<std::size_t>::max())
        return PositionRange{*from, 0};
    return PositionRange{*from, *to};
}

SampleChoice AllSamples(const CommunityTable& table)
{
    SampleChoice choice;
    for (std::size_t index = 0; index < table.Samples.size(); ++index)
        Choose(table, index, choice);
    return choice;
}

SampleChoice SamplesNamed(const CommunityTable& table, const std::vector<std::string>& names, const std::string& file)
{
    std::unordered_map<std::string_view, std::size_t> indexes;
    for (std::size_t index = 0; index < table.Samples.size(); ++index)
        indexes.emplace(table.Samples[index].Name, index);
    std::vector<std::size_t> chosen;
    for (const std::string& name : names) {
        const auto found = indexes.find(name);
        if (found == indexes.end())
            throw TableError(file + ": the table has no sample named " + Quoted(name));
        chosen.push_back(found->second);
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    SampleChoice choice;
    for (const std::size_t index : chosen)
        Choose(table, index, choice);
    return choice;
}

SampleChoice SamplesInRange(const CommunityTable& table, PositionRange range)
{
    SampleChoice choice;
    const std::size_t size = table.Samples.size();
    if (range.From > size) {
        choice.Notes.push_back("positions from " + std::to_string(range.From) + " are past the table's "
                               + std::to_string(size) + " samples; none is chosen");
        return choice;
    }
    const std::size_t last = range.To == 0 ? size : std::min(range.To, size);
    for (std::size_t position = range.From; position <= last; ++position)
        Choose(table, position - 1, choice);
    return choice;
}

} // namespace moskelt::tables
