// The command line's host of the calculation.
#include "cli/curve_run_host.h"

#include <stdexcept>
#include <utility>

namespace moskelt::cli {

CurveRunHost::CurveRunHost(ListLineReader& list, std::function<void()> onRepetition)
    : list_(list), onRepetition_(std::move(onRepetition))
{
}

std::string_view CurveRunHost::InputLine(std::size_t index)
{
    // The calculation reads the list once, from its first line on, and asks
    // for each line once; only the line last read is kept.
    if (index + 1 == linesRead_)
        return lastLine_;
    if (index != linesRead_)
        throw std::logic_error("the list is read once, line after line");
    ++linesRead_;
    const std::optional<std::string_view> line = listEnded_ ? std::nullopt : list_.nextLine();
    listEnded_ = !line;
    lastLine_ = line.value_or(std::string_view{});
    return lastLine_;
}

void CurveRunHost::ClearResults()
{
    results_.clear(); // keeps the capacity for the next repetition
}

void CurveRunHost::AppendResults(std::span<const engine::ResultLine> lines)
{
    results_.insert(results_.end(), lines.begin(), lines.end());
}

void CurveRunHost::ProcessPendingEvents()
{
    if (onRepetition_)
        onRepetition_();
}

} // namespace moskelt::cli
