// A new file next to the one it is to replace, removed again unless it took
// that file's place.
#pragma once

#include <string>

namespace moskelt::textfile {

class TemporaryFile {
public:
    // Creates a file of a fresh hidden name in target's folder, open for
    // writing, with mode (less the umask). isOpen() tells whether that worked.
    TemporaryFile(const std::string& target, unsigned mode);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // Where the file is, for a writer that opens it by name.
    const std::string& path() const { return path_; }

    // Renames the file to target, which it replaces. Returns false, and the
    // file is removed later, when the rename fails.
    bool replaceTarget();

private:
    std::string target_;
    std::string path_;
    int descriptor_ = -1;
    bool replaced_ = false;
};

} // namespace moskelt::textfile
