// Reads a text table line by line, so that a large file is never held whole.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace moskelt::tables {

class TableLineReader {
public:
    // file names the input in messages.
    TableLineReader(std::istream& in, const std::string& file);

    // Moves to the next line; false at the end of the input. A line ends at LF
    // or CR LF; a UTF-8 byte-order mark at the start is no part of line 1.
    bool Next();

    // The current line without its end. The caller may change it in place.
    std::string& Line() noexcept { return current_; }

    // The current line's number, counting from 1.
    std::size_t Number() const noexcept { return lineNumber_; }

private:
    std::istream& in_;
    const std::string& file_;
    std::string current_;
    std::size_t lineNumber_ = 0;
};

// Whether a line holds nothing but spaces: such lines are passed over.
bool IsBlank(const std::string& line) noexcept;

} // namespace moskelt::tables
