// The curve past the sample (Chao et al. 2014): how many types n + m* isolates
// would show and what share of the assemblage they would cover, from the
// types seen, the singletons f1 and the doubletons f2 alone.
#pragma once

#include "analysis/abundance.h"

#include <cstdint>

namespace moskelt::analysis {

// All the extrapolation needs of a list.
struct ExtrapolationBasis {
    std::uint64_t Isolates = 0;   // n
    std::uint64_t TypesSeen = 0;  // S_obs
    std::uint64_t Singletons = 0; // f1
    std::uint64_t Doubletons = 0; // f2

    static ExtrapolationBasis Of(const AbundanceSummary& summary) noexcept;
};

// f0, the types no isolate showed: A f1^2 / (2 f2), or A f1 (f1 - 1) / 2 when
// f2 = 0, with A = (n - 1) / n. 0 when there are no singletons.
double UndetectedTypes(const ExtrapolationBasis& basis) noexcept;

// B = n f0 / (n f0 + f1): how the chance of the next isolate being a new type
// shrinks with each further isolate. Taken as 1 when f1 = 0 (then nothing is
// left to find and B never matters).
double UndetectedWeight(const ExtrapolationBasis& basis) noexcept;

// The estimated coverage of the sample itself, C_n = 1 - (f1 / n) B; 1 for
// an empty list.
double ObservedCoverage(const ExtrapolationBasis& basis) noexcept;

// S(n + m*) = S_obs + f0 (1 - B^m*); S_obs when f0 = 0.
double ExtrapolatedTypes(const ExtrapolationBasis& basis, std::uint64_t extra) noexcept;

// C(n + m*) = 1 - (f1 / n) B^(m* + 1); 1 for an empty list.
double ExtrapolatedCoverage(const ExtrapolationBasis& basis, std::uint64_t extra) noexcept;

// The same two for a fractional m* >= 0: the size at which a coverage is reached need not be whole.
double FractionalExtrapolatedTypes(const ExtrapolationBasis& basis, double extra) noexcept;
double FractionalExtrapolatedCoverage(const ExtrapolationBasis& basis, double extra) noexcept;

// log B, exact near B = 1; 0 when f1 = 0 and -infinity when B = 0.
double LogUndetectedWeight(const ExtrapolationBasis& basis) noexcept;

} // namespace moskelt::analysis
