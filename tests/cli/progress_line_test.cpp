// What the progress line shows on a terminal as a run goes on, on a clock the
// test moves itself.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace moskelt::cli {
namespace {

using namespace std::chrono_literals;

// A terminal that keeps what is written to it, and a clock moved by hand.
class ProgressLineTest : public ::testing::Test {
protected:
    void SetUp() override { terminal_ = open_memstream(&buffer_, &size_); }
    void TearDown() override
    {
        std::fclose(terminal_);
        std::free(buffer_);
    }

    ProgressLine::ClockFunction clock()
    {
        return [this] { return now_; };
    }
    // What was written since the last call.
    std::string shown()
    {
        std::fflush(terminal_);
        std::string text(buffer_ + read_, size_ - read_);
        read_ = size_;
        return text;
    }

    std::FILE* terminal_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::size_t read_ = 0;
    ProgressLine::Clock::time_point now_{};
};

TEST_F(ProgressLineTest, ShowsRepetitionsDoneAndTimeLeftOnceARunHasLastedASecond)
{
    ProgressLine progress(terminal_, true, 10, clock());
    progress.repetitionStarting();
    now_ += 900ms;
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "") << "a run shorter than a second shows nothing";

    now_ += 600ms; // 1.5 s for 2 repetitions: 0.75 s each, 8 left
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "\r2 of 10 repetitions done, 0:06 left");

    now_ += 100ms;
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "") << "updated at most four times a second";

    now_ += 64s; // 65.6 s for 4 repetitions: 16.4 s each, 6 left
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "\r4 of 10 repetitions done, 1:38 left");

    progress.clear();
    EXPECT_EQ(shown(), "\r" + std::string(36, ' ') + "\r") << "the line is blanked and the cursor put back";
    progress.clear();
    EXPECT_EQ(shown(), "") << "nothing is left to clear";
}

TEST_F(ProgressLineTest, BlanksWhatALongerLineLeft)
{
    ProgressLine progress(terminal_, true, 100, clock());
    progress.repetitionStarting();
    now_ += 10s; // the first repetition took 10 s: 99 left
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "\r1 of 100 repetitions done, 16:30 left");
    now_ += 300ms; // 10.3 s for 2: 98 left
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "\r2 of 100 repetitions done, 8:25 left ") << "a space over the longer line's end";
    progress.clear();
    EXPECT_EQ(shown(), "\r" + std::string(38, ' ') + "\r") << "as wide as the widest line shown";
}

TEST_F(ProgressLineTest, CountsATablesSamples)
{
    ProgressLine progress(terminal_, true, 120, clock(), "samples");
    progress.repetitionStarting();
    now_ += 3s; // 3 s for the first sample: 119 left
    progress.repetitionStarting();
    EXPECT_EQ(shown(), "\r1 of 120 samples done, 5:57 left");
}

TEST_F(ProgressLineTest, ShowsNothingWhereStandardErrorIsNoTerminal)
{
    {
        ProgressLine progress(terminal_, false, 3, clock());
        StepProgress steps(terminal_, false, "repetitions", clock());
        for (int i = 0; i < 3; ++i) {
            now_ += 2s;
            progress.repetitionStarting();
            steps.stepStarting(3);
        }
    }
    EXPECT_EQ(shown(), "");
}

// One computation's loops, as the analysis reports their steps: each loop is
// counted from its first step, a second loop of the same count too.
TEST_F(ProgressLineTest, CountsEachLoopOfAComputationFromItsFirstStep)
{
    StepProgress steps(terminal_, true, "bootstrap samples", clock());
    steps.stepStarting(4);
    now_ += 2s;
    steps.stepStarting(4);
    EXPECT_EQ(shown(), "\r1 of 4 bootstrap samples done, 0:06 left");
    steps.stepStarting(4);
    steps.stepStarting(4);
    EXPECT_EQ(shown(), "");

    // The same count again once all 4 have started: the next loop.
    steps.stepStarting(4);
    EXPECT_EQ(shown(), "\r" + std::string(41, ' ') + "\r") << "the last loop's line is blanked";
    now_ += 10s;
    steps.stepStarting(4);
    EXPECT_EQ(shown(), "\r1 of 4 bootstrap samples done, 0:30 left");

    // Another count: another loop.
    steps.stepStarting(2);
    now_ += 1s;
    steps.stepStarting(2);
    EXPECT_EQ(shown(), "\r" + std::string(41, ' ') + "\r\r1 of 2 bootstrap samples done, 0:01 left");
    steps.clear();
    EXPECT_EQ(shown(), "\r" + std::string(41, ' ') + "\r");
}

} // namespace
} // namespace moskelt::cli
