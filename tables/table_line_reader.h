// Reads a text table line by line, so that a large file is never held whole.
#pragma once

#include <cstddef>
#include <istream>
#include <limits>
#include <string>

namespace moskelt::tables {

class TableLineReader {
public:
    // file names the input in messages. A line longer than maxLineBytes is
    // refused, so that input without line ends (/dev/zero) cannot eat memory.
    TableLineReader(std::istream& in, const std::string& file,
                    std::size_t maxLineBytes = std::numeric_limits<std::size_t>::max());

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
    std::size_t maxLineBytes_;

    bool NextBounded();
};

// Whether a line holds nothing but spaces: such lines are passed over.
bool IsBlank(const std::string& line) noexcept;

// Refuses a line that holds a carriage return: the lines of a file that ends
// them with CR alone (old Mac files) run together into one. what names the
// file's kind in the advice ("table", "group file").
void RefuseLoneCarriageReturns(const std::string& line, const std::string& file, std::size_t number, const char* what);

} // namespace moskelt::tables
