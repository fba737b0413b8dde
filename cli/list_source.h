// Where the list of types comes from: a file, or standard input for "-".
#pragma once

#include "tables/gzip_input.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace moskelt::cli {

// A list that could not be read; the message names the file and the reason.
class ListReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ListSource {
public:
    // Opens the file at path, or takes standard input for "-"; a file
    // compressed with gzip is unpacked as it is read, whatever its name. Raises
    // ListReadError when the file cannot be opened, or for "-" when standard
    // input was closed as the program started.
    ListSource(const std::string& path, bool standardInputClosed);
    ~ListSource();
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    // Reads up to size bytes into buffer and returns how many, 0 at the end.
    // Raises ListReadError, or Interrupted when Ctrl-C ends a wait for input.
    std::size_t read(char* buffer, std::size_t size);

private:
    [[noreturn]] void throwCannotRead(const std::string& reason) const;
    std::size_t readRaw(char* buffer, std::size_t size);

    std::string path_;
    int descriptor_ = -1;
    std::unique_ptr<tables::GzipReader> unpacked_; // set for a file compressed with gzip
};

} // namespace moskelt::cli
