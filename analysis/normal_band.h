// The normal band every analytic and bootstrap standard error is shown with:
// value -+ z SE, z taken from the confidence level. The one home of that rule.
#pragma once

#include <limits>

namespace moskelt::analysis {

// The level of a band unless a caller asks for another.
inline constexpr double DefaultConfidence = 0.95;

// z of a two-sided band at `confidence` (above 0, below 1): the standard
// normal quantile at (1 + confidence) / 2, rounded to two decimals as the
// field's tables print it: 1.96 at 0.95, 1.64 at 0.90, 2.58 at 0.99.
double BandZ(double confidence);

struct Band {
    double Lower = 0.0;
    double Upper = 0.0;
};

// value -+ z se, its ends held within [floor, ceiling]; a value outside
// that range (an estimator's own quirk) is never cut by its band.
Band NormalBand(double value, double se, double z, double floor = -std::numeric_limits<double>::infinity(),
                double ceiling = std::numeric_limits<double>::infinity());

// The SE of a point past the sample: the analytic variance at the sample
// plus what the bootstrap's variance gained from the sample to the point
// (never less than nothing), so that the band starts where the analytic
// one ends and widens as the bootstrap's does.
double JoinedSe(double analyticAtSample, double bootstrapAtSample, double bootstrapAtPoint) noexcept;

} // namespace moskelt::analysis
