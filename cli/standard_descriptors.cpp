// Finds closed standard descriptors and fills their places.
#include "cli/standard_descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace moskelt::cli {

namespace {

// Opening the lowest free number: with the lower ones taken, that is descriptor.
bool reopenIfClosed(int descriptor)
{
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
        ::dup2(opened, descriptor);
        ::close(opened);
    }
    return true;
}

} // namespace

bool ClosedStandardDescriptors::contains(int descriptor) const
{
    return (descriptor == STDIN_FILENO && input) || (descriptor == STDOUT_FILENO && output)
           || (descriptor == STDERR_FILENO && error);
}

ClosedStandardDescriptors reopenClosedStandardDescriptors()
{
    ClosedStandardDescriptors closed;
    closed.input = reopenIfClosed(STDIN_FILENO);
    closed.output = reopenIfClosed(STDOUT_FILENO);
    closed.error = reopenIfClosed(STDERR_FILENO);
    return closed;
}

} // namespace moskelt::cli
