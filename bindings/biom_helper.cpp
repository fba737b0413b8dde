// The search for moskelt-biom.
#include "bindings/biom_helper.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace moskelt::bindings {

tables::BiomReaderProcess BiomHelper()
{
    tables::BiomReaderProcess process;
    // A set, non-empty MOSKELT_BIOM is returned as the program without checking that it exists. An
    // empty value falls through to the search.
    if (const char* named = std::getenv(BiomHelperVariable); named != nullptr && *named != '\0') {
        process.Program = named;
        return process;
    }
    // The bare name is set first, so a search that finds nothing still returns it.
    process.Program = tables::BiomReaderProgramName;
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "";
    // Walks PATH from its first folder to its last, and the first executable candidate wins. With
    // "/a::/b" it tries /a, skips the empty field and then tries /b.
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // After the last field, folders becomes empty, which ends the loop.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty())
            continue;
        const std::string candidate = std::string(folder) + "/" + tables::BiomReaderProgramName;
        if (::access(candidate.c_str(), X_OK) == 0) {
            process.Program = candidate;
            break;
        }
    }
    return process;
}

std::string MissingBiomHelperAdvice()
{
    return std::string("install Moskelt's programs (scripts/install-bindings puts ") + tables::BiomReaderProgramName
           + " on the PATH), or set " + BiomHelperVariable + " to the helper's path";
}

} // namespace moskelt::bindings
