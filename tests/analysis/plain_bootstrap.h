// Samples of the bootstraps' estimated assemblages drawn the plain way, each
// isolate on its own and each type's units one by one, for the tests that
// check the bootstraps' spreads against it.
#pragma once

#include "analysis/bootstrap.h"
#include "analysis/incidence_bootstrap.h"

#include <cmath>
#include <random>
#include <vector>

namespace moskelt::test {

inline std::vector<std::vector<std::uint64_t>> PlainAbundanceSamples(const analysis::AbundanceSummary& summary,
                                                                     std::uint32_t samples, std::uint64_t seed)
{
    std::vector<double> chances;
    for (const analysis::AssemblageGroup& g : analysis::EstimatedAssemblage(summary))
        chances.insert(chances.end(), g.Types, g.Chance);
    std::mt19937_64 engine(seed);
    std::discrete_distribution<std::size_t> pick(chances.begin(), chances.end());
    std::vector<std::vector<std::uint64_t>> drawn;
    for (std::uint32_t b = 0; b < samples; ++b) {
        auto& sample = drawn.emplace_back(chances.size());
        for (std::uint64_t i = 0; i < summary.Isolates; ++i)
            ++sample[pick(engine)];
    }
    return drawn;
}

inline std::vector<analysis::IncidenceData> PlainIncidenceSamples(const analysis::IncidenceSummary& summary,
                                                                  std::uint32_t samples, std::uint64_t seed)
{
    std::vector<double> chances;
    for (const analysis::IncidenceChance& c : analysis::EstimatedIncidenceChances(summary))
        chances.insert(chances.end(), c.Types, c.Chance);
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<analysis::IncidenceData> drawn;
    for (std::uint32_t b = 0; b < samples; ++b) {
        auto& sample =
            drawn.emplace_back(analysis::IncidenceData{summary.Units, std::vector<std::uint64_t>(chances.size())});
        for (std::size_t type = 0; type < chances.size(); ++type)
            for (std::uint64_t unit = 0; unit < summary.Units; ++unit)
                sample.Frequencies[type] += uniform(engine) < chances[type] ? 1u : 0u;
    }
    return drawn;
}

// With n - 1 in the denominator.
inline double SampleSd(const std::vector<double>& values)
{
    double mean = 0.0;
    for (const double v : values)
        mean += v / static_cast<double>(values.size());
    double squares = 0.0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// An SD from 4000 samples is within about 1.1 % of the truth (SE 1/sqrt(2N)
// for a normal variate; the statistics here are skewed, so allow for a
// heavier tail); two independent ones differ by 8 % with a chance well below 1e-4.
inline constexpr std::uint32_t SpreadSamples = 4000;
inline constexpr double SpreadTolerance = 0.08;

} // namespace moskelt::test
