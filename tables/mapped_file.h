// A regular file mapped into memory for reading, so that a large table is
// read at the pace of memory and shared out to threads without a copy.
#pragma once

#include <cstddef>
#include <string_view>

namespace moskelt::tables {

class MappedFile {
public:
    // Maps the regular file at path; Mapped() is false when it cannot be
    // mapped (an empty file, a pipe), for the caller to read it as a stream.
    explicit MappedFile(const char* path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Mapped() const noexcept { return data_ != nullptr; }
    std::string_view Text() const noexcept { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace moskelt::tables
