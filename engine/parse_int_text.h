// The conversion from text to a signed 32-bit integer that every number the
// program reads goes through: repetitions, seed, type numbers and frequencies.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace moskelt::engine {

// Raised for a text that is not a number; the message quotes the text as typed.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view rejectedText);

    // The whole message, also when the rejected text holds a NUL character,
    // where what() ends.
    const std::string& Message() const noexcept { return *message_; }

private:
    // Shared, so that copying the error cannot fail.
    std::shared_ptr<const std::string> message_;
};

// Accepts leading spaces (no tabs), then either an optional sign with decimal
// digits, or one of the prefixes "$", "x", "X", "0x", "0X" with up to 32 bits
// of hexadecimal digits; nothing may follow the last digit.
std::int32_t ParseIntText(std::string_view text);

} // namespace moskelt::engine
