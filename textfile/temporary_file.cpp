// Creates, renames and removes the temporary file.
#include "textfile/temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace moskelt::textfile {

TemporaryFile::TemporaryFile(const std::string& target, unsigned mode) : target_(target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Another writer may hold a name for a moment; a few tries find a free one.
    for (int attempt = 0; attempt < 16 && descriptor_ < 0; ++attempt) {
        path_ = folder + "." + name + "." + std::to_string(std::random_device()()) + ".new";
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
}

TemporaryFile::~TemporaryFile()
{
    if (descriptor_ < 0)
        return;
    ::close(descriptor_);
    if (!replaced_)
        ::unlink(path_.c_str());
}

bool TemporaryFile::replaceTarget()
{
    replaced_ = std::rename(path_.c_str(), target_.c_str()) == 0;
    return replaced_;
}

} // namespace moskelt::textfile
