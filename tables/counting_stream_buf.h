// A stream buffer over another stream that knows the line and column of what
// was taken from it, so that a reader which sees only values (such as a SAX
// parser's handler) can still say where in the file a value stands.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <streambuf>

namespace moskelt::tables {

struct TextPlace {
    std::size_t Line = 1;
    std::size_t Column = 0; // counting from 1; 0 before the first character of a line
};

class CountingStreamBuf : public std::streambuf {
public:
    explicit CountingStreamBuf(std::istream& source) : source_(source) {}

    // The place of the character taken `back` characters before the last one
    // (0: the last one). Only the last two characters can be looked back on.
    TextPlace Taken(std::size_t back = 0) const noexcept;

protected:
    int_type underflow() override;

private:
    std::istream& source_;
    std::array<char, 1 << 16> buffer_{};
    TextPlace beforeBuffer_; // the place just before buffer_'s first character
};

} // namespace moskelt::tables
