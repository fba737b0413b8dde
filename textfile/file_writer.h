// Writes bytes to a file safely, with the standard library and the system
// only: a failed write never leaves the old file half overwritten, and what
// the file was (its mode, owner, other names) stays.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace moskelt::textfile {

// A file that could not be written. For a file that cannot be created the
// message is the error box's "Datei %s kann nicht erstellt werden" with the
// full path; for a write that failed, "cannot write 'NAME': CAUSE" (the cause
// as the system says it, "No space left on device").
class FileWriteError : public std::runtime_error {
public:
    enum class Kind { CannotCreate, StreamWrite };
    FileWriteError(Kind kind, const std::string& path, const std::string& cause);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The one write of the bytes to an open descriptor; returns how many bytes
// were stored, or -1 with errno set. Tests substitute one that stores fewer.
using WriteDescriptorFunction = std::function<long long(int descriptor, std::string_view bytes)>;

// Writes bytes to path: creates the file or replaces what is there.
// - A path naming one of the process's open descriptors (/dev/stdout,
//   /proc/self/fd/3) is written through that descriptor, where it stands.
// - Something that is not a regular file (a device, a pipe) is written directly.
// - A regular file is written to a temporary file next to it, which takes its
//   place, with its mode bits, owner and group, only when every byte is
//   written; a failed write leaves the old file as it was and no temporary
//   file behind. A link leads to the file that is replaced.
// - A file with several names (hard links), one whose folder takes no
//   temporary file, or one whose owner or group the process cannot give to a
//   new file is overwritten in place, after the space for every new byte has
//   been reserved: a full disk leaves the old contents whole.
// Raises FileWriteError.
void writeFile(const std::string& path, std::string_view bytes, const WriteDescriptorFunction& writeBytes = {});

// Writes bytes through an open descriptor, such as standard output, where it
// stands. Raises FileWriteError (StreamWrite; "the result" stands for the name).
void writeDescriptor(int descriptor, std::string_view bytes, const WriteDescriptorFunction& writeBytes = {});

} // namespace moskelt::textfile
