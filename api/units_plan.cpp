// Settling a request on assemblages of units and computing one's rows.
#include "api/units_plan.h"

#include "api/extrapolation_limit.h"
#include "api/levels.h"
#include "api/sample_plan.h"

#include "analysis/estimator_accumulation.h"
#include "analysis/estimator_bootstrap.h"
#include "analysis/exact_curve.h"
#include "analysis/incidence_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/incidence_hill.h"
#include "analysis/incidence_hill_curve.h"
#include "analysis/incidence_simulation.h"
#include "analysis/points.h"
#include "analysis/profile_rows.h"
#include "analysis/sample_summary.h"

#include <algorithm>
#include <stdexcept>

namespace moskelt::api {

namespace {

analysis::IncidenceHillOptions HillOptionsOf(const Request& request)
{
    return {request.Orders, request.Variance,     request.Bootstrap,
            request.Seed,   request.CoverageBand, request.Confidence};
}

Rows HillAtCoverageRows(const Assemblage& assemblage, const Request& request)
{
    Rows rows;
    rows.Hill = analysis::IncidenceHillAtCoverage(assemblage.Data, request.Coverages, HillOptionsOf(request));
    const analysis::IncidenceSummary summary = analysis::SummarizeIncidence(assemblage.Data);
    if (summary.Incidences == 0) {
        if (!request.Coverages.empty())
            rows.Notes.push_back("--at-coverage: nothing was found in its units, so it reaches no coverage; its "
                                 "cells are empty");
        return rows;
    }
    const CoverageReach reach = IncidenceReach(summary);
    for (std::size_t level = 0; level < request.Coverages.size(); ++level)
        if (!rows.Hill[level].Reachable)
            rows.Notes.push_back(UnreachedCoverage(request.Coverages[level], reach, summary.Units, "unit"));
    return rows;
}

} // namespace

Assemblage UnitsOf(std::span<const analysis::UnitTypes> units, std::size_t typeCount, std::string group)
{
    Assemblage assemblage{std::move(group), {}, {units.begin(), units.end()}};
    assemblage.Data = analysis::CountIncidence(assemblage.Units, typeCount);
    return assemblage;
}

UnitsPlan::UnitsPlan(Request request, std::span<const Assemblage> assemblages, std::size_t typeCount)
    : request_(std::move(request)), typeCount_(typeCount)
{
    if (request_.What != Computation::HillAtCoverage && request_.What != Computation::HillAtSize)
        return;
    std::vector<UnitsLevels> levels;
    for (const Assemblage& assemblage : assemblages)
        levels.push_back({assemblage.Group, analysis::SummarizeIncidence(assemblage.Data)});
    if (request_.What == Computation::HillAtCoverage)
        SettleIncidenceCoverages(levels, request_.Coverages);
    else
        SettleIncidenceSizes(levels, request_.Sizes);
}

std::size_t UnitsPlan::FarAssemblages(std::span<const Assemblage> assemblages) const
{
    if (!Extrapolates(request_.What))
        return 0;
    return static_cast<std::size_t>(std::count_if(assemblages.begin(), assemblages.end(), [this](const Assemblage& a) {
        return PastReliable(ExtrapolatedPast(request_.Extrapolate, a.Data.Units), a.Data.Units);
    }));
}

Rows UnitsPlan::RowsOf(const Assemblage& assemblage, const std::string& where) const
{
    std::vector<std::uint64_t> points;
    std::string shortened;
    if (ReportsDraws(request_.What) || request_.What == Computation::EstimatorAccumulation) {
        // The units reported: as Points asks, up to T and past it as far as
        // the curve is extrapolated.
        const std::uint64_t units = assemblage.Data.Units;
        const std::uint64_t asked = Extrapolates(request_.What) ? ExtrapolatedPast(request_.Extrapolate, units) : 0;
        if (assemblage.Group.empty() && PastLimit(asked, units))
            throw std::runtime_error("--extrapolate " + std::to_string(asked) + ": " + where + " has "
                                     + std::to_string(units) + " units; the curve is extrapolated at most "
                                     + std::to_string(MostPast(units)) + " past them");
        const std::uint64_t extra = std::min(asked, MostPast(units));
        if (extra < asked)
            shortened = "--extrapolate " + std::to_string(asked) + " is more than "
                        + std::to_string(analysis::MaxExtrapolationFactor) + " times its units: its curve ends there";
        // Said in units here: the analysis layer's words are the isolates of a list.
        for (const std::uint64_t t : request_.Points.Listed)
            if (t > units + extra)
                throw std::runtime_error("--points: " + std::to_string(t) + " is past the "
                                         + CountOf(units + extra, "unit")
                                         + (extra > 0 ? " of the extrapolated curve of " : " of ") + where);
        points = analysis::ExpandPoints(request_.Points, units, units + extra);
    }
    Rows rows;
    switch (request_.What) {
    case Computation::ExactCurve:
        rows.Curve = analysis::IncidenceCurve(
            assemblage.Data, points, {request_.Variance, request_.Bootstrap, request_.Seed, request_.Confidence},
            assemblage.Units);
        break;
    case Computation::SimulatedCurve:
        rows.Curve =
            analysis::SimulateUnits(assemblage.Units, typeCount_, points, {request_.Repetitions, request_.Seed});
        break;
    case Computation::Estimators: {
        analysis::IncidenceEstimatorTable estimates =
            request_.SeOfEstimators == EstimatorSe::Bootstrap
                ? analysis::EstimateIncidenceRichnessWithBootstrap(assemblage.Data, {request_.Bootstrap, request_.Seed},
                                                                   BandZ(request_))
                : analysis::EstimateIncidenceRichness(assemblage.Data, request_.Confidence);
        rows.IncidenceEstimators = std::move(estimates.Rows);
        rows.Notes = std::move(estimates.Notes);
        rows.Coverages =
            analysis::CoverageRows(analysis::SummarizeIncidenceSample(analysis::SummarizeIncidence(assemblage.Data)));
        break;
    }
    case Computation::HillCurve:
        rows.Hill = analysis::IncidenceHillCurve(assemblage.Data, points, HillOptionsOf(request_), assemblage.Units);
        break;
    case Computation::HillAtSize:
        rows = RowsAtSizes(assemblage.Data.Units, "units", request_, [&](std::span<const std::uint64_t> reached) {
            return analysis::IncidenceHillCurve(assemblage.Data, reached, HillOptionsOf(request_), assemblage.Units);
        });
        break;
    case Computation::HillAtCoverage: rows = HillAtCoverageRows(assemblage, request_); break;
    case Computation::SubsampleEstimators: throw std::logic_error("units are not drawn down to a depth");
    case Computation::EstimatorAccumulation:
        // A frequency list holds how many units found each type, not the units to put in order.
        if (assemblage.Units.empty())
            throw std::runtime_error(where
                                     + ": the estimators accumulate over the units themselves; an "
                                       "incidence-frequency list has none");
        rows.Accumulation =
            analysis::AccumulateEstimators(assemblage.Units, typeCount_, points, {request_.Repetitions, request_.Seed});
        break;
    case Computation::Summary:
        rows.IncidenceSummary = {analysis::SummarizeIncidenceSample(analysis::SummarizeIncidence(assemblage.Data))};
        break;
    case Computation::Profile:
        rows.Profile = analysis::IncidenceDiversityProfileRows(
            assemblage.Data, {request_.ProfileOrders, request_.Bootstrap, request_.Seed}, BandZ(request_));
        break;
    }
    if (!shortened.empty())
        rows.Notes.insert(rows.Notes.begin(), shortened);
    return rows;
}

} // namespace moskelt::api
