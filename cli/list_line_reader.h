// The typed list's lines (moskelt-curve's input), read from a byte stream one at
// a time, so that memory holds one line however much input follows it.
#pragma once

#include "engine/calc_curve.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {

// Reads up to size bytes into buffer and returns how many, 0 at the end of
// the input. Failures are raised, not returned.
using ReadFunction = std::function<std::size_t(char* buffer, std::size_t size)>;

// The bytes kept of a line: the calculation reads 4096 characters of it, and
// a UTF-8 character takes four bytes at the most.
inline constexpr std::size_t MaxLineBytes = 4 * engine::MaxLineCharacters;

class ListLineReader {
public:
    explicit ListLineReader(ReadFunction read, std::size_t bufferSize = 64 * 1024);

    // The next line, or nothing at the end of the input. A line ends at LF or
    // CR LF, and the last one needs no end; a UTF-8 byte-order mark at the
    // start is no part of the first line. A line longer than MaxLineBytes is
    // cut there, and its rest is skipped only when the line after it is asked
    // for. The view stays valid until the next call.
    std::optional<std::string_view> nextLine();

private:
    // Reads more input after what the buffer holds; false at the end.
    bool readMore();
    void skipByteOrderMark();
    // Skips to the start of the next line; false when the input ends first.
    bool skipRestOfLine();

    ReadFunction read_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // the unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    std::string line_;
    bool started_ = false;
    bool cut_ = false; // the last line was cut; its rest comes first
    bool ended_ = false;
};

// The lines of the list, up to the one that ends it (an empty line, a single
// space, a line starting with a control character), which is not read further.
std::vector<std::string> readListLines(ListLineReader& reader);

} // namespace moskelt::cli
