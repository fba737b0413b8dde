// The incidence tables as moskelt-curve writes them (see csv.h): the curve
// with its first column `t` (units), the estimators under their own names.
#pragma once

#include "analysis/incidence_estimators.h"

#include <span>
#include <string>
#include <string_view>

namespace moskelt::cli {

// "t,method,types,se,lower,upper,sd,min,max,coverage" after the prefix
// columns, with the line end. Rows are written with AppendCurveCsvRow.
std::string IncidenceCurveCsvHeader(std::span<const std::string_view> prefixColumns = {});

// One estimator row with its line end, under EstimatorCsvHeader's columns.
void AppendIncidenceEstimatorCsvRow(std::string& out, const analysis::IncidenceEstimatorRow& row,
                                    std::span<const std::string_view> prefixFields = {});

} // namespace moskelt::cli
