// The richness estimators, their delta-method standard errors and intervals.
#include "analysis/estimators.h"

#include "analysis/abundance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace moskelt::analysis {

namespace {

// Every estimator here looks at f_1 .. f_10 only.
constexpr std::size_t RareLimit = 10;
using PerCount = std::array<double, RareLimit + 1>; // index k = 1 .. 10; 0 unused

// An estimate S_obs + T, with dT/df_k for the counts it depends on.
struct Added {
    double Types = 0.0;
    PerCount Slopes{};
};

struct ListFacts {
    double Seen = 0.0;       // S_obs
    double Isolates = 0.0;   // n
    PerCount F{};            // f_k
    double A = 0.0;          // (n - 1) / n
};

Added Chao1(const ListFacts& l, double a)
{
    const double f1 = l.F[1];
    const double f2 = l.F[2];
    Added added;
    if (f2 > 0.0) {
        added.Types = a * f1 * f1 / (2.0 * f2);
        added.Slopes[1] = a * f1 / f2;
        added.Slopes[2] = -a * f1 * f1 / (2.0 * f2 * f2);
    } else if (f1 > 0.0) {
        added.Types = a * f1 * (f1 - 1.0) / 2.0;
        added.Slopes[1] = a * (2.0 * f1 - 1.0) / 2.0;
    }
    return added;
}

Added Chao1BiasCorrected(const ListFacts& l, double a)
{
    const double f1 = l.F[1];
    const double f2 = l.F[2];
    Added added;
    added.Types = a * f1 * (f1 - 1.0) / (2.0 * (f2 + 1.0));
    added.Slopes[1] = a * (2.0 * f1 - 1.0) / (2.0 * (f2 + 1.0));
    added.Slopes[2] = -a * f1 * (f1 - 1.0) / (2.0 * (f2 + 1.0) * (f2 + 1.0));
    return added;
}

Added IChao1(const ListFacts& l, double a)
{
    Added added = Chao1(l, a);
    const double f1 = l.F[1];
    const double f2 = l.F[2];
    const double f3 = l.F[3];
    const bool noQuadrupletons = l.F[4] == 0.0;
    const double f4 = noQuadrupletons ? 1.0 : l.F[4];
    const double inner = f1 - f2 * f3 / (2.0 * f4);
    if (inner <= 0.0 || f3 == 0.0)
        return added;
    added.Types += f3 / (4.0 * f4) * inner;
    added.Slopes[1] += f3 / (4.0 * f4);
    added.Slopes[2] -= f3 * f3 / (8.0 * f4 * f4);
    added.Slopes[3] += f1 / (4.0 * f4) - f2 * f3 / (4.0 * f4 * f4);
    if (!noQuadrupletons)
        added.Slopes[4] += -f1 * f3 / (4.0 * f4 * f4) + f2 * f3 * f3 / (4.0 * f4 * f4 * f4);
    return added;
}

// ACE; nothing when every rare isolate is a singleton (the rare coverage is 0).
std::optional<Added> Ace(const ListFacts& l)
{
    double rare = 0.0;    // S_rare
    double isolates = 0.0; // N_rare
    double pairs = 0.0;   // sum k (k - 1) f_k
    for (std::size_t k = 1; k <= RareLimit; ++k) {
        const double kk = static_cast<double>(k);
        rare += l.F[k];
        isolates += kk * l.F[k];
        pairs += kk * (kk - 1.0) * l.F[k];
    }
    Added added;
    if (isolates == 0.0) // no rare types: all types are abundant and counted as seen
        return added;
    const double f1 = l.F[1];
    const double coverage = 1.0 - f1 / isolates;
    if (coverage <= 0.0)
        return std::nullopt;
    const double denominator = coverage * isolates * (isolates - 1.0);
    const double gamma = rare * pairs / denominator - 1.0; // gamma^2 before it is cut at 0
    const double spread = std::max(gamma, 0.0);
    // The abundant types enter as themselves; T is what the rare part adds.
    added.Types = rare / coverage + f1 * spread / coverage - rare;
    for (std::size_t k = 1; k <= RareLimit; ++k) {
        const double kk = static_cast<double>(k);
        const double dCoverage = f1 * kk / (isolates * isolates) - (k == 1 ? 1.0 / isolates : 0.0);
        double slope = 1.0 / coverage - rare * dCoverage / (coverage * coverage);
        if (gamma > 0.0) {
            const double dDenominator = dCoverage * isolates * (isolates - 1.0) + coverage * kk * (2.0 * isolates - 1.0);
            const double dGamma = (pairs + rare * kk * (kk - 1.0)) / denominator
                                  - rare * pairs * dDenominator / (denominator * denominator);
            slope += (k == 1 ? gamma / coverage : 0.0) + f1 * dGamma / coverage
                     - f1 * gamma * dCoverage / (coverage * coverage);
        }
        added.Slopes[k] = slope - 1.0;
    }
    return added;
}

Added Jack1(const ListFacts& l)
{
    Added added;
    added.Types = l.A * l.F[1];
    added.Slopes[1] = l.A;
    return added;
}

Added Jack2(const ListFacts& l)
{
    Added added;
    const double n = l.Isolates;
    if (n < 2.0) // one isolate: nothing to take out twice
        return added;
    const double first = (2.0 * n - 3.0) / n;
    const double second = (n - 2.0) * (n - 2.0) / (n * (n - 1.0));
    added.Types = first * l.F[1] - second * l.F[2];
    added.Slopes[1] = first;
    added.Slopes[2] = -second;
    return added;
}

EstimatorRow Row(Estimator name, const ListFacts& l, const Added& added)
{
    const double estimate = l.Seen + added.Types;
    // Var = sum_k f_k (1 + t_k)^2 - (sum_k f_k (1 + t_k))^2 / S over every count
    // k; counts past 10 have t_k = 0 and enter through S_obs = sum_k f_k.
    double squares = l.Seen;
    double linear = l.Seen;
    for (std::size_t k = 1; k <= RareLimit; ++k) {
        squares += l.F[k] * added.Slopes[k] * (2.0 + added.Slopes[k]);
        linear += l.F[k] * added.Slopes[k];
    }
    const double variance = estimate > 0.0 ? std::max(squares - linear * linear / estimate, 0.0) : 0.0;
    const double se = std::sqrt(variance);

    EstimatorRow row{name, estimate, se, estimate, estimate};
    const double t = added.Types;
    if (t > 0.0) {
        const double k = std::exp(1.96 * std::sqrt(std::log1p(variance / (t * t))));
        row.Lower = l.Seen + t / k;
        row.Upper = l.Seen + t * k;
    } else if (t < 0.0) {
        row.Lower = estimate - 1.96 * se;
        row.Upper = estimate + 1.96 * se;
    }
    return row;
}

} // namespace

