// What a request draws.
#include "api/request.h"

#include <cmath>
#include <numbers>

namespace moskelt::api {

bool DrawsRandomNumbers(const Request& request, bool incidence)
{
    switch (request.What) {
    case Computation::SimulatedCurve:
    case Computation::SubsampleEstimators:
    case Computation::EstimatorAccumulation: return true;
    case Computation::ExactCurve:
        // Only the extrapolated band is bootstrapped.
        return (request.Extrapolate.Past > 0 || request.Extrapolate.Times > 0) && request.Bootstrap >= 2;
    case Computation::Estimators: // the bands of orders 1 and 2, and the estimators' bootstrap SE
        return (!incidence || request.SeOfEstimators == EstimatorSe::Bootstrap) && request.Bootstrap >= 2;
    case Computation::Summary: return false;
    case Computation::Profile: return request.Bootstrap >= 2;
    case Computation::HillCurve:
    case Computation::HillAtCoverage:
    case Computation::HillAtSize:
        if (request.What == Computation::HillCurve && request.CoverageBand)
            return request.Bootstrap >= 2;
        for (const unsigned order : request.Orders)
            if (order > 0)
                return request.Bootstrap >= 2;
        return (request.Extrapolate.Past > 0 || request.Extrapolate.Times > 0) && request.Bootstrap >= 2;
    }
    return false;
}

double BandZ(const Request& request)
{
    return analysis::BandZ(request.Confidence);
}

} // namespace moskelt::api
