// Chooses how a file is written (through a descriptor, directly, through a
// temporary file or in place) and writes it.
#include "textfile/text_file_writer.h"

#include "textfile/descriptor_path.h"
#include "textfile/temporary_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace moskelt {

std::string cannotCreateMessage(const QString& path)
{
    const QString fullPath = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    return QStringLiteral("Datei %1 kann nicht erstellt werden").arg(fullPath).toStdString();
}

namespace {

[[noreturn]] void throwCannotCreate(const QString& path)
{
    throw TextFileWriteError(cannotCreateMessage(path));
}

[[noreturn]] void throwStreamError()
{
    throw TextFileWriteError(StreamWriteErrorMessage);
}

class OpenFile {
public:
    OpenFile(const QByteArray& name, int flags) : descriptor_(::open(name.constData(), flags | O_WRONLY | O_CLOEXEC, 0666)) {}
    ~OpenFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Writes to something that cannot be replaced, or to a new file behind a link.
void writeDirectly(const QString& path, const QByteArray& name, int flags, const QByteArray& bytes,
                   const WriteBytesFunction& writeBytes)
{
    const OpenFile file(name, flags);
    if (file.descriptor() < 0)
        throwCannotCreate(path);
    writeToDescriptor(file.descriptor(), bytes, writeBytes);
}

// Overwrites the file from its start. The space for every new byte is taken
// before the first old byte is overwritten, so a full disk refuses while the
// old contents are still whole.
void writeInPlace(const QString& path, const QByteArray& name, const QByteArray& bytes,
                  const WriteBytesFunction& writeBytes)
{
    const OpenFile file(name, 0);
    if (file.descriptor() < 0)
        throwCannotCreate(path);
    if (!bytes.isEmpty() && ::posix_fallocate(file.descriptor(), 0, static_cast<off_t>(bytes.size())) != 0)
        throwStreamError();
    writeToDescriptor(file.descriptor(), bytes, writeBytes);
    if (::ftruncate(file.descriptor(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.descriptor()) != 0)
        throwStreamError();
}

// Gives the new file the old one's owner, group and mode bits, as far as the
// process may; returns whether all of them are now the old file's.
bool takeAttributes(int descriptor, const struct stat& old)
{
    struct stat now {};
    if (::fstat(descriptor, &now) != 0)
        return false;
    // Only root may give a file away; other users may choose one of their groups.
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        const uid_t owner = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
        if (::fchown(descriptor, owner, old.st_gid) != 0)
            return false;
    }
    // After the owner, since a change of owner clears the setuid and setgid bits.
    return ::fchmod(descriptor, old.st_mode & 07777) == 0 && ::fstat(descriptor, &now) == 0
           && now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Writes the bytes to a temporary file that then replaces target. Returns
// false, leaving nothing behind, when no temporary file can stand in for the
// old one (none can be created, or it cannot take the old one's attributes).
bool replaceThroughTemporaryFile(const QString& path, const std::string& target, const struct stat* old,
                                 const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    TemporaryFile temporary(target, old != nullptr ? 0600 : 0666);
    if (!temporary.isOpen() || (old != nullptr && !takeAttributes(temporary.descriptor(), *old)))
        return false;
    // Until the rename, the target is untouched; leaving early removes the temporary file.
    writeToDescriptor(temporary.descriptor(), bytes, writeBytes);
    if (::fsync(temporary.descriptor()) != 0)
        throwStreamError();
    if (!temporary.replaceTarget())
        throwCannotCreate(path);
    return true;
}

std::optional<std::string> resolvedPath(const QByteArray& name)
{
    char resolved[PATH_MAX];
    if (::realpath(name.constData(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

// A path that leads to no file yet: a new file, or one behind a link.
void writeNewFile(const QString& path, const QByteArray& name, const QByteArray& bytes,
                  const WriteBytesFunction& writeBytes)
{
    struct stat link {};
    if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        writeDirectly(path, name, O_CREAT | O_TRUNC, bytes, writeBytes);
        return;
    }
    if (!replaceThroughTemporaryFile(path, name.toStdString(), nullptr, bytes, writeBytes))
        throwCannotCreate(path);
}

} // namespace

void writeToDescriptor(int descriptor, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    QFile file;
    // Unbuffered: a device that takes nothing (a full disk) says so at the write.
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        throwStreamError();
    const qint64 written = writeBytes ? writeBytes(file, bytes) : file.write(bytes);
    if (written != bytes.size())
        throwStreamError();
}

void writeTextFile(const QString& path, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    if (path.isEmpty())
        throwCannotCreate(path);
    if (const std::optional<int> descriptor = descriptorNamedBy(path)) {
        // Opening the path anew would truncate or replace the file behind the
        // descriptor, losing what was written to it before.
        const int flags = ::fcntl(*descriptor, F_GETFL);
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
            throwCannotCreate(path);
        writeToDescriptor(*descriptor, bytes, writeBytes);
        return;
    }

    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    if (::stat(name.constData(), &old) != 0) {
        if (errno != ENOENT)
            throwCannotCreate(path);
        writeNewFile(path, name, bytes, writeBytes);
        return;
    }
    if (S_ISDIR(old.st_mode))
        throwCannotCreate(path);
    if (!S_ISREG(old.st_mode)) {
        writeDirectly(path, name, 0, bytes, writeBytes);
        return;
    }
    // A file that may not be written is not replaced either.
    const std::optional<std::string> target = resolvedPath(name);
    if (!target || ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        throwCannotCreate(path);
    // Replacing a file with several names would part it from the others.
    if (old.st_nlink > 1 || !replaceThroughTemporaryFile(path, *target, &old, bytes, writeBytes))
        writeInPlace(path, name, bytes, writeBytes);
}

} // namespace moskelt
