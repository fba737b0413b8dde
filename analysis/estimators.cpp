// The richness estimators, their delta-method standard errors and intervals.
#include "analysis/estimators.h"

#include "analysis/abundance.h"
#include "analysis/delta_method.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace moskelt::analysis {

namespace {

struct ListFacts {
    double Seen = 0.0;     // S_obs
    double Isolates = 0.0; // n
    PerCount F{};          // f_k
    double A = 0.0;        // (n - 1) / n
    double Z = 0.0;        // of the bands
};

AddedTypes Chao1(const ListFacts& l, double a)
{
    const double f1 = l.F[1];
    const double f2 = l.F[2];
    AddedTypes added;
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

AddedTypes Chao1BiasCorrected(const ListFacts& l, double a)
{
    const double f1 = l.F[1];
    const double f2 = l.F[2];
    AddedTypes added;
    added.Types = a * f1 * (f1 - 1.0) / (2.0 * (f2 + 1.0));
    added.Slopes[1] = a * (2.0 * f1 - 1.0) / (2.0 * (f2 + 1.0));
    added.Slopes[2] = -a * f1 * (f1 - 1.0) / (2.0 * (f2 + 1.0) * (f2 + 1.0));
    return added;
}

AddedTypes IChao1(const ListFacts& l, double a)
{
    AddedTypes added = Chao1(l, a);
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
std::optional<AddedTypes> Ace(const ListFacts& l)
{
    return RareCoverageEstimate(l.F, 1.0, 1.0);
}

AddedTypes Jack1(const ListFacts& l)
{
    AddedTypes added;
    added.Types = l.A * l.F[1];
    added.Slopes[1] = l.A;
    return added;
}

AddedTypes Jack2(const ListFacts& l)
{
    AddedTypes added;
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

EstimatorRow Row(Estimator name, const ListFacts& l, const AddedTypes& added)
{
    const DeltaEstimate e = EstimateWithInterval(l.Seen, l.F, added, l.Z);
    return EstimatorRow{name, e.Value, e.Se, e.Lower, e.Upper};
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
    return EstimateRichness(Summarize(counts), options);
}

EstimatorTable EstimateRichness(const AbundanceSummary& summary, const EstimatorOptions& options)
{
    ListFacts l;
    l.Seen = static_cast<double>(summary.TypesSeen);
    l.Isolates = static_cast<double>(summary.Isolates);
    l.A = SmallSampleFactor(summary.Isolates);
    l.Z = BandZ(options.Confidence);
    for (std::size_t k = 1; k <= RareLimit; ++k)
        l.F[k] = static_cast<double>(summary.TypesSeenTimes(k));
    const double chaoFactor = options.SmallSampleCorrection ? l.A : 1.0;

    EstimatorTable table;
    table.Rows.push_back(EstimatorRow{Estimator::Observed, l.Seen, {}, {}, {}});
    table.Rows.push_back(Row(Estimator::Chao1, l, Chao1(l, chaoFactor)));
    table.Rows.push_back(Row(Estimator::Chao1BiasCorrected, l, Chao1BiasCorrected(l, chaoFactor)));
    table.Rows.push_back(Row(Estimator::IChao1, l, IChao1(l, chaoFactor)));
    if (const std::optional<AddedTypes> ace = Ace(l)) {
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
