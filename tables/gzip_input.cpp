// Unpacking gzip with zlib, a block at a time.
#include "tables/gzip_input.h"

#include "tables/community_table.h"
#include "tables/table_faults.h"

#include <array>
#include <limits>

#include <zlib.h>

namespace moskelt::tables {
namespace {

constexpr std::size_t BlockBytes = std::size_t{1} << 16;

} // namespace

bool IsGzip(std::string_view start) noexcept
{
    return start.starts_with("\x1F\x8B");
}

struct GzipReader::State {
    ByteSource Source;
    std::string File;
    std::size_t Limit;
    std::size_t Unpacked = 0;
    z_stream Stream{};
    std::array<unsigned char, BlockBytes> Packed{};
    bool SourceEnded = false;
    bool MemberEnded = false; // the last member read ended, and no byte followed yet

    [[noreturn]] void Refuse(const std::string& what) const { throw TableError(File + ": " + what); }

    // More packed bytes, false at the end of the source.
    bool Refill()
    {
        if (SourceEnded)
            return false;
        const std::size_t got = Source(reinterpret_cast<char*>(Packed.data()), Packed.size());
        SourceEnded = got == 0;
        Stream.next_in = Packed.data();
        Stream.avail_in = static_cast<uInt>(got);
        return got != 0;
    }
};

GzipReader::GzipReader(ByteSource source, std::string file, std::size_t limit) : state_(std::make_unique<State>())
{
    state_->Source = std::move(source);
    state_->File = std::move(file);
    state_->Limit = limit;
    // 16 + the largest window: gzip's wrapping only, no raw or zlib streams.
    if (inflateInit2(&state_->Stream, 16 + MAX_WBITS) != Z_OK)
        state_->Refuse("the gzip unpacker cannot start: not enough memory");
}

GzipReader::~GzipReader()
{
    inflateEnd(&state_->Stream);
}

std::size_t GzipReader::Read(char* buffer, std::size_t size)
{
    State& s = *state_;
    size = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
    s.Stream.next_out = reinterpret_cast<unsigned char*>(buffer);
    s.Stream.avail_out = static_cast<uInt>(size);
    while (s.Stream.avail_out == size) {
        if (s.Stream.avail_in == 0 && !s.Refill()) {
            if (!s.MemberEnded)
                s.Refuse("the gzip data ends early: the file is cut short");
            return 0;
        }
        if (s.MemberEnded) {
            // Bytes after a member start another one.
            inflateReset(&s.Stream);
            s.MemberEnded = false;
        }
        const int result = inflate(&s.Stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            s.MemberEnded = true;
        else if (result == Z_MEM_ERROR)
            s.Refuse("unpacking the gzip data needs more memory than there is");
        else if (result != Z_OK && result != Z_BUF_ERROR)
            s.Refuse(std::string("the gzip data is damaged")
                     + (s.Stream.msg != nullptr ? std::string(" (") + s.Stream.msg + ")" : ""));
    }
    const std::size_t got = size - s.Stream.avail_out;
    if (got > s.Limit - s.Unpacked)
        s.Refuse("unpacked, the gzip data holds more than " + SizeText(s.Limit)
                 + ", the most a compressed input may hold; unpack it first (gunzip)");
    s.Unpacked += got;
    return got;
}

GzipStreamBuf::GzipStreamBuf(ByteSource source, std::string file, std::size_t limit)
    : reader_(std::move(source), std::move(file), limit), buffer_(std::make_unique<char[]>(BlockBytes))
{
}

void GzipStreamBuf::Rethrow() const
{
    if (failure_)
        std::rethrow_exception(failure_);
}

GzipStreamBuf::int_type GzipStreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (failure_)
        return traits_type::eof();
    std::size_t got = 0;
    try {
        got = reader_.Read(buffer_.get(), BlockBytes);
    } catch (...) {
        failure_ = std::current_exception();
    }
    setg(buffer_.get(), buffer_.get(), buffer_.get() + got);
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

ByteSource StreamSource(std::istream& in, const std::string& file)
{
    return [&in, file](char* buffer, std::size_t size) {
        in.read(buffer, static_cast<std::streamsize>(size));
        if (in.bad())
            throw TableError(file + ": the file cannot be read");
        return static_cast<std::size_t>(in.gcount());
    };
}

} // namespace moskelt::tables
