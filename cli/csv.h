// The comma-separated tables moskelt-curve writes the statistics in: a header
// line, "." as the decimal point, LF line ends, 17 significant digits where a
// value is not a whole number, so that R's read.csv and pandas read them
// unchanged. Each kind of row has one list of columns, which writes both its
// header and its rows; rows can be preceded by columns of the caller's (a
// sample's or a group's name).
#pragma once

#include "api/rows.h"

#include "analysis/curve_row.h"
#include "analysis/hill_curve.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace moskelt::cli {

// One column of a kind of row: its name in the header and how a row's cell is
// written (nothing: an empty cell).
template <typename Row>
struct Column {
    std::string_view name;
    void (*cell)(std::string& out, const Row& row);
};

// A line of the estimator table, whichever computation gave it.
struct EstimateLine {
    std::string_view name;
    std::optional<double> value;
    std::optional<double> se;
    std::optional<double> lower;
    std::optional<double> upper;
};

// "m,method,types,se,lower,upper,sd,min,max,coverage"; with `t` (units) for `m`.
extern const Column<analysis::CurveRow> CurveColumns[10];
extern const Column<analysis::CurveRow> IncidenceCurveColumns[10];
// "estimator,value,se,lower,upper".
extern const Column<EstimateLine> EstimatorColumns[5];
// "order,m,method,diversity,se,lower,upper,coverage"; with `t` for `m`. A row
// not reached keeps its order and level and leaves the rest empty.
extern const Column<analysis::HillRow> HillSizeColumns[8];
extern const Column<analysis::HillRow> IncidenceHillSizeColumns[8];
// The same with "coverage_lower,coverage_upper" after coverage: the band of
// the sample coverage, empty where it was not computed.
extern const Column<analysis::HillRow> HillSizeBandColumns[10];
extern const Column<analysis::HillRow> IncidenceHillSizeBandColumns[10];
// "order,coverage,m,method,diversity,se,lower,upper"; with `t` for `m`.
extern const Column<analysis::HillRow> HillCoverageColumns[8];
extern const Column<analysis::HillRow> IncidenceHillCoverageColumns[8];
// "estimator,depth,draws,mean,sd".
extern const Column<api::SubsampleEstimateRow> SubsampleEstimatorColumns[5];
// "n,s_obs,coverage,goods_coverage,f1,...,f10".
extern const Column<analysis::SampleSummary> SummaryColumns[14];
// "t,u,s_obs,coverage,q1,...,q10".
extern const Column<analysis::IncidenceSampleSummary> IncidenceSummaryColumns[14];
// "order,method,diversity,se,lower,upper".
extern const Column<analysis::ProfileRow> ProfileColumns[6];
// "t,estimator,mean,sd".
extern const Column<analysis::AccumulationRow> AccumulationColumns[4];

// A field as written: in double quotes, with quotes doubled, when it holds a
// comma, a quote or a line break; unchanged otherwise.
void appendCsvField(std::string& out, std::string_view field);

// A number as written: a whole number below 2^53 in plain digits ("12", never
// "12.0" or "-0"), anything else with 17 significant digits ("0.33333333333333331",
// "1.5e-20"); nothing for infinity or NaN.
void appendCsvNumber(std::string& out, double value);

// The leading fields, each followed by a comma.
void appendCsvLeading(std::string& out, std::span<const std::string_view> leading);

// The header line after the leading columns, with its line end.
template <typename Row, std::size_t N>
std::string csvHeader(std::span<const Column<Row>, N> columns, std::span<const std::string_view> leading = {})
{
    std::string header;
    appendCsvLeading(header, leading);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        header += i > 0 ? "," : "";
        header += columns[i].name;
    }
    header += '\n';
    return header;
}

// One row after the leading fields, with its line end.
template <typename Row, std::size_t N>
void appendCsvRow(std::string& out, const Row& row, std::span<const Column<Row>, N> columns,
                  std::span<const std::string_view> leading = {})
{
    appendCsvLeading(out, leading);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        columns[i].cell(out, row);
    }
    out += '\n';
}

// The header and the rows.
template <typename Row, std::size_t N>
std::string formatCsv(std::span<const Column<Row>, N> columns, std::span<const Row> rows)
{
    std::string text = csvHeader(columns);
    for (const Row& row : rows)
        appendCsvRow(text, row, columns);
    return text;
}

// The lines of the estimator table of each kind of estimator row.
EstimateLine estimateLineOf(const analysis::EstimatorRow& row);
EstimateLine estimateLineOf(const analysis::IncidenceEstimatorRow& row);

// The estimator table's lines of the Hill numbers of orders 1 and 2:
// shannon_observed, shannon, simpson_observed, simpson.
void appendHillEstimateLines(std::string& out, std::span<const analysis::HillEstimate> estimates,
                             std::span<const std::string_view> leading);

} // namespace moskelt::cli
