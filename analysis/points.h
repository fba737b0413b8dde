// Which draw numbers a curve reports: all, every k-th, log-spaced, or a list.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace moskelt::analysis {

// A curve reports at most this many points.
inline constexpr std::uint64_t MaxPoints = 10'000'000;
// Without a choice, lists of up to this many draws report every draw ...
inline constexpr std::uint64_t AutomaticAllUpTo = 1000;
// ... and longer ones this many log-spaced draws.
inline constexpr std::uint64_t AutomaticLogPoints = 200;

struct PointSpec {
    enum class Kind {
        Automatic, // all up to AutomaticAllUpTo draws, else log:AutomaticLogPoints
        All,       // every draw
        Every,     // step:K, every K-th draw
        LogSpaced, // log:N, N draws spaced evenly on a log scale
        Listed,    // the draws given
    };
    Kind Type = Kind::Automatic;
    std::uint64_t Number = 0;          // K or N
    std::vector<std::uint64_t> Listed; // Kind::Listed

    friend bool operator==(const PointSpec&, const PointSpec&) = default;
};

// Reads "all", "step:K", "log:N" or a comma-separated list of draw numbers
// (K, N and the draws from 1 up). Raises AnalysisError saying what was expected.
PointSpec ParsePointSpec(std::string_view text);

// The draw numbers wanted, ascending and without repeats, for a list of
// `isolates` draws and a curve that runs to `last` (past isolates when it is
// extrapolated). Every kind but Listed also reports `isolates` and `last`
// themselves. log:N takes round(last^(i / (N - 1))) for i = 0 .. N - 1, so
// repeats at the low end make fewer than N points. Raises AnalysisError for
// a listed draw of 0 or past `last`, or for more than MaxPoints points.
std::vector<std::uint64_t> ExpandPoints(const PointSpec& wanted, std::uint64_t isolates, std::uint64_t last);

} // namespace moskelt::analysis
