// Running what the command line asked for: the window's calculation on a
// list, a mode on a list (as a table of one sample) or on a community table;
// then the pictures and the result.
#pragma once

#include "cli/curve_options.h"
#include "cli/standard_descriptors.h"

namespace moskelt::cli {

// Raises what the run refuses (see curve_program.h for how it is reported),
// Interrupted after Ctrl-C.
void runCurve(const CurveOptions& options, const ClosedStandardDescriptors& closed);

} // namespace moskelt::cli
