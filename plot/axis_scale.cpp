// Round axis steps.
#include "plot/axis_scale.h"

#include <algorithm>
#include <cmath>

namespace moskelt::plot {

namespace {

constexpr int MaxSteps = 10;

} // namespace

AxisScale niceScale(double largest, bool integral)
{
    if (!(largest > 0) || !std::isfinite(largest))
        largest = 1;
    const double rough = largest / MaxSteps;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    }
    if (integral)
        step = std::max(step, 1.0);
    // A largest value a rounding error above a whole step still ends there.
    const double steps = std::max(1.0, std::ceil(largest / step - 1e-9));
    AxisScale scale;
    scale.max = steps * step;
    scale.tickCount = static_cast<int>(steps) + 1;
    scale.decimals = integral ? 0 : std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    return scale;
}

} // namespace moskelt::plot
