// The random numbers of the bootstrap. They come from std::mt19937_64, whose
// sequence the C++ standard fixes, through algorithms written out here rather
// than the standard library's distributions (whose algorithms differ from
// library to library), so a seed gives the same samples wherever the
// floating-point functions (log, exp, sqrt) round alike. engine/'s 32-bit
// generator would repeat itself within one bootstrap of a large list.
#pragma once

#include <cstdint>
#include <random>

namespace moskelt::analysis {

class Variates {
public:
    explicit Variates(std::uint64_t seed) : engine_(seed) {}

    // 53 random bits: a multiple of 2^-53 in [0, 1).
    double Uniform() noexcept;
    // 0 .. range - 1, every value equally likely (draws past the largest
    // multiple of range are made again); range at least 1.
    std::uint64_t Below(std::uint64_t range) noexcept;
    // 0 .. range - 1 as evenly, by Lemire's multiply-and-shift with a rare
    // draw made again: no division in the usual case, for the simulation's
    // many picks. Its values are not Below's.
    std::uint64_t Pick(std::uint64_t range) noexcept;
    // Standard normal, Marsaglia's polar method; the second value of a pair is kept for the next call.
    double Normal() noexcept;
    // Gamma(shape, 1) for shape >= 1, Marsaglia and Tsang's squeeze method.
    double Gamma(double shape) noexcept;
    // Beta(a, b) for a, b >= 1, as Gamma(a) / (Gamma(a) + Gamma(b)).
    double Beta(double a, double b) noexcept;
    // Binomial(trials, chance). Small means (trials * chance below 16, with
    // chance <= 1/2, the larger side taken as trials minus the smaller) by
    // inversion from 0; larger ones by splitting the trials' uniforms at their
    // order statistic just past the mean (a Beta variate) and recursing into
    // the side the chance falls in, which leaves about the square root of the
    // mean to draw (Devroye 1986). Exact in distribution; a handful of Beta
    // variates even for 10^15 trials.
    std::uint64_t Binomial(std::uint64_t trials, double chance) noexcept;
    // Hypergeometric: the successes among `draws` taken without replacement
    // from `population` items of which `successes` are successes (draws and
    // successes at most population). Few draws are made one by one; otherwise
    // by inversion over the weights of the values relative to the mode, built
    // by the ratio of neighbouring probabilities (no log-gamma), their sum
    // taken until a weight falls below 2^-64 of it. Takes time of the order of
    // the SD: about 10^4 steps at a population of 10^9.
    std::uint64_t Hypergeometric(std::uint64_t draws, std::uint64_t successes, std::uint64_t population) noexcept;

private:
    std::uint64_t Inversion(std::uint64_t trials, double chance) noexcept;
    std::uint64_t HypergeometricByWeights(std::uint64_t draws, std::uint64_t successes,
                                          std::uint64_t population) noexcept;

    std::mt19937_64 engine_;
    double spareNormal_ = 0.0;
    bool hasSpare_ = false;
};

} // namespace moskelt::analysis
