// Which draws a curve reports: the four kinds, the automatic choice, and the refusals.
#include "analysis/abundance.h"
#include "analysis/points.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

using Points = std::vector<std::uint64_t>;

// isolates is the sample's size and last is the curve's final draw, which is larger when
// extrapolating. step:K and log:N also add the sample and the end. For example, step:4 with 10 and
// 13 gives 4 and 8, then 10 (the sample), 12, and 13 (the end). An explicit list adds neither.
TEST(Points, ExpandAsTheSpecSays)
{
    struct Case {
        const char* behaviour;
        std::string spec;
        std::uint64_t isolates, last;
        Points points;
    };
    // The 2^63 step case checks that no sum wraps past 2^64. After 2^63 the next step would
    // overflow, so only the sample (UINT64_MAX − 1) and the end follow. The log:3 case with a
    // sample of 50 puts 50 between 1 and 100.
    const Case cases[] = {
        {"all", "all", 5, 5, {1, 2, 3, 4, 5}},
        {"all, into the extrapolation", "all", 3, 5, {1, 2, 3, 4, 5}},
        {"every 4th, then the sample and the end", "step:4", 10, 10, {4, 8, 10}},
        {"every 4th past the sample", "step:4", 10, 13, {4, 8, 10, 12, 13}},
        {"a step past the end", "step:50", 10, 10, {10}},
        {"steps up to the 64-bit end",
         "step:6148914691236517205",
         UINT64_MAX,
         UINT64_MAX,
         {6148914691236517205, 12297829382473034410u, UINT64_MAX}},
        {"a step that would pass the 64-bit end",
         "step:9223372036854775808",
         UINT64_MAX - 1,
         UINT64_MAX,
         {9223372036854775808u, UINT64_MAX - 1, UINT64_MAX}},
        {"log-spaced, ends included", "log:3", 100, 100, {1, 10, 100}},
        {"log-spaced, repeats at the low end dropped", "log:5", 10, 10, {1, 2, 3, 6, 10}},
        {"log-spaced with the sample inside", "log:3", 50, 10000, {1, 50, 100, 10000}},
        {"a single log point is the end", "log:1", 20, 40, {20, 40}},
        {"a list, sorted, repeats dropped, nothing added", "30,5,5, 12", 40, 40, {5, 12, 30}},
        {"a list past the sample when extrapolating", "60", 40, 80, {60}},
        {"hexadecimal in a list", "$10", 40, 40, {16}},
        {"an empty list has no points", "all", 0, 0, {}},
        {"an empty list, log", "log:10", 0, 0, {}},
    };
    // Both parsing and expansion run in one expression, so a spec is checked against these sizes
    // only once it has been expanded.
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPoints(ParsePointSpec(c.spec), c.isolates, c.last), c.points) << c.behaviour;
}

TEST(Points, ChooseAllForShortCurvesAndLogSpacingForLongOnes)
{
    // A default-built PointSpec is the automatic choice. At exactly AutomaticAllUpTo draws it
    // still gives every draw.
    const PointSpec automatic;
    EXPECT_EQ(ExpandPoints(automatic, AutomaticAllUpTo, AutomaticAllUpTo).size(), AutomaticAllUpTo);
    // The trailing underscore only keeps the name clear of the keyword long.
    const Points long_ = ExpandPoints(automatic, 1'000'000'000, 1'000'000'000);
    // Past that size the automatic choice must match an explicit log:AutomaticLogPoints point for
    // point. Because repeats are dropped, it may give fewer points, but it still starts at 1 and
    // ends at the last draw.
    EXPECT_EQ(long_,
              ExpandPoints(ParsePointSpec("log:" + std::to_string(AutomaticLogPoints)), 1'000'000'000, 1'000'000'000));
    EXPECT_LE(long_.size(), AutomaticLogPoints);
    EXPECT_EQ(long_.front(), 1u);
    EXPECT_EQ(long_.back(), 1'000'000'000u);
}

TEST(Points, RefuseWhatCannotBeReported)
{
    struct Case {
        const char* behaviour;
        std::string spec;
        std::uint64_t isolates, last;
        std::string message;
    };
    // At most 10000000 points are reported, so "all" over a 10^9 list is refused just like a
    // too-large log:N. A listed draw past the end is worded by the kind of curve: "isolates of the
    // list" when last equals isolates, and "draws of the curve" when extrapolating.
    const Case cases[] = {
        {"a word", "most", 10, 10,
         "expected all, step:K, log:N or a comma-separated list of draws from 1 up, not 'most'"},
        {"a step of 0", "step:0", 10, 10,
         "expected all, step:K, log:N or a comma-separated list of draws from 1 up, not 'step:0'"},
        {"a draw 0", "0,5", 10, 10,
         "expected all, step:K, log:N or a comma-separated list of draws from 1 up, not '0,5'"},
        {"an empty item", "5,,6", 10, 10,
         "expected all, step:K, log:N or a comma-separated list of draws from 1 up, not '5,,6'"},
        {"too many log points", "log:10000001", 10, 10,
         "that makes 10000001 points; at most 10000000 are reported (step:K or log:N give fewer)"},
        {"all of a reads-scale list", "all", 1'000'000'000, 1'000'000'000,
         "that makes 1000000000 points; at most 10000000 are reported (step:K or log:N give fewer)"},
        {"a listed draw past the list", "5,11", 10, 10, "the draw 11 is past the 10 isolates of the list"},
        {"a listed draw past the extrapolation", "25", 10, 20, "the draw 25 is past the 20 draws of the curve"},
    };
    for (const Case& c : cases) {
        // Both calls sit inside the try, so a refusal from either one is checked against the
        // message.
        try {
            ExpandPoints(ParsePointSpec(c.spec), c.isolates, c.last);
            ADD_FAILURE() << c.behaviour << ": accepted";
        } catch (const AnalysisError& error) {
            EXPECT_EQ(error.what(), c.message) << c.behaviour;
        }
    }
}

} // namespace
} // namespace moskelt::analysis
