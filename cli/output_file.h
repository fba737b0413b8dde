// Where moskelt-curve's result goes: a file named on the command line, or
// standard output.
#pragma once

#include "cli/standard_descriptors.h"

#include <optional>
#include <string>
#include <string_view>

namespace moskelt::cli {

// Writes bytes to the file at path, or to standard output without one, as
// safely as the window's Save. A name for a standard descriptor that was
// closed as the program started is refused. Raises FileWriteError, or
// PlainError for a closed standard output.
void writeResult(const std::optional<std::string>& path, std::string_view bytes,
                 const ClosedStandardDescriptors& closed);

} // namespace moskelt::cli
