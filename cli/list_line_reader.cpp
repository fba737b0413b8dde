// Splits a byte stream into lines with a fixed buffer.
#include "cli/list_line_reader.h"

#include "engine/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace moskelt::cli {

ListLineReader::ListLineReader(ReadFunction read, std::size_t bufferSize)
    : read_(std::move(read)), buffer_(std::max<std::size_t>(bufferSize, 4))
{
}

bool ListLineReader::readMore()
{
    if (ended_)
        return false;
    if (begin_ == end_) {
        begin_ = 0;
        end_ = 0;
    } else if (end_ == buffer_.size()) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t count = read_(buffer_.data() + end_, buffer_.size() - end_);
    ended_ = count == 0;
    end_ += count;
    return !ended_;
}

void ListLineReader::skipByteOrderMark()
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    const auto unread = [this] { return std::string_view(buffer_.data() + begin_, end_ - begin_); };
    // Reads no further than the mark could reach: a short list from a pipe
    // must not wait for more input.
    while (unread().size() < ByteOrderMark.size() && ByteOrderMark.starts_with(unread()) && readMore()) {
    }
    if (unread().starts_with(ByteOrderMark))
        begin_ += ByteOrderMark.size();
}

bool ListLineReader::skipRestOfLine()
{
    for (;;) {
        const char* const first = buffer_.data() + begin_;
        const char* const last = buffer_.data() + end_;
        const char* const lineEnd = std::find(first, last, '\n');
        if (lineEnd != last) {
            begin_ += static_cast<std::size_t>(lineEnd - first) + 1;
            return true;
        }
        begin_ = end_;
        if (!readMore())
            return false;
    }
}

std::optional<std::string_view> ListLineReader::nextLine()
{
    if (!started_) {
        started_ = true;
        skipByteOrderMark();
    }
    if (cut_) {
        cut_ = false;
        if (!skipRestOfLine())
            return std::nullopt;
    }
    // A line needs at least one byte: input that ends with a line end has no empty line after it.
    if (begin_ == end_ && !readMore())
        return std::nullopt;

    line_.clear();
    for (;;) {
        const char* const first = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const std::size_t toLineEnd = static_cast<std::size_t>(std::find(first, first + available, '\n') - first);
        const std::size_t room = MaxLineBytes - line_.size();
        if (toLineEnd > room) {
            // More bytes than are kept come before the line end: the line is cut.
            line_.append(first, room);
            begin_ += room;
            cut_ = true;
            return line_;
        }
        line_.append(first, toLineEnd);
        begin_ += toLineEnd;
        if (toLineEnd < available) {
            ++begin_; // the LF
            if (line_.ends_with('\r'))
                line_.pop_back();
            return line_;
        }
        if (!readMore())
            return line_; // the last line, without an end
    }
}

std::vector<std::string> readListLines(ListLineReader& reader)
{
    std::vector<std::string> lines;
    while (const std::optional<std::string_view> line = reader.nextLine()) {
        if (!engine::ContinuesList(engine::FirstCharacters(*line, engine::MaxLineCharacters)))
            break;
        lines.emplace_back(*line);
    }
    return lines;
}

} // namespace moskelt::cli
