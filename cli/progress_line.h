// The progress line on a terminal: steps (repetitions, or a table's samples)
// done of all and the time left, shown once a run has lasted about a second,
// and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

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

} // namespace moskelt::cli
