// What the runner of the modes says when a job fails: the refusal of the
// job's data with its prefix, and memory that runs out with the job's place.
#include "cli/mode_run.h"

#include "analysis/list_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace moskelt::cli {
namespace {

TEST(ModeRun, AFailedJobIsSaidOfItsPlace)
{
    const struct {
        const char* behaviour;
        std::function<void()> failure;
        std::string message;
    } cases[] = {
        {"data the analysis refuses: the refusal after its prefix",
         [] { throw analysis::AnalysisError("the list is empty"); }, "sample 'B': the list is empty"},
        {"memory that runs out: the file and the sample, not the exception's name", [] { throw std::bad_alloc(); },
         "t.csv: sample 'B': memory ran out while computing its rows"},
    };
    for (const auto& c : cases) {
        ModeRun run;
        run.mode = &modeNamed("--estimate");
        run.jobs = 2;
        run.compute = [&c](std::size_t job) {
            if (job == 1)
                c.failure();
            return api::Rows{};
        };
        run.leadingField = [](std::size_t job) { return std::string(job == 0 ? "A" : "B"); };
        run.notePrefix = [](std::size_t job) { return std::string(job == 0 ? "sample 'A': " : "sample 'B': "); };
        run.refusalPrefix = run.notePrefix;
        run.place = [](std::size_t job) { return std::string(job == 0 ? "t.csv: sample 'A'" : "t.csv: sample 'B'"); };
        try {
            runMode(run, {}, {});
            ADD_FAILURE() << c.behaviour << ": nothing was raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.behaviour;
        }
    }
}

} // namespace
} // namespace moskelt::cli
