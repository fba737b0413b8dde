// Reading an incidence-frequency list as iNEXT and EstimateS users keep it:
// first the number of sampling units T, then how many units each type was
// found in, one number per type.
#pragma once

#include "analysis/incidence.h"

#include <istream>
#include <string>

namespace moskelt::analysis {

// The numbers are whole numbers (as ParseCountText reads them) separated by
// spaces, tabs, commas or semicolons, on one line or many: a column and a
// row both read. Blank lines are passed over; a UTF-8 byte-order mark and CR
// before a line end are no part of the numbers. Raises AnalysisError, the
// message starting with "FILE: line N: ", for a number that is not one, a
// T of 0 or past MaxIsolates, a frequency above T, incidences adding up past
// MaxIsolates, or a list without T.
IncidenceData ReadIncidenceFrequencies(std::istream& in, const std::string& file);

} // namespace moskelt::analysis