std::string_view EstimatorName(Estimator estimator) noexcept
{
    switch (estimator) {
    case Estimator::Observed: return "observed";
    case Estimator::Chao1: return "chao1";
    case Estimator::Chao1BiasCorrected: return "chao1_bc";
    case Estimator::IChao1: return "ichao1";
    case Estimator::Ace: return "ace";
    case Estimator::Jack1: return "jack1";
    case Estimator::Jack2: return "jack2";
    }
    return {};
}

EstimatorTable EstimateRichness(std::span<const std::uint64_t> counts, const EstimatorOptions& options)
{
    const AbundanceSummary summary = Summarize(counts);
    ListFacts l;
    l.Seen = static_cast<double>(summary.TypesSeen);
    l.Isolates = static_cast<double>(summary.Isolates);
    l.A = SmallSampleFactor(summary.Isolates);
    for (std::size_t k = 1; k <= RareLimit; ++k)
        l.F[k] = static_cast<double>(summary.TypesSeenTimes(k));
    const double chaoFactor = options.SmallSampleCorrection ? l.A : 1.0;

    EstimatorTable table;
    table.Rows.push_back(EstimatorRow{Estimator::Observed, l.Seen, {}, {}, {}});
    table.Rows.push_back(Row(Estimator::Chao1, l, Chao1(l, chaoFactor)));
    table.Rows.push_back(Row(Estimator::Chao1BiasCorrected, l, Chao1BiasCorrected(l, chaoFactor)));
    table.Rows.push_back(Row(Estimator::IChao1, l, IChao1(l, chaoFactor)));
    if (const std::optional<Added> ace = Ace(l)) {
        table.Rows.push_back(Row(Estimator::Ace, l, *ace));
    } else {
        table.Rows.push_back(EstimatorRow{Estimator::Ace, {}, {}, {}, {}});
        table.Notes.push_back("ace is undefined for this list: every isolate of its rare types (10 isolates or "
                              "fewer) is a singleton, so their coverage is 0");
    }
    table.Rows.push_back(Row(Estimator::Jack1, l, Jack1(l)));
    table.Rows.push_back(Row(Estimator::Jack2, l, Jack2(l)));

    if (l.F[1] == 0.0 && l.F[2] > 0.0)
        table.Notes.insert(table.Notes.begin(),
                           "the list has doubletons but no singletons, as denoised sequence data often has; "
                           "chao1, chao1_bc, ichao1, ace, jack1 and jack2 rest on the singletons and are not "
                           "meaningful for it");
    return table;
}

} // namespace moskelt::analysis
