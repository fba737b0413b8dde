// Counting lines only when a place is asked for: the buffer is scanned then,
// and once more when it is refilled, never per character.
#include "tables/counting_stream_buf.h"

#include <algorithm>

namespace moskelt::tables {
namespace {

TextPlace Advance(TextPlace place, const char* from, const char* to) noexcept
{
    for (; from < to; ++from) {
        if (*from == '\n') {
            ++place.Line;
            place.Column = 0;
        } else {
            ++place.Column;
        }
    }
    return place;
}

} // namespace

TextPlace CountingStreamBuf::Taken(std::size_t back) const noexcept
{
    if (eback() == nullptr)
        return beforeBuffer_;
    const char* last = std::max(eback(), gptr() - 1 - back);
    return Advance(beforeBuffer_, eback(), last + 1);
}

CountingStreamBuf::int_type CountingStreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // The last character taken stays in front of the new ones, so that it can
    // still be looked back on.
    std::size_t kept = 0;
    if (eback() != nullptr && egptr() > eback()) {
        beforeBuffer_ = Advance(beforeBuffer_, eback(), egptr() - 1);
        buffer_[0] = egptr()[-1];
        kept = 1;
    }
    source_.read(buffer_.data() + kept, static_cast<std::streamsize>(buffer_.size() - kept));
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(source_.gcount(), 0));
    setg(buffer_.data(), buffer_.data() + kept, buffer_.data() + kept + got);
    if (got == 0)
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

} // namespace moskelt::tables
