// A regular file's bytes read at offsets, so that several threads read their
// own parts of it at once, each into a small buffer of its own.
#pragma once

#include "tables/plain_row_blocks.h"

#include <string>

namespace moskelt::tables {

class FileBytes {
public:
    // Opens the regular file at path; file names it in messages. Opened() is
    // false for anything else (a pipe, a device), for the caller to stream.
    FileBytes(const std::string& path, const std::string& file);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool Opened() const noexcept { return descriptor_ >= 0; }
    const InputBytes& Bytes() const noexcept { return bytes_; }

private:
    int descriptor_ = -1;
    InputBytes bytes_;
};

} // namespace moskelt::tables
