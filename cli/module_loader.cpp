// Finding and opening a module of moskelt-curve.
#include "cli/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdexcept>
#include <unistd.h>

namespace moskelt::cli {

namespace {

// moskelt-curve's own folder.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

} // namespace

void* loadModuleEntry(const std::string& file, const char* entry, const std::string& what)
{
    const std::string folder = programFolder();
    std::string error;
    for (const std::string& place : {folder, folder + "/" + MOSKELT_MODULE_FOLDER}) {
        void* module = ::dlopen((place + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            error = ::dlerror();
            continue;
        }
        if (void* found = ::dlsym(module, entry))
            return found;
        error = ::dlerror();
    }
    throw std::runtime_error(what + ": " + file + " cannot be loaded: " + error);
}

} // namespace moskelt::cli
