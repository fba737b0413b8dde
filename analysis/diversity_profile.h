// Diversity profiles: the Hill number of any order q >= 0 of one abundance
// list or one incidence assemblage, observed and asymptotic, the latter
// Chao and Jost's (2015) estimator ("Estimating diversity and entropy
// profiles via discovery rates of new species", Methods in Ecology and
// Evolution 6: 873-882). Orders 0, 1 and 2 are HillProfile's and
// IncidenceHillProfile's own values, so the profile passes through them.
#pragma once

#include "analysis/hill.h"
#include "analysis/incidence_hill.h"

#include <optional>

namespace moskelt::analysis {

// The estimate of sum_i p_i^q from the counts X_i of n isolates, q >= 0
// (Chao and Jost 2015, eq. 6, for q other than 1):
//   sum_{X_i} Gamma(X_i + 1) Gamma(n + 1 - q) / (Gamma(X_i + 1 - q) Gamma(n + 1))
//   + (f1/n) (1 - A)^(1 - n) (A^(q-1) - sum_{r=0}^{n-1} C(q - 1, r) (A - 1)^r),
// A = 2 f2 / ((n - 1) f1 + 2 f2), 2 / ((n - 1)(f1 - 1) + 2) without
// doubletons, the second term 0 without singletons or when A = 1. The first
// term is the paper's sum over k of C(q - 1, k) (-1)^k Delta_k taken in closed
// form (Chu-Vandermonde); the second is the tail of the binomial series of
// A^(q-1), which is written as an incomplete beta function and taken as
// x (Gamma(n + 1 - q) / (Gamma(n) Gamma(1 - q))) A^(q-1) int_0^inf e^(-n v) (1 - x e^(-v))^(-q) dv,
// x = 1 - A, by Gauss-Legendre quadrature: no cancellation and O(1) in n.
// Empty when q >= n + 1 (too few isolates for the order). With incidence
// data it takes the list Y_i with T for n.
std::optional<double> PowerSumEstimate(const AbundanceSummary& summary, double q);

class DiversityProfile {
public:
    explicit DiversityProfile(AbundanceSummary summary);

    // (sum_i (X_i/n)^q)^(1/(1-q)), exp(-sum p ln p) at q = 1; 0 for an empty list.
    double Observed(double q) const;
    // PowerSumEstimate^(1/(1-q)); at q = 0, 1 and 2 HillProfile::Asymptotic.
    // Empty where the estimate of sum p^q is not positive, or q >= n + 1.
    std::optional<double> Asymptotic(double q) const;

private:
    HillProfile hill_;
};

class IncidenceDiversityProfile {
public:
    explicit IncidenceDiversityProfile(IncidenceSummary summary);

    // The diversity of the relative incidences Y_i / U: (sum_i (Y_i/U)^q)^(1/(1-q)).
    double Observed(double q) const;
    // Of the incidence chances pi_i, relative to their sum: with S_q the
    // estimate of sum pi_i^q (PowerSumEstimate of the list Y_i with T for n)
    // and U/T that of sum pi_i (Chao and Jost 2015, their incidence form),
    // (U/T)^(q/(q-1)) S_q^(1/(1-q)); at q = 0, 1 and 2 IncidenceHillProfile::Asymptotic.
    std::optional<double> Asymptotic(double q) const;

private:
    IncidenceHillProfile hill_;
};

// Raises AnalysisError for an order below 0, or not a number or infinite.
void CheckProfileOrder(double q);

} // namespace moskelt::analysis
