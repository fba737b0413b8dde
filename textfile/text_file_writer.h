// Writes bytes to a file safely: an existing file is replaced only once every
// byte is written, so a failed write leaves it whole.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

class QIODevice;

namespace moskelt {

// A file that could not be written; the message (UTF-8) is the one the error
// box shows: "Datei %s kann nicht erstellt werden" or "Stream-Write-Fehler".
class TextFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one write of the bytes to an open device; returns how many bytes were
// stored, or -1. Tests substitute one that stores fewer bytes than asked.
using WriteBytesFunction = std::function<qint64(QIODevice& device, const QByteArray& bytes)>;

// Writes bytes to path: creates the file or replaces what is there. A regular
// file is written to a temporary file next to it, which takes its place (and
// keeps its permissions) only when every byte is written and flushed; a failed
// write leaves the old file as it was and no temporary file behind. Something
// that is not a regular file (a device, a pipe) is never replaced but written
// directly, and so is a file whose folder admits no temporary file.
// Raises TextFileWriteError.
void writeTextFile(const QString& path, const QByteArray& bytes, const WriteBytesFunction& writeBytes = {});

} // namespace moskelt
