// The installed stop check.
#include "analysis/stop_request.h"

#include <atomic>

namespace moskelt::analysis {

namespace {

std::atomic<StopCheck> installedCheck{nullptr};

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

} // namespace moskelt::analysis
