// The file writer with Qt's types and the error box's messages, for the window.
#include "textfile/text_file_writer.h"

#include "textfile/file_writer.h"

#include <QFile>
#include <QFileInfo>

namespace moskelt::textfile {

// Builds the error box's message with the absolute path; an empty path stays empty rather than
// becoming the current folder.
std::string cannotCreateMessage(const QString& path)
{
    const QString fullPath = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    return QStringLiteral("Datei %1 kann nicht erstellt werden").arg(fullPath).toStdString();
}

namespace {

// The test's write through a QIODevice, made of the descriptor.
WriteDescriptorFunction throughDevice(const WriteBytesFunction& writeBytes)
{
    if (!writeBytes)
        return {};
    // Captures writeBytes by reference, so the returned function is only valid while the caller's
    // writeBytes lives, as it does within the single calls below.
    return [&writeBytes](int descriptor, std::string_view bytes) -> long long {
        QFile file;
        // Unbuffered, so the count returned is what reached the descriptor; DontCloseHandle leaves
        // the descriptor open for its owner to close.
        if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return -1;
        return writeBytes(file, QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    };
}

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The error box's message for what the writer raised.
[[noreturn]] void throwWithBoxMessage(const FileWriteError& error, const QString& path)
{
    if (error.kind() == FileWriteError::Kind::CannotCreate)
        throw TextFileWriteError(cannotCreateMessage(path));
    // Every failed write gets the same fixed message, whatever the cause or path.
    throw TextFileWriteError(StreamWriteErrorMessage);
}

} // namespace

void writeToDescriptor(int descriptor, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    try {
        writeDescriptor(descriptor, viewOf(bytes), throughDevice(writeBytes));
    } catch (const FileWriteError& error) {
        throwWithBoxMessage(error, {});
    }
}

void writeTextFile(const QString& path, const QByteArray& bytes, const WriteBytesFunction& writeBytes)
{
    try {
        // encodeName gives the path in the system's file name encoding, the bytes the system calls
        // expect.
        writeFile(QFile::encodeName(path).toStdString(), viewOf(bytes), throughDevice(writeBytes));
    } catch (const FileWriteError& error) {
        throwWithBoxMessage(error, path);
    }
}

} // namespace moskelt::textfile
