// Whether moskelt-curve's arguments ask for a picture, read before Qt's
// parser can run, since the kind of application depends on it.
#pragma once

#include <string_view>

namespace moskelt::cli {

inline bool asksForPicture(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            return false; // the rest are names, not options
        for (const std::string_view option : {"--plot", "--plot-coverage"})
            if (argument == option || (argument.starts_with(option) && argument.substr(option.size()).starts_with('=')))
                return true;
    }
    return false;
}

} // namespace moskelt::cli
