// Paths that name one of the process's own open descriptors, such as
// /dev/stdout, /dev/fd/3 or /proc/self/fd/3.
#pragma once

#include <optional>
#include <string>

namespace moskelt::textfile {

// The descriptor number that path names, following links in its last part
// (/dev/stdout leads to /proc/self/fd/1), or nothing for any other path.
// Whether that descriptor is open is not checked.
std::optional<int> descriptorNamedBy(const std::string& path);

} // namespace moskelt::textfile
