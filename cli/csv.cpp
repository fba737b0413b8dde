// The columns of each kind of row and the writing of fields and numbers.
#include "cli/csv.h"

#include <array>
#include <charconv>
#include <cmath>

namespace moskelt::cli {

namespace {

void optional(std::string& out, const std::optional<double>& value)
{
    if (value)
        appendCsvNumber(out, *value);
}

void wholeNumber(std::string& out, std::uint64_t value)
{
    std::array<char, 24> buffer;
    out.append(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

using CurveRow = analysis::CurveRow;
using HillRow = analysis::HillRow;

void curveM(std::string& out, const CurveRow& row)
{
    wholeNumber(out, row.M);
}
void curveMethod(std::string& out, const CurveRow& row)
{
    out += analysis::CurveMethodName(row.Method);
}
template <std::optional<double> CurveRow::*value>
void curveValue(std::string& out, const CurveRow& row)
{
    optional(out, row.*value);
}

#define MOSKELT_CURVE_VALUES                                                                                           \
    {"types", curveValue<&CurveRow::Types>}, {"se", curveValue<&CurveRow::Se>},                                        \
        {"lower", curveValue<&CurveRow::Lower>}, {"upper", curveValue<&CurveRow::Upper>},                              \
        {"sd", curveValue<&CurveRow::Sd>}, {"min", curveValue<&CurveRow::Min>}, {"max", curveValue<&CurveRow::Max>},   \
    {                                                                                                                  \
        "coverage", curveValue<&CurveRow::Coverage>                                                                    \
    }

void hillOrder(std::string& out, const HillRow& row)
{
    wholeNumber(out, row.Order);
}
void hillM(std::string& out, const HillRow& row)
{
    appendCsvNumber(out, row.M);
}
void hillReachedM(std::string& out, const HillRow& row)
{
    if (row.Reachable)
        appendCsvNumber(out, row.M);
}
void hillMethod(std::string& out, const HillRow& row)
{
    if (row.Reachable)
        out += analysis::CurveMethodName(row.Method);
}
template <std::optional<double> HillRow::*value>
void hillValue(std::string& out, const HillRow& row)
{
    if (row.Reachable)
        optional(out, row.*value);
}
void hillCoverage(std::string& out, const HillRow& row)
{
    if (row.Reachable)
        appendCsvNumber(out, row.Coverage);
}
// A coverage-based row's level, written whether or not it was reached.
void hillLevel(std::string& out, const HillRow& row)
{
    appendCsvNumber(out, row.Coverage);
}

#define MOSKELT_HILL_VALUES                                                                                            \
    {"diversity", hillValue<&HillRow::Diversity>}, {"se", hillValue<&HillRow::Se>},                                    \
        {"lower", hillValue<&HillRow::Lower>},                                                                         \
    {                                                                                                                  \
        "upper", hillValue<&HillRow::Upper>                                                                            \
    }

#define MOSKELT_COVERAGE_BAND                                                                                          \
    {"coverage_lower", hillValue<&HillRow::CoverageLower>},                                                            \
    {                                                                                                                  \
        "coverage_upper", hillValue<&HillRow::CoverageUpper>                                                           \
    }

void estimateName(std::string& out, const EstimateLine& line)
{
    out += line.name;
}
template <std::optional<double> EstimateLine::*value>
void estimateValue(std::string& out, const EstimateLine& line)
{
    optional(out, line.*value);
}

using SubsampleRow = api::SubsampleEstimateRow;
using AccumulationRow = analysis::AccumulationRow;

} // namespace

const Column<CurveRow> CurveColumns[10] = {{"m", curveM}, {"method", curveMethod}, MOSKELT_CURVE_VALUES};
const Column<CurveRow> IncidenceCurveColumns[10] = {{"t", curveM}, {"method", curveMethod}, MOSKELT_CURVE_VALUES};

const Column<EstimateLine> EstimatorColumns[5] = {{"estimator", estimateName},
                                                  {"value", estimateValue<&EstimateLine::value>},
                                                  {"se", estimateValue<&EstimateLine::se>},
                                                  {"lower", estimateValue<&EstimateLine::lower>},
                                                  {"upper", estimateValue<&EstimateLine::upper>}};

const Column<HillRow> HillSizeColumns[8] = {
    {"order", hillOrder}, {"m", hillM}, {"method", hillMethod}, MOSKELT_HILL_VALUES, {"coverage", hillCoverage}};
const Column<HillRow> IncidenceHillSizeColumns[8] = {
    {"order", hillOrder}, {"t", hillM}, {"method", hillMethod}, MOSKELT_HILL_VALUES, {"coverage", hillCoverage}};
const Column<HillRow> HillSizeBandColumns[10] = {{"order", hillOrder},       {"m", hillM},
                                                 {"method", hillMethod},     MOSKELT_HILL_VALUES,
                                                 {"coverage", hillCoverage}, MOSKELT_COVERAGE_BAND};
const Column<HillRow> IncidenceHillSizeBandColumns[10] = {{"order", hillOrder},       {"t", hillM},
                                                          {"method", hillMethod},     MOSKELT_HILL_VALUES,
                                                          {"coverage", hillCoverage}, MOSKELT_COVERAGE_BAND};
const Column<HillRow> HillCoverageColumns[8] = {
    {"order", hillOrder}, {"coverage", hillLevel}, {"m", hillReachedM}, {"method", hillMethod}, MOSKELT_HILL_VALUES};
const Column<HillRow> IncidenceHillCoverageColumns[8] = {
    {"order", hillOrder}, {"coverage", hillLevel}, {"t", hillReachedM}, {"method", hillMethod}, MOSKELT_HILL_VALUES};

const Column<AccumulationRow> AccumulationColumns[4] = {
    {"t", [](std::string& out, const AccumulationRow& row) { wholeNumber(out, row.Units); }},
    {"estimator",
     [](std::string& out, const AccumulationRow& row) { out += analysis::IncidenceEstimatorName(row.Estimator); }},
    {"mean", [](std::string& out, const AccumulationRow& row) { optional(out, row.Mean); }},
    {"sd", [](std::string& out, const AccumulationRow& row) { optional(out, row.Sd); }},
};

const Column<SubsampleRow> SubsampleEstimatorColumns[5] = {
    {"estimator", [](std::string& out, const SubsampleRow& row) { out += analysis::EstimatorName(row.Name); }},
    {"depth", [](std::string& out, const SubsampleRow& row) { wholeNumber(out, row.Depth); }},
    {"draws", [](std::string& out, const SubsampleRow& row) { wholeNumber(out, row.Draws); }},
    {"mean", [](std::string& out, const SubsampleRow& row) { appendCsvNumber(out, row.Mean); }},
    {"sd", [](std::string& out, const SubsampleRow& row) { appendCsvNumber(out, row.Sd); }},
};

using SampleSummary = analysis::SampleSummary;
using UnitsSummary = analysis::IncidenceSampleSummary;

template <std::size_t K>
void seenTimes(std::string& out, const SampleSummary& row)
{
    wholeNumber(out, row.SeenTimes[K - 1]);
}
template <std::size_t K>
void foundInUnits(std::string& out, const UnitsSummary& row)
{
    wholeNumber(out, row.FoundInUnits[K - 1]);
}

const Column<SampleSummary> SummaryColumns[14] = {
    {"n", [](std::string& out, const SampleSummary& row) { wholeNumber(out, row.Isolates); }},
    {"s_obs", [](std::string& out, const SampleSummary& row) { wholeNumber(out, row.TypesSeen); }},
    {"coverage", [](std::string& out, const SampleSummary& row) { optional(out, row.Coverage); }},
    {"goods_coverage", [](std::string& out, const SampleSummary& row) { optional(out, row.GoodsCoverage); }},
    {"f1", seenTimes<1>},
    {"f2", seenTimes<2>},
    {"f3", seenTimes<3>},
    {"f4", seenTimes<4>},
    {"f5", seenTimes<5>},
    {"f6", seenTimes<6>},
    {"f7", seenTimes<7>},
    {"f8", seenTimes<8>},
    {"f9", seenTimes<9>},
    {"f10", seenTimes<10>},
};

const Column<UnitsSummary> IncidenceSummaryColumns[14] = {
    {"t", [](std::string& out, const UnitsSummary& row) { wholeNumber(out, row.Units); }},
    {"u", [](std::string& out, const UnitsSummary& row) { wholeNumber(out, row.Incidences); }},
    {"s_obs", [](std::string& out, const UnitsSummary& row) { wholeNumber(out, row.TypesSeen); }},
    {"coverage", [](std::string& out, const UnitsSummary& row) { optional(out, row.Coverage); }},
    {"q1", foundInUnits<1>},
    {"q2", foundInUnits<2>},
    {"q3", foundInUnits<3>},
    {"q4", foundInUnits<4>},
    {"q5", foundInUnits<5>},
    {"q6", foundInUnits<6>},
    {"q7", foundInUnits<7>},
    {"q8", foundInUnits<8>},
    {"q9", foundInUnits<9>},
    {"q10", foundInUnits<10>},
};

using ProfileRow = analysis::ProfileRow;
template <std::optional<double> ProfileRow::*value>
void profileValue(std::string& out, const ProfileRow& row)
{
    optional(out, row.*value);
}

const Column<ProfileRow> ProfileColumns[6] = {
    {"order", [](std::string& out, const ProfileRow& row) { appendCsvNumber(out, row.Order); }},
    {"method", [](std::string& out, const ProfileRow& row) { out += analysis::ProfileMethodName(row.Method); }},
    {"diversity", profileValue<&ProfileRow::Diversity>},
    {"se", profileValue<&ProfileRow::Se>},
    {"lower", profileValue<&ProfileRow::Lower>},
    {"upper", profileValue<&ProfileRow::Upper>},
};

#undef MOSKELT_CURVE_VALUES
#undef MOSKELT_HILL_VALUES

void appendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvNumber(std::string& out, double value)
{
    if (!std::isfinite(value))
        return;
    std::array<char, 32> buffer;
    std::to_chars_result written;
    constexpr double WholeLimit = 9007199254740992.0; // 2^53
    if (value == std::trunc(value) && std::fabs(value) < WholeLimit)
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<long long>(value));
    else
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 17);
    out.append(buffer.data(), written.ptr);
}

void appendCsvLeading(std::string& out, std::span<const std::string_view> leading)
{
    for (const std::string_view field : leading) {
        appendCsvField(out, field);
        out += ',';
    }
}

EstimateLine estimateLineOf(const analysis::EstimatorRow& row)
{
    return {analysis::EstimatorName(row.Name), row.Value, row.Se, row.Lower, row.Upper};
}

EstimateLine estimateLineOf(const analysis::IncidenceEstimatorRow& row)
{
    return {analysis::IncidenceEstimatorName(row.Name), row.Value, row.Se, row.Lower, row.Upper};
}

void appendHillEstimateLines(std::string& out, std::span<const analysis::HillEstimate> estimates,
                             std::span<const std::string_view> leading)
{
    for (const analysis::HillEstimate& estimate : estimates) {
        const bool shannon = estimate.Order == 1;
        appendCsvRow(out,
                     EstimateLine{shannon ? "shannon_observed" : "simpson_observed", estimate.Observed, {}, {}, {}},
                     std::span(EstimatorColumns), leading);
        appendCsvRow(out,
                     EstimateLine{shannon ? "shannon" : "simpson", estimate.Estimate, estimate.Se, estimate.Lower,
                                  estimate.Upper},
                     std::span(EstimatorColumns), leading);
    }
}

} // namespace moskelt::cli
