// The summary of one sample or assemblage.
#include "analysis/sample_summary.h"

#include "analysis/extrapolation.h"

namespace moskelt::analysis {

namespace {

// 1 - (f1 / size) B, B = size f0 / (size f0 + f1) (extrapolation.h), which
// is the fraction (size - 1) f1 / ((size - 1) f1 + 2 f2) when f2 > 0.
double EstimatedCoverage(const AbundanceSummary& list, std::uint64_t size)
{
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(list);
    return 1.0 - static_cast<double>(basis.Singletons) / static_cast<double>(size) * UndetectedWeight(basis);
}

// Fills entry k - 1 with the member's value at k, for k from 1 to SummaryFrequencies, so entry 0
// holds the types seen once (f1) and the last entry the types seen SummaryFrequencies times.
template <class Summary, class CountOf>
std::array<std::uint64_t, SummaryFrequencies> FirstFrequencies(const Summary& summary, CountOf countOf)
{
    std::array<std::uint64_t, SummaryFrequencies> counts{};
    for (std::size_t k = 1; k <= SummaryFrequencies; ++k)
        counts[k - 1] = (summary.*countOf)(k);
    return counts;
}

} // namespace

SampleSummary SummarizeSample(const AbundanceSummary& summary)
{
    SampleSummary s;
    s.Isolates = summary.Isolates;
    s.TypesSeen = summary.TypesSeen;
    s.SeenTimes = FirstFrequencies(summary, &AbundanceSummary::TypesSeenTimes);
    // With no isolates, both coverages keep the defaults of SampleSummary, which avoids dividing
    // by zero.
    if (summary.Isolates > 0) {
        s.Coverage = EstimatedCoverage(summary, summary.Isolates);
        // Good's coverage, 1 - f1 / n: 3 singletons among 12 isolates give 0.75.
        s.GoodsCoverage = 1.0 - static_cast<double>(s.SeenTimes[0]) / static_cast<double>(summary.Isolates);
    }
    return s;
}

IncidenceSampleSummary SummarizeIncidenceSample(const IncidenceSummary& summary)
{
    IncidenceSampleSummary s;
    s.Units = summary.Units;
    s.Incidences = summary.Incidences;
    s.TypesSeen = summary.TypesSeen;
    s.FoundInUnits = FirstFrequencies(summary, &IncidenceSummary::TypesInUnits);
    // The incidence coverage reads the list in its abundance form, with the incidences rather than
    // the units as the size; with none, the default stays.
    if (summary.Incidences > 0)
        s.Coverage = EstimatedCoverage(summary.AsAbundance(), summary.Incidences);
    return s;
}

// The abundance sample reports Good's coverage and the estimated coverage; the incidence sample
// reports only the latter.
std::vector<NamedValue> CoverageRows(const SampleSummary& summary)
{
    return {{"goods_coverage", summary.GoodsCoverage}, {"coverage", summary.Coverage}};
}

std::vector<NamedValue> CoverageRows(const IncidenceSampleSummary& summary)
{
    return {{"coverage", summary.Coverage}};
}

} // namespace moskelt::analysis
