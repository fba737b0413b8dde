// Reading the typed list, one "type,isolates" line per type, with 64-bit
// counts: the same lines the window reads, without its 16-bit limits.
#pragma once

#include "analysis/abundance.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace moskelt::analysis {

// A line that cannot be read; the message starts with "Line N: " (N counting from 1).
class ListError : public AnalysisError {
public:
    using AnalysisError::AnalysisError;
};

// The counts of the list, one per type in list order, zeros kept (the
// types-model simulation draws over them as the window does). The list ends
// at the first line that does not compare greater than " " (an empty line, a
// single space, a line starting with a tab or another control character);
// lines after it are not looked at. Each line is read with at most the
// window's number of characters. The type number before the first comma is
// read as the window reads it; everything after the comma is the count (see
// ParseCountText). Raises ListError for a line without a comma, a type or a
// count that is no number, or counts adding up to more than MaxIsolates.
std::vector<std::uint64_t> ReadAbundanceList(std::span<const std::string_view> lines);

} // namespace moskelt::analysis
