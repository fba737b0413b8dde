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

// value -+ z se, held within [floor, ceiling].
Band NormalBand(double value, double se, double z, double floor = -std::numeric_limits<double>::infinity(),
                double ceiling = std::numeric_limits<double>::infinity());

} // namespace moskelt::analysis
