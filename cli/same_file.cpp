// Comparing the files that names lead to.
#include "cli/same_file.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace moskelt::cli {

namespace {

// Where a file not yet made would be: its folder resolved, and its name.
std::optional<std::string> placeOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists || secondExists)
        return false;
    const std::optional<std::string> firstPlace = placeOf(a);
    return firstPlace && firstPlace == placeOf(b);
}

std::optional<std::string> fileNamedTwice(const CurveOptions& options)
{
    std::vector<std::pair<const char*, const std::string*>> outputs;
    if (options.outputPath)
        outputs.emplace_back("-o", &*options.outputPath);
    if (options.plotPath)
        outputs.emplace_back("--plot", &*options.plotPath);
    if (options.coveragePlotPath)
        outputs.emplace_back("--plot-coverage", &*options.coveragePlotPath);
    if (options.table.notesPath)
        outputs.emplace_back("--notes", &*options.table.notesPath);
    // Every file that is read: an output over one would lose it before it is read.
    std::vector<std::pair<const char*, const std::string*>> inputs;
    if (options.listPath != "-")
        inputs.emplace_back("the LIST", &options.listPath);
    if (options.modeOptions.groupsPath)
        inputs.emplace_back("the --groups file", &*options.modeOptions.groupsPath);
    if (options.pictures.colourGroupsPath)
        inputs.emplace_back("the --colour-by-group file", &*options.pictures.colourGroupsPath);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        for (const auto& [input, inputPath] : inputs)
            if (sameFile(*path, *inputPath))
                return std::string(option) + ": '" + *path + "' is " + input + " that is read; it would be lost";
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(*path, *outputs[j].second))
                return std::string(option) + ": '" + *path + "' is the file that " + outputs[j].first
                       + " writes; one would be lost";
    }
    return std::nullopt;
}

} // namespace moskelt::cli
