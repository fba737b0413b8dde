// z from the confidence level, and the band.
#include "analysis/normal_band.h"

#include <algorithm>
#include <cmath>

namespace moskelt::analysis {

double BandZ(double confidence)
{
    // The upper tail 0.5 erfc(z / sqrt 2) falls as z grows; halve the interval
    // until z is far finer than the two decimals kept.
    const double tail = (1.0 - confidence) / 2.0;
    double low = 0.0;
    double high = 40.0;
    for (int step = 0; step < 100; ++step) {
        const double mid = (low + high) / 2.0;
        (0.5 * std::erfc(mid / std::sqrt(2.0)) > tail ? low : high) = mid;
    }
    return std::round(low * 100.0) / 100.0;
}

Band NormalBand(double value, double se, double z, double floor, double ceiling)
{
    return {std::max(value - z * se, floor), std::min(value + z * se, ceiling)};
}

} // namespace moskelt::analysis
