// Opens and reads the list file or standard input.
#include "cli/list_source.h"

#include "cli/interrupt_flag.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace moskelt::cli {

namespace {

bool isStandardInput(const QString& path)
{
    return path == QLatin1String("-");
}

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ListSource::ListSource(const QString& path, bool standardInputClosed) : path_(path)
{
    if (isStandardInput(path)) {
        if (standardInputClosed)
            throwCannotRead(QStringLiteral("it is closed"));
        descriptor_ = STDIN_FILENO;
        return;
    }
    descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0)
        throwCannotRead(reasonOf(errno));
}

ListSource::~ListSource()
{
    if (descriptor_ > STDERR_FILENO)
        ::close(descriptor_);
}

std::size_t ListSource::read(char* buffer, std::size_t size)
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

void ListSource::throwCannotRead(const QString& reason) const
{
    const QString name =
        isStandardInput(path_) ? QStringLiteral("standard input") : QLatin1Char('\'') + path_ + QLatin1Char('\'');
    throw ListReadError(QStringLiteral("cannot read the list %1: %2").arg(name, reason).toStdString());
}

} // namespace moskelt::cli
