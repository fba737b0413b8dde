// A failure of moskelt-curve reported other than with the error box's wording.
// (Usage errors never reach a run: the command line is read whole first.)
#pragma once

#include <stdexcept>

namespace moskelt::cli {

// A failure reported as it is, without the error box's full stop.
class PlainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace moskelt::cli
