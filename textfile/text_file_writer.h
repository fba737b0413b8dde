// Writes bytes to a file safely: a failed write never leaves the old file
// half overwritten, and what the file was (its mode, owner, other names) stays.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

class QIODevice;

namespace moskelt::textfile {

// The message of a write that stored fewer bytes than asked (a full disk).
inline constexpr const char* StreamWriteErrorMessage = "Stream-Write-Fehler";

// A file that could not be written; the message (UTF-8) is the one the error
// box shows: "Datei %s kann nicht erstellt werden" or StreamWriteErrorMessage.
class TextFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Datei %s kann nicht erstellt werden" with the full path of path.
std::string cannotCreateMessage(const QString& path);

// The one write of the bytes to an open device; returns how many bytes were
// stored, or -1. Tests substitute one that stores fewer bytes than asked.
using WriteBytesFunction = std::function<qint64(QIODevice& device, const QByteArray& bytes)>;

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
// Raises TextFileWriteError.
void writeTextFile(const QString& path, const QByteArray& bytes, const WriteBytesFunction& writeBytes = {});

// Writes bytes through an open descriptor, such as standard output, where it
// stands. Raises TextFileWriteError with StreamWriteErrorMessage.
void writeToDescriptor(int descriptor, const QByteArray& bytes, const WriteBytesFunction& writeBytes = {});

} // namespace moskelt::textfile
