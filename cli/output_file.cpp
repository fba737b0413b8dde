// Writing the result through the safe file writer.
#include "cli/output_file.h"

#include "cli/run_errors.h"

#include "textfile/descriptor_path.h"
#include "textfile/text_file_writer.h"

#include <QFile>

#include <stdexcept>
#include <unistd.h>

namespace moskelt::cli {

namespace {

// The text's bytes without a copy, for a study's output need not be held
// twice: valid only while text lives, so it is used within the same call.
QByteArray bytesOf(std::string_view text)
{
    return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void writeResult(const std::optional<std::string>& path, std::string_view bytes,
                 const ClosedStandardDescriptors& closed)
{
    if (!path) {
        if (closed.output)
            throw PlainError("cannot write the result: standard output is closed");
        writeToDescriptor(STDOUT_FILENO, bytesOf(bytes));
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(*path));
    // A descriptor closed at the start now leads to /dev/null, which would swallow the result.
    const std::optional<int> descriptor = descriptorNamedBy(name);
    if (descriptor && closed.contains(*descriptor))
        throw TextFileWriteError(cannotCreateMessage(name));
    writeTextFile(name, bytesOf(bytes));
}

} // namespace moskelt::cli
