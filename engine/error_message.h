// The text an error box shows for a failure's message: the full stop is added
// unless the message already ends in one or in a character below it.
#pragma once

#include <string>

namespace moskelt::engine {

// A message that is empty, or ends in "." or a character with a lower code
// (space, "!", ")", ",", "-", ...), is shown unchanged. The last byte decides:
// a UTF-8 character beyond ASCII ends in a byte above "." as well.
inline std::string WithFullStop(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

} // namespace moskelt::engine
