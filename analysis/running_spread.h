// The standard deviation of several series of values taken side by side, one
// value of each at a time (Welford's running mean and squared deviations),
// so that no value need be kept.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace moskelt::analysis {

class RunningSpread {
public:
    explicit RunningSpread(std::size_t series) : mean_(series, 0.0), squares_(series, 0.0) {}

    // The sample-th value (counting from 1) of a series.
    void Add(std::size_t series, double value, std::uint64_t sample) noexcept
    {
        const double delta = value - mean_[series];
        mean_[series] += delta / static_cast<double>(sample);
        squares_[series] += delta * (value - mean_[series]);
    }

    // With n - 1 in the denominator; at least two samples taken.
    double Sd(std::size_t series, std::uint64_t samples) const noexcept
    {
        return std::sqrt(squares_[series] / static_cast<double>(samples - 1));
    }

private:
    std::vector<double> mean_;
    std::vector<double> squares_;
};

} // namespace moskelt::analysis
