// The list of types as read from a file or standard input, split into lines.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string_view>
#include <vector>

namespace moskelt::cli {

// A list that could not be read; the message names the file and the reason.
class ListReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// All bytes of the file at path, or of standard input for "-".
QByteArray readListBytes(const QString& path);

// The lines of text: a line ends at LF or CR LF, and the last one needs no
// end. A UTF-8 byte-order mark at the start is no part of the first line.
// The views point into text.
std::vector<std::string_view> splitLines(std::string_view text);

} // namespace moskelt::cli
