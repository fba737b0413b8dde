// The progress line on a terminal: steps (repetitions, or a table's samples)
// done of all and the time left, shown once a run has lasted about a second,
// and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

namespace moskelt::cli {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    // The time now; tests give a clock they move themselves.
    using ClockFunction = std::function<Clock::time_point()>;

    // Shows nothing unless enabled (standard error is a terminal). steps
    // names what is counted in the line.
    ProgressLine(std::FILE* terminal, bool enabled, std::uint32_t repetitions, ClockFunction now = Clock::now,
                 const char* steps = "repetitions");
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Called as each repetition (or sample) starts; cheap enough for every one.
    void repetitionStarting();
    // Removes the line, if one is shown.
    void clear();

private:
    std::FILE* terminal_;
    bool enabled_;
    std::uint32_t repetitions_;
    ClockFunction now_;
    const char* steps_;
    std::uint32_t started_ = 0;
    Clock::time_point start_;
    Clock::time_point nextUpdate_;
    int shownLength_ = 0;
};

// The progress line of the steps of one long computation (a simulation's
// repetitions, the bootstrap samples), as its loops report them: a loop's
// steps are counted from its first, and a loop of another count, or of the
// same count once all its steps are done, starts a line of its own.
class StepProgress {
public:
    StepProgress(std::FILE* terminal, bool enabled, const char* steps,
                 ProgressLine::ClockFunction now = ProgressLine::Clock::now);

    // Called as a step of a loop of `steps` steps starts.
    void stepStarting(std::uint32_t steps);
    void clear();

private:
    std::FILE* terminal_;
    bool enabled_;
    const char* steps_;
    ProgressLine::ClockFunction now_;
    std::optional<ProgressLine> line_;
    std::uint32_t loopSteps_ = 0;
    std::uint32_t started_ = 0;
};

} // namespace moskelt::cli
