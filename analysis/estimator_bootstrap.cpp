// The estimators' bootstrap standard errors.
#include "analysis/estimator_bootstrap.h"

#include "analysis/assemblage_sample.h"
#include "analysis/incidence_sample.h"
#include "analysis/running_spread.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace moskelt::analysis {

namespace {

// Replaces the SE and interval of each row but the first (the observed one)
// by the bootstrap's; `next` gives the table of the next bootstrap sample.
template <class Table, class NextTable>
void SetBootstrapSe(Table& table, double seen, const EstimatorBootstrapOptions& bootstrap, double z, NextTable next)
{
    const std::size_t rows = table.Rows.size();
    for (std::size_t r = 1; r < rows; ++r)
        table.Rows[r].Se = table.Rows[r].Lower = table.Rows[r].Upper = std::nullopt;
    if (bootstrap.Samples < 2)
        return;
    RunningSpread spread(rows);
    std::vector<std::uint64_t> defined(rows, 0);
    for (std::uint32_t b = 0; b < bootstrap.Samples; ++b) {
        ThrowIfStopRequested();
        ReportStep(bootstrap.Samples);
        const Table sample = next();
        for (std::size_t r = 1; r < rows; ++r)
            if (sample.Rows[r].Value)
                spread.Add(r, *sample.Rows[r].Value, ++defined[r]);
    }
    for (std::size_t r = 1; r < rows; ++r) {
        auto& row = table.Rows[r];
        if (!row.Value || defined[r] < 2)
            continue;
        const double se = spread.Sd(r, defined[r]);
        row.Se = se;
        row.Lower = std::max(*row.Value - z * se, std::min(seen, *row.Value));
        row.Upper = *row.Value + z * se;
    }
}

} // namespace

EstimatorTable EstimateRichnessWithBootstrap(std::span<const std::uint64_t> counts,
                                             const EstimatorBootstrapOptions& bootstrap, double z,
                                             const EstimatorOptions& options)
{
    const AbundanceSummary summary = Summarize(counts);
    EstimatorTable table = EstimateRichness(summary, options);
    AssemblageSampler sampler(summary, bootstrap.Seed);
    SetBootstrapSe(table, static_cast<double>(summary.TypesSeen), bootstrap, z,
                   [&] { return EstimateRichness(sampler.Next(), options); });
    return table;
}

IncidenceEstimatorTable EstimateIncidenceRichnessWithBootstrap(const IncidenceData& data,
                                                               const EstimatorBootstrapOptions& bootstrap, double z)
{
    const IncidenceSummary summary = SummarizeIncidence(data);
    IncidenceEstimatorTable table = EstimateIncidenceRichness(summary);
    IncidenceSampler sampler(summary, bootstrap.Seed);
    SetBootstrapSe(table, static_cast<double>(summary.TypesSeen), bootstrap, z,
                   [&] { return EstimateIncidenceRichness(sampler.Next()); });
    return table;
}

} // namespace moskelt::analysis
