// Settling a request on a table's samples and computing one sample's rows.
#include "api/sample_plan.h"

#include "api/extrapolation_limit.h"
#include "api/levels.h"
#include "api/sample_seed.h"

#include "analysis/estimator_bootstrap.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/hill_curve.h"
#include "analysis/profile_rows.h"
#include "analysis/sample_summary.h"
#include "analysis/simulation.h"
#include "tables/rarefy.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

namespace moskelt::api {

namespace {

// The draws of one sample: the common ones it reaches, its own end (the
// observed row) and, for a curve extrapolated to last, that end too.
std::vector<std::uint64_t> PointsOfSample(const std::vector<std::uint64_t>& common, std::uint64_t isolates,
                                          std::uint64_t last, bool listed)
{
    std::vector<std::uint64_t> points;
    std::copy_if(common.begin(), common.end(), std::back_inserter(points),
                 [last](std::uint64_t m) { return m <= last; });
    // An empty sample has no draws at all.
    if (isolates > 0)
        points.push_back(isolates);
    if (!listed && last > 0)
        points.push_back(last);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

analysis::HillOptions HillOptionsOf(const Request& request, std::uint32_t seed)
{
    return {request.Orders, request.Variance, request.Bootstrap, seed, request.CoverageBand, request.Confidence};
}

Rows SubsampleEstimatorRows(const tables::Sample& input, const Request& request, std::uint32_t seed)
{
    Rows rows;
    if (input.Total < request.Depth) {
        rows.Notes.push_back("it has fewer than " + std::to_string(request.Depth) + " isolates and is left out");
        return rows;
    }
    std::vector<analysis::Estimator> names;
    const tables::DrawSummary summary = tables::AverageOverDraws(
        input, request.Depth, seed, request.Repetitions, [&names](const std::vector<std::uint64_t>& counts) {
            const analysis::EstimatorTable table = analysis::EstimateRichness(counts);
            std::vector<double> values;
            names.clear();
            for (const analysis::EstimatorRow& row : table.Rows) {
                names.push_back(row.Name);
                // An estimator undefined in a draw leaves its mean undefined.
                values.push_back(row.Value.value_or(std::numeric_limits<double>::quiet_NaN()));
            }
            return values;
        });
    // An undefined mean has no spread either, also over a single draw, whose
    // spread is otherwise 0.
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.SubsampleEstimators.push_back({names[i], request.Depth, request.Repetitions, summary.Mean[i],
                                            std::isnan(summary.Mean[i]) ? summary.Mean[i] : summary.Sd[i]});
    return rows;
}

} // namespace

bool ReportsDraws(Computation what) noexcept
{
    return what == Computation::ExactCurve || what == Computation::SimulatedCurve || what == Computation::HillCurve;
}

bool Extrapolates(Computation what) noexcept
{
    return what == Computation::ExactCurve || what == Computation::HillCurve;
}

SamplePlan::SamplePlan(Request request, const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                       bool plainList)
    : request_(std::move(request)), plainList_(plainList), reportsDraws_(ReportsDraws(request_.What))
{
    if (request_.What == Computation::HillAtCoverage)
        SettleCoverages(table.Samples, plainList_, request_.Coverages);
    if (request_.What == Computation::HillAtSize)
        SettleSizes(table.Samples, plainList_, request_.Sizes);
    if (reportsDraws_) {
        ExpandCommonPoints(table);
        CheckExtrapolation(table, chosen);
    }
}

std::uint64_t SamplePlan::AskedPast(std::uint64_t size) const
{
    return Extrapolates(request_.What) ? ExtrapolatedPast(request_.Extrapolate, size) : 0;
}

// The draws every sample reports as far as it reaches, from the largest
// sample of the whole table, so that they do not depend on the choice.
void SamplePlan::ExpandCommonPoints(const tables::CommunityTable& table)
{
    std::uint64_t largest = 0;
    for (const tables::Sample& sample : table.Samples)
        largest = std::max(largest, sample.Total);
    const std::uint64_t extra = AskedPast(largest);
    if (extra > UINT64_MAX - largest)
        throw std::runtime_error("--extrapolate: " + std::to_string(extra) + " isolates past the "
                                 + std::to_string(largest) + " of the table's largest sample pass 2^64");
    if (plainList_)
        for (const std::uint64_t draw : request_.Points.Listed)
            if (draw > largest + extra)
                throw std::runtime_error("--points: the draw " + std::to_string(draw) + " is past the "
                                         + CountOf(largest + extra, extra > 0 ? "draw" : "isolate")
                                         + (extra > 0 ? " of the extrapolated curve" : " of the list"));
    if (!plainList_)
        for (const std::uint64_t draw : request_.Points.Listed)
            if (draw > largest + extra)
                throw std::runtime_error("--points: the draw " + std::to_string(draw) + " is past the "
                                         + std::to_string(largest + extra) + " isolates of the table's largest sample"
                                         + (extra > 0 ? " with the extrapolation" : ""));
    try {
        commonPoints_ = analysis::ExpandPoints(request_.Points, largest, largest + extra);
    } catch (const analysis::AnalysisError& error) {
        throw std::runtime_error(std::string("--points: ") + error.what());
    }
}

// The limit of the extrapolation refuses a plain list only; the count of the
// samples extrapolated past where it is reliable.
void SamplePlan::CheckExtrapolation(const tables::CommunityTable& table, std::span<const std::size_t> chosen)
{
    for (const std::size_t index : chosen) {
        const tables::Sample& sample = table.Samples[index];
        const std::uint64_t extra = AskedPast(sample.Total);
        if (plainList_ && PastLimit(extra, sample.Total))
            throw std::runtime_error("--extrapolate: " + std::to_string(extra) + " is more than "
                                     + std::to_string(analysis::MaxExtrapolationFactor) + " times the list's "
                                     + std::to_string(sample.Total) + " isolates");
        if (PastReliable(extra, sample.Total))
            ++farSamples_;
    }
}

std::uint32_t SamplePlan::SeedOf(const tables::Sample& sample) const
{
    return plainList_ ? request_.Seed : SampleSeed(request_.Seed, sample.Name);
}

Rows SamplePlan::RowsOf(const tables::Sample& sample) const
{
    // A table's sample past what the statistics take is left out with a
    // note; the other samples still run.
    if (!plainList_ && sample.Total > analysis::MaxIsolates) {
        Rows left;
        left.Notes.push_back("its " + std::to_string(sample.Total) + " isolates add up to more than "
                             + std::to_string(analysis::MaxIsolates) + "; it is left out");
        return left;
    }
    const std::uint32_t seed = SeedOf(sample);
    std::vector<std::uint64_t> points;
    std::string shortened;
    if (reportsDraws_) {
        // A table's sample that cannot go as far as asked ends at the limit.
        const std::uint64_t asked = AskedPast(sample.Total);
        const std::uint64_t extra = std::min(asked, MostPast(sample.Total));
        if (extra < asked)
            shortened = "--extrapolate " + std::to_string(asked) + " is more than "
                        + std::to_string(analysis::MaxExtrapolationFactor)
                        + " times its isolates: its curve ends there";
        points = PointsOfSample(commonPoints_, sample.Total, sample.Total + extra,
                                request_.Points.Type == analysis::PointSpec::Kind::Listed);
    }
    Rows rows;
    switch (request_.What) {
    case Computation::ExactCurve:
        rows.Curve = analysis::ExactCurve(sample.Counts, points,
                                          {request_.Variance, request_.Bootstrap, seed, request_.Confidence});
        break;
    case Computation::SimulatedCurve:
        rows.Curve = analysis::SimulateCurve(sample.Counts, points, {request_.Model, request_.Repetitions, seed});
        break;
    case Computation::Estimators: {
        const analysis::EstimatorOptions options{true, request_.Confidence};
        analysis::EstimatorTable estimates =
            request_.SeOfEstimators == EstimatorSe::Bootstrap ? analysis::EstimateRichnessWithBootstrap(
                sample.Counts, {request_.Bootstrap, seed}, BandZ(request_), options)
                                                              : analysis::EstimateRichness(sample.Counts, options);
        rows.Estimators = std::move(estimates.Rows);
        rows.Notes = std::move(estimates.Notes);
        Request higher = request_;
        higher.Orders = {1, 2};
        rows.HillEstimates = analysis::HillEstimates(sample.Counts, HillOptionsOf(higher, seed));
        rows.Coverages = analysis::CoverageRows(analysis::SummarizeSample(analysis::Summarize(sample.Counts)));
        break;
    }
    case Computation::HillCurve:
        rows.Hill = analysis::HillCurve(sample.Counts, points, HillOptionsOf(request_, seed));
        break;
    case Computation::HillAtSize:
        if (sample.Total == 0)
            break;
        rows = RowsAtSizes(sample.Total, "isolates", request_, [&](std::span<const std::uint64_t> reached) {
            return analysis::HillCurve(sample.Counts, reached, HillOptionsOf(request_, seed));
        });
        break;
    case Computation::HillAtCoverage: {
        if (sample.Total == 0)
            break;
        rows.Hill = analysis::HillAtCoverage(sample.Counts, request_.Coverages, HillOptionsOf(request_, seed));
        const CoverageReach reach = AbundanceReach(sample.Counts);
        for (std::size_t level = 0; level < request_.Coverages.size(); ++level)
            if (!rows.Hill[level].Reachable)
                rows.Notes.push_back(UnreachedCoverage(request_.Coverages[level], reach, sample.Total, "isolate"));
        break;
    }
    case Computation::SubsampleEstimators: rows = SubsampleEstimatorRows(sample, request_, seed); break;
    case Computation::EstimatorAccumulation:
        throw std::runtime_error("the estimators accumulate over sampling units, not over a sample's isolates");
    case Computation::Summary: rows.Summary = {analysis::SummarizeSample(analysis::Summarize(sample.Counts))}; break;
    case Computation::Profile:
        rows.Profile = analysis::DiversityProfileRows(sample.Counts, {request_.ProfileOrders, request_.Bootstrap, seed},
                                                      BandZ(request_));
        break;
    }
    if (!shortened.empty())
        rows.Notes.insert(rows.Notes.begin(), shortened);
    return rows;
}

} // namespace moskelt::api
