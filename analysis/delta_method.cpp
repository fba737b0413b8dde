// The delta-method standard error and the log-normal interval.
#include "analysis/delta_method.h"

#include "analysis/normal_band.h"

#include <algorithm>
#include <cmath>

namespace moskelt::analysis {

DeltaEstimate EstimateWithInterval(double seen, const PerCount& counts, const AddedTypes& added, double z)
{
    const double estimate = seen + added.Types;
    // Each seen type adds (1 + 0)^2 and (1 + 0), that is 1, to both sums. A rare class then adds
    // f_k (2t + t^2) and f_k t on top, since (1 + t)^2 = 1 + 2t + t^2.
    double squares = seen;
    double linear = seen;
    for (std::size_t k = 1; k <= RareLimit; ++k) {
        squares += counts[k] * added.Slopes[k] * (2.0 + added.Slopes[k]);
        linear += counts[k] * added.Slopes[k];
    }
    // The variance is clamped at 0 against rounding, and an estimate of 0 gives a variance of 0.
    const double variance = estimate > 0.0 ? std::max(squares - linear * linear / estimate, 0.0) : 0.0;
    const double se = std::sqrt(variance);

    // When T is 0, neither branch runs, so the interval stays [estimate, estimate].
    DeltaEstimate result{estimate, se, estimate, estimate};
    const double t = added.Types;
    if (t > 0.0) {
        // K is at least 1, so Lower never falls below seen. With T = 10 and a variance of 100, K =
        // exp(1.96 sqrt(ln 2)), which is about 5.11, so the interval is [seen + 1.96, seen +
        // 51.1].
        const double k = std::exp(z * std::sqrt(std::log1p(variance / (t * t))));
        result.Lower = seen + t / k;
        result.Upper = seen + t * k;
    } else if (t < 0.0) {
        const Band band = NormalBand(estimate, se, z);
        result.Lower = band.Lower;
        result.Upper = band.Upper;
    }
    return result;
}

std::optional<AddedTypes> RareCoverageEstimate(const PerCount& counts, double factor, double shift)
{
    double rare = 0.0;     // S_rare
    double isolates = 0.0; // N_rare
    double pairs = 0.0;    // sum k (k - 1) f_k
    for (std::size_t k = 1; k <= RareLimit; ++k) {
        const double kk = static_cast<double>(k);
        rare += counts[k];
        isolates += kk * counts[k];
        pairs += kk * (kk - 1.0) * counts[k];
    }
    AddedTypes added;
    if (isolates == 0.0) // no rare types: all types are abundant and counted as seen
        return added;
    const double f1 = counts[1];
    const double coverage = 1.0 - f1 / isolates;
    // C is 0 when every rare isolate is a singleton; for example, f1 = 5 with no other rare counts
    // gives nothing.
    if (coverage <= 0.0)
        return std::nullopt;
    const double denominator = coverage * isolates * (isolates - shift);
    // gamma is kept uncut, so that the slopes include its terms only when the cut at 0 is not
    // active.
    const double gamma = factor * rare * pairs / denominator - 1.0; // gamma^2 before it is cut at 0
    const double spread = std::max(gamma, 0.0);
    // The abundant types enter as themselves; T is what the rare part adds.
    added.Types = rare / coverage + f1 * spread / coverage - rare;
    for (std::size_t k = 1; k <= RareLimit; ++k) {
        const double kk = static_cast<double>(k);
        // C = 1 - f1 / N, and dN/df_k = k, so dC/df_k = f1 k / N^2, minus 1 / N when k is 1.
        const double dCoverage = f1 * kk / (isolates * isolates) - (k == 1 ? 1.0 / isolates : 0.0);
        double slope = 1.0 / coverage - rare * dCoverage / (coverage * coverage);
        if (gamma > 0.0) {
            const double dDenominator =
                dCoverage * isolates * (isolates - shift) + coverage * kk * (2.0 * isolates - shift);
            const double dGamma = factor
                                  * ((pairs + rare * kk * (kk - 1.0)) / denominator
                                     - rare * pairs * dDenominator / (denominator * denominator));
            slope += (k == 1 ? gamma / coverage : 0.0) + f1 * dGamma / coverage
                     - f1 * gamma * dCoverage / (coverage * coverage);
        }
        // The slope of T includes the -1 that comes from T subtracting S_rare, whose slope is 1.
        added.Slopes[k] = slope - 1.0;
    }
    return added;
}

} // namespace moskelt::analysis
