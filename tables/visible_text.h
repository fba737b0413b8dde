// Messages for a terminal: control characters shown as escapes, so that a CR
// or an escape sequence in a name or a line cannot garble what the user sees,
// and a NUL cannot end a message early.
#pragma once

#include <string>
#include <string_view>

namespace moskelt::tables {

// The text with every control character written visibly: \0, \t, \n, \r,
// other C0 characters and DEL as \xHH, and the C1 characters of UTF-8
// (U+0080 to U+009F) as \u0080 to \u009F. Everything else stays as it is.
std::string WithVisibleControls(std::string_view text);

} // namespace moskelt::tables
