// What a sample is at a glance, as iNEXT's DataInfo gives it (Chao et al.
// 2014): its size, its types, its coverage two ways and the counts of the
// types seen once to ten times. The Study window shows these for its samples.
#pragma once

#include "analysis/abundance.h"
#include "analysis/incidence.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace moskelt::analysis {

inline constexpr std::size_t SummaryFrequencies = 10; // f1 .. f10, Q1 .. Q10

struct SampleSummary {
    std::uint64_t Isolates = 0;  // n
    std::uint64_t TypesSeen = 0; // S_obs
    // Chao and Jost's (2012) sample coverage C_n = 1 - (f1/n) (n - 1) f1 / ((n - 1) f1 + 2 f2),
    // with (n - 1)(f1 - 1) / ((n - 1)(f1 - 1) + 2) for the fraction when f2 = 0;
    // empty for an empty list.
    std::optional<double> Coverage;
    // Good's (1953) coverage 1 - f1/n, as scikit-bio's goods_coverage and
    // mothur's coverage give it; empty for an empty list.
    std::optional<double> GoodsCoverage;
    std::array<std::uint64_t, SummaryFrequencies> SeenTimes{}; // [k - 1] = f_k
};

struct IncidenceSampleSummary {
    std::uint64_t Units = 0;      // T
    std::uint64_t Incidences = 0; // U
    std::uint64_t TypesSeen = 0;  // S_obs
    // The incidence coverage 1 - (Q1/U) (T - 1) Q1 / ((T - 1) Q1 + 2 Q2)
    // (Chao et al. 2014), the fraction as C_n's when Q2 = 0; empty when no
    // type was found (U = 0).
    std::optional<double> Coverage;
    std::array<std::uint64_t, SummaryFrequencies> FoundInUnits{}; // [k - 1] = Q_k
};

SampleSummary SummarizeSample(const AbundanceSummary& summary);
IncidenceSampleSummary SummarizeIncidenceSample(const IncidenceSummary& summary);

// A value beside the richness estimators, with its row name.
struct NamedValue {
    std::string_view Name;
    std::optional<double> Value;
};

// "goods_coverage" (1 - f1/n) and "coverage" (C_n), so that the two are not confused.
std::vector<NamedValue> CoverageRows(const SampleSummary& summary);
// "coverage", the incidence coverage.
std::vector<NamedValue> CoverageRows(const IncidenceSampleSummary& summary);

} // namespace moskelt::analysis
