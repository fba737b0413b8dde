// How a caller stops a long read, write or draw of tables/ (Ctrl-C in a
// command-line run): a callback that the long loops call often enough that
// the work ends within a fraction of a second of a request. It stops the work
// by throwing the caller's own exception; tables/ lets it pass, after ending
// what it started (a helper process, a temporary file).
#pragma once

#include <functional>

namespace moskelt::tables {

using StopCheck = std::function<void()>;

} // namespace moskelt::tables
