// Where an axis starts and ends and where its ticks go: round steps of 1, 2
// or 5 times a power of ten.
#pragma once

namespace moskelt::plot {

struct AxisScale {
    double min = 0;    // the axis runs from here...
    double max = 1;    // ...to here, a whole number of steps
    int tickCount = 2; // ticks at min, one step on, two steps ... max
    int decimals = 0;  // what a tick label needs to show its step
};

// The scale for values from smallest (0: the axis starts at 0) to largest
// with at most maxSteps steps (at least 1). Integral axes (counts) step by whole numbers. A
// largest of 0 or less (or not a number) gives the axis 0 to 1; a smallest
// that is not below largest, or not a number, is taken as 0.
AxisScale niceScale(double largest, bool integral, double smallest = 0, int maxSteps = 10);

} // namespace moskelt::plot
