// A failure of moskelt-curve reported other than with the error box's wording.
// (Usage errors never reach a run: the command line is read whole first.)
#pragma once

#include <stdexcept>
#include <string>

namespace moskelt::cli {

// A failure reported as it is, without the error box's full stop.
class PlainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run says when memory runs out: where (the file, and the sample or
// group) and at what step, never the bare name of the exception.
inline std::runtime_error memoryRanOut(const std::string& where, const std::string& doing)
{
    return std::runtime_error(where + ": memory ran out " + doing);
}

} // namespace moskelt::cli
