// Recognises paths into the process's own descriptor folder in /proc.
#include "textfile/descriptor_path.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace moskelt::textfile {

namespace {

bool isNumber(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// /proc/PID/fd, or /proc/PID/task/TID/fd where /proc/thread-self leads, for this process.
bool isOwnDescriptorFolder(std::string_view folder)
{
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (!folder.starts_with(own))
        return false;
    folder.remove_prefix(own.size());
    if (folder == "/fd")
        return true;
    constexpr std::string_view Task = "/task/";
    if (!folder.starts_with(Task) || !folder.ends_with("/fd"))
        return false;
    return isNumber(folder.substr(Task.size(), folder.size() - Task.size() - 3));
}

std::optional<std::string> resolvedFolder(const std::string& folder)
{
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

std::optional<int> descriptorNumber(std::string_view name)
{
    int number = 0;
    // /proc lists the numbers without leading zeros; "01" names nothing there.
    if (!isNumber(name) || (name.size() > 1 && name.front() == '0'))
        return std::nullopt;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<int> descriptorNamedBy(const std::string& path)
{
    std::string current = path;
    // The folder part is resolved in full (/dev/fd leads to /proc/PID/fd); the
    // last part is followed link by link, since resolving the descriptor's own
    // link would give the file it has open instead.
    constexpr int MaxLinks = 40;
    for (int link = 0; link <= MaxLinks && !current.empty(); ++link) {
        const std::size_t slash = current.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
        const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
        const std::optional<std::string> resolved = resolvedFolder(folder);
        if (!resolved)
            return std::nullopt;
        if (isOwnDescriptorFolder(*resolved))
            return descriptorNumber(name);

        const std::string base = *resolved == "/" ? std::string() : *resolved;
        char target[PATH_MAX];
        const ssize_t length = ::readlink((base + "/" + name).c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target)
            return std::nullopt; // not a link: a path like any other
        const std::string next(target, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : base + "/" + next;
    }
    return std::nullopt;
}

} // namespace moskelt::textfile
