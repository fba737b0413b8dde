// The failures that moskelt-curve reports other than with the error box's
// wording: usage errors (exit 2) and messages shown as they are.
#pragma once

#include <stdexcept>

namespace moskelt::cli {

// A wrong or conflicting option value, found wherever it is found: exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure reported as it is, without the error box's full stop.
class PlainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace moskelt::cli
