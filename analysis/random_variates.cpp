// Uniform, normal, gamma, beta, binomial and hypergeometric variates on mt19937_64.
#include "analysis/random_variates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

std::uint64_t Variates::Pick(std::uint64_t range) noexcept
{
    __extension__ using Wide = unsigned __int128;
    // The high word of value * range; values whose low word falls below
    // 2^64 mod range would favour some results and are drawn again.
    Wide product = static_cast<Wide>(engine_()) * range;
    auto low = static_cast<std::uint64_t>(product);
    if (low < range) {
        const std::uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = static_cast<Wide>(engine_()) * range;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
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
    const double mean = static_cast<double>(trials) * chance;
    if (mean < 16.0)
        return Inversion(trials, chance);
    // The i-th smallest of the trials' uniforms is Beta(i, trials + 1 - i).
    // Below it lie i - 1 uniforms on [0, y), above it trials - i on (y, 1).
    // With i just past the mean, y lies near the chance and what is left to
    // draw shrinks to about the square root of the mean.
    const std::uint64_t i = std::min(trials, static_cast<std::uint64_t>(mean) + 1);
    const double y = Beta(static_cast<double>(i), static_cast<double>(trials + 1 - i));
    if (chance < y)
        return Binomial(i - 1, chance / y);
    return i + Binomial(trials - i, (chance - y) / (1.0 - y));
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

std::uint64_t Variates::Hypergeometric(std::uint64_t draws, std::uint64_t successes, std::uint64_t population) noexcept
{
    // The draws' successes are the successes less those left behind, and the
    // draws' failures are the draws less their successes: both mirrors bring
    // draws and successes to at most half the population. The count is
    // symmetric in draws and successes, so the smaller becomes the draws.
    if (draws > population - draws)
        return successes - Hypergeometric(population - draws, successes, population);
    if (successes > population - successes)
        return draws - Hypergeometric(draws, population - successes, population);
    if (draws > successes)
        std::swap(draws, successes);
    if (draws <= 16) {
        std::uint64_t found = 0;
        for (std::uint64_t i = 0; i < draws; ++i)
            found += Pick(population - i) < successes - found;
        return found;
    }
    return HypergeometricByWeights(draws, successes, population);
}

std::uint64_t Variates::HypergeometricByWeights(std::uint64_t draws, std::uint64_t successes,
                                                std::uint64_t population) noexcept
{
    // Here draws <= successes <= population / 2, so the values run from 0 to
    // draws. p(k + 1) / p(k) = (K - k)(d - k) / ((k + 1)(N - K - d + k + 1)).
    const double d = static_cast<double>(draws);
    const double big = static_cast<double>(successes);
    const double rest = static_cast<double>(population - successes - draws); // N - K - d
    const auto up = [&](double k) { return (big - k) * (d - k) / ((k + 1.0) * (rest + k + 1.0)); };
    const double mode = std::floor((d + 1.0) * (big + 1.0) / (static_cast<double>(population) + 2.0));
    const double negligible = 0x1.0p-64;
    // Down from the mode (weight 1) to where the weights vanish.
    double low = std::min(mode, d);
    double lowWeight = 1.0;
    double below = 0.0;
    while (low > 0.0) {
        const double weight = lowWeight / up(low - 1.0);
        if (weight < negligible * (below + 1.0))
            break;
        below += weight;
        lowWeight = weight;
        low -= 1.0;
    }
    // Up from there, the same products in the same order for the sum and for the walk.
    const auto walk = [&](double limit) {
        double k = low;
        double weight = lowWeight;
        double sum = weight;
        while (k < d && sum <= limit) {
            const double next = weight * up(k);
            if (k + 1.0 > mode && next < negligible * sum)
                break;
            weight = next;
            k += 1.0;
            sum += weight;
        }
        return std::pair{k, sum};
    };
    const double total = walk(std::numeric_limits<double>::infinity()).second;
    // A target the rounding puts past every counted weight stays on the last value counted.
    return static_cast<std::uint64_t>(walk(Uniform() * total).first);
}

} // namespace moskelt::analysis
