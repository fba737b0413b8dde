// The message a refusal shows, as moskelt-curve prints it: data it cannot
// take end in a full stop, as the window's error box shows them; an option's
// wrong value is worded as a usage, without one.
#pragma once

#include "bindings/request_options.h"

#include "engine/error_message.h"

#include <exception>
#include <string>

namespace moskelt::bindings {

inline std::string RefusalMessage(const std::exception& error)
{
    if (dynamic_cast<const OptionError*>(&error) != nullptr)
        return error.what();
    return engine::WithFullStop(error.what());
}

} // namespace moskelt::bindings
