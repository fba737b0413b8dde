// A stream buffer over text already in memory (a mapped file, standard input
// read whole), so that the readers that take a stream read it without a copy
// and the delimited reader knows where in the text the stream stands.
#pragma once

#include <cstddef>
#include <ios>
#include <streambuf>
#include <string_view>

namespace moskelt::tables {

class TextViewBuf : public std::streambuf {
public:
    explicit TextViewBuf(std::string_view text)
    {
        // The get area is only ever read: nothing is put back into it.
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }

    // The text that has not been taken yet.
    std::string_view Rest() const noexcept { return {gptr(), static_cast<std::size_t>(egptr() - gptr())}; }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override
    {
        if ((which & std::ios_base::in) == 0)
            return pos_type(off_type(-1));
        const char* base = from == std::ios_base::beg ? eback() : from == std::ios_base::cur ? gptr() : egptr();
        const off_type at = (base - eback()) + offset;
        if (at < 0 || at > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return pos_type(at);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

} // namespace moskelt::tables
