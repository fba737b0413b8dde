// Opens and reads the list file or standard input.
#include "cli/list_source.h"

#include "cli/interrupt_flag.h"

#include "tables/community_table.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace moskelt::cli {

namespace {

bool isStandardInput(const std::string& path)
{
    return path == "-";
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

} // namespace

ListSource::ListSource(const std::string& path, bool standardInputClosed) : path_(path)
{
    if (isStandardInput(path)) {
        if (standardInputClosed)
            throwCannotRead("it is closed");
        descriptor_ = STDIN_FILENO;
        return;
    }
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0)
        throwCannotRead(reasonOf(errno));
    // Looked at in place, so that a pipe loses nothing: only a file can be.
    char start[2];
    if (::pread(descriptor_, start, sizeof start, 0) == 2 && tables::IsGzip({start, 2}))
        unpacked_ = std::make_unique<tables::GzipReader>(
            [this](char* buffer, std::size_t size) { return readRaw(buffer, size); }, "'" + path + "'");
}

ListSource::~ListSource()
{
    if (descriptor_ > STDERR_FILENO)
        ::close(descriptor_);
}

std::size_t ListSource::read(char* buffer, std::size_t size)
{
    if (!unpacked_)
        return readRaw(buffer, size);
    try {
        return unpacked_->Read(buffer, size);
    } catch (const tables::TableError& error) {
        throw ListReadError(std::string("cannot read the list ") + error.what());
    }
}

std::size_t ListSource::readRaw(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, size);
        // Ctrl-C ends a wait for input (the read returns with EINTR) and the
        // reading of a list of millions of lines alike.
        if (interruptRequested())
            throw Interrupted{};
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            throwCannotRead(reasonOf(errno));
    }
}

void ListSource::throwCannotRead(const std::string& reason) const
{
    const std::string name = isStandardInput(path_) ? "standard input" : "'" + path_ + "'";
    throw ListReadError("cannot read the list " + name + ": " + reason);
}

} // namespace moskelt::cli
