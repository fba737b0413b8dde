// The typed list with 64-bit counts.
#include "analysis/list_reading.h"

#include "analysis/count_text.h"
#include "analysis/stop_request.h"
#include "engine/calc_curve.h"
#include "engine/parse_int_text.h"
#include "engine/utf8_text.h"

#include <string>

namespace moskelt::analysis {

namespace {

[[noreturn]] void Refuse(std::size_t index, const std::string& what)
{
    throw ListError("Line " + std::to_string(index + 1) + ": " + what);
}

} // namespace

std::vector<std::uint64_t> ReadAbundanceList(std::span<const std::string_view> lines)
{
    std::vector<std::uint64_t> counts;
    std::uint64_t total = 0;
    StopPoll poll;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        poll.Step();
        const std::string_view line = engine::FirstCharacters(lines[i], engine::MaxLineCharacters);
        if (!engine::ContinuesList(line))
            break;
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            Refuse(i, "no comma between the type and its isolates");
        const std::string_view typeText = line.substr(0, comma);
        try {
            engine::ParseIntText(typeText);
        } catch (const engine::ConversionError&) {
            Refuse(i, "the type '" + std::string(typeText) + "' is not a whole number");
        }
        const std::string_view countText = line.substr(comma + 1);
        const std::optional<std::uint64_t> count = ParseCountText(countText);
        if (!count || *count > MaxIsolates)
            Refuse(i, "the isolates '" + std::string(countText) + "' are not a whole number from 0 to "
                          + std::to_string(MaxIsolates));
        if (*count > MaxIsolates - total)
            Refuse(i, "the isolates add up to more than " + std::to_string(MaxIsolates));
        total += *count;
        counts.push_back(*count);
    }
    return counts;
}

} // namespace moskelt::analysis
