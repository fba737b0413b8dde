// Positional reads of a regular file. Read through the system's copy rather
// than mapped: a mapped file is touched page by page, which costs more than
// the copy, above all in a virtual machine.
#include "tables/file_bytes.h"

#include "tables/table_faults.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moskelt::tables {

FileBytes::FileBytes(const std::string& path, const std::string& file)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    bytes_.Size = static_cast<std::uint64_t>(status.st_size);
    bytes_.Read = [descriptor, file](char* buffer, std::size_t size, std::uint64_t offset) {
        for (;;) {
            const ssize_t got = ::pread(descriptor, buffer, size, static_cast<off_t>(offset));
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                throw TableError(file + ": the file cannot be read: " + std::strerror(errno));
        }
    };
}

FileBytes::~FileBytes()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace moskelt::tables
