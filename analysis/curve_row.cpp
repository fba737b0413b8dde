// The names of the kinds of curve point.
#include "analysis/curve_row.h"

namespace moskelt::analysis {

std::string_view CurveMethodName(CurveMethod method) noexcept
{
    switch (method) {
    case CurveMethod::Interpolated: return "interpolated";
    case CurveMethod::Observed: return "observed";
    case CurveMethod::Extrapolated: return "extrapolated";
    }
    return {};
}

} // namespace moskelt::analysis
