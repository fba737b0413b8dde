// Round axis steps.
#include "plot/axis_scale.h"

#include <algorithm>
#include <cmath>

namespace moskelt::plot {

AxisScale niceScale(double largest, bool integral, double smallest, int maxSteps)
{
    maxSteps = std::max(maxSteps, 1);
    if (!(largest > 0) || !std::isfinite(largest))
        largest = 1;
    if (!(smallest < largest) || !std::isfinite(smallest))
        smallest = 0;
    const double rough = (largest - smallest) / maxSteps;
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
    // A value a rounding error past a whole step still ends there.
    const double first = std::floor(smallest / step + 1e-9);
    const double last = std::max(first + 1, std::ceil(largest / step - 1e-9));
    AxisScale scale;
    scale.min = first * step;
    scale.max = last * step;
    scale.tickCount = static_cast<int>(last - first) + 1;
    scale.decimals = integral ? 0 : std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    return scale;
}

} // namespace moskelt::plot
