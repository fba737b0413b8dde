// What a spreadsheet puts on the clipboard, as a table file moskelt-curve
// reads: tab-separated text with a header row of sample names and a first
// column of type names is kept as it is; a single column of counts, with or
// without a name above it and with or without type names beside it, becomes
// a table of one sample.
#pragma once

#include <string>
#include <string_view>

namespace moskelt::ui {

// The name of the one sample of pasted counts that carry no name of their own.
inline constexpr std::string_view PastedSampleName = "pasted";

// The text of a tab-separated table for the pasted text; the reader that
// opens it checks every count and names the line of a fault.
std::string pastedTableText(std::string_view pasted);

} // namespace moskelt::ui
