// The command line's host of the calculation.
#include "cli/curve_run_host.h"

#include <utility>

namespace moskelt::cli {

CurveRunHost::CurveRunHost(std::vector<std::string_view> lines, std::function<void()> onRepetition)
    : lines_(std::move(lines)), onRepetition_(std::move(onRepetition))
{
}

std::string_view CurveRunHost::InputLine(std::size_t index)
{
    return index < lines_.size() ? lines_[index] : std::string_view{};
}

void CurveRunHost::ClearResults()
{
    results_.clear(); // keeps the capacity for the next repetition
}

void CurveRunHost::AppendResults(std::span<const ResultLine> lines)
{
    results_.insert(results_.end(), lines.begin(), lines.end());
}

void CurveRunHost::ProcessPendingEvents()
{
    if (onRepetition_)
        onRepetition_();
}

} // namespace moskelt::cli
