// Running an incidence mode: the chosen samples of a table as sampling units
// (one assemblage, or one per group of --groups), or an incidence-frequency
// list; then the result.
#pragma once

#include "cli/curve_options.h"
#include "cli/standard_descriptors.h"

#include <cstdint>

namespace moskelt::cli {

// Raises what the input refuses (a message naming the file, the line and the
// value) before anything is written; Interrupted after Ctrl-C.
void runIncidence(const CurveOptions& options, std::uint32_t seed, const ClosedStandardDescriptors& closed);

} // namespace moskelt::cli
