// Uniform, normal, gamma, beta and binomial variates on mt19937_64.
#include "analysis/random_variates.h"

#include <cmath>
#include <limits>

namespace moskelt::analysis {

double Variates::Uniform() noexcept
{
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

std::uint64_t Variates::Below(std::uint64_t range) noexcept
{
    // The largest multiple of range that 64 bits hold, as its distance to 2^64.
    const std::uint64_t rest = (std::numeric_limits<std::uint64_t>::max() - range + 1) % range;
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - rest;
    std::uint64_t value = engine_();
    while (value > limit)
        value = engine_();
    return value % range;
}

double Variates::Normal() noexcept
{
    if (hasSpare_) {
        hasSpare_ = false;
        return spareNormal_;
    }
    double u = 0.0;
    double v = 0.0;
    double s = 0.0;
    do {
        u = 2.0 * Uniform() - 1.0;
        v = 2.0 * Uniform() - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * std::log(s) / s);
    spareNormal_ = v * factor;
    hasSpare_ = true;
    return u * factor;
}

double Variates::Gamma(double shape) noexcept
{
    const double d = shape - 1.0 / 3.0;
    const double c = 1.0 / std::sqrt(9.0 * d);
    for (;;) {
        const double x = Normal();
        double v = 1.0 + c * x;
        if (v <= 0.0)
            continue;
        v = v * v * v;
        const double u = Uniform();
        const double x2 = x * x;
        if (u < 1.0 - 0.0331 * x2 * x2 || std::log(u) < 0.5 * x2 + d * (1.0 - v + std::log(v)))
            return d * v;
    }
}

double Variates::Beta(double a, double b) noexcept
{
    const double x = Gamma(a);
    const double y = Gamma(b);
    return x / (x + y);
}

std::uint64_t Variates::Binomial(std::uint64_t trials, double chance) noexcept
{
    if (trials == 0 || !(chance > 0.0))
        return 0;
    if (chance >= 1.0)
        return trials;
    if (chance > 0.5)
        return trials - Binomial(trials, 1.0 - chance);
    if (static_cast<double>(trials) * chance < 16.0)
        return Inversion(trials, chance);
    // The middle-th smallest of the trials' uniforms is Beta(middle, trials + 1 - middle).
    // Below it lie middle - 1 uniforms on [0, y); above it trials - middle on (y, 1).
    const std::uint64_t middle = trials / 2 + 1;
    const double y = Beta(static_cast<double>(middle), static_cast<double>(trials + 1 - middle));
    if (chance < y)
        return Binomial(middle - 1, chance / y);
    return middle + Binomial(trials - middle, (chance - y) / (1.0 - y));
}

std::uint64_t Variates::Inversion(std::uint64_t trials, double chance) noexcept
{
    const double odds = chance / (1.0 - chance);
    double probability = std::exp(static_cast<double>(trials) * std::log1p(-chance));
    double below = probability;
    const double u = Uniform();
    std::uint64_t k = 0;
    // Once the terms underflow the rest of the tail is 0; a u in the last
    // rounding gap of the sum stops there instead of running to trials.
    while (u >= below && k < trials && probability > 0.0) {
        probability *= static_cast<double>(trials - k) / static_cast<double>(k + 1) * odds;
        ++k;
        below += probability;
    }
    return k;
}

} // namespace moskelt::analysis
