// Standard input, output and error as the program found them at its start.
#pragma once

namespace moskelt::cli {

struct ClosedStandardDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;

    bool contains(int descriptor) const;
};

// Puts /dev/null in the place of each closed one, so that no file the program
// opens later takes its number (and is read as the list, or written as the
// result), and says which were closed. Must run before anything opens a file.
ClosedStandardDescriptors reopenClosedStandardDescriptors();

} // namespace moskelt::cli
