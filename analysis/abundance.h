// An abundance list as the statistics see it: the isolates in all, the types
// seen, and how many types were seen exactly k times.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace moskelt::analysis {

// The formulas work on isolate numbers as doubles, which hold every whole
// number up to 2^53 exactly; a list may hold at most this many isolates in all.
inline constexpr std::uint64_t MaxIsolates = (std::uint64_t{1} << 53) - 1;

// Raised for an input the statistics cannot work on. The message says what
// and which limit, without naming an option or a line: callers add that.
class AnalysisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One frequency class: Types types were seen exactly Count times (f_Count = Types).
struct FrequencyClass {
    std::uint64_t Count = 0;
    std::uint64_t Types = 0;

    friend bool operator==(const FrequencyClass&, const FrequencyClass&) = default;
};

struct AbundanceSummary {
    std::uint64_t Isolates = 0;          // n
    std::uint64_t TypesSeen = 0;         // S_obs, the types with a count above 0
    std::vector<FrequencyClass> Classes; // by ascending Count, none of Count 0

    // f_k: the number of types seen exactly count times (0 when there are none).
    std::uint64_t TypesSeenTimes(std::uint64_t count) const noexcept;
};

// Counts per type, zeros allowed and ignored. Raises AnalysisError when the
// counts add up to more than MaxIsolates. Costs a sort of the counts.
AbundanceSummary Summarize(std::span<const std::uint64_t> counts);

// (n - 1) / n, the small-sample factor of the estimators; 0 for an empty list.
double SmallSampleFactor(std::uint64_t isolates) noexcept;

} // namespace moskelt::analysis
