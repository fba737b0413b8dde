// The options of the R and Python functions, read into the analysis
// interface's request. Both faces hand their arguments over as text, the way
// a user would write them ("2n", "log:200", "0.9,0.95", "auto"), so that one
// reader holds the rules and the messages for both.
#pragma once

#include "api/request.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace moskelt::bindings {

// An option's value that is refused; the message names the option as the
// functions spell it ("extrapolate takes a number of isolates, not 'x'").
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options given, each by its name: orders, points, extrapolate,
// variance, bootstrap, seed, conf, levels, sizes, model, repetitions, depth.
using OptionTexts = std::vector<std::pair<std::string, std::string>>;

// What the options ask of the computation `what`. incidence: the data are
// sampling units, which the "units" model draws. Raises OptionError for a
// value that is wrong or a name that is none of the above.
api::Request RequestOf(api::Computation what, const OptionTexts& options, bool incidence);

// "exact", "simulated", "estimators", "hill_curve", "hill_at_coverage",
// "hill_at_size", "subsample_estimators" as the computation; OptionError for another.
api::Computation ComputationNamed(const std::string& name);

} // namespace moskelt::bindings
