// The bands every curve shares: value -+ z SE held within what the quantity
// can take, and the SE past the sample, where the bootstrap's spread takes
// over from the analytic one without a jump.
#pragma once

#include <algorithm>
#include <cmath>

namespace moskelt::analysis {

inline constexpr double DefaultBandZ = 1.96; // a 95 % band

struct Band {
    double Lower = 0.0;
    double Upper = 0.0;
};

// value -+ z se, its ends held within [lowest, highest]; a value outside
// that range (an estimator's own quirk) is never cut by its band.
inline Band BandWithin(double value, double se, double z, double lowest, double highest) noexcept
{
    return {std::max(value - z * se, std::min(lowest, value)), std::min(value + z * se, std::max(highest, value))};
}

// The SE of a point past the sample: the analytic variance at the sample
// plus what the bootstrap's variance gained from the sample to the point
// (never less than nothing), so that the band starts where the analytic
// one ends and widens as the bootstrap's does.
inline double JoinedSe(double analyticAtSample, double bootstrapAtSample, double bootstrapAtPoint) noexcept
{
    const double gained = bootstrapAtPoint * bootstrapAtPoint - bootstrapAtSample * bootstrapAtSample;
    return std::sqrt(analyticAtSample * analyticAtSample + std::max(gained, 0.0));
}

} // namespace moskelt::analysis
