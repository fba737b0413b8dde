// Reads input compressed with gzip as the bytes it holds, whatever the file is
// called, and no more of them than a limit, so that a small file that unpacks
// to gigabytes (a "gzip bomb") is refused rather than eating memory or time.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace moskelt::tables {

// Whether bytes start with gzip's signature.
bool IsGzip(std::string_view start) noexcept;

// The most input compressed with gzip may unpack to: as much as a table read
// from a pipe may hold.
inline constexpr std::size_t MaxUnpackedBytes = std::size_t{1} << 30;

// Reads up to size bytes into buffer and returns how many, 0 at the end.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

class GzipReader {
public:
    // file names the input in messages. Several gzip members one after the
    // other (as `cat a.gz b.gz` makes) are one input, as gunzip reads them.
    GzipReader(ByteSource source, std::string file, std::size_t limit = MaxUnpackedBytes);
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Up to size unpacked bytes, 0 at the end. Damaged input, or more than
    // limit bytes, is refused with a TableError naming the file.
    std::size_t Read(char* buffer, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A stream buffer over a GzipReader, for the readers that take a stream. A
// refusal cannot cross the stream, which takes it for the end of the input:
// the reader's caller asks for it with Rethrow.
class GzipStreamBuf : public std::streambuf {
public:
    GzipStreamBuf(ByteSource source, std::string file, std::size_t limit = MaxUnpackedBytes);

    // Raises the refusal that ended the input early, if one did.
    void Rethrow() const;

protected:
    int_type underflow() override;

private:
    GzipReader reader_;
    std::unique_ptr<char[]> buffer_;
    std::exception_ptr failure_;
};

// Reads from a stream, as a ByteSource; a failing stream is refused naming file.
ByteSource StreamSource(std::istream& in, const std::string& file);

} // namespace moskelt::tables
