// Draws and clears the progress line, of runs and of one computation's steps.
#include "cli/progress_line.h"

#include <algorithm>
#include <utility>

namespace moskelt::cli {

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled, std::uint32_t repetitions, ClockFunction now,
                           const char* steps)
    : terminal_(terminal),
      enabled_(enabled),
      repetitions_(repetitions),
      now_(std::move(now)),
      steps_(steps),
      start_(now_()),
      nextUpdate_(start_ + std::chrono::seconds(1))
{
}

ProgressLine::~ProgressLine()
{
    clear();
}

void ProgressLine::repetitionStarting()
{
    ++started_;
    if (!enabled_)
        return;
    const Clock::time_point now = now_();
    if (now < nextUpdate_)
        return;
    nextUpdate_ = now + std::chrono::milliseconds(250);

    const std::uint32_t done = started_ - 1;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double left = done == 0 ? 0.0 : elapsed * (repetitions_ - done) / done;
    const auto seconds = static_cast<long>(left + 0.5);
    const int length = std::fprintf(terminal_, "\r%u of %u %s done, %ld:%02ld left", done, repetitions_, steps_,
                                    seconds / 60, seconds % 60);
    // A shorter line than the last must blank what the last one left.
    if (length < shownLength_)
        std::fprintf(terminal_, "%*s", shownLength_ - length, "");
    shownLength_ = std::max(length, shownLength_);
    std::fflush(terminal_);
}

void ProgressLine::clear()
{
    if (shownLength_ == 0)
        return;
    std::fprintf(terminal_, "\r%*s\r", shownLength_, "");
    std::fflush(terminal_);
    shownLength_ = 0;
}

StepProgress::StepProgress(std::FILE* terminal, bool enabled, const char* steps, ProgressLine::ClockFunction now)
    : terminal_(terminal), enabled_(enabled), steps_(steps), now_(std::move(now))
{
}

void StepProgress::stepStarting(std::uint32_t steps)
{
    if (!enabled_)
        return;
    if (!line_ || steps != loopSteps_ || started_ == loopSteps_) {
        line_.reset();
        line_.emplace(terminal_, true, steps, now_, steps_);
        loopSteps_ = steps;
        started_ = 0;
    }
    ++started_;
    line_->repetitionStarting();
}

void StepProgress::clear()
{
    if (line_)
        line_->clear();
}

} // namespace moskelt::cli
