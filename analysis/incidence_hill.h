// Hill numbers of order 0, 1 and 2 of incidence data (Chao et al. 2014, their
// incidence forms): the diversity of the relative incidences Y_i / U of T
// sampling units, observed, asymptotic, interpolated to t < T units and
// extrapolated to T + t*. Order 0 is the sample-based curve, unchanged.
#pragma once

#include "analysis/hill.h"
#include "analysis/incidence.h"
#include "analysis/rarefaction.h"

#include <cstdint>
#include <optional>

namespace moskelt::analysis {

// One assemblage's incidence Hill numbers. With U = 0 (units where nothing
// was found) every value is 0: no type, no diversity.
class IncidenceHillProfile {
public:
    explicit IncidenceHillProfile(IncidenceSummary summary);

    const IncidenceSummary& Summary() const noexcept { return summary_; }

    // S_obs, exp(-sum (Y/U) ln(Y/U)), U^2 / sum Y^2.
    double Observed(unsigned order) const;

    // Order 0: chao2, S_obs + Q0 with Q0 the extrapolation's ((T - 1)/T
    // Q1^2 / (2 Q2), or (T - 1)/T Q1 (Q1 - 1) / 2 without duplicates).
    // Order 1: exp(H) with the entropy estimator for incidence data of Chao
    // et al. (2013, 2014)
    //   H = (T/U) [sum_{Y_i < T} (Y_i/T) sum_{k=Y_i}^{T-1} 1/k
    //              + (Q1/T) (1 - A)^(1-T) (-ln A - sum_{r=1}^{T-1} (1 - A)^r / r)] + ln(U/T),
    //   A = 2 Q2 / ((T - 1) Q1 + 2 Q2); without duplicates 2 / ((T - 1)(Q1 - 1) + 2);
    //   without uniques the Q1 term is 0. The bracket is the abundance
    //   estimate of the list Y_i with T for n, so it is taken from there.
    //   With one unit A = 1 and every Y_i = T, so H = ln U: the estimate is S_obs.
    // Order 2: (1 - 1/T) U^2 / sum Y (Y - 1); empty when no type was found in
    // two units (every Y_i = 1, always so with one unit), as its abundance
    // counterpart is empty when every type is a singleton.
    std::optional<double> Asymptotic(unsigned order) const;

    // The expected Hill number of t units, t >= 1 (0 for t = 0), with
    // U_t = t U / T the expected incidences there:
    // - order 0: the classical curve of the list Y_i with T for n (E[S_t]
    //   up to T, S_obs + Q0 (1 - B^t*) past it);
    // - order 1 up to T: exp(ln U_t - sum_i E[Z_i ln Z_i] / U_t), Z_i
    //   hypergeometric (Y_i of T units, t drawn), that is
    //   exp(-sum_k (k/U_t) ln(k/U_t) E[Q_k(t)]);
    // - order 2, up to T and past it: 1 / (1/U_t + (t-1)/t T/(T-1) sum Y (Y - 1) / U^2),
    //   the pair term 0 when no type was found twice (then it is U_t);
    // - order 1 past T: ExtrapolatedShannon (D_obs + (D_asy - D_obs)(1 - (1 - b)^t*),
    //   b = (D_obs - D(T-1)) / (D_asy - D(T-1))), the form the abundance
    //   curve takes rather than the 2014 paper's exp((T/t) H_obs + (t*/t) H_est);
    //   D_obs with one unit, which has no D(0).
    // Past T each order is held at most at the order below it there.
    // At t = T each order is its observed value.
    double At(unsigned order, std::uint64_t units) const;
    // The same at a t that need not be whole (a coverage's): below T taken
    // linearly between the whole t either side, past T from the forms above
    // with a fractional t*.
    double AtFraction(unsigned order, double units) const;

    // The incidence coverage at t, as the sample-based curve has it at whole
    // t (IncidenceCurve), linear between them below T; 1 when nothing was found.
    double CoverageAt(double units) const;

    // The t whose incidence coverage is `coverage`, in (0, 1): found among
    // the whole t below T and taken linearly between the two either side, T
    // itself at the survey's coverage, and past T from 1 - (Q1/U) B^(t* + 1)
    // solved for t*. Empty below the coverage of one unit, past T + maxExtra,
    // and when nothing was found; a level within CoverageLevelTolerance of
    // either limit is taken as that limit.
    std::optional<double> UnitsAtCoverage(double coverage, double maxExtra) const;

private:
    double Interpolated(unsigned order, std::uint64_t units) const; // whole t up to T
    double Shannon(std::uint64_t units) const;                      // order 1 below T
    double Simpson(double units) const;                             // order 2 at any t

    IncidenceSummary summary_;
    HillProfile list_;              // the list Y_i with T for n
    Rarefaction curve_;             // its classical curve, for the incidence coverage
    double logYLogY_ = 0.0;         // sum Q_k k ln k
    double pairs_ = 0.0;            // sum Q_k k (k - 1)
    double entropyAsymptote_ = 0.0; // order 1's asymptote and its value at T - 1, for T > 1
    double entropyBeforeT_ = 0.0;
};

} // namespace moskelt::analysis
