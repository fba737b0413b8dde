// Where an axis that starts at 0 ends and where its ticks go: round steps of
// 1, 2 or 5 times a power of ten.
#pragma once

namespace moskelt::plot {

struct AxisScale {
    double max = 1;    // the axis runs from 0 to here, a whole number of steps
    int tickCount = 2; // ticks at 0, one step, two steps ... max
    int decimals = 0;  // what a tick label needs to show its step
};

// The scale for values from 0 to largest with at most ten steps. Integral
// axes (counts) step by whole numbers. A largest of 0 or less (or not a
// number) gives the axis 0 to 1.
AxisScale niceScale(double largest, bool integral);

} // namespace moskelt::plot
