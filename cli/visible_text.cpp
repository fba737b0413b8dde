// Control characters as escapes, the same way in every message of the
// program: the tables' messages are made visible where they are made.
#include "cli/visible_text.h"

#include "tables/visible_text.h"

namespace moskelt::cli {

std::string withVisibleControls(std::string_view text)
{
    return tables::WithVisibleControls(text);
}

} // namespace moskelt::cli
