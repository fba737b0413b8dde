// Writes bytes to a file through a temporary file that replaces it at the end.
#include "textfile/text_file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace moskelt {

namespace {

const char* const StreamWriteError = "Stream-Write-Fehler";

[[noreturn]] void throwCannotCreate(const QString& path)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    throw TextFileWriteError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(fullPath).toStdString());
}

qint64 writeAll(QIODevice& device, const QByteArray& bytes)
{
    return device.write(bytes);
}

// Stores every byte on the open device or raises the stream error.
void writeEveryByte(QFileDevice& device, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    const qint64 written = writeBytes ? writeBytes(device, bytes) : writeAll(device, bytes);
    if (written != bytes.size() || !device.flush())
        throw TextFileWriteError(StreamWriteError);
}

// Devices and pipes are written in place, as they cannot be replaced.
void writeInPlace(const QString& path, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    QFile file(path);
    // Unbuffered: a device that takes nothing (a full disk) says so at the write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throwCannotCreate(path);
    writeEveryByte(file, bytes, writeBytes);
}

} // namespace

void writeTextFile(const QString& path, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    const QFileInfo target(path);
    if (target.isDir())
        throwCannotCreate(path);
    if (target.exists() && !target.isFile()) {
        writeInPlace(path, bytes, writeBytes);
        return;
    }

    QSaveFile file(path);
    // A folder that takes no temporary file still lets a writable file be written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path);
    // Until commit, the target is untouched; leaving early discards the temporary file.
    writeEveryByte(file, bytes, writeBytes);
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError)
            throw TextFileWriteError(StreamWriteError);
        throwCannotCreate(path);
    }
}

} // namespace moskelt
