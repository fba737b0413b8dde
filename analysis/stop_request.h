// How a caller stops a long computation of analysis/ (Ctrl-C in a
// command-line run): it installs one check, which the long loops call often
// enough that a computation ends within a fraction of a second of a request.
#pragma once

#include <cstdint>
#include <exception>

namespace moskelt::analysis {

// Raised out of a computation when the installed check asks it to stop. Not
// an AnalysisError: nothing is wrong with the input, and callers that put an
// option's name in front of a refusal let this one pass.
class StopRequested : public std::exception {
public:
    const char* what() const noexcept override;
};

// Asked from any thread; true when the computation is to stop.
using StopCheck = bool (*)() noexcept;

// Installs the check the loops call; nullptr (the start) never stops.
void InstallStopCheck(StopCheck check) noexcept;

// Raises StopRequested when the installed check says so.
void ThrowIfStopRequested();

// How a caller follows a long computation (a progress line): the outer loops
// (a simulation's repetitions, the bootstrap samples, the random orders of the
// units) report each step as it starts, with how many steps the loop makes.
using StepReport = void (*)(std::uint32_t steps) noexcept;

// Installs the report; nullptr (the start) reports nothing.
void InstallStepReport(StepReport report) noexcept;

// Calls the installed report, if any.
void ReportStep(std::uint32_t steps) noexcept;

// For loops whose steps cost a few nanoseconds: asks the check once every
// Period steps, so that asking costs nothing measurable.
class StopPoll {
public:
    static constexpr std::uint32_t Period = 1u << 16;

    void Step()
    {
        if (--left_ == 0) {
            left_ = Period;
            ThrowIfStopRequested();
        }
    }

private:
    std::uint32_t left_ = Period;
};

} // namespace moskelt::analysis
