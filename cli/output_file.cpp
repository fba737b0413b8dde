// Writing the result through the safe file writer.
#include "cli/output_file.h"

#include "cli/run_errors.h"

#include "textfile/descriptor_path.h"
#include "textfile/file_writer.h"

#include <unistd.h>

namespace moskelt::cli {

void writeResult(const std::optional<std::string>& path, std::string_view bytes,
                 const ClosedStandardDescriptors& closed)
{
    if (!path) {
        if (closed.output)
            throw PlainError("cannot write the result: standard output is closed");
        textfile::writeDescriptor(STDOUT_FILENO, bytes);
        return;
    }
    // A descriptor closed at the start now leads to /dev/null, which would swallow the result.
    const std::optional<int> descriptor = textfile::descriptorNamedBy(*path);
    if (descriptor && closed.contains(*descriptor))
        throw textfile::FileWriteError(textfile::FileWriteError::Kind::CannotCreate, *path, {});
    textfile::writeFile(*path, bytes);
}

} // namespace moskelt::cli
