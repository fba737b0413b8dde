// Chooses how a file is written (through a descriptor, directly, through a
// temporary file or in place) and writes it.
#include "textfile/file_writer.h"

#include "textfile/descriptor_path.h"
#include "textfile/temporary_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace moskelt::textfile {

namespace {

// The path as Qt's absoluteFilePath() gives it: relative to the current
// folder, without "." and ".." parts or doubled slashes.
std::string absolutePath(const std::string& path)
{
    std::string whole = path;
    if (!path.starts_with('/')) {
        char current[PATH_MAX];
        whole = std::string(::getcwd(current, sizeof current) != nullptr ? current : "") + "/" + path;
    }
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= whole.size();) {
        const std::size_t slash = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += "/" + part;
    return clean.empty() ? "/" : clean;
}

std::string messageOf(FileWriteError::Kind kind, const std::string& path, const std::string& cause)
{
    if (kind == FileWriteError::Kind::CannotCreate)
        return "Datei " + (path.empty() ? path : absolutePath(path)) + " kann nicht erstellt werden";
    return "cannot write " + (path.empty() ? std::string("the result") : "'" + path + "'") + ": " + cause;
}

} // namespace

FileWriteError::FileWriteError(Kind kind, const std::string& path, const std::string& cause)
    : std::runtime_error(messageOf(kind, path, cause)), kind_(kind)
{
}

namespace {

// The file being written, for the messages.
thread_local const std::string* currentPath = nullptr;

[[noreturn]] void throwCannotCreate(const std::string& path)
{
    throw FileWriteError(FileWriteError::Kind::CannotCreate, path, std::strerror(errno));
}

[[noreturn]] void throwStreamError(int error)
{
    throw FileWriteError(FileWriteError::Kind::StreamWrite, currentPath != nullptr ? *currentPath : std::string(),
                         error != 0 ? std::strerror(error) : "not every byte was stored");
}

class OpenFile {
public:
    OpenFile(const std::string& name, int flags) : descriptor_(::open(name.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666))
    {
    }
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
void writeDirectly(const std::string& path, int flags, std::string_view bytes,
                   const WriteDescriptorFunction& writeBytes)
{
    const OpenFile file(path, flags);
    if (file.descriptor() < 0)
        throwCannotCreate(path);
    writeDescriptor(file.descriptor(), bytes, writeBytes);
}

// Overwrites the file from its start. The space for every new byte is taken
// before the first old byte is overwritten, so a full disk refuses while the
// old contents are still whole.
void writeInPlace(const std::string& path, std::string_view bytes, const WriteDescriptorFunction& writeBytes)
{
    const OpenFile file(path, 0);
    if (file.descriptor() < 0)
        throwCannotCreate(path);
    if (!bytes.empty())
        if (const int error = ::posix_fallocate(file.descriptor(), 0, static_cast<off_t>(bytes.size())))
            throwStreamError(error);
    writeDescriptor(file.descriptor(), bytes, writeBytes);
    if (::ftruncate(file.descriptor(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.descriptor()) != 0)
        throwStreamError(errno);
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
    return ::fchmod(descriptor, old.st_mode & 07777) == 0 && ::fstat(descriptor, &now) == 0 && now.st_uid == old.st_uid
           && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Writes the bytes to a temporary file that then replaces target. Returns
// false, leaving nothing behind, when no temporary file can stand in for the
// old one (none can be created, or it cannot take the old one's attributes).
bool replaceThroughTemporaryFile(const std::string& path, const std::string& target, const struct stat* old,
                                 std::string_view bytes, const WriteDescriptorFunction& writeBytes)
{
    TemporaryFile temporary(target, old != nullptr ? 0600 : 0666);
    if (!temporary.isOpen() || (old != nullptr && !takeAttributes(temporary.descriptor(), *old)))
        return false;
    // Until the rename, the target is untouched; leaving early removes the temporary file.
    writeDescriptor(temporary.descriptor(), bytes, writeBytes);
    if (::fsync(temporary.descriptor()) != 0)
        throwStreamError(errno);
    if (!temporary.replaceTarget())
        throwCannotCreate(path);
    return true;
}

std::optional<std::string> resolvedPath(const std::string& name)
{
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

// A path that leads to no file yet: a new file, or one behind a link.
void writeNewFile(const std::string& path, std::string_view bytes, const WriteDescriptorFunction& writeBytes)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        writeDirectly(path, O_CREAT | O_TRUNC, bytes, writeBytes);
        return;
    }
    if (!replaceThroughTemporaryFile(path, path, nullptr, bytes, writeBytes))
        throwCannotCreate(path);
}

// Every byte, in as many writes as it takes; -1 when a write fails (errno says why).
long long writeAll(int descriptor, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return -1;
        done += static_cast<std::size_t>(wrote);
    }
    return static_cast<long long>(done);
}

// Names the file in the messages of the writes made while it lives.
class NamingPath {
public:
    explicit NamingPath(const std::string& path) : previous_(currentPath) { currentPath = &path; }
    ~NamingPath() { currentPath = previous_; }
    NamingPath(const NamingPath&) = delete;
    NamingPath& operator=(const NamingPath&) = delete;

private:
    const std::string* previous_;
};

} // namespace

void writeDescriptor(int descriptor, std::string_view bytes, const WriteDescriptorFunction& writeBytes)
{
    errno = 0;
    const long long written = writeBytes ? writeBytes(descriptor, bytes) : writeAll(descriptor, bytes);
    if (written != static_cast<long long>(bytes.size()))
        throwStreamError(written < 0 ? errno : 0);
}

void writeFile(const std::string& path, std::string_view bytes, const WriteDescriptorFunction& writeBytes)
{
    const NamingPath naming(path);
    if (path.empty()) {
        errno = ENOENT;
        throwCannotCreate(path);
    }
    if (const std::optional<int> descriptor = descriptorNamedBy(path)) {
        // Opening the path anew would truncate or replace the file behind the
        // descriptor, losing what was written to it before.
        const int flags = ::fcntl(*descriptor, F_GETFL);
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
            throwCannotCreate(path);
        writeDescriptor(*descriptor, bytes, writeBytes);
        return;
    }

    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        if (errno != ENOENT)
            throwCannotCreate(path);
        writeNewFile(path, bytes, writeBytes);
        return;
    }
    if (S_ISDIR(old.st_mode))
        throwCannotCreate(path);
    if (!S_ISREG(old.st_mode)) {
        writeDirectly(path, 0, bytes, writeBytes);
        return;
    }
    // A file that may not be written is not replaced either.
    const std::optional<std::string> target = resolvedPath(path);
    if (!target || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        throwCannotCreate(path);
    // Replacing a file with several names would part it from the others.
    if (old.st_nlink > 1 || !replaceThroughTemporaryFile(path, *target, &old, bytes, writeBytes))
        writeInPlace(path, bytes, writeBytes);
}

} // namespace moskelt::textfile
