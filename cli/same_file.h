// Whether two names on the command line lead to the same file, so that a run
// cannot overwrite its own list or write two outputs over each other.
#pragma once

#include "cli/curve_options.h"

#include <optional>
#include <string>

namespace moskelt::cli {

// Whether a and b name the same regular file (the same device and inode, so
// also through links and other names), or the same place for a file not yet
// made. Devices and pipes are never the same file: writing a terminal that is
// also read loses nothing.
bool sameFile(const std::string& a, const std::string& b);

// What is wrong when an output names a file that is read (LIST, the --groups
// file) or another output (a usage error).
std::optional<std::string> fileNamedTwice(const CurveOptions& options);

} // namespace moskelt::cli
