// What a request draws.
#include "api/request.h"

namespace moskelt::api {

bool DrawsRandomNumbers(const Request& request, bool incidence)
{
    switch (request.What) {
    case Computation::SimulatedCurve:
    case Computation::SubsampleEstimators: return true;
    case Computation::ExactCurve:
        // Only the extrapolated band is bootstrapped.
        return (request.Extrapolate.Past > 0 || request.Extrapolate.Times > 0) && request.Bootstrap >= 2;
    case Computation::Estimators: return !incidence && request.Bootstrap >= 2; // the bands of orders 1 and 2
    case Computation::HillCurve:
    case Computation::HillAtCoverage:
    case Computation::HillAtSize:
        for (const unsigned order : request.Orders)
            if (order > 0)
                return request.Bootstrap >= 2;
        return (request.Extrapolate.Past > 0 || request.Extrapolate.Times > 0) && request.Bootstrap >= 2;
    }
    return false;
}

} // namespace moskelt::api
