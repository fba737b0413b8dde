// Loading a part of moskelt-curve that is built as a separate module, so
// that its libraries are loaded only by the runs that need them.
#pragma once

#include <string>

namespace moskelt::cli {

// The entry point named entry of the module file, found beside moskelt-curve
// (in the build) or in the installed module folder. Raises std::runtime_error
// starting with what, and saying why the module could not be loaded.
void* loadModuleEntry(const std::string& file, const char* entry, const std::string& what);

} // namespace moskelt::cli
