// The comma-separated tables moskelt-curve writes the statistics in: a header
// line, "." as the decimal point, LF line ends, 17 significant digits where a
// value is not a whole number, so that R's read.csv and pandas read them
// unchanged. Rows can be preceded by columns of the caller's (a sample name, say).
#pragma once

#include "analysis/curve_row.h"
#include "analysis/estimators.h"

#include <span>
#include <string>
#include <string_view>

namespace moskelt::cli {

// "m,method,types,se,lower,upper,sd,min,max,coverage" after the prefix
// columns, with the line end.
std::string CurveCsvHeader(std::span<const std::string_view> prefixColumns = {});
// One row with its line end; an empty optional gives an empty field.
void AppendCurveCsvRow(std::string& out, const analysis::CurveRow& row, std::span<const std::string_view> prefixFields = {});
// Header and rows.
std::string FormatCurveCsv(std::span<const analysis::CurveRow> rows);

// "estimator,value,se,lower,upper" after the prefix columns.
std::string EstimatorCsvHeader(std::span<const std::string_view> prefixColumns = {});
void AppendEstimatorCsvRow(std::string& out, const analysis::EstimatorRow& row,
                           std::span<const std::string_view> prefixFields = {});
std::string FormatEstimatorCsv(std::span<const analysis::EstimatorRow> rows);

// A field as written: in double quotes, with quotes doubled, when it holds a
// comma, a quote or a line break; unchanged otherwise.
void AppendCsvField(std::string& out, std::string_view field);

// A number as written: a whole number below 2^53 in plain digits ("12", never
// "12.0" or "-0"), anything else with 17 significant digits ("0.33333333333333331",
// "1.5e-20"); nothing for infinity or NaN.
void AppendCsvNumber(std::string& out, double value);

} // namespace moskelt::cli
