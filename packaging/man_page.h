// The manual page of moskelt-curve, made from its section of the README so
// that the two never tell different stories.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moskelt {

// The roff text of the manual page (man(7) macros) from the README's section
// that starts with the heading "### <name>(<section>)" and ends at the next
// heading of that level or above. The section knows a small part of
// Markdown: "####" headings, paragraphs, blocks indented by four spaces,
// "- " lists, definitions (a term line, then ": " and the text) and `code`.
// Nothing when the README has no such section.
std::optional<std::string> ManPageFromReadme(std::string_view readme, std::string_view name, int section,
                                             std::string_view version);

} // namespace moskelt
