// Counting UTF-8 text in whole characters, so that a cut never splits one.
#pragma once

#include <cstddef>
#include <string_view>

namespace moskelt::engine {

// The beginning of text holding at most maxCharacters characters. A character
// is a lead byte with the continuation bytes after it; a malformed sequence
// still counts each lead byte once, so no input is ever cut inside a sequence.
std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters) noexcept;

} // namespace moskelt::engine
