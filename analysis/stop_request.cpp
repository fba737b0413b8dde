// The installed stop check and step report.
#include "analysis/stop_request.h"

#include <atomic>

namespace moskelt::analysis {

namespace {

std::atomic<StopCheck> installedCheck{nullptr};
std::atomic<StepReport> installedReport{nullptr};

} // namespace

const char* StopRequested::what() const noexcept
{
    return "the computation was stopped on request";
}

void InstallStopCheck(StopCheck check) noexcept
{
    installedCheck.store(check, std::memory_order_relaxed);
}

void ThrowIfStopRequested()
{
    const StopCheck check = installedCheck.load(std::memory_order_relaxed);
    if (check != nullptr && check())
        throw StopRequested{};
}

void InstallStepReport(StepReport report) noexcept
{
    installedReport.store(report, std::memory_order_relaxed);
}

void ReportStep(std::uint32_t steps) noexcept
{
    if (const StepReport report = installedReport.load(std::memory_order_relaxed))
        report(steps);
}

} // namespace moskelt::analysis
